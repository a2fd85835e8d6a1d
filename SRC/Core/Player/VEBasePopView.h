#pragma once
// The engine's pop-up selector: a box with curved corners showing the chosen
// entry of a list of texts, with an arrow picture; a click opens the engine
// pop-up menu under the box with one row per text, the chosen one checked,
// and a choice is reported through `hander`. At most one selector's menu is
// open in the process.

#include <QColor>
#include <QFont>
#include <QList>
#include <QPixmap>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class VEPopMenu;
namespace ui {
class BottomLeftView;
}

class VEBasePopView : public QWidget {
    Q_OBJECT
public:
    using Hander = std::function<void(uint64_t index)>;
    using DisapperHandle = std::function<void(bool disappeared)>;

    explicit VEBasePopView(QWidget* parent = nullptr);
    ~VEBasePopView() override;

    // The selector whose menu is open now, if any.
    static VEBasePopView* openSelector();

    ui::BottomLeftView* contentView() const { return m_contentView; }
    QLabel* titleLbl() const { return m_titleLbl; }
    QLabel* selectIV() const { return m_selectIV; }
    QPushButton* btn() const { return m_btn; }
    // Made on first use.
    VEPopMenu* popMenu() const { return m_popMenu.get(); }

    QStringList items() const { return m_items; }
    // Resets the choice to the first entry.
    void setItems(const QStringList& items);
    void setSubItems(const QStringList& subItems);
    void setLockItems(const QList<bool>& lockItems);
    void setImages(const QStringList& imageNames);
    uint64_t indexOfSelected() const { return m_indexOfSelected; }
    // An index past the list chooses the last entry.
    void setIndexOfSelected(uint64_t index);
    void setTitle(const QString& title);
    QString placeHoldString() const { return m_placeHoldString; }
    void setPlaceHoldString(const QString& text) { m_placeHoldString = text; }
    float maxWidth() const { return m_maxWidth; }
    void setMaxWidth(float width) { m_maxWidth = width; }
    float maxHeight() const { return m_maxHeight; }
    void setMaxHeight(float height) { m_maxHeight = height; }
    bool editEnable() const { return m_editEnable; }
    void setEditEnable(bool enable);
    bool enabled() const { return m_enabled; }
    // Half opacity while off; the box then ignores clicks.
    void setEnabled(bool enabled);
    bool needCover() const { return m_needCover; }
    void setNeedCover(bool cover) { m_needCover = cover; }
    int alignment() const { return m_alignment; }
    // -1 centres the text.
    void setAlignment(int alignment);
    void setFont(const QFont& font);
    void setTextColor(const QColor& color);
    void setBoardColor(const QColor& color);
    void setBorderWidth(uint8_t width);
    void setBorderColor(const QColor& color);
    void setLayerBoardColor(const QColor& color) { setBorderColor(color); }
    void setBtnImage(const QPixmap& image);
    uint64_t lengthOfTitle() const { return m_lengthOfTitle; }
    void setLengthOfTitle(uint64_t length) { m_lengthOfTitle = length; }
    void setHander(Hander hander) { m_hander = std::move(hander); }
    void setDisapperHandle(DisapperHandle handle) { m_disapperHandle = std::move(handle); }
    double alphaValue() const { return m_alphaValue; }

    // The box's action: opens the menu, or closes it while open.
    void itemAction();
    // Hides the menu.
    void reset();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadViews();
    void rebuildMenu();
    void menuDidChoose();
    void menuDidHide();
    void applyAlignment();
    void layoutTitle();

    ui::BottomLeftView* m_contentView = nullptr;
    QLabel* m_titleLbl = nullptr;
    QLabel* m_selectIV = nullptr;
    QPushButton* m_btn = nullptr;
    std::unique_ptr<VEPopMenu> m_popMenu;
    QStringList m_items, m_subItems, m_images;
    QList<bool> m_lockItems;
    uint64_t m_indexOfSelected = 0;
    QString m_placeHoldString;
    float m_maxWidth = 400, m_maxHeight = 400;
    bool m_editEnable = true;
    bool m_enabled = true;
    bool m_needCover = false;
    int m_alignment = -1;
    std::optional<QFont> m_font;
    std::optional<QColor> m_textColor;
    uint64_t m_lengthOfTitle = 0;
    Hander m_hander;
    DisapperHandle m_disapperHandle;
    double m_alphaValue = 1;
};

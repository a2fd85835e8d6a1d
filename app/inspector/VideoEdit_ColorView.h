#pragma once
// The inspector's colour panel, shown on the background-colour tab and on a
// sticker's colour tab: a title, a hex field, a colour button that opens the
// shared colour picker, a grid of the user's swatches (nine a row) ending with
// an add button, and a reset button. It never touches the project or the clip:
// every pick is a finished colour handed to `selectHandle`. The swatch list is
// kept in the user-defaults store, shared by every panel; a clear swatch is
// saved with its alpha ("#00000000") and comes back clear, and a saved entry
// that is not a colour is skipped.

#include <QColor>
#include <QImage>
#include <QPushButton>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class Text_ColorEditView;

namespace foundation {
class UserDefaults;
}

// One swatch: a button filled with its colour; a right click offers
// "Remove the color" and, when allowed, "Replace the color".
class EditColorItem : public QPushButton {
    Q_OBJECT
public:
    explicit EditColorItem(QWidget* parent = nullptr);

    int tagIndex = 11000;
    QColor color;
    std::function<bool(EditColorItem*)> canReplace;
    std::function<void(EditColorItem*)> replaceHandle;
    std::function<void(EditColorItem*)> deleteHandle;

    void setIsSelected(bool selected);
    bool isSelected() const { return selected_; }
    // The menu a right click shows, top first; empty for the first swatch.
    QStringList menuTitles() const;
    void replaceColor();
    void removeColor();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    bool selected_ = false;
};

class VideoEdit_ColorView : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kSavedColorsKey = "TLSavedBackgroundColorsKey_2";

    // `store` holds the saved swatches (the application's store when null).
    explicit VideoEdit_ColorView(QWidget* parent = nullptr, foundation::UserDefaults* store = nullptr);
    ~VideoEdit_ColorView() override;

    // The colour the clip has now: selected, on the colour button (clear when
    // invalid) and in the hex field.
    void setOriginalColor(const QColor& color);
    QColor originalColor() const { return originalColor_; }
    // When set, reset restores this instead of the original colour.
    void setRebackColor(const QColor& color) { rebackColor_ = color; }
    void setOriginalImg(const QImage& image) { originalImg_ = image; }
    const QImage& originalImg() const { return originalImg_; }

    void reloadData();
    // The panel's width and 38 points a row of nine cells (the swatches and
    // the add button, rounded up) plus 136.
    QSize contendSize() const;
    // Lets go of the shared colour picker and hides it.
    void removeColorPanel();

    void setSelectHandle(std::function<void(const QColor&)> handle) { selectHandle_ = std::move(handle); }
    void setRebackHandle(std::function<void(const QColor&)> handle) { rebackHandle_ = std::move(handle); }
    void setUpdateSizeHandle(std::function<void(const QSize&)> handle) { updateSizeHandle_ = std::move(handle); }

    // "None" for a clear colour or none, else "#RRGGBB".
    static QString colorText(const QColor& color);
    static const std::vector<QColor>& presetColors();

    const std::vector<QColor>& colors() const { return colorlistArr_; }
    std::vector<EditColorItem*> items() const;
    QPushButton* addColorBtn() const { return addColorBtn_; }
    QLineEdit* colorField() const { return colorField_; }
    QPushButton* rebackBtn() const { return colorRebackBtn_; }
    Text_ColorEditView* colorSelView() const { return colorSelView_; }
    QLabel* titleLbl() const { return colorTitleLbl_; }
    QWidget* colorContendView() const { return colorContendView_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void loadColors();
    void saveColors();
    void reloadColorInfo();
    int columnStep() const;
    void positionCells();
    void colorItemClicked(EditColorItem* item);
    void colorFieldDidEndEditing();
    void selectItemsMatching(const QColor& color);
    void addColorBtnClicked();
    void addedColorPanelWillClose();
    void rebackBtnClicked();
    void updateLanguage();

    foundation::UserDefaults* store_;
    QLabel* colorTitleLbl_;
    QLineEdit* colorField_;
    QPushButton* colorRebackBtn_;
    Text_ColorEditView* colorSelView_;
    QWidget* colorContendView_;
    QPushButton* addColorBtn_ = nullptr;
    // Stands for the add button as the shared picker's client, so a picker
    // opened since by another control is not taken for the add button's.
    QObject* addedColorPanelOwner_;
    std::vector<EditColorItem*> items_;
    std::vector<QColor> colorlistArr_;
    QColor selectColor_;
    QColor originalColor_;
    std::optional<QColor> rebackColor_;
    QImage originalImg_;
    std::function<void(const QColor&)> selectHandle_;
    std::function<void(const QColor&)> rebackHandle_;
    std::function<void(const QSize&)> updateSizeHandle_;
};

#pragma once
// One row of the engine's context menus, made from an item dictionary
// ("ItemTitleKey", "ItemIconImgKey", "ItemEditEnableKey",
// "ItemSubMenuTitlesKey", "ItemActionTypeKey"): an optional 16-point icon,
// the title, and an arrow when the item has a sub-menu. Enabled rows show
// the title in white at 0.87 and report a click with the item's action type;
// disabled rows use 0.4 and ignore clicks. Rows light up under the pointer
// and tell the other rows of their menu through
// "fileRightMenuViewSelectedChanged", so one row is lit at a time, except
// that a row with a sub-menu stays lit while the pointer is on one of the
// sub-menu's rows.

#include <QVariantMap>
#include <QWidget>

#include <functional>

class QLabel;

class VEFileRightMenuView : public QWidget {
    Q_OBJECT
public:
    using ClickHandle = std::function<void(VEFileRightMenuView*, const QVariant& actionType)>;

    // `menu` scopes the highlight notification to the rows of one menu (none: every row hears it).
    explicit VEFileRightMenuView(const void* menu = nullptr, QWidget* parent = nullptr);
    ~VEFileRightMenuView() override;

    // A row of the frame's size showing the dictionary.
    static VEFileRightMenuView* view(const QRectF& frame, const QVariantMap& dict, const void* menu = nullptr,
                                     QWidget* parent = nullptr);
    static const QString kSelectedChangedNotification; // "fileRightMenuViewSelectedChanged"

    const QVariantMap& dict() const { return m_dict; }
    void setDict(const QVariantMap& dict);
    bool editEnabled() const { return m_editEnabled; }
    bool isEditEnabled() const { return m_editEnabled; }
    // Lays the title out in the colour of the state; the row widens to fit, never narrows.
    void setEditEnabled(bool enabled);
    bool hasSubMenu() const;
    QString title() const;
    void setClickHandle(ClickHandle handle) { m_clickHandle = std::move(handle); }

    // The click as the menu delivers it; a disabled row ignores it.
    void clickAction();
    void performClick() { clickAction(); }
    // The pointer moved over the row.
    void mouseMoved();
    // Puts the highlight out.
    void resetHighlight() { setLit(false); }

    bool isHighlighted() const { return m_highlighted; }
    QColor highlightColor() const;
    QLabel* titleBtn() const { return m_titleBtn; }
    QLabel* iconImg() const { return m_iconImg; }
    QLabel* arrowBtn() const { return m_arrowBtn; }

signals:
    void hovered(VEFileRightMenuView* row);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void mouseChanged(const QVariantMap& hoveredDict);
    void setLit(bool lit);

    const void* m_menu;
    QVariantMap m_dict;
    bool m_editEnabled = false;
    bool m_highlighted = false;
    ClickHandle m_clickHandle;
    QLabel* m_titleBtn;
    QLabel* m_iconImg;
    QLabel* m_arrowBtn;
};

#pragma once
// One row of the dark context menus (the engine's and the application's),
// made from an item dictionary ("ItemTitleKey", "ItemIconImgKey",
// "ItemEditEnableKey", "ItemSubMenuTitlesKey", "ItemActionTypeKey"): an
// optional 16-point icon, the title, and an arrow when the item has a
// sub-menu. Enabled rows show the title in white at 0.87 and report a click
// with the item's action type; disabled rows use 0.4 and ignore clicks. Rows
// light up under the pointer and tell the other rows of their menu through
// "fileRightMenuViewSelectedChanged", so one row is lit at a time, except
// that a row with a sub-menu stays lit while the pointer is on one of the
// sub-menu's rows.
//
// Main thread only.

#include <QFont>
#include <QVariantMap>
#include <QWidget>

#include <functional>

class QLabel;

namespace ui {

class ContextMenuRow : public QWidget {
    Q_OBJECT
public:
    using ClickHandle = std::function<void(ContextMenuRow*, const QVariant& actionType)>;

    static const QString kSelectedChangedNotification; // "fileRightMenuViewSelectedChanged"

    // `menu` scopes the highlight notification to the rows of one menu (none:
    // every row hears it); `titleFont` is the font of the title.
    ContextMenuRow(const void* menu, const QFont& titleFont, QWidget* parent = nullptr);
    ~ContextMenuRow() override;

    const QVariantMap& dict() const { return m_dict; }
    void setDict(const QVariantMap& dict);
    bool editEnabled() const { return m_editEnabled; }
    // Lays the title out in the colour of the state; the row widens to fit, never narrows.
    void setEditEnabled(bool enabled);
    bool hasSubMenu() const;
    QString title() const;
    void setClickHandle(ClickHandle handle) { m_clickHandle = std::move(handle); }

    // The click as the menu delivers it; a disabled row ignores it.
    void clickAction();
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
    void hovered(ui::ContextMenuRow* row);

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

} // namespace ui

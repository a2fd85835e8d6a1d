#pragma once
// One row of the engine's context menus, made from an item dictionary
// ("ItemTitleKey", "ItemIconImgKey", "ItemEditEnableKey",
// "ItemSubMenuTitlesKey"): an icon, the title, and an arrow when the item has
// a submenu. Enabled rows show the title in white at alpha 0.87 and report a
// click; disabled rows use alpha 0.4 and report nothing.

#include <QVariantMap>
#include <QWidget>

#include <functional>

class QLabel;

class VEFileRightMenuView : public QWidget {
    Q_OBJECT
public:
    using ClickHandle = std::function<void(VEFileRightMenuView*)>;

    static VEFileRightMenuView* view(const QRectF& frame, const QVariantMap& dict, QWidget* parent = nullptr);

    QVariantMap dict() const { return m_dict; }
    bool isEditEnabled() const;
    bool hasSubMenu() const;
    void setClickHandle(ClickHandle handle) { m_clickHandle = std::move(handle); }
    QString title() const;

    // The click as the menu delivers it; a disabled row ignores it.
    void performClick();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    explicit VEFileRightMenuView(const QVariantMap& dict, QWidget* parent);

    QVariantMap m_dict;
    ClickHandle m_clickHandle;
    QLabel* m_icon = nullptr;
    QLabel* m_title = nullptr;
    bool m_hovered = false;
};

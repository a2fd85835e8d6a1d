#pragma once
// The engine's context-menu builder: a menu "Contextual Menu" of rows made
// from item dictionaries, with spacer and separator rows, shown as a context
// menu for a view. A chosen row closes the menu and is reported through
// `clickHandle`; the closing is reported once more with no item, then through
// `disapperHandle`.

#include "Core/Project/VEContextMenu.h"

#include <QMenu>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>

class QMenu;
class QMouseEvent;
class QPoint;
class QWidget;
class VEFileRightMenuView;

class VECustomMenu : public QObject {
    Q_OBJECT
public:
    using ClickHandle = std::function<void(VECustomMenu*, const std::optional<QVariantMap>& item)>;
    using DisappearHandle = std::function<void()>;

    static const QString kItemIconImgKey;       // "ItemIconImgKey"
    static const QString kItemSubMenuTitlesKey; // "ItemSubMenuTitlesKey"

    VECustomMenu();
    ~VECustomMenu() override;
    static std::unique_ptr<VECustomMenu> menu();

    QMenu* fileRightMenu() const { return m_menu; }
    const QVariantList& itemDicts() const { return m_itemDicts; }
    void setClickHandle(ClickHandle handle) { m_clickHandle = std::move(handle); }
    void setDisapperHandle(DisappearHandle handle) { m_disappearHandle = std::move(handle); }
    double maxWidth() const { return m_maxWidth; }
    void setMaxWidth(double value) { m_maxWidth = value; }

    void clearAllItems();
    void addMenuItemWithDict(const QVariantMap& dict);
    void addSepline();
    // Clears the builder and fills it with the groups of an engine menu, a
    // separator between two groups.
    void addContextMenu(const VEContextMenu& contextMenu);

    // At the rectangle's origin, given in the view's window with the origin at
    // the bottom left.
    void showWithRect(const QRectF& rect, QWidget* view);
    // At the event's place in the view (the view's top-left origin when there is no event).
    void popUpWithEvent(QMouseEvent* event, QWidget* view);

    static QVariantMap itemWithTitle(const QString& title, bool editEnabled, unsigned actionType);
    static QVariantMap itemWithTitle(const std::optional<QString>& title, const std::optional<QString>& iconImg,
                                     bool editEnabled, const QVariantList& subMenuTitleArr, unsigned actionType);

    // The rows shown now, in menu order (spacers and separators left out).
    QList<VEFileRightMenuView*> rows() const;

private:
    void addSpacer(bool top);
    void popUpAt(const QPoint& globalPos);
    void itemClicked(VEFileRightMenuView* row);
    void menuDidClose();

    QPointer<QMenu> m_menu;
    QVariantList m_itemDicts;
    ClickHandle m_clickHandle;
    DisappearHandle m_disappearHandle;
    double m_maxWidth = 0;
};

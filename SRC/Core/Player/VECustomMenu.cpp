/*
 * Builds a context menu from item dictionaries and reports the user's choice through handlers. A
 * dictionary becomes either a custom row widget or, when it carries sub-menu entries, a plain menu
 * item that opens a nested menu. Showing does not block: a click on a row closes the menu and
 * hands the dictionary to the click handler at once, while the queued menuDidClose follows with no
 * item and then calls the disappear handler. A dismissal without a choice yields just the queued
 * part. The menu owns the row widgets, so the builder tracks them through QPointer.
 */
#include "Core/Player/VECustomMenu.h"

#include "Core/Player/VEFileRightMenuView.h"

#include "platform/foundation/NotificationCenter.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

const QString VECustomMenu::kItemIconImgKey = QStringLiteral("ItemIconImgKey");
const QString VECustomMenu::kItemSubMenuTitlesKey = QStringLiteral("ItemSubMenuTitlesKey");

namespace {

// The background has to match the colour of the spacer and separator widgets (46,46,46), or they
// would show as bands between the rows.
const char kMenuStyle[] =
    "QMenu { background: rgb(46,46,46); padding: 0px; margin: 0px; border: none; }"
    "QMenu::item { color: rgba(255,255,255,222); padding: 3px 24px 3px 10px; }"
    "QMenu::item:selected { background: rgb(78,78,78); }"
    "QMenu::item:disabled { color: rgba(255,255,255,102); }";

// The height is fixed but the width is only a minimum, so the strip can stretch with the widest
// row. Without auto-fill the Window colour set here would not be painted.
QWidget* filledView(int width, int height, const QColor& color)
{
    auto* view = new QWidget;
    view->setFixedHeight(height);
    view->setMinimumWidth(width);
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, color);
    view->setPalette(p);
    return view;
}

// The action takes ownership of the widget and the menu owns the action, so clearing or deleting
// the menu frees both.
QWidgetAction* addWidgetRow(QMenu* menu, QWidget* widget)
{
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(widget);
    menu->addAction(action);
    return action;
}

} // namespace

VECustomMenu::VECustomMenu() : m_menu(new QMenu(QStringLiteral("Contextual Menu")))
{
    m_menu->setStyleSheet(QString::fromLatin1(kMenuStyle));
    connect(m_menu, &QMenu::aboutToShow, this, [this] { resetRows(); });
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        resetRows();
        // Reported after the click that closed the menu has been handled.
        QMetaObject::invokeMethod(this, [this] { menuDidClose(); }, Qt::QueuedConnection);
    });
    connect(m_menu, &QMenu::hovered, this, [this](QAction*) {
        // The menu's own highlight moved: the rows of this menu put theirs out.
        foundation::NotificationCenter::defaultCenter().post(VEFileRightMenuView::kSelectedChangedNotification, {},
                                                             {}, this);
    });
    // Gives a new builder the same starting state as a cleared one: an empty menu with its top
    // spacer.
    clearAllItems();
}

VECustomMenu::~VECustomMenu()
{
    // The menu was created without a parent, so it is deleted here, and its rows and sub-menus go
    // with it. If it is already gone the pointer is null and the delete does nothing.
    delete m_menu.data();
}

std::unique_ptr<VECustomMenu> VECustomMenu::menu()
{
    return std::make_unique<VECustomMenu>();
}

// Hiding comes first, so an open menu still finds its rows in m_rows when aboutToHide resets them.
// Clearing deletes the actions, which is why m_bottomSpacer must drop to null: a later
// insertAction would otherwise be given a dangling position. The count restarts at 0 and the top
// spacer brings it to 1.
void VECustomMenu::clearAllItems()
{
    m_menu->hide();
    m_menu->clear();
    m_itemDicts.clear();
    m_rows.clear();
    m_bottomSpacer = nullptr;
    m_fillers = 0;
    addFiller(5);
}

QAction* VECustomMenu::addFiller(int height)
{
    ++m_fillers;
    return addWidgetRow(m_menu, filledView(100, height, QColor(46, 46, 46)));
}

void VECustomMenu::addBottomSpacer()
{
    // Showing the builder again keeps its one bottom spacer.
    if (m_bottomSpacer)
        return;
    m_bottomSpacer = addFiller(5);
}

void VECustomMenu::addSepline()
{
    // A separator added after a showing goes above the bottom spacer.
    QWidget* view = filledView(100, 9, QColor(46, 46, 46));
    auto* line = new QWidget(view);
    line->setGeometry(5, 3, 90, 1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, QColor(65, 65, 65));
    line->setPalette(p);
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(view);
    // A null m_bottomSpacer makes insertAction append, which is the case until the first showing.
    // After one, with the rows spacer, A, B, bottom spacer, the new row lands between B and the
    // bottom spacer.
    m_menu->insertAction(m_bottomSpacer, action);
    ++m_fillers;
}

VEFileRightMenuView* VECustomMenu::addRow(QMenu* menu, const QVariantMap& dict)
{
    auto* row = VEFileRightMenuView::view(QRectF(0, 0, 100, 22), dict, this);
    // The handler lives in the row, so it holds the builder weakly and a click that comes after
    // the builder is gone is dropped.
    QPointer<VECustomMenu> self(this);
    row->setClickHandle([self](VEFileRightMenuView* clicked, const QVariant&) {
        if (self)
            self->itemClicked(clicked);
    });
    auto* action = new QWidgetAction(menu);
    action->setDefaultWidget(row);
    // Only the main menu has a bottom spacer to stay above; rows of a sub-menu are appended.
    menu->insertAction(menu == m_menu ? m_bottomSpacer : nullptr, action);
    m_rows.append(row);
    return row;
}

void VECustomMenu::addMenuItemWithDict(const QVariantMap& dict)
{
    // A missing key gives an empty list, so such a dictionary becomes a plain row.
    const QVariantList subItems = dict.value(kItemSubMenuTitlesKey).toList();
    if (!subItems.isEmpty()) {
        // A row with a sub-menu is the menu's own item, which opens it.
        auto* sub = new QMenu(QString(), m_menu);
        sub->setStyleSheet(QString::fromLatin1(kMenuStyle));
        for (const QVariant& subDict : subItems)
            addRow(sub, subDict.toMap());
        // m_rows also holds the rows of sub-menus, so opening one puts out the lit rows on both
        // levels.
        connect(sub, &QMenu::aboutToShow, this, [this] { resetRows(); });
        QAction* item = sub->menuAction();
        item->setText(dict.value(VEContextMenu::kItemTitleKey).toString());
        item->setEnabled(VEContextMenu::isItemEnabled(dict));
        m_menu->insertAction(m_bottomSpacer, item);
    } else {
        addRow(m_menu, dict);
    }
    // One entry per main menu item: sub-menu entries stay nested in their parent's dictionary and
    // are not listed by themselves.
    m_itemDicts.append(dict);
}

void VECustomMenu::addContextMenu(const VEContextMenu& contextMenu)
{
    clearAllItems();
    bool first = true;
    for (const QVariantList& group : contextMenu.groups()) {
        // Separators go between groups and not before the first. Two groups give a filler count of
        // 2 (top spacer and one separator), and 3 once the menu has been shown.
        if (!first)
            addSepline();
        first = false;
        for (const QVariant& item : group)
            addMenuItemWithDict(item.toMap());
    }
}

void VECustomMenu::showWithRect(const QRectF& rect, QWidget* view)
{
    if (!view)
        return;
    addBottomSpacer();
    QWidget* window = view->window();
    // The rectangle counts y upwards from the window's bottom edge while Qt counts downwards, so
    // it is flipped: in a window 600 high, y = 200 becomes 400 from the top.
    const QPoint inWindow(int(rect.x()), int(window->height() - rect.y()));
    popUpAt(window->mapToGlobal(inWindow));
}

void VECustomMenu::popUpWithEvent(QMouseEvent* event, QWidget* view)
{
    if (!view)
        return;
    addBottomSpacer();
    popUpAt(event ? event->globalPosition().toPoint() : view->mapToGlobal(QPoint()));
}

void VECustomMenu::popUpContextMenu(const VEContextMenu& contextMenu, QMouseEvent* event, QWidget* view,
                                    ActionHandle completion)
{
    // Clearing an already open menu queues a closing report, which then reaches the handler set
    // next. That report carries no item, so the check on the item keeps `completion` from being
    // called for it. Any click handler set earlier is replaced.
    addContextMenu(contextMenu);
    setClickHandle([completion = std::move(completion)](VECustomMenu*, const std::optional<QVariantMap>& item) {
        if (item && completion)
            completion(VEContextMenu::menuActionOfItem(*item));
    });
    popUpWithEvent(event, view);
}

void VECustomMenu::popUpAt(const QPoint& globalPos)
{
    // Unlike exec, popup returns at once, so callers learn the result only through the handlers.
    m_menu->popup(globalPos);
}

void VECustomMenu::resetRows()
{
    for (const auto& row : std::as_const(m_rows))
        if (row)
            row->resetHighlight();
}

void VECustomMenu::itemClicked(VEFileRightMenuView* row)
{
    // Copied before anything closes, so the dictionary stays valid even if the click handler
    // clears the builder and so deletes the row.
    const QVariantMap dict = row->dict();
    // Closing the main menu closes an open sub-menu with it.
    for (QMenu* sub : m_menu->findChildren<QMenu*>())
        sub->close();
    m_menu->close();
    if (m_clickHandle)
        m_clickHandle(this, dict);
}

void VECustomMenu::menuDidClose()
{
    if (m_clickHandle)
        m_clickHandle(this, std::nullopt);
    if (m_disappearHandle)
        m_disappearHandle();
}

QVariantMap VECustomMenu::itemWithTitle(const QString& title, bool editEnabled, unsigned actionType)
{
    return {{VEContextMenu::kItemTitleKey, title},
            {VEContextMenu::kItemEditEnableKey, editEnabled ? QStringLiteral("YES") : QStringLiteral("NO")},
            {VEContextMenu::kItemActionTypeKey, actionType}};
}

QVariantMap VECustomMenu::itemWithTitle(const std::optional<QString>& title, const std::optional<QString>& iconImg,
                                        bool editEnabled, const QVariantList& subMenuTitleArr, unsigned actionType)
{
    QVariantMap dict;
    if (title)
        dict.insert(VEContextMenu::kItemTitleKey, *title);
    if (iconImg)
        dict.insert(kItemIconImgKey, *iconImg);
    // The enabled state is stored as the text YES or NO, not as a bool, in both overloads.
    dict.insert(VEContextMenu::kItemEditEnableKey, editEnabled ? QStringLiteral("YES") : QStringLiteral("NO"));
    if (!subMenuTitleArr.isEmpty())
        dict.insert(kItemSubMenuTitlesKey, subMenuTitleArr);
    dict.insert(VEContextMenu::kItemActionTypeKey, actionType);
    return dict;
}

QList<VEFileRightMenuView*> VECustomMenu::rows() const
{
    QList<VEFileRightMenuView*> result;
    for (const auto& row : m_rows)
        if (row)
            result.append(row);
    return result;
}

int VECustomMenu::fillerRowCount() const
{
    return m_fillers;
}

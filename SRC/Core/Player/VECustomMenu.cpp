#include "Core/Player/VECustomMenu.h"

#include "Core/Player/VEFileRightMenuView.h"

#include "platform/foundation/NotificationCenter.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

const QString VECustomMenu::kItemIconImgKey = QStringLiteral("ItemIconImgKey");
const QString VECustomMenu::kItemSubMenuTitlesKey = QStringLiteral("ItemSubMenuTitlesKey");

namespace {

QWidget* filledView(const QSize& size, const QColor& color)
{
    auto* view = new QWidget;
    view->setFixedHeight(size.height());
    view->setMinimumWidth(size.width());
    view->setAutoFillBackground(true);
    QPalette p = view->palette();
    p.setColor(QPalette::Window, color);
    view->setPalette(p);
    return view;
}

} // namespace

VECustomMenu::VECustomMenu() : m_menu(new QMenu(QStringLiteral("Contextual Menu")))
{
    m_menu->setStyleSheet(QStringLiteral("QMenu { background: rgb(46,46,46); padding: 0px; margin: 0px; }"));
    connect(m_menu, &QMenu::aboutToHide, this, [this] {
        // Reported after the click that closed the menu has been handled.
        QMetaObject::invokeMethod(this, [this] { menuDidClose(); }, Qt::QueuedConnection);
    });
    connect(m_menu, &QMenu::hovered, this, [](QAction*) {
        foundation::NotificationCenter::defaultCenter().post(QStringLiteral("fileRightMenuViewSelectedChanged"));
    });
    clearAllItems();
}

VECustomMenu::~VECustomMenu()
{
    delete m_menu;
}

std::unique_ptr<VECustomMenu> VECustomMenu::menu()
{
    return std::make_unique<VECustomMenu>();
}

void VECustomMenu::clearAllItems()
{
    m_menu->hide();
    m_menu->clear();
    m_itemDicts.clear();
    addSpacer(true);
}

void VECustomMenu::addSpacer(bool)
{
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(filledView(QSize(100, 5), QColor(46, 46, 46)));
    m_menu->addAction(action);
}

void VECustomMenu::addSepline()
{
    auto* view = filledView(QSize(100, 9), QColor(46, 46, 46));
    auto* line = new QWidget(view);
    line->setGeometry(5, 3, 90, 1);
    line->setAutoFillBackground(true);
    QPalette p = line->palette();
    p.setColor(QPalette::Window, QColor(65, 65, 65));
    line->setPalette(p);
    auto* action = new QWidgetAction(m_menu);
    action->setDefaultWidget(view);
    m_menu->addAction(action);
}

void VECustomMenu::addMenuItemWithDict(const QVariantMap& dict)
{
    const QVariantList subItems = dict.value(kItemSubMenuTitlesKey).toList();
    if (!subItems.isEmpty()) {
        // A row with a submenu: the platform's own item, which opens it.
        auto* sub = new QMenu(QString(), m_menu);
        for (const QVariant& subDict : subItems) {
            auto* row = VEFileRightMenuView::view(QRectF(0, 0, 100, 22), subDict.toMap());
            row->setClickHandle([this](VEFileRightMenuView* r) { itemClicked(r); });
            auto* action = new QWidgetAction(sub);
            action->setDefaultWidget(row);
            sub->addAction(action);
        }
        QAction* item = m_menu->addMenu(sub);
        item->setText(dict.value(VEContextMenu::kItemTitleKey).toString());
        item->setEnabled(VEContextMenu::isItemEnabled(dict));
    } else {
        auto* row = VEFileRightMenuView::view(QRectF(0, 0, 100, 22), dict);
        row->setClickHandle([this](VEFileRightMenuView* r) { itemClicked(r); });
        auto* action = new QWidgetAction(m_menu);
        action->setDefaultWidget(row);
        m_menu->addAction(action);
    }
    m_itemDicts.append(dict);
}

void VECustomMenu::addContextMenu(const VEContextMenu& contextMenu)
{
    clearAllItems();
    bool first = true;
    for (const QVariantList& group : contextMenu.groups()) {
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
    addSpacer(false);
    QWidget* window = view->window();
    const QPoint inWindow(int(rect.x()), int(window->height() - rect.y()));
    popUpAt(window->mapToGlobal(inWindow));
}

void VECustomMenu::popUpWithEvent(QMouseEvent* event, QWidget* view)
{
    if (!view)
        return;
    addSpacer(false);
    popUpAt(event ? event->globalPosition().toPoint() : view->mapToGlobal(QPoint()));
}

void VECustomMenu::popUpAt(const QPoint& globalPos)
{
    m_menu->popup(globalPos);
}

void VECustomMenu::itemClicked(VEFileRightMenuView* row)
{
    const QVariantMap dict = row->dict();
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
    dict.insert(VEContextMenu::kItemEditEnableKey, editEnabled ? QStringLiteral("YES") : QStringLiteral("NO"));
    if (!subMenuTitleArr.isEmpty())
        dict.insert(kItemSubMenuTitlesKey, subMenuTitleArr);
    dict.insert(VEContextMenu::kItemActionTypeKey, actionType);
    return dict;
}

QList<VEFileRightMenuView*> VECustomMenu::rows() const
{
    QList<VEFileRightMenuView*> result;
    for (QAction* action : m_menu->actions()) {
        if (auto* widgetAction = qobject_cast<QWidgetAction*>(action))
            if (auto* row = qobject_cast<VEFileRightMenuView*>(widgetAction->defaultWidget()))
                result.append(row);
    }
    return result;
}

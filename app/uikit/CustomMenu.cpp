/*
 * Builds a popup menu out of widgets: rows, separators and spacers are each a QWidgetAction, and a
 * dictionary with sub-items gets a second QMenu beside its row. A click hides the menus and gives
 * the row's dictionary to clickHandle_. The closing is reported afterwards through the event loop,
 * whether or not a row was clicked: clickHandle_ gets none, then disapperHandle_ runs. A handler
 * therefore hears twice about a click, first with the dictionary and then with none.
 */
#include "uikit/CustomMenu.h"

#include "Core/Player/VECustomMenu.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/FileRightMenuView.h"

#include <QMenu>
#include <QMouseEvent>
#include <QWidgetAction>

namespace {

QWidget* filledRow(int width, int height)
{
    auto* view = new QWidget;
    view->setFixedHeight(height);
    view->setMinimumWidth(width);
    view->setAutoFillBackground(true);
    QPalette palette = view->palette();
    palette.setColor(QPalette::Window, QColor(46, 46, 46));
    view->setPalette(palette);
    return view;
}

void addWidgetRow(QMenu* menu, QWidget* widget, QWidgetAction** created = nullptr)
{
    auto* action = new QWidgetAction(menu);
    // The action takes over the widget and the menu owns the action, so clearing the menu deletes
    // the row widgets too.
    action->setDefaultWidget(widget);
    menu->addAction(action);
    if (created)
        *created = action;
}

const char kMenuStyle[] = "QMenu { background: rgb(46, 46, 46); padding: 0px; margin: 0px; border: none; }";

} // namespace

CustomMenu::CustomMenu() : fileRightMenu_(new QMenu(QStringLiteral("Contextual Menu")))
{
    fileRightMenu_->setStyleSheet(QString::fromLatin1(kMenuStyle));
    connect(fileRightMenu_, &QMenu::aboutToHide, this, [this] {
        // Told after the click that closed the menu has been reported.
        QMetaObject::invokeMethod(this, [this] { menuDidClose(); }, Qt::QueuedConnection);
    });
    connect(fileRightMenu_, &QMenu::hovered, this, [this](QAction* action) {
        // The menu's own highlight moved (onto a spacer or a separator): every plate clears.
        auto* widgetAction = qobject_cast<QWidgetAction*>(action);
        if (!widgetAction || !qobject_cast<FileRightMenuView*>(widgetAction->defaultWidget()))
            foundation::NotificationCenter::defaultCenter().post(
                QString::fromLatin1(FileRightMenuView::selectedChangedNotification()), {}, {}, this);
    });
    // Adds the top spacer, so a new menu and a cleared one start alike.
    clearAllItems();
}

CustomMenu::~CustomMenu()
{
    // The menu was made without a parent, so it is deleted here.
    delete fileRightMenu_.data();
}

std::unique_ptr<CustomMenu> CustomMenu::menu()
{
    return std::make_unique<CustomMenu>();
}

QVariantMap CustomMenu::itemWithTitle(const QString& title, bool editEnabled, unsigned actionType)
{
    return VECustomMenu::itemWithTitle(title, editEnabled, actionType);
}

QVariantMap CustomMenu::itemWithTitle(const std::optional<QString>& title, const std::optional<QString>& iconImg,
                                      bool editEnabled, const QVariantList& subMenuTitleArr, unsigned actionType)
{
    return VECustomMenu::itemWithTitle(title, iconImg, editEnabled, subMenuTitleArr, actionType);
}

void CustomMenu::clearAllItems()
{
    fileRightMenu_->hide();
    fileRightMenu_->clear();
    rows_.clear();
    // The spacer's action went with clear(); a null pointer lets the next showing add a new one.
    bottomSpacer_ = nullptr;
    itemDicts_.clear();
    addWidgetRow(fileRightMenu_, filledRow(100, 5));
}

FileRightMenuView* CustomMenu::addRow(QMenu* menu, const QVariantMap& dict)
{
    auto* row = new FileRightMenuView(this);
    row->setDict(dict);
    // The guarded pointer makes a click that arrives after the CustomMenu is gone do nothing.
    row->setClickHandle([self = QPointer<CustomMenu>(this)](FileRightMenuView* clicked, const QVariant&) {
        if (self)
            self->rowClicked(clicked);
    });
    addWidgetRow(menu, row);
    // Rows of sub-menus join the same list, right after their parent row, which
    // addMenuItemWithDict adds first.
    rows_.append(row);
    return row;
}

void CustomMenu::addMenuItemWithDict(const QVariantMap& dict)
{
    FileRightMenuView* row = addRow(fileRightMenu_, dict);
    const QVariantList subItems = dict.value(QStringLiteral("ItemSubMenuTitlesKey")).toList();
    if (!subItems.isEmpty()) {
        // Being a child of fileRightMenu_ is what lets rowClicked find the sub-menu and hide it.
        auto* sub = new QMenu(QString(), fileRightMenu_);
        sub->setStyleSheet(QString::fromLatin1(kMenuStyle));
        for (const QVariant& subDict : subItems)
            addRow(sub, subDict.toMap());
        // The sub-menu opens beside its row when the pointer reaches the row.
        connect(row, &FileRightMenuView::hovered, sub, [sub](ui::ContextMenuRow* parentRow) {
            if (!sub->isVisible())
                sub->popup(parentRow->mapToGlobal(QPoint(parentRow->width(), 0)));
        });
    }
    // Only the top-level dictionary is listed; its sub-items stay nested inside it.
    itemDicts_.append(dict);
}

void CustomMenu::addSepline()
{
    QWidget* view = filledRow(100, 9);
    auto* line = new QWidget(view);
    // At the row's minimum width of 100, the line of 90 leaves 5 pixels at each end.
    line->setGeometry(5, 3, 90, 1);
    line->setAutoFillBackground(true);
    QPalette palette = line->palette();
    palette.setColor(QPalette::Window, QColor(65, 65, 65));
    line->setPalette(palette);
    addWidgetRow(fileRightMenu_, view);
}

void CustomMenu::addBottomSpacer()
{
    // Showing the menu again keeps its one bottom spacer.
    if (bottomSpacer_)
        return;
    QWidgetAction* action = nullptr;
    addWidgetRow(fileRightMenu_, filledRow(100, 5), &action);
    bottomSpacer_ = action;
}

void CustomMenu::popUpWithEvent(QMouseEvent* event, QWidget* view)
{
    if (!view)
        return;
    addBottomSpacer();
    // At the pointer: the event's own position is in the widget that took the press, not in `view`.
    fileRightMenu_->popup(event ? event->globalPosition().toPoint() : view->mapToGlobal(QPoint()));
}

void CustomMenu::showWithRect(const QRectF& rect, QWidget* view)
{
    if (!view)
        return;
    addBottomSpacer();
    QWidget* window = view->window();
    // The rectangle's y counts up from the window's bottom: in a window 600 high, y = 150 opens
    // the menu 450 below the top. Its size is not used.
    fileRightMenu_->popup(window->mapToGlobal(QPoint(int(rect.x()), int(window->height() - rect.y()))));
}

void CustomMenu::rowClicked(FileRightMenuView* row)
{
    // A copy taken first, so the report does not depend on the row once the menus are hidden.
    const QVariantMap dict = row->dict();
    for (QMenu* sub : fileRightMenu_->findChildren<QMenu*>())
        sub->hide();
    // Hiding emits aboutToHide at once, but menuDidClose is queued, so the dictionary is reported
    // before the closing.
    fileRightMenu_->hide();
    if (clickHandle_)
        clickHandle_(this, dict);
}

void CustomMenu::menuDidClose()
{
    if (clickHandle_)
        clickHandle_(this, std::nullopt);
    if (disapperHandle_)
        disapperHandle_();
}

QList<FileRightMenuView*> CustomMenu::rows() const
{
    QList<FileRightMenuView*> result;
    for (const auto& row : rows_) {
        // Entries that have become null are passed over, so the result holds no null rows.
        if (row)
            result.append(row.data());
    }
    return result;
}

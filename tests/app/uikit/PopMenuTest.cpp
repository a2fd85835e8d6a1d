/*
 * Checks the pop-up menu and the box that opens it by calling their methods and sending key events
 * straight to them. Entries are built as maps, alone or in titled groups, and the menu turns them
 * into one run of rows that viewForRow() counts from 0, titles included. A choice in a row goes
 * through the menu to its handler; BasePopView adds a title and an index of its own that must
 * agree with the menu's check. The menu now open is shared state, seen through currentMenu() and
 * openPopView().
 */
#include "uikit/BasePopMenuCell.h"
#include "uikit/BasePopView.h"
#include "uikit/BubbleWindow.h"
#include "uikit/PopMenu.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/PopMenuEntry.h"
#include "support/TestSupport.h"

#include "UiEvents.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>

using namespace ui::popmenu;

namespace {

// Titles are numbered from 0, as "Quality 0" and "Quality 1". checked is an index within the
// group; the default -1 equals no i, so no row is checked.
QVariantMap group(const QString& title, int rows, int checked = -1)
{
    QVariantList items;
    for (int i = 0; i < rows; ++i)
        items.append(itemForTitle(QStringLiteral("%1 %2").arg(title).arg(i), QString(), i == checked, true, QString()));
    return groupForGroupTitle(title, items);
}

// A shown window with a 120 by 26 view to open menus from. The window owns the view and deletes
// it, so the tests must not. Frames are y-up: the view's lower edge lies 100 above the window's.
struct Host {
    explicit Host(QRectF frame)
    {
        ui::setFrame(&window, frame);
        view = new QWidget(&window);
        ui::setFrame(view, QRectF(20, 100, 120, 26));
        window.show();
    }
    QWidget window;
    QWidget* view;
};

} // namespace

TEST(PopMenu, SizesFromItsEntries)
{
    auto menu = PopMenu::menu();
    EXPECT_EQ(menu->showWidth(), 0);
    EXPECT_EQ(menu->showHeight(), 11);
    menu->setItems({group(QStringLiteral("Quality"), 3)});
    EXPECT_EQ(menu->showHeight(), 150);
    menu->setItems({group(QStringLiteral("Quality"), 3), group(QStringLiteral("FPS"), 3)});
    // The second group adds 135: 30 for its title and 35 for each of its three rows.
    EXPECT_EQ(menu->showHeight(), 285);
    // Title 0 and items 1 to 3 come first, so row 4 is the FPS title. It keeps its separator line,
    // while the title at the very top drops it.
    EXPECT_EQ(menu->heightOfRow(4), 30);
    EXPECT_TRUE(qobject_cast<BasePopMenuTopCell*>(menu->viewForRow(0))->disableSepLine());
    EXPECT_FALSE(qobject_cast<BasePopMenuTopCell*>(menu->viewForRow(4))->disableSepLine());
    QVariantList many;
    for (int i = 0; i < 12; ++i)
        many.append(group(QStringLiteral("G%1").arg(i), 3));
    menu->setItems(many);
    // Twelve such groups would need 150 + 11 * 135 = 1635, so the height stops at its limit of
    // 400.
    EXPECT_EQ(menu->showHeight(), 400);

    // Rows: 35 high without a second line, their width the title's plus 50 (and 10 more in the menu).
    const QSizeF plain = BasePopMenuCell::sizeForTitle(QStringLiteral("1920 x 1080"));
    EXPECT_EQ(plain.height(), 35);
    const QSizeF withImage = BasePopMenuCell::sizeForTitle(QStringLiteral("1920 x 1080"), QString(), true);
    EXPECT_EQ(withImage.width(), plain.width() + 25);
    const QSizeF twoLines = BasePopMenuCell::sizeForTitle(QStringLiteral("Camera"), QStringLiteral("USB, 720p"));
    // Only a lower bound is given, because the height of the second line depends on the font.
    EXPECT_GT(twoLines.height(), 38);
    EXPECT_EQ(BasePopMenuTopCell::widthForTitle(QString()), 35);
    // One word longer than the limit cannot wrap: the menu stops at its maximum width.
    menu->setItems({groupForGroupTitle(QString(200, QLatin1Char('W')), {})});
    EXPECT_EQ(menu->showWidth(), 400);
}

// In these y-up frames QRectF::top() is the lower edge on the screen and bottom() the upper one. A
// menu below its view therefore has a top() smaller than the view's by the menu's height.
TEST(PopMenu, PlacementDownUpAndAtTheEdge)
{
    const QRectF visible = ui::visibleFrame(nullptr);
    auto menu = PopMenu::menu();
    menu->setItems({group(QStringLiteral("Quality"), 3)});

    // The view's lower edge is 300 + 100 = 400 above the bottom of the visible screen, so a menu
    // 150 high fits under it.
    Host high(QRectF(100, visible.top() + 300, 400, 200));
    menu->showInView(high.view);
    QRectF r = BubbleWindow::viewRectOnScreen(high.view);
    // The menu is at least as wide as the 120-point view, and 1 is added to whichever width wins.
    EXPECT_EQ(ui::frame(menu.get()), QRectF(r.left(), r.top() - 150, std::max(menu->showWidth(), 120.0f) + 1, 150));
    EXPECT_EQ(PopMenu::currentMenu(), menu.get());

    // Near the bottom it opens upwards.
    Host low(QRectF(100, visible.top() - 60, 400, 200));
    menu->showInView(low.view);
    r = BubbleWindow::viewRectOnScreen(low.view);
    EXPECT_EQ(ui::frame(menu.get()).top(), r.bottom());

    // Near the bottom right it is right-aligned with the view.
    Host corner(QRectF(visible.right() - 150, visible.top() - 60, 400, 200));
    menu->setItems({itemForTitle(QStringLiteral("A rather long row title here"), QString(), false, true, QString())});
    menu->showInView(corner.view);
    r = BubbleWindow::viewRectOnScreen(corner.view);
    const QRectF placed = ui::frame(menu.get());
    EXPECT_EQ(placed.right(), r.right());

    // Empty at a 120-point view: 121 wide, 11 high.
    menu->setItems({});
    menu->showInView(high.view);
    EXPECT_EQ(ui::frame(menu.get()).size(), QSizeF(121, 11));
    menu->hidden();
    EXPECT_EQ(PopMenu::currentMenu(), nullptr);
}

TEST(PopMenu, ChoosingChecksWithinTheSet)
{
    auto menu = PopMenu::menu();
    // Video has its title in row 0 and items in rows 1 and 2; Audio has its title in row 3 and
    // items in rows 4 to 6. Both start with item 0 checked.
    menu->setItems({group(QStringLiteral("Video"), 2, 0), group(QStringLiteral("Audio"), 3, 0)});
    std::vector<std::pair<qint64, QString>> reports;
    menu->setComplention([&](PopMenu*, qint64 g, const QString& t) { reports.push_back({g, t}); });
    auto* row = qobject_cast<BasePopMenuCell*>(menu->viewForRow(5)); // Audio 1
    ASSERT_TRUE(row);
    row->toggleAction();
    // The report carries the group's index and the item's title, not the row number 5.
    EXPECT_EQ(reports, (std::vector<std::pair<qint64, QString>>{{1, QStringLiteral("Audio 1")}}));
    EXPECT_EQ(menu->indexOfSelectedForGroup(1), 1u);
    EXPECT_EQ(menu->indexOfSelectedForGroup(0), 0u);
    EXPECT_FALSE(qobject_cast<BasePopMenuCell*>(menu->viewForRow(4))->selected());
    EXPECT_TRUE(qobject_cast<BasePopMenuCell*>(menu->viewForRow(1))->selected());
    // A group that does not exist answers 0, the same as a group whose first item is checked, so
    // the answer alone cannot tell the two apart.
    EXPECT_EQ(menu->indexOfSelectedForGroup(9), 0u);

    // Ungrouped rows report -1 and uncheck each other.
    menu->setItems({itemForTitle(QStringLiteral("a"), {}, true, true, {}), itemForTitle(QStringLiteral("b"), {}, false, true, {}),
                    itemForTitle(QStringLiteral("c"), {}, false, false, {})});
    // The handler set before still serves the new items. With no title above them, rows now count
    // items directly, so row 1 is "b".
    qobject_cast<BasePopMenuCell*>(menu->viewForRow(1))->toggleAction();
    EXPECT_EQ(reports.back(), (std::pair<qint64, QString>{-1, QStringLiteral("b")}));
    // For items without a group, index 0 stands for the whole list.
    EXPECT_EQ(menu->indexOfSelectedForGroup(0), 1u);
    // A disabled row reports nothing; switching editing off dims every row.
    qobject_cast<BasePopMenuCell*>(menu->viewForRow(2))->toggleAction();
    EXPECT_EQ(reports.size(), 2u);
    menu->setEditEnable(false);
    EXPECT_FALSE(qobject_cast<BasePopMenuCell*>(menu->viewForRow(0))->editEnable());
    menu->setEditEnable(true);
    EXPECT_TRUE(qobject_cast<BasePopMenuCell*>(menu->viewForRow(0))->editEnable());
    // Switching editing back on must not revive "c", which its own entry disables.
    EXPECT_FALSE(qobject_cast<BasePopMenuCell*>(menu->viewForRow(2))->editEnable());

    // The hiding notification hides every menu and runs its handler, shown or not.
    int hides = 0;
    menu->setHiddenHander([&](PopMenu*) { ++hides; });
    // The count is read straight after the post, with no turn of the event loop between, so the
    // handler has to run within the post.
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("ZHiddenBasePopViewNoti"));
    EXPECT_EQ(hides, 1);
}

TEST(BasePopView, ChoiceOrderAndIndexClamp)
{
    QWidget window;
    window.resize(400, 300);
    auto* pop = new BasePopView(&window);
    pop->setGeometry(20, 20, 150, 26);
    window.show();
    pop->setItems({QStringLiteral("MP4"), QStringLiteral("MOV"), QStringLiteral("GIF")});
    EXPECT_EQ(pop->title(), QStringLiteral("MP4"));
    EXPECT_TRUE(pop->btn()->isEnabled());
    // setItems() chooses the first item and checks it in the menu as well.
    EXPECT_EQ(pop->popMenu()->indexOfSelectedForGroup(0), 0u);
    pop->setIndexOfSelected(7);
    // With three items the last index is 2, so 7 is brought down to 2.
    EXPECT_EQ(pop->indexOfSelected(), 2u);
    EXPECT_EQ(pop->title(), QStringLiteral("GIF"));
    EXPECT_EQ(pop->popMenu()->indexOfSelectedForGroup(0), 2u);

    // Both handlers write to one list, which shows their order. The second also reads the title
    // and the check while it runs, which proves that both were updated before it was called.
    std::vector<QString> events;
    pop->setDisapperHandle([&](bool closed) { events.push_back(closed ? QStringLiteral("closed") : QStringLiteral("opened")); });
    pop->setHander([&](quint64 i) {
        events.push_back(QStringLiteral("title ") + pop->title());
        events.push_back(QStringLiteral("check %1").arg(pop->popMenu()->indexOfSelectedForGroup(0)));
        events.push_back(QStringLiteral("hander %1").arg(i));
    });
    pop->btn()->click();
    EXPECT_TRUE(pop->popMenu()->isVisible());
    EXPECT_EQ(BasePopView::openPopView(), pop);
    qobject_cast<BasePopMenuCell*>(pop->popMenu()->viewForRow(1))->toggleAction();
    // Gives anything the choice may have queued a turn to run before the order is compared.
    testsupport::pumpMainFor(0.01);
    EXPECT_EQ(events, (std::vector<QString>{QStringLiteral("opened"), QStringLiteral("closed"), QStringLiteral("title MOV"),
                                            QStringLiteral("check 1"), QStringLiteral("hander 1")}));
    EXPECT_FALSE(pop->popMenu()->isVisible());
    EXPECT_EQ(BasePopView::openPopView(), nullptr);

    // An empty list has no item for index 0 to name, so the placeholder becomes the title and the
    // button is disabled.
    pop->setItems({});
    pop->setPlaceHoldString(QStringLiteral("None"));
    pop->setIndexOfSelected(0);
    EXPECT_EQ(pop->title(), QStringLiteral("None"));
    EXPECT_FALSE(pop->btn()->isEnabled());
}

TEST(BasePopView, KeysStepAndSearchAsAComboBoxDoes)
{
    QWidget window;
    window.resize(400, 300);
    auto* pop = new BasePopView(&window);
    pop->setGeometry(20, 20, 150, 26);
    window.show();
    QStringList seconds;
    for (int i = 0; i < 60; ++i)
        seconds << QStringLiteral("%1 %2").arg(i).arg(i < 2 ? QStringLiteral("Second") : QStringLiteral("Seconds"));
    pop->setItems(seconds);
    std::vector<quint64> reported;
    pop->setHander([&](quint64 i) { reported.push_back(i); });

    // Each key pressed in turn on the closed list, at a time in ms: the choice it leaves.
    struct Press {
        // The time goes into the event's timestamp. Pauses between typed letters are judged by it,
        // so the test can cover seconds without waiting.
        int key;
        QString text;
        quint64 at;
        quint64 index;
    };
    // The search goes forward from the current choice and wraps. At 42, "9" matches nothing from
    // 43 to 59, so it comes round to 9. A repeated "4" steps from 40 to 41 instead of looking for
    // "44". Page Down moves by one item, as from 0 to 1.
    const Press presses[] = {
        {Qt::Key_Down, {}, 1000, 1},
        {Qt::Key_Down, {}, 1100, 2},
        {Qt::Key_Up, {}, 1200, 1},
        {Qt::Key_3, QStringLiteral("3"), 1300, 3},    // a new text: the next choice starting with it
        {Qt::Key_5, QStringLiteral("5"), 1450, 35},   // soon after: "35"
        {Qt::Key_4, QStringLiteral("4"), 5000, 40},   // long after: a new text "4", searched from the next
        {Qt::Key_4, QStringLiteral("4"), 5100, 41},   // the same letter again: the next with it
        {Qt::Key_4, QStringLiteral("4"), 5200, 42},
        {Qt::Key_9, QStringLiteral("9"), 9000, 9},
        {Qt::Key_X, QStringLiteral("x"), 12000, 9},   // nothing starts with it: stays
        {Qt::Key_End, {}, 12100, 59},
        {Qt::Key_PageDown, {}, 12200, 59},            // stays at the end, reports nothing
        {Qt::Key_Home, {}, 12300, 0},
        {Qt::Key_Up, {}, 12400, 0},
        {Qt::Key_PageDown, {}, 12500, 1},
    };
    std::vector<quint64> expected;
    // The first item is already chosen by setItems(), so the comparison starts from 0.
    quint64 was = 0;
    for (const Press& p : presses) {
        QKeyEvent event(QEvent::KeyPress, p.key, Qt::NoModifier, p.text);
        event.setTimestamp(p.at);
        QApplication::sendEvent(pop, &event);
        EXPECT_EQ(pop->indexOfSelected(), p.index) << "after the key at " << p.at;
        EXPECT_EQ(pop->title(), seconds[qsizetype(p.index)]);
        // Keys that leave the choice alone, such as "x" at 9 or Up at 0, add nothing to what is
        // expected.
        if (p.index != was)
            expected.push_back(p.index);
        was = p.index;
    }
    EXPECT_EQ(reported, expected) << "every change reports, and only a change";
    EXPECT_EQ(pop->popMenu()->indexOfSelectedForGroup(0), 1u) << "the menu's check follows the keys";

    // Space opens the menu; Return and Escape are the window's.
    EXPECT_FALSE(pop->popMenu()->isVisible());
    // A key event left unaccepted is passed on to the parent widget, so a dialog can still use its
    // default and cancel keys.
    for (const int key : {Qt::Key_Return, Qt::Key_Escape}) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(pop, &event);
        EXPECT_FALSE(event.isAccepted());
    }
    QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QApplication::sendEvent(pop, &space);
    EXPECT_TRUE(pop->popMenu()->isVisible());
    pop->reset();
    EXPECT_EQ(pop->focusPolicy(), Qt::StrongFocus);
    EXPECT_EQ(pop->btn()->focusPolicy(), Qt::NoFocus) << "the list is one Tab stop, not two";
}

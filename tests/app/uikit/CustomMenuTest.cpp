/*
 * Drives a context menu by calling its rows directly, with no real pointer, and checks what it
 * reports and which rows light up. Items go in as dictionaries and come back as row views in the
 * order in which they were added. Choices and dismissals reach the test through two handlers, and
 * the tests run the event loop until the expected number of reports has come.
 */
#include "uikit/CustomMenu.h"
#include "uikit/FileRightMenuView.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QMenu>

namespace {

// Keeps the reports of both handlers in one list, so their order can be checked as well as their
// number. A call without an item is written as "nil". The handlers capture this object, so it must
// stay alive and in place while the menu can still report.
struct Recorder {
    void attach(CustomMenu& menu)
    {
        menu.setClickHandle([this](CustomMenu*, const std::optional<QVariantMap>& item) {
            events.push_back(item ? item->value(QStringLiteral("ItemTitleKey")).toString() : QStringLiteral("nil"));
        });
        menu.setDisapperHandle([this] { events.push_back(QStringLiteral("disappear")); });
    }
    std::vector<QString> events;
};

} // namespace

TEST(CustomMenu, ChoiceAndDismissalReports)
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    auto menu = CustomMenu::menu();
    Recorder recorder;
    recorder.attach(*menu);
    menu->addMenuItemWithDict(CustomMenu::itemWithTitle(QStringLiteral("Rename"), true, 5));
    menu->addSepline();
    menu->addMenuItemWithDict(CustomMenu::itemWithTitle(QStringLiteral("Delete"), false, 5));
    // The separator is counted neither here nor among the rows, so rows()[1] below is "Delete".
    ASSERT_EQ(menu->itemDicts().size(), 2);

    menu->popUpWithEvent(nullptr, &host);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return menu->fileRightMenu()->isVisible(); }, 2));
    // A disabled row neither lights nor reports.
    menu->rows()[1]->clickAction();
    EXPECT_TRUE(recorder.events.empty());
    menu->rows()[0]->clickAction();
    // One choice gives three reports in a fixed order: the chosen item, then a call without an
    // item as the menu closes, then the disappearance. Code handling a choice must therefore
    // expect the empty call after it.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return recorder.events.size() == 3; }, 2));
    EXPECT_EQ(recorder.events, (std::vector<QString>{QStringLiteral("Rename"), QStringLiteral("nil"), QStringLiteral("disappear")}));

    // Shown again without clearing: still one bottom spacer.
    const int actions = menu->fileRightMenu()->actions().size();
    menu->popUpWithEvent(nullptr, &host);
    // The count was taken after the first showing, when the spacer was already in, so a second
    // spacer would make it grow.
    EXPECT_EQ(menu->fileRightMenu()->actions().size(), actions);
    recorder.events.clear();
    // Hiding with no choice gives the last two reports only.
    menu->fileRightMenu()->hide();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return recorder.events.size() == 2; }, 2));
    EXPECT_EQ(recorder.events, (std::vector<QString>{QStringLiteral("nil"), QStringLiteral("disappear")}));
}

TEST(CustomMenu, RowsAndHighlights)
{
    auto menu = CustomMenu::menu();
    const QVariantList devices{CustomMenu::itemWithTitle(QStringLiteral("iPhone"), true, 3),
                               CustomMenu::itemWithTitle(QStringLiteral("iPad"), false, 3)};
    menu->addMenuItemWithDict(CustomMenu::itemWithTitle(QStringLiteral("Record Screen"), QStringLiteral("rec"), true, {}, 1));
    menu->addMenuItemWithDict(CustomMenu::itemWithTitle(QStringLiteral("iOS Device"), std::nullopt, true, devices, 3));
    menu->addMenuItemWithDict(CustomMenu::itemWithTitle(std::nullopt, std::nullopt, true, {}, 5));
    const QList<FileRightMenuView*> rows = menu->rows();
    // Three items give five rows, because the two devices get rows of their own directly after
    // their parent.
    ASSERT_EQ(rows.size(), 5);
    FileRightMenuView* screen = rows[0];
    FileRightMenuView* device = rows[1];
    FileRightMenuView* iphone = rows[2];
    FileRightMenuView* ipad = rows[3];
    FileRightMenuView* untitled = rows[4];
    EXPECT_EQ(screen->titleBtn()->x(), 35);
    EXPECT_FALSE(device->arrowBtn()->isHidden());
    // An item without a title still gets a row of usable size.
    EXPECT_EQ(untitled->width(), 100);
    EXPECT_EQ(untitled->height(), 22);
    EXPECT_EQ(untitled->titleBtn()->x(), 10);

    // The pointer on a sub-menu row keeps its parent lit; a disabled row clears every plate.
    screen->mouseMoved();
    EXPECT_TRUE(screen->isHighlighted());
    iphone->mouseMoved();
    EXPECT_TRUE(iphone->isHighlighted());
    EXPECT_TRUE(device->isHighlighted());
    EXPECT_FALSE(screen->isHighlighted());
    // The disabled iPad row also puts out its parent, unlike the enabled iPhone row before it.
    ipad->mouseMoved();
    EXPECT_FALSE(device->isHighlighted());
    EXPECT_FALSE(iphone->isHighlighted());

    // Another menu's rows are not touched.
    auto other = CustomMenu::menu();
    other->addMenuItemWithDict(CustomMenu::itemWithTitle(QStringLiteral("Paste"), true, 5));
    other->rows()[0]->mouseMoved();
    screen->mouseMoved();
    // Lighting a row clears the others of its own menu only, so this one is still lit after the
    // pointer moved in the first menu.
    EXPECT_TRUE(other->rows()[0]->isHighlighted());

    // A long title widens its row to the title's right edge plus 6.
    auto wide = CustomMenu::menu();
    wide->addMenuItemWithDict(CustomMenu::itemWithTitle(QStringLiteral("Reveal the project package in the file manager"), true, 5));
    FileRightMenuView* long_ = wide->rows()[0];
    // QRect::right() is left + width - 1, hence the + 1. A title at x 10 with a width of 250 has
    // right() 259 and its edge at 260, which gives a row of 266.
    EXPECT_EQ(long_->width(), long_->titleBtn()->geometry().right() + 1 + 6);
}

/*
 * Tests the path from menu data to a chosen action, along with the colour text conversion and the
 * device facts. Menu items are variant maps; a row view shows one map and reports its action
 * number when clicked, and the custom menu stacks such rows with spacers and separators in a
 * QMenu. Rows of one menu share a notification scope, through which they settle which of them is
 * lit. Clicks and closings run through the event loop, so the menu tests pump it before they look
 * at the outcome.
 */
#include "Core/Player/VECustomMenu.h"
#include "Core/Player/VEDeviceInfo.h"
#include "Core/Player/VEFileRightMenuView.h"
#include "Core/Player/VEHexColor.h"
#include "Core/Project/VEContextMenu.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VETextSource.h"

#include "support/TestSupport.h"

#include "platform/foundation/NotificationCenter.h"

#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QWidgetAction>

#include <gtest/gtest.h>

#include <vector>

namespace {

// Rows made here carry action number 5, which the click test reads back.
QVariantMap row(const char* title, bool enabled, const QVariantList& sub = {})
{
    return VECustomMenu::itemWithTitle(QString::fromLatin1(title), std::nullopt, enabled, sub, 5u);
}

// Pops the menu up for the host, lets a timer pick the row at `index` of
// `rows()`, and waits for the closing; returns the action numbers handed back.
std::vector<int> popAndPick(VECustomMenu& menu, const VEContextMenu& model, QWidget& host, int index,
                            int* closings = nullptr)
{
    std::vector<int> actions;
    // Counts closings instead of setting a flag, so that a closing reported twice can be told from
    // one.
    int disappeared = 0;
    menu.setDisapperHandle([&] { ++disappeared; });
    // Armed before the menu opens, so that the click comes from the event loop with the menu up.
    // rows() is read only when the timer fires, because the menu passed in is empty until
    // popUpContextMenu fills it.
    QTimer::singleShot(20, &host, [&] {
        menu.rows().at(index)->clickAction();
        // A disabled row leaves the menu open: it is closed from outside.
        QTimer::singleShot(20, menu.fileRightMenu(), [m = QPointer<QMenu>(menu.fileRightMenu())] {
            // Picking an enabled row may already have closed or destroyed the menu, so both are
            // checked before closing it from here.
            if (m && m->isVisible())
                m->close();
        });
    });
    menu.popUpContextMenu(model, nullptr, &host, [&](int action) { actions.push_back(action); });
    // The locals captured by reference above are written until the menu closes, so the helper
    // waits for that. The limit makes a menu that stays open fail the test instead of hanging it.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return disappeared == 1; }, 5.0));
    if (closings)
        *closings = disappeared;
    return actions;
}

} // namespace

TEST(VEHexColor, FormatsColoursAndRefusesBadTextWithoutThrowing)
{
    // With alpha the text is #AARRGGBB, alpha first. 0.5 * 255 = 127.5 rounds to 128, which is 80
    // in hex, and 0.2 * 255 = 51 is 33.
    const struct {
        QColor color;
        bool alpha;
        const char* text;
    } cases[] = {{QColor::fromRgbF(1, 0.5f, 0), false, "#FF8000"},
                 {QColor::fromRgbF(1, 0.5f, 0, 0.5f), true, "#80FF8000"},
                 {QColor::fromRgbF(0.2f, 0.2f, 0.2f), false, "#333333"},
                 {QColor::fromRgbF(0.2f, 0.2f, 0.2f), true, "#FF333333"}};
    for (const auto& c : cases)
        EXPECT_EQ(VEHexColor::hexStringWithColor(c.color, c.alpha), QString::fromLatin1(c.text));
    EXPECT_EQ(VEHexColor::hexStringWithColor(std::nullopt), QStringLiteral("#000000"));
    // Too few digits, no text, no digits, a leading blank and too many digits: each gives an empty
    // optional, with and without the alpha argument.
    for (const char* bad : {"#FFFFF", "", "#", " #FFFFFF", "#123456789"}) {
        EXPECT_NO_THROW(EXPECT_FALSE(VEHexColor::colorWithHexString(QString::fromLatin1(bad))) << bad);
        EXPECT_FALSE(VEHexColor::colorWithHexString(QString::fromLatin1(bad), 0.5)) << bad;
    }
    // 77, 12, 200, 99 become #4D0CC863 on the way, so a swap of alpha and red would show in the
    // result.
    const auto back = VEHexColor::colorWithHexString(VEHexColor::hexStringWithColor(QColor(12, 200, 99, 77), true));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, QColor(12, 200, 99, 77));
}

TEST(VEDeviceInfo, FactsAreTextOrEmptyNeverAFailure)
{
    // Whatever this machine exposes, the readers answer text (maybe empty).
    const QString model = device_model_name();
    const QString compatible = device_compatible_name();
    EXPECT_EQ(model.trimmed(), model);
    EXPECT_FALSE(compatible.contains(QChar(0)));
    // An unknown property is an empty optional, which callers can tell apart from a property with
    // empty text.
    EXPECT_FALSE(device_registry_property(QStringLiteral("no-such-property")).has_value());
    EXPECT_FALSE(device_system_version().contains(QLatin1Char('\n')));
}

TEST(VEFileRightMenuView, DisabledRowsIgnoreClicksAndLayOutTheirTitle)
{
    // The map has no enabled entry at all, and a row without one counts as disabled.
    QVariantMap noFlag{{"ItemTitleKey", "Copy"}, {"ItemActionTypeKey", 5}};
    std::unique_ptr<VEFileRightMenuView> off(VEFileRightMenuView::view(QRectF(0, 0, 100, 22), noFlag));
    EXPECT_FALSE(off->editEnabled());
    int clicks = 0;
    QVariant reported;
    off->setClickHandle([&](VEFileRightMenuView*, const QVariant& type) {
        ++clicks;
        reported = type;
    });
    off->clickAction();
    EXPECT_EQ(clicks, 0);
    EXPECT_TRUE(off->titleBtn()->styleSheet().contains(QStringLiteral("102")));

    std::unique_ptr<VEFileRightMenuView> on(VEFileRightMenuView::view(QRectF(0, 0, 100, 22), row("Paste", true)));
    on->setClickHandle([&](VEFileRightMenuView*, const QVariant& type) {
        ++clicks;
        reported = type;
    });
    on->clickAction();
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(reported.toUInt(), 5u);
    EXPECT_EQ(on->titleBtn()->geometry().x(), 10);
    EXPECT_EQ(on->width(), 100); // a short title leaves the row as it is
    // The row is never shown, so isVisible would be false in any case; isVisibleTo tells whether
    // the arrow would show along with its row.
    EXPECT_FALSE(on->arrowBtn()->isVisibleTo(on.get()));

    std::unique_ptr<VEFileRightMenuView> wide(
        VEFileRightMenuView::view(QRectF(0, 0, 100, 22), row("A title far wider than the row it sits in", true)));
    EXPECT_GT(wide->width(), 100);
    // QRect::right() is x + width - 1, so a title 200 wide at x 10 ends at 209 and needs a row of
    // at least 215.
    EXPECT_GE(wide->width(), wide->titleBtn()->geometry().right() + 6);

    // An empty icon name: the icon view shows, empty, and the title stays at 10.
    QVariantMap emptyIcon = row("Icon", true);
    emptyIcon.insert("ItemIconImgKey", QString());
    std::unique_ptr<VEFileRightMenuView> icon(VEFileRightMenuView::view(QRectF(0, 0, 100, 22), emptyIcon));
    EXPECT_TRUE(icon->iconImg()->isVisibleTo(icon.get()));
    EXPECT_EQ(icon->titleBtn()->geometry().x(), 10);
}

TEST(VEFileRightMenuView, ParentRowStaysLitWhileItsSubMenuHoldsThePointer)
{
    // Only the addresses matter, as the keys that tell the two menus' notifications apart; the
    // values are not read.
    int menuA = 0, menuB = 0; // two menus, two notification scopes
    const QVariantList subs{row("Sub 1", true), row("Sub 2", true)};
    std::unique_ptr<VEFileRightMenuView> parent(VEFileRightMenuView::view(QRectF(0, 0, 100, 22), row("More", true, subs), &menuA));
    std::unique_ptr<VEFileRightMenuView> sibling(VEFileRightMenuView::view(QRectF(0, 0, 100, 22), row("Other", true), &menuA));
    // Built from the parent's own first sub item and in its scope, which makes this a row of the
    // parent's sub menu.
    std::unique_ptr<VEFileRightMenuView> subRow(VEFileRightMenuView::view(QRectF(0, 0, 100, 22), subs[0].toMap(), &menuA));
    std::unique_ptr<VEFileRightMenuView> elsewhere(VEFileRightMenuView::view(QRectF(0, 0, 100, 22), row("Far", true), &menuB));
    EXPECT_TRUE(parent->arrowBtn()->isVisibleTo(parent.get()));

    // Lit first, so that the moves in the other menu below have a chance to wrongly put it out.
    elsewhere->mouseMoved();
    parent->mouseMoved();
    EXPECT_TRUE(parent->isHighlighted());
    EXPECT_EQ(parent->highlightColor(), QColor(78, 78, 78));
    subRow->mouseMoved();
    // The move came from one of the parent's own sub rows, so the parent stays lit and the path to
    // the open sub menu remains visible.
    EXPECT_TRUE(parent->isHighlighted());
    EXPECT_TRUE(subRow->isHighlighted());
    // Another menu's row keeps its own highlight.
    EXPECT_TRUE(elsewhere->isHighlighted());
    sibling->mouseMoved();
    // The sibling is in the same scope but not among the parent's sub items, so it puts out both
    // the parent and its sub row.
    EXPECT_FALSE(parent->isHighlighted());
    EXPECT_FALSE(subRow->isHighlighted());
    EXPECT_TRUE(sibling->isHighlighted());
}

TEST(VECustomMenu, ShowingAgainKeepsOneBottomSpacerAndNoStaleHighlight)
{
    QWidget host;
    host.resize(300, 200);
    host.show();
    VECustomMenu menu;
    VEContextMenu model;
    // Each group is its own call, and the separator counted below comes from the second one.
    model.addGroup({VEContextMenu::itemWithTitle("Copy", true, VEClipMenuActionCopy)});
    model.addGroup({VEContextMenu::itemWithTitle("Cut", true, VEClipMenuActionCut)});
    menu.addContextMenu(model);
    const int before = menu.fileRightMenu()->actions().size(); // top spacer, Copy, separator, Cut
    EXPECT_EQ(before, 4);
    for (int i = 0; i < 3; ++i) {
        menu.popUpWithEvent(nullptr, &host);
        menu.rows().at(0)->mouseMoved(); // lit when the menu closes
        menu.fileRightMenu()->hide();
        // The first showing adds the bottom spacer, giving 5 actions, and later ones must not add
        // another; three showings that each added one would give 7.
        EXPECT_EQ(menu.fileRightMenu()->actions().size(), before + 1);
    }
    // Lets work queued by the closing run before the menu is shown again.
    testsupport::pumpMainFor(0.05);
    menu.popUpWithEvent(nullptr, &host);
    EXPECT_FALSE(menu.rows().at(0)->isHighlighted());
    // Five actions less the Copy and Cut rows leave the two spacers and the separator.
    EXPECT_EQ(menu.fillerRowCount(), 3);
    // Rows added after a showing go above the bottom spacer.
    menu.addMenuItemWithDict(VEContextMenu::itemWithTitle("Paste", true, VEClipMenuActionPaste));
    const auto* last = qobject_cast<QWidgetAction*>(menu.fileRightMenu()->actions().last());
    ASSERT_NE(last, nullptr);
    // The cast gives null for anything but an item row, so the last place still belongs to the
    // spacer and not to Paste.
    EXPECT_EQ(qobject_cast<VEFileRightMenuView*>(last->defaultWidget()), nullptr);
    menu.fileRightMenu()->hide();
    // The menu is hidden and its pending events run before the menu and its host go out of scope.
    testsupport::pumpMainFor(0.05);
}

TEST(VECustomMenu, ClipAndTrackMenusHandBackTheChosenRowsActionNumber)
{
    QWidget host;
    host.resize(400, 300);
    host.show();
    auto& manager = VEProjectEditManager::projectEditManager();

    // A clip menu: a text clip is no file, so its menu always shows.
    const auto text = std::make_shared<VETextSource>();
    const auto clipMenu = manager.sourceViewMenuWithSource(text);
    ASSERT_TRUE(clipMenu.has_value());
    const QVariantList clipItems = clipMenu->items();
    const int deleteRow = int(clipItems.size()) - 1; // "Delete Clip" closes the clip menu's last group
    // Ties the row index to the action first, so that a change in the menu's order stops here and
    // not as a puzzling result of the pop-up.
    ASSERT_EQ(VEContextMenu::menuActionOfItem(clipItems.at(deleteRow).toMap()), VEClipMenuActionDeleteClip);
    {
        // Each menu lives in its own block, so it is gone with its rows and handlers before the
        // next one opens.
        VECustomMenu menu;
        EXPECT_EQ(popAndPick(menu, *clipMenu, host, deleteRow), std::vector<int>{VEClipMenuActionDeleteClip});
    }

    // The track-header menu: both rows; a disabled row reports nothing.
    VEContextMenu trackMenu;
    trackMenu.addGroup({VEContextMenu::itemWithTitle("Add Video Track", true, VETrackMenuActionAddVideoTrack),
                        VEContextMenu::itemWithTitle("Add Audio Track", false, VETrackMenuActionAddAudioTrack)});
    {
        VECustomMenu menu;
        EXPECT_EQ(popAndPick(menu, trackMenu, host, 0), std::vector<int>{VETrackMenuActionAddVideoTrack});
    }
    {
        VECustomMenu menu;
        int closings = 0;
        // The click on the disabled row does nothing, so the closing that is counted comes from
        // the helper's second timer.
        EXPECT_TRUE(popAndPick(menu, trackMenu, host, 1, &closings).empty());
        EXPECT_EQ(closings, 1);
    }
    // The service's own track menu, as the timeline pops it up.
    {
        VECustomMenu menu;
        const VEContextMenu own = manager.trackMenu();
        ASSERT_FALSE(own.items().isEmpty());
        // Whether the first row is enabled is up to the manager, so the expectation follows the
        // item's own flag; -1 stands for no report.
        const int expected = VEContextMenu::isItemEnabled(own.items().at(0).toMap())
                                 ? VEContextMenu::menuActionOfItem(own.items().at(0).toMap())
                                 : -1;
        const std::vector<int> got = popAndPick(menu, own, host, 0);
        if (expected < 0)
            EXPECT_TRUE(got.empty());
        else
            EXPECT_EQ(got, std::vector<int>{expected});
    }
}

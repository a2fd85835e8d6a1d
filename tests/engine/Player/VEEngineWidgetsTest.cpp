/*
 * Exercises the palette, the fonts, a picture button and the popup menu through their public
 * calls. Colours written to the palette outlast a test, so they have to be put back. The button
 * test sends mouse events straight to the widget and reads the current picture after each one. The
 * menu test turns a grouped model into rows, clicks them from timers, and checks what the handlers
 * recorded once the menu has gone.
 */
#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VECustomMenu.h"
#include "Core/Player/VEFileRightMenuView.h"
#include "Core/Player/VEFontConfig.h"
#include "Core/Project/VEContextMenu.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QFontDatabase>
#include <QMenu>
#include <QMouseEvent>
#include <QTimer>

#include <gtest/gtest.h>

TEST(VEColorConfig, FixedColoursIgnoreWritesAndRolesFollowThem)
{
    auto& palette = VEColorConfig::config();
    // This write has to be without effect: the main colour read next is still the fixed one, and
    // the video track line equals it.
    palette.setMainColor(Qt::green);
    EXPECT_EQ(palette.mainColor(), QColor(0xC0, 0x4C, 0xF8));
    EXPECT_EQ(palette.trackVideoLine(), palette.mainColor());
    EXPECT_EQ(palette.trackBG1(), QColor(29, 29, 29));
    EXPECT_EQ(palette.trackBG2(), QColor(34, 34, 34));
    EXPECT_EQ(palette.lineColor13(), QColor(0x36, 0x36, 0x36));
    EXPECT_EQ(palette.trackStickerLine(), QColor(0x52, 0xFF, 0xCE));
    // The tolerance leaves room for alpha rounded to 8 bits: 0.7 * 255 = 178.5, so a stored 178
    // reads back as about 0.698.
    EXPECT_NEAR(palette.trackSpeedBG().alphaF(), 0.7, 0.01);
    EXPECT_NEAR(palette.timelineLine().alphaF(), 0.87, 0.01);
    EXPECT_EQ(palette.timelineLableColor(), QColor(125, 125, 125));

    // Holds only while nothing in the process has set this colour, which is why the test ends by
    // writing an invalid QColor back.
    EXPECT_FALSE(palette.backgroundColor10().isValid());
    palette.setBackgroundColor10(QColor(1, 2, 3));
    EXPECT_EQ(palette.backgroundColor10(), QColor(1, 2, 3));
    EXPECT_FALSE(palette.trackLine1().isValid());
    // The palette lives for the process: the next test (or this one run again) finds it unset.
    palette.setBackgroundColor10(QColor());
}

TEST(VEFontConfig, MissingFaceFallsBackToTheSystemFontAtTheSize)
{
    // With the face installed no fallback takes place, and the family comparison below would fail.
    if (QFontDatabase::families().contains(QStringLiteral("SF Pro Text")))
        GTEST_SKIP() << "the face is installed here";
    const QFont f = VEFontConfig::config().title3();
    EXPECT_DOUBLE_EQ(f.pointSizeF(), 11.0);
    EXPECT_EQ(f.family(), QFontDatabase::systemFont(QFontDatabase::GeneralFont).family());
    EXPECT_DOUBLE_EQ(VEFontConfig::config().subTitle2().pointSizeF(), 12.0);
}

namespace {
QPixmap solidPixmap(const QColor& c)
{
    QPixmap p(4, 4);
    p.fill(c);
    return p;
}
} // namespace

TEST(VEBaseButton, PicturesFollowSelectionAndPresses)
{
    VEBaseButton button;
    button.resize(20, 20);
    // Copies of a QPixmap share its cache key while separately made ones differ, so comparing keys
    // tells which of the three the button holds.
    const QPixmap normal = solidPixmap(Qt::red), selected = solidPixmap(Qt::blue), pressed = solidPixmap(Qt::green);
    button.setImage(normal);
    button.setIsSelected(true); // no selected picture yet: unchanged
    EXPECT_EQ(button.image().cacheKey(), normal.cacheKey());
    button.setNormalImage(normal);
    button.setSelectedImage(selected);
    button.setHeightImage(pressed);
    // Selecting again, now that a selected picture exists, is what switches the image; the earlier
    // call had nothing to switch to.
    button.setIsSelected(true);
    EXPECT_EQ(button.image().cacheKey(), selected.cacheKey());

    QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the picture can be checked without running the
    // event loop.
    QCoreApplication::sendEvent(&button, &press);
    EXPECT_EQ(button.image().cacheKey(), pressed.cacheKey());
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(&button, &release);
    // The button is still selected, so release brings back the selected picture and not the normal
    // one.
    EXPECT_EQ(button.image().cacheKey(), selected.cacheKey());

    button.setATString(QStringLiteral("Attributed"));
    EXPECT_EQ(button.titleString(), QStringLiteral("Attributed"));
    button.setTitle(QStringLiteral("Plain"));
    // Setting a plain title drops the attributed one; the widget's own text is checked only after
    // apply().
    EXPECT_TRUE(button.titleString().isNull());
    button.apply();
    EXPECT_EQ(button.text(), QStringLiteral("Plain"));
}

TEST(VECustomMenu, ItemDictionariesHoldExactlyTheirKeys)
{
    const QVariantMap plain = VECustomMenu::itemWithTitle(QStringLiteral("Copy"), false, 7u);
    EXPECT_EQ(plain.size(), 3);
    EXPECT_EQ(plain.value(QStringLiteral("ItemEditEnableKey")).toString(), QStringLiteral("NO"));
    const QVariantMap noSub = VECustomMenu::itemWithTitle(QStringLiteral("A"), std::nullopt, true, {}, 2u);
    // Absent values leave their keys out altogether, so a reader can test for the key instead of
    // for an empty value.
    EXPECT_FALSE(noSub.contains(QStringLiteral("ItemSubMenuTitlesKey")));
    EXPECT_FALSE(noSub.contains(QStringLiteral("ItemIconImgKey")));
}

TEST(VECustomMenu, PoppedUpMenuReportsTheChosenRowThenTheClosing)
{
    VEContextMenu model;
    model.addGroup({VEContextMenu::itemWithTitle("Copy", true, VEClipMenuActionCopy),
                    VEContextMenu::itemWithTitle("Cut", false, VEClipMenuActionCut)});
    model.addGroup({VEContextMenu::itemWithTitle("Delete Clip", true, VEClipMenuActionDeleteClip)});

    QWidget host;
    host.resize(300, 200);
    host.show();
    VECustomMenu menu;
    menu.addContextMenu(model);
    // Two groups of two and one give rows 0 Copy, 1 Cut and 2 Delete Clip; the timers below index
    // into them, hence the assert.
    ASSERT_EQ(menu.rows().size(), 3);

    std::vector<int> reported;
    int closings = 0, disappeared = 0;
    // One handler serves both reports: a chosen row arrives with its item, the closing arrives
    // with none.
    menu.setClickHandle([&](VECustomMenu*, const std::optional<QVariantMap>& item) {
        if (item)
            reported.push_back(VEContextMenu::menuActionOfItem(*item));
        else
            ++closings;
    });
    menu.setDisapperHandle([&] { ++disappeared; });

    // A disabled row reports nothing and leaves the menu open.
    QTimer::singleShot(0, &host, [&] { menu.rows().at(1)->performClick(); });
    // Queued later than the click on the disabled Cut row, so that click meets an open menu and
    // this one ends it.
    QTimer::singleShot(10, &host, [&] { menu.rows().at(2)->performClick(); });
    menu.popUpWithEvent(nullptr, &host);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return disappeared == 1; }, 3.0));
    // A single entry shows that the click on Cut was not reported.
    EXPECT_EQ(reported, std::vector<int>{VEClipMenuActionDeleteClip});
    EXPECT_EQ(closings, 1);
    EXPECT_FALSE(menu.fileRightMenu()->isVisible());
}

/*
 * Drives the small views that make up a clip's cell on the timeline: the footer with its title and
 * speed, the keyframe markers, the effect badges, and the cell itself with its colours, opacity
 * and image strip. Each test builds clips in memory, hands them to a view and reads the result
 * back from the view's own getters. A view keeps what it worked out from its clip, so where a test
 * changes a clip already in the footer or cell, it calls reloadData before looking again. The
 * keyframe test also replaces the clock that VETrackTableViewDragBaseCell shares with the markers,
 * and puts the saved one back at its end.
 */
#include "engine/Timeline/TimelineTestSupport.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEThumbView.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Timeline/VESourceCellBottomView.h"
#include "Core/Timeline/VESourceCellEffectButtonView.h"
#include "Core/Timeline/VESourceCellKeyframeView.h"
#include "Core/Timeline/VETrackSourceCells.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace timelinetest;

// One footer serves every clip in turn, so each setSource must also clear what the clip before it
// left behind, such as the speed badge, the link button or the title.
TEST(VESourceCellBottomView, TitlesSpeedsPlacesAndElision)
{
    VESourceCellBottomView footer(QRectF(0, 0, 300, 20));
    auto video = clip<VEVideoSource>(0, 4);
    video->info()->setAssetName(QStringLiteral("beach.mov"));
    footer.setSource(video);
    EXPECT_EQ(footer.titleLabel()->text(), QStringLiteral("beach.mov"));
    EXPECT_FALSE(footer.speedContentView()->isVisibleTo(&footer));
    EXPECT_DOUBLE_EQ(footer.titleLabelOriginX(), 8);

    // titleX is where the title starts once the badge shows: 66 instead of 8, whatever the length
    // of the speed's text, so "2.0x" and "0.25x" push it equally far.
    struct SpeedCase {
        double speed;
        const char* text;
        double titleX;
    };
    // The number of decimals follows the speed and not the digits it needs: 0.5 is written with
    // one, while 0.2 is padded to "0.20x".
    for (const auto& cs : {SpeedCase{2, "2.0x", 66}, SpeedCase{0.5, "0.5x", 66}, SpeedCase{0.25, "0.25x", 66},
                           SpeedCase{0.2, "0.20x", 66}}) {
        // The speed is asserted and not just expected, because the text and the origin below mean
        // nothing if the clip refused it.
        ASSERT_TRUE(video->setSpeed(cs.speed));
        footer.reloadData();
        EXPECT_EQ(footer.speedLabel()->text(), QString::fromLatin1(cs.text));
        EXPECT_DOUBLE_EQ(footer.titleLabelOriginX(), cs.titleX);
    }

    auto audio = clip<VEAudioSource>(0, 3);
    audio->info()->setAssetName(QStringLiteral("asset"));
    // Both names are set so that the title shows which one wins: the temporary tag name comes
    // before the asset name.
    audio->info()->setTempTagName(QStringLiteral("tag"));
    footer.setSource(audio);
    EXPECT_EQ(footer.titleLabel()->text(), QStringLiteral("tag"));

    auto sticker = clip<VEImageSource>(0, 3);
    sticker->setSubType(VESourceSubTypeGif);
    sticker->setIsLink(true);
    footer.setSource(sticker);
    EXPECT_EQ(footer.titleLabel()->text(), QStringLiteral("Stickers"));
    EXPECT_EQ(footer.iconName(), QStringLiteral("ic_axis_stickers"));
    // The parts line up from the left: the link button at 8, the icon 16 points on at 24, the
    // title 20 points after that at 44. Without a link and a speed the title of the video above
    // began at 8.
    EXPECT_DOUBLE_EQ(footer.iconImageOriginX(), 24);
    EXPECT_DOUBLE_EQ(footer.linkButtonOriginX(), 8);
    EXPECT_DOUBLE_EQ(footer.titleLabelOriginX(), 44);
    EXPECT_TRUE(footer.linkButton()->isVisibleTo(&footer));

    auto text = clip<VETextSource>(0, 2);
    text->setSubType(VESourceSubTypeAnimatedText);
    // An animated text is titled after its in-animation. Type 6 has a name to show and type 14 has
    // none, which gives an empty title and not the one shown before.
    text->animation()->setInAnimationTypeBaseType(6);
    footer.setSource(text);
    EXPECT_EQ(footer.titleLabel()->text(), QStringLiteral("Fade Zoom In"));
    text->animation()->setInAnimationTypeBaseType(14);
    footer.reloadData();
    EXPECT_EQ(footer.titleLabel()->text(), QString()) << "an empty title clears the label";

    auto filter = std::make_shared<VEFilterSource>();
    filter->setDuration(2);
    footer.setSource(filter);
    EXPECT_EQ(footer.titleLabel()->text(), QStringLiteral("Filter"));
    EXPECT_FALSE(footer.speedContentView()->isVisibleTo(&footer));

    // Fifty characters is the longest length tried that stays whole. The 60 below become 22 from
    // the front, three dots and 22 from the end, 47 in all, so a shortened title is shorter than
    // the longest one left alone. Using x and y for the two halves shows that the cut is in the
    // middle.
    EXPECT_EQ(VESourceCellBottomView::elidedTitle(QString(50, QLatin1Char('a'))).size(), 50);
    const QString long60 = QString(30, QLatin1Char('x')) + QString(30, QLatin1Char('y'));
    const QString elided = VESourceCellBottomView::elidedTitle(long60);
    EXPECT_EQ(elided.size(), 47);
    EXPECT_EQ(elided, QString(22, QLatin1Char('x')) + QStringLiteral("...") + QString(22, QLatin1Char('y')));
}

// The titles the footer names a clip by are the interface language's, as every other text of the program.
TEST(VESourceCellBottomView, TitlesInTheInterfaceLanguage)
{
    InstalledLanguage chinese(QStringLiteral("zh-Hans"));
    ASSERT_TRUE(chinese.installed());
    VESourceCellBottomView footer(QRectF(0, 0, 300, 20));

    auto sticker = clip<VEImageSource>(0, 3);
    sticker->setSubType(VESourceSubTypeGif);
    auto typewriter = clip<VETextSource>(1.5, 2);
    typewriter->setSubType(VESourceSubTypeAnimatedText);
    typewriter->animation()->setInAnimationTypeBaseType(15);
    auto mosaic = std::make_shared<VEFilterSource>();
    mosaic->setSubType(VESourceSubTypeMosaic);
    auto filter = std::make_shared<VEFilterSource>();
    // The English text is the key for looking up the translation. The last two sources are of one
    // class, and only the sub-type tells "Mosaic" from "Filter".
    const std::pair<std::shared_ptr<VESource>, const char*> cases[] = {
        {sticker, "Stickers"}, {typewriter, "Typewriter"}, {mosaic, "Mosaic"}, {filter, "Filter"}};
    for (const auto& [source, english] : cases) {
        footer.setSource(source);
        EXPECT_EQ(footer.titleLabel()->text(), chinese.text(english)) << english;
        // The check above would also pass if both sides fell back to English, so this one makes
        // sure that a translation was really found.
        EXPECT_NE(footer.titleLabel()->text(), QString::fromLatin1(english)) << english;
    }
}

namespace {
std::shared_ptr<VEKeyFramesPoint> point(double time)
{
    auto p = std::make_shared<VEKeyFramesPoint>();
    p->setTime(time);
    return p;
}
} // namespace

TEST(VESourceCellKeyframeView, MarkersAndClicks)
{
    double now = 50;
    const auto saved = VETrackTableViewDragBaseCell::clock();
    // The replacement reads the local `now`, so the test decides how much time lies between two
    // clicks without waiting. It is good only as long as this test runs.
    VETrackTableViewDragBaseCell::clock() = [&] { return now; };
    QWidget host;
    host.resize(300, 40);
    auto* view = new VESourceCellKeyframeView(QRectF(0, 0, 300, 40), &host);
    view->setWidthOfSeconds(40);
    const auto a = point(0), b = point(1.5);
    view->setKeyframePointsArray({a, b});
    view->addKeyframePointsView();
    ASSERT_EQ(view->keyframePointViewsArray().size(), 2u);
    auto* first = view->keyframePointViewsArray()[0];
    auto* second = view->keyframePointViewsArray()[1];
    // Tags count up from 10 in the order of the points, so a marker's tag less 10 is its place in
    // the array.
    EXPECT_EQ(first->tag(), 10);
    EXPECT_EQ(second->tag(), 11);
    // A marker's left edge is its time by the scale: 1.5 s at 40 points a second is 60. The
    // widget's rectangle counts from the top, so it is turned over in the 40-point height before
    // it is compared.
    EXPECT_EQ(ui::frameFromWidgetRect(QRectF(second->geometry()), 40), QRectF(60, 0, 20, 20));

    // Each entry is the size of the list a callback was given, so these hold both how often a
    // callback ran and how many markers it reported.
    std::vector<size_t> singles, doubles;
    view->setKeyframeDidSelected([&](VESourceCellKeyframeView*, const auto& list) { singles.push_back(list.size()); });
    view->setKeyframeDoubleClicked([&](VESourceCellKeyframeView*, const auto& list) { doubles.push_back(list.size()); });
    view->keyframeClick(first);
    now += 0.1;
    view->keyframeClick(first);
    now += 0.1;
    view->keyframeClick(first); // a third click within the interval does nothing
    EXPECT_EQ(singles, std::vector<size_t>{1});
    EXPECT_EQ(doubles, std::vector<size_t>{1});

    // A whole second passes before each further click, so that it counts as a new single click and
    // not as part of the double click above.
    now += 1;
    view->setIsHoldCommand(true);
    view->keyframeClick(second);
    EXPECT_EQ(singles.back(), 2u) << "Command keeps the first and adds the second";
    now += 1;
    view->setIsHoldCommand(false);
    view->keyframeClick(second);
    EXPECT_EQ(singles.back(), 0u) << "a plain click on the only selected marker deselects everything";

    // A marker whose point is no longer shown reports nothing.
    now += 1;
    // Only the points are replaced here. addKeyframePointsView is not called again, so `second` is
    // still the old marker while its point, b, has left the array. The second added to the clock
    // rules out the click interval as the reason for the silence.
    view->setKeyframePointsArray({a});
    const size_t before = singles.size();
    view->keyframeClick(second);
    EXPECT_EQ(singles.size(), before);
    VETrackTableViewDragBaseCell::clock() = saved;
}

TEST(VESourceCellEffectButtonView, BadgesByAnimationAndFilters)
{
    // Gives a clip one filter for each type in the list, in that order, and returns it as a plain
    // VESource, which is all that the row of badges takes.
    auto withFilters = [](std::shared_ptr<VESource> s, std::vector<int32_t> types) {
        std::vector<std::shared_ptr<VEFilterSource>> filters;
        for (int32_t t : types) {
            auto f = std::make_shared<VEFilterSource>();
            f->setFilterType(t);
            filters.push_back(f);
        }
        s->renderParameter()->setFilters(filters);
        return s;
    };
    VESourceCellEffectButtonView row(QRectF(0, 0, 200, 18));
    auto clipA = withFilters(clip<VEVideoSource>(0, 3), {7, 9});
    clipA->animation()->setAnimationType(1);
    clipA->animation()->setInAnimationTypeBaseType(2);
    clipA->animation()->setOutAnimationTypeBaseType(3);
    row.setSource(clipA);
    // Lists each badge as its tag and left edge, in the order of dataArray. It asks the row afresh
    // on each call, since a new source changes the badges.
    auto xs = [&] {
        std::vector<std::pair<int, double>> result;
        for (auto* b : row.dataArray())
            result.emplace_back(b->tag(), b->geometry().x());
        return result;
    };
    // Places are 32 points apart from 8 on: the in-animation (tag 3) at 8, then the filters (tag
    // 1) at 40 and 72. The out-animation (tag 4) stands apart at the right end, 200 - 32 = 168,
    // although it is second in the list.
    EXPECT_EQ(xs(), (std::vector<std::pair<int, double>>{{3, 8}, {4, 168}, {1, 40}, {1, 72}}));

    auto clipB = withFilters(clip<VEVideoSource>(0, 3), {0, 5});
    clipB->animation()->setAnimationType(1);
    clipB->animation()->setOutAnimationTypeBaseType(3);
    row.setSource(clipB);
    // With no in-animation its place is not kept free, so the one filter that counts moves up to
    // 8.
    EXPECT_EQ(xs(), (std::vector<std::pair<int, double>>{{4, 168}, {1, 8}})) << "a filter of type 0 takes no place";

    auto text = withFilters(clip<VETextSource>(0, 3), {4});
    text->setSubType(VESourceSubTypeAnimatedText);
    text->animation()->setAnimationType(2);
    row.setSource(text);
    EXPECT_EQ(xs(), (std::vector<std::pair<int, double>>{{1, 8}}));

    int reported = 0;
    row.setDidSelected([&](VEBaseButton*, const std::shared_ptr<VESource>&, int tag) { reported = tag; });
    row.buttonClick(row.dataArray()[0]);
    EXPECT_EQ(reported, 1);
    EXPECT_TRUE(row.dataArray()[0]->isSelected());
}

TEST(VETrackSourceCells, ColoursAlphaAndStrip)
{
    auto& colours = VEColorConfig::config();
    auto video = clip<VEVideoSource>(0, 2);
    std::unique_ptr<VETrackVideoSourceCell> cell(VETrackTableViewSourceCell::initWithSource<VETrackVideoSourceCell>(video));
    EXPECT_EQ(cell->backgroundColour(), colours.trackVideoBG());
    EXPECT_EQ(cell->borderColour(), colours.trackVideoLine());
    // A clip whose file is missing turns grey, border included, but only once the cell is
    // reloaded.
    video->setIsFileExist(false);
    cell->reloadData();
    EXPECT_EQ(cell->backgroundColour(), QColor(0x40, 0x40, 0x40));
    EXPECT_EQ(cell->borderColour(), QColor(0x66, 0x66, 0x66));

    cell->setLock(true);
    EXPECT_DOUBLE_EQ(cell->alphaValue(), 0.5);
    EXPECT_FALSE(cell->canEdit());
    cell->setLock(false);
    EXPECT_DOUBLE_EQ(cell->alphaValue(), 1.0);
    // An invisible track dims its cells just as a lock does. The lock was taken off first, so this
    // 0.5 comes from the visibility alone.
    cell->setCellVisible(false);
    EXPECT_DOUBLE_EQ(cell->alphaValue(), 0.5);

    auto text = clip<VETextSource>(0, 2);
    // A text clip keeps its own colour even with the file flag off, unlike the video above.
    text->setIsFileExist(false);
    std::unique_ptr<VETrackTextSourceCell> textCell(VETrackTableViewSourceCell::initWithSource<VETrackTextSourceCell>(text));
    EXPECT_EQ(textCell->backgroundColour(), colours.trackTextBG());
    auto gif = clip<VEImageSource>(0, 2);
    gif->setSubType(VESourceSubTypeGif);
    std::unique_ptr<VETrackImageSourceCell> imageCell(VETrackTableViewSourceCell::initWithSource<VETrackImageSourceCell>(gif));
    EXPECT_EQ(imageCell->backgroundColour(), QColor(0x40, 0x40, 0x40)) << "an image cell for a sticker";

    // The strip is asked for images only at a scale, and once per new width.
    QWidget window;
    window.resize(600, 100);
    cell->setParent(&window);
    cell->setFrame(QRectF(0, 0, 200, 76));
    window.show();
    cell->show();
    // The strip may have refreshed while the cell was built and shown, so only differences from a
    // count taken here are compared. The count is taken again once the scale is set, as that may
    // refresh it too.
    const int before = cell->thumbView()->refreshCount();
    cell->setFrame(QRectF(30, 0, 200, 76));
    EXPECT_EQ(cell->thumbView()->refreshCount(), before) << "no scale yet";
    cell->setWidthOfSeconds(40);
    const int atScale = cell->thumbView()->refreshCount();
    cell->setFrame(QRectF(60, 0, 200, 76));
    EXPECT_EQ(cell->thumbView()->refreshCount(), atScale) << "same size, another origin";
    // A new width: the strip lays its cells out for its own new frame (2),
    // then the cell asks for the frames of the part that now shows (3).
    cell->setFrame(QRectF(60, 0, 260, 76));
    EXPECT_EQ(cell->thumbView()->refreshCount(), atScale + 2);
    EXPECT_EQ(cell->thumbView()->lastState(), 3);
    // The window was made after the cell and goes first, deleting its children. The cell belongs
    // to the unique_ptr, so it must leave the window here or it would be deleted twice.
    cell->setParent(nullptr);
}

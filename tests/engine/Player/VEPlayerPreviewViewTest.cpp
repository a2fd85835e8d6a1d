/*
 * Tests the preview widget as a whole: where it puts the picture, which clips get handles, how
 * selection and playback are reported, and what it finally draws. Frame conversion and the centre
 * guides are tested on their own, without a player. The widget tests set a project and usually a
 * frame first, then a scale or position type, and only then seek. Pictures arrive later than the
 * seek that asks for them, so the tests that look at pixels run the event loop until the expected
 * colour shows.
 */
#include "engine/Render/RenderTestSupport.h"

#include "Core/Player/VEFrameTransitionTool.h"
#include "Core/Player/VEPlayerPreviewView.h"
#include "Core/Player/VEPreviewAdsorptionView.h"
#include "Core/Player/VEPlayerHandleView.h"
#include "Core/Player/VESourceView.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"

#include "ShotSupport.h"

#include <QApplication>
#include <QMouseEvent>

#include <gtest/gtest.h>

using namespace rendertest;

namespace {

std::shared_ptr<VEProject> previewProjectOf(QSizeF size)
{
    auto project = VEProject::init();
    project->setVideoSize(size);
    return project;
}

// Stores each selection report with its clips and state, but only counts the play reports. It is
// declared after the view in the tests and destroyed before it, so they unset the delegate at the
// end.
struct Recorder : VEPlayerPreviewViewDelegate {
    QList<std::pair<QList<std::shared_ptr<VESource>>, int64_t>> selections;
    int played = 0;
    void playerPreviewViewDidSelectSources(VEPlayerPreviewView*, const QList<std::shared_ptr<VESource>>& s,
                                           int64_t state) override
    {
        selections.append({s, state});
    }
    void playerPreviewViewPlayAtTime(VEPlayerPreviewView*, double, bool) override { ++played; }
};

} // namespace

TEST(VEFrameTransitionTool, FitsAndConvertsFrames)
{
    // The smaller ratio wins: 1000 / 1920 against 1000 / 1080. The height becomes 1080 * 1000 /
    // 1920 = 562.5, and half of the remaining 437.5 is the offset 218.75. The upright case below
    // is the same with the axes swapped.
    EXPECT_EQ(VEFrameTransitionTool::fetchFitRectWithFatherSize({1000, 1000}, {1920, 1080}),
              QRectF(0, 218.75, 1000, 562.5));
    EXPECT_EQ(VEFrameTransitionTool::fetchFitRectWithFatherSize({1000, 1000}, {1080, 1920}),
              QRectF(218.75, 0, 562.5, 1000));
    // A source without a size gives an empty rectangle.
    EXPECT_EQ(VEFrameTransitionTool::fetchFitRectWithFatherSize({1000, 1000}, {0, 0}), QRectF());
    const QRectF frame(12, -7, 300, 90);
    // The origin is scaled along with the size, negative values included: -7 * 0.25 = -1.75.
    EXPECT_EQ(VEFrameTransitionTool::baseFrameToViewFrame(frame, 0.25), QRectF(3, -1.75, 75, 22.5));
    // 0.4 has no exact binary form, so the way there and back may be off in the last digits;
    // QRectF compares with a small tolerance and accepts that.
    EXPECT_EQ(VEFrameTransitionTool::viewFrameToBaseFrame(VEFrameTransitionTool::baseFrameToViewFrame(frame, 0.4), 0.4),
              frame);
    EXPECT_EQ(VEFrameTransitionTool::viewFrameToBaseFrame(frame, 0), QRectF()) << "no division by 0";
}

TEST(VEPlayerPreviewView, PlacesThePictureByScaleAndPositionType)
{
    struct Case {
        QSize view;
        double scale;
        int64_t type;
        QRect picture;
        double applied;
    };
    // Type 2 fits the picture and overrides the scale set before: 0.3 becomes 960 / 1920 = 0.5,
    // leaving (600 - 540) / 2 = 30 above. Types 0 and 1 centre it at the scale given, with
    // negative offsets when it is larger than the view: (960 - 2880) / 2 = -960. Odd sizes round
    // half a pixel up, so 20.5 becomes 21. An unknown type such as 7 leaves an empty picture and
    // keeps the scale.
    for (const Case& c : {Case{{960, 600}, 0.3, 2, {0, 30, 960, 540}, 0.5},
                          Case{{960, 600}, 0.25, 0, {240, 165, 480, 270}, 0.25},
                          Case{{1001, 601}, 0.5, 0, {21, 31, 960, 540}, 0.5},
                          Case{{960, 600}, 1.5, 1, {-960, -510, 2880, 1620}, 1.5},
                          Case{{960, 600}, 0.5, 7, {0, 0, 0, 0}, 0.5}}) {
        VEPlayerPreviewView view;
        view.setProject(previewProjectOf({1920, 1080}));
        view.setFrame(QRectF(QPointF(0, 0), QSizeF(c.view)));
        view.setScale(c.scale);
        // The return value is the scale in force afterwards, which differs from the one requested
        // when the picture is fitted.
        EXPECT_DOUBLE_EQ(view.updatePreviewWithPositionType(c.type), c.applied) << c.type;
        EXPECT_EQ(view.playerView()->geometry(), c.picture) << c.scale << " " << c.type;
        EXPECT_EQ(view.handleView()->previewRect(), QRectF(c.picture));
        EXPECT_EQ(view.handleView()->geometry(), QRect(QPoint(0, 0), c.view)) << "the handles cover the view";
    }
    // A zoomed-in picture puts the guides over the whole layer.
    VEPlayerPreviewView view;
    view.setProject(previewProjectOf({1920, 1080}));
    view.setFrame(QRectF(0, 0, 960, 600));
    // Setting the scale is enough to lay the guides out again. At 1.5 the picture is 2880 wide and
    // overflows, so the guides take the view's 960 x 600; at 0.25 they shrink to the picture, 480
    // x 270.
    view.setScale(1.5);
    EXPECT_EQ(view.handleView()->adsorptionContentView()->geometry(), QRect(0, 0, 960, 600));
    view.setScale(0.25);
    EXPECT_EQ(view.handleView()->adsorptionContentView()->geometry(), QRect(240, 165, 480, 270));
}

TEST(VEPlayerPreviewView, HandlesFollowTheTimeAndTheClipsThatCanBeShown)
{
    auto project = previewProjectOf({80, 48});
    auto clip = imageClip(project, solidPicture(16, 9, QColor(200, 30, 40)), 2, 3); // 2 s to 5 s
    {
        VEProject::EditLock edit(*project);
        // The second clip covers the same time as the first, so it goes on a track of its own.
        project->addTrack();
    }
    auto missing = imageClip(project, solidPicture(16, 9, QColor(20, 40, 220)), 2, 3, 1, QRectF(0, 0, 40, 24));
    // This clip also runs from 2 s to 5 s, so the time can't explain why it has no handle.
    missing->setIsFileExist(false);
    EXPECT_EQ(VEPlayerHandleView::handleKindForSource(*clip), VEPlayerHandleView::HandleKind::Asset);
    clip->setSubType(VESourceSubTypeGif);
    EXPECT_EQ(VEPlayerHandleView::handleKindForSource(*clip), VEPlayerHandleView::HandleKind::Sticker);
    // Turns the clip back into a plain image for the checks that follow; the subtype alone had
    // made it a sticker.
    clip->setSubType(VESourceSubTypeImage);
    EXPECT_EQ(VEPlayerHandleView::handleKindForSource(VETextSource()), VEPlayerHandleView::HandleKind::Text);
    VEPlayerPreviewView view;
    view.setProject(project);
    struct Case {
        double time;
        bool handle;
    };
    // The samples sit just before and at each boundary: the start time is included, the end time
    // is not.
    for (const Case& c : {Case{1.999, false}, Case{2.0, true}, Case{4.999, true}, Case{5.0, false}}) {
        view.seekToTime(c.time, 0);
        const auto shown = view.handleView()->visibleSources();
        EXPECT_EQ(shown.contains(clip), c.handle) << c.time;
        EXPECT_FALSE(shown.contains(missing)) << "a missing file gets no handle";
    }
    view.seekToTime(3, 0);
    view.handleView()->setSupportOperationSourceType(1);
    EXPECT_TRUE(view.handleView()->canVisibleWithSource(*clip));
    // The first track holds the only clip that had a handle, so hiding it must empty the list. The
    // update is called for the same 3 s, so time plays no part.
    project->tracks().front()->setVisible(false);
    view.handleView()->updateSourceViewWithTime(3);
    EXPECT_TRUE(view.handleView()->visibleSources().isEmpty()) << "a hidden track shows no handles";
}

TEST(VEPlayerPreviewView, ABackgroundClickClearsTheSelectionWithStateThree)
{
    auto project = previewProjectOf({80, 48});
    auto clip = imageClip(project, solidPicture(16, 9, QColor(200, 30, 40)), 0, 3);
    VEPlayerPreviewView view;
    Recorder recorder;
    view.setDelegate(&recorder);
    view.setProject(project);
    view.setFrame(QRectF(0, 0, 160, 96));
    // Selecting from code sends no report: the recorder is already attached, yet the click below
    // must leave exactly one entry.
    view.selectSources({clip});
    EXPECT_EQ(view.handleView()->multiSelectSourceArray(), QList<std::shared_ptr<VESource>>{clip});
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // The press goes straight to the handle layer, not through its canvas, so it counts as a click
    // on the background.
    QApplication::sendEvent(view.handleView(), &press);
    // Stops the test here if nothing was reported, as the next lines read the first entry.
    ASSERT_EQ(recorder.selections.size(), 1);
    EXPECT_TRUE(recorder.selections[0].first.isEmpty());
    EXPECT_EQ(recorder.selections[0].second, 3);
    EXPECT_TRUE(view.handleView()->multiSelectSourceArray().isEmpty());
    view.setDelegate(nullptr);
}

TEST(VEPlayerPreviewView, ShowsAGeneratedProjectAndItsHandlesFollowPlayback)
{
    auto project = previewProjectOf({80, 48});
    project->setFps(25);
    imageClip(project, solidPicture(16, 9, QColor(200, 30, 40)), 0, 0.3);
    imageClip(project, solidPicture(16, 9, QColor(20, 40, 220)), 0.3, 0.3);
    VEPlayerPreviewView view;
    Recorder recorder;
    view.setDelegate(&recorder);
    view.setProject(project);
    view.setFrame(QRectF(0, 0, 240, 200));
    view.updatePreviewWithPositionType(2); // fitted: 240 x 144 at y 28
    view.show();
    // The middle of the second clip, which runs from 0.3 s to 0.6 s, well away from the cut.
    view.seekToTime(0.45, 3);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        const QImage shot = view.grab().toImage();
        // The picture spans y 28 to 172, so (120, 100) is its centre. A tolerance under 8 per
        // channel allows for colour conversion, while the first clip's blue of 40 is far too low
        // to be mistaken for 220.
        const QColor c = shot.pixelColor(120, 100);
        return std::abs(c.blue() - 220) < 8 && std::abs(c.red() - 20) < 8;
    }));
    const QImage shot = view.grab().toImage();
    EXPECT_EQ(view.playerView()->geometry(), QRect(0, 28, 240, 144));
    EXPECT_NE(shot.pixelColor(120, 10), shot.pixelColor(120, 100)) << "above the picture is not the picture";

    view.seekToTime(0.1, 0);
    view.play();
    // Play state 2 marks the end of playback here. Starting at 0.1 s, about half a second is left
    // to play.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return view.playState() == 2; }));
    // Half a second at 25 frames per second is about 12 frames; asking for more than 2 leaves room
    // for a slow machine.
    EXPECT_GT(recorder.played, 2);
    EXPECT_DOUBLE_EQ(view.handleView()->currentTime(), project->duration()) << "the handles followed to the end";
    view.setDelegate(nullptr);
}

TEST(VEPlayerPreviewView, ARotatedTitleShowsItsSelectedHandleOverTwoClips)
{
    auto project = previewProjectOf({640, 360});
    project->setFps(25);
    imageClip(project, solidPicture(32, 18, QColor(190, 60, 40)), 0, 1.0);
    imageClip(project, solidPicture(32, 18, QColor(30, 90, 200)), 1.0, 1.0);
    // Declared outside the block because the title is selected and looked up after the edit lock
    // is gone.
    std::shared_ptr<VETextSource> title;
    {
        VEProject::EditLock edit(*project);
        // The title gets a track above the two clips and lasts 2 s, so it stays on screen across
        // the cut at 1 s.
        project->addTrack();
        title = std::make_shared<VETextSource>();
        title->setProject(project);
        title->setText(QStringLiteral("Harbour at dawn"));
        title->setDuration(2.0);
        title->setBaseFrame(QRectF(170, 130, 300, 70));
        title->transformParameter()->setRotate(330); // a 30° turn
        QFont font(QStringLiteral("DejaVu Sans"));
        font.setPointSizeF(34);
        title->textParameter()->setTextFont(font);
        title->textParameter()->setTextColor(Qt::white);
        ASSERT_TRUE(project->addSource(title, 0, 1, VEProject::kHandleTypeOverwrite, nullptr));
    }
    VEPlayerPreviewView view;
    view.setProject(project);
    view.setFrame(QRectF(0, 0, 720, 420));
    view.updatePreviewWithPositionType(2); // 720 x 405 at y 8
    view.show();
    view.setEditHandleModelState(2);
    view.selectSources({title});
    view.seekToTime(1.5, 3);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        // This point is well to the left of the turned title, which begins at about x 194, so it
        // shows the clip's bare colour.
        const QColor c = view.grab().toImage().pixelColor(40, 200);
        return std::abs(c.blue() - 200) < 10 && std::abs(c.red() - 30) < 10;
    }, 30)) << "the second clip shows at 1.5 s"; // the first title layout is slow on a loaded machine

    VESourceView* handle = view.handleView()->sourceViewForSource(title);
    ASSERT_NE(handle, nullptr);
    EXPECT_TRUE(handle->selected());
    // The angle may come as 330° or as -30°. Taking the remainder by a full turn maps both to
    // -π/6, and the absolute value drops the sign.
    EXPECT_NEAR(std::abs(std::remainder(handle->radian(), 2 * M_PI)), M_PI / 6, 1e-6);
    shot::save(&view, "player-rotated-title-handle");
}

// Bit 2 draws the horizontal line and bit 4 the vertical one. 9 is made of bits 8 and 1 and must
// draw neither, which shows that the view tests single bits and not just for a value other than 0.
TEST(VEPreviewAdsorptionView, DrawsTheCentreLinesOfItsBits)
{
    VEPreviewAdsorptionView guides;
    // Odd sides give an exact middle: column 20 of 41 and row 10 of 21.
    guides.resize(41, 21);
    struct Case {
        int64_t options;
        bool horizontal, vertical;
    };
    for (const Case& c : {Case{0, false, false}, Case{2, true, false}, Case{4, false, true}, Case{6, true, true},
                          Case{9, false, false}}) {
        guides.setAdsorptionOptions(c.options);
        // A fresh transparent image for each case, so a line from the case before can't be read
        // again.
        QImage image(guides.size(), QImage::Format_ARGB32);
        image.fill(Qt::transparent);
        guides.render(&image);
        // Each sample lies on one line and away from the other: (5, 10) is on the middle row but
        // not the middle column, (20, 3) the reverse.
        EXPECT_EQ(image.pixelColor(5, 10).red() > 128, c.horizontal) << c.options;
        EXPECT_EQ(image.pixelColor(20, 3).red() > 128, c.vertical) << c.options;
    }
}

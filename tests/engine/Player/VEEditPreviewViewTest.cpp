// The editor's preview pane: aspect presets re-place the clips, entry texts
// set rate and zoom, frame steps stay inside the project, the stored zoom
// stands.

#include "Core/Player/VEBaseButton.h"
#include "Core/Player/VEEditPreviewView.h"
#include "Core/Player/VEEditToolItem.h"
#include "Core/Player/VEEditToolItemButton.h"
#include "Core/Player/VEEditToolItemPopButton.h"
#include "Core/Player/VEPreviewPlayerToolView.h"
#include "Core/Project/VEAspectRatio.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEVideoSource.h"
#include "support/TestSupport.h"


#include <QLabel>

#include <gtest/gtest.h>

namespace {

// Type 2 without a custom size gives the 1920 x 1080 canvas that the numbers below start from.
std::shared_ptr<VEProject> wideProject()
{
    auto project = VEProject::init();
    project->aspectRatio()->setAspectRatioType(2);
    project->aspectRatio()->setIsCustomVideoSize(false);
    return project;
}

// Stickers go into the annotations and videos into the asset clips, so the tests reach both lists
// an aspect change has to walk. The caller keeps the pointer to read the clip's new frame.
std::shared_ptr<VESource> clipAt(const std::shared_ptr<VEProject>& project, const QRectF& frame, bool sticker)
{
    std::shared_ptr<VESource> clip;
    if (sticker)
        clip = std::make_shared<VEImageSource>();
    else
        clip = std::make_shared<VEVideoSource>();
    clip->setProject(project);
    clip->setBaseFrame(frame);
    if (sticker)
        project->annotations().push_back(clip);
    else
        project->assetClips().push_back(clip);
    return clip;
}

// Keeps the reported seeks in order, so a test can check both how many came and what the last one
// was.
struct Recorder : VEEditPreviewViewDelegate {
    std::vector<std::pair<double, bool>> times;
    int shots = 0;
    void editPreviewViewPlayAtTime(VEEditPreviewView*, double time, bool isEnd) override
    {
        times.emplace_back(time, isEnd);
    }
    void editPreviewViewDidSreenShot(VEEditPreviewView*, const QImage&) override { ++shots; }
};

} // namespace

TEST(VEEditPreviewView, AspectPresetsResizeTheCanvasAndPlaceEveryClip)
{
    struct Case {
        QString text;
        QRectF before;
        bool sticker;
        QSizeF canvas;
        QRectF after;
    };
    const QRectF full(0, 0, 1920, 1080);
    // Clips are fitted into the new canvas and centred. For 9:16 the factor is 1080 / 1920 =
    // 0.5625, so the height is 607.5 and y is (1920 - 607.5) / 2 = 656.25. A square sticker loses
    // its old size and place: on 1920 x 1080 it becomes 1080 x 1080 at x (1920 - 1080) / 2 = 420.
    // The text 2:1 is no preset and ends on the 16:9 canvas.
    for (const Case& c : {Case{"9:16", full, false, {1080, 1920}, {0, 656.25, 1080, 607.5}},
                          Case{"1:1", full, false, {1080, 1080}, {0, 236.25, 1080, 607.5}},
                          Case{"1:1", {860, 440, 200, 200}, true, {1080, 1080}, {0, 0, 1080, 1080}},
                          Case{"16:9", full, false, {1920, 1080}, full},
                          Case{"16:9", {860, 440, 200, 200}, true, {1920, 1080}, {420, 0, 1080, 1080}},
                          Case{"2:1", full, false, {1920, 1080}, full},
                          Case{"4:3", full, false, {1440, 1080}, {0, 135, 1440, 810}}}) {
        VEEditPreviewView view;
        view.resize(800, 500);
        auto project = wideProject();
        // Stops the case if the starting canvas differs, since the expected places would then mean
        // nothing.
        ASSERT_EQ(project->videoSize(), QSizeF(1920, 1080));
        auto clip = clipAt(project, c.before, c.sticker);
        view.setProject(project);
        // Calls the handler for a picked entry directly with its tag and text; the tool bar's own
        // route to it is tested at the end.
        view.toolPopButtonDidSelect(VEEditPreviewView::kToolAspect, c.text);
        EXPECT_EQ(project->videoSize(), c.canvas) << c.text.toStdString();
        const QRectF got = clip->baseFrame();
        EXPECT_NEAR(got.x(), c.after.x(), 1e-6) << c.text.toStdString();
        EXPECT_NEAR(got.y(), c.after.y(), 1e-6) << c.text.toStdString();
        EXPECT_NEAR(got.width(), c.after.width(), 1e-6) << c.text.toStdString();
        EXPECT_NEAR(got.height(), c.after.height(), 1e-6) << c.text.toStdString();
        // The new canvas fits the player's area above the tool bar.
        const double fit = std::min(800 / c.canvas.width(), (500.0 - VEEditPreviewView::kToolBarHeight) / c.canvas.height());
        // The smaller ratio wins so that the whole canvas shows: for 9:16 the width would allow
        // 800 / 1080, about 0.74, but the height allows less than 500 / 1920, about 0.26.
        EXPECT_NEAR(view.scale(), fit, 1e-9);
        // The project stores its zoom as a float, so the comparison is made in that precision.
        EXPECT_FLOAT_EQ(project->scale(), float(fit));
    }
}

TEST(VEEditPreviewView, AClipWithoutASizeKeepsItsPlaceOnAnAspectChange)
{
    VEEditPreviewView view;
    auto project = wideProject();
    auto clip = clipAt(project, QRectF(0, 0, 1920, 1080), false);
    view.setProject(project);
    // The size passed last is zero. The clip still gets 1080 x 607.5, the fit of 16:9 into the
    // square, and its x must stay finite, which a division by that zero would spoil.
    VEEditPreviewView::updateProjectAspect(project, {1080, 1080}, {0, 0});
    EXPECT_EQ(clip->baseFrame().size(), QSizeF(1080, 607.5));
    EXPECT_TRUE(std::isfinite(clip->baseFrame().x()));
}

TEST(VEEditPreviewView, EntryTextsSetModeRateAndZoom)
{
    VEEditPreviewView view;
    auto project = wideProject();
    view.setProject(project);
    struct Case {
        int64_t tag;
        QString text;
        double rate, scale;
        int64_t mode;
    };
    // The expected state is carried from row to row. A -1 in the table means that the pick must
    // leave that value alone, so each row also checks the two settings it does not touch.
    double rate = 1, scale = view.scale();
    int64_t mode = 2;
    for (const Case& c : {Case{VEEditPreviewView::kToolRate, "16x", 16, -1, -1},
                          Case{VEEditPreviewView::kToolRate, "0.25x", 0.25, -1, -1},
                          Case{VEEditPreviewView::kToolZoom, "150%", -1, 1.5, -1},
                          Case{VEEditPreviewView::kToolZoom, "25%", -1, 0.25, -1},
                          Case{VEEditPreviewView::kToolMode, "Crop", -1, -1, 3},
                          Case{VEEditPreviewView::kToolMode, "Spin", -1, -1, -1},
                          Case{VEEditPreviewView::kToolMode, "Move", -1, -1, 2}}) {
        // The rows share one pane and their order counts: Spin is no mode, and as it follows Crop
        // the mode has to stay 3, not fall back to 2.
        view.toolPopButtonDidSelect(c.tag, c.text);
        if (c.rate >= 0)
            rate = c.rate;
        if (c.scale >= 0)
            scale = c.scale;
        if (c.mode >= 0)
            mode = c.mode;
        EXPECT_DOUBLE_EQ(view.rate(), rate) << c.text.toStdString();
        EXPECT_DOUBLE_EQ(view.scale(), scale) << c.text.toStdString();
        EXPECT_EQ(view.editHandleModelState(), mode) << c.text.toStdString();
    }
    // The last zoom picked, 25%, has reached the project, and the mode below has reached the inner
    // player view.
    EXPECT_FLOAT_EQ(project->scale(), 0.25f);
    EXPECT_EQ(view.playerPreviewView()->editHandleModelState(), 2);
}

TEST(VEEditPreviewView, SetProjectKeepsTheStoredZoom)
{
    VEEditPreviewView view;
    view.resize(640, 400);
    auto project = wideProject();
    // Stored before the project is handed over, since setProject is what decides between keeping a
    // zoom and fitting.
    project->setScale(0.37f);
    view.setProject(project);
    EXPECT_NEAR(view.scale(), 0.37, 1e-6);
    // Runs the event loop for a while, so that delayed layout work gets its chance to overwrite
    // the zoom.
    testsupport::pumpMainFor(1.3);
    EXPECT_NEAR(view.scale(), 0.37, 1e-6);
    EXPECT_FLOAT_EQ(project->scale(), 0.37f);

    // A project that never had a zoom is fitted into the pane.
    auto fresh = wideProject();
    // A zoom of 0 counts as never set. The fit then gives 640 / 1920, a third, and the 0.37 of the
    // project before does not linger.
    fresh->setScale(0);
    view.setProject(fresh);
    EXPECT_NEAR(view.scale(), 640.0 / 1920, 1e-9);
}

TEST(VEEditPreviewView, FrameStepsStayInsideTheProject)
{
    VEEditPreviewView view;
    Recorder recorder;
    view.setDelegate(&recorder);
    auto project = wideProject();
    // At 25 frames per second one step is 1 / 25 = 0.04, and the project ends at 2.
    project->setFps(25);
    project->setDuration(2);
    view.setProject(project);
    view.seekToTime(0, 3);
    view.toolButtonDidSelect(VEEditPreviewView::kToolFrameBack);
    // The step back from the start is held at 0 but still reported, and it is the only report: the
    // seek before it made none.
    ASSERT_EQ(recorder.times.size(), 1u);
    EXPECT_DOUBLE_EQ(recorder.times.back().first, 0) << "no seek before the start";
    EXPECT_FALSE(recorder.times.back().second);
    // The player keeps its own least time above 0; a step goes one frame from where it is.
    const double from = view.currentTime();
    view.toolButtonDidSelect(VEEditPreviewView::kToolFrameOn);
    EXPECT_NEAR(recorder.times.back().first, from + 0.04, 1e-9);
    EXPECT_NEAR(view.currentTime(), from + 0.04, 1e-6);
    view.seekToTime(2, 3);
    view.toolButtonDidSelect(VEEditPreviewView::kToolFrameOn);
    // From the end, 2 + 0.04 is cut back to the duration.
    EXPECT_DOUBLE_EQ(recorder.times.back().first, 2) << "no seek past the end";
    // The recorder is declared after the view and so destroyed before it; clearing the delegate
    // keeps the view from holding a dead pointer.
    view.setDelegate(nullptr);
}

TEST(VEEditPreviewView, PlayButtonTogglesAndSnapshotReports)
{
    VEEditPreviewView view;
    Recorder recorder;
    view.setDelegate(&recorder);
    auto project = wideProject();
    // Long enough that playback does not reach the end between the two presses of the button.
    project->setDuration(30);
    view.setProject(project);
    // No sound server answers: playback runs on the silent device, and the tool bar says so.
    const QByteArray server = qgetenv("PULSE_SERVER");
    qputenv("PULSE_SERVER", "unix:/nonexistent/tavlo-no-sound");
    QLabel* notice = view.bottomToolView()->soundNoticeLabel();
    // isHidden tells whether the label itself was hidden, which works although the pane is never
    // shown; isVisible would be false either way.
    EXPECT_TRUE(notice->isHidden()) << "nothing is said before playback";
    view.toolButtonDidSelect(VEEditPreviewView::kToolPlay);
    EXPECT_EQ(view.playState(), 1);
    EXPECT_FALSE(notice->isHidden());
    EXPECT_EQ(notice->text(), QStringLiteral("No sound device is available"));
    view.toolButtonDidSelect(VEEditPreviewView::kToolPlay);
    EXPECT_NE(view.playState(), 1);
    // A null array means the variable was not set at all, which is not the same as set but empty,
    // so it is removed again instead of written back.
    if (server.isNull())
        qunsetenv("PULSE_SERVER");
    else
        qputenv("PULSE_SERVER", server);
    view.toolButtonDidSelect(VEEditPreviewView::kToolSnapshot);
    EXPECT_EQ(recorder.shots, 1);
    view.setDelegate(nullptr);
}

TEST(VEEditPreviewView, EntryTextsReadTheirLeadingNumber)
{
    // Reading stops at the first character that is not part of the number, so units and blanks
    // after it are ignored. A text with no number in front gives 0.
    EXPECT_DOUBLE_EQ(VEEditPreviewView::leadingNumber(QStringLiteral("0.5 倍")), 0.5);
    EXPECT_DOUBLE_EQ(VEEditPreviewView::leadingNumber(QStringLiteral("200%")), 200);
    EXPECT_DOUBLE_EQ(VEEditPreviewView::leadingNumber(QStringLiteral("倍")), 0);
    EXPECT_EQ(VEEditPreviewView::aspectTypeWithText(QStringLiteral("3:4")), 5);
    // An unknown ratio falls back to type 2, the 1920 x 1080 canvas, just as 2:1 did in the preset
    // test.
    EXPECT_EQ(VEEditPreviewView::aspectTypeWithText(QStringLiteral("21:9")), 2);
}

namespace {

// Finds a tool bar item by its tag. The result is null when no item has the tag and also when the
// item is of another class, since qobject_cast checks the type, so callers assert on it before
// use.
template <class View>
View* itemView(VEEditPreviewView& pane, int64_t tag)
{
    for (VEEditToolItemView* view : pane.bottomToolView()->toolView()->itemViews())
        if (view->item() && view->item()->tag() == tag)
            return qobject_cast<View*>(view);
    return nullptr;
}

} // namespace

TEST(VEEditPreviewView, TheEngineToolBarDrivesThePane)
{
    VEEditPreviewView view;
    view.setFrame(QRectF(0, 0, 700, 420));
    auto project = wideProject();
    project->setDuration(30);
    project->setScale(0.3f);
    view.setProject(project);
    ASSERT_EQ(view.bottomToolView()->toolView()->itemViews().size(), 9);
    // The bar lies under the player, over the pane's whole width.
    EXPECT_EQ(view.bottomToolView()->geometry(), QRect(0, 380, 700, VEEditPreviewView::kToolBarHeight));

    // Each row lists the whole state after its pick, not just the change: the last one sets the
    // rate to 0.25 while zoom 1.5 and mode 3 stand from the rows above.
    struct Case {
        int64_t tag;
        int index;
        double rate, scale;
        int64_t mode;
    };
    for (const Case& c : {Case{VEEditPreviewView::kToolRate, 8, 16, 0.3, 2},
                          Case{VEEditPreviewView::kToolZoom, 4, 16, 1.5, 2},
                          Case{VEEditPreviewView::kToolMode, 1, 16, 1.5, 3},
                          Case{VEEditPreviewView::kToolRate, 1, 0.25, 1.5, 3}}) {
        auto* pop = itemView<VEEditToolItemPopButton>(view, c.tag);
        ASSERT_NE(pop, nullptr) << c.tag;
        // Picks by index as the pop-up would, so this also proves that the bar's entries are in
        // the expected order and reach the pane.
        pop->choose(c.index);
        EXPECT_DOUBLE_EQ(view.rate(), c.rate) << c.tag << " " << c.index;
        // The first row still has the project's 0.3f, which is not exactly 0.3 as a double, hence
        // the tolerance.
        EXPECT_NEAR(view.scale(), c.scale, 1e-6) << c.tag << " " << c.index;
        EXPECT_EQ(view.editHandleModelState(), c.mode) << c.tag << " " << c.index;
    }

    // The play button shows its playing picture exactly while the player plays.
    auto* play = itemView<VEEditToolItemButton>(view, VEEditPreviewView::kToolPlay);
    ASSERT_NE(play, nullptr);
    play->buttonClick();
    EXPECT_EQ(view.playState(), 1);
    EXPECT_TRUE(play->button()->isSelected());
    // Paused through the pane and not by a click, so the button has to follow the player's state
    // instead of counting its own presses.
    view.pause();
    EXPECT_FALSE(play->button()->isSelected());
    // Two presses in a row, start and stop, must leave player and picture in step again.
    play->buttonClick();
    play->buttonClick();
    EXPECT_NE(view.playState(), 1);
    EXPECT_FALSE(play->button()->isSelected());
}

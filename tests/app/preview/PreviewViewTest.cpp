/*
 * Drives a PreviewView through its public calls, its buttons and its delegate, and checks the
 * state it is left in: times, marks, selection, handles, title, snapshots and the temporary
 * project used for trials and clips. Most of the tests build the shared fixture; two that need no
 * video use a project of a single title. Checks mostly follow a call directly, and the event loop
 * is run just where a throttle or a picture needs time. Local delegates are taken off the viewer
 * before they go out of scope.
 */
#include "PreviewFixture.h"

#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETransitionParameter.h"
#include "preview/PreviewProgressView.h"
#include "preview/PreviewToolBar.h"
#include "preview/PreviewView.h"
#include "preview/PreviewViewDelegate.h"
#include "projects/TLMediaSource.h"
#include "uikit/BaseButton.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QLabel>
#include <QResizeEvent>

#include <gtest/gtest.h>

#include <cmath>

using namespace previewtest;

namespace {

// A project of one 4 s title at the frame rate: nothing to decode.
std::shared_ptr<VEProject> titleProject(double fps, double seconds = 4)
{
    auto project = VEProject::init();
    project->setVideoSize(QSizeF(320, 192));
    project->setFps(fps);
    auto title = std::make_shared<VETextSource>();
    title->setText(QStringLiteral("T"));
    title->setDuration(seconds);
    title->setBaseFrame(QRectF(10, 10, 60, 20));
    project->addSource(title, 0, 0, VEProject::kHandleTypeOverwrite, nullptr);
    // The length is set again once the title is on its track, and the project's own duration is
    // worked out after that, so that it rests on the final value.
    title->setDuration(seconds);
    project->resetDuration();
    // The viewer's time labels read the frame rate of the current project, so the 29.97 fps cases
    // need this one to be current.
    VEProjectManager::defaultManager()->setCurrentProject(project);
    return project;
}

// Records what the viewer reports. Tests declare it after the viewer, so it is destroyed first,
// and they set the delegate back to null while it still exists.
struct Reports : PreviewViewDelegate {
    std::vector<std::pair<double, int64_t>> times;
    std::vector<std::pair<int, int64_t>> selections;
    void previewViewPlayAtTime(PreviewView*, double time, int64_t model, bool) override
    {
        times.push_back({time, model});
    }
    void previewViewDidSelectSources(PreviewView*, const QList<std::shared_ptr<VESource>>& s, int64_t state) override
    {
        selections.push_back({int(s.size()), state});
    }
};

// A little more than the 0.05 s within which a second step the same way is dropped.
void waitPastTheStepThrottle()
{
    testsupport::pumpMainFor(0.06);
}

} // namespace

TEST(PreviewView, FrameStepsStayInsideTheProject)
{
    struct Case {
        double fps, from;
        int direction;
        double to;
    };
    const double d = 4;
    // Steps are 1/fps long and held to the range from 0 to d. From 3.98 s at 25 fps a step forward
    // would reach 4.02 and ends at 4; from 0 a step back stays at 0. At 29.97 fps a step is about
    // 0.03337 s.
    for (const Case& c : {Case{25, 0, -1, 0}, Case{25, 0, 1, 0.04}, Case{25, 2, -1, 1.96}, Case{25, d, 1, d},
                          Case{25, d - 0.02, 1, d}, Case{29.97, 0, -1, 0}, Case{29.97, 0, 1, 1 / 29.97},
                          Case{29.97, d, -1, d - 1 / 29.97}, Case{29.97, d, 1, d}}) {
        PreviewView view;
        Reports reports;
        view.setDelegate(&reports);
        view.setProject(titleProject(c.fps, d));
        view.setDuration(d);
        view.seekToTime(c.from, 3);
        waitPastTheStepThrottle();
        c.direction > 0 ? view.nextFrames() : view.preFrames();
        // The viewer, its progress bar and the last time reported to the delegate have to agree on
        // the clamped value, so a step that updates just one of them fails.
        EXPECT_NEAR(view.currentTime(), c.to, 1e-9) << c.fps << " from " << c.from << " by " << c.direction;
        EXPECT_NEAR(view.previewProgressView()->currentTime(), c.to, 1e-9);
        ASSERT_FALSE(reports.times.empty());
        EXPECT_NEAR(reports.times.back().first, c.to, 1e-9);
        view.setDelegate(nullptr);
    }
    // One step per 0.05 s each way.
    PreviewView view;
    view.setProject(titleProject(25));
    view.setDuration(4);
    view.seekToTime(1, 3);
    waitPastTheStepThrottle();
    view.nextFrames();
    // This second step comes within 0.05 s of the first and is dropped, so the time is 1.04 and
    // not 1.08.
    view.nextFrames();
    EXPECT_NEAR(view.currentTime(), 1.04, 1e-9);
    view.preFrames();
    EXPECT_NEAR(view.currentTime(), 1.0, 1e-9) << "the other direction has its own throttle";
    waitPastTheStepThrottle();
    view.nextFrames();
    EXPECT_NEAR(view.currentTime(), 1.04, 1e-9);
}

TEST(PreviewView, MarksKeepTheirGapAndStayInsideTheCopy)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    // Trimmed by 1 s and 2 s long, the clip uses 1 s to 3 s of its 4 s file. The clip model shows
    // a copy of the whole file, so the marks start at 1 and 3.
    f.video->setTrimLocation(1);
    f.video->setDuration(2);
    // Times past the copy's end are given from its end: `d - x` as -x.
    struct Case {
        const char* what;
        bool clear; // clear both marks first
        double setIn, setOut; // a mark dragged there first (-1: none)
        double playhead;
        int type;
        double in, out;
    };
    // Type 1 marks in and type 2 marks out at the playhead, and the new mark gives way to the
    // other to keep 1 s between them. In at 2.5 with out at 3 becomes 2; out at 0.5 with in at 1
    // becomes 2. A missing mark counts as the copy's start or end. Near an edge the gap may be
    // shorter: with in at d - 0.2, out stops at d.
    const std::vector<Case> cases = {
        {"in near out", false, -1, -1, 2.5, 1, 2, 3},
        {"out before in", false, -1, -1, 0.5, 2, 1, 2},
        {"in, no out mark", true, -1, -1, 2, 1, 2, -0.0},
        {"out, no in mark", true, -1, -1, 3.2, 2, 0, 3.2},
        {"in at the very end", true, -1, -1, -0.0, 1, -1, -0.0},
        {"out at the start", true, -1, -1, 0, 2, 0, 1},
        {"out a second past an in near the end", false, -0.2, -1, -0.0, 2, -0.2, -0.0},
        {"in a second before an out near the start", false, -1, 0.5, 0, 1, 0, 0.5},
    };
    // signbit tells -0.0 from 0, which a test for t < 0 would not: -0.0 gives d, the very end,
    // while 0 stays the start. -1 gives d - 1.
    const auto atEnd = [](double t, double d) { return std::signbit(t) ? d + t : t; };
    for (const double fps : {25.0, 29.97}) {
        f.project->setFps(fps);
        for (const Case& c : cases) {
            // A new viewer for each case begins again with marks at 1 and 3, as the checks below
            // confirm, whatever the case before has marked.
            PreviewView view;
            view.setProject(f.project);
            std::vector<std::tuple<int64_t, double, double, bool>> reports;
            // The flag holds when the first source is the project's own clip and the second is
            // another object, present and not the same one.
            view.setInOutHandle([&](const std::shared_ptr<VESource>& s, const std::shared_ptr<VESource>& begin,
                                    int64_t state, double in, double out) {
                reports.push_back({state, in, out, s == f.video && begin && begin != s});
            });
            view.changeModelWithData(f.video, PreviewView::ClipModel);
            ASSERT_EQ(view.editModelType(), PreviewView::ClipModel);
            const double d = view.duration(); // the copy: the whole file
            ASSERT_NEAR(d, 4, 0.05) << c.what;
            PreviewProgressView* bar = view.previewProgressView();
            EXPECT_NEAR(bar->inTime(), 1, 1e-9);
            EXPECT_NEAR(bar->outTime(), 3, 1e-9);
            if (c.clear)
                view.markInOutWithType(5);
            // In setIn and setOut, -1 means that no mark is dragged, so it is tested before atEnd
            // could turn it into d - 1.
            if (c.setIn != -1)
                bar->setInTime(atEnd(c.setIn, d));
            if (c.setOut != -1)
                bar->setOutTime(c.setOut);
            bar->setCurrentTime(atEnd(c.playhead, d));
            // Clearing and dragging the marks may have reported too; emptied here, the list holds
            // what the one call below reports.
            reports.clear();
            view.markInOutWithType(c.type);
            const double in = atEnd(c.in, d), out = atEnd(c.out, d);
            EXPECT_NEAR(bar->inTime(), in, 1e-6) << c.what << " at " << fps;
            EXPECT_NEAR(bar->outTime(), out, 1e-6) << c.what << " at " << fps;
            ASSERT_EQ(reports.size(), 1u) << c.what;
            EXPECT_EQ(std::get<0>(reports[0]), 3);
            EXPECT_NEAR(std::get<1>(reports[0]), in, 1e-6);
            EXPECT_NEAR(std::get<2>(reports[0]), out, 1e-6);
            EXPECT_TRUE(std::get<3>(reports[0])) << "the clip and a copy from before the change";
            // Checks the mark that was just set, on the progress bar and on the tool bar, which
            // keep their own flags.
            EXPECT_TRUE(c.type == 1 ? bar->isShowIn() && view.previewToolBar()->isShowIn()
                                    : bar->isShowOut() && view.previewToolBar()->isShowOut());
        }
    }
}

TEST(PreviewView, SnapshotsOfOneSecondGetTheirOwnNames)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("shots"));
    const QDateTime at(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QStringList expected = {"20240305140709.png", "20240305140709_2.png", "20240305140709_3.png"};
    for (const QString& name : expected) {
        const QString path = PreviewView::screenshotPathForTime(folder, at);
        EXPECT_EQ(QFileInfo(path).fileName(), name);
        // Creates the empty file, so that the next call for the same second finds the name taken
        // and moves on to _2, then _3.
        QFile(path).open(QIODevice::WriteOnly);
    }
    // The next second has no file yet, so its name comes without a number.
    EXPECT_EQ(QFileInfo(PreviewView::screenshotPathForTime(folder, at.addSecs(1))).fileName(),
              QStringLiteral("20240305140710.png"));
}

TEST(PreviewView, ASnapshotIsTheCanvasSizeWhateverTheZoom)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    PreviewView view;
    view.resize(700, 500);
    view.setProject(f.project);
    view.show();
    // At a quarter zoom the canvas is shown far smaller than 320 by 192, so a snapshot taken from
    // the screen would have the wrong size.
    view.zoomChoice(0.25);
    view.seekToTime(1, 3);
    testsupport::pumpMainFor(0.5);
    QStringList paths;
    for (int i = 0; i < 2; ++i)
        view.screenshotComplention([&](const QString& path, bool ok) {
            EXPECT_TRUE(ok);
            paths << path;
        });
    // Both paths are there without the event loop having run, so the handler is called before
    // screenshotComplention returns.
    ASSERT_EQ(paths.size(), 2);
    EXPECT_NE(paths[0], paths[1]) << "two snapshots within a second";
    for (const QString& path : paths)
        EXPECT_EQ(QImageReader(path).size(), QSize(320, 192)) << path.toStdString();
}

TEST(PreviewView, ATrialLeavesTheProjectAsItWasAndItsFolderOutOfTheLibrary)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    QVariantMap before;
    QString folder;
    {
        // The viewer lives in a block of its own, so that its destruction, which removes the
        // folder, lies before the checks at the end.
        PreviewView view;
        view.setProject(f.project);
        view.setCurrentTime(1.2);
        // The viewer's own zoom and playhead are the project's too: taken after they are set.
        before = f.project->projectDictionary();
        folder = view.temporaryProjectFolder();
        ASSERT_FALSE(folder.isEmpty());
        // The folder does exist and holds a project file, so its absence from the library below is
        // not for want of a project to list.
        EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("/data.plist")));
        EXPECT_FALSE(VEProjectManager::defaultManager()->projectPaths().contains(folder));
        EXPECT_FALSE(folder.startsWith(VEProjectManager::defaultManager()->projectDirectory()));

        auto item = VESource::sourceWithFilePath(f.path);
        view.changeModelWithData(item, PreviewView::TrialModel);
        EXPECT_EQ(view.editModelType(), PreviewView::TrialModel);
        EXPECT_FALSE(view.temporaryPreviewPlayerView()->isHidden());
        EXPECT_TRUE(view.previewPlayerView()->isHidden());
        EXPECT_EQ(view.handleModelState(), 0);
        // The item goes on the second track of the temporary project. That track is emptied when
        // the trial ends, as checked after the seek.
        ASSERT_EQ(view.temporaryProject()->tracks().size(), 2u);
        EXPECT_EQ(view.temporaryProject()->tracks()[1]->sources().size(), 1u);
        EXPECT_EQ(view.temporaryProject()->videoSize(), QSizeF(160, 96)) << "the item's own canvas";

        // A seek ends the trial at the viewer's own time, not the one asked.
        view.seekToTime(3, 3);
        EXPECT_EQ(view.editModelType(), PreviewView::ProjectModel);
        EXPECT_DOUBLE_EQ(view.currentTime(), 1.2);
        EXPECT_TRUE(view.temporaryProject()->tracks()[1]->sources().empty());
        EXPECT_FALSE(view.previewPlayerView()->isHidden());
    }
    EXPECT_FALSE(QFileInfo::exists(folder)) << "the folder goes with its viewer";
    QVariantMap after = f.project->projectDictionary();
    // Comparing entry by entry lets a failure name the key that changed.
    for (const QString& key : after.keys())
        EXPECT_EQ(after.value(key), before.value(key)) << key.toStdString();
}

TEST(PreviewView, TrialCanvasesForItemsWithoutASizeAndPortraitClips)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    PreviewView view;
    view.setProject(f.project);
    auto sizeless = std::make_shared<VEImageSource>();
    sizeless->setSubType(VESourceSubTypeImage);
    view.changeModelWithData(sizeless, PreviewView::TrialModel);
    // An image without an original size gives no canvas of its own, so the trial takes the
    // project's, 320 by 192.
    EXPECT_EQ(view.temporaryProject()->videoSize(), f.project->videoSize());

    mediafixture::Options portrait = clipOptions();
    portrait.width = 96;
    portrait.height = 160;
    auto clip = VESource::sourceWithFilePath(mediafixture::make(QStringLiteral("portrait"), "mp4", portrait));
    ASSERT_TRUE(clip);
    // Leaves the trial first, so that the portrait clip is opened from the project model.
    view.restorePreviewEditModel();
    view.changeModelWithData(clip, PreviewView::ClipModel);
    EXPECT_EQ(view.temporaryProject()->videoSize(), QSizeF(96, 160)) << "its own pixels, not a canvas its height wide";
}

TEST(PreviewView, TheTransitionSampleIsTwoClipsEndToEnd)
{
    Fixture f = makeProject();
    PreviewView view;
    view.setProject(f.project);
    auto a = std::make_shared<VEImageSource>();
    auto b = std::make_shared<VEImageSource>();
    // The braces copy the shared pointers, not the clips, so the size is set on the same a and b
    // that are used below.
    for (auto& s : {a, b}) {
        s->setSubType(VESourceSubTypeImage);
        s->setOriginalSize(QSizeF(200, 120));
    }
    view.previewTransition(7, {a, nullptr});
    EXPECT_EQ(view.editModelType(), PreviewView::ProjectModel) << "a list with a non-clip changes nothing";
    view.previewTransition(7, {a, b});
    EXPECT_EQ(view.editModelType(), PreviewView::TrialModel);
    // Two images of 2 s make 4 s, with b starting where a ends. The transition has two parts of
    // different length, 2.0 s at a's tail and 1.8 s at b's head, so each is checked by its own
    // value.
    EXPECT_DOUBLE_EQ(view.temporaryProject()->duration(), 4);
    EXPECT_DOUBLE_EQ(b->startTime(), 2);
    EXPECT_DOUBLE_EQ(a->transitionParameter()->tailTransition()->duration(), 2.0);
    EXPECT_DOUBLE_EQ(b->transitionParameter()->headTransition()->duration(), 1.8);
    EXPECT_EQ(b->transitionParameter()->headTransition()->transitionType(), 7);
    EXPECT_EQ(view.temporaryProject()->videoSize(), QSizeF(200, 120));
}

TEST(PreviewView, MissingMediaAndEmptyProjects)
{
    Fixture f = makeProject();
    PreviewView view;
    view.setProject(f.project);
    auto item = std::make_shared<TLMediaSource>();
    item->filePath = QStringLiteral("/gone/take.wav");
    item->sourceType = 3;
    // The missing file is known to the viewer by its path alone. The media list set here has an
    // entry with the same path, and its type, 3, leads to the audio picture.
    view.setMediaSources([item] { return std::vector<std::shared_ptr<TLMediaSource>>{item}; });
    view.changeModelWithData(QStringLiteral("/gone/take.wav"), PreviewView::MissingMediaModel);
    EXPECT_EQ(view.errorSourceImageName(), QStringLiteral("ic_preview_miss_audio"));
    EXPECT_FALSE(view.errorSourceView()->isHidden());
    EXPECT_TRUE(view.previewPlayerView()->isHidden() && view.temporaryPreviewPlayerView()->isHidden());
    view.play();
    EXPECT_FALSE(view.isPlaying()) << "nothing plays";

    // A project fresh from init has no clips, which is enough to bring up the empty view and hide
    // the play button.
    auto empty = VEProject::init();
    PreviewView blank;
    blank.setProject(empty);
    EXPECT_FALSE(blank.emptySourceView()->isHidden());
    EXPECT_EQ(blank.previewToolBar()->editModelType(), 6);
    EXPECT_TRUE(blank.previewToolBar()->playButton()->isHidden());
}

TEST(PreviewView, SelectionsCurrentClipAndHandles)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    PreviewView view;
    Reports reports;
    view.setDelegate(&reports);
    view.setProject(f.project);
    view.selectSources({f.video, f.title});
    EXPECT_FALSE(view.currentSource());
    // With two clips selected there is no current one, and transform is off. With an empty
    // selection it is on again, since a press can then pick a clip itself.
    EXPECT_FALSE(view.previewToolBar()->transformButton()->isEnabled());
    view.selectSources({});
    EXPECT_TRUE(view.previewToolBar()->transformButton()->isEnabled());
    view.selectSources({f.video});
    EXPECT_EQ(view.currentSource(), f.video);

    // Transform with nothing current picks the clip under the playhead on each
    // video track, the lowest track's last.
    view.selectSources({});
    view.seekToTime(1, 3);
    // Drops the reports of the selections made so far, so that the count below is of the picks
    // made by the button.
    reports.selections.clear();
    BaseButton* transform = view.previewToolBar()->transformButton();
    transform->click();
    EXPECT_EQ(view.handleModelState(), 2);
    // At 1 s both the video on track 0 and the title on track 1 are under the playhead. Each pick
    // replaces the current clip, so the one from track 0, made last, remains.
    EXPECT_EQ(view.currentSource(), f.video);
    EXPECT_EQ(reports.selections.size(), 2u) << "one pick per video track holding a clip";
    transform->click();
    EXPECT_EQ(view.handleModelState(), 1);
    EXPECT_FALSE(view.currentSource());
    ASSERT_FALSE(reports.selections.empty());
    // Leaving the handles by the same button clears the selection, and the delegate hears of it as
    // an empty list with state 3.
    EXPECT_EQ(reports.selections.back(), std::make_pair(0, int64_t(3)));

    // A mask or mosaic clip made current under the crop handles gets the transform handles.
    view.setHandleModelState(3);
    auto mask = std::make_shared<VEFilterSource>();
    mask->setSubType(VESourceSubTypeMask);
    view.setCurrentSource(mask);
    EXPECT_EQ(view.handleModelState(), 2);
    EXPECT_TRUE(view.previewToolBar()->transformButton()->isSelected());
    EXPECT_FALSE(view.previewToolBar()->tailorButton()->isSelected());

    // While playing a selection is kept but changes neither the clip nor the buttons.
    view.setHandleModelState(1);
    view.setCurrentSource(nullptr);
    view.play();
    ASSERT_TRUE(view.isPlaying());
    // The same two clips turned the transform button off while paused; here the list is stored,
    // but the button stays on.
    view.selectSources({f.video, f.title});
    EXPECT_EQ(view.selectedSources().size(), 2);
    EXPECT_FALSE(view.currentSource());
    EXPECT_TRUE(view.previewToolBar()->transformButton()->isEnabled());
    view.pause();
    view.setDelegate(nullptr);
}

TEST(PreviewView, ToolBarActionsInTheClipModel)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    f.video->setTrimLocation(1);
    f.video->setDuration(2);
    PreviewView view;
    Reports reports;
    view.setDelegate(&reports);
    view.setProject(f.project);
    std::vector<int64_t> tags;
    view.setToolBarAction([&](PreviewView*, const std::shared_ptr<VESource>&, int64_t tag, int64_t, BaseButton*) {
        tags.push_back(tag);
    });
    view.changeModelWithData(f.video, PreviewView::ClipModel);
    PreviewToolBar* bar = view.previewToolBar();
    ASSERT_FALSE(bar->inButton()->isHidden());

    // The In button deselected clears the in mark; selected again it marks in at the playhead.
    std::vector<std::pair<double, double>> marks;
    view.setInOutHandle([&](auto&&, auto&&, int64_t, double in, double out) { marks.push_back({in, out}); });
    // The clip model opens with its marks shown, so the button starts selected and the first click
    // takes the mark away.
    ASSERT_TRUE(bar->inButton()->isSelected());
    bar->inButton()->click();
    EXPECT_FALSE(view.previewProgressView()->isShowIn());
    ASSERT_EQ(marks.size(), 1u);
    // With the in mark gone, in is reported as 0, the copy's start, and out stays at 3.
    EXPECT_EQ(marks[0], std::make_pair(0.0, 3.0));
    view.previewProgressView()->setCurrentTime(1.5);
    bar->inButton()->click();
    ASSERT_EQ(marks.size(), 2u);
    // 1.5 is more than a second before out at 3, so the mark lands on the playhead unmoved.
    EXPECT_EQ(marks[1], std::make_pair(1.5, 3.0));

    // Back to start moves the trial player and every time to 0 and reports no time.
    reports.times.clear();
    // Moves away from 0 first; otherwise the zeros below would hold without the button doing
    // anything.
    view.setCurrentTime(2.2);
    bar->replayButton()->click();
    EXPECT_EQ(view.editModelType(), PreviewView::ClipModel);
    EXPECT_EQ(view.currentTime(), 0);
    EXPECT_EQ(f.project->currentTime(), 0);
    EXPECT_EQ(view.previewProgressView()->currentTime(), 0);
    EXPECT_EQ(bar->currentTime(), 0);
    EXPECT_TRUE(reports.times.empty());
    // Two clicks on In and one on back to start, in that order, each passed on to the tool bar
    // handler once.
    EXPECT_EQ(tags, (std::vector<int64_t>{32, 32, 4}));

    // A click on the picture in the trial model selects nothing.
    view.changeModelWithData(f.video, PreviewView::TrialModel);
    reports.selections.clear();
    // Calls the handler directly with the trial player as its sender, in place of a click on the
    // picture.
    view.playerPreviewViewDidSelectSources(view.temporaryPreviewPlayerView(), {f.video}, 3);
    EXPECT_TRUE(reports.selections.empty());
    view.setDelegate(nullptr);
}

TEST(PreviewView, TheTitleNamesTheCurrentClipWhilePausedInTheProject)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    PreviewView view;
    view.setProject(f.project);
    f.video->info()->setAssetName(QStringLiteral("beach.mp4"));
    view.setCurrentSource(f.video);
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("beach.mp4"));
    // The tag name goes before the asset name. Here the title is refreshed by a call after the
    // clip's info has changed.
    f.video->info()->setTempTagName(QStringLiteral("Beach"));
    view.updateTitleLable();
    EXPECT_EQ(view.titleLabel()->text(), QStringLiteral("Beach"));
    view.setCurrentSource(f.title);
    EXPECT_EQ(view.titleLabel()->text(), QString()) << "a text clip has no title";
    view.setCurrentSource(f.video);
    view.changeModelWithData(f.video, PreviewView::ClipModel);
    EXPECT_EQ(view.titleLabel()->text(), QString()) << "only in the project model";
}

// The title names the clip picked on the timeline only while the viewer
// shows it: with the playhead on it. Picked elsewhere (a file added from the
// bin by its button, then the playhead moved), it names nothing.
TEST(PreviewView, TheTitleNamesThePickedClipOnlyWhereThePlayheadIs)
{
    Fixture f = makeProject();
    ASSERT_TRUE(f.video);
    f.video->info()->setAssetName(QStringLiteral("beach.mp4"));
    // Another clip on the track above the title, from 3 s to 5.5 s: over the first one's last second.
    auto pier = std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(f.path));
    ASSERT_TRUE(pier);
    pier->info()->setAssetName(QStringLiteral("pier.mp4"));
    {
        // The lock is held in a block of its own, so that the edit has ended before the start time
        // is checked and the viewer gets the project.
        VEProject::EditLock edit(*f.project);
        f.project->addTrack();
        pier->setDuration(2.5);
        f.project->addSource(pier, 3, 2, VEProject::kHandleTypeOverwrite, nullptr);
    }
    ASSERT_DOUBLE_EQ(pier->startTime(), 3);
    PreviewView view;
    view.setProject(f.project);
    // The first clip and the title last from 0 to 4 s and the second clip from 3 to 5.5 s. A clip
    // owns its start but not its end: 3.0 names the second, 4.0 no longer names the first. Where
    // both lie under the playhead, the picked one is named, not the upper one.
    struct Case {
        std::shared_ptr<VESource> current;
        double time;
        const char* title;
    } cases[] = {
        {pier, 4.5, "pier.mp4"},
        {pier, 1.5, ""},             // picked, the playhead on the first clip only
        {pier, 3.0, "pier.mp4"},     // its first frame
        {f.video, 3.5, "beach.mp4"}, // both there, the lower one picked
        {f.video, 4.0, ""},          // its end: the next frame is not its own
        {f.video, 5.0, ""},
        {nullptr, 3.5, ""},
        {f.title, 2.0, ""},          // a text clip on the playhead has no title
    };
    // One viewer runs through the cases in turn, so a title left over from the case before shows
    // up where an empty one is expected.
    for (const Case& c : cases) {
        view.setCurrentSource(c.current);
        view.seekToTime(c.time, 3);
        EXPECT_EQ(view.titleLabel()->text(), QString::fromLatin1(c.title)) << "at " << c.time << " s";
    }
    // A hidden clip shows nothing, so it is not named.
    view.setCurrentSource(pier);
    view.seekToTime(4.5, 3);
    pier->setHidden(true);
    // Seeks on to 4.6, still inside 3 to 5.5 s, so that the title is worked out again and hiding
    // is the one reason for it to be empty.
    view.seekToTime(4.6, 3);
    EXPECT_EQ(view.titleLabel()->text(), QString());
}

TEST(PreviewView, OnlyARealResizePauses)
{
    PreviewView view;
    view.setProject(titleProject(25));
    view.setDuration(4);
    view.resize(640, 480);
    view.show();
    std::vector<int64_t> actions;
    view.setPlayActionHandle([&](int64_t a) { actions.push_back(a); });
    view.play();
    ASSERT_TRUE(view.isPlaying());
    // resize() to the present size would send no event, so one is sent by hand with the old and
    // new size equal.
    QResizeEvent same(view.size(), view.size());
    QCoreApplication::sendEvent(&view, &same);
    EXPECT_TRUE(view.isPlaying()) << "a resize to the same size";
    view.resize(700, 480);
    EXPECT_FALSE(view.isPlaying());
    // 1 comes from play and 2 from the pause that the real resize caused. The event without a
    // change has left no entry.
    EXPECT_EQ(actions, (std::vector<int64_t>{1, 2}));
    view.play();
    view.seekToTime(2, 3);
    EXPECT_TRUE(view.isPlaying()) << "a seek while playing without isImmediately is ignored";
    // Read after the ignored seek to 2 and before the immediate one, so that the check below shows
    // the time really moved.
    const double before = view.currentTime();
    view.seekToTime(3, 3, true);
    // The exact 3 can be expected although the viewer is playing, because the event loop has not
    // run since the seek.
    EXPECT_DOUBLE_EQ(view.currentTime(), 3);
    EXPECT_NE(before, 3);
    EXPECT_TRUE(view.isPlaying()) << "an immediate seek moves without pausing";
    view.pause();
}

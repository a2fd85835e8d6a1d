// The editor window's timeline and viewer wiring with recording stand-ins for
// both panes and the inspector, over the real edit service and history: the
// playhead and marker drags, a transition drop, a strength drag, the keyframe
// panel fallback, empty-track removal, the delete priority, the clipboard,
// track locks, markers, the Resources and Effects panes and the sound separation.

#include "editor/AudioExportManager.h"
#include "editor/EditInspectorPane.h"
#include "editor/EditTimelineController.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditViewController.h"
#include "editor/EditToolBar.h"
#include "editor/EditViewerPane.h"
#include "editor/EditWindow.h"
#include "editor/TopBarView.h"

#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Project/VEVideoSource.h"
#include "editing/ProjectEditManager.h"
#include "media/TransitionDragModel.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoModel.h"
#include "platform/foundation/NotificationCenter.h"
#include "projects/EditorProjectManager.h"
#include "projects/ImportMediaAlertWindow.h"
#include "projects/ProjectEditorState.h"
#include "media/FileDragModel.h"
#include "stock/ThirdSourceManager.h"
#include "resources/EffectListView.h"
#include "resources/EffectTypeView.h"
#include "resources/LibrarySourceListView.h"
#include "resources/LibrarySourceView.h"
#include "resources/ResourceContentClient.h"
#include "resources/ResourceDragModel.h"
#include "shell/APPGuideManager.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"
#include "timeline/EditorSelectManager.h"
#include "projects/TrackMarkManager.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStringList>
#include <QThread>

#include <gtest/gtest.h>

namespace {

using SourceList = std::vector<std::shared_ptr<VESource>>;
using TrackList = std::vector<std::shared_ptr<VETrackItem>>;

// Records just seeks and deletions in `calls`; the remaining pane methods do nothing or return a
// fixed value. The tests play the user's part through `blocks`, which the editor has filled with
// its callbacks once `open()` is done, and read the outcome from `calls` and `current`.
class FakeTimeline : public EditTimelinePane {
public:
    QStringList calls;
    // Handed out by reference from `handlers()`, so the callbacks the editor installs land here,
    // and a test calls them as the real timeline would during a gesture.
    TrackManagerView::Handlers blocks;
    std::shared_ptr<VETrackItem> current;
    PointList points;

    QWidget* widget() override { return nullptr; }
    TrackManagerView::Handlers& handlers() override { return blocks; }
    void setProject(const std::shared_ptr<VEProject>&) override {}
    void reloadData() override {}
    void seekToTime(double time) override { calls << QStringLiteral("seek %1").arg(time); }
    void scrollToTime(double, int64_t) override {}
    // The fixed zoom answers differ from one another (0.5 here, 0.25 for the fit, 1 for the detail
    // view), so a slider value tells which call it came from.
    double zoom() const override { return 0.5; }
    void updateTrackWithZoom(double, int64_t) override {}
    double trackAutoFit() override { return 0.25; }
    double trackDetailed() override { return 1; }
    double trackViewDuration() const override { return 30; }
    void updateTimeLineView() override {}
    void pause() override {}
    void projectFPSDidChanged() override {}
    void addSources(const SourceList&) override {}
    // Notes the number of clips and not which ones; a test that cares about identity compares the
    // project's own list.
    void deleteSources(const SourceList& sources) override
    {
        calls << QStringLiteral("delete %1 clips").arg(sources.size());
    }
    void updateSources(const SourceList&) override {}
    void addTracks(const TrackList&) override {}
    void deleteTracks(const TrackList& tracks) override
    {
        calls << QStringLiteral("delete %1 tracks").arg(tracks.size());
    }
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>&) override {}
    void cancelAllSelectedSourceView() override {}
    void didSelectedSource(const std::shared_ptr<VESource>&, bool) override {}
    void selectSourcesChanged() override {}
    // A test sets `current` directly to play a selected track. The editor clears it through
    // `setCurrentTrackItem`, so a null afterwards proves that the editor dropped the selection.
    std::shared_ptr<VETrackItem> currentTrackItem() const override { return current; }
    void setCurrentTrackItem(const std::shared_ptr<VETrackItem>& track) override { current = track; }
    PointList currentKeyframePoints() const override { return points; }
    void setPasteSources(const SourceList&) override {}
};

// Keeps a small play state of its own besides the call list: `play()` and `pause()` change what
// `playerState()` answers, so the editor sees the effect of its own calls in the middle of a drag.
class FakeViewer : public EditViewerPane {
public:
    QStringList calls;
    // 1 while playing and 2 while paused, as `play()` and `pause()` set it. A test writes it
    // directly to choose the starting situation without leaving an entry in `calls`.
    int64_t state = 2;

    QWidget* widget() override { return nullptr; }
    void setProject(const std::shared_ptr<VEProject>&) override {}
    int64_t playerState() const override { return state; }
    void play() override
    {
        calls << QStringLiteral("play");
        state = 1;
    }
    // Leaves an entry only when something was playing. A drag that starts on a paused viewer
    // therefore shows no "pause", whether or not the editor asked for one.
    void pause() override
    {
        if (state == 1)
            calls << QStringLiteral("pause");
        state = 2;
    }
    // An entry holds the time, the state and, for an immediate seek, the word "now": (12.5, 3,
    // true) gives "seek 12.5 3 now" and (12.5, 3, false) gives "seek 12.5 3". The tests compare
    // these texts exactly, so a change of format breaks their expectations.
    void seekToTime(double time, int64_t s, bool immediately) override
    {
        calls << QStringLiteral("seek %1 %2%3").arg(time).arg(s).arg(immediately ? QStringLiteral(" now") : QString());
    }
    int64_t editModelType() const override { return 0; }
    void restorePreviewEditModel() override {}
    void updateSources(const SourceList&) override {}
    void updateTracks(const TrackList&) override {}
    void selectSources(const SourceList&) override {}
    void moveTrackIndex(int64_t, int64_t) override {}
    void updateProjectDuration(double) override {}
    void showClipWithMarks(const std::shared_ptr<VESource>&) override { calls << QStringLiteral("marks"); }
    void updatePreviewWithPositionType(int64_t) override {}
    bool isFullScreenMode() const override { return false; }
    void setIsFullScreenMode(bool) override {}
};

// A test fills `offered` with the panels that exist for the clip at hand and reads `shown` for the
// panel the editor picked. The value -1 is no panel number, so it stands for "nothing was asked
// for".
class FakeInspector : public EditInspectorPane {
public:
    std::vector<int> offered;
    int shown = -1;
    std::shared_ptr<VESource> clip;

    bool offersPanel(int panel) const override
    {
        return std::find(offered.begin(), offered.end(), panel) != offered.end();
    }
    int selViewType() const override { return shown; }
    void changeEditViewsType(int panel) override { shown = panel; }
    std::shared_ptr<VESource> source() const override { return clip; }
    void setSource(const std::shared_ptr<VESource>& source) override { clip = source; }
    void updateSourceState(int) override {}
    void finishEditing() override {}
};

// Lets pending work run and then delivers deferred deletions explicitly. Qt holds a
// `deleteLater()` back until control returns to a suitable event loop, which pumping inside a test
// need not provide, so a closed editor could otherwise live on into the next step.
void settle()
{
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The undo history and both selection managers are shared by the whole process, so each test
// starts and ends by emptying them. The usual order in a test is: build the project, `open()` it,
// act, `closeGroup()`, then look at the history.
class EditTimelineWiring : public ::testing::Test {
protected:
    void SetUp() override
    {
        history().clearActions();
        // The Resources pane asks for its catalogues; they come from here only.
        ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
        // Each call below is its own user event.
        history().setGroupBoundary([this](std::function<void()> close) { endPass = std::move(close); });
        // A selection left by an earlier test would point at clips of another project, and the
        // delete, copy and lock tests all act on what is selected.
        VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({});
        EditorSelectManager::manager().setSelectedData({});
    }
    void TearDown() override
    {
        // A runner set by a test captures that test's local variables by reference, and those are
        // gone by now. It is dropped first, before closing and pumping can run anything.
        AudioExportManager::setRunner({});
        if (controller)
            controller->close();
        // The editor is closed and its deferred deletion delivered before the history is emptied.
        // The group boundary goes last because its closure holds this fixture, which is about to
        // be destroyed.
        settle();
        history().clearActions();
        history().setGroupBoundary({});
    }
    static VEUndoRedoManager& history() { return VEUndoRedoManager::shareInstance(); }

    // Tracks from bottom to top as given (true: audio).
    std::shared_ptr<VEProject> makeProject(const std::vector<bool>& audioTracks)
    {
        auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Wiring"));
        EXPECT_TRUE(project);
        // Drops whatever tracks the new project brings, so that an index in `audioTracks` is also
        // the track's index in the project. {true, false, false} gives an audio track at 0 and
        // video tracks at 1 and 2.
        project->setTracks({});
        for (size_t i = 0; i < audioTracks.size(); ++i)
            project->addTrackAtIndex(int64_t(i), audioTracks[i] ? VETrackTypeAudio : VETrackTypeVideo);
        return project;
    }
    // Places a clip with no file behind it, which is enough for tests about position and length.
    // The tests call it before `open()`, whose clearing of the history keeps this set-up from
    // counting as an undo step.
    std::shared_ptr<VEVideoSource> addVideo(const std::shared_ptr<VEProject>& project, double start, double length,
                                            int64_t track)
    {
        auto clip = std::make_shared<VEVideoSource>();
        clip->setDuration(length);
        EXPECT_TRUE(project->addSource(clip, start, track, VEProject::kHandleTypeOverwrite, {}));
        return clip;
    }
    void open(const std::shared_ptr<VEProject>& project)
    {
        controller = new EditViewController;
        auto tl = std::make_unique<FakeTimeline>();
        auto vw = std::make_unique<FakeViewer>();
        // The plain pointers are taken before the moves below empty the unique ones. The editor
        // owns both panes from then on, so the pointers are good only as long as it keeps them.
        timeline = tl.get();
        viewer = vw.get();
        controller->setPanes(std::move(tl), std::move(vw));
        controller->setInspector(&inspector);
        controller->setProject(project);
        // The viewer's settling seeks after binding are over: 0.1 s after it and a second later.
        const QString settle = QStringLiteral("seek %1 3").arg(controller->currentTime());
        // Counts entries equal to the settling seek and waits for both. Had the wait ended
        // earlier, the second one would turn up among the calls of the test that follows.
        EXPECT_TRUE(testsupport::pumpMainUntil([&] { return viewer->calls.count(settle) == 2; }, 3))
            << viewer->calls.join(QStringLiteral(", ")).toStdString();
        timeline->calls.clear();
        viewer->calls.clear();
        // The group is closed before the history is emptied, so that nothing recorded while
        // binding can join the first step of the test.
        closeGroup();
        history().clearActions();
    }
    // Ends the history's open group, as the return to the event loop would between two user
    // actions. Changes made before and after this call become separate undo steps; changes made
    // without it in between fall into one.
    void closeGroup()
    {
        if (endPass)
            endPass();
    }

    // Becomes null by itself when the editor is deleted, so `TearDown` can tell an editor the test
    // has already closed and settled from one still open.
    QPointer<EditViewController> controller;
    // Both panes belong to the editor; each `open()` points these at the new editor's panes.
    FakeTimeline* timeline = nullptr;
    FakeViewer* viewer = nullptr;
    FakeInspector inspector;
    // The closure the history last handed to the group boundary; empty until something has been
    // recorded, which `closeGroup()` checks for.
    std::function<void()> endPass;
};

// The second argument of both drag callbacks is the stage of the gesture: 1 at the press, 2 while
// moving, 3 at the release.
TEST_F(EditTimelineWiring, PlayheadAndMarkerDragsPauseResumeOrSettle)
{
    struct Case {
        const char* name;
        bool playing, marker;
        QStringList atEnd; // the viewer's calls at state 3
        QStringList later; // 0.1 s on
    };
    // At the release a viewer that was playing goes on playing. A paused one gets a further seek
    // without "now" a moment later, though only for the playhead; a marker's drag ends with the
    // immediate seek alone.
    const std::vector<Case> cases = {
        {"playhead while playing", true, false, {"seek 12.5 3 now", "play"}, {}},
        {"playhead while paused", false, false, {"seek 12.5 3 now"}, {"seek 12.5 3"}},
        {"marker while playing", true, true, {"seek 12.5 3 now", "play"}, {}},
        {"marker while paused", false, true, {"seek 12.5 3 now"}, {}},
    };
    open(makeProject({true, false, false}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        viewer->state = c.playing ? 1 : 2;
        // The two callbacks take the same arguments, so one sequence of steps serves both kinds of
        // drag, and the differences lie in the table alone.
        auto& drag = c.marker ? timeline->blocks.trackMarkTimeChangeHandle : timeline->blocks.timeChangeHandle;
        viewer->calls.clear();
        // As a media bin preview leaves it.
        controller->topBar()->setAspectTypeEnabled(false);
        // The press at 3 s must pause a playing viewer before it seeks, and must also bring the
        // editor back from a media preview, which the aspect control shows by being enabled again.
        drag(3, 1);
        EXPECT_TRUE(controller->topBar()->aspectTypeEnabled()) << "back to the project";
        const QStringList begin = c.playing ? QStringList{"pause", "seek 3 1 now"} : QStringList{"seek 3 1 now"};
        EXPECT_EQ(viewer->calls, begin);
        drag(7.25, 2);
        EXPECT_EQ(viewer->state, 2) << "stays paused while dragging";
        // Drops the seeks made while moving, so that the comparison below sees the release and
        // nothing else.
        viewer->calls.clear();
        drag(12.5, 3);
        EXPECT_EQ(viewer->calls, c.atEnd);
        EXPECT_DOUBLE_EQ(controller->currentTime(), 12.5);
        viewer->calls.clear();
        // Pumps for 0.2 s, longer than the 0.1 s after which the settling seek comes. An empty
        // list thus means that no such seek was made and not that it was still due.
        testsupport::pumpMainFor(0.2);
        EXPECT_EQ(viewer->calls, c.later);
        // The cases that were playing end with state 1, because the editor called `play()`; the
        // viewer is put back to paused.
        viewer->state = 2;
    }
}

// The handler runs while the pairing still carries its old type, and the timeline writes the new
// one afterwards. The undo step must therefore take the old value inside the handler and the new
// one later.
TEST_F(EditTimelineWiring, TransitionDropRecordsTheTypeFromBeforeTheDrop)
{
    auto project = makeProject({true, false, false});
    auto a = addVideo(project, 0, 4, 1);
    auto b = addVideo(project, 4, 3, 1);
    open(project);
    controller->setCurrentSource(a);
    inspector.shown = 18;
    // Selects the transition's button on the clip, the situation in which its panel is open. The
    // drop must clear this selection, the current clip and the panel together.
    EditorSelectManager::manager().setSelectedData(EffectButtonSelection{a});

    auto pairing = std::make_shared<VETrackTransition>();
    pairing->transitionSources = {a, b};
    pairing->transitionType = 5;
    pairing->duration = 1;
    pairing->transitionLocationType = VETrackTransition::kBetweenSources;
    TransitionDragModel drop;
    drop.dragType = 4;
    controller->sourceViewDragObjectHandle({a, b}, nullptr, drop, 4, pairing);
    // The timeline applies the dropped type after the handler.
    pairing->transitionType = 9;
    // Closed only after type 9 has been written. Undo gives 5 and redo gives 9, so the step did
    // not simply keep the type seen by the handler for both sides.
    closeGroup();

    EXPECT_EQ(history().undoCount(), 1);
    EXPECT_EQ(controller->currentSource(), nullptr);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(EditorSelectManager::manager().selectedData()));
    EXPECT_EQ(inspector.shown, 0) << "the transition panel gives way";
    history().undo();
    EXPECT_EQ(pairing->transitionType, 5);
    history().redo();
    EXPECT_EQ(pairing->transitionType, 9);
}

// Intermediate values reach the filter at once but do not become steps. The single step runs from
// the value at stage 1 to the value at stage 3.
TEST_F(EditTimelineWiring, StrengthDragRecordsOneStepWithTheValueAtItsStart)
{
    auto project = makeProject({true, false, false});
    addVideo(project, 0, 6, 1);
    open(project);
    std::shared_ptr<VEFilterSource> filter = VEFilterSource::filterWithType(3);
    ASSERT_TRUE(filter);
    filter->setIntensity(0.3f);
    filter->setDuration(2.5);
    bool added = false;
    // Adds the filter with no clip as its target. The result is checked straight after the call,
    // so the callback has to run before `addFilterWithSource` returns.
    ProjectEditManager::projectEditManager().addFilterWithSource(
        nullptr, filter, nullptr, false, [&](bool ok, const auto&, const auto&, const auto&) { added = ok; });
    ASSERT_TRUE(added);
    closeGroup();
    // Forgets the step that added the filter; the count of one further down then belongs to the
    // drag.
    history().clearActions();

    EditViewController::Effect effect;
    // Pairs of strength and gesture stage. The first pair repeats the filter's present strength of
    // 0.3, as a press that has not moved yet would.
    const std::vector<std::pair<double, int>> drag = {{0.3, 1}, {0.55, 2}, {0.7, 2}, {0.85, 3}};
    std::vector<float> live;
    for (const auto& [value, state] : drag) {
        effect.value = value;
        controller->sourceViewEffectHandle(filter, effect, 1, 6, state);
        live.push_back(filter->intensity());
    }
    closeGroup();
    EXPECT_EQ(live, (std::vector<float>{0.3f, 0.55f, 0.7f, 0.85f})) << "applied live";
    EXPECT_EQ(history().undoCount(), 1);
    // One undo goes from 0.85 straight to 0.3, passing over 0.55 and 0.7, and leaves nothing more
    // to undo.
    history().undo();
    EXPECT_FLOAT_EQ(filter->intensity(), 0.3f);
    EXPECT_FALSE(history().canUndo());
}

TEST_F(EditTimelineWiring, KeyframePanelFallbackOrder)
{
    struct Case {
        int64_t pointType;
        std::vector<int> offered;
        bool doubleClick;
        int shown; // -1: unchanged
    };
    // The order within `offered` plays no part. A single click on a type 1 point picks 3 from {13,
    // 10, 3} and falls back to 10 once 3 is missing. Single and double clicks have separate
    // candidates: with type 1, panel 2 is taken by a double click and ignored by a single one.
    const std::vector<Case> cases = {
        {1, {13, 10, 3}, false, 3},
        {1, {13, 10}, false, 10},
        {2, {13, 4}, false, 13},
        {1, {2}, false, -1},
        {1, {2, 4}, true, 2},
        {2 | 4, {4, 10}, true, 10},
        {4, {4, 3}, false, 4},
        {4, {3, 10}, true, -1},
        {8, {3, 4}, false, -1},
    };
    auto project = makeProject({true, false, false});
    auto clip = addVideo(project, 0, 5, 1);
    open(project);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.pointType << (c.doubleClick ? " double" : " single"));
        auto point = std::make_shared<VEKeyFramesPoint>();
        // The type is a set of bits, so a point can be of several types at once; `2 | 4` in the
        // table is such a point.
        point->setKeyFramesPointType(c.pointType);
        timeline->points = {point};
        inspector.offered = c.offered;
        // Reset for each case, since a panel left from the previous one would hide that the editor
        // made no choice.
        inspector.shown = -1;
        inspector.clip.reset();
        // A double click hands over the points without a clip, while a single click names the clip
        // as well. That is why only the latter changes the clip the inspector holds.
        if (c.doubleClick) {
            timeline->blocks.keyframeDoubleClicked(nullptr, timeline->points);
            EXPECT_EQ(inspector.clip, nullptr) << "a double-click keeps the inspector's clip";
        } else {
            timeline->blocks.keyframeSelected(nullptr, nullptr, clip, point);
            EXPECT_EQ(inspector.clip, clip);
        }
        EXPECT_EQ(inspector.shown, c.shown);
    }
}

TEST_F(EditTimelineWiring, RemoveEmptyTrackKeepsOneAudioAndTwoVideoTracks)
{
    struct Case {
        const char* name;
        std::vector<bool> tracks; // true: audio
        std::vector<int> withClip;
        std::vector<int> removed; // indexes before the removal
    };
    // In the second case tracks 0 to 2 are audio and 3 to 6 video. The lower empty ones go,
    // leaving 2, 5 and 6. With a clip on track 3 that track stays and counts towards the two video
    // tracks, so 4 and 5 go and 2, 3 and 6 remain.
    const std::vector<Case> cases = {
        {"1 audio + 2 video, all empty", {true, false, false}, {}, {}},
        {"3 audio + 4 video, all empty", {true, true, true, false, false, false, false}, {}, {0, 1, 3, 4}},
        {"a used track is passed over", {true, true, true, false, false, false, false}, {3}, {0, 1, 4, 5}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto project = makeProject(c.tracks);
        for (int index : c.withClip)
            addVideo(project, 1, 2, index);
        open(project);
        // A copy of the list taken before the removal. It shares the track objects, so the
        // comparison further down is by identity and also checks the order.
        const TrackList before = project->tracks();
        controller->removeEmptyTrack();
        closeGroup();
        TrackList expected;
        for (size_t i = 0; i < before.size(); ++i)
            if (std::find(c.removed.begin(), c.removed.end(), int(i)) == c.removed.end())
                expected.push_back(before[i]);
        EXPECT_EQ(project->tracks(), expected);
        EXPECT_EQ(history().undoCount(), 1) << "recorded even when nothing goes";
        // The timeline is told even when there is nothing to delete, which gives the entry "delete
        // 0 tracks".
        EXPECT_EQ(timeline->calls, QStringList{QStringLiteral("delete %1 tracks").arg(c.removed.size())});
        // Each case opens an editor of its own, so the present one is closed and its deletion
        // delivered before the next project is made.
        controller->close();
        settle();
    }
}

// Follows one project through four presses of the same button, each of which finds a different
// first candidate. The order is a rule: as long as a track is selected, clips are left alone.
TEST_F(EditTimelineWiring, DeleteTakesTheTrackThenTheCurrentClipThenTheSelection)
{
    auto project = makeProject({true, false, false, false});
    auto a = addVideo(project, 0, 4, 1);
    auto b = addVideo(project, 0, 3.5, 2);
    auto c = addVideo(project, 5, 2, 1);
    open(project);
    const auto topTrack = project->tracks()[3];
    const auto audioTrack = project->tracks()[0];

    // The only audio track must stay: nothing goes, not even the current clip.
    timeline->current = audioTrack;
    controller->setCurrentSource(a);
    // A refused track ends the action; it does not fall through to the current clip, although `a`
    // could be deleted.
    controller->editToolBarClicked(1);
    EXPECT_EQ(project->tracks().size(), 4u);
    EXPECT_EQ(project->assetClips().size(), 3u);

    // A deletable track goes first.
    timeline->current = topTrack;
    controller->editToolBarClicked(1);
    closeGroup();
    EXPECT_EQ(project->tracks().size(), 3u);
    // The deleted track must not stay selected in the timeline, or the next press would again aim
    // at it and never reach the clips.
    EXPECT_EQ(timeline->current, nullptr);
    EXPECT_EQ(project->assetClips().size(), 3u);

    // Then the current clip, even with two selected.
    VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({b, c});
    // Makes the editor take over the selection that was just set in the shared manager.
    controller->updateSelectSource();
    controller->setCurrentSource(a);
    controller->editToolBarClicked(1);
    closeGroup();
    EXPECT_EQ(project->assetClips(), (SourceList{b, c}));

    // Then the selection.
    controller->setCurrentSource(nullptr);
    controller->editToolBarClicked(1);
    EXPECT_TRUE(project->assetClips().empty());
    // With the last clips gone the playhead has to be back at the start.
    EXPECT_DOUBLE_EQ(controller->currentTime(), 0);
    closeGroup();
    // Track, clip and selection make three steps; the refused first press recorded nothing. The
    // selection is one step however many clips it held, so a single undo returns both `b` and `c`.
    EXPECT_EQ(history().undoCount(), 3);
    history().undo();
    EXPECT_EQ(project->assetClips().size(), 2u);
}

TEST_F(EditTimelineWiring, ClipMenuRemoveAnimationRemovesItAndUndoPutsItBack)
{
    auto project = makeProject({true, false, false});
    auto clip = addVideo(project, 0, 5, 1);
    auto animation = std::make_shared<VEAnimation>();
    animation->setAnimationType(1);
    animation->setInAnimationTypeBaseType(6);
    animation->setInAnimationDuration(1.5);
    // Set before `open()`, so the animation belongs to the starting state and is no step of its
    // own.
    clip->setAnimation(animation);
    open(project);
    timeline->blocks.sourceViewMenuHandle(nullptr, clip, 7, nullptr);
    closeGroup();
    // Removing does not take the animation object away: it stays on the clip with its types at 0.
    // Code that looks for an animation has to check the type and not just the pointer.
    ASSERT_TRUE(clip->animation());
    EXPECT_EQ(clip->animation()->animationType(), 0);
    EXPECT_EQ(clip->animation()->inAnimationTypeBaseType(), 0);
    EXPECT_EQ(history().undoCount(), 1);
    history().undo();
    ASSERT_TRUE(clip->animation());
    EXPECT_EQ(clip->animation()->inAnimationTypeBaseType(), 6);
    EXPECT_DOUBLE_EQ(clip->animation()->inAnimationDuration(), 1.5);
}

TEST_F(EditTimelineWiring, ZoomFitAndDetailAreUndoSteps)
{
    open(makeProject({true, false, false}));
    controller->editToolBar()->setTimeSliderValue(0.7);
    controller->trackAutoFit(true);
    closeGroup();
    EXPECT_DOUBLE_EQ(controller->editToolBar()->timeSliderValue(), 0.25);
    controller->trackAutoFit(false);
    closeGroup();
    controller->trackDetailed();
    closeGroup();
    EXPECT_EQ(history().undoCount(), 2) << "a fit without recording is no step";
    history().undo();
    EXPECT_DOUBLE_EQ(controller->editToolBar()->timeSliderValue(), 0.25);
    // The two recorded steps are 0.7 to 0.25 and 0.25 to 1. Undoing both passes 0.25 and ends at
    // 0.7, the value set by hand before the first fit.
    history().undo();
    EXPECT_DOUBLE_EQ(controller->editToolBar()->timeSliderValue(), 0.7);
    history().redo();
    EXPECT_DOUBLE_EQ(controller->editToolBar()->timeSliderValue(), 0.25);
}

// Adding the same library sound twice must give two files, so that each clip has one to itself and
// the project does not depend on the library folder.
TEST_F(EditTimelineWiring, SoundsAreCopiedIntoTheProjectUnderNamesOfTheirOwn)
{
    auto project = makeProject({true, false, false});
    open(project);
    const QString library = testsupport::makeTempFolder(QStringLiteral("sounds"));
    const QString sound = QDir(library).filePath(QStringLiteral("door knock.m4a"));
    mediafixture::Options options;
    options.video = false;
    ASSERT_TRUE(mediafixture::write(sound, options));
    controller->timelineEdits().addSoundWithPath(sound, QStringLiteral("Door knock"), nullptr, 1.5);
    controller->timelineEdits().addSoundWithPath(sound, QStringLiteral("Door knock"), nullptr, 4.5);
    const QDir folder(QDir(project->projectPath()).filePath(QStringLiteral("EditorSound")));
    // The folder lists by name, and a space sorts before a full stop, so "door knock 2.m4a" comes
    // ahead of "door knock.m4a" although it was copied second.
    EXPECT_EQ(folder.entryList(QDir::Files), (QStringList{"door knock 2.m4a", "door knock.m4a"}));
    QStringList paths;
    // The clips must point at the copies in the project's folder and not at the library's file;
    // the paths are made absolute and sorted, so the order of the clips does not matter.
    for (const auto& clip : project->annotations())
        paths << QFileInfo(clip->filePath()).absoluteFilePath();
    paths.sort();
    EXPECT_EQ(paths, (QStringList{folder.absoluteFilePath("door knock 2.m4a"), folder.absoluteFilePath("door knock.m4a")}));

    // A copy that fails fails the add, saying so: here the sound folder's place holds a file.
    controller->close();
    settle();
    auto other = makeProject({true, false, false});
    {
        // An ordinary file under the folder's name keeps the folder from being created, which
        // makes the copy fail without any need to change permissions.
        QFile blocker(QDir(other->projectPath()).filePath(QStringLiteral("EditorSound")));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    open(other);
    controller->timelineEdits().addSoundWithPath(sound, QStringLiteral("Door knock"), nullptr, 8);
    EXPECT_TRUE(other->annotations().empty());
    EXPECT_EQ(controller->lastToast(), QStringLiteral("The sound could not be copied into the project."));
}

TEST_F(EditTimelineWiring, MatchingTheFirstVideoIsOneUndoStepWithItsFit)
{
    struct Rate {
        double clip, project;
    };
    // A rate close to a supported one goes to it (23.98 to 24, 59.94 to 60) and a low one is
    // raised (10 to 15). A rate far above the range does not take the highest value: 120 gives 30.
    for (const Rate& r : std::vector<Rate>{{10, 15}, {23.98, 24}, {25, 25}, {29.971, 30}, {59.94, 60}, {120, 30}})
        EXPECT_DOUBLE_EQ(EditViewController::validFPS(r.clip), r.project) << r.clip;

    auto project = makeProject({true, false, false});
    open(project);
    // The size and rate from before the match, kept to check that undo restores both.
    const QSizeF canvas = project->videoSize();
    const double fps = project->fps();
    mediafixture::Options options;
    options.width = 320;
    options.height = 176;
    options.fps = 24;
    options.frames = 12;
    const QString first = mediafixture::make(QStringLiteral("portrait"), QStringLiteral("mp4"), options);
    ASSERT_FALSE(first.isEmpty());
    // The first video of a project raises the prompt, which shows the clip's own size and rate.
    controller->timelineEdits().addSourceFilePath(first, 0, nullptr, 0);
    closeGroup();
    ImportMediaAlertWindow* prompt = controller->importAlertWindow();
    ASSERT_TRUE(prompt);
    EXPECT_EQ(prompt->matchInfoLbl()->text(), QStringLiteral("320 x 176 24.00fps"));
    // Forgets the step that added the clip; the one counted below is the match alone.
    history().clearActions();
    // A zoom that differs from the 0.25 of a fit, so that both the fit and its undo can be seen on
    // the slider.
    controller->editToolBar()->setTimeSliderValue(0.8);
    prompt->matchBtnClicked();
    closeGroup();
    EXPECT_EQ(controller->importAlertWindow(), nullptr);
    EXPECT_EQ(project->videoSize(), QSizeF(320, 176));
    EXPECT_DOUBLE_EQ(project->fps(), 24);
    EXPECT_DOUBLE_EQ(controller->editToolBar()->timeSliderValue(), 0.25) << "fitted";
    // Size, frame rate and zoom change together, and one undo has to bring back all three: the old
    // canvas, the old rate and the slider at 0.8.
    EXPECT_EQ(history().undoCount(), 1);
    history().undo();
    EXPECT_EQ(project->videoSize(), canvas);
    EXPECT_DOUBLE_EQ(project->fps(), fps);
    EXPECT_DOUBLE_EQ(controller->editToolBar()->timeSliderValue(), 0.8);
    history().redo();
    EXPECT_EQ(project->videoSize(), QSizeF(320, 176));

    // Answered once: a later first video of the same project asks nothing.
    controller->timelineEdits().addSourceFilePath(first, 0, nullptr, 5);
    EXPECT_EQ(controller->importAlertWindow(), nullptr);
}

// In these calls 1024 is the clip's volume and 512 its speed, followed by the gesture's stage and
// the value. Volume is applied at every stage, speed only at the release, since a new speed
// changes the clip's length and may push others out.
TEST_F(EditTimelineWiring, ViewerPopOversApplyLiveAndRecordOneStepFromTheirStart)
{
    auto project = makeProject({true, false, false});
    auto clip = addVideo(project, 0, 6, 1);
    auto later = addVideo(project, 6, 2, 1);
    clip->audioRenderParameter()->setVolume(0.8f);
    open(project);

    // Volume: every value at once, one step with the volume from the start.
    std::vector<float> live;
    for (const auto& [value, state] : std::vector<std::pair<double, int>>{{0.8, 1}, {0.5, 2}, {0.35, 2}, {0.2, 3}}) {
        controller->sourceInfoChange(clip, 1024, state, value);
        live.push_back(clip->audioRenderParameter()->volume());
    }
    closeGroup();
    EXPECT_EQ(live, (std::vector<float>{0.8f, 0.5f, 0.35f, 0.2f}));
    EXPECT_EQ(history().undoCount(), 1);

    // Speed released where it began: nothing moves, nothing is recorded.
    controller->sourceInfoChange(clip, 512, 1, 1);
    // The value at the release equals the one at the press, so no step is made; an empty step
    // would cost the user an undo that does nothing.
    controller->sourceInfoChange(clip, 512, 3, 1);
    closeGroup();
    EXPECT_EQ(history().undoCount(), 1);
    // Half speed doubles the clip, which now covers the next one: one step holds the old speed.
    controller->sourceInfoChange(clip, 512, 1, 1);
    controller->sourceInfoChange(clip, 512, 2, 0.75);
    EXPECT_DOUBLE_EQ(clip->speed(), 1) << "not applied while the slider moves";
    // The clip's 6 s at half speed become 6 / 0.5 = 12 s. It now covers 0 to 12 s, and the clip
    // lying at 6 to 8 s on the same track is removed by the same action.
    controller->sourceInfoChange(clip, 512, 3, 0.5);
    closeGroup();
    EXPECT_DOUBLE_EQ(clip->speed(), 0.5);
    EXPECT_DOUBLE_EQ(clip->duration(), 12);
    EXPECT_EQ(project->assetClips(), SourceList{clip}) << "the covered clip gave way";
    EXPECT_EQ(history().undoCount(), 2);
    // Speed, length and the clip that was pushed out all return with one undo; restoring the
    // length alone would leave a gap where `later` had been.
    history().undo();
    EXPECT_DOUBLE_EQ(clip->speed(), 1);
    EXPECT_DOUBLE_EQ(clip->duration(), 6);
    EXPECT_EQ(project->assetClips(), (SourceList{clip, later}));
    history().undo();
    EXPECT_FLOAT_EQ(clip->audioRenderParameter()->volume(), 0.8f);

    // The project volume: live, one step at the end.
    project->setVolume(1);
    controller->projectVolumeChange(1, 0.6, 1);
    controller->projectVolumeChange(1, 0.3, 3);
    closeGroup();
    EXPECT_FLOAT_EQ(project->volume(), 0.3f);
    history().undo();
    EXPECT_FLOAT_EQ(project->volume(), 1);
    // The viewer's slider begins its gesture where the press put the thumb:
    // the step still holds the volume from before the press.
    controller->projectVolumeChange(0.45, 0.45, 1);
    controller->projectVolumeChange(0.45, 0.45, 3);
    closeGroup();
    // The first argument says 0.45, yet undo must give 1. The step's old value therefore has to
    // come from what the project held before the gesture and not from this argument.
    EXPECT_FLOAT_EQ(project->volume(), 0.45f);
    history().undo();
    EXPECT_FLOAT_EQ(project->volume(), 1) << "undoing a click on the viewer's volume slider";
}

// The menu's action 13 shows the same page for a video and a sound, while action 14 picks a page
// by the kind of clip and leaves the inspector alone for a text.
TEST_F(EditTimelineWiring, ClipInfoAndEditClipShowThePageOfTheCurrentClip)
{
    auto project = makeProject({true, false, false});
    auto video = addVideo(project, 0, 4, 1);
    auto image = std::make_shared<VEImageSource>();
    image->setDuration(2.5);
    ASSERT_TRUE(project->addSource(image, 0, 2, VEProject::kHandleTypeOverwrite, {}));
    auto sound = std::make_shared<VEAudioSource>();
    sound->setDuration(3);
    ASSERT_TRUE(project->addSource(sound, 0.5, 0, VEProject::kHandleTypeOverwrite, {}));
    auto text = std::make_shared<VETextSource>();
    text->setDuration(2);
    ASSERT_TRUE(project->addSource(text, 5, 2, VEProject::kHandleTypeOverwrite, {}));
    open(project);
    struct Case {
        const char* name;
        std::shared_ptr<VESource> clip;
        int action;
        int page; // -1: unchanged
    };
    const std::vector<Case> cases = {
        {"info of a video", video, 13, 7}, {"info of a sound", sound, 13, 7}, {"edit a video", video, 14, 3},
        {"edit a sound", sound, 14, 4},    {"edit an image", image, 14, 5},   {"edit a text", text, 14, -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        inspector.shown = -1;
        controller->setCurrentSource(c.clip);
        timeline->blocks.sourceViewMenuHandle(nullptr, c.clip, c.action, nullptr);
        // The page is read after 0.2 s, which gives a page change made from the event loop time to
        // arrive, and equally lets an unwanted one show for the text.
        testsupport::pumpMainFor(0.2);
        EXPECT_EQ(inspector.shown, c.page);
    }
}

// Three clips are copied, two of them linked. The copies keep their distances and tracks, and the
// pair's link is rebuilt between the copies without touching the originals.
TEST_F(EditTimelineWiring, PasteShiftsSeveralCopiesTogetherAndKeepsTheirLinksAmongThemselves)
{
    auto project = makeProject({true, false, false});
    auto a = addVideo(project, 4, 1.5, 1);
    auto b = addVideo(project, 6, 2, 2);
    auto c = addVideo(project, 9, 1, 1);
    open(project);
    controller->addSourceLink({a, b});
    closeGroup();
    history().clearActions();
    std::shared_ptr<VESourceLink> link = project->sourceLink();
    ASSERT_TRUE(link);
    // Finds the copies as the clips that were not in `before` and sorts them by start time, so the
    // checks below do not depend on where the project puts new clips in its list.
    auto copiesOf = [&](const SourceList& before) {
        SourceList added;
        for (const auto& clip : project->assetClips())
            if (std::find(before.begin(), before.end(), clip) == before.end())
                added.push_back(clip);
        std::sort(added.begin(), added.end(), [](const auto& x, const auto& y) { return x->startTime() < y->startTime(); });
        return added;
    };

    VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({a, b, c});
    controller->updateSelectSource();
    controller->timelineEdits().shortcutsCopy();
    SourceList before = project->assetClips();
    // An empty list means the clips taken by the copy command. The earliest of them goes to the
    // given time and the others move by the same amount, here 10 - 4 = 6 s.
    controller->timelineEdits().shortcutsPaste({}, 10, 0);
    closeGroup();
    const SourceList copies = copiesOf(before);
    ASSERT_EQ(copies.size(), 3u);
    // From 4, 6 and 9 s to 10, 12 and 15 s, each on its own clip's track: the given track is for one clip only.
    std::vector<std::pair<double, int64_t>> placed;
    for (const auto& copy : copies)
        placed.emplace_back(copy->startTime(), copy->trackIndex());
    EXPECT_EQ(placed, (std::vector<std::pair<double, int64_t>>{{10, 1}, {12, 2}, {15, 1}}));
    // A copy must have an identity of its own; links are looked up per clip, and a shared one
    // would mix originals with copies.
    for (const auto& original : {a, b, c})
        for (const auto& copy : copies)
            EXPECT_NE(copy->sourceID(), original->sourceID());
    const auto copyGroups = link->fetchSourceGroupWithSources({copies[0]});
    ASSERT_EQ(copyGroups.size(), 1u);
    EXPECT_EQ(copyGroups.front()->sources(), (SourceList{copies[0], copies[1]})) << "a new group of the copies";
    EXPECT_TRUE(copies[0]->isLink());
    // The third original had no link, so its copy must not be drawn into the new group merely
    // because it was pasted along with the pair.
    EXPECT_FALSE(copies[2]->isLink());
    EXPECT_EQ(link->fetchSourceGroupWithSources({a}).front()->sources(), (SourceList{a, b})) << "the old group stays";
    EXPECT_EQ(history().undoCount(), 1);

    // One clip of a group pastes unlinked.
    before = project->assetClips();
    // Here the clip is passed directly instead of being taken from the copied ones. Track -1 names
    // no track, and the copy lands on track 2, where `b` lies.
    controller->timelineEdits().shortcutsPaste({b}, 20, -1);
    closeGroup();
    const SourceList single = copiesOf(before);
    ASSERT_EQ(single.size(), 1u);
    EXPECT_DOUBLE_EQ(single.front()->startTime(), 20);
    EXPECT_EQ(single.front()->trackIndex(), 2);
    EXPECT_FALSE(single.front()->isLink());
    EXPECT_TRUE(link->fetchSourceGroupWithSources(single).empty());

    // Two pastes, two steps. The first undo takes away the single copy and the second the three
    // copies, leaving the three originals.
    history().undo();
    history().undo();
    EXPECT_EQ(project->assetClips().size(), 3u);
}

TEST_F(EditTimelineWiring, OneCopyGoesToTheGivenTrackOrTheSelectedTrackOfItsKind)
{
    // Audio tracks at 0 and 3 with video tracks at 1 and 2 between them, so that a sound has a
    // second track of its kind to go to.
    auto project = makeProject({true, false, false, true});
    auto video = addVideo(project, 1, 2, 1);
    auto sound = std::make_shared<VEAudioSource>();
    sound->setDuration(2.5);
    ASSERT_TRUE(project->addSource(sound, 0.5, 0, VEProject::kHandleTypeOverwrite, {}));
    open(project);
    const auto upperAudio = project->tracks()[3];
    timeline->current = upperAudio;
    // Pastes and returns the clip that was not there before, or null when nothing was added. It
    // searches all sources, because the copy may be a sound as well as a video.
    auto pasteOne = [&](const SourceList& clips, double time, int64_t track) -> std::shared_ptr<VESource> {
        SourceList before = project->allSources();
        controller->timelineEdits().shortcutsPaste(clips, time, track);
        closeGroup();
        for (const auto& clip : project->allSources())
            if (std::find(before.begin(), before.end(), clip) == before.end())
                return clip;
        return nullptr;
    };
    struct Case {
        const char* name;
        std::shared_ptr<VESource> clip;
        int64_t track;
        int64_t lands;
    };
    // Audio track 3 is the selected one. It attracts the sound, whose original lies on track 0,
    // but not the video, which cannot lie there. A track given with the paste comes before both
    // rules.
    const std::vector<Case> cases = {
        {"a sound goes to the selected audio track", sound, -1, 3},
        {"a video stays on its own track", video, -1, 1},
        {"a given track wins", video, 2, 2},
    };
    double time = 4.5;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto copy = pasteOne({c.clip}, time, c.track);
        ASSERT_TRUE(copy);
        EXPECT_DOUBLE_EQ(copy->startTime(), time);
        EXPECT_EQ(copy->trackIndex(), c.lands);
        // Moves each paste 5 s on, to 4.5, 9.5 and 14.5 s. The copies are at most 2.5 s long, so
        // none overwrites another.
        time += 5;
    }

    // A cut clip pastes again and again, each time as a new clip.
    VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({video});
    controller->updateSelectSource();
    // Cutting takes the clip out of the project and still leaves it to be pasted. The pastes below
    // pass an empty list, and their copies go to track 1, where the clip had been.
    controller->timelineEdits().shortcutsShear();
    closeGroup();
    const SourceList clips = project->assetClips();
    EXPECT_EQ(std::find(clips.begin(), clips.end(), video), clips.end());
    auto first = pasteOne({}, 30, -1);
    auto second = pasteOne({}, 33.5, -1);
    ASSERT_TRUE(first && second);
    EXPECT_NE(first->sourceID(), second->sourceID());
    EXPECT_EQ(first->trackIndex(), 1);
    // Changes one pasted copy to show that the other does not follow: each paste makes a new
    // object and does not put the cut clip itself back.
    second->setDuration(1);
    EXPECT_DOUBLE_EQ(first->duration(), 2) << "independent copies";
}

TEST_F(EditTimelineWiring, LockingATrackDropsWhatIsSelectedOnIt)
{
    auto project = makeProject({true, false, false});
    auto low = addVideo(project, 0, 4, 1);
    auto high = addVideo(project, 1, 3, 2);
    open(project);
    const auto lowTrack = project->tracks()[1];
    auto& multi = VESourceMultiSelectManager::sourceMultiSelectManager();
    // The last argument of the callback chooses the property: 4 is the lock here, 8 hides and 16
    // mutes further down. The group is closed each time, so that every change is one step.
    auto lock = [&](const std::shared_ptr<VETrackItem>& track, bool on) {
        timeline->blocks.trackItemInfoChange(nullptr, track, on, 4);
        closeGroup();
    };

    // Puts the clip or its track into every place that can hold a selection: the shared manager,
    // the editor, the inspector, the timeline and the effect button. Locking must clear them all,
    // or a later command could still change a clip on the locked track.
    multi.setCurrentSelectSources({low});
    controller->updateSelectSource();
    controller->setCurrentSource(low);
    inspector.clip = low;
    timeline->current = lowTrack;
    EditorSelectManager::manager().setSelectedData(EffectButtonSelection{low});
    lock(lowTrack, true);
    EXPECT_TRUE(lowTrack->isLock());
    EXPECT_TRUE(multi.currentSelectSources().empty());
    EXPECT_TRUE(controller->selectSources().empty());
    EXPECT_EQ(controller->currentSource(), nullptr);
    EXPECT_EQ(inspector.clip, nullptr);
    EXPECT_EQ(timeline->current, nullptr);
    EXPECT_TRUE(std::holds_alternative<std::monostate>(EditorSelectManager::manager().selectedData()));
    // Undo unlocks the track; the test then goes on with a different selection.
    history().undo();
    EXPECT_FALSE(lowTrack->isLock());

    // A clip on another track keeps its selection and the inspector, but is no longer current.
    multi.setCurrentSelectSources({high});
    controller->updateSelectSource();
    controller->setCurrentSource(high);
    inspector.clip = high;
    lock(lowTrack, true);
    EXPECT_EQ(multi.currentSelectSources(), SourceList{high});
    EXPECT_EQ(inspector.clip, high);
    // Locking a track clears the current clip even when that clip lies elsewhere, unlike the
    // multiple selection and the inspector, which go by the clip's track.
    EXPECT_EQ(controller->currentSource(), nullptr);

    // Hide takes "yes" as hidden; mute as muted; each is one step.
    const auto highTrack = project->tracks()[2];
    timeline->blocks.trackItemInfoChange(nullptr, highTrack, true, 8);
    closeGroup();
    timeline->blocks.trackItemInfoChange(nullptr, project->tracks()[0], true, 16);
    closeGroup();
    EXPECT_FALSE(highTrack->isVisible());
    EXPECT_TRUE(project->tracks()[0]->isMute());
    // The second lock, the hiding and the muting. The first lock had been undone, and recording
    // the second replaced it.
    EXPECT_EQ(history().undoCount(), 3);
    history().undo();
    history().undo();
    EXPECT_TRUE(highTrack->isVisible());
    EXPECT_FALSE(project->tracks()[0]->isMute());
}

TEST_F(EditTimelineWiring, AMarkerWithinOneFrameOfThePlayheadBlocksANewOne)
{
    auto project = makeProject({true, false, false});
    // One frame lasts 1 / 25 = 0.04 s. Against the marker at 10 s the tries at 10.03 and 9.97 are
    // 0.03 s away and are refused, while 10.05 is 0.05 s away and gets a marker.
    project->setFps(25);
    addVideo(project, 0, 20, 1);
    open(project);
    for (const double time : {10.0, 10.03, 9.97, 10.05})
    {
        controller->setCurrentTime(time);
        controller->addTrackMark();
        closeGroup();
    }
    std::shared_ptr<TrackMarkManager> marks = ProjectEditorState::of(*project).trackMarkManager;
    ASSERT_TRUE(marks);
    std::vector<double> times;
    QStringList names;
    for (const auto& mark : marks->allMarks()) {
        times.push_back(mark->markTime);
        names << mark->markName;
    }
    EXPECT_EQ(times, (std::vector<double>{10.0, 10.05}));
    EXPECT_EQ(names.size(), 2);
    EXPECT_NE(names[0], names[1]);
    // A refused marker leaves no step, so four tries give two steps and one undo leaves the marker
    // at 10 s.
    EXPECT_EQ(history().undoCount(), 2);
    history().undo();
    EXPECT_EQ(marks->allMarks().size(), 1u);
}

// The panes are compared by pointer after switching away and back. If one were made anew its kind,
// folder and scroll position would start over, which is why switching has to hide and show them
// instead.
TEST_F(EditTimelineWiring, SidePanesAreMadeOnceAndKeepTheirChoices)
{
    open(makeProject({true, false, false}));
    EXPECT_EQ(controller->librarySourceListView(), nullptr) << "made on first use";
    controller->setSourceType(2);
    LibrarySourceView* types = controller->librarySourceView();
    LibrarySourceListView* list = controller->librarySourceListView();
    ASSERT_TRUE(types && list);
    EXPECT_EQ(list->sourceListType(), 1u);
    EXPECT_FALSE(list->isHidden());
    // Full size and narrow follow the inspector: without it the list takes the wide column, and
    // opening it must reach a list that already exists as well as a new one.
    EXPECT_TRUE(list->isFullSizeMode());
    controller->setIsExpand(true);
    EXPECT_FALSE(list->isFullSizeMode()) << "narrow beside the inspector";
    controller->setIsExpand(false);
    EXPECT_TRUE(list->isFullSizeMode());
    types->chooseType(types->rowButton(4));
    EXPECT_EQ(list->sourceListType(), 4u);

    controller->setSourceType(3);
    EXPECT_TRUE(list->isHidden());
    EXPECT_FALSE(controller->effectListView()->isHidden());
    controller->setSourceType(2);
    EXPECT_EQ(controller->librarySourceListView(), list) << "the same list";
    EXPECT_EQ(list->sourceListType(), 4u);
    EXPECT_TRUE(controller->effectListView()->isHidden());

    // Media again: the same bin on the same folder.
    controller->setSourceType(1);
    MediaListView* bin = controller->mediaListView();
    ASSERT_TRUE(bin && controller->mediaFolderView());
    // The folder chosen in the media bin, kept to show that a visit to another tab does not reset
    // it.
    const auto folder = controller->mediaFolderView()->selFolder();
    EXPECT_TRUE(folder);
    controller->setSourceType(3);
    controller->setSourceType(1);
    EXPECT_EQ(controller->mediaListView(), bin);
    EXPECT_EQ(controller->mediaFolderView()->selFolder(), folder);
    EXPECT_FALSE(bin->isHidden());
    EXPECT_TRUE(list->isHidden());
}

TEST_F(EditTimelineWiring, EffectKindsShowTheirGuideOnceAndAKindChosenAgainChangesNothing)
{
    open(makeProject({true, false, false}));
    controller->setSourceType(3);
    EffectTypeView* kinds = controller->effectTypeView();
    EffectListView* list = controller->effectListView();
    ASSERT_TRUE(kinds && list);
    APPGuideManager& guides = APPGuideManager::manager();
    // Read before the choice, because the guide may have been marked as seen earlier in the same
    // process. The expectation below is relative to it: a guide window appears exactly when it had
    // not been seen.
    const bool filterGuideSeen = guides.guideForKey(QStringLiteral("Edit_Effect_FilterKey"));

    // Special effects share the filters' guide.
    kinds->chooseEffectType(kinds->rowButton(4));
    EXPECT_EQ(list->effectViewType(), 4u);
    EXPECT_TRUE(guides.guideForKey(QStringLiteral("Edit_Effect_FilterKey")));
    EXPECT_EQ(controller->guideWindow() != nullptr, !filterGuideSeen);
    // Closes the guide if one came up, so that the window found after a later choice belongs to
    // that choice.
    if (QWidget* guide = controller->guideWindow())
        guide->close();

    kinds->chooseEffectType(kinds->rowButton(5));
    EXPECT_EQ(list->effectViewType(), 5u);
    // Used as a probe: a reload of the list would reset this flag. It survives choosing kind 5
    // again and is gone after the change to kind 1.
    list->setShowCollData(true);
    kinds->chooseEffectType(kinds->rowButton(5));
    EXPECT_TRUE(list->showCollData()) << "the same kind again does nothing";
    kinds->chooseEffectType(kinds->rowButton(1));
    EXPECT_EQ(list->effectViewType(), 1u);
    EXPECT_FALSE(list->showCollData()) << "a new kind shows all its items";

    // The tool bar's transition and animation buttons open those lists.
    controller->setSourceType(1);
    for (const auto& [command, listKind] : std::vector<std::pair<unsigned, quint64>>{{8, 2}, {9, 3}}) {
        // A plain copy for the lambda below, since C++17 does not allow a structured binding to be
        // captured.
        const quint64 kind = listKind;
        controller->editToolBarClicked(command);
        // The switch is waited for and not read at once, as the buttons may open the tab and
        // choose the kind through the event loop. The tab, the list and the marked row must agree
        // in the end.
        EXPECT_TRUE(testsupport::pumpMainUntil([&] { return list->effectViewType() == kind; }, 2)) << command;
        EXPECT_EQ(controller->sourceType(), 3);
        EXPECT_EQ(kinds->effectViewType(), kind);
        if (QWidget* guide = controller->guideWindow())
            guide->close();
    }
}

TEST_F(EditTimelineWiring, TheEffectsTabOpensOnItsTransitionsWithEveryLabelLit)
{
    open(makeProject({true, false, false}));
    // Opened from the top bar's tab: the transitions show at once, and their row is chosen.
    const auto openTab = [&](int type) {
        ASSERT_TRUE(controller->topBar()->tabButton(type));
        controller->topBar()->tabButton(type)->click();
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->sourceType() == type; }, 2));
        settle();
    };
    openTab(3);
    EffectTypeView* kinds = controller->effectTypeView();
    EffectListView* list = controller->effectListView();
    ASSERT_TRUE(kinds && list);
    EXPECT_EQ(list->effectViewType(), 2u);
    EXPECT_EQ(kinds->effectViewType(), 2u);
    EXPECT_NE(list->transitionListView(), nullptr);
    if (QWidget* guide = controller->guideWindow())
        guide->close();
    // Every row's label is light on the dark column: in the tab as it opened, and in a column no kind was chosen in.
    EffectTypeView fresh;
    // A column on which no kind has been chosen. Its labels are drawn before any choice has set a
    // style, a state that the tab's own column no longer has.
    fresh.setShowEffectViews({2, 3, 1, 4, 5});
    for (EffectTypeView* column : {kinds, &fresh}) {
        column->resize(200, 200);
        for (quint64 kind : {2u, 3u, 1u, 4u, 5u}) {
            QPushButton* row = column->rowButton(kind);
            ASSERT_TRUE(row) << kind;
            // The column as it paints itself, with the row over it.
            const QImage shot = column->grab(row->geometry()).toImage();
            // Counts pixels with a grey value above 180 of 255. The strokes of a readable light
            // label give more than 20 of them, while dark text on the dark column gives hardly
            // any.
            int light = 0;
            for (int y = 0; y < shot.height(); ++y)
                for (int x = 0; x < shot.width(); ++x)
                    light += qGray(shot.pixel(x, y)) > 180 ? 1 : 0;
            EXPECT_GT(light, 20) << "the label of kind " << kind << " is not light" << (column == &fresh ? " before a choice" : "");
        }
    }
    // Back to the tab later: the kind chosen stays.
    kinds->chooseEffectType(kinds->rowButton(5));
    if (QWidget* guide = controller->guideWindow())
        guide->close();
    // Leaves the tab and opens it again. The transitions are the choice for the first opening
    // only, so kind 5 must still be shown.
    openTab(1);
    openTab(3);
    EXPECT_EQ(list->effectViewType(), 5u);
}

TEST_F(EditTimelineWiring, EffectListAddButtonsPlaceAFilterClipAndAnimateOnlyTextsAndStickers)
{
    auto project = makeProject({true, false, false});
    auto video = addVideo(project, 0, 8, 1);
    auto text = std::make_shared<VETextSource>();
    text->setDuration(3);
    ASSERT_TRUE(project->addSource(text, 1.5, 2, VEProject::kHandleTypeOverwrite, {}));
    open(project);
    controller->setSourceType(3);
    EffectListView* list = controller->effectListView();
    ASSERT_TRUE(list && list->addFilterTypeHandle && list->addDynamicHandle && list->addTranstionHandle);

    // The filter has to start at this playhead position and not at the start of the current video.
    controller->setCurrentTime(2.5);
    controller->setCurrentSource(video);
    const size_t filtersBefore = project->filterSources().size();
    // A video is current, and still the button makes a filter clip of its own in the project; the
    // check on the clip's render parameter shows that nothing was attached to the video.
    list->addFilterTypeHandle(ResourceDragModel::filter(3, 6, QString()));
    closeGroup();
    ASSERT_EQ(project->filterSources().size(), filtersBefore + 1);
    EXPECT_DOUBLE_EQ(project->filterSources().back()->startTime(), 2.5);
    EXPECT_TRUE(!video->renderParameter() || video->renderParameter()->filters().empty()) << "not onto the clip";

    // The Fade row's own animation name, as its item hands it on.
    const ResourceDragModel fadeIn = ResourceDragModel::animation(1, QStringLiteral("BaseTypeAlpha"));
    // The current clip is a video here, so the call must change nothing. The same model is then
    // used on the text, which shows that the kind of clip makes the difference.
    list->addDynamicHandle(fadeIn);
    closeGroup();
    EXPECT_TRUE(!video->animation() || video->animation()->animationType() == 0) << "no animation on a video";
    controller->setCurrentSource(text);
    list->addDynamicHandle(fadeIn);
    closeGroup();
    ASSERT_TRUE(text->animation());
    EXPECT_EQ(text->animation()->animationType(), 1);
    EXPECT_EQ(text->animation()->inAnimationTypeBaseType(), VEEffectManager::defaultManager().basicTypeWithName(QStringLiteral("BaseTypeAlpha")));
    // The filter and the text's animation. The refused animation on the video must not leave an
    // empty step.
    EXPECT_EQ(history().undoCount(), 2);
}

TEST_F(EditTimelineWiring, TheLevelMeterStandsAtTheTimelinesRightEdgeWhileShown)
{
    open(makeProject({true, false, false}));
    controller->editWindow()->resize(1213, 877);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.1);
    controller->editToolBarClicked(16);
    // A guarded pointer, so that the check at the end can tell a deleted meter from one that is
    // merely hidden.
    QPointer<QWidget> meter = controller->audioTableView();
    ASSERT_TRUE(meter);
    QWidget* timeline = meter->parentWidget();
    ASSERT_TRUE(timeline);
    // The meter is 90 wide and as high as its parent; in a parent 1000 wide it would stand at x =
    // 910.
    auto atTheRightEdge = [&] { return meter->geometry() == QRect(timeline->width() - 90, 0, 90, timeline->height()); };
    EXPECT_TRUE(atTheRightEdge()) << timeline->width();
    controller->editWindow()->resize(1301, 877);
    // The width is part of the condition because the geometry still matches before the resize has
    // reached the timeline. At the first window size it cannot exceed 1213, so a larger value
    // proves that the new layout is in.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return timeline->width() > 1213 && atTheRightEdge(); }, 2))
        << "follows the timeline";
    controller->editToolBarClicked(16);
    EXPECT_EQ(controller->audioTableView(), meter.data()) << "one meter";
    // Command 0 takes the meter away and deletes it at once; the pointer is null without any
    // pumping in between.
    controller->editToolBarClicked(0);
    EXPECT_FALSE(meter);
    EXPECT_EQ(controller->audioTableView(), nullptr);
}

TEST_F(EditTimelineWiring, StraySharedTransitionHalvesAreClearedAndOwnOnesKept)
{
    auto project = makeProject({true, false, false});
    auto a = addVideo(project, 0, 4, 1);
    auto b = addVideo(project, 6.5, 3, 1);
    // Builds one end of a transition. Location 1 marks a half shared between two neighbouring
    // clips and location 0 a clip's own transition, which needs no neighbour.
    auto half = [](int64_t location) {
        auto end = std::make_shared<VETransition>();
        end->setTransitionType(5);
        end->setDuration(0.5);
        end->setSourceLocationType(location);
        return end;
    };
    a->transitionParameter()->setTailTransition(half(1));
    b->transitionParameter()->setHeadTransition(half(0));
    open(project);
    // Each entry names a clip and whether its head is meant: the tail of `a` and the head of `b`.
    // The clips lie 2.5 s apart, so a shared half has no partner, and only that one is cleared.
    timeline->blocks.strayTransitionHalves(nullptr, {{a, false}, {b, true}});
    closeGroup();
    EXPECT_EQ(a->transitionParameter()->tailTransition()->transitionType(), 0);
    EXPECT_DOUBLE_EQ(a->transitionParameter()->tailTransition()->duration(), 0);
    EXPECT_EQ(b->transitionParameter()->headTransition()->transitionType(), 5) << "a clip's own transition stays";
    // Clearing is upkeep and not a user's action, so it must not appear in the undo history.
    EXPECT_EQ(history().undoCount(), 0);
}

// Passes through a single clip, a pair, the pair with a third clip, and the same three again. A
// clip is in one group at a time, so a larger link absorbs the smaller group.
TEST_F(EditTimelineWiring, LinkingJoinsGroupsIntoOneAndUnlinksAnExactGroup)
{
    auto project = makeProject({true, false, false});
    auto a = addVideo(project, 0, 2, 1);
    auto b = addVideo(project, 2.5, 2, 1);
    auto c = addVideo(project, 1, 3.5, 2);
    open(project);
    controller->addSourceLink({a});
    closeGroup();
    // The project may have no link object yet or an empty one; either means that nothing is
    // linked.
    EXPECT_FALSE(project->sourceLink() && !project->sourceLink()->linkArray().empty()) << "one clip links nothing";
    EXPECT_EQ(history().undoCount(), 0);

    controller->addSourceLink({a, b});
    closeGroup();
    controller->addSourceLink({a, b, c});
    closeGroup();
    std::shared_ptr<VESourceLink> link = project->sourceLink();
    ASSERT_TRUE(link);
    ASSERT_EQ(link->linkArray().size(), 1u) << "the pair's group gave way to one of three";
    EXPECT_EQ(link->linkArray().front()->sources(), (SourceList{a, b, c}));
    EXPECT_TRUE(c->isLink());

    // Given in another order on purpose: the group is recognised by its members and not by their
    // sequence.
    controller->addSourceLink({c, a, b});
    closeGroup();
    EXPECT_TRUE(link->linkArray().empty()) << "the exact group again unlinks it";
    EXPECT_FALSE(a->isLink());
    // Each undo replays one link change (project step 4) with the groups on both sides.
    std::vector<std::pair<int64_t, size_t>> replayed;
    foundation::NotificationCenter::defaultCenter().addObserver(
        VEUndoRedoManager::kUndoRedoNotification,
        [&](const foundation::Notification& note) {
            // Keeps project steps only and notes, for each, the kind of change and the number of
            // groups it carries.
            if (const auto model = note.objectAs<VEUndoRedoModel>(); model && model->undoRedoModelType == 3)
                replayed.emplace_back(model->undoRedoModelProjectHandleType,
                                      std::any_cast<VEUndoRedoManager::GroupList>(model->data).size());
        },
        nullptr, this);
    history().undo();
    ASSERT_EQ(link->linkArray().size(), 1u);
    EXPECT_EQ(link->linkArray().front()->sources().size(), 3u);
    // The first undo brings back the group of three and the second the pair that it had replaced,
    // so the step has to hold the old groups as well as the new one.
    history().undo();
    ASSERT_EQ(link->linkArray().size(), 1u);
    EXPECT_EQ(link->linkArray().front()->sources(), (SourceList{a, b}));
    // The observer writes to a local list, so it is removed before the test ends; otherwise the
    // undo work of a later test would call it.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
    EXPECT_EQ(replayed, (std::vector<std::pair<int64_t, size_t>>{{4, 1}, {4, 1}}));
}

// The drop comes before the file exists. It is kept as a waiting entry with its time and track,
// and the notice that the download is finished turns it into a clip.
TEST_F(EditTimelineWiring, AStockFileWaitsForItsDownloadAndIsAddedFromTheProjectsCopy)
{
    auto project = makeProject({true, false, false});
    addVideo(project, 0, 3, 1);
    open(project);
    // A kind folder no stock service is named after, so the wait asks no service for the file.
    const QString download =
        QDir(ThirdSourceManager::manager().rootFolder()).filePath(QStringLiteral("HarbourModel/quay at dusk.mp4"));
    // Removes what an earlier run may have left, since a file that is already there would not have
    // to wait.
    QFile::remove(download);
    FileDragModel stock;
    stock.sourceType = 1;
    stock.filePath = download;
    stock.isThirdSource = true;
    const auto upper = project->tracks()[2];
    controller->sourceViewDragObjectHandle({}, upper, stock, 12.5, nullptr);
    closeGroup();
    ASSERT_EQ(controller->waitingAddSources().size(), 1);
    // The waiting entry keeps the time as text with six decimals, so 12.5 is stored as "12.500000"
    // and has to be turned back into a number when the clip is added.
    EXPECT_EQ(controller->waitingAddSources().front().toMap().value("startTime").toString(), QStringLiteral("12.500000"));
    EXPECT_EQ(project->assetClips().size(), 1u) << "nothing before the download";

    mediafixture::Options options;
    options.width = 112;
    options.height = 64;
    options.frames = 10;
    ASSERT_TRUE(QDir().mkpath(QFileInfo(download).path()));
    ASSERT_TRUE(mediafixture::write(download, options));
    // The notice carries nothing but the path, which has to match the path stored at the drop for
    // the entry to be found and taken off the waiting list.
    controller->thirdSourceDownloadFinishNoti({{QStringLiteral("filePath"), download}});
    closeGroup();
    EXPECT_TRUE(controller->waitingAddSources().isEmpty());
    ASSERT_EQ(project->assetClips().size(), 2u);
    const auto placed = project->assetClips().back();
    EXPECT_DOUBLE_EQ(placed->startTime(), 12.5);
    EXPECT_EQ(placed->trackIndex(), 2);
    // The clip must use the project's copy, which lies under the same kind folder in a "texture"
    // subfolder, so the project stays whole when the download folder is emptied.
    const QString copy = QDir(project->projectPath()).filePath(QStringLiteral("HarbourModel/texture/quay at dusk.mp4"));
    EXPECT_EQ(QFileInfo(placed->filePath()).absoluteFilePath(), QFileInfo(copy).absoluteFilePath());
    EXPECT_TRUE(QFileInfo::exists(copy));
}

// ---- Sound separation ---------------------------------------------------------------------------

class SoundSeparation : public EditTimelineWiring {
protected:
    // Makes a real video whose name holds spaces, quotes and shell characters. If the name ever
    // passed through a shell or were split at spaces, the separation would miss the file. Returns
    // null when the video cannot be written or is not taken for a video.
    std::shared_ptr<VEVideoSource> clipWithAwkwardName(const std::shared_ptr<VEProject>& project)
    {
        const QString folder = testsupport::makeTempFolder(QStringLiteral("separate"));
        const QString path = QDir(folder).filePath(QStringLiteral("take 2 !#$ \"harbour's\".mp4"));
        mediafixture::Options options;
        options.width = 96;
        options.height = 54;
        options.frames = 30;
        if (!mediafixture::write(path, options))
            return nullptr;
        auto clip = std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(path));
        if (!clip)
            return nullptr;
        clip->setDuration(1.2);
        clip->setIsFileExist(true);
        EXPECT_TRUE(project->addSource(clip, 0.5, 1, VEProject::kHandleTypeOverwrite, {}));
        return clip;
    }
    // Gives three outcomes: true when a sound clip was added, false when the separation failed,
    // and an empty value when no answer came within 30 s. The tests compare with the optional, so
    // a timeout is not mistaken for a failure.
    std::optional<bool> separate(const std::shared_ptr<VESource>& clip)
    {
        std::optional<bool> outcome;
        controller->timelineEdits().separationFinished = [&](bool added) { outcome = added; };
        controller->timelineEdits().separateVideoSource(clip);
        testsupport::pumpMainUntil([&] { return outcome.has_value(); }, 30);
        return outcome;
    }
    // Hidden files are listed too, so a partial file left under a name with a leading dot would be
    // noticed.
    static QStringList filesIn(const QString& folder)
    {
        return QDir(folder).entryList(QDir::Files | QDir::Hidden);
    }
};

TEST_F(SoundSeparation, AnAwkwardFileNameGivesOneAudioFileAndOneClip)
{
    auto project = makeProject({true, false, false});
    auto video = clipWithAwkwardName(project);
    ASSERT_TRUE(video);
    open(project);
    const size_t before = project->annotations().size();
    ASSERT_EQ(separate(video), std::optional<bool>(true));

    const QString folder = QDir(project->projectPath()).filePath(QStringLiteral("SeparateAudio"));
    // One file also means that whatever the run used on the way to its result is gone.
    const QStringList files = filesIn(folder);
    ASSERT_EQ(files.size(), 1) << files.join(QLatin1Char(' ')).toStdString();
    // The clip's ID in front keeps the sounds of two videos with the same file name apart; the
    // rest of the name is kept as it is, with only the extension changed.
    EXPECT_EQ(files.front(), video->sourceID() + QStringLiteral("_take 2 !#$ \"harbour's\".m4a"));
    EXPECT_TRUE(AudioExportManager::hasAudioStream(QDir(folder).filePath(files.front())));
    ASSERT_EQ(project->annotations().size(), before + 1);
    auto audio = std::dynamic_pointer_cast<VEAudioSource>(project->annotations().back());
    ASSERT_TRUE(audio);
    EXPECT_EQ(QFileInfo(audio->filePath()).fileName(), files.front());
    EXPECT_DOUBLE_EQ(audio->startTime(), 0.5);
    EXPECT_DOUBLE_EQ(audio->duration(), 1.2);
    EXPECT_TRUE(video->isSeparateAudio());

    // Already separated: nothing more.
    controller->timelineEdits().separationFinished = [](bool) { ADD_FAILURE() << "a second separation ran"; };
    controller->timelineEdits().separateVideoSource(video);
    // Waits so that a second run, if one had been started, could still reach the callback and fail
    // the test.
    testsupport::pumpMainFor(0.2);
}

// A video trimmed at its head (1.5 s of its 2.4 s file skipped, 0.75 s used) separates into a
// sound clip with the same start, trim and length: picture and sound stay in step.
TEST_F(SoundSeparation, ATrimmedVideosSoundKeepsItsTrim)
{
    auto project = makeProject({true, false, false});
    auto video = clipWithAwkwardName(project);
    ASSERT_TRUE(video);
    {
        // The clip is already in the project, so its times change under the edit lock, and the
        // track and the project's length are brought up to date afterwards. The block ends the
        // lock before the editor opens the project.
        VEProject::EditLock edit(*project);
        video->setTrimLocation(1.5);
        video->setDuration(0.75);
        video->setStartTime(2.5);
        project->tracks()[1]->resetSources();
        project->resetDuration();
    }
    open(project);
    ASSERT_EQ(separate(video), std::optional<bool>(true));
    auto audio = std::dynamic_pointer_cast<VEAudioSource>(project->annotations().back());
    ASSERT_TRUE(audio);
    EXPECT_DOUBLE_EQ(audio->startTime(), 2.5);
    EXPECT_DOUBLE_EQ(audio->trimLocation(), 1.5);
    EXPECT_DOUBLE_EQ(audio->duration(), 0.75);
}

TEST_F(SoundSeparation, AFailedRunLeavesNoClipAndKeepsTheOldFile)
{
    auto project = makeProject({true, false, false});
    auto video = clipWithAwkwardName(project);
    ASSERT_TRUE(video);
    open(project);
    const QString folder = QDir(project->projectPath()).filePath(QStringLiteral("SeparateAudio"));
    ASSERT_TRUE(QDir().mkpath(folder));
    // Has exactly the name the run is to produce, so the test shows what becomes of an existing
    // result when a new run fails.
    const QString earlier = QDir(folder).filePath(video->sourceID() + QStringLiteral("_take 2 !#$ \"harbour's\".m4a"));
    {
        QFile file(earlier);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("earlier");
    }
    QStringList seen;
    // The run writes something and then fails.
    AudioExportManager::setRunner([&](const QStringList& args, const QString&) {
        seen = args;
        // The last argument is the file to write. Opening it this way empties it, so the earlier
        // file survives only because the run is given a different path from the final one.
        QFile out(args.last());
        if (out.open(QIODevice::WriteOnly))
            out.write("half");
        // Anything but 0 counts as failure, even though an output file exists by now.
        return 1;
    });
    const size_t before = project->annotations().size();
    ASSERT_EQ(separate(video), std::optional<bool>(false));
    EXPECT_EQ(project->annotations().size(), before);
    EXPECT_FALSE(video->isSeparateAudio());
    EXPECT_EQ(filesIn(folder), QStringList{QFileInfo(earlier).fileName()}) << "no partial file is left";
    QFile kept(earlier);
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), QByteArray("earlier"));
    // The file name is one argument.
    ASSERT_EQ(seen.size(), 8);
    // The arguments run "ffmpeg", "-i", file and so on, so index 2 holds the whole path with its
    // spaces and quotes. A split name would also have raised the count above 8.
    EXPECT_EQ(seen[2], video->filePath());
}

TEST_F(SoundSeparation, ArgumentsAndTheTimeLimit)
{
    const QString odd = QStringLiteral("/tmp/a !#$ b \"c\".mkv");
    // The target's extension chooses the arguments. For mp3 the format is named and the sound is
    // encoded anew; for m4a the picture is dropped and the audio stream is copied as it is.
    EXPECT_EQ(AudioExportManager::separateArguments(odd, QStringLiteral("/p/x.mp3")),
              (QStringList{"ffmpeg", "-i", odd, "-f", "mp3", "/p/x.mp3"}));
    EXPECT_EQ(AudioExportManager::separateArguments(odd, QStringLiteral("/p/x.m4a")),
              (QStringList{"ffmpeg", "-i", odd, "-vn", "-y", "-acodec", "copy", "/p/x.m4a"}));

    // A run that outlives its limit fails at the limit and replaces nothing when it ends.
    const QString folder = testsupport::makeTempFolder(QStringLiteral("limit"));
    const QString media = QDir(folder).filePath(QStringLiteral("in.mp4"));
    ASSERT_TRUE(mediafixture::write(media));
    // Atomic because the runner works on another thread while this one pumps events.
    std::atomic<bool> ended{false};
    AudioExportManager::setRunner([&](const QStringList& args, const QString&) {
        // Sleeps six times as long as the limit of 100 ms given below, so the limit strikes while
        // the run is still going.
        QThread::msleep(600);
        QFile out(args.last());
        if (out.open(QIODevice::WriteOnly))
            out.write("late");
        ended = true;
        return 0;
    });
    std::optional<QString> result;
    const QString target = QDir(folder).filePath(QStringLiteral("out.m4a"));
    AudioExportManager::separateWithVideoPath(media, target, [&](const QString& path) { result = path; }, 100);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return result.has_value(); }, 5));
    // An empty path reports the failure. The runner has not ended at this point, so the answer
    // came from the limit and not from the run.
    EXPECT_EQ(*result, QString());
    EXPECT_FALSE(ended);
    // Waiting for the late end has two uses: the output then exists and could wrongly be moved to
    // the target, and the runner no longer needs the local variables it holds by reference.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ended.load(); }, 5));
    testsupport::pumpMainFor(0.1);
    // Neither the target nor the late output remains beside the input; the short pump before this
    // gives the clean-up time to run.
    EXPECT_EQ(filesIn(folder), QStringList{QStringLiteral("in.mp4")});
}

} // namespace

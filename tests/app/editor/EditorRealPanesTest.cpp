// The editor window with its real viewer and timeline: a clip is added,
// split at the playhead, trimmed, moved to another track, deleted and
// brought back by undo, each step shown by the timeline's clip views and by
// the frame the viewer shows; the Resources and Effects tabs show their
// browsers beside the viewer. With TAVLO_SHOT_DIR set each step's window is
// saved there ("edit-1-added.png" ...).

#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "Core/Player/VEPlayerPreviewView.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"
#include "editing/VEUndoRedoManager.h"
#include "preview/FullScreenPreviewWindow.h"
#include "preview/PreviewView.h"
#include "projects/EditorProjectManager.h"
#include "resources/EffectListView.h"
#include "resources/EffectTypeView.h"
#include "resources/LibrarySourceListView.h"
#include "resources/ResourceContentClient.h"
#include "resources/ResourceEffectList.h"
#include "resources/ResourceTileGrid.h"
#include "shell/MainMenu.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"
#include "ViewerShots.h"
#include "timeline/TrackManagerView.h"
#include "timeline/TrackView.h"
#include "timeline/EditorTimeLineView.h"
#include "timeline/TrackContentView.h"
#include "projects/TrackMark.h"
#include "timeline/TrackMarkEditWindow.h"
#include "timeline/TrackMarkItemView.h"
#include "projects/TrackMarkManager.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackTransitionView.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransitionParameter.h"
#include "editing/ProjectEditManager.h"
#include "projects/ProjectEditorState.h"
#include "uikit/BaseButton.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using viewershots::saveShot;
using viewershots::shownPicture;

// Reads the frame number back out of the pixels the viewer shows, so a check covers the whole way
// to the screen and not only the model's idea of the time. It looks once and does not wait; a
// caller that has just moved the playhead has to poll it.
int shownFrame(PreviewView* view)
{
    const QImage shot = shownPicture(view);
    return mediafixture::frameNumberOfBGRA(shot.constBits(), int(shot.bytesPerLine()), shot.width(), shot.height());
}

TEST(EditorRealPanes, AddSplitTrimMoveDeleteAndUndoShowInTheTimelineAndTheViewer)
{
    const QString media = mediafixture::make(QStringLiteral("harbour"), QStringLiteral("mp4"),
                                             [] {
                                                 mediafixture::Options o;
                                                 o.width = 192;
                                                 o.height = 108;
                                                 o.frames = 100;
                                                 // With a keyframe at every frame, a seek to any time
                                                 // can be decoded from that frame alone. The file
                                                 // plays at 25 frames a second, so its 100 frames
                                                 // last 4 s and second t shows frame 25 * t.
                                                 o.gop = 1;
                                                 return o;
                                             }());
    ASSERT_FALSE(media.isEmpty());
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Real panes"));
    ASSERT_TRUE(project);
    // Any tracks the project was made with are dropped first, so the indices below are known: 0 is
    // sound, 1 and 2 are video. The move further down names track 2 by its index.
    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(1, VETrackTypeVideo);
    project->addTrackAtIndex(2, VETrackTypeVideo);
    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    // The history is one object for the whole process, so steps left by an earlier test would
    // otherwise be there to undo.
    history.clearActions();
    std::function<void()> endPass;
    // The history hands over the function that closes its current group instead of having it run
    // later by itself. The test keeps it and calls endPass() after each edit, which makes the edit
    // one undo step at a known moment.
    history.setGroupBoundary([&](std::function<void()> close) { endPass = std::move(close); });

    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1400, 900);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.5);
    PreviewView* viewer = controller->previewView();
    TrackManagerView* timeline = controller->trackManagerView();
    ASSERT_TRUE(viewer && timeline);
    // A clip counts as shown when the track view has a view for it. This asks the widgets and not
    // the project, so a model change that never reached the timeline fails here.
    auto onTimeline = [&](const std::shared_ptr<VESource>& clip) {
        return timeline->trackView()->sourceViewFor(clip) != nullptr;
    };
    // The timeline's own playhead drag: its cursor and the handler.
    auto moveHead = [&](double time) {
        timeline->seekToTime(time);
        timeline->handlers.timeChangeHandle(time, 1);
        timeline->handlers.timeChangeHandle(time, 3);
    };
    // The picture follows a seek some time later, so the frame is polled while events run, up to
    // the limit of 8. It returns at the first match; on a timeout the caller prints the frame that
    // was there instead.
    auto showsFrame = [&](int frame) {
        return testsupport::pumpMainUntil([&] { return shownFrame(viewer) == frame; }, 8);
    };

    // Added: the first clip starts at 0 whatever the drop time.
    controller->timelineEdits().addSourceFilePath(media, 0, nullptr, 1.5);
    endPass();
    // This must stop the test on failure, since front() of an empty list on the next line is
    // undefined.
    ASSERT_EQ(project->assetClips().size(), 1u);
    const auto first = project->assetClips().front();
    EXPECT_DOUBLE_EQ(first->startTime(), 0);
    EXPECT_TRUE(onTimeline(first));
    moveHead(1.0);
    // One second into a clip that starts at 0 is frame 1.0 * 25 = 25.
    EXPECT_TRUE(showsFrame(25)) << shownFrame(viewer);
    saveShot(controller, "edit-1-added.png");

    // Split at the playhead: the second part is the current clip.
    moveHead(2.0);
    controller->cutSource(first, controller->currentTime());
    endPass();
    ASSERT_EQ(project->assetClips().size(), 2u);
    // The cut leaves the new right-hand part as the current clip, which is how the test gets hold
    // of it. The check against `first` catches a cut that left the old clip current.
    const auto second = controller->currentSource();
    ASSERT_TRUE(second && second != first);
    // The 4 s clip cut at 2.0 gives a first part of 2 s that keeps its start, and a second that
    // begins where the first ends.
    EXPECT_DOUBLE_EQ(first->duration(), 2.0);
    EXPECT_DOUBLE_EQ(second->startTime(), 2.0);
    EXPECT_TRUE(onTimeline(second));
    saveShot(controller, "edit-2-split.png");

    // Trimmed: the second part starts half a second later, on the same media.
    const double untrimmed = second->duration();
    // The values are the new start, the new place in the media and the new duration; the last
    // argument is the gesture's phase, 1 at its start and 3 at its end. Start and media place move
    // by the same 0.5, so the pictures that remain keep their times on the timeline.
    timeline->handlers.sourceViewTrimHnadle(timeline, second, 2.5, second->trimLocation() + 0.5,
                                            second->duration() - 0.5, 1);
    // The media place and the duration are read from the clip again here. The check for `untrimmed
    // - 0.5` therefore also expects phase 1 to leave them alone: applied twice, the clip would
    // lose a whole second.
    timeline->handlers.sourceViewTrimHnadle(timeline, second, 2.5, second->trimLocation() + 0.5,
                                            second->duration() - 0.5, 3);
    endPass();
    EXPECT_DOUBLE_EQ(second->startTime(), 2.5);
    EXPECT_NEAR(second->duration(), untrimmed - 0.5, 1e-6);
    moveHead(3.0);
    // The cut put the second part at 2.0 in the media and the trim moved that to 2.5. The playhead
    // at 3.0 is 0.5 s into the clip, which is media time 2.5 + 0.5 = 3.0 and so frame 75.
    EXPECT_TRUE(showsFrame(75)) << shownFrame(viewer);
    saveShot(controller, "edit-3-trimmed.png");

    // Moved to the upper video track at the same time: the same picture.
    VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({second});
    // Only the track changes, from 1 to 2; the start stays 2.5. As with the trim, the same values
    // go in once for the gesture's start and once for its end.
    timeline->handlers.sourceViewMoveHnadle(timeline, second, 2.5, 2, 1);
    timeline->handlers.sourceViewMoveHnadle(timeline, second, 2.5, 2, 3);
    endPass();
    EXPECT_EQ(second->trackIndex(), 2);
    EXPECT_TRUE(onTimeline(second));
    // The playhead has not moved since the trim, and neither start nor media place changed, so the
    // upper track has to give frame 75 again.
    EXPECT_TRUE(showsFrame(75)) << shownFrame(viewer);
    saveShot(controller, "edit-4-moved.png");

    // Deleted: gone from the timeline and the picture.
    controller->deleteSources({second}, true);
    endPass();
    EXPECT_EQ(project->assetClips().size(), 1u);
    EXPECT_FALSE(onTimeline(second));
    // The first clip ends at 2.0, so nothing lies under the playhead at 3.0 any more. The test
    // asks only that frame 75 goes away and does not say what an empty place looks like.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return shownFrame(viewer) != 75; }, 8));
    saveShot(controller, "edit-5-deleted.png");

    // Undo brings it back where it was.
    history.undo();
    testsupport::pumpMainFor(0.2);
    // The checks below go through the pointer taken at the split, which kept the clip alive while
    // it was deleted. Undo is expected to bring back that clip, with its track and start, and a
    // view for it.
    ASSERT_EQ(project->assetClips().size(), 2u);
    EXPECT_EQ(second->trackIndex(), 2);
    EXPECT_DOUBLE_EQ(second->startTime(), 2.5);
    EXPECT_TRUE(onTimeline(second));
    moveHead(3.0);
    EXPECT_TRUE(showsFrame(75)) << shownFrame(viewer);
    saveShot(controller, "edit-6-undone.png");

    controller->close();
    testsupport::pumpMainFor(0.01);
    // Objects handed to deleteLater are destroyed when their posted event is delivered, so those
    // events are sent here by hand. The editor is then gone before the history is emptied.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    history.clearActions();
    // The hook holds a reference to the local endPass, so it is taken out of the shared history
    // before that variable goes out of scope.
    history.setGroupBoundary({});
}

namespace {

// A project as the start window makes a new one: a sound track and two video tracks.
std::shared_ptr<VEProject> newProject(const QString& name)
{
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(name);
    // A failed creation comes back as null; the tests assert on the result before they use it.
    if (!project)
        return nullptr;
    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(1, VETrackTypeVideo);
    project->addTrackAtIndex(2, VETrackTypeVideo);
    return project;
}

// 100 frames at 25 a second, with a keyframe once a second. The length matters to the transition
// test, which drops a second copy at 4 so that it starts just where the first one ends.
QString fourSecondMovie()
{
    mediafixture::Options o;
    o.width = 192;
    o.height = 108;
    o.frames = 100;
    o.gop = 25;
    return mediafixture::make(QStringLiteral("seam"), QStringLiteral("mp4"), o);
}

// `at` is in the widget's own coordinates, and the window and screen positions are worked out from
// it. The event is delivered directly, so its handler has finished when this returns and no
// pumping is needed between the steps of a gesture.
void send(QWidget* widget, QEvent::Type type, QPointF at)
{
    // Qt reports the buttons held after the event: none once the left one is released, the left
    // one during a press, a drag or a double click.
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, at, widget->mapTo(widget->window(), at), widget->mapToGlobal(at), Qt::LeftButton, buttons,
                      Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &event);
}

// Takes the pointer by reference so that the caller's own QPointer is the one used; it turns null
// by itself once the controller is destroyed. Sending the deferred deletes makes that happen here
// and not in some later test.
void closeEditor(QPointer<EditViewController>& controller)
{
    controller->close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The editor's window on a project, shown, each user event's pass of the
// history ended by `endPass`; closed again when it goes.
struct OpenEditor {
    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    // Empty until the history first calls the boundary hook, and calling an empty std::function
    // throws. A test therefore makes an edit before it calls endPass(), and calls it after each
    // edit that should be a step of its own.
    std::function<void()> endPass;
    QPointer<EditViewController> controller;
    explicit OpenEditor(const std::shared_ptr<VEProject>& project)
    {
        history.clearActions();
        // The hook captures `this`, so the object has to stay where it is for as long as the hook
        // is set. It is installed before the controller exists, so edits made while the project is
        // being opened go through it too.
        history.setGroupBoundary([this](std::function<void()> close) { endPass = std::move(close); });
        controller = new EditViewController;
        controller->setProject(project);
        controller->editWindow()->resize(1400, 900);
        controller->editWindow()->show();
        testsupport::pumpMainFor(0.3);
    }
    // Runs on an early return from a failed assertion as well, so a failing test does not leave
    // its window or its hook to the next one. The editor closes first, while the history is still
    // set up, and then the history is emptied.
    ~OpenEditor()
    {
        if (controller)
            closeEditor(controller);
        history.clearActions();
        history.setGroupBoundary({});
    }
    // Goes through the controller, so it may only be called while the editor is open. The view
    // stays the controller's.
    TrackManagerView* timeline() const { return controller->trackManagerView(); }
};

} // namespace

TEST(EditorRealPanes, ANewProjectShowsTheEmptyTimelinePromptUntilItsFirstClip)
{
    auto project = newProject(QStringLiteral("Empty prompt"));
    ASSERT_TRUE(project);
    // As a new project opens: the editor's window shows first, the project comes in the next turn.
    QPointer<EditViewController> controller = new EditViewController;
    // OpenEditor sets the project before it shows the window. This case needs the other order, so
    // it makes and closes the controller itself.
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.1);
    controller->setProject(project);
    testsupport::pumpMainFor(0.3);
    TrackManagerView* timeline = controller->trackManagerView();
    ASSERT_TRUE(timeline);
    // The pointer is kept over the whole test: the prompt is expected to be hidden by the first
    // clip, not destroyed.
    QLabel* prompt = timeline->trackView()->trackContentView()->emptyInfoView();
    EXPECT_TRUE(prompt->isVisible()) << "shown inside the editor's window";
    EXPECT_EQ(prompt->window(), controller->editWindow());
    // A visible label among the top-level widgets would be a prompt that was shown without a
    // parent, floating outside the editor.
    for (QWidget* top : QApplication::topLevelWidgets())
        EXPECT_FALSE(top->isVisible() && qobject_cast<QLabel*>(top)) << "the prompt was never a window of its own";

    const QString media = fourSecondMovie();
    ASSERT_FALSE(media.isEmpty());
    controller->timelineEdits().addSourceFilePath(media, 0, nullptr, 0);
    testsupport::pumpMainFor(0.1);
    EXPECT_FALSE(prompt->isVisible());
    closeEditor(controller);
}

TEST(EditorRealPanes, AMarkersDoubleClickOpensItsWindowWhichRecoloursSavesAndDeletesWithUndo)
{
    auto project = newProject(QStringLiteral("Markers"));
    ASSERT_TRUE(project);
    OpenEditor editor(project);
    VEUndoRedoManager& history = editor.history;
    // A reference, not a copy: the member is replaced each time the history opens a new group, and
    // a copy taken now would stay at the present value.
    const auto& endPass = editor.endPass;
    QPointer<EditViewController>& controller = editor.controller;
    TrackManagerView* timeline = editor.timeline();
    ASSERT_TRUE(timeline);
    controller->addTrackMark();
    endPass();
    // The project's own live list of markers. The later checks read it again after each step and
    // compare it with what a newly made manager holds.
    TrackMarkManager& marks = *ProjectEditorState::of(*project).trackMarkManager;
    ASSERT_EQ(marks.allMarks().size(), 1u);
    // Holding the marker keeps it alive through the delete, so that the undo can be checked to
    // bring back this very object.
    const std::shared_ptr<TrackMark> mark = marks.allMarks().front();
    const QColor first = mark->markColor;
    // The count with the marker already added is the baseline: Save has to leave it as it is and
    // Delete has to raise it by one.
    const int steps = history.undoCount();
    // Looked up afresh at each call, since views can come and go with the markers. It gives null
    // when there is no flag, which is what the check after Delete asks for.
    auto flag = [&]() -> TrackMarkItemView* {
        const auto flags = timeline->editorTimeLineView()->markItemViews();
        return flags.empty() ? nullptr : flags.front();
    };
    // The colour the flag is drawn in: its first opaque pixel's.
    auto flagColour = [&] {
        // The conversion to ARGB32 gives every pixel plain 8-bit alpha and colour. Only alpha 255
        // counts, because a half-covered edge pixel would not carry the flag's full colour.
        const QImage image = flag()->image().toImage().convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                if (qAlpha(image.pixel(x, y)) == 255)
                    return QColor(image.pixel(x, y));
        // With no opaque pixel the result is an invalid colour, which equals none of the expected
        // ones, so an empty image fails the comparison.
        return QColor();
    };
    auto openWindow = [&]() -> TrackMarkEditWindow* {
        TrackMarkItemView* item = flag();
        if (!item)
            return nullptr;
        const QPointF middle(5, 7);
        // Qt sends a real double click as press, release, double click, release, and the flag gets
        // the same four events. The window has to be there as soon as the last one has been
        // handled, since nothing is pumped in between.
        send(item, QEvent::MouseButtonPress, middle);
        send(item, QEvent::MouseButtonRelease, middle);
        send(item, QEvent::MouseButtonDblClick, middle);
        send(item, QEvent::MouseButtonRelease, middle);
        return controller->trackmarkEditWindow();
    };
    auto click = [](QWidget* button) {
        send(button, QEvent::MouseButtonPress, QPointF(button->width() / 2.0, button->height() / 2.0));
        send(button, QEvent::MouseButtonRelease, QPointF(button->width() / 2.0, button->height() / 2.0));
    };

    // A colour tried shows on the flag at once and goes back when the window closes.
    TrackMarkEditWindow* window = openWindow();
    ASSERT_TRUE(window);
    EXPECT_TRUE(window->isVisible());
    // The window works on the marker itself, which is why a colour can show on the flag before
    // anything is saved.
    EXPECT_EQ(window->trackmark(), mark);
    click(window->colorButtons()[1]);
    EXPECT_EQ(mark->markColor, QColor(0xEF, 0x33, 0x33));
    EXPECT_EQ(flagColour(), QColor(0xEF, 0x33, 0x33));
    // Closing without Save has to undo the tried colour. `window` is not used again after this
    // until openWindow() gives it a new value.
    window->close();
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(mark->markColor, first);
    EXPECT_EQ(flagColour(), first);
    EXPECT_FALSE(controller->trackmarkEditWindow()) << "the next double click makes a fresh window";

    struct Case {
        const char* what;
        bool save;
    };
    // Both passes use the one marker and the one baseline, in this order. Save adds no undo step,
    // so the Delete pass can still expect `steps + 1`. The second pass also types a name and picks
    // a colour before it deletes.
    for (const Case c : {Case{"Save", true}, Case{"Delete", false}}) {
        window = openWindow();
        ASSERT_TRUE(window) << c.what;
        window->nameField()->setText(QStringLiteral("Harbour"));
        click(window->colorButtons()[3]);
        click(c.save ? window->saveBtn() : window->deleteBtn());
        endPass();
        testsupport::pumpMainFor(0.05);
        EXPECT_FALSE(controller->trackmarkEditWindow()) << c.what;
        // What the markers file holds now.
        TrackMarkManager stored(project);
        if (c.save) {
            ASSERT_EQ(marks.allMarks().size(), 1u);
            EXPECT_EQ(mark->markName, QStringLiteral("Harbour"));
            EXPECT_EQ(mark->markColor, QColor(0x2F, 0xBC, 0x9E));
            EXPECT_EQ(flagColour(), QColor(0x2F, 0xBC, 0x9E));
            // `stored` was made after the button was pressed and shares nothing with `marks`, so a
            // marker found in it has really been written.
            ASSERT_EQ(stored.allMarks().size(), 1u);
            EXPECT_EQ(stored.allMarks().front()->markName, QStringLiteral("Harbour"));
            EXPECT_EQ(history.undoCount(), steps) << "a marker's values are no undo step";
        } else {
            EXPECT_TRUE(marks.allMarks().empty());
            EXPECT_FALSE(flag());
            EXPECT_TRUE(stored.allMarks().empty());
            EXPECT_EQ(history.undoCount(), steps + 1);
            controller->editToolBarClicked(2); // Undo
            ASSERT_EQ(marks.allMarks().size(), 1u);
            // Compares pointers: undo puts the same marker object back, not a new one with equal
            // values.
            EXPECT_EQ(marks.allMarks().front(), mark);
            EXPECT_TRUE(flag());
            // A new manager is needed here, because `stored` was filled before the undo and still
            // holds the empty list.
            EXPECT_EQ(TrackMarkManager(project).allMarks().size(), 1u);
        }
    }
}

TEST(EditorRealPanes, UndoingAMoveOrATrimThatPartedATransitionBringsItBackAndEachStateIsSaved)
{
    const QString media = fourSecondMovie();
    ASSERT_FALSE(media.isEmpty());
    struct Case {
        const char* what;
        // Where the second clip's view is pressed, and how far it is dragged, in seconds.
        bool leftTrim;
        double by;
        double secondStart;
    };
    // The second clip starts at 2 in both cases. Moved by 1.0 it starts at 3.0, and with 0.5
    // trimmed off its head it starts at 2.5; either way a gap opens at the cut, so the transition
    // no longer has two neighbours.
    for (const Case c : {Case{"moved away", false, 1.0, 3.0}, Case{"trimmed at its head", true, 0.5, 2.5}}) {
        SCOPED_TRACE(c.what);
        auto project = newProject(QStringLiteral("Seam"));
        ASSERT_TRUE(project);
        // Made inside the loop, so each case has its own project and window. It is declared after
        // the project and so goes first, closing the editor while the project still exists.
        OpenEditor editor(project);
        VEUndoRedoManager& history = editor.history;
        const auto& endPass = editor.endPass;
        EditViewController* controller = editor.controller;
        TrackManagerView* timeline = editor.timeline();
        // Both clips go on track 1. The second is dropped at 4, the end of the first, so the two
        // touch from the beginning.
        controller->timelineEdits().addSourceFilePath(media, 0, project->tracks()[1], 0);
        controller->timelineEdits().addSourceFilePath(media, 0, project->tracks()[1], 4);
        endPass();
        ASSERT_EQ(project->assetClips().size(), 2u);
        auto a = project->assetClips()[0];
        auto b = project->assetClips()[1];
        // One transition across the cut: half in each clip.
        auto half = [](int64_t location) {
            // Each half is an object of its own with the same type and duration. The location says
            // which side it sits on: 1 for the tail of the earlier clip, 2 for the head of the
            // later one.
            auto end = std::make_shared<VETransition>();
            end->setTransitionType(5);
            end->setDuration(0.5);
            end->setSourceLocationType(location);
            return end;
        };
        {
            // As the editor's own edits, under the project's edit lock: the
            // clips' sound is being read on other threads by now.
            VEProject::EditLock edit(*project);
            // Both clips go from 4 s to 2 s and the second moves to 2, so the cut stays closed
            // while both ends move. The lock is let go at the end of this block, before the
            // timeline is told to reload.
            a->setDuration(2);
            b->setStartTime(2);
            b->setDuration(2);
            a->transitionParameter()->setTailTransition(half(1));
            b->transitionParameter()->setHeadTransition(half(2));
        }
        // The clips were changed directly and not through the editor, so the views have to be
        // rebuilt before they can be pressed at the right places.
        timeline->reloadData();
        timeline->updateTrackWithZoom(0.75, 3, false);
        // Drops the steps from adding the clips, so that the gesture's own step is the only one
        // counted below and the only one undone.
        history.clearActions();
        // The width of one second on the timeline, read after the zoom is set because the zoom
        // decides it. The drag distances are seconds times this.
        const double w = ProjectEditManager::projectEditManager().widthOfSeconds();
        // Adds up both halves, so one pair covers both clips: 5 + 5 and 0.5 + 0.5 give (10, 1.0)
        // while the transition stands, and (0, 0.0) means both are cleared. A cleared half is
        // still an object, of type 0, and not null.
        auto state = [&] {
            const auto tail = a->transitionParameter()->tailTransition();
            const auto head = b->transitionParameter()->headTransition();
            return std::make_pair(tail->transitionType() + head->transitionType(), tail->duration() + head->duration());
        };
        // The saved file's halves of the second clip.
        auto savedHead = [&] {
            // Saves are scheduled and not written at once, so the waiting one is forced out before
            // the file is read back into a separate project.
            project->flushScheduledSaves();
            const auto saved = VEProject::initWithFilePath(project->projectPath());
            const auto head = saved && saved->assetClips().size() == 2
                                  ? saved->assetClips()[1]->transitionParameter()->headTransition()
                                  : nullptr;
            // A file that does not load, or does not hold two clips, gives (-1, -1.0). No expected
            // state has that value, so a failed save cannot pass for a cleared transition.
            return head ? std::make_pair(head->transitionType(), head->duration()) : std::make_pair(-1, -1.0);
        };

        // The user's drag of the second clip's body, or of its head's trim handle.
        TrackSourceView* view = timeline->trackView()->sourceViewFor(b);
        ASSERT_TRUE(view);
        // Pointer places are taken in the clip layer: the view moves under the pointer.
        QWidget* layer = view->parentWidget();
        // The trim handle is pressed 10 in from the clip's left edge, the body at half its width.
        const QPointF at = view->mapTo(layer, QPointF(c.leftTrim ? 10 : view->width() / 2, 40));
        auto sendAt = [&](QEvent::Type type, QPointF p) { send(view, type, view->mapFrom(layer, p)); };
        sendAt(QEvent::MouseButtonPress, at);
        // The drag comes as two moves, a short one of 8 and then the full distance. Both are
        // measured from the press point and not from each other, so the total is exactly c.by * w.
        sendAt(QEvent::MouseMove, at + QPointF(8, 0));
        sendAt(QEvent::MouseMove, at + QPointF(c.by * w, 0));
        sendAt(QEvent::MouseButtonRelease, at + QPointF(c.by * w, 0));
        endPass();
        // A start that comes from a pointer position is only near the wanted time, hence the wide
        // tolerance. Undo restores a remembered value and is held to 1e-9 below.
        ASSERT_NEAR(b->startTime(), c.secondStart, 0.05);
        EXPECT_EQ(state(), std::make_pair(0, 0.0)) << "the parted halves are cleared";
        EXPECT_EQ(savedHead(), std::make_pair(0, 0.0));
        EXPECT_EQ(history.undoCount(), 1) << "one step: the gesture and the clearing";

        controller->editToolBarClicked(2); // Undo
        EXPECT_NEAR(b->startTime(), 2, 1e-9);
        EXPECT_EQ(state(), std::make_pair(10, 1.0)) << "the transition is back";
        // The file holds the single head half, so it is (5, 0.5) here where the sum over both
        // clips is (10, 1.0).
        EXPECT_EQ(savedHead(), std::make_pair(5, 0.5));
        const auto& badges = timeline->trackView()->transitionViews();
        // The model alone is not enough: a badge of the restored type must also be visible on the
        // timeline, and a badge may have no transition set.
        EXPECT_TRUE(std::any_of(badges.begin(), badges.end(), [](TrackTransitionView* v) {
            return v->trackTransition() && v->trackTransition()->transitionType == 5 && v->isVisible();
        })) << "the timeline shows it across the cut";

        controller->editToolBarClicked(3); // Redo
        EXPECT_NEAR(b->startTime(), c.secondStart, 0.05);
        EXPECT_EQ(state(), std::make_pair(0, 0.0));
        EXPECT_EQ(savedHead(), std::make_pair(0, 0.0));
    }
}

TEST(EditorRealPanes, FullScreenLeavesOnEscapeAndOnItsOwnButton)
{
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Full screen"));
    ASSERT_TRUE(project);
    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.2);
    PreviewView* viewer = controller->previewView();
    ASSERT_TRUE(viewer);
    // Each pass has to end back in the window, since the next begins by going to full screen
    // again.
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "button");
        // The same action goes in and out of full screen, depending on the mode the viewer is in.
        // The button case below sends it a second time.
        viewer->toolBarButtonAction(nullptr, 8192);
        ASSERT_TRUE(viewer->isFullScreenMode());
        // The viewer itself is moved into the full-screen window; there is no second view. This is
        // why its parent is checked here, and again after leaving.
        EXPECT_EQ(viewer->parentWidget(), FullScreenPreviewWindow::window()->contentView());
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(FullScreenPreviewWindow::window(), &key);
        } else {
            viewer->toolBarButtonAction(nullptr, 8192);
        }
        EXPECT_FALSE(viewer->isFullScreenMode());
        EXPECT_EQ(viewer->parentWidget(), controller->viewerPane());
        // The full-screen window is shared and outlives its use, so leaving has to hide it.
        EXPECT_FALSE(FullScreenPreviewWindow::window()->isVisible());
    }
    controller->close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(EditorRealPanes, ResourcesAndEffectsTabsShowTheirBrowsersBesideTheViewer)
{
    // Set before the controller is made, so the browsers it builds already use it. It points at
    // this machine, so the tiles do not depend on an outside server.
    ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Browsers"));
    ASSERT_TRUE(project);
    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1400, 900);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.3);
    // Choosing a tab may bring up a guide window over the editor. It is closed if there is one, so
    // that it does not stand in the way of the browser.
    auto closeGuide = [&] {
        if (QWidget* guide = controller->guideWindow())
            guide->close();
    };

    controller->setSourceType(2);
    closeGuide();
    LibrarySourceListView* resources = controller->librarySourceListView();
    ASSERT_TRUE(resources);
    // The tiles arrive after the tab is chosen, so the grid is polled while events run.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !resources->grid()->tiles().isEmpty(); }, 5));
    EXPECT_TRUE(resources->isVisible());
    // Only the height is taken from the running window. The rest is fixed: the browser begins at
    // 224 and is 476 wide, so it ends at 700, half of the 1400 set above.
    const int height = controller->middleBand()->height();
    EXPECT_EQ(resources->geometry(), QRect(224, 0, 476, height));
    saveShot(controller, "edit-7-resources.png");

    controller->setSourceType(3);
    EffectTypeView* kinds = controller->effectTypeView();
    ASSERT_TRUE(kinds);
    // The effects side has one more level than the resources: a kind is chosen first, and the list
    // asserted below belongs to it.
    kinds->chooseEffectType(kinds->rowButton(1));
    closeGuide();
    EffectListView* effects = controller->effectListView();
    ASSERT_TRUE(effects && effects->currentList());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !effects->currentList()->grid()->tiles().isEmpty(); }, 5));
    EXPECT_TRUE(effects->isVisible());
    // Both browsers use the same place beside the viewer, so the one left behind has to be hidden
    // when the other is shown.
    EXPECT_FALSE(resources->isVisible());
    EXPECT_EQ(effects->geometry(), QRect(224, 0, 476, height));
    testsupport::pumpMainFor(1); // the filter previews arrive
    saveShot(controller, "edit-8-effects.png");

    controller->close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(EditorRealPanes, TheViewersZoomChecksOneZoomLevelOfTheViewMenu)
{
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Zoom level"));
    ASSERT_TRUE(project);
    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.2);
    PreviewView* viewer = controller->previewView();
    QMenu* levels = MainMenu::menu().submenu(QStringLiteral("view_zoomItems"));
    ASSERT_TRUE(viewer && levels);
    // Collects every checked item and not just the first, so an old level that stayed checked
    // shows up as a second title and fails the comparison. The fitting level is known by its data,
    // -100, and gets a fixed name here in place of its menu text.
    auto checked = [&] {
        QStringList titles;
        for (QAction* item : levels->actions())
            if (item->isChecked())
                titles << (item->data().toInt() == -100 ? QStringLiteral("fit") : item->text());
        return titles;
    };
    // The choice is a factor, so 0.75 has to check "75%". A value of -1 asks for the fit.
    viewer->zoomChoice(0.75);
    EXPECT_EQ(checked(), QStringList{"75%"});
    viewer->zoomChoice(-1);
    EXPECT_EQ(checked(), QStringList{"fit"});
    viewer->zoomChoice(1.5);
    EXPECT_EQ(checked(), QStringList{"150%"});
    controller->close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

} // namespace

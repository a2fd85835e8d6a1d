#pragma once
// Recording stand-ins of the editor's viewer and timeline for the action tests.
#include "editor/EditTimelinePane.h"
#include "editor/EditViewController.h"
#include "editor/EditViewerPane.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "editing/VEUndoRedoManager.h"
#include "projects/EditorProjectManager.h"

#include <QPointer>

#include <gtest/gtest.h>

#include <vector>

namespace editortest {

// Playing is state 1 and paused is state 2, the starting value; play and pause switch between
// them, so the controller reads back what it asked for. Seeks and source updates are counted
// without their arguments, while marks are kept in order.
class FakeViewer : public EditViewerPane {
public:
    int64_t state = 2;
    int64_t mode = 1;
    int seeks = 0;
    int updates = 0;
    int plays = 0;
    int64_t model = 0;
    std::vector<int64_t> marks;
    // A net count, not a total: two steps forward and one back leave 1.
    int frameSteps = 0;
    QWidget* widget() override { return nullptr; }
    void setProject(const std::shared_ptr<VEProject>&) override {}
    int64_t playerState() const override { return state; }
    void play() override
    {
        ++plays;
        state = 1;
    }
    void pause() override { state = 2; }
    void seekToTime(double, int64_t, bool) override { ++seeks; }
    int64_t editModelType() const override { return model; }
    void restorePreviewEditModel() override {}
    void updateSources(const SourceList&) override { ++updates; }
    void updateTracks(const TrackList&) override {}
    void selectSources(const SourceList&) override {}
    void moveTrackIndex(int64_t, int64_t) override {}
    void updateProjectDuration(double) override {}
    void showClipWithMarks(const std::shared_ptr<VESource>&) override {}
    void updatePreviewWithPositionType(int64_t) override {}
    bool isFullScreenMode() const override { return false; }
    void setIsFullScreenMode(bool) override {}
    void markInOutWithType(int64_t type) override { marks.push_back(type); }
    void preFrames() override { --frameSteps; }
    void nextFrames() override { ++frameSteps; }
    int64_t handleModelState() const override { return mode; }
    void setHandleModelState(int64_t value) override { mode = value; }
};

// Keeps the current track it is given, but its measures are fixed: zoom stays at 0.5 even after
// updateTrackWithZoom, which does nothing.
class FakeTimeline : public EditTimelinePane {
public:
    // Handed out by reference, so callbacks stored through handlers() end up here, where a test
    // can call them as the real timeline would.
    TrackManagerView::Handlers blocks;
    std::shared_ptr<VETrackItem> current;
    QWidget* widget() override { return nullptr; }
    TrackManagerView::Handlers& handlers() override { return blocks; }
    void setProject(const std::shared_ptr<VEProject>&) override {}
    int reloads = 0;
    void reloadData() override { ++reloads; }
    void seekToTime(double) override {}
    void scrollToTime(double, int64_t) override {}
    double zoom() const override { return 0.5; }
    void updateTrackWithZoom(double, int64_t) override {}
    double trackAutoFit() override { return 0.5; }
    double trackDetailed() override { return 0.5; }
    double trackViewDuration() const override { return 60; }
    void updateTimeLineView() override {}
    void projectFPSDidChanged() override {}
    void pause() override {}
    void addSources(const SourceList&) override {}
    void deleteSources(const SourceList&) override {}
    void updateSources(const SourceList&) override {}
    void addTracks(const TrackList&) override {}
    void deleteTracks(const TrackList&) override {}
    void updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>&) override {}
    void cancelAllSelectedSourceView() override {}
    void didSelectedSource(const std::shared_ptr<VESource>&, bool) override {}
    void selectSourcesChanged() override {}
    std::shared_ptr<VETrackItem> currentTrackItem() const override { return current; }
    void setCurrentTrackItem(const std::shared_ptr<VETrackItem>& track) override { current = track; }
    // Filled by a test to choose which keyframe points the controller sees as current.
    PointList points;
    PointList currentKeyframePoints() const override { return points; }
    void setPasteSources(const SourceList&) override {}
};

// The editor on these stand-ins over a new project with an audio and two video tracks and one
// 7.5 s video clip at 1.25 s on the first video track; the history's groups close only when a
// test closes them.
struct ActionEditor {
    std::shared_ptr<VEProject> project;
    std::shared_ptr<VEVideoSource> clip;
    // Becomes null by itself when the controller is deleted. The two pane pointers below do not,
    // and must not be used after that. Nothing in this struct deletes the controller.
    QPointer<EditViewController> controller;
    FakeTimeline* timeline = nullptr;
    FakeViewer* viewer = nullptr;
};

// Fills a struct passed in because the ASSERT macros need a function that returns void. A failed
// one returns from here only, leaving the later fields null, so a caller has to check for a fatal
// failure before using them.
inline void makeActionEditor(const QString& name, ActionEditor& editor,
                             const std::shared_ptr<EditCloseServices>& services = nullptr)
{
    auto& history = VEUndoRedoManager::shareInstance();
    history.clearActions();
    // The close function is dropped, so steps from several actions gather in one group until a
    // test installs a boundary of its own.
    history.setGroupBoundary([](std::function<void()>) {});
    editor.project = EditorProjectManager::manager().zip_CreateProjectWithName(name);
    ASSERT_TRUE(editor.project);
    // Whatever tracks the new project came with are removed, so that indices 0, 1 and 2 are
    // exactly the ones added here. The clip then covers 1.25 to 8.75 on track 1.
    editor.project->setTracks({});
    editor.project->addTrackAtIndex(0, VETrackTypeAudio);
    editor.project->addTrackAtIndex(1, VETrackTypeVideo);
    editor.project->addTrackAtIndex(2, VETrackTypeVideo);
    editor.clip = std::make_shared<VEVideoSource>();
    editor.clip->setDuration(7.5);
    ASSERT_TRUE(editor.project->addSource(editor.clip, 1.25, 1, VEProject::kHandleTypeOverwrite, {}));
    editor.controller = new EditViewController;
    if (services)
        editor.controller->setCloseServices(services);
    auto timelinePane = std::make_unique<FakeTimeline>();
    auto viewerPane = std::make_unique<FakeViewer>();
    // The plain pointers are taken before the move, after which the unique pointers are empty. The
    // project is set last, when the controller already has its panes.
    editor.timeline = timelinePane.get();
    editor.viewer = viewerPane.get();
    editor.controller->setPanes(std::move(timelinePane), std::move(viewerPane));
    editor.controller->setProject(editor.project);
}

} // namespace editortest

#pragma once
// A small project for the timeline views: audio tracks at the lowest
// indexes, video tracks above, clips placed straight into the project
// without media files, and the current project set for the edit service.

#include "projects/ProjectEditorState.h"
#include "projects/TrackMarkManager.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include "support/TestSupport.h"

#include <QMouseEvent>
#include <QSizeF>
#include <QWidget>

#include <memory>

namespace timelinefixture {

inline std::shared_ptr<VEProject> makeProject(int audioTracks, int videoTracks, double fps = 30)
{
    auto project = VEProject::init(); // one video track
    project->setProjectPath(testsupport::makeTempFolder(QStringLiteral("timeline")));
    project->setVideoSize(QSizeF(1280, 720));
    project->setFps(fps);
    for (int i = 0; i < audioTracks; ++i)
        project->addTrackAtIndex(0, VETrackTypeAudio);
    for (int i = 1; i < videoTracks; ++i)
        project->addTrackAtIndex(int64_t(project->tracks().size()), VETrackTypeVideo);
    VEProjectManager::defaultManager()->setCurrentProject(project);
    return project;
}

template <class T = VEVideoSource>
std::shared_ptr<T> clipOn(const std::shared_ptr<VEProject>& project, int64_t track, double start, double duration)
{
    auto clip = std::make_shared<T>();
    clip->setDuration(duration);
    clip->setTrackIndex(track);
    project->addSource(clip, start, track, VEProject::kHandleTypeOverwrite, {});
    return clip;
}

// The project's markers, made when the project was not opened through the store.
inline TrackMarkManager& marksOf(const std::shared_ptr<VEProject>& project)
{
    auto& state = ProjectEditorState::of(*project);
    if (!state.trackMarkManager)
        state.trackMarkManager = std::make_shared<TrackMarkManager>(project);
    return *state.trackMarkManager;
}

// A mouse event at a point of the widget (top-left), as the window delivers it.
inline QMouseEvent mouseAt(QWidget* widget, QEvent::Type type, QPointF local,
                           Qt::MouseButton button = Qt::LeftButton,
                           Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const QPointF scene = widget->mapTo(widget->window(), local);
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    return QMouseEvent(type, local, scene, widget->mapToGlobal(local), button, buttons, modifiers);
}

} // namespace timelinefixture

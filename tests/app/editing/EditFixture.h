#pragma once
// A current project for the edit service's tests: audio tracks at the lowest
// indexes, video tracks above them, clips made without media files.
#include "editing/VEUndoRedoManager.h"

#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"

#include "support/TestSupport.h"

#include <QSizeF>

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace editfixture {

inline std::shared_ptr<VEProject> makeProject(int audioTracks, int videoTracks, QSizeF canvas = QSizeF(1920, 1080))
{
    auto project = VEProject::init(); // one video track
    project->setProjectPath(testsupport::makeTempFolder(QStringLiteral("edit")));
    project->setVideoSize(canvas);
    for (int i = 0; i < audioTracks; ++i)
        project->addTrackAtIndex(0, VETrackTypeAudio);
    for (int i = 1; i < videoTracks; ++i)
        project->addTrackAtIndex(static_cast<int64_t>(project->tracks().size()), VETrackTypeVideo);
    VEProjectManager::defaultManager()->setCurrentProject(project);
    return project;
}

// A clip put straight into the project, as a loaded project holds it.
template <class T = VEVideoSource>
std::shared_ptr<T> clipOn(const std::shared_ptr<VEProject>& project, int64_t track, double start, double duration)
{
    auto clip = std::make_shared<T>();
    clip->setDuration(duration);
    clip->setTrackIndex(track);
    project->addSource(clip, start, track, VEProject::kHandleTypeOverwrite, {});
    return clip;
}

// A fresh history with a boundary the test closes by hand.
class HistoryTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        history.clearActions();
        history.setGroupBoundary([this](std::function<void()> close) { endPass = std::move(close); });
    }
    void TearDown() override
    {
        history.clearActions();
        history.setGroupBoundary({});
        VEProjectManager::defaultManager()->setCurrentProject(nullptr);
    }

    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    std::function<void()> endPass;
};

} // namespace editfixture

// The engine editor in its window on a project with a video and a sound: the
// window opens with its title bar, preview, edit strip and timeline. With
// TAVLO_SHOT_DIR set, the pictures are written there.

#include "Core/Player/VEEditPreviewView.h"
#include "Core/Player/VEEditViewCenterToolView.h"
#include "Core/Player/VEEditViewController.h"
#include "Core/Player/VEEditWindow.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Timeline/VEEditTrackView.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include "ShotSupport.h"

#include <QAbstractButton>
#include <QDir>
#include <QVBoxLayout>

#include <gtest/gtest.h>

// Assembles the editor around a project built in memory from two generated media files, then
// checks its layout and saves pictures of its parts. The project is handed to the controller
// before the window is shown. Playhead and selection are set by calling the controller's own
// handlers, not by mouse events. The main loop is pumped after each change, so that pending layout
// and drawing can run before anything is measured or saved.
TEST(VEEditorWindowScene, OpensWithPreviewStripAndTimeline)
{
    mediafixture::Options video;
    video.width = 320;
    video.height = 180;
    video.frames = 50;
    const QString moviePath = mediafixture::make(QStringLiteral("harbour"), QStringLiteral("mp4"), video);
    mediafixture::Options tone;
    tone.video = false;
    const QString soundPath = mediafixture::make(QStringLiteral("theme"), QStringLiteral("m4a"), tone);
    ASSERT_FALSE(moviePath.isEmpty());
    ASSERT_FALSE(soundPath.isEmpty());

    // Clearing the track list first makes the indexes below exact: the sound goes to audio track
    // 0, the movie to video track 1, and track 2 stays empty.
    auto project = VEProject::init();
    project->setProjectPath(testsupport::makeTempFolder(QStringLiteral("scene")));
    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(1, VETrackTypeVideo);
    project->addTrackAtIndex(2, VETrackTypeVideo);
    auto movie = VESource::sourceWithFilePath(moviePath);
    auto sound = VESource::sourceWithFilePath(soundPath);
    ASSERT_TRUE(movie && sound);
    ASSERT_TRUE(project->addSource(movie, 0, 1, VEProject::kHandleTypeOverwrite, {}));
    ASSERT_TRUE(project->addSource(sound, 0.5, 0, VEProject::kHandleTypeOverwrite, {}));

    // The window is the parent of the layout and the controller, so both are destroyed with it at
    // the end of the test.
    VEEditWindow window;
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* controller = new VEEditViewController(&window);
    layout->addWidget(controller);
    window.setViewController(controller);
    window.resize(1200, 780);
    controller->setProject(project);
    window.show();
    testsupport::pumpMainFor(0.5);
    // The Split check below relies on both calls: the playhead is moved to 1.0 and the movie,
    // which starts at 0, is selected.
    controller->editTrackViewTimeChange(controller->trackView(), 1.0, 3);
    controller->editPreviewViewDidSelectSources(controller->previewView(), {movie}, 3);
    testsupport::pumpMainFor(0.8);

    EXPECT_TRUE(window.isVisible());
    EXPECT_TRUE(controller->previewView()->isVisible());
    EXPECT_TRUE(controller->trackView()->isVisible());
    EXPECT_GT(controller->previewView()->height(), VEEditPreviewView::kToolBarHeight);
    // y() is relative to the window and the layout's margins are zero, so the layout's own margins
    // do not supply this offset.
    EXPECT_GE(controller->y(), VEBaseWindow::kTitleBarHeight) << "the content keeps clear of the title bar";
    EXPECT_TRUE(controller->editCenterToolView()->button(VEEditViewCenterToolView::kTagSplit)->isEnabled());
    shot::save(&window, "engine-editor-window");
    shot::save(controller->previewView(), "engine-edit-preview");
    shot::save(controller->editCenterToolView(), "engine-edit-strip");

    VEBaseWindow plain;
    plain.setTitleString(QStringLiteral("A base window with a long title that is shortened in the middle"));
    plain.resize(520, 160);
    plain.show();
    testsupport::pumpMainFor(0.2);
    shot::save(&plain, "engine-base-window");
    // The manager is shared by the whole process, so this project must not stay current for later
    // tests.
    VEProjectManager::defaultManager()->setCurrentProject(nullptr);
}

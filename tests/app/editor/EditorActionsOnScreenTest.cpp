// The editor's actions with its real viewer and timeline, as under Xvfb:
// a folder of mixed media imported through the real probe gives one item
// per importable file; an opacity drag in the inspector, its undo and its
// redo each change the picture the viewer shows; an export of a three-clip
// project probes as the project and marks it exported. With TAVLO_SHOT_DIR
// set the window is saved there at each step ("actions-*.png").

#include "editor/EditViewController.h"
#include "editor/EditWindow.h"

#include "Core/Player/VEPlayerPreviewView.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransformParameter.h"
#include "app/export/ExportTestProject.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoReplay.h"
#include "export/ExportConfigTab.h"
#include "export/ExportConfigWindow.h"
#include "projects/TLMediaSource.h"
#include "platform/foundation/UserDefaults.h"
#include "preview/PreviewView.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"
#include "ViewerShots.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using viewershots::saveShot;
using viewershots::settledPicture;
using viewershots::shownPicture;

// The mean grey of a picture.
double brightness(const QImage& picture)
{
    // One byte a pixel after the conversion, so a row can be summed as plain bytes. Rows are
    // fetched one by one because an image pads each of them to a multiple of four bytes.
    const QImage shot = picture.convertToFormat(QImage::Format_Grayscale8);
    double sum = 0;
    for (int y = 0; y < shot.height(); ++y) {
        const uchar* row = shot.constScanLine(y);
        for (int x = 0; x < shot.width(); ++x)
            sum += row[x];
    }
    // A null picture has no rows, so the sum stays 0 and the guard keeps 0 / 0 from giving NaN,
    // which would make every threshold comparison false. The width is widened first, so the
    // product is not formed in int.
    return shot.isNull() ? 0 : sum / (double(shot.width()) * shot.height());
}

// The mean grey of the picture the viewer shows.
double shownBrightness(PreviewView* view)
{
    return brightness(shownPicture(view));
}

// The undo history is one object for the whole process, so the fixture empties it before and after
// each test and installs its own group boundary in between. Tests act on the controller, call
// endPass() where one pass of the event loop would end, then pump the main loop until the picture
// or the state follows.
class EditorActionsOnScreen : public ::testing::Test {
protected:
    void SetUp() override
    {
        VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
        history.clearActions();
        // The manager hands over the function that closes the current undo group. Keeping it
        // instead of running it lets a test decide which edits share one step.
        history.setGroupBoundary([this](std::function<void()> close) { endPass = std::move(close); });
    }
    void TearDown() override
    {
        // Null when the test failed before open(), or when the controller is already gone.
        if (controller)
            controller->close();
        testsupport::pumpMainFor(0.05);
        // Delivers what deleteLater left behind, so the closed editor's objects are gone before
        // the history is emptied.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VEUndoRedoManager::shareInstance().clearActions();
        // The boundary captured this fixture. Left in place, it would write endPass into a
        // destroyed object at the next edit.
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }
    EditViewController* open(const std::shared_ptr<VEProject>& project)
    {
        controller = new EditViewController;
        controller->setProject(project);
        controller->editWindow()->resize(1400, 900);
        controller->editWindow()->show();
        // Gives the window time to be shown and laid out before a test acts on it.
        testsupport::pumpMainFor(0.5);
        return controller;
    }
    std::shared_ptr<VEProject> emptyProject(const QString& name)
    {
        auto project = EditorProjectManager::manager().zip_CreateProjectWithName(name);
        // The tracks the new project came with are dropped, so the indexes are known: 0 is sound,
        // 1 and 2 are picture.
        project->setTracks({});
        project->addTrackAtIndex(0, VETrackTypeAudio);
        project->addTrackAtIndex(1, VETrackTypeVideo);
        project->addTrackAtIndex(2, VETrackTypeVideo);
        return project;
    }

    // Not called by any test: it does its work by existing for as long as undo and redo may run.
    VEUndoRedoReplay replay;
    // Empty until the manager first calls the boundary, and calling an empty function throws, so a
    // test uses it only after an edit.
    std::function<void()> endPass;
    // Watches without owning, and turns null by itself once the controller is deleted.
    QPointer<EditViewController> controller;
};

TEST_F(EditorActionsOnScreen, AFolderOfMixedMediaGivesOneItemForEachImportableFile)
{
    const QDir folder(testsupport::makeTempFolder(QStringLiteral("mixed")));
    mediafixture::Options movie;
    movie.width = 96;
    movie.height = 54;
    // 25 frames make the one second checked further down.
    movie.frames = 25;
    const QString clip = mediafixture::make(QStringLiteral("quay"), QStringLiteral("mp4"), movie);
    mediafixture::Options tone;
    tone.video = false;
    tone.frames = 25;
    const QString sound = mediafixture::make(QStringLiteral("gull"), QStringLiteral("wav"), tone);
    ASSERT_FALSE(clip.isEmpty());
    ASSERT_FALSE(sound.isEmpty());
    ASSERT_TRUE(QFile::copy(clip, folder.filePath(QStringLiteral("quay.mp4"))));
    ASSERT_TRUE(QFile::copy(sound, folder.filePath(QStringLiteral("gull.wav"))));
    QImage still(120, 68, QImage::Format_RGB32);
    still.fill(QColor(200, 90, 30));
    ASSERT_TRUE(still.save(folder.filePath(QStringLiteral("crane.png"))));
    auto write = [&](const QString& name, const QByteArray& bytes) {
        QFile file(folder.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    };
    // The name passes as a movie but the content is no container, so the file is tried, fails, and
    // has to turn up in the toast.
    write(QStringLiteral("torn.mp4"), QByteArray(4096, 'z'));
    write(QStringLiteral("readme.txt"), "not media");
    ASSERT_TRUE(folder.mkdir(QStringLiteral("later")));
    // A sound clip would probe well, so its absence from the items shows that the import does not
    // descend into subfolders.
    ASSERT_TRUE(QFile::copy(clip, folder.filePath(QStringLiteral("later/inner.mp4"))));

    auto project = emptyProject(QStringLiteral("Mixed import"));
    open(project);
    controller->mediaListViewDidImportFiles(nullptr, {QUrl::fromLocalFile(folder.path())});
    // The import ends later, on the main loop. Both conditions are needed, because the test goes
    // on to read the toast as well as the items.
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return controller->needFetchMediaSources().empty() && !controller->lastToast().isEmpty(); }, 30));
    saveShot(controller, "actions-1-imported.png");
    // The map orders by name, so the order in which probes finish does not matter. Two items of
    // one name would fold together here; the count of three at the end covers that.
    std::map<QString, int> kinds;
    for (const auto& item : ProjectEditorState::of(*project).mediaSources)
        kinds[item->fileName] = item->sourceType;
    // The types are 1 for video, 2 for a still picture and 3 for sound.
    EXPECT_EQ(kinds, (std::map<QString, int>{{QStringLiteral("crane.png"), 2},
                                             {QStringLiteral("gull.wav"), 3},
                                             {QStringLiteral("quay.mp4"), 1}}));
    for (const auto& item : ProjectEditorState::of(*project).mediaSources)
        if (item->fileName == QStringLiteral("quay.mp4")) {
            EXPECT_NEAR(item->sourceDuration, 1.0, 0.1);
            EXPECT_EQ(item->sourceSize, QSizeF(96, 54));
        }
    EXPECT_TRUE(controller->lastToast().contains(QStringLiteral("torn.mp4")));
    // The list file holds the three items.
    ProjectEditorState::of(*project).mediaSources.clear();
    // The list in memory was emptied just before, so three items can only come from the file.
    ProjectEditorState::load_MediaSourceInfo(*project);
    EXPECT_EQ(ProjectEditorState::of(*project).mediaSources.size(), 3U);
}

TEST_F(EditorActionsOnScreen, AnOpacityDragItsUndoAndItsRedoEachChangeThePictureShown)
{
    mediafixture::Options movie;
    movie.width = 192;
    movie.height = 108;
    movie.frames = 50;
    const QString media = mediafixture::make(QStringLiteral("pier"), QStringLiteral("mp4"), movie);
    ASSERT_FALSE(media.isEmpty());
    auto project = emptyProject(QStringLiteral("Opacity drag"));
    open(project);
    controller->timelineEdits().addSourceFilePath(media, 0, nullptr, 0);
    // Ends the step that added the clip. Without this the drag could join it, and the undo below
    // would take the clip away too.
    endPass();
    ASSERT_EQ(project->assetClips().size(), 1U);
    const auto clip = project->assetClips().front();
    PreviewView* viewer = controller->previewView();
    ASSERT_TRUE(viewer);
    controller->setCurrentTime(0.5);
    viewer->seekToTime(0.5, 3);
    // A viewer that has drawn nothing yet stays dark, so the wait is for a real frame before the
    // reference is taken.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shownBrightness(viewer) > 20; }, 8));
    // Every later threshold is a share of this value, hence the settled picture and not the first
    // one over 20.
    const double full = brightness(settledPicture(viewer));
    saveShot(controller, "actions-2-before-drag.png");

    // The third argument is the phase of the gesture: 1 for 0.9, 2 for 0.6 and 0.3, 3 for 0.125.
    for (double opacity : {0.9, 0.6, 0.3, 0.125})
        controller->inspectorEdits().videoEditsViewDidUpdateSourceOpacityInfo(clip, opacity,
                                                                              opacity == 0.9     ? 1
                                                                              : opacity == 0.125 ? 3
                                                                                                 : 2);
    endPass();
    EXPECT_FLOAT_EQ(clip->transformParameter()->opacity(), 0.125F);
    // The end value is an eighth, so half of the full brightness leaves a wide margin. With full
    // at 120 the picture must fall below 60, where an eighth over black would be about 15.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return shownBrightness(viewer) < full * 0.5; }, 8))
        << shownBrightness(viewer) << " of " << full;
    saveShot(controller, "actions-3-dragged.png");

    VEUndoRedoManager::shareInstance().undo();
    // Back to 1.0, the clip's value before the drag, not to the 0.9 that the first call brought.
    EXPECT_FLOAT_EQ(clip->transformParameter()->opacity(), 1.0F);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return shownBrightness(viewer) > full * 0.9; }, 8))
        << shownBrightness(viewer) << " of " << full;
    saveShot(controller, "actions-4-undone.png");

    VEUndoRedoManager::shareInstance().redo();
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return shownBrightness(viewer) < full * 0.5; }, 8))
        << shownBrightness(viewer) << " of " << full;
    saveShot(controller, "actions-5-redone.png");
}

TEST_F(EditorActionsOnScreen, AThreeClipProjectExportsWholeAndIsMarkedExported)
{
    const QString out = testsupport::makeTempFolder(QStringLiteral("threeclips"));
    // The export takes its target folder from this default, and the probe below looks for the file
    // there.
    foundation::UserDefaults::standardUserDefaults().setObject(out, QStringLiteral("defaultExportPath"));
    mediafixture::Options movie;
    movie.width = 160;
    movie.height = 90;
    movie.frames = 25;
    const QString media = mediafixture::make(QStringLiteral("tide"), QStringLiteral("mp4"), movie);
    ASSERT_FALSE(media.isEmpty());
    auto project = exporttestproject::oneSecondProject();
    ASSERT_TRUE(project);
    {
        // Held for the block only, so it is gone before the editor opens the project.
        VEProject::EditLock edit(*project);
        // With the second already in the project, clips at 1.0 and 2.0 of one second each follow
        // without a gap and give 3.0 s.
        for (double start : {1.0, 2.0}) {
            auto clip = VESource::sourceWithFilePath(media);
            ASSERT_TRUE(clip);
            clip->setDuration(1.0);
            // The 160 x 90 movie is laid over the whole 320 x 180 picture that the export is
            // expected to have.
            clip->setBaseFrame(QRectF(0, 0, 320, 180));
            ASSERT_TRUE(project->addSource(clip, start, 0, VEProject::kHandleTypeOverwrite, nullptr));
        }
    }
    ASSERT_EQ(project->assetClips().size(), 3U);
    ProjectEditorState::of(*project).zip_projectName = QStringLiteral("Three tides");
    // Emptied first, so the "YES" at the end can only come from this export.
    ProjectEditorState::of(*project).project_didExport.clear();
    open(project);
    // Does nothing with the finished file, so no file manager is asked to show it.
    controller->revealHandler = [](const QString&) {};
    controller->showExportWindow();
    ASSERT_TRUE(controller->exportWindow() && controller->exportWindow()->currentTab());
    controller->exportWindow()->currentTab()->exportAction();
    // This also holds if the export never started; the probe of the written file is what tells the
    // two apart.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !controller->isExporting(); }, 180));
    saveShot(controller, "actions-6-exported.png");
    const auto probe = exporttestproject::probe(QDir(out).filePath(QStringLiteral("Three tides.mp4")));
    EXPECT_EQ(probe.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(probe.audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(QSize(probe.width, probe.height), QSize(320, 180));
    // The tolerance allows for sound that is coded in whole frames and may run past the picture.
    EXPECT_NEAR(probe.duration, 3.0, 0.25);
    EXPECT_EQ(ProjectEditorState::of(*project).project_didExport, QStringLiteral("YES"));
}

} // namespace

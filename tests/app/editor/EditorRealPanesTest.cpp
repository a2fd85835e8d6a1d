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
#include "timeline/TrackManagerView.h"
#include "timeline/TrackView.h"

#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

int shownFrame(PreviewView* view)
{
    QWidget* picture = view->previewPlayerView()->playerView();
    const QRect place(picture->mapTo(view, QPoint(0, 0)), picture->size());
    const QImage shot = view->grab(place).toImage().convertToFormat(QImage::Format_ARGB32);
    return mediafixture::frameNumberOfBGRA(shot.constBits(), int(shot.bytesPerLine()), shot.width(), shot.height());
}

void saveShot(EditViewController* controller, const char* name)
{
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        controller->editWindow()->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(QString::fromLatin1(name)));
}

TEST(EditorRealPanes, AddSplitTrimMoveDeleteAndUndoShowInTheTimelineAndTheViewer)
{
    const QString media = mediafixture::make(QStringLiteral("harbour"), QStringLiteral("mp4"),
                                             [] {
                                                 mediafixture::Options o;
                                                 o.width = 192;
                                                 o.height = 108;
                                                 o.frames = 100;
                                                 o.gop = 1;
                                                 return o;
                                             }());
    ASSERT_FALSE(media.isEmpty());
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Real panes"));
    ASSERT_TRUE(project);
    project->setTracks({});
    project->addTrackAtIndex(0, VETrackTypeAudio);
    project->addTrackAtIndex(1, VETrackTypeVideo);
    project->addTrackAtIndex(2, VETrackTypeVideo);
    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    history.clearActions();
    std::function<void()> endPass;
    history.setGroupBoundary([&](std::function<void()> close) { endPass = std::move(close); });

    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1400, 900);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.5);
    PreviewView* viewer = controller->previewView();
    TrackManagerView* timeline = controller->trackManagerView();
    ASSERT_TRUE(viewer && timeline);
    auto onTimeline = [&](const std::shared_ptr<VESource>& clip) {
        return timeline->trackView()->sourceViewFor(clip) != nullptr;
    };
    // The timeline's own playhead drag: its cursor and the handler.
    auto moveHead = [&](double time) {
        timeline->seekToTime(time);
        timeline->handlers.timeChangeHandle(time, 1);
        timeline->handlers.timeChangeHandle(time, 3);
    };
    auto showsFrame = [&](int frame) {
        return testsupport::pumpMainUntil([&] { return shownFrame(viewer) == frame; }, 8);
    };

    // Added: the first clip starts at 0 whatever the drop time.
    controller->addSourceFilePath(media, 0, nullptr, 1.5);
    endPass();
    ASSERT_EQ(project->assetClips().size(), 1u);
    const auto first = project->assetClips().front();
    EXPECT_DOUBLE_EQ(first->startTime(), 0);
    EXPECT_TRUE(onTimeline(first));
    moveHead(1.0);
    EXPECT_TRUE(showsFrame(25)) << shownFrame(viewer);
    saveShot(controller, "edit-1-added.png");

    // Split at the playhead: the second part is the current clip.
    moveHead(2.0);
    controller->cutSource(first, controller->currentTime());
    endPass();
    ASSERT_EQ(project->assetClips().size(), 2u);
    const auto second = controller->currentSource();
    ASSERT_TRUE(second && second != first);
    EXPECT_DOUBLE_EQ(first->duration(), 2.0);
    EXPECT_DOUBLE_EQ(second->startTime(), 2.0);
    EXPECT_TRUE(onTimeline(second));
    saveShot(controller, "edit-2-split.png");

    // Trimmed: the second part starts half a second later, on the same media.
    const double untrimmed = second->duration();
    timeline->handlers.sourceViewTrimHnadle(timeline, second, 2.5, second->trimLocation() + 0.5,
                                            second->duration() - 0.5, 1);
    timeline->handlers.sourceViewTrimHnadle(timeline, second, 2.5, second->trimLocation() + 0.5,
                                            second->duration() - 0.5, 3);
    endPass();
    EXPECT_DOUBLE_EQ(second->startTime(), 2.5);
    EXPECT_NEAR(second->duration(), untrimmed - 0.5, 1e-6);
    moveHead(3.0);
    EXPECT_TRUE(showsFrame(75)) << shownFrame(viewer);
    saveShot(controller, "edit-3-trimmed.png");

    // Moved to the upper video track at the same time: the same picture.
    VESourceMultiSelectManager::sourceMultiSelectManager().setCurrentSelectSources({second});
    timeline->handlers.sourceViewMoveHnadle(timeline, second, 2.5, 2, 1);
    timeline->handlers.sourceViewMoveHnadle(timeline, second, 2.5, 2, 3);
    endPass();
    EXPECT_EQ(second->trackIndex(), 2);
    EXPECT_TRUE(onTimeline(second));
    EXPECT_TRUE(showsFrame(75)) << shownFrame(viewer);
    saveShot(controller, "edit-4-moved.png");

    // Deleted: gone from the timeline and the picture.
    controller->deleteSources({second}, true);
    endPass();
    EXPECT_EQ(project->assetClips().size(), 1u);
    EXPECT_FALSE(onTimeline(second));
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return shownFrame(viewer) != 75; }, 8));
    saveShot(controller, "edit-5-deleted.png");

    // Undo brings it back where it was.
    history.undo();
    testsupport::pumpMainFor(0.2);
    ASSERT_EQ(project->assetClips().size(), 2u);
    EXPECT_EQ(second->trackIndex(), 2);
    EXPECT_DOUBLE_EQ(second->startTime(), 2.5);
    EXPECT_TRUE(onTimeline(second));
    moveHead(3.0);
    EXPECT_TRUE(showsFrame(75)) << shownFrame(viewer);
    saveShot(controller, "edit-6-undone.png");

    controller->close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    history.clearActions();
    history.setGroupBoundary({});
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
    for (const bool escape : {true, false}) {
        SCOPED_TRACE(escape ? "Escape" : "button");
        viewer->toolBarButtonAction(nullptr, 8192);
        ASSERT_TRUE(viewer->isFullScreenMode());
        EXPECT_EQ(viewer->parentWidget(), FullScreenPreviewWindow::window()->contentView());
        if (escape) {
            QKeyEvent key(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
            QCoreApplication::sendEvent(FullScreenPreviewWindow::window(), &key);
        } else {
            viewer->toolBarButtonAction(nullptr, 8192);
        }
        EXPECT_FALSE(viewer->isFullScreenMode());
        EXPECT_EQ(viewer->parentWidget(), controller->viewerPane());
        EXPECT_FALSE(FullScreenPreviewWindow::window()->isVisible());
    }
    controller->close();
    testsupport::pumpMainFor(0.01);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST(EditorRealPanes, ResourcesAndEffectsTabsShowTheirBrowsersBesideTheViewer)
{
    ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Browsers"));
    ASSERT_TRUE(project);
    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1400, 900);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.3);
    auto closeGuide = [&] {
        if (QWidget* guide = controller->guideWindow())
            guide->close();
    };

    controller->setSourceType(2);
    closeGuide();
    LibrarySourceListView* resources = controller->librarySourceListView();
    ASSERT_TRUE(resources);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !resources->grid()->tiles().isEmpty(); }, 5));
    EXPECT_TRUE(resources->isVisible());
    const int height = controller->middleBand()->height();
    EXPECT_EQ(resources->geometry(), QRect(224, 0, 476, height));
    saveShot(controller, "edit-7-resources.png");

    controller->setSourceType(3);
    EffectTypeView* kinds = controller->effectTypeView();
    ASSERT_TRUE(kinds);
    kinds->chooseEffectType(kinds->rowButton(1));
    closeGuide();
    EffectListView* effects = controller->effectListView();
    ASSERT_TRUE(effects && effects->currentList());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !effects->currentList()->grid()->tiles().isEmpty(); }, 5));
    EXPECT_TRUE(effects->isVisible());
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
    auto checked = [&] {
        QStringList titles;
        for (QAction* item : levels->actions())
            if (item->isChecked())
                titles << (item->data().toInt() == -100 ? QStringLiteral("fit") : item->text());
        return titles;
    };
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

// The editor's answers to the Resources and Effects browsers: the add
// buttons follow the room on the tracks at the playhead, animations go only
// where they may, a selection is previewed on the viewer's own project and
// an empty one brings the project back, a double click plays what is shown,
// and deleting downloaded stock items removes the clips made from their
// project copies after the question, with no undo step.
#include "app/editor/ActionFakePanes.h"
#include "editor/EditLibraryReports.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditViewController.h"
#include "editor/EditViewerPane.h"
#include "editor/TopBarView.h"

#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "editing/VEUndoRedoManager.h"
#include "media/TextDragModel.h"
#include "projects/EditorProjectManager.h"
#include "resources/ResourceDragModel.h"
#include "resources/SoundModel.h"
#include "stock/ThirdSourceModel.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QPointer>

#include <gtest/gtest.h>

namespace {

// The viewer stand-in, noting what it is asked to show.
class ShowingViewer : public editortest::FakeViewer {
public:
    std::vector<std::shared_ptr<VESource>> shown;
    int32_t transition = 0;
    void showMediaItem(const std::shared_ptr<VESource>& clip, bool) override
    {
        shown = {clip};
        model = 3;
    }
    void previewTransition(int32_t type, const std::vector<std::shared_ptr<VESource>>& clips) override
    {
        shown = clips;
        transition = type;
        model = 3;
    }
    void restorePreviewEditModel() override { model = 0; }
};

class EditorLibraryItems : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto& history = VEUndoRedoManager::shareInstance();
        history.clearActions();
        history.setGroupBoundary([](std::function<void()>) {});
        project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Library items"));
        ASSERT_TRUE(project);
        project->setTracks({});
        project->addTrackAtIndex(0, VETrackTypeAudio);
        project->addTrackAtIndex(1, VETrackTypeVideo);
        controller = new EditViewController;
        auto timelinePane = std::make_unique<editortest::FakeTimeline>();
        auto viewerPane = std::make_unique<ShowingViewer>();
        viewer = viewerPane.get();
        controller->setPanes(std::move(timelinePane), std::move(viewerPane));
        controller->setProject(project);
        reports = controller->libraryReports();
    }
    void TearDown() override
    {
        if (controller)
            controller->close();
        testsupport::pumpMainFor(0.01);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        VEUndoRedoManager::shareInstance().clearActions();
        VEUndoRedoManager::shareInstance().setGroupBoundary(nullptr);
    }
    // A clip filling a video track from 0 to 20 s.
    void fillVideoTrack(int64_t index)
    {
        auto clip = std::make_shared<VEVideoSource>();
        clip->setDuration(20);
        ASSERT_TRUE(project->addSource(clip, 0, index, VEProject::kHandleTypeOverwrite, {}));
    }

    std::shared_ptr<VEProject> project;
    QPointer<EditViewController> controller;
    ShowingViewer* viewer = nullptr;
    EditLibraryReports* reports = nullptr;
};

} // namespace

TEST_F(EditorLibraryItems, AddButtonsFollowTheRoomOnTheTracksAtThePlayhead)
{
    controller->setCurrentTime(6.5);
    EXPECT_TRUE(*reports->librarySourceListViewShouldShowTextAddBtn(nullptr)) << "a free video track";
    // Five video tracks, all taken at the playhead: no more video items; sound still goes.
    fillVideoTrack(1);
    for (int64_t index = 2; index <= 5; ++index) {
        project->addTrackAtIndex(index, VETrackTypeVideo);
        fillVideoTrack(index);
    }
    EXPECT_FALSE(*reports->librarySourceListViewShouldShowTextAddBtn(nullptr));
    EXPECT_FALSE(*reports->librarySourceListViewShouldShowStickerAddBtn(nullptr));
    EXPECT_FALSE(*reports->librarySourceListViewShouldShowStockAddBtn(nullptr));
    EXPECT_FALSE(*reports->effectListViewCanAddFilter(nullptr));
    EXPECT_FALSE(*reports->effectListViewShouldShowMaskItemAddedBtn(nullptr));
    EXPECT_TRUE(*reports->librarySourceListViewShouldShowSoundAddBtn(nullptr));
    EXPECT_FALSE(*reports->effectListViewCanAddTransition(nullptr)) << "transitions only by a drop";
    // Past the clips' end there is room again.
    controller->setCurrentTime(21);
    EXPECT_TRUE(*reports->librarySourceListViewShouldShowTextAddBtn(nullptr));
}

TEST_F(EditorLibraryItems, AnimationsGoOntoStickersAndPlainTextsOnly)
{
    struct Case {
        const char* name;
        std::shared_ptr<VESource> clip;
        bool takes;
    };
    auto image = [](int64_t role) {
        auto clip = std::make_shared<VEImageSource>();
        clip->setSubType(role);
        return clip;
    };
    auto text = [](int64_t role) {
        auto clip = std::make_shared<VETextSource>();
        clip->setSubType(role);
        return clip;
    };
    const Case cases[] = {{"none", nullptr, false},
                          {"video", std::make_shared<VEVideoSource>(), false},
                          {"picture", image(1), false},
                          {"sticker", image(2), true},
                          {"plain text", text(0), true},
                          {"animated text", text(7), false}};
    for (const Case& c : cases) {
        controller->setCurrentSource(c.clip);
        EXPECT_EQ(*reports->effectListViewCanAddDynamic(nullptr), c.takes) << c.name;
    }
}

TEST_F(EditorLibraryItems, ASelectionIsPreviewedAndAnEmptyOneBringsTheProjectBack)
{
    mediafixture::Options tone;
    tone.video = false;
    tone.frames = 20;
    const QString file = mediafixture::make(QStringLiteral("chime"), QStringLiteral("mp3"), tone);
    ASSERT_FALSE(file.isEmpty());
    auto sound = std::make_shared<SoundModel>(QVariantMap{{"slug", "chime"}}, QFileInfo(file).path());
    // The sound's own file: the model names it by its slug in its folder.
    ASSERT_TRUE(QFile::rename(file, sound->localFilePath()) || QFileInfo(sound->localFilePath()).isFile());
    reports->librarySourceListViewDidselectSounds(nullptr, {sound});
    ASSERT_EQ(viewer->shown.size(), 1u);
    EXPECT_EQ(viewer->shown.front()->filePath(), sound->localFilePath());
    EXPECT_EQ(viewer->shown.front()->info()->assetName(), sound->curlanguageName());
    EXPECT_EQ(viewer->editModelType(), 3);
    EXPECT_FALSE(controller->topBar()->aspectTypeEnabled());
    reports->librarySourceListViewDidselectSounds(nullptr, {});
    EXPECT_EQ(viewer->editModelType(), 0);
    EXPECT_TRUE(controller->topBar()->aspectTypeEnabled());

    // A text preset of the special kind: role 7, centred on the canvas.
    reports->librarySourceListViewDidselectTexts(nullptr, {ResourceDragModel::text(QStringLiteral("t14"), 15)});
    ASSERT_EQ(viewer->shown.size(), 1u);
    const auto title = viewer->shown.front();
    EXPECT_EQ(title->subType(), 7);
    EXPECT_NEAR(title->baseFrame().center().x(), project->videoSize().width() / 2, 0.5);
    EXPECT_NEAR(title->baseFrame().center().y(), project->videoSize().height() / 2, 0.5);
    // A double click while a library item is shown plays the one shown.
    const int plays = viewer->plays;
    reports->librarySourceListViewDidTextDoubleClicked(nullptr, ResourceDragModel::text(QStringLiteral("t2"), 2));
    EXPECT_EQ(viewer->shown.front(), title);
    EXPECT_EQ(viewer->plays, plays + 1);

    // A transition between the two preview pictures; a stock file that is gone leaves the preview.
    reports->effectListViewDidSelectTransitions(nullptr, {QVariantMap{{"typeString", "Cross"}}});
    EXPECT_EQ(viewer->shown.size(), 2u);
    EXPECT_NE(viewer->transition, 0);
    reports->librarySourceListViewDidSelectStockFiles(nullptr, {QStringLiteral("/nowhere/gone.gif")});
    EXPECT_EQ(viewer->editModelType(), 0);
}

TEST_F(EditorLibraryItems, DeletingDownloadedStockItemsRemovesTheirClipsWithoutAnUndoStep)
{
    auto used = ThirdSourceModel::make(ThirdSourceModel::Kind::Pexels, QVariantMap{{"id", "4417"}});
    auto unused = ThirdSourceModel::make(ThirdSourceModel::Kind::Pexels, QVariantMap{{"id", "5120"}});
    ASSERT_TRUE(used && unused);
    const QString copy = EditLibraryReports::projectCopyPath(project->projectPath(), *used);
    ASSERT_TRUE(copy.startsWith(project->projectPath() + QLatin1Char('/')));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(copy).path()));
    QImage picture(32, 18, QImage::Format_RGB32);
    picture.fill(QColor(20, 160, 90));
    ASSERT_TRUE(picture.save(copy, QFileInfo(copy).suffix().isEmpty() ? "png" : nullptr));
    auto clip = std::make_shared<VEImageSource>();
    clip->setFilePath(copy);
    clip->setSubType(1);
    clip->setDuration(2.5);
    ASSERT_TRUE(project->addSource(clip, 0, 1, VEProject::kHandleTypeOverwrite, {}));
    const int steps = VEUndoRedoManager::shareInstance().undoCount();

    std::vector<int> asked;
    reports->deleteQuestion = [&](int message) {
        asked.push_back(message);
        return asked.size() > 1; // Cancel the first time, Delete the second
    };
    reports->librarySourceListViewDidDeleteStockItems(nullptr, {used, unused}, false);
    EXPECT_EQ(project->assetClips().size(), 1u) << "Cancel deletes nothing";
    reports->librarySourceListViewDidDeleteStockItems(nullptr, {used, unused}, false);
    EXPECT_EQ(asked, (std::vector<int>{1, 1})) << "a clip uses one of them";
    EXPECT_TRUE(project->assetClips().empty());
    EXPECT_TRUE(QFileInfo(copy).isFile()) << "the project copy stays";
    VEUndoRedoManager::shareInstance().closeGroup();
    EXPECT_EQ(VEUndoRedoManager::shareInstance().undoCount(), steps) << "no undo step";

    // Unused items ask the other question.
    reports->librarySourceListViewDidDeleteStockItems(nullptr, {unused}, false);
    EXPECT_EQ(asked.back(), 2);
}

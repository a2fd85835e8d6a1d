// The stock browser in the editor window's Resources tab, against a loopback
// server: trending tiles with their pictures, a search for a word, a chosen
// item downloaded with progress, then added to the media bin and to the
// project. With TAVLO_SHOT_DIR set each step's window is saved there.
#include "app/stock/StockServerStub.h"

#include "resources/ThirdSourceView.h"
#include "stock/StockServiceClient.h"
#include "stock/ThirdSourceManager.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "editing/VEUndoRedoManager.h"
#include "editor/EditViewController.h"
#include "editor/EditWindow.h"
#include "media/FileDragModel.h"
#include "media/MediaListView.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLMediaSource.h"
#include "resources/LibrarySourceListView.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QMimeData>
#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

namespace {

using Service = StockServiceSettings::Service;

void save(QWidget* widget, const QString& name)
{
    const QByteArray dir = qgetenv("TAVLO_SHOT_DIR");
    if (!dir.isEmpty())
        widget->grab().save(QDir(QString::fromLocal8Bit(dir)).filePath(name + QStringLiteral(".png")));
}

// An editor window on the project, shown, with no undo steps from before.
EditViewController* openEditor(const std::shared_ptr<VEProject>& project)
{
    VEUndoRedoManager::shareInstance().clearActions();
    auto* controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(1400, 900);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.3);
    return controller;
}

// The editor's part of the Resources pane's stock reports, as the editor answers them.
struct StockAdds : LibrarySourceListViewDelegate {
    std::vector<ResourceDragModel> added;
    std::optional<bool> librarySourceListViewShouldShowStockAddBtn(LibrarySourceListView*) override { return true; }
    void librarySourceListViewDidAddFile(LibrarySourceListView*, const ResourceDragModel& m) override { added.push_back(m); }
};

// The stock clients and the download list live for the process: a test
// starts with the service's lists empty, as at a first start, and takes what
// it downloaded away again, as the Download list's removal does.
struct FreshStock {
    FreshStock()
    {
        StockServiceClient& pexels = StockServiceClient::client(ThirdSourceModel::Kind::Pexels);
        pexels.defaultImages.clear();
        pexels.defaultVideos.clear();
        pexels.searchDatas.clear();
        pexels.pageIndex = 1;
    }
    ~FreshStock()
    {
        ThirdSourceManager& downloads = ThirdSourceManager::manager();
        downloads.removeDownloadSourceModels(downloads.downloadInfo(ThirdSourceModel::Kind::Pexels));
    }
};

TEST(StockInEditor, TrendingSearchAndADownloadThatLandsInTheMediaBin)
{
    FreshStock fresh;
    StockServerStub stub;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(stub.url(), StockServiceSettings::baseURLKey(Service::Pexels));
    defaults.setObject(QStringLiteral("test-key"), StockServiceSettings::apiKeyKey(Service::Pexels));
    const QColor colours[] = {QColor(200, 60, 30), QColor(30, 120, 200), QColor(60, 170, 80), QColor(220, 190, 40)};
    for (int i = 0; i < 4; ++i)
        stub.route(QStringLiteral("/pic%1.png").arg(i),
                   StockStubReply{200, "image/png", stockStubPng(colours[i], QSize(320, 180))});
    // A big picture for the download, so its progress shows.
    // A picture reader stops at the picture's end, so the padding only makes the file long.
    stub.route("/large.png", StockStubReply{200, "image/png",
                                            stockStubPng(QColor(150, 40, 190), QSize(1600, 900)) + QByteArray(24 << 20, '\0'),
                                            400});
    auto answer = [&stub](const QString& tag, int page) {
        QJsonArray items;
        for (int i = 0; page <= 2 && i < 8; ++i)
            items.append(QJsonObject{
                {"id", QStringLiteral("%1%2%3").arg(tag).arg(page).arg(i)},
                {"width", 1600},
                {"height", 900},
                {"src", QJsonObject{{"small", stub.url(QStringLiteral("/pic%1.png").arg((i + page) % 4))},
                                    {"large", stub.url("/large.png")}}}});
        StockStubReply reply;
        reply.body = QJsonDocument(QJsonObject{{"photos", items}}).toJson();
        return reply;
    };
    stub.route("/v1/curated", [&](const StockStubRequest& r) { return answer("t", r.query("page").toInt()); });
    stub.route("/v1/search", [&](const StockStubRequest& r) { return answer(r.query("query"), r.query("page").toInt()); });

    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Stock"));
    ASSERT_TRUE(project);
    QPointer<EditViewController> controller = openEditor(project);

    // The Resources tab, on the photo-and-video service.
    controller->setSourceType(2);
    LibrarySourceListView* list = controller->librarySourceListView();
    ASSERT_NE(list, nullptr);
    StockAdds adds;
    list->delegate = &adds;
    controller->librarySourceView()->setResourceListType(8);
    controller->librarySourceViewDidSelectListType(controller->librarySourceView(), 8);
    ThirdSourceView* browser = list->thirdSourceView();
    ASSERT_NE(browser, nullptr);
    ASSERT_TRUE(browser->isVisible());
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] {
            const auto tiles = browser->tiles();
            return tiles.size() == 16 && std::all_of(tiles.begin(), tiles.end(), [](auto* t) { return t->hasPicture(); });
        },
        // Sixteen downloads on a pool of two threads, sanitised, on a
        // machine of two processors building beside them: 20 s and more.
        60));
    EXPECT_EQ(stub.requestsTo("/v1/curated").value(0).headers.value("authorization"), QByteArray("test-key"));
    save(controller->editWindow(), "stock-trending");

    // A search for a word.
    browser->typeSearchText("forest");
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return browser->infomationArr().value(0) &&
                                                        browser->infomationArr().value(0)->sourceIDText() == "forest10"; },
                                           5));
    testsupport::pumpMainUntil([&] { return browser->tiles().value(0) && browser->tiles().value(0)->hasPicture(); }, 5);
    save(controller->editWindow(), "stock-search");
    if (browser->searchPopWindow())
        browser->searchPopWindow()->hide();

    // A chosen item downloads with progress.
    testsupport::pumpMainUntil([&] { return !browser->isLoadingMore(); }, 5);
    ThirdSourceItem* tile = browser->tiles().at(2);
    const auto item = tile->sourceModel();
    const QString path = ThirdSourceManager::manager().localFilePathForModel(item);
    double progress = -1;
    auto& center = foundation::NotificationCenter::defaultCenter();
    tile->simulateEnter();
    tile->clickAdd();
    QPointer<ThirdSourceItem> watched(tile);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return watched && watched->isDownloading() &&
                                                        watched->buttonImage() == "ic_text_downloading"; }, 5));
    testsupport::pumpMainUntil([&] { return !watched || watched->shownProgress() > 0; }, 5);
    if (watched)
        progress = watched->shownProgress();
    save(controller->editWindow(), "stock-downloading");
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ThirdSourceManager::manager().isSourceModelDownloaded(item); }, 10));
    testsupport::pumpMainFor(0.2);
    EXPECT_GT(progress, 0.0);
    EXPECT_TRUE(QImage(path).size() == QSize(1600, 900)) << path.toStdString();
    (void)center;

    // Added: the tile's payload is the downloaded file; it joins the media bin and the project.
    ThirdSourceItem* ready = browser->tiles().at(2);
    ready->simulateEnter();
    EXPECT_EQ(ready->buttonImage(), QStringLiteral("ic_file_add"));
    save(controller->editWindow(), "stock-downloaded");
    ready->clickAdd();
    ASSERT_EQ(adds.added.size(), 1u);
    EXPECT_EQ(adds.added[0].value("FilePath").toString(), path);
    EXPECT_TRUE(adds.added[0].value("isThirdSource").toBool());
    controller->mediaListViewDidImportFiles(nullptr, {QUrl::fromLocalFile(path)});
    testsupport::pumpMainFor(0.3);
    const auto& bin = ProjectEditorState::of(*project).mediaSources;
    EXPECT_TRUE(std::any_of(bin.begin(), bin.end(), [&](const auto& m) { return m && m->filePath == path; }));
    const size_t clipsBefore = project->assetClips().size();
    controller->sourceViewDragObjectHandle({}, nullptr, *adds.added[0].model(), 0, nullptr);
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(project->assetClips().size(), clipsBefore + 1);

    // The Download list holds it; the media bin shows it.
    browser->changeShowType(true);
    EXPECT_EQ(browser->infomationArr().size(), 1);
    testsupport::pumpMainUntil([&] { return browser->tiles().value(0) && browser->tiles().value(0)->hasPicture(); }, 5);
    save(controller->editWindow(), "stock-downloads");
    controller->setSourceType(1);
    testsupport::pumpMainFor(0.5);
    save(controller->editWindow(), "stock-media-bin");
    delete controller;
}

TEST(StockInEditor, TheAddButtonAndADropOnTheBinBringAStockItemIntoTheMediaBin)
{
    FreshStock fresh;
    StockServerStub stub;
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(stub.url(), StockServiceSettings::baseURLKey(Service::Pexels));
    defaults.setObject(QStringLiteral("test-key"), StockServiceSettings::apiKeyKey(Service::Pexels));
    stub.route("/thumb.png", StockStubReply{200, "image/png", stockStubPng(QColor(90, 90, 200), QSize(160, 90))});
    stub.route("/harbour.png", StockStubReply{200, "image/png", stockStubPng(QColor(200, 60, 30), QSize(640, 360))});
    stub.route("/market.png", StockStubReply{200, "image/png", stockStubPng(QColor(30, 160, 90), QSize(360, 640))});
    stub.route("/v1/curated", [&stub](const StockStubRequest& r) {
        QJsonArray items;
        if (r.query("page") == QLatin1String("1"))
            for (const char* name : {"harbour", "market"})
                items.append(QJsonObject{{"id", QStringLiteral("77%1").arg(QLatin1String(name).size())},
                                         {"width", 640},
                                         {"height", 360},
                                         {"src", QJsonObject{{"small", stub.url("/thumb.png")},
                                                             {"large", stub.url(QStringLiteral("/%1.png").arg(QLatin1String(name)))}}}});
        StockStubReply reply;
        reply.body = QJsonDocument(QJsonObject{{"photos", items}}).toJson();
        return reply;
    });

    // The process's client may hold an earlier test's lists: this browser asks afresh.
    StockServiceClient& pexels = StockServiceClient::client(ThirdSourceModel::Kind::Pexels);
    pexels.defaultImages.clear();
    pexels.defaultVideos.clear();
    pexels.searchDatas.clear();
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Stock to bin"));
    ASSERT_TRUE(project);
    QPointer<EditViewController> controller = openEditor(project);
    controller->setSourceType(1); // the bin, with its folder
    testsupport::pumpMainFor(0.2);
    MediaListView* bin = controller->mediaListView();
    ASSERT_TRUE(bin);
    controller->setSourceType(2);
    controller->librarySourceView()->setResourceListType(8);
    controller->librarySourceViewDidSelectListType(controller->librarySourceView(), 8);
    ThirdSourceView* browser = controller->librarySourceListView()->thirdSourceView();
    ASSERT_TRUE(browser);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return browser->tiles().size() == 2; }, 10));
    const auto inBin = [&](const QString& name) {
        for (const auto& item : ProjectEditorState::of(*project).mediaSources)
            if (item && QFileInfo(item->filePath).fileName() == name)
                return item;
        return std::shared_ptr<TLMediaSource>();
    };
    const QString projectFolder = QDir(project->projectPath()).absolutePath();

    // The add button of a downloaded tile: a clip at the playhead, and the item in the bin.
    ThirdSourceItem* first = browser->tiles().at(0);
    const auto harbour = first->sourceModel();
    const QString harbourName = QFileInfo(ThirdSourceManager::manager().localFilePathForModel(harbour)).fileName();
    first->simulateEnter();
    first->clickAdd(); // downloads
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ThirdSourceManager::manager().isSourceModelDownloaded(harbour); }, 10));
    testsupport::pumpMainFor(0.2);
    ThirdSourceItem* ready = browser->tiles().at(0);
    ready->simulateEnter();
    ASSERT_EQ(ready->buttonImage(), QStringLiteral("ic_file_add"));
    const size_t clips = project->assetClips().size();
    ready->clickAdd();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return inBin(harbourName) && controller->needFetchMediaSources().empty(); }, 10));
    EXPECT_EQ(project->assetClips().size(), clips + 1);
    // The bin's item is the project's own copy, not the download a removal from the Download list deletes.
    EXPECT_TRUE(QFileInfo(inBin(harbourName)->filePath).absoluteFilePath().startsWith(projectFolder))
        << inBin(harbourName)->filePath.toStdString();
    EXPECT_EQ(inBin(harbourName)->sourceType, 2);

    // A tile not yet downloaded, dragged onto the bin: fetched, then in the bin.
    ThirdSourceItem* second = browser->tiles().at(1);
    const auto market = second->sourceModel();
    const QString marketName = QFileInfo(ThirdSourceManager::manager().localFilePathForModel(market)).fileName();
    ASSERT_FALSE(ThirdSourceManager::manager().isSourceModelDownloaded(market));
    ASSERT_TRUE(second->simulateDrag({10, 10}, {30, 10}));
    std::unique_ptr<QMimeData> payload(second->lastDragModel()->mimeData());
    controller->setSourceType(1);
    testsupport::pumpMainFor(0.2);
    const QPoint inside = bin->rect().center();
    QDragEnterEvent enter(inside, Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bin, &enter);
    ASSERT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(inside), Qt::CopyAction | Qt::MoveAction, payload.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(bin, &drop);
    EXPECT_EQ(drop.dropAction(), Qt::CopyAction);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return inBin(marketName) && controller->needFetchMediaSources().empty(); }, 10));
    EXPECT_TRUE(QFileInfo(inBin(marketName)->filePath).absoluteFilePath().startsWith(projectFolder));
    EXPECT_EQ(inBin(marketName)->sourceSize, QSizeF(360, 640));
    EXPECT_EQ(project->assetClips().size(), clips + 1) << "a drop on the bin adds no clip";
    EXPECT_TRUE(controller->waitingAddSources().isEmpty());
    delete controller;
}

} // namespace

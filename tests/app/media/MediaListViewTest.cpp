// The media bin: which items it shows and in what order, what the list's
// columns say of an item, and what the selection reports to the editor.
#include "media/CustomHeaderCell.h"
#include "media/DeviceAlertWindow.h"
#include "media/FileDragModel.h"
#include "media/FileRelocateWindow.h"
#include "media/MediaListCell.h"
#include "media/MediaListRowView.h"
#include "media/MediaListView.h"
#include "media/MediaListViewDelegate.h"
#include "media/ImportProgressWindow.h"
#include "media/MediaThumbItem.h"
#include "media/MediaThumbPreview.h"
#include "media/MediaTipView.h"
#include "shell/TLMediaModel.h"
#include "projects/TLFolder.h"
#include "projects/TLFolderManager.h"
#include "projects/TLMediaSource.h"
#include "media/TLDataManager.h"
#include "editing/VEUndoRedoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "projects/ProjectEditorState.h"
#include "shell/MainMenu.h"
#include "uikit/CustomMenu.h"
#include "uikit/SystemColorManager.h"
#include "support/TestSupport.h"

#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"

#include <QApplication>
#include <QAbstractItemView>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include <array>
#include <thread>

#include <gtest/gtest.h>

namespace {

// Stands in for the editor in the tests below. Each callback stores plain values, such as file
// names, instead of the items themselves, so a later change to an item does not alter what was
// recorded. Tests that need further callbacks derive from it and inherit these answers.
struct ListRecorder : MediaListViewDelegate {
    // Read each time the view asks whether it may reload, so a test can flip it halfway and see
    // the display stay as it was.
    bool canReload = true;
    int unselected = 0;
    // One entry per selection report, oldest first. Tests mostly look at back(), the state after
    // the latest change, because a single selectAll() or a click may lead to more than one report.
    std::vector<QStringList> reports;
    QStringList deleted;
    bool withClips = false;
    // Appends to the names but overwrites withClips, so after several deletions the list covers
    // them all while the flag speaks of the last one.
    void mediaListViewDidDeleteMediaSources(MediaListView*, const Sources& items, bool, bool clips) override
    {
        for (const auto& s : items)
            deleted << s->fileName;
        withClips = clips;
    }
    bool mediaListViewCanReloadData(MediaListView*) override { return canReload; }
    void mediaListViewDidUnSelectedFiles(MediaListView*) override { ++unselected; }
    void mediaListViewDidSelectSources(MediaListView*, const Sources& sources) override
    {
        QStringList names;
        for (const auto& s : sources)
            names << s->fileName;
        reports.push_back(names);
    }
};

// Only the ID is filled in. That is enough for the view to pick its items, as it compares folder
// IDs; the project and favourites folders are told apart by their constant IDs in the same way.
std::shared_ptr<TLFolder> listFolderWithID(const QString& id)
{
    auto folder = std::make_shared<TLFolder>();
    folder->folderID = id;
    return folder;
}

// Reduces items to file names in display order, so one comparison checks both which items are
// shown and how they are sorted.
QStringList names(const MediaListView::Sources& sources)
{
    QStringList list;
    for (const auto& s : sources)
        list << s->fileName;
    return list;
}

// Gives each test a fresh project whose bin holds four items, with files in a temporary directory.
// List order is clip.mov, Beach.png, song.mp3, holiday clip.mov; the project folder displays
// Beach.png, song.mp3, clip.mov. Many tests use those indexes directly, so adding or reordering an
// item here moves the rows and positions they expect.
class MediaBin : public ::testing::Test {
protected:
    // Also called by hand in the deletion test to start each case anew. It therefore replaces the
    // project and clears the list before adding, while the temporary directory and so every file
    // path stays the same.
    void SetUp() override
    {
        // An assertion and not an expectation: without a directory each path built below would be
        // meaningless, so the test stops here.
        ASSERT_TRUE(dir.isValid());
        project = VEProject::init();
        auto& list = ProjectEditorState::of(*project).mediaSources;
        list.clear();
        // Ids out of list order, one favourite in another folder, one file gone.
        add("2026121804100002", "clip.mov", 1, TLFolderManager::kProjectMediaFolderID, true, false);
        add("2026121804300007", "Beach.png", 2, TLFolderManager::kProjectMediaFolderID, true, true);
        add("2026121804200001", "song.mp3", 3, TLFolderManager::kProjectMediaFolderID, false, false);
        add("2026121804000004", "holiday clip.mov", 1, QStringLiteral("2026121800000000"), true, true);
    }

    // Types 1, 2 and 3 are video, picture and sound, and the other facts follow from the type: a
    // picture has no duration or sample rate, a sound has no size, and only a video has a frame
    // rate. With present false no file is created, which is what makes an item count as missing.
    void add(const char* id, const char* name, int type, const QString& folder, bool present, bool favourite)
    {
        auto item = std::make_shared<TLMediaSource>();
        item->mediaSourceID = QString::fromLatin1(id);
        item->fileName = QString::fromLatin1(name);
        item->filePath = dir.filePath(item->fileName);
        item->sourceType = type;
        item->folderID = folder;
        item->isCollected = favourite;
        // 3725.5 seconds is 1 hour, 2 minutes and 5.5 seconds, which the list and the tip show as
        // "01:02:05". The preview test also divides this number to get the frame times it expects.
        item->sourceDuration = type == 2 ? 0 : 3725.5;
        item->sourceSize = type == 3 ? QSizeF() : QSizeF(1920, 1080);
        item->fps = type == 1 ? 29.97 : 0;
        item->sampleRate = type == 2 ? 0 : 48000;
        // The type becomes the second digit of the minute, so a video gets 04:11:00, a picture
        // 04:12:00 and a sound 04:13:00. These times deliberately disagree with the order of the
        // IDs, which are what the display sorts by.
        item->createDateStr = QStringLiteral("2026-12-18 04:1%1:00").arg(type);
        // An empty file is enough, because these tests depend on whether the path exists and not
        // on what a video or sound contains.
        if (present) {
            QFile f(item->filePath);
            EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        }
        if (type == 2) {
            QImage picture(160, 90, QImage::Format_RGB32);
            picture.fill(QColor(40, 120, 200));
            // The painter is a temporary that ends with this statement. It must be gone before the
            // image is copied into the item on the next line, since an image should not be copied
            // while it is being painted on.
            QPainter(&picture).fillRect(0, 60, 160, 30, QColor(230, 200, 120));
            item->thumbImg = picture;
        }
        ProjectEditorState::of(*project).mediaSources.push_back(item);
    }

    // Reload and let the deferred display step run.
    static void settle() { QApplication::processEvents(); }

    // The project folder's three items as a list, displayed.
    void showListOfTheProjectFolder(MediaListView& view)
    {
        view.resize(640, 380);
        view.setProject(project);
        view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
        // The view starts as a grid, so the list has to be asked for. Switching after the folder
        // is set and before events run means one settle() covers both changes.
        view.setIsThumbnailMode(false);
        settle();
    }

    // Removes the directory and everything in it when the fixture is destroyed, after the test
    // body and its views are gone.
    QTemporaryDir dir;
    std::shared_ptr<VEProject> project;
};

} // namespace

// Sorting goes by descending ID: 2026121804300007 (Beach.png), then 2026121804200001 (song.mp3),
// then 2026121804100002 (clip.mov). By creation time song.mp3 at 04:13 would lead, so the expected
// list tells the two orders apart. The favourites are taken from all folders, which is why holiday
// clip.mov turns up there and nowhere else.
TEST_F(MediaBin, ShowsTheFolderNewestFirstAndSearchesCaseSensitively)
{
    MediaListView view;
    view.resize(700, 420);
    view.setProject(project);
    // Changes to the project, folder, search or display mode are shown in a deferred step, so the
    // event loop has to run before the displayed items are checked.
    settle();
    EXPECT_TRUE(view.sourceArrM().empty()) << "no folder set yet";

    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    settle();
    EXPECT_EQ(names(view.sourceArrM()), (QStringList{"Beach.png", "song.mp3", "clip.mov"}));
    EXPECT_FALSE(view.isEmptyViewShown());
    EXPECT_EQ(view.listCollectionView()->count(), 3);

    const struct {
        const char* search;
        QStringList shown;
    } searches[] = {{"Clip", {}}, {"clip", {"clip.mov"}}, {"holiday", {}}, {".", {"Beach.png", "song.mp3", "clip.mov"}}};
    // "Clip" finds nothing because case counts, and "holiday" finds nothing because that item lies
    // in another folder: a search narrows the current folder and does not reach beyond it. The dot
    // matches every name, which shows that the extension is searched too and that the text is
    // taken literally or matches any character.
    for (const auto& s : searches) {
        view.setSearchText(QString::fromLatin1(s.search));
        settle();
        EXPECT_EQ(names(view.sourceArrM()), s.shown) << s.search;
        // Even when no item matches, the empty view stays hidden. It stands for a folder without
        // content, as the unknown folder ID at the end shows, and not for a search without
        // results.
        EXPECT_FALSE(view.isEmptyViewShown()) << "a search keeps the content: " << s.search;
    }
    // The search text outlives a change of folder, so it is cleared before the next folder is set;
    // otherwise the last search would still filter the favourites.
    view.setSearchText({});

    view.setTlFolder(listFolderWithID(TLFolderManager::kFavoriteFolderID));
    settle();
    EXPECT_EQ(names(view.sourceArrM()), (QStringList{"Beach.png", "holiday clip.mov"}));

    view.setTlFolder(listFolderWithID(QStringLiteral("2026121899999999")));
    settle();
    EXPECT_TRUE(view.sourceArrM().empty());
    EXPECT_TRUE(view.isEmptyViewShown());
}

TEST_F(MediaBin, AnEditorThatRefusesReloadsKeepsTheDisplay)
{
    ListRecorder editor;
    MediaListView view;
    view.setDelegate(&editor);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    settle();
    editor.canReload = false;
    // Drops holiday clip.mov from the end and clip.mov from the front. The project folder would
    // then hold two items, so a count of three after the reload shows that the refusal held.
    ProjectEditorState::of(*project).mediaSources.pop_back();
    ProjectEditorState::of(*project).mediaSources.erase(ProjectEditorState::of(*project).mediaSources.begin());
    view.reloadData();
    settle();
    EXPECT_EQ(view.sourceArrM().size(), 3u);
}

// Checks the text of each column without building a view, since the content is computed from the
// item and the column identifier alone. A fact that is zero or not known gives "--" in the dimmed
// style, and so does an identifier the cell does not recognise.
TEST_F(MediaBin, ListColumnsDescribeTheItem)
{
    TLMediaSource video;
    video.fileName = QStringLiteral("clip.mov");
    video.sourceType = 1;
    // The fraction .9 is there to tell truncation from rounding: the expected "01:02:05" drops it,
    // while rounding would give "01:02:06".
    video.sourceDuration = 3725.9;
    video.sourceSize = QSizeF(1920, 1080);
    video.fps = 29.97;
    video.sampleRate = 0;
    TLMediaSource empty;
    // The rows hold references to the two items above and not copies, so both must outlive the
    // table.
    const struct {
        const TLMediaSource& item;
        QString column;
        const char* text;
        bool dimmed;
    } cases[] = {
        {video, MediaListCell::kName, "clip.mov", false},     {video, MediaListCell::kLength, "01:02:05", false},
        {empty, MediaListCell::kLength, "--", true},          {video, MediaListCell::kSize, "1920x1080", false},
        {video, MediaListCell::kFrame, "29.97", false},       {video, MediaListCell::kSample, "--", true},
        {video, MediaListCell::kSourceType, "Video", false},  {empty, MediaListCell::kSourceType, "--", true},
        {empty, MediaListCell::kFormat, "--", true},          {video, MediaListCell::kAddData, "--", true},
        {video, QStringLiteral("unknown"), "--", true},
    };
    for (const auto& c : cases) {
        const MediaListCell::Content content = MediaListCell::contentForColumn(c.item, c.column);
        EXPECT_EQ(content.text, QString::fromLatin1(c.text)) << c.column.toStdString();
        EXPECT_EQ(content.dimmed, c.dimmed) << c.column.toStdString();
    }
}

// The two displays treat a missing file differently. The grid reports every selected tile. The
// list leaves missing rows out of a larger selection, reports a missing row when it is selected
// alone, and in both cases keeps it out of selectMediaSources().
TEST_F(MediaBin, SelectionReportsLeaveMissingFilesOutOfTheListButNotTheGrid)
{
    ListRecorder editor;
    MediaListView view;
    view.setDelegate(&editor);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    settle();

    // Grid: Beach.png, song.mp3 (missing), clip.mov.
    QListWidget* grid = view.listCollectionView();
    grid->selectAll();
    ASSERT_FALSE(editor.reports.empty());
    EXPECT_EQ(editor.reports.back(), (QStringList{"Beach.png", "song.mp3", "clip.mov"}));
    // Deselecting one of three reports the two that stay.
    const int before = editor.unselected;
    grid->item(0)->setSelected(false);
    EXPECT_EQ(editor.reports.back(), (QStringList{"song.mp3", "clip.mov"}));
    EXPECT_EQ(names(view.selectMediaSources()), (QStringList{"song.mp3", "clip.mov"}));
    EXPECT_EQ(editor.unselected, before);

    view.setIsThumbnailMode(false);
    settle();
    // Switching the display drops the selection, so the two items still selected in the grid do
    // not carry over to the list.
    EXPECT_TRUE(view.selectMediaSources().empty());
    QTableWidget* list = view.listTableView();
    list->selectRow(1);
    EXPECT_EQ(editor.reports.back(), (QStringList{"song.mp3"})) << "one missing row is reported alone";
    // The lone missing row was reported to the editor just above, yet the view does not hand it
    // out as a selected source. Code that acts on selectMediaSources() therefore never meets it in
    // the list.
    EXPECT_TRUE(view.selectMediaSources().empty());
    // ... and offers the missing-file sheet, as a tile does.
    ASSERT_TRUE(MediaListView::isRelocateSheetOpen());
    ASSERT_TRUE(view.fileRelocateWindow());
    view.fileRelocateWindow()->reject();
    EXPECT_FALSE(MediaListView::isRelocateSheetOpen());
    // Row 1 is selected along with the others, but song.mp3 is missing from the report because
    // there are now present files to report.
    list->selectAll();
    EXPECT_EQ(editor.reports.back(), (QStringList{"Beach.png", "clip.mov"}));
    list->clearSelection();
    EXPECT_TRUE(view.selectMediaSources().empty());
}

// A header move that would displace the name column is undone, whether the name itself is dragged
// away or another column is dropped in front of it. Other moves are kept, and the column info
// array follows the visual order.
TEST_F(MediaBin, TheNameColumnStaysFirst)
{
    MediaListView view;
    QHeaderView* header = view.listTableView()->horizontalHeader();
    header->moveSection(0, 3);
    EXPECT_EQ(header->logicalIndex(0), 0);
    header->moveSection(4, 0);
    EXPECT_EQ(header->logicalIndex(0), 0);
    // Logical column 2 is the length, after the name at 0 and the "Use" column at 1. Once it is
    // moved to position 5, its entry must be found at index 5 of the info array.
    header->moveSection(2, 5);
    EXPECT_EQ(view.columnInfoArrM().at(5).toMap().value("identifier"), QVariant(MediaListCell::kLength));
}

// Grabs the same bin in both displays and checks that the pictures differ. A tile is selected
// first, so the grid picture also takes in the selected look.
TEST_F(MediaBin, RendersBothDisplays)
{
    MediaListView view;
    view.resize(640, 380);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    settle();
    view.listCollectionView()->item(2)->setSelected(true);
    // Optional prefix for saving the two pictures. With the variable set to "/tmp/bin" the files
    // are /tmp/bin-grid.png and /tmp/bin-list.png; when it is unset or empty nothing is written.
    const QString out = qEnvironmentVariable("TAVLO_MEDIA_BIN_PNG");
    const QImage grid = view.grab().toImage();
    view.setIsThumbnailMode(false);
    settle();
    const QImage list = view.grab().toImage();
    EXPECT_FALSE(grid.isNull());
    EXPECT_NE(grid, list);
    if (!out.isEmpty()) {
        grid.save(out + QStringLiteral("-grid.png"));
        list.save(out + QStringLiteral("-list.png"));
    }
}

TEST_F(MediaBin, TheModeButtonShowsThePictureOfTheOtherDisplay)
{
    ListRecorder editor;
    MediaListView view;
    view.setDelegate(&editor);
    view.resize(640, 380);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view.show();
    settle();
    const QImage list = ui::imageNamed(QStringLiteral("ic_fileType_list")).toImage();
    const QImage grid = ui::imageNamed(QStringLiteral("ic_fileType_suolvetu")).toImage();
    ASSERT_FALSE(list.isNull());
    ASSERT_FALSE(grid.isNull());
    // Starting in the grid, each click shows the other display and its picture.
    for (const bool thumbnails : {true, false, true}) {
        const char* name = thumbnails ? "ic_fileType_list" : "ic_fileType_suolvetu";
        // The button's object name is the name of the picture it carries, and it changes with the
        // mode. That is why it is looked up again on each round; finding it by the expected name
        // already proves half of the case.
        auto* button = view.findChild<QPushButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(button->text().isEmpty());
        // The distance is small for like pictures. The gap between the limits, at most 40 for the
        // right picture and more than 80 for the other, keeps small rendering differences from
        // passing or failing the case by chance.
        EXPECT_LE(testsupport::pictureDistance(*button, thumbnails ? list : grid), 40) << name;
        EXPECT_GT(testsupport::pictureDistance(*button, thumbnails ? grid : list), 80) << name;
        button->click();
        EXPECT_EQ(view.isThumbnailMode(), !thumbnails);
    }
    // Nothing was selected, yet each of the three clicks counts: a change of display always tells
    // the editor that the selection is gone.
    EXPECT_EQ(editor.unselected, 3);
}

// The question is raised only when the deletion would leave a clip without any bin entry for its
// file. While a twin entry with the same path stays, the used item goes without asking and the
// clips are left alone. A confirmed deletion passes the clips flag on to the editor.
TEST_F(MediaBin, DeletingAskedOnlyWhenNoSurvivingTwinKeepsAClipSupplied)
{
    // clip.mov is used by a clip; a twin entry of the same file is added.
    auto clip = std::make_shared<VESource>();
    // The clip is tied to the bin item through its file path alone, so it counts as using both
    // clip.mov and its twin.
    clip->setFilePath(dir.filePath("clip.mov"));
    project->assetClips().push_back(clip);
    auto& list = ProjectEditorState::of(*project).mediaSources;
    // Copies the item and thereby its path. Only the ID and the displayed name are changed, which
    // makes it a second entry for the same file.
    auto twin = std::make_shared<TLMediaSource>(*list[0]);
    twin->mediaSourceID = QStringLiteral("2026121804500009");
    twin->fileName = QStringLiteral("clip twin.mov");
    list.push_back(twin);
    // These are shared pointers of their own, so the items live on when SetUp() below replaces the
    // project they came from.
    const auto used = list[0];
    const auto unused = list[1];

    const struct {
        const char* what;
        MediaListView::Sources items;
        bool answer;
        bool asked;
        bool deleted;
    } cases[] = {
        {"unused: no question", {unused}, false, false, true},
        {"used, twin stays: no question", {used}, false, false, true},
        {"used and its twin together: asked, cancelled", {used, twin}, false, true, false},
        {"used and its twin together: asked, deleted", {used, twin}, true, true, true},
    };
    for (const auto& c : cases) {
        // Each case deletes from the bin, so the project is rebuilt first. The clip, the twin and
        // the two original items are then put back, because the case table refers to exactly those
        // objects and the new project holds others with the same paths. The list has five entries
        // at that point.
        SetUp();
        project->assetClips().push_back(clip);
        auto& fresh = ProjectEditorState::of(*project).mediaSources;
        fresh.push_back(twin);
        fresh[0] = used;
        fresh[1] = unused;
        ListRecorder editor;
        MediaListView view;
        view.setDelegate(&editor);
        view.setProject(project);
        bool asked = false;
        // Replaces the dialog the user would see. It records that it was called and gives the
        // answer of the case, so no window has to be operated.
        view.setDeleteQuestion([&] {
            asked = true;
            return c.answer;
        });
        // Starts as the opposite of the expected result. If the completion callback were never
        // called, the comparison below would fail instead of passing on a default.
        bool result = !c.deleted;
        view.deleteMediaSources(c.items, [&](bool done) { result = done; });
        EXPECT_EQ(asked, c.asked) << c.what;
        EXPECT_EQ(result, c.deleted) << c.what;
        // The list starts with five entries. Deleting the used item with its twin leaves 5 - 2 =
        // 3, a single item leaves 4, and a cancelled question leaves all 5.
        EXPECT_EQ(fresh.size(), c.deleted ? 5 - c.items.size() : 5u) << c.what;
        EXPECT_EQ(editor.deleted.size(), c.deleted ? c.items.size() : 0u) << c.what;
        // The clips are removed along with the items only in the last case, where the user was
        // asked and agreed. A deletion that needed no question must not touch them.
        EXPECT_EQ(editor.withClips, c.asked && c.deleted) << c.what;
    }
}

// Saves an item to its dictionary and reads it back, then reads an empty dictionary to pin the
// defaults. Duration and frame rate are compared with a tolerance, so the stored form may lose
// some precision.
TEST(MediaItemFacts, TheListColumnsSurviveTheSavedDictionary)
{
    TLMediaSource item;
    item.mediaSourceID = QStringLiteral("2026121804593001");
    item.sourceDuration = 3725.5;
    item.sourceSize = QSizeF(1280, 720);
    item.fps = 29.97;
    item.sampleRate = 48000;
    item.isCollected = true;
    const auto back = TLMediaSource::initWithDict(item.savedInfo());
    EXPECT_FLOAT_EQ(float(back->sourceDuration), 3725.5F);
    EXPECT_EQ(back->sourceSize, QSizeF(1280, 720));
    EXPECT_NEAR(back->fps, 29.97, 1e-4);
    EXPECT_EQ(back->sampleRate, 48000);
    EXPECT_TRUE(back->isCollected);
    // Absent keys: 24 fps and 44100 Hz.
    const auto bare = TLMediaSource::initWithDict({});
    EXPECT_EQ(bare->fps, 24);
    EXPECT_EQ(bare->sampleRate, 44100);
    EXPECT_TRUE(bare->sourceSize.isEmpty());
}

namespace {

// Sends one mouse event straight to the widget, and its effect is complete on return. The default
// describes a held left button, which suits presses and drags. Hovering and releases must pass
// Qt::NoButton, or the move would look like a drag. A move names no button as its cause, as Qt
// expects.
void mouse(QWidget* target, QEvent::Type type, QPoint at, Qt::MouseButtons buttons = Qt::LeftButton)
{
    QMouseEvent event(type, QPointF(at), QPointF(target->mapToGlobal(at)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons, Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// What the replaced drag starter saw: the number of drags and the decoded payload of the last one.
struct Dragged {
    int count = 0;
    std::shared_ptr<DragModel> payload;
};

// Takes the place of a real drag, which would need a pointer and a drop target. The returned
// function keeps a reference to the record, so that must stay alive as long as the view may start
// drags.
MediaListView::DragStarter recordDrags(Dragged& dragged)
{
    return [&dragged](QMimeData* data, const QPixmap& image) {
        // The starter owns the mime data it is handed. Holding it here frees it when the function
        // returns, which is why the payload is decoded before that.
        std::unique_ptr<QMimeData> owned(data);
        ++dragged.count;
        dragged.payload = DragModel::fromMimeData(data);
        EXPECT_FALSE(image.isNull());
    };
}

} // namespace

// Follows a press on a tile through to its drag. The payload has to name the item by path, ID and
// type and be marked as the bin's own, and further moves under the same press must not start a
// second drag.
TEST_F(MediaBin, GridTilesDragTheirPayloadAfterFivePointsAndNeverAMissingFile)
{
    ListRecorder editor;
    MediaListView view;
    view.setDelegate(&editor);
    view.resize(700, 420);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view.show();
    settle();
    Dragged dragged;
    view.setDragStarter(recordDrags(dragged));
    QListWidget* grid = view.listCollectionView();
    QWidget* port = grid->viewport();
    // The rectangle is in viewport coordinates, so the points are valid for events sent to the
    // viewport and not for the list widget around it.
    const auto tileCentre = [&](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };

    // "clip.mov", the third tile: 4 points is a press, 5 a drag.
    const QPoint press = tileCentre(2);
    mouse(port, QEvent::MouseButtonPress, press);
    // The offset (4, -4) is nearly 5.7 points in a straight line and 8 when both parts are added,
    // and still starts nothing. The next move, (0, 5), does. So each axis is measured by itself
    // against the limit of 5.
    mouse(port, QEvent::MouseMove, press + QPoint(4, -4));
    EXPECT_EQ(dragged.count, 0);
    mouse(port, QEvent::MouseMove, press + QPoint(0, 5));
    ASSERT_EQ(dragged.count, 1);
    const auto file = std::dynamic_pointer_cast<FileDragModel>(dragged.payload);
    ASSERT_TRUE(file);
    EXPECT_EQ(file->filePath, dir.filePath(QStringLiteral("clip.mov")));
    EXPECT_EQ(file->mediaSourceID, QStringLiteral("2026121804100002"));
    EXPECT_EQ(file->sourceType, 1);
    EXPECT_FALSE(file->isThirdSource);
    mouse(port, QEvent::MouseMove, press + QPoint(40, 5));
    mouse(port, QEvent::MouseButtonRelease, press + QPoint(40, 5), Qt::NoButton);
    EXPECT_EQ(dragged.count, 1) << "one drag per press";

    // "song.mp3" is gone: no drag however far the pointer goes.
    const QPoint missing = tileCentre(1);
    mouse(port, QEvent::MouseButtonPress, missing);
    mouse(port, QEvent::MouseMove, missing + QPoint(60, 60));
    mouse(port, QEvent::MouseButtonRelease, missing + QPoint(60, 60), Qt::NoButton);
    EXPECT_EQ(dragged.count, 1);
}

// Walks the pointer over the tiles and checks what each spot offers: a missing item has no star, a
// present one has the star, and the add button depends on the editor's answer. Clicking the star
// must not select the tile underneath.
TEST_F(MediaBin, GridHoverOffersTheStarAndTheAddButton)
{
    struct Adder : ListRecorder {
        std::vector<std::pair<QString, double>> added;
        bool allowAdd = true;
        bool mediaListViewShouldShowAddBtn(MediaListView*, const std::shared_ptr<TLMediaSource>&) override
        {
            return allowAdd;
        }
        void mediaListViewDidAddSourceToProject(MediaListView*, const FileDragModel& model, double time) override
        {
            added.emplace_back(model.filePath, time);
        }
    } editor;
    MediaListView view;
    view.setDelegate(&editor);
    view.resize(700, 420);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view.show();
    settle();
    QListWidget* grid = view.listCollectionView();
    QWidget* port = grid->viewport();
    const QPoint clipTile = grid->visualRect(grid->model()->index(2, 0)).topLeft();
    const QPoint songTile = grid->visualRect(grid->model()->index(1, 0)).topLeft();

    mouse(port, QEvent::MouseMove, songTile + QPoint(60, 50), Qt::NoButton);
    EXPECT_EQ(view.hoverItem(), 1);
    EXPECT_FALSE(view.hoverShowsStar()) << "a missing file offers no star";
    mouse(port, QEvent::MouseMove, clipTile + QPoint(60, 50), Qt::NoButton);
    EXPECT_EQ(view.hoverItem(), 2);
    EXPECT_TRUE(view.hoverShowsStar());
    EXPECT_TRUE(view.hoverShowsAddBtn());

    // Keeps the item itself, so its state can be read after the click regardless of what the view
    // then does with its own list.
    const auto clip = view.sourceArrM()[2];
    const QPoint star = clipTile + MediaThumbItem::kStarRect.center();
    mouse(port, QEvent::MouseMove, star, Qt::NoButton);
    mouse(port, QEvent::MouseButtonPress, star);
    mouse(port, QEvent::MouseButtonRelease, star, Qt::NoButton);
    EXPECT_TRUE(clip->isCollected);
    EXPECT_TRUE(view.selectMediaSources().empty()) << "the star is not a selection";

    const QPoint add = clipTile + MediaThumbItem::kAddRect.center();
    mouse(port, QEvent::MouseMove, add, Qt::NoButton);
    mouse(port, QEvent::MouseButtonPress, add);
    // No release has been sent yet, so the add button acts on the press. The time of -1 passed
    // along is no real position; the view leaves the place to the editor.
    ASSERT_EQ(editor.added.size(), 1u);
    EXPECT_EQ(editor.added[0].first, clip->filePath);
    EXPECT_EQ(editor.added[0].second, -1);

    // An editor that refuses adds hides the button, and its place is a plain press.
    editor.allowAdd = false;
    // Ends the hover, so the next move enters the tile afresh with the changed answer of the
    // editor. Without it the pointer would still count as being on the same tile.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(port, &leave);
    EXPECT_EQ(view.hoverItem(), -1);
    mouse(port, QEvent::MouseMove, add, Qt::NoButton);
    EXPECT_FALSE(view.hoverShowsAddBtn());
    mouse(port, QEvent::MouseButtonPress, add);
    EXPECT_EQ(editor.added.size(), 1u);
}

// Drags rows of the list display. One present row starts a drag with that item's payload; a
// selection of several rows or a missing file starts none.
TEST_F(MediaBin, ListDragsOneRowAndAsksAfterAMissingFile)
{
    MediaListView view;
    view.resize(900, 420);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view.setIsThumbnailMode(false);
    view.show();
    settle();
    Dragged dragged;
    view.setDragStarter(recordDrags(dragged));
    QTableWidget* table = view.listTableView();
    QWidget* port = table->viewport();
    // Ten points below the top of the row and inside the name column, which always comes first.
    const auto rowPoint = [&](int row) { return QPoint(40, table->rowViewportPosition(row) + 10); };
    const auto dragRow = [&](int row) {
        mouse(port, QEvent::MouseButtonPress, rowPoint(row));
        mouse(port, QEvent::MouseMove, rowPoint(row) + QPoint(30, 0));
        mouse(port, QEvent::MouseButtonRelease, rowPoint(row) + QPoint(30, 0), Qt::NoButton);
    };

    dragRow(0);
    ASSERT_EQ(dragged.count, 1);
    const auto picture = std::dynamic_pointer_cast<FileDragModel>(dragged.payload);
    ASSERT_TRUE(picture);
    EXPECT_EQ(picture->sourceType, 2);
    EXPECT_EQ(picture->filePath, dir.filePath(QStringLiteral("Beach.png")));

    table->selectAll();
    mouse(port, QEvent::MouseButtonPress, rowPoint(2), Qt::LeftButton);
    // A plain press on a row can reduce the selection to that row. Selecting everything again
    // after the press makes sure that three rows are selected when the move arrives.
    table->selectAll();
    mouse(port, QEvent::MouseMove, rowPoint(2) + QPoint(30, 0));
    EXPECT_EQ(dragged.count, 1) << "two or more rows start no drag";
    mouse(port, QEvent::MouseButtonRelease, rowPoint(2), Qt::NoButton);

    dragRow(1);
    EXPECT_EQ(dragged.count, 1) << "the missing song is never dragged";
}

// Covers both import commands with a replaced file panel: the chosen addresses go to the editor
// unchanged and in order, and the folder of the last one becomes the start of the next panel.
TEST_F(MediaBin, ImportHandsTheChosenFilesOnAndRemembersTheLastOnesFolder)
{
    struct Importer : ListRecorder {
        std::vector<QList<QUrl>> imports;
        void mediaListViewDidImportFiles(MediaListView*, const QList<QUrl>& urls) override { imports.push_back(urls); }
    } editor;
    TLDataManager& store = TLDataManager::defaultManager();
    // The import folder lives in a shared store that other tests use too, so the old value is kept
    // and put back at the end.
    const QString before = store.defaultImportFilePath();
    MediaListView view;
    view.setDelegate(&editor);
    QList<QUrl> answer;
    QString startedAt;
    QStringList offered;
    // The panel reads "answer" by reference, so each step below sets it before calling the import.
    // Start folder and filters are recorded for the checks.
    view.setOpenPanel([&](const QString& start, const QStringList& filters, auto done) {
        startedAt = start;
        offered = filters;
        done(answer);
    });
    // The folders are really created, because a chosen address that is a folder is treated
    // differently from a file. The files in them need not exist for this.
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("a/b")));
    answer = {QUrl::fromLocalFile(dir.filePath(QStringLiteral("clip.mov"))),
              QUrl::fromLocalFile(dir.filePath(QStringLiteral("a/one.png"))),
              QUrl::fromLocalFile(dir.filePath(QStringLiteral("a/b/three.mp3")))};
    view.importFile();
    ASSERT_EQ(editor.imports.size(), 1u);
    EXPECT_EQ(editor.imports[0], answer);
    // All patterns travel in one filter string, so the user sees every supported type at once.
    // Both lower and upper case spellings must be in it.
    ASSERT_EQ(offered.size(), 1);
    EXPECT_TRUE(offered[0].contains(QStringLiteral("*.mov")) && offered[0].contains(QStringLiteral("*.HEIC")));
    // Three files from three folders were chosen, and the last one is a/b/three.mp3, so a/b is
    // remembered and neither the first file's folder nor a common parent.
    EXPECT_EQ(TLDataManager::defaultManager().defaultImportFilePath(), dir.filePath(QStringLiteral("a/b")));

    // A chosen folder is itself the next start; a cancelled panel changes nothing.
    answer = {QUrl::fromLocalFile(dir.filePath(QStringLiteral("a")))};
    view.importMediaSource();
    EXPECT_EQ(startedAt, dir.filePath(QStringLiteral("a/b")));
    EXPECT_EQ(TLDataManager::defaultManager().defaultImportFilePath(), dir.filePath(QStringLiteral("a")));
    answer = {};
    view.importMediaSource();
    // Two imports were answered with files, the third with an empty list, which stands for a
    // cancelled panel and reaches neither the editor nor the store.
    EXPECT_EQ(editor.imports.size(), 2u);
    EXPECT_EQ(TLDataManager::defaultManager().defaultImportFilePath(), dir.filePath(QStringLiteral("a")));
    store.setDefaultImportFilePath(before);
}

// The menu has four entries, whose types are the bits 1, 2, 4 and 8 in that order. Recorders
// already in use are given as a mask and disabled. The third entry stands for external devices:
// with none connected it opens an alert, otherwise it carries a submenu with one entry per device.
TEST_F(MediaBin, RecordMenuOffersTheFreeRecordersAndCarriesTheDeviceByIndex)
{
    struct RecordEditor : ListRecorder {
        std::vector<std::pair<int, QString>> chosen;
        int details = 0;
        void mediaListViewDidChooseRecordWithType(MediaListView*, int type, const MediaRecordDevice& device) override
        {
            // Turns the device into text at once, with a prefix that shows which of the two kinds
            // it was. An entry without a device gives an empty string.
            QString name = device.airDevice ? QStringLiteral("air:") + device.airDevice->name : QString();
            if (device.usbDevice)
                name = QStringLiteral("usb:") + device.usbDevice->uniqueID;
            chosen.emplace_back(type, name);
        }
        void mediaListViewDidShowIOSecordMoreDetailInfo(MediaListView*) override { ++details; }
    } editor;
    QWidget window;
    window.resize(640, 400);
    // Owned by the window, which deletes it; the test must not.
    auto* view = new MediaListView(&window);
    view->resize(640, 400);
    view->setDelegate(&editor);
    // 1 | 8 is 9, binary 1001, so the first and the last of the four entries are taken. That gives
    // the "NO", "YES", "YES", "NO" expected below.
    view->setRecodeType(1 | 8);
    window.show();
    MainMenu& menus = MainMenu::menu();
    // The menu object is shared by the whole program, so its devices are emptied before the test
    // and again after it. A device left behind would change the menus of later tests.
    menus.setDevices({});
    menus.setAirDevice(nullptr);

    // Reads the menu anew on every call, so after recordAction() has rebuilt it the same index
    // gives the new entry.
    const auto entry = [&](int i) { return view->recordMenu()->itemDicts().at(i).toMap(); };
    view->recordAction();
    ASSERT_EQ(view->recordMenu()->itemDicts().size(), 4);
    QStringList enabled;
    for (int i = 0; i < 4; ++i)
        enabled << entry(i).value(QStringLiteral("ItemEditEnableKey")).toString();
    EXPECT_EQ(enabled, (QStringList{"NO", "YES", "YES", "NO"}));
    EXPECT_FALSE(entry(2).contains(QStringLiteral("ItemSubMenuTitlesKey")));

    // No device: the alert, and nothing for the editor until "Learn More".
    view->recordMenuClicked(entry(2));
    EXPECT_TRUE(editor.chosen.empty());
    DeviceAlertWindow* alert = view->deviceNotConnectWindow();
    ASSERT_TRUE(alert);
    view->recordMenuClicked(entry(2));
    EXPECT_NE(view->deviceNotConnectWindow(), alert) << "the old alert is closed for the new one";
    // Asking for details reports to the editor and also closes the alert, so the view's pointer
    // must be null afterwards.
    view->deviceNotConnectWindow()->detailBtnClicked();
    EXPECT_EQ(editor.details, 1);
    EXPECT_EQ(view->deviceNotConnectWindow(), nullptr);

    // The second name contains the first: only the index tells them apart.
    auto phone = std::make_shared<AirDevice>();
    phone->name = QStringLiteral("Phone");
    menus.setAirDevice(phone);
    menus.setDevices({CaptureDevice{QStringLiteral("id-cam2"), QStringLiteral("Cam 2")},
                      CaptureDevice{QStringLiteral("id-cam"), QStringLiteral("Cam")}});
    // The submenu is built when the menu opens, so it has to be opened again to take in the
    // devices just set.
    view->recordAction();
    const QVariantList devices = entry(2).value(QStringLiteral("ItemSubMenuTitlesKey")).toList();
    QStringList titles;
    for (const QVariant& d : devices)
        titles << d.toMap().value(QStringLiteral("ItemTitleKey")).toString();
    EXPECT_EQ(titles, (QStringList{"[Airplay]Phone", "[USB]Cam 2", "[USB]Cam"}));
    for (const QVariant& d : devices)
        view->recordMenuClicked(d.toMap());
    view->recordMenuClicked(entry(1));
    view->recordMenuClicked(entry(3));
    // Stands for a menu closed without a choice. Six clicks are made with the first three coming
    // from the submenu, and only five reports follow, as this one adds none.
    view->recordMenuClicked(std::nullopt);
    const std::vector<std::pair<int, QString>> expected{
        {4, "air:Phone"}, {4, "usb:id-cam2"}, {4, "usb:id-cam"}, {2, ""}, {8, ""}};
    EXPECT_EQ(editor.chosen, expected);
    menus.setDevices({});
    menus.setAirDevice(nullptr);
}

namespace {

// Records what the editor is told while missing files are dealt with. Paths are cut down to file
// names because the temporary directory differs from run to run.
struct Relinker : ListRecorder {
    std::vector<std::pair<QString, QString>> reconnected;
    std::vector<std::pair<QString, QString>> reloaded;
    std::vector<std::pair<QStringList, bool>> deletions;
    void mediaListViewDidReconnect(MediaListView*, const QString& oldPath, const QString& newPath) override
    {
        reconnected.emplace_back(QFileInfo(oldPath).fileName(), QFileInfo(newPath).fileName());
    }
    void mediaListViewDidReloadMediaSourceInfo(MediaListView*, const std::shared_ptr<TLMediaSource>& item,
                                               const QString& oldPath) override
    {
        reloaded.emplace_back(QFileInfo(oldPath).fileName(), item->fileName);
    }
    void mediaListViewDidDeleteMediaSources(MediaListView*, const Sources& items, bool needUndo, bool) override
    {
        deletions.emplace_back(names(items), needUndo);
    }
};

} // namespace

// Follows the sheet for a missing file through a dropped second request, a rejection and a
// deletion. After each ending a new sheet must be possible, and deleting must remove every entry
// with that path, in whichever folder it lies.
TEST_F(MediaBin, TheMissingFileSheetShowsOnceAndEveryEndingFreesIt)
{
    Relinker editor;
    QWidget window;
    auto* view = new MediaListView(&window);
    view->setDelegate(&editor);
    view->setProject(project);
    view->setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    window.show();
    settle();
    const QString song = dir.filePath(QStringLiteral("song.mp3"));
    // A twin of the missing song in another folder goes with it.
    auto twin = std::make_shared<TLMediaSource>(*view->sourceArrM()[1]);
    twin->mediaSourceID = QStringLiteral("2026121804500001");
    twin->folderID = QStringLiteral("2026121800000000");
    ProjectEditorState::of(*project).mediaSources.push_back(twin);

    view->showFilePathInValidAlert({song});
    FileRelocateWindow* first = view->fileRelocateWindow();
    ASSERT_TRUE(first);
    view->showFilePathInValidAlert({song});
    EXPECT_EQ(view->fileRelocateWindow(), first) << "a second request is dropped";
    first->reject(); // Escape, or the window's close button
    EXPECT_FALSE(MediaListView::isRelocateSheetOpen());
    // Lets any work still pending from the closed sheet run before the next one is asked for.
    settle();

    view->showFilePathInValidAlert({song});
    ASSERT_TRUE(view->fileRelocateWindow());
    EXPECT_NE(view->fileRelocateWindow(), first);
    view->fileRelocateWindow()->deleteBtn()->click();
    EXPECT_FALSE(MediaListView::isRelocateSheetOpen());
    ASSERT_EQ(editor.deletions.size(), 1u);
    // Both names are equal because the twin copied the song's path and name. The twin is in a
    // folder that is not displayed, so the deletion goes by path through the whole project.
    EXPECT_EQ(editor.deletions[0].first, (QStringList{"song.mp3", "song.mp3"}));
    EXPECT_TRUE(editor.deletions[0].second) << "removing the clips is a step the user can undo";
    for (const auto& item : ProjectEditorState::of(*project).mediaSources)
        EXPECT_NE(item->filePath, song);
}

// Takes one view through the ways a relocation can end: refused for its extension, accepted for a
// sound, accepted for a picture, refused because another item has the file, and passed on to a
// clip that has no bin item.
TEST_F(MediaBin, RelocationTakesAFileOfTheSameExtensionAndNeverAnotherItemsFile)
{
    Relinker editor;
    MediaListView view;
    view.setDelegate(&editor);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    settle();
    QString chosen;
    QStringList offered;
    view.setOpenPanel([&](const QString&, const QStringList& filters, auto done) {
        offered = filters;
        done({QUrl::fromLocalFile(chosen)});
    });
    const auto song = view.sourceArrM()[1];
    const QString songPath = song->filePath;

    chosen = dir.filePath(QStringLiteral("moved/other.wav"));
    view.reConnectSource(songPath);
    // The filter offers the old extension in both cases and nothing else. The check afterwards is
    // still needed, since a panel may return a file that the filter does not match, as the .wav
    // does here.
    EXPECT_EQ(offered, (QStringList{"*.mp3 *.MP3"}));
    EXPECT_EQ(song->filePath, songPath) << "another extension changes nothing";

    // The extension differs from the old one only in letter case and is accepted, so the
    // comparison ignores case while the chosen spelling is kept in the item's name.
    chosen = dir.filePath(QStringLiteral("moved/other.MP3"));
    view.reConnectSource(songPath);
    EXPECT_EQ(song->filePath, chosen);
    EXPECT_EQ(song->fileName, QStringLiteral("other.MP3"));
    EXPECT_EQ(editor.reloaded, (std::vector<std::pair<QString, QString>>{{"song.mp3", "other.MP3"}}));

    // A picture moved: its size follows the new file and the clips are told.
    const auto beach = view.sourceArrM()[0];
    const QString oldBeach = dir.filePath(QStringLiteral("gone/Beach.PNG"));
    // Gives a present picture a path that does not exist, which turns it into a missing one
    // without deleting the file. The reload lets the view see the new path before the item is
    // relocated.
    beach->filePath = oldBeach;
    view.reloadData();
    settle();
    chosen = dir.filePath(QStringLiteral("Sunset.png"));
    // An odd size that no other item has, so the check below can only pass when the size was read
    // from the new file.
    QImage(77, 33, QImage::Format_RGB32).save(chosen);
    view.reConnectSource(oldBeach);
    EXPECT_EQ(beach->filePath, chosen);
    EXPECT_EQ(beach->sourceSize, QSizeF(77, 33));
    // The comparison covers the whole record and holds one pair, so the sound relocated earlier
    // did not come through this callback; it was announced by the reload callback instead.
    EXPECT_EQ(editor.reconnected, (std::vector<std::pair<QString, QString>>{{"Beach.PNG", "Sunset.png"}}));

    // The file of another item: the relocated one keeps its path, the other is selected.
    const auto clip = view.sourceArrM()[2];
    const QString missing = dir.filePath(QStringLiteral("lost.mov"));
    clip->filePath = missing;
    chosen = dir.filePath(QStringLiteral("holiday clip.mov"));
    // Index 3 of the project's list is holiday clip.mov. It has to be in the displayed folder,
    // because the view answers the conflict by selecting it.
    ProjectEditorState::of(*project).mediaSources[3]->folderID = TLFolderManager::kProjectMediaFolderID;
    view.reloadData();
    settle();
    // Earlier selections are forgotten, so the report found below can only come from the refused
    // relocation.
    editor.reports.clear();
    view.reConnectSource(missing);
    EXPECT_EQ(clip->filePath, missing);
    ASSERT_FALSE(editor.reports.empty());
    EXPECT_EQ(editor.reports.back(), (QStringList{"holiday clip.mov"}));

    // A path only a clip knows goes the clip road.
    auto onlyClip = std::make_shared<VESource>();
    onlyClip->setFilePath(dir.filePath(QStringLiteral("b-roll.mov")));
    project->assetClips().push_back(onlyClip);
    chosen = dir.filePath(QStringLiteral("found/b-roll.MOV"));
    // No bin item has this path. The view finds it among the project's clips and tells the editor
    // to reconnect those.
    view.reConnectSource(onlyClip->filePath());
    EXPECT_EQ(editor.reconnected.back(), (std::pair<QString, QString>{"b-roll.mov", "b-roll.MOV"}));
}

// A notice that a file has gone names it by path. The selection is cleared when one of the
// selected items has that path and is left alone otherwise. The checks follow each post directly,
// so the view reacts during the call and not in the deferred step.
TEST_F(MediaBin, AFileStateChangeClearsTheSelectionOnlyWhenItsItemIsSelected)
{
    MediaListView view;
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    settle();
    QListWidget* grid = view.listCollectionView();
    grid->item(0)->setSelected(true);
    auto& center = foundation::NotificationCenter::defaultCenter();
    center.post(QStringLiteral("FileNotExistsNoti"), QVariantMap{{QStringLiteral("filePath"), view.sourceArrM()[2]->filePath}});
    EXPECT_EQ(grid->selectedItems().size(), 1);
    center.post(QStringLiteral("FileNotExistsNoti"), QVariantMap{{QStringLiteral("filePath"), view.sourceArrM()[0]->filePath}});
    EXPECT_TRUE(grid->selectedItems().empty());
}

// A right click first settles the selection and then builds the menu from it. An item outside the
// selection is selected alone, one inside keeps the selection, and empty space clears it. The
// entries and their enabled state are read back from the menu that the click left behind.
TEST_F(MediaBin, TheContextMenuFollowsTheClickAndTheSelection)
{
    struct MenuEditor : ListRecorder {
        int rightDowns = 0;
        QStringList added;
        void mediaListViewDidRightMouseDown(MediaListView*) override { ++rightDowns; }
        void mediaListViewDidAddSourceToProject(MediaListView*, const FileDragModel& model, double) override
        {
            added << QFileInfo(model.filePath).fileName();
        }
    } editor;
    MediaListView view;
    view.setDelegate(&editor);
    view.resize(700, 420);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view.show();
    settle();
    QListWidget* grid = view.listCollectionView();
    const auto centre = [&](int row) { return grid->visualRect(grid->model()->index(row, 0)).center(); };
    // Writes each entry as its title, with a "-" added when it is disabled, so "Rename-" is a
    // visible entry that cannot be chosen.
    const auto entries = [&] {
        QStringList list;
        for (const QVariant& d : view.contextMenu()->itemDicts()) {
            const QVariantMap map = d.toMap();
            list << map.value(QStringLiteral("ItemTitleKey")).toString() +
                        (map.value(QStringLiteral("ItemEditEnableKey")) == QStringLiteral("NO") ? "-" : "");
        }
        return list;
    };
    // Finds an entry by title in the menu last built and gives an empty map when there is none.
    // The favourites check below relies on that by asking for a size above zero.
    const auto entry = [&](const char* title) {
        for (const QVariant& d : view.contextMenu()->itemDicts())
            if (d.toMap().value(QStringLiteral("ItemTitleKey")) == QString::fromLatin1(title))
                return d.toMap();
        return QVariantMap();
    };

    grid->item(0)->setSelected(true);
    grid->item(1)->setSelected(true);
    view.rightMouseDown(centre(2), grid->viewport()->mapToGlobal(centre(2)));
    EXPECT_EQ(names(view.selectMediaSources()), (QStringList{"clip.mov"})) << "an unselected item is selected alone";
    EXPECT_EQ(editor.rightDowns, 1);
    // No timeline track takes the clip at its head here.
    EXPECT_EQ(entries(), (QStringList{"Add to Track", "Add to Beginning-", "Rename", "Open in Folder", "Media Info",
                                      "Add to Favorite", "Remove", "Remove All"}));
    view.contextMenuClicked(entry("Add to Track"));
    EXPECT_EQ(editor.added, (QStringList{"clip.mov"}));

    // Two selected, one of them right-clicked: the selection stays; single-item entries are off.
    grid->item(0)->setSelected(true);
    view.rightMouseDown(centre(0), grid->viewport()->mapToGlobal(centre(0)));
    EXPECT_EQ(names(view.selectMediaSources()), (QStringList{"Beach.png", "clip.mov"}));
    // Beach.png is already a favourite and clip.mov is not. A mixed selection offers "Add to
    // Favorite", and "Remove from Favorite" appears once both are marked.
    EXPECT_EQ(entries(), (QStringList{"Add to Track-", "Add to Beginning-", "Rename-", "Open in Folder-", "Media Info-",
                                      "Add to Favorite", "Remove", "Remove All"}));
    view.contextMenuClicked(entry("Add to Favorite"));
    settle();
    EXPECT_TRUE(view.sourceArrM()[0]->isCollected && view.sourceArrM()[2]->isCollected);
    // The selection is made again after the favourites changed and pending events ran, so the next
    // menu surely speaks of both items.
    grid->item(0)->setSelected(true);
    grid->item(2)->setSelected(true);
    view.rightMouseDown(centre(2), grid->viewport()->mapToGlobal(centre(2)));
    EXPECT_TRUE(entry("Remove from Favorite").size() > 0);

    // The missing song: it may be removed, not added.
    view.rightMouseDown(centre(1), grid->viewport()->mapToGlobal(centre(1)));
    EXPECT_EQ(entries(), (QStringList{"Add to Track-", "Add to Beginning-", "Rename-", "Open in Folder-", "Media Info-",
                                      "Add to Favorite-", "Remove", "Remove All"}));
    QString revealed;
    // Replaces the call to the system's file manager and records the path it would have been
    // given.
    view.setRevealer([&](const QString& path) { revealed = path; });
    view.contextMenuClicked(entry("Open in Folder"));
    EXPECT_EQ(revealed, QDir(dir.path()).path()) << "a gone file reveals its nearest folder";

    // Empty space: the selection is cleared and only the bin's own entries show.
    const QPoint space = grid->viewport()->rect().bottomRight() - QPoint(4, 4);
    view.rightMouseDown(space, grid->viewport()->mapToGlobal(space));
    EXPECT_TRUE(view.selectMediaSources().empty());
    EXPECT_EQ(entries(), (QStringList{"Import Media", "Remove All"}));

    // "Remove All" takes what the search hides and leaves other folders.
    view.setSearchText(QStringLiteral("clip"));
    settle();
    // Uses the menu from the click on empty space. The search shows clip.mov alone at this moment,
    // yet Beach.png and song.mp3 are removed too, since the command works on the folder and not on
    // what is displayed.
    view.contextMenuClicked(entry("Remove All"));
    settle();
    const auto& left = ProjectEditorState::of(*project).mediaSources;
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->fileName, QStringLiteral("holiday clip.mov"));
    view.setSearchText({});
    settle();
    const int before = editor.rightDowns;
    view.rightMouseDown(QPoint(20, 20), grid->viewport()->mapToGlobal(QPoint(20, 20)));
    EXPECT_EQ(editor.rightDowns, before) << "an empty bin opens no menu";
}

// Plays a drag from outside into the bin. Entering is judged by the first file's type, while the
// drop sorts the files one by one and imports those it supports. Between an accepted entry and the
// drop the shared importing flag is set, and that flag also keeps hover previews from starting.
TEST_F(MediaBin, DropsTakeSupportedFilesOnlyAndNeverInTheFavourites)
{
    struct Importer : ListRecorder {
        std::vector<QStringList> imports;
        QStringList stockDrops;
        void mediaListViewDidImportFiles(MediaListView*, const QList<QUrl>& urls) override
        {
            QStringList list;
            for (const QUrl& u : urls)
                list << u.fileName();
            imports.push_back(list);
        }
        void mediaListViewDidDropStockFile(MediaListView*, const FileDragModel& file) override
        {
            EXPECT_TRUE(file.isThirdSource);
            stockDrops << file.filePath;
        }
    } editor;
    MediaListView view;
    view.setDelegate(&editor);
    view.resize(400, 300);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    const auto files = [&](QStringList names) {
        auto* data = new QMimeData;
        QList<QUrl> urls;
        for (const QString& n : names)
            urls << QUrl::fromLocalFile(dir.filePath(n));
        data->setUrls(urls);
        // A drag event does not own its mime data, so the test holds it and hands out a plain
        // pointer for each event.
        return std::unique_ptr<QMimeData>(data);
    };
    // A file manager offers to move as well, and proposes it (here as Shift does); the bin answers copy,
    // so the user's files stay where they were.
    const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
    const auto enter = [&](const QMimeData* data) {
        QDragEnterEvent event(QPoint(50, 50), offered, data, Qt::LeftButton, Qt::ShiftModifier);
        EXPECT_EQ(event.proposedAction(), Qt::MoveAction);
        QApplication::sendEvent(&view, &event);
        if (event.isAccepted())
            EXPECT_EQ(event.dropAction(), Qt::CopyAction);
        return event.isAccepted();
    };
    const auto drop = [&](const QMimeData* data) {
        QDropEvent event(QPointF(50, 50), offered, data, Qt::LeftButton, Qt::ShiftModifier);
        // The event starts out refused, so an accepted state afterwards can only have been set by
        // the view.
        event.ignore();
        QApplication::sendEvent(&view, &event);
        if (event.isAccepted())
            EXPECT_EQ(event.dropAction(), Qt::CopyAction);
    };

    const auto textFirst = files({"notes.txt", "clip.mov", "Beach.png"});
    EXPECT_FALSE(enter(textFirst.get())) << "the first file decides";
    const auto movieFirst = files({"clip.mov", "notes.txt", "Beach.png"});
    EXPECT_TRUE(enter(movieFirst.get()));
    EXPECT_TRUE(TLMediaModel::model().isImportingFile());
    drop(movieFirst.get());
    EXPECT_FALSE(TLMediaModel::model().isImportingFile());
    ASSERT_EQ(editor.imports.size(), 1u);
    // notes.txt came second and did not spoil the drag, but it is left out of the import. The
    // others keep their order.
    EXPECT_EQ(editor.imports[0], (QStringList{"clip.mov", "Beach.png"}));

    std::unique_ptr<QMimeData> payload(FileDragModel::modelFromSource(*view.sourceArrM().front()).mimeData());
    EXPECT_FALSE(enter(payload.get())) << "the bin's own payload carries no file";

    // A stock browser's tile, downloaded or not, comes in as a copy; the editor fetches and imports it.
    const QString notYet = dir.filePath(QStringLiteral("ThirdSourceDownload/PexelsModel/3184291.jpeg"));
    // The false says that the file has not been downloaded. The bin accepts it all the same and
    // passes the payload to the editor through a callback of its own, with the path unchanged.
    std::unique_ptr<QMimeData> stock(FileDragModel::modelFromThirdSource(notYet, false).mimeData());
    EXPECT_TRUE(enter(stock.get()));
    drop(stock.get());
    ASSERT_EQ(editor.stockDrops, QStringList{notYet});
    EXPECT_EQ(editor.imports.size(), 1u) << "a stock tile is not a file drop";

    // A relative address names no file: it is refused with a message naming it, the others still come in.
    QMimeData mixed;
    mixed.setUrls({QUrl::fromLocalFile(QStringLiteral("takes/clip 2.mov")), QUrl::fromLocalFile(dir.filePath("Beach.png"))});
    ASSERT_TRUE(mixed.urls().front().isLocalFile());
    EXPECT_TRUE(enter(&mixed)) << "judged by its first file's type, as any drag";
    drop(&mixed);
    ASSERT_EQ(editor.imports.size(), 2u);
    EXPECT_EQ(editor.imports[1], (QStringList{"Beach.png"}));
    EXPECT_TRUE(view.lastMessage().contains(QStringLiteral("takes/clip 2.mov"))) << view.lastMessage().toStdString();
    // Takes the second import off the record again, so the last check can compare with one and
    // show that the favourites added nothing.
    editor.imports.pop_back();

    view.setTlFolder(listFolderWithID(TLFolderManager::kFavoriteFolderID));
    EXPECT_FALSE(enter(movieFirst.get()));
    drop(movieFirst.get());
    EXPECT_EQ(editor.imports.size(), 1u);
}

// Hovering a row opens a tip with name, length and creation time at the pointer and highlights the
// row. Moving to another row replaces the text, and leaving the rows removes both tip and
// highlight.
TEST_F(MediaBin, ListRowsShowATipBesideThePointer)
{
    QWidget window;
    window.resize(900, 420);
    auto* view = new MediaListView(&window);
    view->resize(900, 420);
    view->setProject(project);
    view->setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view->setIsThumbnailMode(false);
    window.show();
    QApplication::setActiveWindow(&window);
    settle();
    QTableWidget* table = view->listTableView();
    QWidget* port = table->viewport();
    const auto rowPoint = [&](int row) { return QPoint(60, table->rowViewportPosition(row) + 9); };

    mouse(port, QEvent::MouseMove, rowPoint(0), Qt::NoButton);
    ASSERT_TRUE(view->souceTipView());
    EXPECT_EQ(view->listHoverRow(), 0);
    EXPECT_EQ(view->souceTipView()->lbl1()->text(), QStringLiteral("Beach.png"));
    // The tip's position is in the window's coordinates and not the table's, so the point has to
    // be mapped up from the viewport before it is compared.
    EXPECT_EQ(view->souceTipView()->pos(), port->mapTo(&window, rowPoint(0)));
    mouse(port, QEvent::MouseMove, rowPoint(2), Qt::NoButton);
    EXPECT_EQ(view->listHoverRow(), 2);
    EXPECT_EQ(view->souceTipView()->lbl1()->text(), QStringLiteral("clip.mov"));
    EXPECT_EQ(view->souceTipView()->lbl2()->text(), QStringLiteral("01:02:05"));
    EXPECT_EQ(view->souceTipView()->lbl3()->text(), QStringLiteral("2026-12-18,04:11:00"));
    EXPECT_EQ(table->item(2, 1)->background().color(), QColor(66, 66, 66));

    // Below the last row: no tip, no highlight.
    mouse(port, QEvent::MouseMove, QPoint(60, table->rowViewportPosition(2) + 60), Qt::NoButton);
    EXPECT_FALSE(view->souceTipView());
    EXPECT_EQ(view->listHoverRow(), -1);
    EXPECT_EQ(table->item(2, 1)->background().style(), Qt::NoBrush);

    // The space between date and time becomes a comma. Text that does not have the stored form
    // gives an empty string and not a partly converted one.
    EXPECT_EQ(MediaTipView::createDateText(QStringLiteral("2021-03-04 05:06:07")), QStringLiteral("2021-03-04,05:06:07"));
    EXPECT_EQ(MediaTipView::createDateText(QStringLiteral("04/03/2021")), QString());
}

// Checks the bar, the percent text and the place of the label for several fractions. The expected
// widths are taken from the real width of the track, so a change of the window's layout does not
// break the cases.
TEST(ImportProgress, TheBarAndThePercentFollowTheFraction)
{
    std::unique_ptr<ImportProgressWindow> sheet(ImportProgressWindow::progressWindow());
    const int track = sheet->progressBottomView()->width();
    const struct {
        double progress;
        int fill;
        const char* text;
    } cases[] = {{0, 0, "0%"}, {0.5, track / 2, "50%"}, {0.42, int(track * 0.42), "42%"}, {1, track, "100%"}};
    for (const auto& c : cases) {
        sheet->setProgress(c.progress);
        EXPECT_EQ(sheet->progress(), c.progress);
        EXPECT_NEAR(sheet->progressUpView()->width(), c.fill, 1) << c.progress;
        EXPECT_EQ(sheet->progressLbl()->text(), QString::fromLatin1(c.text));
        // QRect::right() is the last pixel inside, one less than the true edge, hence the + 1; the
        // 5 is the gap. With a bar at x 10 and a width of 100, right() is 109 and the label starts
        // at 115.
        EXPECT_EQ(sheet->progressLbl()->x(), sheet->progressBottomView()->geometry().right() + 1 + 5);
    }
}

// The old extension is added unless the typed text already ends with it, so "holiday.mov" for an
// mp4 becomes "holiday.mov.mp4" and the type of an item cannot be changed by renaming. A result
// equal to the old name, or an empty text, means no rename.
TEST(MediaItemNames, ARenameKeepsTheExtensionUnlessTheTextEndsWithIt)
{
    const struct {
        const char* typed;
        const char* renamed; // "" for no change
    } cases[] = {
        {"holiday", "holiday.mp4"},  {"holiday.mp4", "holiday.mp4"}, {"holiday.mov", "holiday.mov.mp4"},
        {"clip", ""},                {"", ""},                       {"clip.mp4", ""},
        {"old.take", "old.take.mp4"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MediaListView::renamedFileName("clip.mp4", c.typed), QString::fromLatin1(c.renamed)) << c.typed;
    // Only the last extension is the item's: the field offers "a.b" for "a.b.wav".
    EXPECT_EQ(MediaListView::renamedFileName("a.b.wav", "a.b"), QString());
    EXPECT_EQ(MediaListView::renamedFileName("README", "NOTES"), QStringLiteral("NOTES"));
}

// Renames in the grid and then in the list through the real edit field. A changed name is one undo
// step and one report to the editor; an unchanged or empty text is neither. The file on disk and
// its path are not touched.
TEST_F(MediaBin, InlineRenameInEitherDisplayNamesTheItemAsOneUndoStep)
{
    struct Renames : ListRecorder {
        std::vector<std::pair<QString, QString>> done;
        void mediaListViewDidRenameFinish(MediaListView*, const std::shared_ptr<TLMediaSource>& item,
                                          const QString& original) override
        {
            done.emplace_back(original, item->fileName);
        }
    } editor;
    VEUndoRedoManager& history = VEUndoRedoManager::shareInstance();
    // The undo history is shared by the whole program, so it is emptied here and at the end to
    // keep the counts below exact.
    history.clearActions();
    MediaListView view;
    view.resize(700, 420);
    view.setDelegate(&editor);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view.setIsThumbnailMode(true);
    settle();
    ASSERT_EQ(names(view.sourceArrM()), (QStringList{"Beach.png", "song.mp3", "clip.mov"}));
    const auto clip = view.sourceArrM()[2];
    auto finish = [&](const QString& text) {
        QLineEdit* field = view.renameField();
        ASSERT_NE(field, nullptr);
        field->setText(text);
        emit field->editingFinished();
        // The same edit ending twice (Return, then the lost focus) counts once.
        emit field->editingFinished();
        // Closes the open undo group, so the next rename forms a step of its own and does not join
        // this one.
        history.closeGroup();
    };

    view.reName();
    EXPECT_EQ(view.renameField(), nullptr) << "nothing selected";
    view.listCollectionView()->item(2)->setSelected(true);
    view.reName();
    ASSERT_NE(view.renameField(), nullptr);
    EXPECT_EQ(view.renameField()->text(), QStringLiteral("clip"));
    finish("harbour");
    EXPECT_EQ(clip->fileName, QStringLiteral("harbour.mov"));
    EXPECT_EQ(QFileInfo(clip->filePath).fileName(), QStringLiteral("clip.mov")) << "the file keeps its name";
    EXPECT_EQ(history.undoCount(), 1);
    // A new rename waits until the last one has settled.
    view.reName();
    EXPECT_EQ(view.renameField(), nullptr);
    // Gives the finished edit time to settle. Until then a new rename is refused, as the null
    // field just above shows, so each further rename in this test waits in the same way.
    testsupport::pumpMainFor(0.25);

    // The list: the row's name cell; an unchanged or empty text records nothing.
    view.setIsThumbnailMode(false);
    settle();
    view.listTableView()->selectRow(2);
    for (const char* unchanged : {"harbour", ""}) {
        view.reName();
        ASSERT_NE(view.renameField(), nullptr);
        EXPECT_EQ(view.renameField()->text(), QStringLiteral("harbour"));
        finish(QString::fromLatin1(unchanged));
        testsupport::pumpMainFor(0.25);
    }
    EXPECT_EQ(history.undoCount(), 1);
    // The row is selected again before the rename, because reName() works on the current selection
    // and opens no field without one.
    view.listTableView()->selectRow(2);
    view.reName();
    // The text is typed with its extension and so becomes the name as it stands, not
    // "quay.mov.mov".
    finish("quay.mov");
    EXPECT_EQ(clip->fileName, QStringLiteral("quay.mov"));
    EXPECT_EQ(history.undoCount(), 2);
    EXPECT_EQ(editor.done, (std::vector<std::pair<QString, QString>>{{"clip.mov", "harbour.mov"},
                                                                     {"harbour.mov", "quay.mov"}}));
    // Undoing takes back the last rename alone and returns to harbour.mov, which shows that the
    // two renames were not merged into one step.
    history.undo();
    EXPECT_EQ(clip->fileName, QStringLiteral("harbour.mov"));
    history.clearActions();
}

// An item counts as used when a clip of the manager's current project has the same path, compared
// with letter case. Asset clips and sound clips count; a filter that carries the path does not.
TEST_F(MediaBin, AnItemIsUsedWhenAClipOfTheOpenProjectHasItsExactPath)
{
    auto& manager = *VEProjectManager::defaultManager();
    // The current project belongs to a shared manager, so it is remembered here and set back at
    // the end.
    const auto before = manager.currentProject();
    auto clipWith = [](const QString& path) {
        auto clip = std::make_shared<VESource>();
        clip->setFilePath(path);
        return clip;
    };
    project->annotations().push_back(clipWith(dir.filePath("song.mp3")));
    project->assetClips().push_back(clipWith(dir.filePath("CLIP.mov")));
    auto filter = std::make_shared<VEFilterSource>();
    filter->setFilePath(dir.filePath("Beach.png"));
    project->filterSources().push_back(filter);
    // These indexes follow the project's own list and not the display order, so here clip.mov is 0
    // and Beach.png is 1.
    const auto& items = ProjectEditorState::of(*project).mediaSources; // clip.mov, Beach.png, song.mp3, holiday clip.mov
    EXPECT_FALSE(items[2]->isUsed()) << "no open project";
    manager.setCurrentProject(project);
    const struct {
        size_t item;
        bool used;
        const char* why;
    } cases[] = {{0, false, "the letter case differs"}, {1, false, "only a filter clip has it"},
                 {2, true, "a sound clip has it"},      {3, false, "no clip has it"}};
    for (const auto& c : cases) {
        EXPECT_EQ(items[c.item]->isUsed(), c.used) << c.why;
        EXPECT_EQ(MediaListCell::contentForColumn(*items[c.item], MediaListCell::kUsed).text,
                  c.used ? QStringLiteral("\u2713") : QString())
            << c.why;
    }
    manager.setCurrentProject(before);
}

// Covers the whole life of a hover preview: the conditions under which none starts, the delay
// before the first frame, one request at a time with the newest position waiting, drawing, and the
// ways it ends. The frame maker is replaced, so the test decides when each frame is delivered.
TEST_F(MediaBin, GridHoverPreviewsAnAddableVideoOneFrameAtATime)
{
    struct Adder : ListRecorder {
        bool allowAdd = true;
        bool mediaListViewShouldShowAddBtn(MediaListView*, const std::shared_ptr<TLMediaSource>&) override
        {
            return allowAdd;
        }
    } editor;
    MediaListView view;
    view.setDelegate(&editor);
    view.resize(700, 420);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view.show();
    settle();
    // Frames are asked for and answered by hand; answers come from another thread.
    std::vector<std::pair<double, std::function<void(QImage, std::shared_ptr<void>)>>> asked;
    MediaThumbPreview& preview = view.thumbPreview();
    preview.setFrameMaker([&](const QString& path, double time, std::shared_ptr<void>,
                              std::function<void(QImage, std::shared_ptr<void>)> done) {
        EXPECT_EQ(path, dir.filePath("clip.mov"));
        asked.emplace_back(time, std::move(done));
    });
    const auto answer = [&](size_t n, QColor colour) {
        QImage frame(160, 90, QImage::Format_RGB32);
        frame.fill(colour);
        // Calls the stored completion from a second thread and waits for it. The main thread is
        // blocked in join() meanwhile, so it neither touches the list of requests nor runs events
        // until the call is over.
        std::thread([&] { asked[n].second(frame, nullptr); }).join();
    };
    QListWidget* grid = view.listCollectionView();
    QWidget* port = grid->viewport();
    const QPoint songTile = grid->visualRect(grid->model()->index(1, 0)).topLeft(); // song.mp3
    const QPoint clipTile = grid->visualRect(grid->model()->index(2, 0)).topLeft(); // clip.mov, 3725.5 s
    // The offset in the tile sets the time as a share of 128 points: 32 asks for a quarter of the
    // clip, 64 for half and 96 for three quarters.
    const auto hoverClip = [&](int x) { mouse(port, QEvent::MouseMove, clipTile + QPoint(x, 40), Qt::NoButton); };
    const auto leave = [&] {
        QEvent left(QEvent::Leave);
        QApplication::sendEvent(port, &left);
    };

    // No preview: a sound, a video the editor will not add, one during a
    // pop-up window, one while files are dragged in.
    mouse(port, QEvent::MouseMove, songTile + QPoint(32, 40), Qt::NoButton);
    EXPECT_FALSE(preview.isScheduled());
    // Each round turns on exactly one obstacle and leaves the other two off: 0 is an editor that
    // refuses the clip, 1 disables previews in the media model, 2 sets the importing flag. The
    // leave at the end makes the next round a new hover.
    for (int blocker = 0; blocker < 3; ++blocker) {
        editor.allowAdd = blocker != 0;
        TLMediaModel::model().setMediaSourcePreEnabled(blocker != 1);
        TLMediaModel::model().setIsImportingFile(blocker == 2);
        hoverClip(32);
        EXPECT_FALSE(preview.isScheduled()) << blocker;
        leave();
    }
    editor.allowAdd = true;
    TLMediaModel::model().setMediaSourcePreEnabled(true);
    TLMediaModel::model().setIsImportingFile(false);

    // The first frame is at the entry point, 0.3 s later.
    hoverClip(32);
    EXPECT_TRUE(preview.isScheduled());
    EXPECT_TRUE(asked.empty());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !asked.empty(); }, 2));
    // Entered at 32 of 128 points, so the first time is 3725.5 / 4 = 931.375 seconds.
    EXPECT_DOUBLE_EQ(asked[0].first, 3725.5 / 4);
    // Moves while that frame is being made ask for nothing more; the newest waits.
    QThread::msleep(120);
    hoverClip(96);
    QThread::msleep(120);
    hoverClip(64);
    EXPECT_EQ(asked.size(), 1u);
    answer(0, QColor(20, 200, 40));
    // The answer has been given on the other thread but waits in the event queue. Touching the
    // tile from there would not be allowed, since widgets belong to the main thread.
    EXPECT_TRUE(preview.frame().isNull()) << "a frame reaches the tile on the main thread";
    settle();
    ASSERT_EQ(asked.size(), 2u);
    // The request at 96 was replaced by the later one at 64 and is never made, so the second time
    // is 3725.5 / 2 = 1862.75 seconds.
    EXPECT_DOUBLE_EQ(asked[1].first, 3725.5 / 2);

    // The tile draws the frame, and the scrub mark at the pointer.
    const QImage shot = port->grab().toImage();
    // The point at x 30 lies well away from the mark at 64, so it shows the plain colour of the
    // delivered frame.
    EXPECT_EQ(QColor(shot.pixel(clipTile + QPoint(30, 50))).green(), 200);
    const QColor mark = shot.pixel(clipTile + QPoint(64, 50));
    EXPECT_EQ(mark.red(), 0xE7);
    EXPECT_EQ(mark.green(), 0x3B);

    // Leaving ends the preview; the late frame shows nowhere.
    leave();
    // The second request was already under way when the pointer left. Its answer still arrives and
    // must be dropped, or a tile no longer hovered would show a frame.
    answer(1, QColor(200, 20, 40));
    settle();
    EXPECT_TRUE(preview.frame().isNull());
    EXPECT_EQ(asked.size(), 2u);

    // Files dragged in from outside end a preview on show like a leave: the
    // tile shows its own picture again, without star or add button.
    hoverClip(32);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return asked.size() == 3; }, 2));
    answer(2, QColor(20, 200, 40));
    settle();
    ASSERT_FALSE(preview.frame().isNull());
    ASSERT_TRUE(view.hoverShowsStar());
    QMimeData files;
    files.setUrls({QUrl::fromLocalFile(dir.filePath("holiday clip.mov"))});
    // Sent to the view and not to the grid's viewport, as a drag from outside reaches the whole
    // bin. Accepting it sets the importing flag, which is cleared by the drag leave at the end.
    QDragEnterEvent entered(QPoint(60, 60), Qt::CopyAction, &files, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&view, &entered);
    EXPECT_TRUE(preview.frame().isNull());
    EXPECT_FALSE(preview.isScheduled());
    EXPECT_FALSE(view.hoverShowsStar());
    EXPECT_NE(QColor(port->grab().toImage().pixel(clipTile + QPoint(30, 50))).green(), 200);
    // Moves meanwhile start nothing.
    hoverClip(40);
    EXPECT_FALSE(preview.isScheduled());
    QDragLeaveEvent left;
    QApplication::sendEvent(&view, &left);
    EXPECT_FALSE(TLMediaModel::model().isImportingFile());
}

// Compares pixels of the drawn tiles, once at the place of the used mark and once at the star.
// Beach.png serves for both, as it is a favourite and is given a clip; clip.mov is the tile
// without a mark.
TEST_F(MediaBin, AGridTileDrawsItsUsedMarkAndItsStarAsPictures)
{
    auto& manager = *VEProjectManager::defaultManager();
    const auto before = manager.currentProject();
    auto clip = std::make_shared<VESource>();
    clip->setFilePath(dir.filePath("Beach.png"));
    project->assetClips().push_back(clip);
    // The mark depends on the current project of the shared manager and not on the project the
    // view shows, so it must be set before the tiles are drawn. It is put back at the end.
    manager.setCurrentProject(project);
    MediaListView view;
    view.resize(700, 420);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view.show();
    settle();
    QListWidget* grid = view.listCollectionView();
    const QImage shot = grid->viewport()->grab().toImage();
    const QPoint mark = MediaThumbItem::kUsedRect.center();
    const QColor used = shot.pixel(grid->visualRect(grid->model()->index(0, 0)).topLeft() + mark);   // Beach.png
    const QColor unused = shot.pixel(grid->visualRect(grid->model()->index(2, 0)).topLeft() + mark); // clip.mov
    EXPECT_NEAR(used.red(), 0xC0, 8);
    EXPECT_NEAR(used.blue(), 0xF8, 8);
    EXPECT_LT(unused.blue(), 0x80) << "no mark on a tile no clip uses";
    // The hovered favourite shows the marked star, whatever fonts the machine has.
    const QPoint beach = grid->visualRect(grid->model()->index(0, 0)).topLeft();
    mouse(grid->viewport(), QEvent::MouseMove, beach + QPoint(60, 50), Qt::NoButton);
    ASSERT_TRUE(view.hoverShowsStar());
    // The middle of the star's place is compared with the middle pixel of the picture itself, so a
    // new picture needs no new colour here. The tolerance allows for scaling.
    const QColor star = grid->viewport()->grab().toImage().pixel(beach + MediaThumbItem::kStarRect.center());
    const QImage picture = ui::imageNamed(QStringLiteral("ic_fodder_collect")).toImage();
    ASSERT_FALSE(picture.isNull());
    const QColor drawn = picture.pixelColor(picture.width() / 2, picture.height() / 2);
    EXPECT_NEAR(star.red(), drawn.red(), 12);
    EXPECT_NEAR(star.green(), drawn.green(), 12);
    EXPECT_NEAR(star.blue(), drawn.blue(), 12);
    manager.setCurrentProject(before);
}

// Checks the custom header in three ways: the computed title rectangle, the first visible pixel of
// the name title, and the colour of a column while it is pressed.
TEST_F(MediaBin, TheListHeaderInsetsItsTitlesAndDarkensThePressedColumn)
{
    MediaListView view;
    showListOfTheProjectFolder(view);
    auto* header = qobject_cast<CustomHeaderCell*>(view.listTableView()->horizontalHeader());
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(header->offsetXValue(), 8);
    const QRectF title = header->adjustedFrameToVerticallyCenterText(QRectF(180, 0, 50, 25));
    // Eight points are taken from each side: 180 + 8 = 188 on the left and 230 - 8 = 222 on the
    // right. QRectF::right() is the true edge, so no correction by one is needed.
    EXPECT_EQ(title.left(), 188);
    EXPECT_EQ(title.right(), 222);
    EXPECT_EQ(title.top(), 25 - title.bottom()); // the same inset above and below

    // A spot of the "Use" column away from its title, and one of the name column.
    const QPoint use(header->sectionPosition(1) + header->sectionSize(1) - 3, header->height() - 2);
    const QPoint name(header->sectionSize(0) - 3, header->height() - 2);
    const QColor viewBG = SystemColorManager::systemColorManager().viewBG();
    QImage shot = header->grab().toImage();
    EXPECT_EQ(QColor(shot.pixel(use)), viewBG);
    EXPECT_EQ(QColor(shot.pixel(name)), viewBG);

    // The name title's first lit column sits 8 points in, not at the style's own margin.
    int firstLit = -1;
    // Scans column by column from the left and stops at the first one with a bright pixel. The
    // range accepted below leaves a few points for the blank edge that belongs to the first
    // letter.
    for (int x = 0; x < header->sectionSize(0) && firstLit < 0; ++x)
        for (int y = 0; y < shot.height(); ++y)
            if (qGray(shot.pixel(x, y)) > 120) {
                firstLit = x;
                break;
            }
    EXPECT_GE(firstLit, 8);
    EXPECT_LE(firstLit, 11);

    const QPointF press(header->sectionPosition(1) + 10, header->height() / 2.0);
    QMouseEvent down(QEvent::MouseButtonPress, press, header->viewport()->mapToGlobal(press), Qt::LeftButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &down);
    EXPECT_EQ(header->highlightedSection(), 1);
    shot = header->grab().toImage();
    // Black at alpha 0.1 over the background; the other column stays plain.
    const QColor dark(shot.pixel(use));
    // Black at 0.1 leaves nine tenths of each channel, so a background value of 40 becomes 36. One
    // step of difference is allowed for rounding.
    EXPECT_NEAR(dark.red(), viewBG.red() * 0.9, 1);
    EXPECT_NEAR(dark.green(), viewBG.green() * 0.9, 1);
    EXPECT_EQ(QColor(shot.pixel(name)), viewBG);

    QMouseEvent up(QEvent::MouseButtonRelease, press, header->viewport()->mapToGlobal(press), Qt::LeftButton,
                   Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(header->viewport(), &up);
    EXPECT_EQ(header->highlightedSection(), -1);
    EXPECT_EQ(QColor(header->grab().toImage().pixel(use)), viewBG);
}

// The rows are drawn as thin white layers over the panel colour, weaker on even rows and stronger
// on odd ones. A selected row is filled with the main colour instead, and its neighbours keep
// their stripes.
TEST_F(MediaBin, ListRowsAreStripedOverThePanelAndTheSelectionTakesTheMainColour)
{
    MediaListView view;
    showListOfTheProjectFolder(view);
    QTableWidget* table = view.listTableView();
    ASSERT_EQ(table->rowCount(), 3);
    const SystemColorManager& colors = SystemColorManager::systemColorManager();
    // Computes white at the given alpha over the panel. For a channel of 30, 0.08 gives 30 + 225 *
    // 0.08 = 48 and 0.16 gives 66.
    const auto over = [&](double alpha) {
        const QColor bg = colors.viewBG();
        const auto mix = [alpha](int c) { return c + (255 - c) * alpha; };
        return std::array<double, 3>{mix(bg.red()), mix(bg.green()), mix(bg.blue())};
    };
    // Inside the empty "Use" column, away from any text.
    const int x = table->columnViewportPosition(1) + 40;
    const auto at = [&](const QImage& shot, int row) {
        return QColor(shot.pixel(x, table->rowViewportPosition(row) + 3));
    };
    const auto expectNear = [](const QColor& c, const std::array<double, 3>& want) {
        EXPECT_NEAR(c.red(), want[0], 1);
        EXPECT_NEAR(c.green(), want[1], 1);
        EXPECT_NEAR(c.blue(), want[2], 1);
    };
    QImage shot = table->viewport()->grab().toImage();
    expectNear(at(shot, 0), over(0.08));
    expectNear(at(shot, 1), over(0.16));
    expectNear(at(shot, 2), over(0.08));
    // Below the last row the panel's own background shows.
    EXPECT_EQ(QColor(shot.pixel(x, table->rowViewportPosition(2) + 28 + 20)), colors.viewBG());

    table->selectRow(1);
    shot = table->viewport()->grab().toImage();
    EXPECT_EQ(at(shot, 1), colors.mainColor());
    expectNear(at(shot, 0), over(0.08));
}

// Changes an item behind the view's back and then posts the notice that names its path. Both
// displays must pick up the new picture and facts without reloadData() being called.
TEST_F(MediaBin, AnItemsNewFactsAndThumbnailShowWithoutAReload)
{
    // A video whose thumbnail and facts arrive after the bin shows it, as after an import's probe.
    add("2026121804400003", "dawn.mov", 1, TLFolderManager::kProjectMediaFolderID, true, false);
    const auto dawn = ProjectEditorState::of(*project).mediaSources.back();
    dawn->sourceDuration = 0;
    dawn->sourceSize = QSizeF();
    MediaListView view;
    view.resize(640, 380);
    view.setProject(project);
    view.setTlFolder(listFolderWithID(TLFolderManager::kProjectMediaFolderID));
    view.show();
    settle();
    int row = -1;
    // The ID of dawn.mov is the highest in the folder, so it sorts to the front. Searching for the
    // object keeps the test right even if the order changes.
    for (size_t i = 0; i < view.sourceArrM().size(); ++i)
        if (view.sourceArrM()[i] == dawn)
            row = int(i);
    ASSERT_GE(row, 0);
    QListWidget* grid = view.listCollectionView();
    // Grabs the tile afresh on each call, so the same function gives the look before and after the
    // notice.
    const auto tile = [&] {
        const QRect place = grid->visualItemRect(grid->item(row));
        return grid->viewport()->grab(place).toImage();
    };
    // Counts pixels of exactly the thumbnail's colour. Blended edges do not count, which is why
    // the check below asks for more than 1000 and not for all 96 * 54 = 5184.
    const auto redIn = [](const QImage& shot) {
        int red = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                red += QColor(shot.pixel(x, y)) == QColor(220, 30, 40);
        return red;
    };
    EXPECT_EQ(redIn(tile()), 0);

    QImage thumbnail(96, 54, QImage::Format_RGB32);
    thumbnail.fill(QColor(220, 30, 40));
    dawn->thumbImg = thumbnail;
    dawn->sourceDuration = 7.5;
    dawn->sourceSize = QSizeF(1280, 720);
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("TLMediaSourceInfoUpdateNoti"),
                                                         QVariantMap{{QStringLiteral("filePath"), dawn->filePath}});
    settle();
    EXPECT_GT(redIn(tile()), 1000) << "the tile shows the new thumbnail";

    view.setIsThumbnailMode(false);
    settle();
    QTableWidget* list = view.listTableView();
    int resolution = -1;
    // The column is found by its identifier, because the position of the size column depends on
    // the order of the columns.
    for (int c = 0; c < list->columnCount(); ++c)
        if (view.columnInfoArrM().at(c).toMap().value(QStringLiteral("identifier")) == MediaListCell::kSize)
            resolution = c;
    ASSERT_GE(resolution, 0);
    // The text is kept and then compared, so the check fails if the cell still shows the old size
    // after the second notice.
    const QString shown = list->item(row, resolution)->text();
    dawn->sourceSize = QSizeF(640, 360);
    foundation::NotificationCenter::defaultCenter().post(QStringLiteral("TLMediaSourceInfoUpdateNoti"),
                                                         QVariantMap{{QStringLiteral("filePath"), dawn->filePath}});
    settle();
    EXPECT_NE(list->item(row, resolution)->text(), shown);
    EXPECT_TRUE(list->item(row, resolution)->text().contains(QStringLiteral("640"))) << list->item(row, resolution)->text().toStdString();
}

// Uses the real file panel, with no replacement set, and checks that folders and files can be
// chosen in one go. The panel is found as a child of the window and operated through its inner
// widgets, which are looked up by the object names Qt gives them.
TEST_F(MediaBin, TheImportPanelChoosesFilesAndFoldersTogether)
{
    struct Importer : ListRecorder {
        std::vector<QList<QUrl>> imports;
        void mediaListViewDidImportFiles(MediaListView*, const QList<QUrl>& urls) override { imports.push_back(urls); }
    } editor;
    QWidget window;
    auto* view = new MediaListView(&window);
    view->setDelegate(&editor);
    window.show();
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("Day 2")));
    TLDataManager& store = TLDataManager::defaultManager();
    const QString before = store.defaultImportFilePath();
    store.setDefaultImportFilePath(dir.path());
    view->importMediaSource();
    QFileDialog* panel = nullptr;
    // The panel is not sure to be on screen when importMediaSource() returns, so events are run
    // for up to 5 seconds until a visible one is found.
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] {
            for (QFileDialog* shown : window.findChildren<QFileDialog*>())
                if (shown->isVisible())
                    panel = shown;
            return panel != nullptr;
        },
        5));
    EXPECT_FALSE(panel->testOption(QFileDialog::ShowDirsOnly));
    for (const char* name : {"listView", "treeView"}) {
        auto* shown = panel->findChild<QAbstractItemView*>(QString::fromLatin1(name));
        ASSERT_TRUE(shown) << name;
        EXPECT_EQ(shown->selectionMode(), QAbstractItemView::ExtendedSelection) << name;
    }
    // A folder and a file named together, as a user selects them.
    panel->setDirectory(dir.path());
    auto* field = panel->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_TRUE(field);
    // Several names are written in quotes and separated by spaces, the form the panel itself uses
    // for a multiple selection. The quotes also keep the space inside "Day 2" from splitting the
    // name.
    field->setText(QStringLiteral("\"Day 2\" \"clip.mov\""));
    // accept() is protected in QFileDialog, so it is called by name through the meta-object, which
    // runs the same code as the Open button.
    ASSERT_TRUE(QMetaObject::invokeMethod(panel, "accept"));
    settle();
    ASSERT_EQ(editor.imports.size(), 1u);
    EXPECT_EQ(editor.imports[0], (QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("Day 2"))),
                                              QUrl::fromLocalFile(dir.filePath(QStringLiteral("clip.mov")))}));
    store.setDefaultImportFilePath(before);
}

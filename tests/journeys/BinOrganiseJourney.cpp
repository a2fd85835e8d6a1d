// The media bin's items looked after beyond their import, as a user does it.
// Two videos in a new project's bin, one of them on the timeline. A search by
// a part of a name shows only the item that has it (the match is
// case-sensitive) and a search that finds nothing leaves an empty grid, not
// the empty bin's import view. The list shows both items by name and the
// grid comes back. The star of one tile makes it a favourite: the "Favorite"
// folder lists it alone and offers no import. A new folder made from the
// folder column's menu takes an item dragged onto its row (the bin's
// "Project Media" no longer shows it) and gives it back when it is dragged
// onto "Project Media". Saved, closed and opened again, the project keeps its
// folder, the item in it and the favourite. Removing the item whose clip is
// on the timeline asks first, and Delete takes the clip off the timeline too;
// one undo brings both back.

#include "Journey.h"
#include "Steps.h"

#include "MediaCheck.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace journey;

namespace {

// The share of a rectangle's pixels in the fixture's lower colours (orange left, violet right).
double patternShare(const QImage& shot, const QRect& area)
{
    const QRect inside = area.intersected(shot.rect());
    if (inside.isEmpty())
        return 0;
    int hits = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y)
        for (int x = inside.left(); x <= inside.right(); ++x) {
            const QColor c(shot.pixel(x, y));
            hits += (c.red() > 140 && c.blue() < 90) || (c.blue() > 170 && c.green() < 140) ? 1 : 0;
        }
    return double(hits) / (inside.width() * inside.height());
}

// The star in a tile's top right corner, over its picture; it shows while the pointer is over the tile.
const QPoint kStarInTile(115, 13);

} // namespace

class BinOrganise : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip;
        clip.width = 480;
        clip.height = 272;
        clip.frames = 75; // 3 s
        m_harbour = scratch() + QStringLiteral("/Harbour wall.mp4");
        ASSERT_TRUE(mediafixture::write(m_harbour, clip));
        clip.width = 320;
        clip.height = 240;
        clip.frames = 40;
        m_quay = scratch() + QStringLiteral("/Quay steps.mp4");
        ASSERT_TRUE(mediafixture::write(m_quay, clip));
    }

    // The rows of the folder column, by the names they show.
    std::vector<Entry> folderRows()
    {
        const Widgets now = widgets();
        const std::optional<Widget> column = now.first(isA(QStringLiteral("MediaFolderView")) && shown());
        if (!column)
            fail(QStringLiteral("the media tab shows no folder column"));
        const std::vector<Widget> lists = now.inside(*column, isA(QStringLiteral("QListWidget")));
        return lists.empty() ? std::vector<Entry>() : lists.front().items();
    }
    Entry folderRow(const QString& name)
    {
        std::optional<Entry> row;
        waitUntil(QStringLiteral("the folder row \"%1\"").arg(name), [&] {
            for (const Entry& r : folderRows())
                if (r.text() == name)
                    row = r;
            return row.has_value();
        });
        return *row;
    }
    // Shows a folder's items by a click on its row.
    void openFolder(const QString& name)
    {
        click(folderRow(name).center());
        settle(100);
    }

    // The names of the items the bin shows, in its order: the list's name
    // column, which stands behind the grid and holds the same rows.
    QStringList binNames()
    {
        const Widgets all = widgets(true);
        const std::optional<Widget> bin = all.first(isA(QStringLiteral("MediaListView")));
        if (!bin)
            return {};
        const std::vector<Widget> tables = all.inside(*bin, isA(QStringLiteral("QTableWidget")));
        if (tables.empty())
            return {};
        std::vector<std::pair<int, QString>> rows;
        for (const Entry& cell : tables.front().items())
            if (cell.json.value(QStringLiteral("column")).toInt() == 0)
                rows.emplace_back(cell.json.value(QStringLiteral("row")).toInt(), cell.text());
        std::sort(rows.begin(), rows.end());
        QStringList names;
        for (const auto& row : rows)
            names << row.second;
        return names;
    }
    // Waits for the bin to show these items, in any order: an item's id, by which the bin orders
    // them, is its import time plus a random part.
    void waitForBin(const QString& what, QStringList names)
    {
        names.sort();
        waitUntil(what, [&] {
            QStringList seen = binNames();
            seen.sort();
            return seen == names && steps::binTiles(*this).size() == size_t(names.size());
        });
    }
    bool emptyBinShown()
    {
        return widgets().first(isA(QStringLiteral("MediaEmptyView")) && shown()).has_value();
    }

    // Drags the item's tile onto a folder's row.
    void dragToFolder(const QString& fileName, const QString& folder)
    {
        const QPoint from = steps::binTile(*this, fileName).center();
        const QPoint to = folderRow(folder).center();
        desktop().dragAlong({from, from + QPoint(-30, 10), to + QPoint(20, 0), to});
        settle(150);
    }

    // Clicks the row of the context menu that is up.
    void chooseFromMenu(const QString& row)
    {
        const Widget menu = waitFor(QStringLiteral("the context menu"), isA(QStringLiteral("QMenu")) && shown());
        shot(QStringLiteral("menu-") + row);
        std::optional<Widget> entry;
        waitUntil(QStringLiteral("the menu's row \"%1\"").arg(row), [&] {
            const Widgets now = widgets();
            const std::vector<Widget> labels = now.inside(menu, isA(QStringLiteral("QLabel")) && hasText(row) && shown());
            if (!labels.empty())
                entry = labels.front();
            return entry.has_value();
        });
        click(*entry);
        waitGone(QStringLiteral("the menu to close"), [id = menu.id()](const Widget& w) { return w.id() == id && w.visible(); });
    }

    // Types into the bin's search field, replacing what it held.
    void search(const QString& text)
    {
        const Widgets now = widgets();
        const std::optional<Widget> bin = now.first(isA(QStringLiteral("MediaListView")) && shown());
        const std::vector<Widget> fields = bin ? now.inside(*bin, isA(QStringLiteral("QLineEdit")) && shown())
                                               : std::vector<Widget>();
        if (fields.empty())
            fail(QStringLiteral("the bin shows no search field"));
        click(fields.front());
        desktop().key(QStringLiteral("ctrl+a"));
        if (text.isEmpty())
            desktop().key(QStringLiteral("BackSpace"));
        else
            desktop().type(text);
        settle(100);
    }

    // The picture area of the harbour clip's tile in the bin.
    QRect harbourTilePicture()
    {
        const QRect tile = steps::binTile(*this, QStringLiteral("Harbour wall.mp4")).rect();
        return QRect(tile.left() + 4, tile.top() + 50, tile.width() - 8, 44);
    }
    // The harbour clip's file moved behind the editor's back: its new place.
    QString moveHarbourAway()
    {
        const QString moved = scratch() + QStringLiteral("/moved/Harbour wall.mp4");
        if (!QDir().mkpath(QFileInfo(moved).path()) || !QFile::rename(m_harbour, moved))
            fail(QStringLiteral("cannot move the clip's file to ") + moved);
        return moved;
    }
    // An export through the dialog of 3 s: its frame rate and its picture at each time.
    struct ExportedPictures {
        double rate = 0;
        std::vector<QImage> at;
    };
    ExportedPictures exportedPictures(const std::vector<double>& times)
    {
        const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
        const media::Facts facts = media::probe(exported.path);
        if (!facts.opened || !facts.hasVideo)
            fail(QStringLiteral("the export holds no pictures: ") + exported.path);
        EXPECT_NEAR(facts.videoDuration, 3.0, 0.15);
        ExportedPictures pictures{facts.frameRate, {}};
        for (const double at : times) {
            pictures.at.push_back(media::frameAt(exported.path, at).convertToFormat(QImage::Format_RGB32));
            if (pictures.at.back().isNull())
                fail(QStringLiteral("no exported picture at %1 s").arg(at));
        }
        return pictures;
    }

    QString m_harbour, m_quay;
};

TEST_F(BinOrganise, FoldersFavouritesSearchAndRemovalKeptOverASave)
{
    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), m_harbour);
    steps::importByDialog(*this, m_quay);
    waitForBin(QStringLiteral("both items in the bin"), {QStringLiteral("Quay steps.mp4"), QStringLiteral("Harbour wall.mp4")});

    // Quay steps on the timeline, the project matched to it.
    {
        QRect videoRow;
        for (const steps::Row& row : steps::trackRows(*this))
            if (!row.audio && videoRow.isEmpty())
                videoRow = row.cell.rect();
        const QPoint tile = steps::binTile(*this, QStringLiteral("Quay steps.mp4")).center();
        const int x = std::max(steps::timeScale(*this).x(0), videoRow.left() + 12);
        desktop().dragAlong({tile, QPoint(x, videoRow.top() - 40), QPoint(x, videoRow.center().y())});
        steps::answerMatchQuestion(*this);
        waitUntil(QStringLiteral("the clip on the timeline"),
                  [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    }
    shot(QStringLiteral("two-items"));

    // 1. Search: a part of one name, a case that does not match, a name nobody has.
    search(QStringLiteral("steps"));
    waitForBin(QStringLiteral("the search for \"steps\""), {QStringLiteral("Quay steps.mp4")});
    shot(QStringLiteral("search-steps"));
    search(QStringLiteral("harbour"));
    waitForBin(QStringLiteral("the search for \"harbour\" (the case differs)"), {});
    search(QStringLiteral("Lighthouse"));
    waitForBin(QStringLiteral("the search for \"Lighthouse\""), {});
    settle(300);
    shot(QStringLiteral("search-nothing"));
    EXPECT_FALSE(emptyBinShown()) << "a search that finds nothing shows the empty bin's import view";
    search(QString());
    waitForBin(QStringLiteral("both items after the search is cleared"),
               {QStringLiteral("Quay steps.mp4"), QStringLiteral("Harbour wall.mp4")});


    // 2. The list, then the grid again: the same items, by name.
    click(waitFor(QStringLiteral("the bin's list button"), named(QStringLiteral("ic_fileType_list")) && shown()));
    const Widget list = waitFor(QStringLiteral("the bin's list"), isA(QStringLiteral("QTableWidget")) && shown());
    waitUntil(QStringLiteral("the list's rows"), [&] {
        const std::optional<Widget> now = widgets().byId(list.id());
        QStringList shownNames;
        if (now)
            for (const Entry& cell : now->items())
                if (cell.json.value(QStringLiteral("column")).toInt() == 0)
                    shownNames << cell.text();
        shownNames.sort();
        return shownNames == QStringList{QStringLiteral("Harbour wall.mp4"), QStringLiteral("Quay steps.mp4")};
    });
    EXPECT_FALSE(widgets().first(isA(QStringLiteral("QListWidget")) && shown() &&
                                 [&](const Widget& w) { return w.rect().intersects(list.rect()); }))
        << "the grid still shows beside the list";
    shot(QStringLiteral("list"));
    click(waitFor(QStringLiteral("the bin's grid button"), named(QStringLiteral("ic_fileType_suolvetu")) && shown()));
    waitUntil(QStringLiteral("the grid again"), [&] { return steps::binTiles(*this).size() == 2 && !widgets().first(isA(QStringLiteral("QTableWidget")) && shown()); });

    // 3. The star of Harbour wall's tile: "Favorite" lists it alone, without the import controls.
    {
        const QRect tile = steps::binTile(*this, QStringLiteral("Harbour wall.mp4")).rect();
        desktop().moveAlong({tile.center() + QPoint(0, 120), tile.center(), tile.topLeft() + kStarInTile});
        settle(300);
        shot(QStringLiteral("star-shown"));
        click(tile.topLeft() + kStarInTile);
        settle(300);
    }
    openFolder(QStringLiteral("Favorite"));
    waitForBin(QStringLiteral("the favourite in \"Favorite\""), {QStringLiteral("Harbour wall.mp4")});
    EXPECT_TRUE(eventually([&] { return !widgets().first(steps::shownButton(QStringLiteral("Import"))); }, 3))
        << "the favourites folder offers an import";
    shot(QStringLiteral("favourites"));
    openFolder(QStringLiteral("Project Media"));
    waitForBin(QStringLiteral("both items in Project Media"),
               {QStringLiteral("Quay steps.mp4"), QStringLiteral("Harbour wall.mp4")});

    // 4. A new folder from the column's menu on its empty space.
    {
        const std::vector<Entry> rows = folderRows();
        ASSERT_FALSE(rows.empty());
        click(rows.back().rect().bottomLeft() + QPoint(40, 60), 3);
        chooseFromMenu(QStringLiteral("New Folder"));
    }
    folderRow(QStringLiteral("Media Folder"));

    // Quay steps dragged onto it leaves Project Media, and the new folder shows it.
    dragToFolder(QStringLiteral("Quay steps.mp4"), QStringLiteral("Media Folder"));
    waitForBin(QStringLiteral("Project Media without the moved item"), {QStringLiteral("Harbour wall.mp4")});
    openFolder(QStringLiteral("Media Folder"));
    waitForBin(QStringLiteral("the moved item in the new folder"), {QStringLiteral("Quay steps.mp4")});
    shot(QStringLiteral("in-folder"));
    // Dragged onto Project Media it comes out again.
    dragToFolder(QStringLiteral("Quay steps.mp4"), QStringLiteral("Project Media"));
    waitUntil(QStringLiteral("the new folder empty"), [&] { return binNames().isEmpty() && emptyBinShown(); });
    openFolder(QStringLiteral("Project Media"));
    waitForBin(QStringLiteral("the item back in Project Media"),
               {QStringLiteral("Quay steps.mp4"), QStringLiteral("Harbour wall.mp4")});
    // The favourite goes into the folder and stays there.
    dragToFolder(QStringLiteral("Harbour wall.mp4"), QStringLiteral("Media Folder"));
    waitForBin(QStringLiteral("Project Media without the favourite"), {QStringLiteral("Quay steps.mp4")});

    // 5. Saved, closed and opened again: the folder, its item and the favourite are kept.
    steps::saveAndCloseEditor(*this, QStringLiteral("Breakwater"));
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Breakwater")));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    waitForBin(QStringLiteral("Project Media after the reopening"), {QStringLiteral("Quay steps.mp4")});
    openFolder(QStringLiteral("Media Folder"));
    waitForBin(QStringLiteral("the folder's item after the reopening"), {QStringLiteral("Harbour wall.mp4")});
    openFolder(QStringLiteral("Favorite"));
    // The favourites folder offers no import: so it is the one shown, though it lists what the other did.
    waitGone(QStringLiteral("the favourites folder shown"), steps::shownButton(QStringLiteral("Import")));
    waitForBin(QStringLiteral("the favourite after the reopening"), {QStringLiteral("Harbour wall.mp4")});
    shot(QStringLiteral("reopened-favourites"));

    // 6. Removing the item on the timeline asks, and Delete takes its clip too.
    openFolder(QStringLiteral("Project Media"));
    waitForBin(QStringLiteral("Project Media again"), {QStringLiteral("Quay steps.mp4")});
    ASSERT_EQ(steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size(), 1u);
    click(steps::binTile(*this, QStringLiteral("Quay steps.mp4")).center(), 3);
    chooseFromMenu(QStringLiteral("Remove"));
    const Widget question = waitFor(QStringLiteral("the question before removing a used item"),
                                    isA(QStringLiteral("QMessageBox")) && shown());
    {
        const Widgets now = widgets();
        EXPECT_FALSE(now.inside(question, isA(QStringLiteral("QLabel")) &&
                                              hasText(QStringLiteral("Are you sure to delete the selected media? The "
                                                                     "media in the track will also be deleted.")))
                         .empty())
            << "the question does not say that the clips go too";
        const std::vector<Widget> remove = now.inside(question, steps::shownButton(QStringLiteral("Delete")));
        ASSERT_FALSE(remove.empty());
        shot(QStringLiteral("remove-question"));
        click(remove.front());
    }
    waitGone(QStringLiteral("the question to go"), [id = question.id()](const Widget& w) { return w.id() == id; });
    waitUntil(QStringLiteral("Project Media empty"), [&] { return binNames().isEmpty(); });
    waitUntil(QStringLiteral("the clip gone from the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).empty(); });
    shot(QStringLiteral("removed"));
    // One undo brings back both the item and its clip.
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil(QStringLiteral("the clip back after the undo"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    waitForBin(QStringLiteral("the item back in Project Media after the undo"), {QStringLiteral("Quay steps.mp4")});
    openFolder(QStringLiteral("Media Folder"));
    waitForBin(QStringLiteral("the other item kept"), {QStringLiteral("Harbour wall.mp4")});
    shot(QStringLiteral("undone"));

    // 7. The folder deleted from its row's menu, its item with it once asked; one undo brings back both.
    click(folderRow(QStringLiteral("Media Folder")).center(), 3);
    chooseFromMenu(QStringLiteral("Delete Folder"));
    {
        const Widget sure = waitFor(QStringLiteral("the question before deleting a folder with an item"),
                                    isA(QStringLiteral("QMessageBox")) && shown());
        const std::vector<Widget> remove = widgets().inside(sure, steps::shownButton(QStringLiteral("Delete")));
        ASSERT_FALSE(remove.empty());
        click(remove.front());
        waitGone(QStringLiteral("the question to go"), [id = sure.id()](const Widget& w) { return w.id() == id; });
    }
    const auto hasFolder = [&] {
        for (const Entry& row : folderRows())
            if (row.text() == QLatin1String("Media Folder"))
                return true;
        return false;
    };
    waitUntil(QStringLiteral("the folder's row gone"), [&] { return !hasFolder(); });
    desktop().key(QStringLiteral("ctrl+z"));
    waitUntil(QStringLiteral("the folder's row back after the undo"), hasFolder);
    openFolder(QStringLiteral("Media Folder"));
    waitForBin(QStringLiteral("the folder's item back after the undo"), {QStringLiteral("Harbour wall.mp4")});
    shot(QStringLiteral("folder-undone"));
}

// A clip's file moved away behind the editor's back while its project is
// open: the bin's tile shows it missing, and an export goes through at once,
// of the project's length, with the background where the clip stood, as the
// viewer shows it (it waited for frames the clip could never give and failed).
TEST_F(BinOrganise, AFileMovedAwayWhileItsProjectIsOpenIsLeftOutOfTheExport)
{
    steps::projectWithMatchedClip(*this, m_harbour);
    settle(800);
    ASSERT_GT(patternShare(shot(QStringLiteral("placed")), harbourTilePicture()), 0.3) << "the tile shows no picture to begin with";

    moveHarbourAway();
    const std::vector<double> times = {0.5, 2.3};
    const ExportedPictures exported = exportedPictures(times);
    EXPECT_LT(patternShare(shot(QStringLiteral("exported")), harbourTilePicture()), 0.05)
        << "the tile of the missing file shows a picture";
    EXPECT_FALSE(widgets().first(isA(QStringLiteral("QMessageBox")) && shown())) << "the export ended with a message";
    for (size_t i = 0; i < times.size(); ++i) {
        const QImage& picture = exported.at[i];
        EXPECT_LT(patternShare(picture, picture.rect()), 0.01) << "the exported picture at " << times[i] << " s shows the clip";
        EXPECT_LT(qGray(picture.pixel(picture.width() / 2, picture.height() / 2)), 40)
            << "the exported picture at " << times[i] << " s is not the black background";
    }
}

// A project saved with a clip whose file is then moved away behind the
// editor's back, opened again: the bin's tile and the timeline's clip show
// no picture of it. A click on the tile brings the sheet "Can't Find The
// File"; its Relocate opens a file dialog, and the file chosen at its new
// place brings the pictures back to the tile, the timeline and the viewer
// (at the frame of the playhead); an export then holds the clip's own frames.
TEST_F(BinOrganise, AMovedFileIsFoundAgainThroughTheRelocateSheet)
{
    constexpr double kFps = 25;
    steps::projectWithMatchedClip(*this, m_harbour);
    settle(800);
    const auto clipArea = [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front().rect(); };
    const auto tilePicture = [&] { return harbourTilePicture(); };
    {
        const QImage seen = shot(QStringLiteral("placed"));
        ASSERT_GT(patternShare(seen, clipArea()), 0.3) << "the clip's strip does not show its pictures to begin with";
        ASSERT_GT(patternShare(seen, tilePicture()), 0.3) << "the tile does not show its picture to begin with";
    }
    steps::saveAndCloseEditor(*this, QStringLiteral("Seawall"));

    // Moved away behind the editor's back, then the project opened again.
    const QString moved = moveHarbourAway();
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Seawall")));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    waitUntil(QStringLiteral("the clip on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    settle(1000);
    {
        const QImage seen = shot(QStringLiteral("missing"));
        EXPECT_LT(patternShare(seen, tilePicture()), 0.05) << "the tile of the missing file shows a picture";
        EXPECT_LT(patternShare(seen, clipArea()), 0.05) << "the clip of the missing file shows pictures";
    }

    // A click on the tile: the sheet, its Relocate, the file dialog at the file's new place.
    click(tilePicture().center());
    const Widget sheet = waitFor(QStringLiteral("the missing-file sheet"), steps::shownWindow(QStringLiteral("FileRelocateWindow")));
    EXPECT_FALSE(widgets().inside(sheet, isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Can't Find The File"))).empty())
        << "the sheet does not say that the file cannot be found";
    shot(QStringLiteral("sheet"));
    {
        const std::vector<Widget> relocate = widgets().inside(sheet, steps::shownButton(QStringLiteral("Relocate")));
        ASSERT_FALSE(relocate.empty()) << "the sheet offers no Relocate";
        click(relocate.front());
    }
    const Widget dialog = waitFor(QStringLiteral("the relocation's file dialog"), steps::shownWindow(QStringLiteral("QFileDialog")));
    click(waitFor(QStringLiteral("the dialog's name field"), named(QStringLiteral("fileNameEdit")) && shown()));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(moved);
    settle(200);
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the file dialog to close"), [id = dialog.id()](const Widget& w) { return w.id() == id; }, 15);
    settle(300);
    waitGone(QStringLiteral("the probe of the new place"), isA(QStringLiteral("ImportProgressWindow")), 30);

    // The tile and the clip show their pictures again.
    EXPECT_TRUE(eventually([&] { return patternShare(shot(QStringLiteral("relocated")), tilePicture()) > 0.3; }, 8))
        << "the tile shows no picture after the relocation";
    EXPECT_TRUE(eventually([&] { return patternShare(desktop().grab(), clipArea()) > 0.3; }, 8))
        << "the clip shows no pictures after the relocation";

    // The viewer, the playhead put at 1.6 s on the ruler, shows the clip's frame there.
    steps::clickClip(*this, steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front());
    steps::clickRuler(*this, 1.6);
    settle(300);
    const QRect view = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    const auto clockFrame = [&] {
        return int(std::floor(steps::timecode(steps::transport(*this).current.text(), kFps) * kFps + 1e-6));
    };
    EXPECT_TRUE(eventually([&] { return clockFrame() > 20 && steps::shownFrame(desktop().grab(), view) == clockFrame(); }, 8))
        << "the viewer at " << steps::transport(*this).current.text().toStdString() << " shows frame "
        << steps::shownFrame(desktop().grab(), view);
    shot(QStringLiteral("viewer"));

    // An export holds the clip's own pictures.
    const std::vector<double> times = {0.5, 2.3};
    const ExportedPictures exported = exportedPictures(times);
    for (size_t i = 0; i < times.size(); ++i) {
        const QImage& picture = exported.at[i];
        const double start = std::floor(times[i] * exported.rate + 1e-6) / exported.rate;
        EXPECT_EQ(mediafixture::frameNumberOfBGRA(picture.constBits(), int(picture.bytesPerLine()), picture.width(),
                                                  picture.height()),
                  int(std::floor(start * kFps + 1e-6)))
            << "the exported picture at " << times[i] << " s";
    }

    // Closed (saved, when it asks) and opened again, the project keeps the file's new place.
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    waitUntil(QStringLiteral("the editor to close"), [&] {
        const Widgets now = widgets();
        if (const std::optional<Widget> save = now.first(steps::shownButton(QStringLiteral("Save"))))
            click(*save);
        return !now.first(steps::shownWindow(QStringLiteral("EditWindow")));
    }, 20);
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Seawall")));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    waitUntil(QStringLiteral("the clip on the timeline again"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    EXPECT_TRUE(eventually([&] {
        const QImage seen = shot(QStringLiteral("reopened"));
        return patternShare(seen, tilePicture()) > 0.3 && patternShare(seen, clipArea()) > 0.3;
    }, 8)) << "after a reopening the relocated file is missing again";
    EXPECT_FALSE(widgets().first(steps::shownWindow(QStringLiteral("FileRelocateWindow"))))
        << "the reopened project asks for the relocated file";
}

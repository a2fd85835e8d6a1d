/*
 * Tests the project browser from its record list up to the whole window. The plain tests give
 * hand-made records to the model, the tile delegate and the text helpers, while the fixture's
 * tests drive a complete view against the project store. Records go from the store's index through
 * the filter and sort into the grid and the list, and changes reach a view by a reload or a posted
 * notification. The store, user defaults, undo manager and main menu outlive a single test, so
 * tests clear or set back what they depend on. Tiles and thumbnails are made on workers and have
 * to be waited for before they are checked.
 */
#include "projects/ProjectsView.h"

#include "projects/EditorProjectManager.h"
#include "shell/GeneralSettings.h"
#include "shell/MainMenu.h"
#include "projects/ProjectInfoCell.h"
#include "projects/ProjectsItemView.h"
#include "projects/ProjectsModel.h"
#include "editing/VEUndoRedoManager.h"

#include "PackageFixtures.h"
#include "support/TestSupport.h"

#include "Core/Project/VEProject.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListView>
#include <QMenu>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QThread>
#include <QToolButton>

#include <gtest/gtest.h>

#include <ctime>
#include <functional>

using namespace packagefixtures;

namespace {

// The id is made from the time, so modified 7 gives "1007". The same arguments thus give an equal
// id in a new object, which the tests of a list read again rely on, and two records of one second
// share an id.
ProjectInfoRecord record(const QString& name, qint64 modified, const QString& zipPath = {})
{
    auto r = std::make_shared<ProjectInfo_ZipModel>();
    r->projectName = name;
    r->modifyTime = modified;
    r->zipPath = zipPath;
    r->projectID = QString::number(1000 + modified);
    return r;
}

// Keeps the order of the records, so one comparison checks both the filter and the sort.
QStringList names(const std::vector<ProjectInfoRecord>& records)
{
    QStringList out;
    for (const auto& r : records)
        out << r->projectName;
    return out;
}

// Gives a test an empty store and a temporary folder for its packages, and answers the view's
// questions in place of a user. Confirmations and alerts are recorded in lists, so a test can
// count how often the view asked or complained.
class Browser : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The store is shared by the whole process: records left by an earlier test would
        // otherwise appear in this one's browser and upset its counts.
        auto& store = EditorProjectManager::manager();
        store.N_Version_ProjectsInfo().clear();
        store.temp_ProjectsInfo().clear();
        folder = testsupport::makeTempFolder(QStringLiteral("browser"));
        // Has to be set before a project is saved, because the tests look for the packages in this
        // folder, for example folder + "/Holiday.tvpj".
        GeneralSettings::defaults().setDefaultProjectPath(folder);
    }

    // A saved package with a record in both lists.
    ProjectInfoRecord savedProject(const QString& name)
    {
        // Goes through the store's own create and save, so a real package exists on disk for the
        // tests that rename, open or delete it. The project is cleared once saved; only its record
        // is handed on.
        auto& store = EditorProjectManager::manager();
        auto project = store.zip_CreateProjectWithName(name);
        EXPECT_TRUE(project);
        EXPECT_TRUE(store.zip_SaveProject(project, true));
        project->clear();
        // A save adds its record at the end of the index, so the last one belongs to the project
        // just saved.
        return store.N_Version_ProjectsInfo().back();
    }

    // The handlers hold a pointer to the fixture, so the view must not outlive it; the tests keep
    // it in a local variable.
    std::unique_ptr<ProjectsView> makeView()
    {
        auto view = std::make_unique<ProjectsView>();
        view->resize(900, 500);
        // Calls done before it returns, so a delete has run its course when the call comes back
        // and the tests can check lists and files at once.
        view->setConfirmHandler([this](const QString& message, const QString&, const QString&,
                                       std::function<void(bool)> done) {
            confirmations << message;
            done(answer);
        });
        view->setAlertHandler([this](const QString& message, const QString&) { alerts << message; });
        // The view must be shown because the tests ask isVisible() of its children, which is false
        // as long as their window is hidden.
        view->show();
        return view;
    }

    QString folder;
    QStringList confirmations;
    QStringList alerts;
    // Read at the moment of each question, not when the handler is set, so a test can cancel one
    // delete and confirm the next on the same view.
    bool answer = true;
};

} // namespace

TEST(ProjectsModel, FilterAndSort)
{
    // Two records share the time 50 and one has no name, to cover a tie in the sort and an empty
    // name in the filter.
    const std::vector<ProjectInfoRecord> index = {record("Trip", 50), record("trip two", 70), record("Beach", 50),
                                                  record(QString(), 90), record("Big Trip", 60)};
    struct Case {
        QString search;
        bool ascending;
        QStringList expected;
    };
    // By time the index runs 90, 70, 60, 50, 50, and ascending is the exact reverse, the tie
    // included. The search is case-sensitive and matches anywhere in the name: "Trip" finds "Big
    // Trip" and "Trip" but not "trip two", and "TRIP" finds nothing. An empty search keeps the
    // nameless record too.
    const std::vector<Case> cases = {
        // "Trip" and "Beach" share a second: "Beach", later in the index, is newer.
        {"", false, {"", "trip two", "Big Trip", "Beach", "Trip"}},
        {"", true, {"Trip", "Beach", "Big Trip", "trip two", ""}},
        {"Trip", false, {"Big Trip", "Trip"}},
        {"trip", false, {"trip two"}},
        {"TRIP", false, {}},
        {"zzz", true, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(names(ProjectsModel::shownRecords(index, c.search, c.ascending)), c.expected)
            << c.search.toStdString() << c.ascending;
}

// Draws one item through the grid's delegate on the browser's ground (or
// another colour under the tile, with the browser's ground in the palette).
QImage drawnTile(ProjectsItemView& tile, ProjectsModel& model, int row = 0, QColor under = QColor(0x19, 0x19, 0x19))
{
    // The image is 60 wider than a tile that starts at x = 20, which leaves 40 pixels on its right
    // where text running over the edge would show.
    QImage image(ProjectsItemView::kWidth + 60, ProjectsItemView::kHeight + 10, QImage::Format_ARGB32_Premultiplied);
    image.fill(under);
    QPainter painter(&image);
    QStyleOptionViewItem option;
    // A fixed font and size make the pictures comparable pixel by pixel. They are also the font
    // and size given to prepareAhead below, as a tile drawn ahead is not used for another font.
    option.font = QFont(testsupport::testFontFamily(), 11);
    // Stays the browser's ground whatever colour is filled in under the tile, so two drawings with
    // different fills differ only in what lies beneath them.
    option.palette.setColor(QPalette::Base, QColor(0x19, 0x19, 0x19));
    option.rect = QRect(20, 5, ProjectsItemView::kWidth, ProjectsItemView::kHeight);
    tile.paint(&painter, option, model.index(row, 0));
    return image;
}

TEST(ProjectsItemView, TilesDrawTheSameFromTheirCachesAndCutLongNamesAtTheirEdge)
{
    ASSERT_FALSE(testsupport::testFontFamily().isEmpty());
    ProjectsModel model;
    auto project = record(QStringLiteral("A name far too long to fit on one project tile"), 1700003599);
    project->duration = 3725;
    model.setRecords({project});
    ProjectsItemView tile;
    const QImage first = drawnTile(tile, model);
    // The second drawing can come from what the first one cached, and must not differ by a single
    // pixel.
    EXPECT_EQ(drawnTile(tile, model), first);
    // Nothing of the name lands right of the tile: it was cut to fit.
    const QRgb ground = first.pixel(0, 0);
    // Counts the pixels that differ from the ground below the thumbnail, in the whole image and
    // right of the tile's edge. The first count guards the second: a tile without any text would
    // also have nothing on its right.
    int drawnRight = 0, drawnAtName = 0;
    for (int y = 5 + ProjectsItemView::kThumbHeight; y < first.height(); ++y) {
        for (int x = 0; x < first.width(); ++x) {
            if (first.pixel(x, y) == ground)
                continue;
            ++drawnAtName;
            if (x >= 20 + ProjectsItemView::kWidth)
                ++drawnRight;
        }
    }
    EXPECT_GT(drawnAtName, 0);
    EXPECT_EQ(drawnRight, 0);
    // A new name is drawn as soon as the record has it.
    project->projectName = QStringLiteral("Short");
    // The model shares this record, so the new name reaches the tile without another setRecords. A
    // cache that did not check the name would draw the old picture here.
    EXPECT_NE(drawnTile(tile, model), first);
    project->projectName = QStringLiteral("A name far too long to fit on one project tile");
    // With the old name back, the picture must be the first one again, with nothing left over from
    // "Short".
    EXPECT_EQ(drawnTile(tile, model), first);
}

TEST(ProjectsItemView, TilesDrawnAheadOnWorkersAreCopiedWhileTheyMatchAndLookAsTilesDrawnWhenPainted)
{
    ASSERT_FALSE(testsupport::testFontFamily().isEmpty());
    auto longName = record(QStringLiteral("A name far too long to fit on one project tile"), 1500000000);
    longName->duration = 3725.5;
    auto audio = record(QStringLiteral("Song"), 1600000017);
    audio->mediaType = 1;
    auto renamed = record(QStringLiteral("Before"), 1400000059);
    renamed->duration = 61;
    auto lastDrawn = record(QStringLiteral("Fourth"), 1300000000);
    ProjectsModel model;
    model.setRecords({longName, audio, renamed, lastDrawn});
    const QColor ground(0x19, 0x19, 0x19);
    // The fourth row is not drawn ahead.
    ProjectsItemView::prepareAhead({longName, audio, renamed}, QFont(testsupport::testFontFamily(), 11), ground, 1.0);
    ProjectsItemView ahead;
    // Only this delegate takes over the prepared tiles; the one named painted below never does and
    // serves as the reference.
    ahead.adoptPreparedTiles();
    // Waits at most 1000 times 10 ms, about ten seconds. It sleeps without running the event loop,
    // so the tiles have to become ready without help from the main thread.
    for (int wait = 0; wait < 1000 && ahead.preparedTileCount() < 3; ++wait)
        QThread::msleep(10);
    ASSERT_EQ(ahead.preparedTileCount(), 3);
    // Renamed after its tile was made, so the prepared picture no longer matches the record and
    // row 2 must be drawn afresh.
    renamed->projectName = QStringLiteral("After");

    ProjectsItemView painted;
    // Over another colour, a copied tile shows its own ground everywhere; one drawn when painted does not.
    const QColor other(0x80, 0x20, 0x40);
    // Two pixels inside the tile's lower right corner, where no text lands. A copied tile has its
    // own ground there, while a tile drawn when painted leaves the colour beneath it visible.
    const QPoint besideTheTexts(20 + ProjectsItemView::kWidth - 2, 5 + ProjectsItemView::kHeight - 2);
    struct Case {
        int row;
        bool copied;
    };
    for (const Case& c : {Case{0, true}, Case{1, true}, Case{2, false}, Case{3, false}}) {
        // On the usual ground both ways must give the same picture, whichever was used. The next
        // check tells them apart by the colour at the corner: rows 0 and 1 are copied, row 2 was
        // renamed and row 3 was never prepared.
        EXPECT_EQ(drawnTile(ahead, model, c.row), drawnTile(painted, model, c.row)) << c.row;
        EXPECT_EQ(drawnTile(ahead, model, c.row, other).pixelColor(besideTheTexts), c.copied ? ground : other) << c.row;
    }
    // Another font, or once dropped: drawn when painted.
    QImage image(ProjectsItemView::kWidth, ProjectsItemView::kHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(other);
    {
        QPainter painter(&image);
        QStyleOptionViewItem option;
        // Size 12 instead of the prepared 11, with the same row and ground, so the font alone has
        // to rule out the copy.
        option.font = QFont(testsupport::testFontFamily(), 12);
        option.palette.setColor(QPalette::Base, ground);
        option.rect = image.rect();
        ahead.paint(&painter, option, model.index(0, 0));
    }
    EXPECT_EQ(image.pixelColor(image.width() - 2, image.height() - 2), other);
    // After this, row 0, which was copied before, is drawn when painted, and the other colour
    // shows at its corner.
    ahead.dropPreparedTiles();
    EXPECT_FALSE(ahead.hasPreparedTiles());
    EXPECT_EQ(drawnTile(ahead, model, 0, other).pixelColor(besideTheTexts), other);
}

TEST(ProjectsModel, ThumbnailsArriveFittedAfterTheFirstAskAndAMissingPackageHasNone)
{
    auto& store = EditorProjectManager::manager();
    const QString folder = testsupport::makeTempFolder(QStringLiteral("thumbs"));
    auto withPackage = record(QStringLiteral("Kept"), 7, folder + QStringLiteral("/Kept.tvpj"));
    auto gone = record(QStringLiteral("Gone"), 9, folder + QStringLiteral("/Gone.tvpj"));
    // Only the first record gets a file at its path. Its content does not matter here, because the
    // picture is read from the store's thumbnail folder and the package only has to exist.
    QFile package(withPackage->zipPath);
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write("PK");
    package.close();
    // Wide pictures, left half red and right half blue, so a fit that loses the shape or flips shows.
    QImage picture(320, 180, QImage::Format_RGB32);
    picture.fill(Qt::blue);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width() / 2; ++x)
            picture.setPixelColor(x, y, Qt::red);
    // Both records get a picture, named by id: 1007.png and 1009.png. When the second one still
    // shows none, the reason is its absent package and not an absent picture.
    for (const auto& r : {withPackage, gone})
        ASSERT_TRUE(picture.save(store.projectThumbImgPath() + QLatin1Char('/') + r->projectID + QStringLiteral(".png")));

    ProjectsModel model;
    // Set before the first ask, since the worker fits the picture to this size.
    model.setThumbnailSize(QSize(140, 90));
    model.setRecords({withPackage, gone});
    QList<int> changedRows;
    QObject::connect(&model, &QAbstractItemModel::dataChanged, [&changedRows](const QModelIndex& from, const QModelIndex&) {
        changedRows << from.row();
    });
    // The first ask is answered at once, with no picture: the read runs on a worker.
    EXPECT_TRUE(model.data(model.index(0, 0), ProjectsModel::ThumbnailRole).value<QImage>().isNull());
    EXPECT_TRUE(model.data(model.index(1, 0), ProjectsModel::ThumbnailRole).value<QImage>().isNull());
    // Asking again while the read runs starts no second one.
    model.data(model.index(0, 0), ProjectsModel::ThumbnailRole);
    // Both rows report a change, the one without a package as well, so two signals mean that both
    // reads are over.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return changedRows.size() >= 2; }));
    // Runs the loop a little longer, so that a second read of row 0, if one had been started,
    // would add its row to the list and fail the comparison.
    testsupport::pumpMainFor(0.1);
    // The two reads may finish in either order; sorting makes the comparison independent of it.
    std::sort(changedRows.begin(), changedRows.end());
    EXPECT_EQ(changedRows, (QList<int>{0, 1}));

    const QImage fitted = model.data(model.index(0, 0), ProjectsModel::ThumbnailRole).value<QImage>();
    // The 320x180 picture fits 140x90 by its width: 140 / 320 is 0.4375, less than 90 / 180, and
    // 180 * 0.4375 is 78.75, cut to 78.
    EXPECT_EQ(fitted.size(), QSize(140, 78));
    // The halves meet at x = 70, so x = 10 must be red and x = 130 blue. A mirrored picture would
    // swap them.
    EXPECT_EQ(fitted.pixelColor(10, 40), QColor(Qt::red));
    EXPECT_EQ(fitted.pixelColor(130, 40), QColor(Qt::blue));
    // The package went away: its item shows the placeholder, whatever picture was left of it.
    EXPECT_TRUE(model.data(model.index(1, 0), ProjectsModel::ThumbnailRole).value<QImage>().isNull());
}

// Three projects, read again as the store hands them out after a cover came
// in (new records of the same packages), or changed.
TEST(ProjectsModel, TheSameProjectsReadAgainKeepTheirRowsAndOthersMakeANewList)
{
    // Builds new objects with equal id, name and path on each call, so the model cannot recognise
    // a project by its pointer.
    const auto made = [](const QString& name, qint64 modified) {
        return record(name, modified, QStringLiteral("/pkgs/") + name + QStringLiteral(".tvpj"));
    };
    const std::vector<ProjectInfoRecord> shown = {made("Quay", 7), made("Pier", 5), made("Slip", 3)};
    auto renamed = made("Pier", 5);
    renamed->projectName = QStringLiteral("Pier at dusk");
    auto moved = made("Pier", 5);
    moved->zipPath = QStringLiteral("/elsewhere/Pier.tvpj");
    // The flag kept says whether the rows survive the second setRecords, and second is the name
    // row 1 must show afterwards in either case.
    struct Case {
        const char* what;
        std::vector<ProjectInfoRecord> again;
        bool kept;
        QString second;
    };
    // Rows are kept when the same packages come in the same order, even if one has a new name. A
    // change of order, of count or of a package's path makes a new list, although row 1 still
    // reads "Pier" in three of those four cases.
    const std::vector<Case> cases = {
        {"the same, read again", {made("Quay", 7), made("Pier", 5), made("Slip", 3)}, true, "Pier"},
        {"the same, one renamed", {made("Quay", 7), renamed, made("Slip", 3)}, true, "Pier at dusk"},
        {"another order", {made("Pier", 5), made("Quay", 7), made("Slip", 3)}, false, "Quay"},
        {"one fewer", {made("Quay", 7), made("Pier", 5)}, false, "Pier"},
        {"one more", {made("Quay", 7), made("Pier", 5), made("Slip", 3), made("Dock", 1)}, false, "Pier"},
        {"a package moved", {made("Quay", 7), moved, made("Slip", 3)}, false, "Pier"},
    };
    for (const Case& c : cases) {
        ProjectsModel model;
        model.setRecords(shown);
        // A persistent index becomes invalid when the model is reset, so it shows whether the rows
        // really lived on. Views hold their pressed and current items in the same way.
        const QPersistentModelIndex pressed(model.index(1, 0));
        int resets = 0;
        QObject::connect(&model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        model.setRecords(c.again);
        EXPECT_EQ(pressed.isValid(), c.kept) << c.what;
        EXPECT_EQ(resets, c.kept ? 0 : 1) << c.what;
        // Keeping the rows must not keep the old texts: the renamed project has to show "Pier at
        // dusk" without a reset.
        EXPECT_EQ(model.data(model.index(1, 0), Qt::DisplayRole).toString(), c.second) << c.what;
    }
}

// A user's double click on a tile, the list read again between its two
// presses (the project's cover came in): the tile opens all the same.
TEST(ProjectsModel, ADoubleClickAcrossARereadOfTheSameProjectsIsOne)
{
    const auto made = [](const QString& name, qint64 modified) {
        return record(name, modified, QStringLiteral("/pkgs/") + name + QStringLiteral(".tvpj"));
    };
    ProjectsModel model;
    model.setRecords({made("Quay", 7), made("Pier", 5)});
    QListView view;
    view.setViewMode(QListView::IconMode);
    view.setGridSize(QSize(150, 110));
    view.setModel(&model);
    view.resize(420, 260);
    view.show();
    // The list view lays out its items late, so the click position can be taken only once the
    // second item has a rectangle.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return view.visualRect(model.index(1, 0)).isValid(); }));
    QList<int> opened;
    QObject::connect(&view, &QAbstractItemView::doubleClicked, [&opened](const QModelIndex& i) { opened << i.row(); });
    const QPointF at = view.visualRect(model.index(1, 0)).center();
    // Sends the events straight to the viewport, where an item view receives its mouse input. The
    // buttons argument is the state after the event, hence no button on a release.
    const auto send = [&](QEvent::Type type) {
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view.viewport(), &event);
    };
    // As the window system hands them on: the second press comes as the double click.
    send(QEvent::MouseButtonPress);
    send(QEvent::MouseButtonRelease);
    // Falls between the two clicks on purpose. Qt emits doubleClicked only if the item under the
    // second press is the one remembered from the first, and a model reset would have made that
    // remembered index invalid.
    model.setRecords({made("Quay", 7), made("Pier", 5)});
    send(QEvent::MouseButtonDblClick);
    send(QEvent::MouseButtonRelease);
    EXPECT_EQ(opened, QList<int>{1});
}

TEST(ProjectsModel, ColumnsAndStoredColumnLists)
{
    const auto builtIn = ProjectsModel::columnInfo();
    // An assertion that stops the test, because the lines below index up to element 6.
    ASSERT_EQ(builtIn.size(), 7);
    EXPECT_EQ(builtIn[0].value("identifier"), "ProjectColumn_Name_key");
    EXPECT_EQ(builtIn[6].value("identifier"), "ProjectColumn_ModifyDate_Key");
    EXPECT_EQ(builtIn[0].value("width"), "175");
    EXPECT_EQ(builtIn[3].value("title"), "Frame Rate");

    const QVariantMap name{{"identifier", "ProjectColumn_Name_key"}, {"title", "N"}, {"width", "200"}};
    const QVariantMap rate{{"identifier", "MediaColumn_Frame_key"}, {"title", "F"}, {"width", "60"}};
    struct Case {
        const char* what;
        QVariant stored;
        int count;
    };
    // Bad entries are dropped one by one: of the four in the third case, the repeated rate and the
    // unknown "x" go and two remain. A list that does not start with the name column, or a value
    // that is no list, is refused whole, and the seven built-in columns are used.
    const std::vector<Case> cases = {
        {"absent", QVariant(), 7},
        {"valid", QVariantList{name, rate}, 2},
        {"unknown and duplicate dropped", QVariantList{name, rate, rate, QVariantMap{{"identifier", "x"}, {"width", "9"}}}, 2},
        {"bad width dropped", QVariantList{name, QVariantMap{{"identifier", "MediaColumn_Size_key"}, {"width", "-3"}}}, 1},
        {"name not first", QVariantList{rate, name}, 7},
        {"not a list", QVariant(QStringLiteral("junk")), 7},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectsModel::validatedColumnInfo(c.stored).size(), c.count) << c.what;
}

TEST(ProjectInfoCell, Facts)
{
    // Seconds are cut, not rounded, so 59.99 stays at 59. 3725.9 is 3600 + 2 * 60 + 5, and the
    // hours run past 24 and past two digits, as 360000.5 gives 100:00:00.
    EXPECT_EQ(ProjectInfoCell::durationText(59.99), "00:00:59");
    EXPECT_EQ(ProjectInfoCell::durationText(3600), "01:00:00");
    EXPECT_EQ(ProjectInfoCell::durationText(3725.9), "01:02:05");
    EXPECT_EQ(ProjectInfoCell::durationText(0), "00:00:00");
    EXPECT_EQ(ProjectInfoCell::durationText(360000.5), "100:00:00");
    EXPECT_EQ(ProjectInfoCell::resolutionText(QSizeF(1920, 1080)), "1920x1080");
    // Frame rates, unlike durations, are rounded to the nearest whole number: 29.97 becomes 30.
    EXPECT_EQ(ProjectInfoCell::fpsText(29.97), "30");
    EXPECT_EQ(ProjectInfoCell::fpsText(23.976), "24");

    // The present moment is passed in, so the three date forms can be tested without depending on
    // the clock: time alone for today, month and day within the year, and the full date for
    // another year.
    const QDateTime now(QDate(2026, 7, 15), QTime(18, 30));
    auto at = [](int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(9, 5)).toSecsSinceEpoch(); };
    EXPECT_EQ(ProjectInfoCell::dateText(at(2026, 7, 15), now), "09:05");
    EXPECT_EQ(ProjectInfoCell::dateText(at(2026, 3, 3), now), "03/03 09:05");
    // Same day of another month of this year is not today.
    EXPECT_EQ(ProjectInfoCell::dateText(at(2026, 3, 15), now), "03/15 09:05");
    EXPECT_EQ(ProjectInfoCell::dateText(at(2019, 3, 3), now), "2019/03/03 09:05");

    EXPECT_EQ(ProjectInfoCell::mediaTypeImageName(1), "ic_axis_audio_20_20");
    EXPECT_EQ(ProjectInfoCell::mediaTypeImageName(3), "ic_axis_video_20_20");
    // The placeholder's name depends on the media type and on the two flags; type 0 has no
    // picture, so its name is empty whatever is missing.
    EXPECT_EQ(ProjectsItemView::placeholderImageName(1, false, true), "ic_project_thumb_audio_Big");
    EXPECT_EQ(ProjectsItemView::placeholderImageName(2, true, false), "ic_project_miss_thumb_video_Big");
    EXPECT_EQ(ProjectsItemView::placeholderImageName(0, true, true), "");
    EXPECT_EQ(ProjectsItemView::badgeImageName(1), "ic_media_audio");
}

TEST(ProjectInfoCell, DatesReadAsTheDateTimesLocalTimeInAZoneWithSummerTime)
{
    // Far from the process's own zone, with its summer time and its changes
    // at 01:00 UTC; restored after.
    const QByteArray before = qgetenv("TZ");
    // An unset variable and an empty one both read as an empty byte array; the flag is needed to
    // restore the right one of the two.
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "Europe/Lisbon");
    // Makes the C library read TZ again. Without it, code using the C time functions could go on
    // with the zone it read earlier.
    tzset();
    // No tested moment lies in 2031, so this one forces the full form with the year. The one in
    // June 2025 brings out all three forms as the moments pass through that year.
    const QDateTime far(QDate(2031, 1, 1), QTime(12, 0));
    const QDateTime inYear(QDate(2025, 6, 1), QTime(12, 0));
    // Differences are collected and reported after the zone is restored, so a failure neither
    // leaves the process in another zone nor prints thousands of lines.
    QStringList mismatches;
    // Every 97 minutes for two years, both sides of each change, and moments before 1970.
    std::vector<qint64> moments = {-86400LL * 400 - 1, -1, 0, 1742691599, 1742691600, 1761440399, 1761440400};
    // 97 minutes do not divide a day: fourteen steps make 1358 of its 1440 minutes, so each
    // following day is met at other times of day.
    for (qint64 t = 1735689600; t < 1735689600 + 2 * 365 * 86400LL; t += 97 * 60)
        moments.push_back(t);
    for (qint64 t : moments) {
        const QDateTime local = QDateTime::fromSecsSinceEpoch(t);
        if (ProjectInfoCell::dateText(t, far) != local.toString(QStringLiteral("yyyy/MM/dd HH:mm")))
            mismatches << QString::number(t);
        // The expected text is built with QDateTime's own conversion to local time. The year is
        // compared first, then the day, because a moment of another year needs the full form even
        // if month and day agree.
        const QString inYearText = local.date().year() != 2025 ? local.toString(QStringLiteral("yyyy/MM/dd HH:mm"))
            : local.date() == inYear.date()                    ? local.toString(QStringLiteral("HH:mm"))
                                                               : local.toString(QStringLiteral("MM/dd HH:mm"));
        if (ProjectInfoCell::dateText(t, inYear) != inYearText)
            mismatches << QString::number(t);
    }
    if (hadZone)
        qputenv("TZ", before);
    else
        qunsetenv("TZ");
    tzset();
    EXPECT_TRUE(mismatches.isEmpty()) << mismatches.join(QLatin1Char(' ')).toStdString();
}

TEST_F(Browser, RenameOutcomesAndOneUndoStep)
{
    auto trip = savedProject(QStringLiteral("Trip"));
    auto other = savedProject(QStringLiteral("Other"));
    const QString first = trip->zipPath;
    auto& undo = VEUndoRedoManager::shareInstance();
    // The undo manager is shared, and a step left by an earlier test would make the canUndo check
    // below fail.
    undo.clearActions();

    // An empty or unchanged name returns no message at all: there is nothing to do and nothing to
    // tell the user. The refused names after it do return a message.
    EXPECT_EQ(ProjectInfoCell::commitRename(trip, QString()), std::nullopt);
    EXPECT_EQ(ProjectInfoCell::commitRename(trip, trip->projectName), std::nullopt);
    EXPECT_EQ(ProjectInfoCell::commitRename(trip, QStringLiteral("a:b")),
              "Please try a name with fewer characters or no punctuation.");
    EXPECT_EQ(ProjectInfoCell::commitRename(trip, other->projectName),
              "Rename failed. Another file with the same name already exists.");
    EXPECT_EQ(ProjectInfoCell::messageForRenameError(ProjectStoreError{"d", 1, "disk full"}), "Rename Failed");
    // None of the attempts above may have left an undo step, or the user could undo a rename that
    // never took place.
    EXPECT_FALSE(undo.canUndo());

    EXPECT_EQ(ProjectInfoCell::commitRename(trip, QStringLiteral("Holiday")), "Renamed Successfully");
    EXPECT_EQ(trip->projectName, "Holiday");
    EXPECT_TRUE(QFileInfo::exists(folder + "/Holiday.tvpj"));
    EXPECT_TRUE(undo.canUndo());
    // Undo has to take back both the record and the file on disk, and redo has to bring both
    // forward again, so each is checked after each move.
    undo.undo();
    EXPECT_EQ(trip->zipPath, first);
    EXPECT_TRUE(QFileInfo::exists(first));
    EXPECT_FALSE(QFileInfo::exists(folder + "/Holiday.tvpj"));
    undo.redo();
    EXPECT_EQ(trip->projectName, "Holiday");
    EXPECT_TRUE(QFileInfo::exists(folder + "/Holiday.tvpj"));
    // The remaining step refers to a package in this test's folder, so it is not left for later
    // tests.
    undo.clearActions();
}

TEST_F(Browser, ShowsTheIndexAndOpenRecentShowsFiveOfEight)
{
    auto& store = EditorProjectManager::manager();
    for (int i = 0; i < 8; ++i) {
        auto r = record(QStringLiteral("P%1").arg(i), 100 + i);
        store.N_Version_ProjectsInfo().push_back(r);
        // Inserted at the front, while the index grows at its end. Both then hold P7 as the
        // newest: the browser gets there by sorting, and the menu takes the first five of the
        // list.
        store.temp_ProjectsInfo().insert(store.temp_ProjectsInfo().begin(), r);
    }
    auto view = makeView();
    EXPECT_EQ(view->sourceArrM().size(), 8u);
    EXPECT_EQ(view->sourceArrM().front()->projectName, "P7");
    EXPECT_EQ(MainMenu::menu().projectNames(), (QStringList{"P7", "P6", "P5", "P4", "P3"}));
    EXPECT_FALSE(view->emptyView()->isVisible());

    view->setSearchText(QStringLiteral("nothing"));
    EXPECT_TRUE(view->emptyView()->isVisible());
    // Empties the search as well, so all eight records are back after a search that matched none.
    view->searchBtnClicked();
    EXPECT_EQ(view->sourceArrM().size(), 8u);
    view->setSortAscending(true);
    EXPECT_EQ(view->sourceArrM().front()->projectName, "P0");

    store.N_Version_ProjectsInfo().clear();
    store.temp_ProjectsInfo().clear();
    // Emptying the store's lists changes nothing on screen by itself; the reload also brings the
    // menu of recent projects up to date.
    view->reloadData();
    EXPECT_TRUE(view->emptyView()->isVisible());
    EXPECT_FALSE(view->collectionView()->isVisible());
    EXPECT_FALSE(view->listTableView()->isVisible());
    EXPECT_TRUE(MainMenu::menu().projectNames().isEmpty());
}

TEST_F(Browser, TheFirstFrameLeavesTheGroundUnderTheTilesDrawnAheadToThemAndLooksTheSame)
{
    // Without a stored mode the browser starts with thumbnails, which this test needs since tiles
    // are drawn only in the grid.
    foundation::UserDefaults::standardUserDefaults().removeObject(ProjectsView::kShowModeKey);
    auto& store = EditorProjectManager::manager();
    for (int i = 0; i < 7; ++i)
        store.N_Version_ProjectsInfo().push_back(record(QStringLiteral("Tile %1").arg(QString(i * 3, QChar(u'w'))), 300 + i));
    // Two browsers with their tiles drawn ahead; the second fills its whole ground first, as a grid does by itself.
    std::unique_ptr<ProjectsView> views[2];
    for (auto& view : views) {
        // Called before the browser is made and with the size it will have, so that the view finds
        // the tiles waiting when it is built.
        ProjectsView::prepareAhead(QSize(733, 417), 1.0);
        view = std::make_unique<ProjectsView>();
        view->resize(733, 417);
        auto* tiles = static_cast<ProjectsItemView*>(view->collectionView()->itemDelegate());
        for (int wait = 0; wait < 1000 && tiles->preparedTileCount() < 7; ++wait)
            QThread::msleep(10);
        ASSERT_EQ(tiles->preparedTileCount(), 7);
    }
    views[1]->collectionView()->viewport()->setAutoFillBackground(true);
    // The newest is first: a row renamed since and a selected one are drawn when painted, on their ground.
    store.N_Version_ProjectsInfo()[4]->projectName = QStringLiteral("Renamed");
    QImage first[2];
    for (int i = 0; i < 2; ++i) {
        QListView* grid = views[i]->collectionView();
        // Row 5 is selected only now, and a selected tile looks different from the one drawn
        // ahead. The renamed record has index 4 of 7, which with the newest first is row 2.
        grid->selectionModel()->select(grid->model()->index(5, 0), QItemSelectionModel::Select);
        views[i]->show();
        auto* tiles = static_cast<ProjectsItemView*>(grid->itemDelegate());
        // The part of the viewport whose tiles bring their own ground, and which the grid
        // therefore need not fill first. Rows 2 and 5 must lie outside it, or they would be
        // painted on an unfilled ground; seven rows less these two leave five.
        const QRegion covered = tiles->coveredAhead(*grid, grid->viewport()->rect());
        int coveredRows = 0;
        for (int row = 0; row < 7; ++row) {
            const QRect rect = grid->visualRect(grid->model()->index(row, 0));
            coveredRows += covered.contains(rect);
            EXPECT_EQ(covered.intersects(rect), row != 2 && row != 5) << row;
        }
        EXPECT_EQ(coveredRows, 5);
        first[i] = grid->viewport()->grab().toImage();
        // The lower left corner lies beside the tiles, so it shows that the rest of the viewport
        // is still filled.
        EXPECT_EQ(first[i].pixelColor(3, first[i].height() - 3), grid->palette().color(QPalette::Base));
    }
    EXPECT_EQ(first[0], first[1]);
}

TEST_F(Browser, TheModeSurvivesARestart)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    // Removes what earlier tests stored, so the first browser shows the default, which it also
    // writes as "YES".
    defaults.removeObject(ProjectsView::kShowModeKey);
    EditorProjectManager::manager().N_Version_ProjectsInfo().push_back(record("A", 1));
    {
        // This browser is destroyed at the end of the block, so the next one can know the mode
        // only from the user defaults.
        auto view = makeView();
        EXPECT_TRUE(view->isThumbnailMode());
        EXPECT_EQ(defaults.stringForKey(ProjectsView::kShowModeKey), "YES");
        view->changeShowMode();
        EXPECT_FALSE(view->isThumbnailMode());
        EXPECT_TRUE(view->listTableView()->isVisible());
        // Shown, the list fits its columns: no title is cut.
        QCoreApplication::processEvents();
        const QHeaderView* header = view->listTableView()->horizontalHeader();
        // Starts at 1 because column 0, the name, takes the width the others leave and is not
        // fitted to its text.
        for (int column = 1; column < header->count(); ++column)
            EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
    }
    auto again = makeView();
    EXPECT_FALSE(again->isThumbnailMode());
    EXPECT_EQ(defaults.stringForKey(ProjectsView::kShowModeKey), "NO");
    // Sets the stored mode back to thumbnails, since the user defaults last beyond this test.
    again->setIsThumbnailMode(true);
}

TEST_F(Browser, TheListsColumnsFitTheirTextsAfterEachChangeAsAListMadeAfterItDoes)
{
    // More rows than the fitting reads, their texts of uneven widths.
    auto& projects = EditorProjectManager::manager().N_Version_ProjectsInfo();
    for (int i = 0; i < 47; ++i) {
        projects.push_back(record(QStringLiteral("P%1").arg(i), 100 + i));
        projects.back()->duration = 7 + i * 131;
        projects.back()->fps = i % 3 ? 29.97 : 120;
        projects.back()->sample_rates = QStringLiteral("%1 Hz").arg(22050 + i * 17);
    }
    QFont larger = QApplication::font();
    larger.setPixelSize(23);
    // Each change is followed by what fits the columns again: a reload, or a resize.
    struct Step {
        const char* name;
        std::function<void(ProjectsView&)> change;
        bool larger;
        QSize size;
    } steps[] = {
        {"shown", [](ProjectsView&) {}, false, {900, 500}},
        {"texts reloaded",
         [&](ProjectsView&) {
             // Index 44 of 47 is the third newest, so with the newest first it stands near the
             // top, among the rows that the fitting reads.
             projects[projects.size() - 3]->sample_rates = QStringLiteral("44100 Hz, 48000 Hz, 96000 Hz");
             projects[projects.size() - 4]->fps = 59.94;
             foundation::NotificationCenter::defaultCenter().post(EditorProjectManager::kUpdateNotification);
         },
         false, {900, 500}},
        {"font, then resized",
         [&](ProjectsView& view) {
             view.listTableView()->setFont(larger);
             view.resize(951, 517);
         },
         true, {951, 517}},
        {"a project added",
         [&](ProjectsView&) {
             // 999 is later than the other times, which end at 146, so the new project comes
             // first. Its 987654 seconds read 274:20:54, wider than the durations before it.
             projects.push_back(record(QStringLiteral("Q"), 999));
             projects.back()->duration = 987654;
             foundation::NotificationCenter::defaultCenter().post(EditorProjectManager::kUpdateNotification);
         },
         true, {951, 517}},
    };
    // Runs the pending events first, as the columns are fitted in answer to them and not within
    // the change itself.
    const auto widths = [](ProjectsView& view) {
        QCoreApplication::processEvents();
        const QHeaderView* header = view.listTableView()->horizontalHeader();
        // The fitted ones: the name takes what they leave, which in a list
        // shown before depends on the widths it had as well.
        std::vector<int> sizes;
        for (int column = 1; column < header->count(); ++column)
            sizes.push_back(header->sectionSize(column));
        return sizes;
    };
    auto view = makeView();
    view->changeShowMode();
    ASSERT_TRUE(view->listTableView()->isVisible());
    std::vector<int> before;
    for (const Step& step : steps) {
        step.change(*view);
        const std::vector<int> changed = widths(*view);
        // A browser made after the change has no earlier widths to start from. If the old view
        // matches it, its widths come from the present texts and font and not from what it had
        // fitted before.
        ProjectsView fresh;
        if (step.larger)
            fresh.listTableView()->setFont(larger);
        fresh.resize(step.size);
        fresh.show();
        fresh.changeShowMode();
        EXPECT_EQ(changed, widths(fresh)) << step.name;
        // Guards the comparison above: a step that altered no width would pass it without testing
        // anything. In the first round the earlier list is empty.
        EXPECT_NE(changed, before) << step.name;
        before = changed;
        // Two switches cancel each other out, so the mode stored for the next browser is the same
        // in each round.
        fresh.changeShowMode();
    }
}

TEST_F(Browser, TheModeButtonShowsThePictureOfTheOtherMode)
{
    EditorProjectManager::manager().N_Version_ProjectsInfo().push_back(record("A", 1));
    auto view = makeView();
    const QImage list = ui::imageNamed(QStringLiteral("ic_fileType_list")).toImage();
    const QImage grid = ui::imageNamed(QStringLiteral("ic_fileType_suolvetu")).toImage();
    ASSERT_FALSE(list.isNull());
    ASSERT_FALSE(grid.isNull());
    for (const bool thumbnails : {false, true}) {
        view->setIsThumbnailMode(thumbnails);
        // The button's object name follows its picture, so finding it by the name of the other
        // mode's picture already checks half of the rule; the pixels check the rest.
        const char* name = thumbnails ? "ic_fileType_list" : "ic_fileType_suolvetu";
        auto* button = view->findChild<QToolButton*>(QString::fromLatin1(name));
        ASSERT_TRUE(button) << name;
        EXPECT_TRUE(button->text().isEmpty());
        // Near its own picture and clearly far from the other one: the gap between 40 and 80 keeps
        // two similar pictures from both passing.
        EXPECT_LE(testsupport::pictureDistance(*button, thumbnails ? list : grid), 40) << name;
        EXPECT_GT(testsupport::pictureDistance(*button, thumbnails ? grid : list), 80) << name;
    }
}

TEST_F(Browser, RightClicksReturnAndDelete)
{
    auto a = savedProject(QStringLiteral("A"));
    auto b = savedProject(QStringLiteral("B"));
    auto c = savedProject(QStringLiteral("C"));
    auto view = makeView();
    view->setIsThumbnailMode(true);
    view->reloadData();
    QListView* grid = view->collectionView();
    testsupport::pumpMainFor(0.05);
    ASSERT_EQ(view->sourceArrM().size(), 3u);
    // Computed at each call, so it follows the present layout of the grid.
    auto centre = [&](int row) { return grid->visualRect(view->model()->index(row, 0)).center(); };

    // Beside the items: the selection goes, no menu.
    grid->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
    // With three tiles in a view of 900 by 500, this point near the right edge lies on none of
    // them.
    EXPECT_EQ(view->contextMenuAt(QPoint(880, 400)), nullptr);
    EXPECT_TRUE(view->selectedRecords().empty());

    // All three selected: a click on one keeps them and disables the single-item rows.
    grid->selectAll();
    // The menu is returned to the caller, so its rows can be read without a user choosing one.
    QMenu* menu = view->contextMenuAt(centre(1));
    ASSERT_TRUE(menu);
    EXPECT_EQ(view->selectedRecords().size(), 3u);
    QStringList enabled;
    for (QAction* action : menu->actions())
        if (!action->isSeparator() && action->isEnabled())
            enabled << action->text();
    EXPECT_EQ(enabled, (QStringList{"Delete", "Delete All"}));

    // An unselected item is selected alone.
    grid->selectionModel()->clearSelection();
    grid->selectionModel()->select(view->model()->index(0, 0), QItemSelectionModel::Select);
    ASSERT_TRUE(view->contextMenuAt(centre(2)));
    ASSERT_EQ(view->selectedRecords().size(), 1u);
    EXPECT_EQ(view->selectedRecords().front(), view->sourceArrM()[2]);

    // Return: consumed in grid mode without selection, passed on in list mode.
    grid->selectionModel()->clearSelection();
    QKeyEvent ret(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    EXPECT_TRUE(QApplication::sendEvent(grid, &ret) && ret.isAccepted());
    view->setIsThumbnailMode(false);
    view->reloadData();
    QKeyEvent ret2(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    // A new key event counts as accepted, so it is set to ignored first.
    ret2.ignore();
    QApplication::sendEvent(view->listTableView(), &ret2);
    EXPECT_FALSE(view->listTableView()->viewport()->findChild<QLineEdit*>());

    // Return on one selected row starts the rename in place.
    view->listTableView()->selectRow(1);
    QKeyEvent ret3(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QApplication::sendEvent(view->listTableView(), &ret3);
    // An item view makes its editor a child of the viewport, so finding a line edit there means
    // that the rename has begun.
    QLineEdit* editor = view->listTableView()->viewport()->findChild<QLineEdit*>();
    ASSERT_TRUE(editor);
    EXPECT_EQ(editor->text(), view->sourceArrM()[1]->projectName);
    // Deleted instead of closed, so no name is committed and the record keeps the one it has.
    delete editor;
    testsupport::pumpMainFor(0.02);

    // Delete on two selected rows asks once and trashes both packages.
    view->listTableView()->clearSelection();
    view->listTableView()->setFocus();
    // The Rows flag extends the selection over all columns, and Select without Clear lets the
    // second call add row 2 to row 0.
    view->listTableView()->selectionModel()->select(view->model()->index(0, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    view->listTableView()->selectionModel()->select(view->model()->index(2, 0),
                                                    QItemSelectionModel::Select | QItemSelectionModel::Rows);
    // A copy taken before the delete: the records leave the view's list, but their paths are still
    // needed to check the files.
    const auto doomed = view->selectedRecords();
    ASSERT_EQ(doomed.size(), 2u);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Backspace, Qt::NoModifier);
    QApplication::sendEvent(view->listTableView(), &del);
    EXPECT_EQ(confirmations.size(), 1);
    EXPECT_EQ(view->sourceArrM().size(), 1u);
    for (const auto& r : doomed)
        EXPECT_FALSE(QFileInfo::exists(r->zipPath));
    (void)a;
    (void)b;
    (void)c;
}

TEST_F(Browser, OpeningDropsAndDeleteAll)
{
    auto kept = savedProject(QStringLiteral("Kept"));
    auto view = makeView();
    std::shared_ptr<VEProject> opened;
    view->setOpenHander([&](std::shared_ptr<VEProject> p) { opened = p; });
    view->openProjectWithModel(kept);
    ASSERT_TRUE(opened);
    EXPECT_EQ(opened->projectID(), kept->projectID);
    EditorProjectManager::manager().zip_UnSavedProject(opened);
    opened->clear();
    // Emptied so that the next check can tell whether the handler was called again for the package
    // that cannot be found.
    opened.reset();

    // A moved package: the alert, and the record stays listed.
    const QString moved = folder + "/moved-away.tvpj";
    // Only the file moves; the record still has the old path, so opening it fails.
    ASSERT_TRUE(QFile::rename(kept->zipPath, moved));
    view->openProjectWithModel(kept);
    EXPECT_FALSE(opened);
    EXPECT_EQ(alerts, QStringList{"Can't Find The Project"});
    EXPECT_EQ(view->sourceArrM().size(), 1u);

    // Dropped files: the packages in any case are registered, others left out, failures reported.
    const QString upper = folder + "/Upper.TVPJ";
    ASSERT_TRUE(QFile::copy(moved, upper));
    ASSERT_TRUE(writeFile(folder + "/movie.mp4", "m"));
    ASSERT_TRUE(writeFile(folder + "/broken.tvpj", "not a zip"));
    alerts.clear();
    // The movie is left out without a word because it is no package, while broken.tvpj has the
    // right ending but cannot be read, so it alone is reported.
    const QStringList failed = view->registerPackages({moved, upper, folder + "/movie.mp4", folder + "/broken.tvpj"});
    EXPECT_EQ(failed, QStringList{"broken.tvpj"});
    EXPECT_EQ(alerts.size(), 1);
    // The record of the moved package, the moved file and Upper.TVPJ make three. The last two have
    // the same content, yet each path gets its own record.
    EXPECT_EQ(view->sourceArrM().size(), 3u);

    // Delete All, cancelled and then confirmed.
    answer = false;
    view->deleteAllProjects();
    EXPECT_EQ(view->sourceArrM().size(), 3u);
    answer = true;
    // Narrows the shown list to one project, to prove that Delete All means all: the moved
    // package, hidden by the search, must be gone from the disk too.
    view->setSearchText("Upper");
    view->deleteAllProjects();
    EXPECT_TRUE(view->sourceArrM().empty());
    EXPECT_FALSE(QFileInfo::exists(moved));
    EXPECT_FALSE(QFileInfo::exists(upper));
    EXPECT_TRUE(MainMenu::menu().projectNames().isEmpty());
}

TEST(ProjectsView, RevealFindsTheNearestExistingPlace)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("reveal"));
    ASSERT_TRUE(writeFile(folder + "/a/P.tvpj", "p"));
    EXPECT_EQ(ProjectsView::nearestExistingPath(folder + "/a/P.tvpj"), folder + "/a/P.tvpj");
    // Neither Q.tvpj nor its folder "gone" exists, so the search climbs two levels and stops at
    // "a". A path that exists is returned as it is.
    EXPECT_EQ(ProjectsView::nearestExistingPath(folder + "/a/gone/Q.tvpj"), folder + "/a");
}

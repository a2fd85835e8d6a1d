// The Resources tab: its type column, the text and sound lists with their
// favourites and search, the tiles' payloads and the sticker browser.
#include "resources/LibrarySourceListView.h"
#include "resources/LibrarySourceView.h"
#include "resources/ResourceSearchBar.h"
#include "resources/ResourceTileGrid.h"
#include "resources/SoundManager.h"
#include "resources/TextureCategoryItem.h"
#include "resources/TextureListView.h"
#include "resources/TextureManager.h"

#include "resources/ResourceContentClient.h"

#include "app/shell/HttpStub.h"
#include "media/TLDataManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

QStringList names(const QVariantList& presets)
{
    QStringList out;
    for (const QVariant& p : presets)
        out << p.toMap().value(QStringLiteral("name")).toString();
    return out;
}

// The condition is evaluated once more after the loop, so one that turns true during the last turn
// still counts as met.
bool spinPanesUntil(const std::function<bool()>& done)
{
    QElapsedTimer timer;
    timer.start();
    while (!done() && timer.elapsed() < 10000)
        testsupport::pumpMainOnce();
    return done();
}

// Builds one catalogue entry. The address is again the loopback port where nobody answers, so a
// download started for it cannot succeed.
QVariantMap sound(const QString& slug, double seconds = 2)
{
    return {{"slug", slug}, {"duration", seconds}, {"url_path", "127.0.0.1:9/" + slug}};
}

class ResourcePanesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Nothing leaves the machine: an address where nobody answers.
        ResourceContentClient::setBaseAddress(QStringLiteral("http://127.0.0.1:9"));
        // This store is a singleton shared by all tests in the process, so favourites left by one
        // test would show up in the lists of the next.
        auto& store = TLDataManager::defaultManager();
        store.favoriteTextSources.clear();
        store.favoriteSoundSources.clear();
        store.favoriteStickerSources.clear();
        sounds = std::make_unique<SoundManager>(dir.path() + "/EditorSound", false);
        stickers = std::make_unique<TextureManager>(dir.path() + "/Texture", false);
    }
    // Objects released with deleteLater are destroyed here, while the two managers still exist;
    // the fixture's members go away after TearDown.
    void TearDown() override { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

    QTemporaryDir dir;
    std::unique_ptr<SoundManager> sounds;
    std::unique_ptr<TextureManager> stickers;
};

// Records what the panes report, in order. Text and sound additions share one list, so a test has
// to tell them apart by the model's class name.
struct Reports : LibrarySourceListViewDelegate, LibrarySouceViewDelegate {
    std::vector<quint64> types;
    std::vector<ResourceDragModel> added;
    bool allowAdd = true;
    void librarySourceViewDidSelectListType(LibrarySourceView*, quint64 type) override { types.push_back(type); }
    std::optional<bool> librarySourceListViewShouldShowTextAddBtn(LibrarySourceListView*) override { return allowAdd; }
    void librarySourceListViewDidAddText(LibrarySourceListView*, const ResourceDragModel& m) override { added.push_back(m); }
    void librarySourceListViewDidAddSound(LibrarySourceListView*, const ResourceDragModel& m) override { added.push_back(m); }
};

TEST_F(ResourcePanesTest, TypeColumnTellsEveryClickAndHighlightsOnlyKnownTypes)
{
    LibrarySourceView view;
    Reports reports;
    view.chooseType(view.rowButton(2)); // no delegate: only the highlight moves
    EXPECT_EQ(view.resourceListType(), 2u);
    view.delegate = &reports;
    // The same row is clicked twice and both clicks are reported; the column does not filter out a
    // type that is already chosen.
    view.chooseType(view.rowButton(4));
    view.chooseType(view.rowButton(4));
    EXPECT_EQ(reports.types, (std::vector<quint64>{4, 4}));
    view.setResourceListType(3);
    EXPECT_EQ(view.resourceListType(), 3u);
    // Type 3 is stored but lights none of these rows, and row 4, chosen just before, has to lose
    // its highlight colour.
    for (quint64 type : {1, 2, 4, 6, 7, 8, 9})
        EXPECT_FALSE(view.rowButton(type)->styleSheet().contains("#C04CF8")) << type;
    EXPECT_EQ(view.rowButton(6)->text(), QStringLiteral("GIPHY"));
}

TEST_F(ResourcePanesTest, TextListByTypeFavouritesAndSearch)
{
    LibrarySourceListView view(sounds.get(), stickers.get());
    view.resize(330, 500);
    EXPECT_EQ(names(view.textSources()),
              (QStringList{"Static", "Fade", "Right", "Left", "Up", "Down", "Fade Zoom In", "Fade Zoom Out",
                           "Scroll to Right", "Scroll to Left", "Scroll to Top", "Scroll to Down", "Blur", "Vertical",
                           "Typewriter"}));
    QLineEdit* field = view.searchBar()->searchField();
    field->setText(QStringLiteral("fade"));
    // The match is case-sensitive and looks for a part of the name: "fade" finds nothing, while
    // "Fade" finds the three names that contain it.
    EXPECT_TRUE(view.textSources().isEmpty());
    // A search that misses leaves an empty grid; the empty view is kept for a favourites list
    // without entries.
    EXPECT_FALSE(view.isEmptyViewShown());
    field->setText(QStringLiteral("Fade"));
    EXPECT_EQ(names(view.textSources()), (QStringList{"Fade", "Fade Zoom In", "Fade Zoom Out"}));
    field->clear();

    // Favourites: empty shows "No Favorite"; with a search that misses, an empty grid instead.
    view.changeShowList(true);
    EXPECT_TRUE(view.textSources().isEmpty());
    EXPECT_TRUE(view.isEmptyViewShown());
    field->setText(QStringLiteral("Zoom"));
    EXPECT_FALSE(view.isEmptyViewShown());
    field->clear();

    // A star on an all-list tile makes a favourite that the favourites list shows.
    view.changeShowList(false);
    // Index 14 is the last of the fifteen presets, Typewriter, because the tiles follow the order
    // of textSources.
    auto* typewriter = static_cast<Resources_TextItem*>(view.grid()->tiles().value(14));
    ASSERT_NE(typewriter, nullptr);
    typewriter->clickCollect();
    view.changeShowList(true);
    EXPECT_EQ(names(view.textSources()), QStringList{"Typewriter"});

    // Each list keeps its own choice.
    view.setSourceListType(2);
    // Type 1 is the text list and type 2 the sound list. The favourites choice made for text must
    // neither leak into sound nor be lost on the way back.
    EXPECT_FALSE(view.showCollData());
    view.setSourceListType(1);
    EXPECT_TRUE(view.showCollData());
}

TEST_F(ResourcePanesTest, TextPresetsDragTheirAnimationNumbers)
{
    struct Row {
        QString name;
        qint64 animation, in, out, special;
    };
    // The rows cover three animation types: 1 fills the in and out numbers, 3 fills the special
    // number, and Static leaves all four at zero.
    const Row rows[] = {{"Static", 0, 0, 0, 0}, {"Vertical", 1, 13, 13, 0}, {"Typewriter", 3, 0, 0, 15}};
    LibrarySourceListView view(sounds.get(), stickers.get());
    Reports reports;
    view.delegate = &reports;
    for (const Row& row : rows) {
        // An unknown name gives index -1, for which value returns a null pointer, so a renamed
        // preset stops at the assertion below instead of crashing.
        const int index = int(names(view.textSources()).indexOf(row.name));
        auto* item = static_cast<Resources_TextItem*>(view.grid()->tiles().value(index));
        ASSERT_NE(item, nullptr) << row.name.toStdString();
        const ResourceDragModel m = item->validTextDragModel();
        EXPECT_EQ(m.value("AnimationType").toLongLong(), row.animation) << row.name.toStdString();
        EXPECT_EQ(m.value("InAnimationTypeBaseType").toLongLong(), row.in);
        EXPECT_EQ(m.value("OutAnimationTypeBaseType").toLongLong(), row.out);
        EXPECT_EQ(m.value("SpecialTextType").toLongLong(), row.special);
    }
    auto* fade = static_cast<Resources_TextItem*>(view.grid()->tiles().value(1));
    // Small moves start no drag; 5 points does; a drag may start anywhere on the tile.
    EXPECT_FALSE(fade->simulateDrag({10, 10}, {14, 14}));
    EXPECT_TRUE(fade->simulateDrag({10, 10}, {10, 200}));
    // The preview loops: past 2 s the clock returns to 0 and that tick shows 1 s.
    fade->simulateEnter();
    EXPECT_TRUE(fade->isTimerRunning());
    int ticks = 0;
    // The body runs before the clock is tested, since the clock may stand at 0 at the start. The
    // limit of 100 ends the loop if it never wraps.
    do {
        fade->timerAction();
    } while (fade->currentTime() > 0 && ++ticks < 100);
    // A step is 1/24 s, so 2 s take 48 steps. The tick that wraps is not counted, because the
    // first half of the condition is then false; 47 leaves room for rounding.
    EXPECT_GE(ticks, 47); // the clock ran its 2 s first
    EXPECT_DOUBLE_EQ(fade->renderedTime(), 1.0);
    fade->timerAction();
    // The tick after the wrap shows the first step, about 0.042 s, so the 1 s picture lasts for a
    // single tick.
    EXPECT_NEAR(fade->renderedTime(), 1.0 / 24, 1e-12);
    fade->clickAdd();
    ASSERT_EQ(reports.added.size(), 1u);
    EXPECT_EQ(reports.added[0].className(), QStringLiteral("TextDragModel"));
    EXPECT_DOUBLE_EQ(fade->currentTime(), 0.0); // the add restarts the preview
    // Leaving the tile has to stop the timer and also let go of the render, so tiles not under the
    // pointer hold neither.
    fade->simulateExit();
    EXPECT_FALSE(fade->isTimerRunning());
    EXPECT_FALSE(fade->hasRender());
}

TEST_F(ResourcePanesTest, SoundListFavouritesSearchAndDownloadedState)
{
    sounds->applyCatalogue(QVariantMap{{"data", QVariantList{sound("rain", 75.9), sound("bell", 3725), sound("wind")}}},
                           false);
    // Applying the catalogue may have queued downloads, so the queue and its busy flag are reset
    // by hand.
    sounds->needDownloadsArrM.clear(); // the loopback address answers nothing; the queue is not under test here
    sounds->isDownloading = false;
    // The slug "gone" is not in the catalogue, and the other two stand in the reverse of catalogue
    // order, so the result shows which order is used.
    TLDataManager::defaultManager().favoriteSoundSources = {"gone", "wind", "rain"};
    LibrarySourceListView view(sounds.get(), stickers.get());
    view.setSourceListType(2);
    ASSERT_EQ(view.soundSources().size(), 3);
    view.changeShowList(true);
    ASSERT_EQ(view.soundSources().size(), 2); // stored order; the slug no longer listed is skipped
    EXPECT_EQ(view.soundSources()[0]->slug, QStringLiteral("wind"));
    view.searchBar()->searchField()->setText(QStringLiteral("ra"));
    ASSERT_EQ(view.soundSources().size(), 1);
    EXPECT_EQ(view.soundSources()[0]->slug, QStringLiteral("rain"));
    view.searchBar()->searchField()->setText(QStringLiteral("Ra"));
    EXPECT_TRUE(view.soundSources().isEmpty());
    view.searchBar()->searchField()->clear();
    view.changeShowList(false);

    // The tiles are fetched after the full list is back, since their positions follow the list on
    // show: rain is 0 and bell is 1.
    auto* rain = static_cast<Resources_SoundItem*>(view.grid()->tiles().value(0));
    auto* bell = static_cast<Resources_SoundItem*>(view.grid()->tiles().value(1));
    // Fractions of a second are cut off, not rounded: 75.9 s gives 1 min 15 s. For bell, 3725 is
    // 3600 + 120 + 5, which gives 01:02:05.
    EXPECT_EQ(rain->lengthText(), QStringLiteral("00:01:15"));
    EXPECT_EQ(bell->lengthText(), QStringLiteral("01:02:05"));
    EXPECT_DOUBLE_EQ(rain->contentOpacity(), 0.4);
    rain->simulateEnter();
    EXPECT_FALSE(rain->isHighlight());
    // A move of 20 points would be far enough, so the refusal comes from the sound not being
    // downloaded yet.
    EXPECT_FALSE(rain->simulateDrag({20, 20}, {40, 20}));

    // Its file arrives: only its own item brightens.
    QFile file(rain->soundObject()->localFilePath());
    // An empty file is enough, because nothing in this test plays the sound.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    foundation::NotificationCenter::defaultCenter().post(
        QStringLiteral("SoundDownloadFinishNoti"), QVariantMap{{"filePath", rain->soundObject()->localFilePath()}});
    EXPECT_DOUBLE_EQ(rain->contentOpacity(), 1.0);
    EXPECT_DOUBLE_EQ(bell->contentOpacity(), 0.4);
    rain->simulateEnter();
    EXPECT_TRUE(rain->isHighlight());
    // Four points on both axes are about 5.7 along the diagonal, yet no drag starts, while 5 on
    // one axis does below. The axes are therefore measured separately, not as a straight distance.
    EXPECT_FALSE(rain->simulateDrag({20, 20}, {24, 24}));
    EXPECT_FALSE(rain->simulateDrag({20, 20}, {20, 200})); // outside the tile
    ASSERT_TRUE(rain->simulateDrag({20, 20}, {25, 20}));
    // The model is read back from its pasteboard bytes, so the class name and values are checked
    // as a drop target would receive them.
    const auto payload = ResourceDragModel::fromPasteboardData(rain->lastDragModel()->pasteboardData());
    EXPECT_EQ(payload.className(), QStringLiteral("SoundDragModel"));
    EXPECT_EQ(payload.value("SourceType").toInt(), 3);
    EXPECT_EQ(payload.value("FilePath").toString(), rain->soundObject()->localFilePath());
}

// Builds one named group of pictures in the nested form that setUpDataWithInfo reads; a category
// holds a list of such groups.
QVariantMap pictureGroup(const QString& name, const QStringList& pictures)
{
    QVariantList list;
    for (const QString& p : pictures)
        list << QVariantMap{{"pic_name", p}, {"pic_url", ""}};
    return {{"name", name}, {"picture_data", list}};
}

TEST_F(ResourcePanesTest, StickerBrowserModes)
{
    // Five categories with seven pictures, a to g. Static is the one with two groups, which lets
    // the test collapse one and still see the other.
    ASSERT_TRUE(stickers->setUpDataWithInfo(QVariantMap{
        {"data", QVariantMap{{"Animals", QVariantList{pictureGroup("Cats", {"a.png", "b.png"})}},
                             {"Festival", QVariantList{pictureGroup("Lights", {"c.png"})}},
                             {"Static", QVariantList{pictureGroup("Faces", {"d.png"}), pictureGroup("More", {"e.png"})}},
                             {"Travel", QVariantList{pictureGroup("Pins", {"f.png"})}},
                             {"Zoo", QVariantList{pictureGroup("Birds", {"g.png"})}}}}}));
    TextureListView view(stickers.get());
    view.resize(300, 400);
    view.reloadData();
    // Festival first; the first category is chosen by itself.
    EXPECT_EQ(view.selectCategory, QStringLiteral("Festival"));
    ASSERT_EQ(view.categoryItems().size(), 5);
    QList<int> xs;
    for (TextureCategoryItem* tab : view.categoryItems())
        xs << tab->x();
    // The tabs start at 16 and stand 84 apart, so the fifth is at 16 + 4 * 84 = 352.
    EXPECT_EQ(xs, (QList<int>{16, 100, 184, 268, 352}));
    // The catalogue's Static category is shown under the name Basic, and its two groups give two
    // entries and, with one picture each, two tiles.
    view.categoryClicked(view.categoryItems()[2]); // "Basic"
    EXPECT_EQ(view.infomationArr().size(), 2);
    EXPECT_EQ(view.grid()->tiles().size(), 2);
    // Collapses the first group, so its one tile goes and the tile of the second group stays.
    view.expandBtnClicked(0);
    EXPECT_EQ(view.grid()->tiles().size(), 1);

    // Favourites come most recent first; a search narrows them.
    TLDataManager::defaultManager().favoriteStickerSources = {"a.png", "f.png", "g.png"};
    view.showCollData = true;
    // showCollData and searchString are plain fields, so a change to them has no effect on the
    // grid until reloadData is called.
    view.reloadData();
    EXPECT_FALSE(view.isCategoryBarShown());
    QStringList shown;
    // std::get throws if the entry holds another kind, so this also checks that favourites are
    // listed as single pictures and not as groups.
    for (const auto& entry : view.infomationArr())
        shown << std::get<TextureModel::ImagePtr>(entry)->imageName;
    EXPECT_EQ(shown, (QStringList{"g.png", "f.png", "a.png"}));
    view.searchString = QStringLiteral("f.");
    view.reloadData();
    EXPECT_EQ(view.infomationArr().size(), 1);

    // Search mode runs over every category, case-sensitively, on the file names.
    view.showCollData = false;
    view.searchString = QStringLiteral(".png");
    view.reloadData();
    // All seven pictures match, though the chosen category holds just two, so the search does not
    // stop at that category.
    EXPECT_EQ(view.infomationArr().size(), 7);
    view.searchString = QStringLiteral(".PNG");
    view.reloadData();
    EXPECT_TRUE(view.infomationArr().isEmpty());

    // Back to the chosen category, collapsed as it was left.
    view.searchString.clear();
    view.reloadData();
    EXPECT_EQ(view.selectCategory, QStringLiteral("Basic"));
    EXPECT_EQ(view.grid()->tiles().size(), 1);
    TLDataManager::defaultManager().favoriteStickerSources.clear();
    view.showCollData = true;
    view.reloadData();
    EXPECT_TRUE(view.isEmptyViewShown());
}

TEST_F(ResourcePanesTest, AnEmptyStickerCatalogueIsAskedForOnceMore)
{
    HttpStub server;
    // The answer is well formed and successful but has no categories; the repeat is thus driven by
    // empty data, not by a failed request.
    server.answer(200, "application/json", QByteArray(R"({"data": {}})"));
    // The address has to be set before the view is built, because the view sends its first request
    // without being asked by the test.
    ResourceContentClient::setBaseAddress(server.url({}));
    TextureListView view(stickers.get());
    // The first answer is empty: the browser asks once more, and then no more.
    ASSERT_TRUE(spinPanesUntil([&] { return server.requests().size() >= 2 && !stickers->isLoading; }));
    // Two requests have already been seen; these extra turns give an unwanted third one time to
    // appear before the count is checked.
    for (int i = 0; i < 20; ++i)
        testsupport::pumpMainOnce();
    EXPECT_EQ(server.requests().size(), 2);
    EXPECT_EQ(server.requests().value(0).target, QByteArray("/api/pictures/list"));
    EXPECT_TRUE(view.infomationArr().isEmpty());
}

TEST_F(ResourcePanesTest, AStickerDragsOnlyOnceItsFileIsWritten)
{
    ASSERT_TRUE(stickers->setUpDataWithInfo(
        QVariantMap{{"data", QVariantMap{{"Static", QVariantList{pictureGroup("Faces", {"smile.png"})}}}}}));
    Sources_TextureItem item;
    item.setImageModel(stickers->textureArr[0]->pictureDatas[0]);
    // The same item accepts a drag without any movement further down, so what stops this one is
    // the absent file, not the short distance.
    EXPECT_FALSE(item.simulateDrag({1, 1}, {2, 2}));
    QImage picture(30, 20, QImage::Format_ARGB32);
    picture.fill(QColor(200, 40, 90));
    // Hands over the picture as a finished download would. The item writes it to the model's local
    // path, and dragging depends on that file.
    item.pictureLoaded(picture);
    const QString path = stickers->textureArr[0]->pictureDatas[0]->localFilePath();
    QImage written(path, "TIFF");
    // A failed read would give a null image of size 0 x 0, so the comparison also shows that the
    // file exists and can be decoded.
    EXPECT_EQ(written.size(), QSize(30, 20));
    // Start and end are the same point: unlike sound tiles, a sticker needs no minimum movement.
    ASSERT_TRUE(item.simulateDrag({1, 1}, {1, 1}));
    EXPECT_EQ(item.lastDragModel()->value("FilePath").toString(), path);
    EXPECT_EQ(item.lastDragModel()->value("StickerName").toString(), QStringLiteral("smile.png"));
    // An item without a model has to answer calmly: it is not a favourite, and a move of 8 points
    // starts no drag.
    Sources_TextureItem empty;
    empty.setImageModel(nullptr);
    EXPECT_FALSE(empty.isCollected());
    EXPECT_FALSE(empty.simulateDrag({1, 1}, {9, 9}));
}

TEST_F(ResourcePanesTest, StockIdsMadeInOneSecondDiffer)
{
    QSet<QString> ids;
    for (int i = 0; i < 50; ++i)
        ids.insert(LibrarySourceListView::uniqueStockID());
    // The set drops duplicates, so 50 entries mean 50 different ids. The loop is quick, so a time
    // in whole seconds could not tell them apart.
    EXPECT_EQ(ids.size(), 50);
    // The test creates neither file, so the kind has to come from the names: mp4 gives source type
    // 1, and the png path with a gif name gives 2.
    const auto video = LibrarySourceListView::fileDragModelForStockFile("/tmp/x.mp4", "clip.mp4");
    const auto image = LibrarySourceListView::fileDragModelForStockFile("/tmp/x.png", "pic.gif");
    EXPECT_EQ(video.value("SourceType").toInt(), 1);
    EXPECT_EQ(image.value("SourceType").toInt(), 2);
    EXPECT_TRUE(video.value("isThirdSource").toBool());
    EXPECT_EQ(video.value("MediaSourceID").toString().size(), 16);
}

} // namespace

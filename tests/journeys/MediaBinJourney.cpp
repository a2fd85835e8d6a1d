// The media bin as a user fills it: a video imported through the bin's
// Import button and the file dialog shows its own thumbnail in its tile
// within 5 s; two files picked in the panel's list by the pointer come in
// by its Import button; a stock photo service without its key says where to set it,
// the key goes in through the preferences, and two photos of the service (on
// 127.0.0.1) come into the bin, one by its tile's button after its
// download, one dragged from the browser over the Media tab and onto the
// bin before it was downloaded; and the Effects tab opened for the first
// time shows its transitions, their row chosen and every kind's label lit.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"
#include "StubService.h"

#include "app/stock/StockServerStub.h"
#include "platform/foundation/PropertyList.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>
#include <QFile>

#include <algorithm>
#include <chrono>

using namespace journey;

class MediaBin : public JourneyTest {
protected:
    // A 320 x 180 video of `frames` frames made for the journey, in its scratch folder as "<stem>.mp4".
    QString scratchVideo(const QString& stem, int frames)
    {
        mediafixture::Options movie;
        movie.width = 320;
        movie.height = 180;
        movie.frames = frames;
        const QString made = mediafixture::make(stem, QStringLiteral("mp4"), movie);
        const QString video = QDir(scratch()).filePath(stem + QStringLiteral(".mp4"));
        if (made.isEmpty() || !QFile::copy(made, video))
            fail(QStringLiteral("the video %1 is not made").arg(stem));
        return video;
    }

    // The editor on a new project, its guides gone, the Media tab shown.
    Widget openEditorOnTheBin()
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        if (!widgets().first(isA(QStringLiteral("MediaListView")) && [](const Widget& w) { return w.visible(); }))
            click(steps::topTab(*this, QStringLiteral("Media")));
        return waitFor(QStringLiteral("the media bin"),
                       isA(QStringLiteral("MediaListView")) && [](const Widget& w) { return w.visible(); });
    }
};

TEST_F(MediaBin, AnImportedVideoShowsItsThumbnailWithinFiveSeconds)
{
    // A video whose lower half is orange on the left and violet on the right: no stand-in picture is.
    const QString video = scratchVideo(QStringLiteral("quay"), 75);

    const Widget bin = openEditorOnTheBin();
    shot(QStringLiteral("empty bin"));
    // The empty bin's import control, else the bin's own Import button.
    const Widgets now = widgets();
    std::vector<Widget> imports = now.inside(bin, isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Import")) &&
                                                      [](const Widget& w) { return w.visible(); });
    if (imports.empty())
        imports = now.inside(bin, isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("+")) &&
                                      [](const Widget& w) { return w.visible(); });
    ASSERT_FALSE(imports.empty()) << now.describe().toStdString();
    click(imports.front());
    const Widget dialog = waitFor(QStringLiteral("the import panel"),
                                  isA(QStringLiteral("QFileDialog")) && [](const Widget& w) { return w.visible(); });
    shot(QStringLiteral("import panel"));
    const std::vector<Widget> names =
        widgets().inside(dialog, isA(QStringLiteral("QLineEdit")) && named(QStringLiteral("fileNameEdit")));
    ASSERT_FALSE(names.empty());
    click(names.front());
    settle(200);
    desktop().type(video);
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the import panel to close"),
             isA(QStringLiteral("QFileDialog")) && [](const Widget& w) { return w.visible(); });
    const auto chosen = std::chrono::steady_clock::now();

    // The tile, and in it within 5 s the video's own picture.
    std::optional<Entry> tile;
    waitUntil(QStringLiteral("the video's tile"), [&] {
        const Widgets seen = widgets();
        const std::optional<Widget> shown = seen.byId(bin.id());
        if (!shown)
            return false;
        for (const Widget& grid : seen.inside(*shown, isA(QStringLiteral("QListWidget"))))
            if (grid.visible() && !grid.items().empty())
                tile = grid.items().front();
        return tile.has_value();
    }, 5);
    const QRect picture = tile->rect().adjusted(4, 4, -4, -tile->rect().height() / 3);
    const QRect left(picture.left() + 4, picture.center().y(), picture.width() / 4, picture.height() / 2 - 4);
    const QRect right(picture.right() - 4 - picture.width() / 4, picture.center().y(), picture.width() / 4,
                      picture.height() / 2 - 4);
    const auto orange = [](QColor c) { return c.red() > 140 && c.blue() < 90; };
    const auto violet = [](QColor c) { return c.blue() > 170 && c.green() < 140; };
    // Within 5 s of the choice in the panel.
    const double left5 = 5 - std::chrono::duration<double>(std::chrono::steady_clock::now() - chosen).count();
    const bool shown = eventually(
        [&] {
            const QImage now = shot(QStringLiteral("tile"));
            return media::share(now, left, orange) > 0.5 && media::share(now, right, violet) > 0.5;
        },
        std::max(0.0, left5));
    EXPECT_TRUE(shown) << "the tile does not show the video's picture 5 s after the import";
}

TEST_F(MediaBin, FilesPickedInTheImportPanelComeInByItsButton)
{
    mediafixture::Options small = steps::fourSecondClip();
    small.width = 320;
    small.height = 176;
    const QStringList names{QStringLiteral("Pier.mp4"), QStringLiteral("Jetty.mp4"), QStringLiteral("Slip.mp4")};
    for (const QString& name : names)
        ASSERT_TRUE(mediafixture::write(QDir(scratch()).filePath(name), small));
    openEditorOnTheBin();
    // The first by its name typed: the panel opens in its folder from then on.
    steps::importByDialog(*this, QDir(scratch()).filePath(names[0]));
    waitUntil(QStringLiteral("the first file in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);

    // The two others picked in the panel's list, the second with Ctrl held, and taken by Import.
    const Widget dialog = steps::openImportDialog(*this);
    click(steps::fileDialogRow(*this, dialog, names[1]));
    desktop().keyDown(QStringLiteral("ctrl"));
    click(steps::fileDialogRow(*this, dialog, names[2]));
    desktop().keyUp(QStringLiteral("ctrl"));
    shot(QStringLiteral("two files picked"));
    const auto import = isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Import")) && shown();
    const bool lit = eventually([&] {
        const std::vector<Widget> buttons = widgets().inside(dialog, import);
        return !buttons.empty() && buttons.front().enabled();
    }, 3);
    ASSERT_TRUE(lit) << "with two files picked the panel's Import is dimmed";
    click(widgets().inside(dialog, import).front());
    waitGone(QStringLiteral("the import panel to close"), [id = dialog.id()](const Widget& w) { return w.id() == id; }, 15);
    waitUntil(QStringLiteral("the three files in the bin"), [&] { return steps::binTiles(*this).size() == 3; }, 20);
    for (const QString& name : names)
        steps::binTile(*this, name);
}

TEST_F(MediaBin, TheEffectsTabOpensOnItsTransitions)
{
    openEditorOnTheBin();
    click(steps::topTab(*this, QStringLiteral("Effects")));
    // Its guide (the transitions', shown once) goes with a click.
    std::optional<Widget> guide;
    if (eventually([&] { return (guide = widgets().first(isA(QStringLiteral("APPGuideWindow")))).has_value(); }, 3))
        steps::dismissGuide(*this, *guide);
    const Widget kinds = waitFor(QStringLiteral("the effect kinds"),
                                 isA(QStringLiteral("EffectTypeView")) && [](const Widget& w) { return w.visible(); });
    const Widget list = waitFor(QStringLiteral("the transitions' list"),
                                isA(QStringLiteral("TransitionView")) && [](const Widget& w) { return w.visible(); });
    settle(500);
    const QImage seen = shot(QStringLiteral("effects"));
    // The chosen row is the transitions', in the accent colour.
    const Widget transitions = steps::effectKind(*this, QStringLiteral("Transitions"));
    const auto accent = [](QColor c) { return std::abs(c.red() - 0xC0) < 24 && std::abs(c.green() - 0x4C) < 24 && std::abs(c.blue() - 0xF8) < 24; };
    EXPECT_GT(media::share(seen, transitions.rect(), accent), 0.3) << "the Transitions row is not chosen";
    // Every kind's label is light on the dark column.
    for (const QString& name : {QStringLiteral("Animation"), QStringLiteral("Filter"), QStringLiteral("Special Effects"),
                                QStringLiteral("Mask")}) {
        const Widget row = steps::effectKind(*this, name);
        EXPECT_GT(media::share(seen, row.rect(), [](QColor c) { return qGray(c.rgb()) > 170; }), 0.01)
            << "the label of " << name.toStdString() << " is not light";
    }
    // The list shows the transitions' tiles, their white pictures on black.
    EXPECT_GE(widgets().inside(list, isA(QStringLiteral("TransitionItemView")) && [](const Widget& w) { return w.visible(); }).size(),
              6u);
    EXPECT_GT(media::share(seen, list.rect(), [](QColor c) { return qGray(c.rgb()) > 200; }), 0.03)
        << "the transitions' list shows no pictures";
    (void)kinds;
}

namespace {

// The photo service's routes: a trending page of two photos, red and green,
// that answers only with the key "journey-key".
void photoRoutes(StockServerStub& stub, const QString& base)
{
    stub.route("/thumb.png", StockStubReply{200, "image/png", stockStubPng(QColor(90, 90, 200), QSize(160, 90))});
    stub.route("/harbour.png", StockStubReply{200, "image/png", stockStubPng(QColor(220, 40, 30), QSize(640, 360))});
    stub.route("/market.png", StockStubReply{200, "image/png", stockStubPng(QColor(30, 170, 60), QSize(640, 360))});
    stub.route("/v1/curated", [base](const StockStubRequest& request) {
        if (request.headers.value("authorization") != "journey-key")
            return StockStubReply{401, "application/json", R"({"error":"no key"})"};
        QJsonArray photos;
        if (request.query("page") == QLatin1String("1"))
            for (const auto& [id, picture] : {std::pair{4101, "harbour"}, std::pair{4102, "market"}})
                photos.append(QJsonObject{{"id", id},
                                          {"width", 640},
                                          {"height", 360},
                                          {"src", QJsonObject{{"small", base + "/thumb.png"},
                                                              {"large", base + "/" + picture + ".png"}}}});
        StockStubReply reply;
        reply.body = QJsonDocument(QJsonObject{{"photos", photos}}).toJson();
        return reply;
    });
}

} // namespace

TEST_F(MediaBin, AStockPhotoComesInByItsButtonAndByADragOnceItsKeyIsSet)
{
    setTimeLimit(240);
    StubService service(photoRoutes);
    // The installation points the photo service at the local server; no key is set.
    const QString config = home() + QStringLiteral("/.config/Tavlo Editor");
    ASSERT_TRUE(QDir().mkpath(config));
    ASSERT_TRUE(foundation::PropertyList::writeFile(QVariantMap{{QStringLiteral("StockPexelsBaseURL"), service.url()}},
                                                    config + QStringLiteral("/defaults.plist")));
    openEditorOnTheBin();
    click(steps::topTab(*this, QStringLiteral("Resources")));
    settle(500);
    steps::dismissGuides(*this);
    const auto pexelsRow = [&] {
        return waitFor(QStringLiteral("the Pexels row"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Pexels")) &&
                                                             [](const Widget& w) { return w.visible(); });
    };
    click(pexelsRow());

    // 1. Without a key the browser says what to do, and asks nothing.
    waitFor(QStringLiteral("the note that the service needs a key"),
            textContains(QStringLiteral("Pexels needs an API key")) && textContains(QStringLiteral("Preferences")) &&
                [](const Widget& w) { return w.visible(); });
    shot(QStringLiteral("no key"));
    EXPECT_EQ(service.asked(QStringLiteral("/v1/curated")).size(), 0);

    // 2. The key, set in the preferences.
    chooseMenu({QStringLiteral("Tavlo Editor"), QStringLiteral("Preferences...")});
    const Widget entry = waitFor(QStringLiteral("the preferences' Stock Services entry"),
                                 isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Stock Services")) &&
                                     [](const Widget& w) { return w.visible(); });
    click(entry);
    const Widget field = waitFor(QStringLiteral("the Pexels key's field"), named(QStringLiteral("StockKey_Pexels")) &&
                                                                              [](const Widget& w) { return w.visible(); });
    click(field);
    settle(200);
    desktop().type(QStringLiteral("journey-key"));
    shot(QStringLiteral("key typed"));
    click(waitFor(QStringLiteral("the preferences' Save"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Save")) &&
                                                                [](const Widget& w) { return w.visible(); }));
    waitGone(QStringLiteral("the preferences to close"),
             isA(QStringLiteral("GeneralSettingWindow")) && [](const Widget& w) { return w.visible(); });

    // 3. The list comes with the key, at the browser's Refresh.
    click(waitFor(QStringLiteral("the browser's Refresh"), hasText(QStringLiteral("Refresh")) &&
                                                               [](const Widget& w) { return w.visible(); }));
    std::vector<Widget> tiles;
    waitUntil(QStringLiteral("the two photos' tiles"), [&] {
        tiles = widgets().all(isA(QStringLiteral("ThirdSourceItem")) && [](const Widget& w) { return w.visible(); });
        return tiles.size() == 2;
    }, 15);
    std::sort(tiles.begin(), tiles.end(), [](const Widget& a, const Widget& b) { return a.rect().x() < b.rect().x(); });
    shot(QStringLiteral("photos"));

    // 4. The first downloaded by its button, then added by it.
    click(steps::stockTileButton(*this, tiles[0]));
    const QString downloads = home() + QStringLiteral("/.local/share/Tavlo Editor/ThirdSourceDownload/PexelsModel");
    waitUntil(QStringLiteral("the first photo's download"),
              [&] { return QFileInfo::exists(downloads + QStringLiteral("/4101.png")); }, 15);
    settle(300);
    // The pointer leaves and comes back: the button now adds.
    desktop().moveTo(QPoint(5, 5));
    settle(300);
    tiles = widgets().all(isA(QStringLiteral("ThirdSourceItem")) && [](const Widget& w) { return w.visible(); });
    std::sort(tiles.begin(), tiles.end(), [](const Widget& a, const Widget& b) { return a.rect().x() < b.rect().x(); });
    ASSERT_EQ(tiles.size(), 2u);
    click(steps::stockTileButton(*this, tiles[0]));
    settle(500);
    shot(QStringLiteral("added"));

    // 5. The second, not downloaded yet, dragged to the Media tab, held there, and dropped on the bin.
    const Widget mediaTab = steps::topTab(*this, QStringLiteral("Media"));
    // Pressed on the picture, below the button in its middle.
    const QPoint from = tiles[1].center() + QPoint(0, tiles[1].rect().height() / 3);
    desktop().moveTo(from);
    settle(100);
    desktop().press();
    for (int i = 1; i <= 10; ++i) {
        desktop().moveTo(from + (mediaTab.center() - from) * i / 10);
        settle(30);
    }
    // A rest over the tab opens it.
    for (int i = 0; i < 8; ++i) {
        desktop().moveTo(mediaTab.center() + QPoint(i % 2, 0));
        settle(150);
        if (i == 1)
            shot(QStringLiteral("held over the tab"));
    }
    const Widget bin = waitFor(QStringLiteral("the media bin, opened by the rest over its tab"),
                               isA(QStringLiteral("MediaListView")) && [](const Widget& w) { return w.visible(); });
    const QPoint into = bin.rect().center();
    for (int i = 1; i <= 10; ++i) {
        desktop().moveTo(mediaTab.center() + (into - mediaTab.center()) * i / 10);
        settle(30);
    }
    settle(200);
    desktop().release();
    shot(QStringLiteral("dropped"));

    // Both photos in the bin, each tile with its own colour.
    std::vector<Entry> shown;
    waitUntil(QStringLiteral("both photos in the bin"), [&] {
        const Widgets now = widgets();
        const std::optional<Widget> current = now.byId(bin.id());
        shown.clear();
        if (current)
            for (const Widget& grid : now.inside(*current, isA(QStringLiteral("QListWidget"))))
                if (grid.visible())
                    shown = grid.items();
        return shown.size() == 2;
    }, 20);
    settle(500);
    const QImage seen = shot(QStringLiteral("bin"));
    const auto red = [](QColor c) { return c.red() > 170 && c.green() < 90 && c.blue() < 90; };
    const auto green = [](QColor c) { return c.green() > 130 && c.red() < 90 && c.blue() < 110; };
    double reds = 0, greens = 0;
    for (const Entry& tile : shown) {
        reds = std::max(reds, media::share(seen, tile.rect(), red));
        greens = std::max(greens, media::share(seen, tile.rect(), green));
    }
    EXPECT_GT(reds, 0.2) << "the photo added by its button is not in the bin";
    EXPECT_GT(greens, 0.2) << "the photo dragged onto the bin is not in it";
    EXPECT_EQ(service.asked(QStringLiteral("/market.png")).size(), 1) << "the dragged photo was not fetched once";
}

// The bin's Record menu, in a bin with a video in it, opens with its
// entries drawn (the harness fails a window that shows one flat colour),
// twice, and Escape takes it away each time.
TEST_F(MediaBin, TheRecordMenuOpensDrawnEachTime)
{
    const QString video = scratchVideo(QStringLiteral("ferry"), 25);
    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), video);
    for (int time = 0; time < 2; ++time) {
        const Widgets now = widgets();
        const std::optional<Widget> bin = now.first(isA(QStringLiteral("MediaListView")));
        ASSERT_TRUE(bin);
        const std::vector<Widget> button = now.inside(*bin, steps::shownButton(QStringLiteral("Record")));
        ASSERT_FALSE(button.empty());
        click(button.front());
        const Widget entry = waitFor(QStringLiteral("the menu's Record Audio"),
                                     (isA(QStringLiteral("QLabel")) || isA(QStringLiteral("QAbstractButton"))) &&
                                         hasText(QStringLiteral("Record Audio")) && shown());
        shot(QStringLiteral("menu"));
        const QString menu = entry.window();
        desktop().key(QStringLiteral("Escape"));
        waitGone(QStringLiteral("the menu to go"), [&](const Widget& w) { return w.id() == menu && w.visible(); });
    }
}

// The stock-media browser past its first trending page, as a user meets it,
// against the photo-and-video service on 127.0.0.1 (its key and address set
// by an earlier session): a wheel to the end of the trending list brings the
// next page under it; a word typed into the search box replaces the list with
// what the service found, and a word it finds nothing for says so; the Video
// tab's one video comes by its tile's button onto the timeline and into the
// bin, plays its own pictures in the viewer and is in the exported file. In
// the browser's Download list the video's tile offers its own menu by the
// right button, "Remove" and "Remove All", readable on its ground.
// A service that answers with an error, or not at all, is said to have
// failed within its time-out, and the browser goes on working.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"
#include "StubService.h"

#include "app/stock/StockServerStub.h"
#include "platform/foundation/PropertyList.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

using namespace journey;

namespace {

const auto yellow = [](QColor c) { return c.red() > 180 && c.green() > 180 && c.blue() < 80; };
const auto green = [](QColor c) { return c.green() > 130 && c.red() < 90 && c.blue() < 110; };

QJsonObject photo(int id, const QString& thumb, const QString& large)
{
    return QJsonObject{{"id", id}, {"width", 640}, {"height", 360},
                       {"src", QJsonObject{{"small", thumb}, {"large", large}}}};
}

} // namespace

class StockMedia : public JourneyTest {
protected:
    // The installation's settings: the service at `url`, its key set, and
    // requests that give up after `timeout` seconds.
    void installService(const QString& url, double timeout = 0)
    {
        const QString config = home() + QStringLiteral("/.config/Tavlo Editor");
        ASSERT_TRUE(QDir().mkpath(config));
        QVariantMap settings{{QStringLiteral("StockPexelsBaseURL"), url},
                             {QStringLiteral("StockPexelsAPIKey"), QStringLiteral("journey-key")}};
        if (timeout > 0)
            settings.insert(QStringLiteral("StockRequestTimeout"), timeout);
        ASSERT_TRUE(foundation::PropertyList::writeFile(settings, config + QStringLiteral("/defaults.plist")));
    }

    // A new project, the Resources tab and its Pexels row chosen: the browser.
    Widget openBrowser()
    {
        startEditor();
        steps::newProjectOnResourcesTab(*this);
        click(waitFor(QStringLiteral("the Pexels row"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Pexels")) && shown()));
        return waitFor(QStringLiteral("the stock browser"), isA(QStringLiteral("ThirdSourceView")) && shown());
    }

    std::vector<Widget> tiles()
    {
        std::vector<Widget> found = widgets().all(isA(QStringLiteral("ThirdSourceItem")) && shown());
        std::sort(found.begin(), found.end(), [](const Widget& a, const Widget& b) {
            return a.rect().y() != b.rect().y() ? a.rect().y() < b.rect().y() : a.rect().x() < b.rect().x();
        });
        return found;
    }

    void waitTiles(const QString& what, size_t count, double seconds = 15)
    {
        waitUntil(what, [&] { return tiles().size() == count; }, seconds);
    }

    Widget searchField(const Widget& browser)
    {
        const std::vector<Widget> found = widgets().inside(browser, isA(QStringLiteral("QLineEdit")) && shown());
        if (found.empty())
            fail(QStringLiteral("the browser shows no search box"));
        return found.front();
    }

    // The word typed over whatever the search box holds.
    void typeSearch(const Widget& browser, const QString& word)
    {
        click(searchField(browser));
        settle(200);
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().type(word);
    }

};

TEST_F(StockMedia, SearchPagingAndAVideoThatPlaysAndExports)
{
    setTimeLimit(240);
    // The video the service offers: 480 x 270 at 25 frames a second, 2.4 s, its frames numbered.
    mediafixture::Options movie;
    movie.width = 480;
    movie.height = 270;
    movie.fps = 25;
    movie.frames = 60;
    movie.gop = 25;
    movie.videoCodec = mediafixture::VideoCodec::H264;
    const QString moviePath = scratch() + QStringLiteral("/clip.mp4");
    ASSERT_TRUE(mediafixture::write(moviePath, movie));
    QFile movieFile(moviePath);
    ASSERT_TRUE(movieFile.open(QIODevice::ReadOnly));
    const QByteArray movieBytes = movieFile.readAll();

    StubService service([movieBytes](StockServerStub& stub, const QString& base) {
        stub.route("/thumb.png", StockStubReply{200, "image/png", stockStubPng(QColor(90, 90, 200), QSize(160, 90))});
        stub.route("/more.png", StockStubReply{200, "image/png", stockStubPng(QColor(230, 220, 30), QSize(160, 90))});
        stub.route("/found.png", StockStubReply{200, "image/png", stockStubPng(QColor(30, 170, 60), QSize(160, 90))});
        stub.route("/vthumb.png", StockStubReply{200, "image/png", stockStubPng(QColor(200, 60, 200), QSize(160, 90))});
        stub.route("/large.png", StockStubReply{200, "image/png", stockStubPng(QColor(90, 90, 200), QSize(640, 360))});
        stub.route("/clip.mp4", StockStubReply{200, "video/mp4", movieBytes});
        // Trending: a full first page of 24, a second of 3 (yellow), then nothing.
        stub.route("/v1/curated", [base](const StockStubRequest& request) {
            QJsonArray photos;
            const QString page = request.query("page");
            if (page == QLatin1String("1"))
                for (int i = 0; i < 24; ++i)
                    photos.append(photo(5000 + i, base + "/thumb.png", base + "/large.png"));
            else if (page == QLatin1String("2"))
                for (int i = 0; i < 3; ++i)
                    photos.append(photo(6000 + i, base + "/more.png", base + "/large.png"));
            StockStubReply reply;
            reply.body = QJsonDocument(QJsonObject{{"photos", photos}}).toJson();
            return reply;
        });
        // Search: "harbour" finds two (green) on its first page; any other word nothing.
        stub.route("/v1/search", [base](const StockStubRequest& request) {
            QJsonArray photos;
            if (request.query("query") == QLatin1String("harbour") && request.query("page") == QLatin1String("1"))
                for (int i = 0; i < 2; ++i)
                    photos.append(photo(7000 + i, base + "/found.png", base + "/large.png"));
            StockStubReply reply;
            reply.body = QJsonDocument(QJsonObject{{"photos", photos}}).toJson();
            return reply;
        });
        stub.route("/videos/popular", [base](const StockStubRequest& request) {
            QJsonArray videos;
            if (request.query("page") == QLatin1String("1"))
                videos.append(QJsonObject{
                    {"id", 8123},
                    {"width", 480},
                    {"height", 270},
                    {"duration", 2},
                    {"video_files", QJsonArray{QJsonObject{{"link", base + "/clip.mp4"}, {"width", 480}, {"height", 270}}}},
                    {"video_pictures", QJsonArray{QJsonObject{{"picture", base + "/vthumb.png"}}}}});
            StockStubReply reply;
            reply.body = QJsonDocument(QJsonObject{{"videos", videos}}).toJson();
            return reply;
        });
    });
    installService(service.url());
    const Widget browser = openBrowser();

    // 1. The trending list's first page; the wheel at its end brings the second under it.
    waitTiles(QStringLiteral("the first trending page"), 24);
    settle(500);
    EXPECT_EQ(service.asked(QStringLiteral("/v1/curated")).size(), 1) << "a page asked for before any scroll";
    const QPoint over = tiles().front().center();
    for (int i = 0; i < 30 && tiles().size() < 27; ++i) {
        desktop().click(over, 5);
        settle(60);
    }
    waitTiles(QStringLiteral("the second trending page under the first"), 27);
    const QList<StockStubRequest> curated = service.asked(QStringLiteral("/v1/curated"));
    ASSERT_GE(curated.size(), 2);
    EXPECT_EQ(curated[1].query(QStringLiteral("page")), QStringLiteral("2"));
    // On to the end, where the second page's row is.
    for (int i = 0; i < 6; ++i) {
        desktop().click(over, 5);
        settle(60);
    }
    settle(800);
    {
        const QImage seen = shot(QStringLiteral("second page"));
        const std::vector<Widget> now = tiles();
        EXPECT_GT(media::share(seen, now.back().rect(), yellow), 0.2) << "the second page's last photo does not show";
    }

    // 2. A search replaces the list with what was found.
    typeSearch(browser, QStringLiteral("harbour"));
    waitTiles(QStringLiteral("the two photos found for harbour"), 2);
    settle(800);
    {
        const QImage seen = shot(QStringLiteral("found"));
        for (const Widget& tile : tiles())
            EXPECT_GT(media::share(seen, tile.rect(), green), 0.2) << "a found photo's tile does not show its picture";
    }
    // Typing a word sends one search for its first page (a second page may follow, the list not filling the view).
    const auto firstPages = [&] {
        QStringList words;
        for (const StockStubRequest& request : service.asked(QStringLiteral("/v1/search")))
            if (request.query(QStringLiteral("page")) == QLatin1String("1"))
                words.append(request.query(QStringLiteral("query")));
        return words;
    };
    EXPECT_EQ(firstPages(), QStringList{QStringLiteral("harbour")});

    // 3. A word the service finds nothing for: no tiles, and the browser says so.
    typeSearch(browser, QStringLiteral("qwxzy"));
    waitUntil(QStringLiteral("the search for qwxzy"), [&] { return firstPages().size() == 2; });
    waitFor(QStringLiteral("the note that nothing was found"), textContains(QStringLiteral("No results")) && shown());
    EXPECT_TRUE(tiles().empty()) << "an empty search shows " << tiles().size() << " tiles";
    shot(QStringLiteral("nothing found"));

    // 4. The search cleared by its button; the Video tab's video downloaded, added to the bin.
    {
        const Widget field = searchField(browser);
        std::optional<Widget> clear;
        for (const Widget& b : widgets().inside(browser, isA(QStringLiteral("QToolButton")) && shown()))
            if (b.rect().left() >= field.rect().right() - 2 && std::abs(b.rect().center().y() - field.rect().center().y()) < 8)
                clear = b;
        ASSERT_TRUE(clear) << "no search-and-clear button";
        click(*clear);
    }
    waitTiles(QStringLiteral("the trending list back"), 27);
    click(waitFor(QStringLiteral("the Video tab"), hasText(QStringLiteral("Video")) && shown() &&
                                                      [&](const Widget& w) { return widgets().within(w, browser); }));
    waitTiles(QStringLiteral("the video's tile"), 1);
    click(steps::stockTileButton(*this, tiles().front()));
    const QString downloaded =
        home() + QStringLiteral("/.local/share/Tavlo Editor/ThirdSourceDownload/PexelsModel/8123.mp4");
    waitUntil(QStringLiteral("the video's download"), [&] { return QFileInfo(downloaded).size() == movieBytes.size(); }, 15);
    settle(300);
    // The browser's downloaded list, and its tile's menu by the right button: the menu's entries read on its ground.
    const auto listButton = [&](const char* title) {
        return waitFor(QStringLiteral("the browser's ") + QLatin1String(title), [&](const Widget& w) {
            return w.is(QStringLiteral("QPushButton")) && w.text() == QLatin1String(title) && w.visible() &&
                   widgets().within(w, browser);
        });
    };
    const auto videoTab = [&] {
        click(waitFor(QStringLiteral("the Video tab"), hasText(QStringLiteral("Video")) && shown() &&
                                                          [&](const Widget& w) { return widgets().within(w, browser); }));
    };
    click(listButton("Download"));
    videoTab();
    waitTiles(QStringLiteral("the downloaded video's tile"), 1);
    settle(300);
    click(tiles().front().center(), 3);
    std::optional<Entry> remove;
    waitUntil(QStringLiteral("the tile's menu"), [&] {
        for (const Widget& menu : widgets().all(isA(QStringLiteral("QMenu")) && shown()))
            for (const Entry& e : menu.actions())
                if (e.text() == QLatin1String("Remove") && e.rect().isValid())
                    remove = e;
        return remove.has_value();
    }, 5);
    settle(300);
    EXPECT_GT(media::contrast(shot(QStringLiteral("tile menu")), remove->rect()), 100)
        << "the tile menu's \"Remove\" does not read on its ground";
    desktop().key(QStringLiteral("Escape"));
    waitGone(QStringLiteral("the tile's menu to close"), isA(QStringLiteral("QMenu")) && shown(), 5);
    click(listButton("All"));
    videoTab();
    waitTiles(QStringLiteral("the video's tile again"), 1);
    desktop().moveTo(QPoint(5, 5));
    settle(300);
    click(steps::stockTileButton(*this, tiles().front()));
    shot(QStringLiteral("video added"));

    // 5. The add button puts it on the timeline at the playhead, the project matched to it, and in the bin.
    steps::answerMatchQuestion(*this);
    waitUntil(QStringLiteral("the clip on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
    click(steps::topTab(*this, QStringLiteral("Media")));
    waitUntil(QStringLiteral("the video in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 15);

    // 6. It plays: the viewer shows its frames, one after another.
    const QRect viewer = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    click(waitFor(QStringLiteral("the viewer's play button"), [](const Widget& w) { return w.toolTip().startsWith(QLatin1String("Play/Pause")); }));
    std::set<int> frames;
    eventually([&] {
        const int n = steps::shownFrame(desktop().grab(), viewer);
        if (n > 0)
            frames.insert(n);
        return frames.size() >= 4;
    }, 6);
    shot(QStringLiteral("playing"));
    EXPECT_GE(frames.size(), 4u) << "the viewer does not show the video's frames as it plays";

    // 7. The export: the video's length and its pictures at their times.
    const steps::Exported exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4"));
    const media::Facts facts = media::probe(exported.path);
    ASSERT_TRUE(facts.opened) << exported.path.toStdString();
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(480, 270));
    EXPECT_NEAR(facts.videoDuration, 2.4, 0.1);
    for (const double at : {0.5, 1.7}) {
        const QImage picture = media::frameAt(exported.path, at).convertToFormat(QImage::Format_RGB32);
        ASSERT_FALSE(picture.isNull()) << at;
        EXPECT_NEAR(mediafixture::frameNumberOfBGRA(picture.constBits(), int(picture.bytesPerLine()), picture.width(),
                                                    picture.height()),
                    int(std::floor(at * 25 + 1e-6)), 1)
            << "at " << at << " s";
    }
}

TEST_F(StockMedia, AServiceThatFailsOrIsSilentIsSaidToHaveFailed)
{
    setTimeLimit(180);
    std::atomic<int> curatedCalls{0};
    StubService service([&curatedCalls](StockServerStub& stub, const QString& base) {
        stub.route("/found.png", StockStubReply{200, "image/png", stockStubPng(QColor(30, 170, 60), QSize(160, 90))});
        // The first trending request fails on the server's side; the next answers.
        stub.route("/v1/curated", [base, &curatedCalls](const StockStubRequest& request) {
            if (curatedCalls++ == 0)
                return StockStubReply{500, "application/json", R"({"error":"server"})"};
            QJsonArray photos;
            for (int i = 0; i < 2 && request.query("page") == QLatin1String("1"); ++i)
                photos.append(photo(4200 + i, base + "/found.png", base + "/found.png"));
            StockStubReply reply;
            reply.body = QJsonDocument(QJsonObject{{"photos", photos}}).toJson();
            return reply;
        });
        // A search the service never answers within a minute.
        stub.route("/v1/search", StockStubReply{200, "application/json", R"({"photos":[]})", 60000});
    });
    installService(service.url(), 3);
    const Widget browser = openBrowser();

    // 1. The error is said, and stays said under the empty list.
    waitFor(QStringLiteral("the note that the service failed"), textContains(QStringLiteral("failed")) && shown(), 10);
    shot(QStringLiteral("error"));
    EXPECT_TRUE(tiles().empty());
    settle(4000);
    EXPECT_TRUE(widgets().first(textContains(QStringLiteral("failed")) && shown()).has_value())
        << "the failure is no longer said once its toast is gone";

    // 2. Refresh, and the service answers now.
    click(waitFor(QStringLiteral("the browser's Refresh"), hasText(QStringLiteral("Refresh")) && shown()));
    waitTiles(QStringLiteral("the photos after the refresh"), 2);

    // 3. A search without answer: within its time-out and a little, the failure is said,
    //    the spinner gone and the photos still there to use.
    typeSearch(browser, QStringLiteral("harbour"));
    waitUntil(QStringLiteral("the search sent"), [&] { return service.asked(QStringLiteral("/v1/search")).size() == 1; });
    waitFor(QStringLiteral("the note that the search failed"), textContains(QStringLiteral("failed")) && shown(), 10);
    shot(QStringLiteral("silent"));
    EXPECT_FALSE(widgets().first(isA(QStringLiteral("QProgressBar")) && shown() &&
                                 [&](const Widget& w) { return widgets().within(w, browser); }))
        << "the browser still spins after the time-out";
    EXPECT_EQ(tiles().size(), 2u);
}

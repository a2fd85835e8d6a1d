// The four stock service clients against a loopback server: trending pages,
// search and paging with each service's credentials in its place, items
// without a plain id left out, and failed answers (an error status, an HTML
// page, an answer without its array, one slower than the time-out) that
// leave the trending lists and their cache as they were.
#include "app/stock/StockServerStub.h"

#include "stock/GiphyManager.h"
#include "stock/PexlesManager.h"
#include "stock/PixabayManager.h"
#include "stock/UnsplashManager.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Service = StockServiceSettings::Service;

// `count` objects with ids "<tag>_<page>_<i>", the GIF service's page being its offset.
QJsonArray itemsFor(const QString& tag, const QString& page, int count)
{
    // Every id repeats the page text the request carried, so itemsFor("g", "2", 3) gives g_2_0,
    // g_2_1 and g_2_2, and a test can tell from the ids alone which page was asked for.
    QJsonArray items;
    for (int i = 0; i < count; ++i)
        items.append(QJsonObject{{"id", QStringLiteral("%1_%2_%3").arg(tag, page).arg(i)},
                                 {"src", QJsonObject{{"small", "http://127.0.0.1:9/s"}}}});
    return items;
}

QByteArray bodyOf(const QJsonValue& value)
{
    // QJsonDocument is built from an array or an object only, so the two cases are split here; any
    // other value would come out as an empty object.
    return value.isArray() ? QJsonDocument(value.toArray()).toJson() : QJsonDocument(value.toObject()).toJson();
}

// The defaults belong to the whole process and outlive the stub, so each test calls this again for
// its own stub before it makes a client.
void point(const StockServerStub& stub)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.setObject(stub.url(), StockServiceSettings::baseURLKey(Service::Giphy));
    defaults.setObject(stub.url(), StockServiceSettings::baseURLKey(Service::Unsplash));
    defaults.setObject(stub.url(), StockServiceSettings::baseURLKey(Service::Pexels));
    // This base already carries a path, which is why the routes for this service are "/api/" and
    // "/api/videos/" while the others start at the server's root.
    defaults.setObject(stub.url("/api/"), StockServiceSettings::baseURLKey(Service::Pixabay));
    defaults.setObject("gkey", StockServiceSettings::apiKeyKey(Service::Giphy));
    defaults.setObject("ucid", StockServiceSettings::apiKeyKey(Service::Unsplash));
    defaults.setObject("pexels-secret", StockServiceSettings::apiKeyKey(Service::Pexels));
    defaults.setObject("123-abc", StockServiceSettings::apiKeyKey(Service::Pixabay));
    // The time-out has to stay below the 10 that fetch() waits, or a timed-out request would show
    // up as "no answer" instead of the client's own error.
    defaults.setObject(2.0, StockServiceSettings::timeoutKey());
}

// Makes the asynchronous call look synchronous: it starts the request, runs the main loop until
// the callback has stored a page, and returns that page. An empty search text selects the trending
// call.
StockServiceClient::Page fetch(StockServiceClient& client, bool second, const QString& search = {})
{
    std::optional<StockServiceClient::Page> page;
    auto done = [&page](const StockServiceClient::Page& p) { page = p; };
    if (search.isEmpty())
        client.fetchTrendingSources(second, done);
    else
        client.searchSources(second, search, done);
    testsupport::pumpMainUntil([&] { return page.has_value(); }, 10);
    // If no callback came in time the caller gets an empty page whose error is "no answer", so a
    // check on the error fails with a readable reason.
    return page.value_or(StockServiceClient::Page{{}, QStringLiteral("no answer")});
}

QStringList idsOf(const QList<ThirdSourceModel::Ptr>& items)
{
    QStringList ids;
    for (const auto& item : items)
        ids << item->sourceIDText();
    return ids;
}

TEST(StockClients, TrendingSearchAndThreePagesOfEachService)
{
    StockServerStub stub;
    point(stub);
    QTemporaryDir root;
    // Each route answers three items for the page (or offset) it was asked.
    auto pageRoute = [&stub](const QString& path, const QString& pageKey, const QString& arrayKey, const QString& tag) {
        // The handler runs long after pageRoute has returned, so it holds its own copies of the
        // three strings; references to the parameters would dangle by then.
        stub.route(path, [pageKey, arrayKey, tag](const StockStubRequest& request) {
            const QJsonArray items = itemsFor(tag, request.query(pageKey), 3);
            StockStubReply reply;
            // An empty array key stands for a service that answers with a bare array. With "data"
            // the same items go out as {"data": [...]}.
            reply.body = arrayKey.isEmpty() ? bodyOf(items) : bodyOf(QJsonObject{{arrayKey, items}});
            return reply;
        });
    };
    pageRoute("/v1/gifs/trending", "offset", "data", "g");
    pageRoute("/v1/stickers/trending", "offset", "data", "s");
    pageRoute("/v1/gifs/search", "offset", "data", "gs");
    // The photo list is a bare array, but the search of the same service wraps its items in
    // "results", so both shapes are read by one client.
    pageRoute("/photos", "page", {}, "u");
    pageRoute("/search/photos", "page", "results", "us");
    pageRoute("/v1/curated", "page", "photos", "p");
    pageRoute("/videos/popular", "page", "videos", "pv");
    pageRoute("/videos/search", "page", "videos", "pvs");
    pageRoute("/api/", "page", "hits", "x");
    pageRoute("/api/videos/", "page", "hits", "xv");

    // The false keeps the constructors from refreshing their trending lists, so the request
    // counted for each case below is the one fetch() made.
    GiphyManager giphy(root.path(), false);
    UnsplashManager unsplash(root.path(), false);
    PexlesManager pexels(root.path(), false);
    PixabayManager pixabay(root.path(), false);
    EXPECT_EQ(pixabay.pageIndex, 0);
    EXPECT_EQ(giphy.pageIndex, 1);

    // The second value picks the other kind of item: GIFs rather than stickers for Giphy, videos
    // rather than photos for Pexels and Pixabay. A null search means the trending list.
    const struct Case {
        const char* what;
        StockServiceClient* client;
        bool second;
        const char* search;
        const char* path;
        const char* tag;
    } cases[] = {
        {"GIFs", &giphy, true, nullptr, "/v1/gifs/trending", "g"},
        {"stickers", &giphy, false, nullptr, "/v1/stickers/trending", "s"},
        {"GIF search", &giphy, true, "cats & dogs", "/v1/gifs/search", "gs"},
        {"photos", &unsplash, false, nullptr, "/photos", "u"},
        {"photo search", &unsplash, false, "cats & dogs", "/search/photos", "us"},
        {"curated photos", &pexels, false, nullptr, "/v1/curated", "p"},
        {"popular videos", &pexels, true, nullptr, "/videos/popular", "pv"},
        {"video search", &pexels, true, "cats & dogs", "/videos/search", "pvs"},
        {"trending photos", &pixabay, false, nullptr, "/api/", "x"},
        {"video search", &pixabay, true, "cats & dogs", "/api/videos/", "xv"},
    };
    for (const Case& c : cases) {
        for (int page = 1; page <= 3; ++page) {
            SCOPED_TRACE(std::string(c.what) + " page " + std::to_string(page));
            stub.clearRequests();
            // The client asks for whatever page its pageIndex holds, so setting it here is all the
            // paging this test needs; the starting values checked above no longer matter.
            c.client->pageIndex = page;
            const auto answer = fetch(*c.client, c.second, c.search ? QString::fromUtf8(c.search) : QString());
            ASSERT_FALSE(answer.error) << answer.error->toStdString();
            // For Giphy the offset sent is the page index itself: page 2 goes out as offset=2, the
            // route puts it into the ids, and g_2_0 comes back. An offset of 24 or 48 would fail
            // here.
            EXPECT_EQ(idsOf(answer.items), (QStringList{QStringLiteral("%1_%2_0").arg(c.tag).arg(page),
                                                        QStringLiteral("%1_%2_1").arg(c.tag).arg(page),
                                                        QStringLiteral("%1_%2_2").arg(c.tag).arg(page)}));
            for (const auto& item : answer.items)
                EXPECT_EQ(item->flag(), c.second && c.client != &unsplash);
            // Asserted rather than expected, because first() on an empty list is not allowed.
            ASSERT_EQ(stub.requests().size(), 1);
            const StockStubRequest& sent = stub.requests().first();
            EXPECT_EQ(sent.path(), QString::fromLatin1(c.path));
            // The ampersand must travel as %26. Sent raw it would end the parameter, and the
            // service would search for "cats " alone.
            if (c.search)
                EXPECT_TRUE(sent.target.contains("cats%20%26%20dogs")) << sent.target.toStdString();
            // Each service's credential in its own place, and nowhere else.
            const bool headerKey = c.client == &pexels;
            // A header that was not sent reads as an empty byte array, so for the other services
            // this line checks that no authorization header went out at all.
            EXPECT_EQ(sent.headers.value("authorization"), headerKey ? QByteArray("pexels-secret") : QByteArray());
            EXPECT_EQ(sent.target.contains("pexels-secret"), false);
            if (c.client == &giphy) {
                EXPECT_EQ(sent.query("api_key"), "gkey");
                EXPECT_EQ(sent.query("limit"), "24");
                EXPECT_EQ(sent.query("rating"), "g");
            }
            if (c.client == &unsplash)
                EXPECT_EQ(sent.query("client_id"), "ucid");
            if (c.client == &pixabay) {
                EXPECT_EQ(sent.query("key"), "123-abc");
                EXPECT_EQ(sent.query("safesearch"), "true");
                // Without a search the parameter is still sent, but empty, and the ampersands on
                // both sides show that nothing was put into it.
                if (!c.search)
                    EXPECT_TRUE(sent.target.contains("&q=&")) << sent.target.toStdString();
            }
        }
    }
}

TEST(StockClients, ItemsWithoutAPlainIdAreLeftOut)
{
    StockServerStub stub;
    point(stub);
    QTemporaryDir root;
    stub.route("/v1/curated", StockStubReply{200, "application/json",
                                             R"({"photos":[{"id":"../../evil"},{"id":7},{"alt":"no id"},{"id":"a/b"},{"id":"ok-1"}]})"});
    PexlesManager pexels(root.path(), false);
    const auto answer = fetch(pexels, false);
    ASSERT_FALSE(answer.error);
    // The number 7 is taken as the text "7". The ids with a slash and the object without an id are
    // dropped one by one, while the page as a whole still counts as a good answer.
    EXPECT_EQ(idsOf(answer.items), (QStringList{"7", "ok-1"}));
}

TEST(StockClients, AFailedRefreshLeavesTheListsAndTheCacheAsTheyWere)
{
    StockServerStub stub;
    point(stub);
    // Must follow point(), which sets 2.0. The shorter value makes the delayed reply below miss
    // the time-out without slowing the test much.
    foundation::UserDefaults::standardUserDefaults().setObject(0.5, StockServiceSettings::timeoutKey());
    QTemporaryDir root;
    {
        // Seeds the cache on disk with a single item, "kept". The block ends this manager before
        // the others read the file.
        UnsplashManager first(root.path(), false);
        first.defaultImages = {ThirdSourceModel::make(ThirdSourceModel::Kind::Unsplash, QVariantMap{{"id", "kept"}})};
        first.saveDefaultData();
    }
    QFile cacheFile(root.filePath("UnsplashModel/default.plist"));
    ASSERT_TRUE(cacheFile.open(QIODevice::ReadOnly));
    // The raw bytes are held, not the parsed list, so even a rewrite of the file with the same
    // items in another form would be noticed.
    const QByteArray cache = cacheFile.readAll();
    cacheFile.close();

    int posted = 0;
    auto& center = foundation::NotificationCenter::defaultCenter();
    const auto token = center.addObserver("UnsplashDataUpdateNoti", [&posted](const auto&) { ++posted; });
    // Each reply is wrong in one way only. The 500 and the late one carry a list that would parse,
    // so just the status or the delay can turn them down; the other two have status 200 and fail
    // on their content.
    const struct Case {
        const char* what;
        StockStubReply reply;
    } cases[] = {
        {"500", {500, "application/json", R"([{"id":"new"}])"}},
        {"an HTML error page", {200, "text/html", "<html><body>Service unavailable</body></html>"}},
        {"an answer without its array", {200, "application/json", R"({"errors":["rate limited"]})"}},
        {"slower than the time-out", {200, "application/json", R"([{"id":"late"}])", 1500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        stub.route("/photos", c.reply);
        stub.clearRequests();
        // Built without the false, this manager starts a refresh of its own from the constructor.
        UnsplashManager client(root.path());
        EXPECT_EQ(idsOf(client.defaultImages), QStringList{"kept"}); // the cache, at once
        // The same request, followed to its end.
        const auto answer = fetch(client, false);
        EXPECT_TRUE(answer.error);
        // fetch() has waited for its own answer only; this lets the constructor's request end too
        // before the list and the file are compared.
        testsupport::pumpMainFor(0.2);
        // One request from the constructor and one from fetch().
        EXPECT_EQ(stub.requests().size(), 2);
        EXPECT_EQ(idsOf(client.defaultImages), QStringList{"kept"});
        ASSERT_TRUE(cacheFile.open(QIODevice::ReadOnly));
        EXPECT_EQ(cacheFile.readAll(), cache);
        cacheFile.close();
    }
    EXPECT_EQ(posted, 0);
    // A good answer replaces list and cache and is announced.
    stub.route("/photos", StockStubReply{200, "application/json", R"([{"id":"fresh"}])"});
    UnsplashManager client(root.path());
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return posted == 1; }, 5));
    EXPECT_EQ(idsOf(client.defaultImages), QStringList{"fresh"});
    // A manager that does not refresh can only have this item from the file, so it shows that the
    // cache was written and not just the list in memory.
    EXPECT_EQ(idsOf(UnsplashManager(root.path(), false).defaultImages), QStringList{"fresh"});
    // The observer writes to the local counter through a reference, so it has to go before the
    // test returns.
    center.removeObserver(token);
    foundation::UserDefaults::standardUserDefaults().removeObject(StockServiceSettings::timeoutKey());
}

TEST(StockClients, TheCacheKeepsOnePageAndTheGifPreviewsOnlyOfTrendingGifs)
{
    StockServerStub stub;
    point(stub);
    QTemporaryDir root;
    {
        GiphyManager giphy(root.path(), false);
        for (int i = 0; i < 30; ++i)
            giphy.defaultGIFs().append(ThirdSourceModel::make(ThirdSourceModel::Kind::Giphy,
                                                              QVariantMap{{"id", QStringLiteral("g%1").arg(i)}}, true));
        giphy.saveDefaultData();
        // Saving shortens what goes into the file, not the list in memory: all 30 are still here,
        // and 24 are read back further down.
        EXPECT_EQ(giphy.defaultGIFs().size(), 30);
        // Previews: one of a trending GIF is kept, one of a search result is not.
        auto trending = giphy.defaultGIFs().at(3);
        trending->previewGIFData = "GIF89a-trending";
        giphy.savePreviewGIFDataWithModel(trending);
        // This item is not in defaultGIFs(), which is what makes it a search result for the
        // preview store; the call above passes the fourth entry, g3, and its preview is kept.
        auto searched = ThirdSourceModel::make(ThirdSourceModel::Kind::Giphy, QVariantMap{{"id", "elsewhere"}}, true);
        searched->previewGIFData = "GIF89a-search";
        giphy.savePreviewGIFDataWithModel(searched);
        EXPECT_TRUE(giphy.isPreviewGIFDataSaved(trending));
        EXPECT_EQ(giphy.previewGIFData(trending), QByteArray("GIF89a-trending"));
        EXPECT_FALSE(giphy.isPreviewGIFDataSaved(searched));
    }
    // A fresh trending list without g3 takes its preview away; stickers fail and stay.
    stub.route("/v1/gifs/trending",
               StockStubReply{200, "application/json", R"({"data":[{"id":"g1"},{"id":"g29"}]})"});
    stub.route("/v1/stickers/trending", StockStubReply{502, "text/html", "<html>bad gateway</html>"});
    // Read before the refreshing manager below is made, since that one replaces the cached list
    // with the two items of the stub's answer.
    GiphyManager cached(root.path(), false);
    EXPECT_EQ(cached.defaultGIFs().size(), 24);
    GiphyManager giphy(root.path());
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return giphy.defaultGIFs().size() == 2; }, 5));
    // The list of two may be in place before the failed sticker request has ended, so the loop
    // runs a little longer before the files are looked at.
    testsupport::pumpMainFor(0.2);
    EXPECT_FALSE(QFile::exists(root.filePath("GIPHYModel/PreviewGIF/g3.gif")));
    // value(0) gives an empty request if none came, so the check fails without a crash. The offset
    // is "1" because a new client's pageIndex starts at 1.
    EXPECT_EQ(stub.requestsTo("/v1/gifs/trending").value(0).query("offset"), "1");
}

} // namespace

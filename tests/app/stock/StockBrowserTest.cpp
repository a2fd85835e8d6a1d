// The stock browser against a loopback server: trending tiles and paging to
// the list's end, searches (typed, from a keyword, answered out of order),
// failures that keep what is shown and say so, the header's rows and
// options, a tile's download from its button to the Download list, and the
// keyword pop-up's choice in another language.
#include "app/stock/StockServerStub.h"

#include "resources/ThirdSourceView.h"
#include "stock/GiphyManager.h"
#include "stock/PexlesManager.h"
#include "stock/PixabayManager.h"
#include "stock/SelectItemView.h"
#include "stock/ThirdSourceManager.h"
#include "stock/UnsplashManager.h"

#include "resources/ResourceTileGrid.h"

#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "shell/GeneralSettings.h"
#include "shell/RequestServerNet.h"
#include "support/TestSupport.h"
#include "uikit/Localized.h"

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using Kind = ThirdSourceModel::Kind;
using Service = StockServiceSettings::Service;

// gtest builds a fresh fixture for each test, so no list, download or recorded request carries
// over. The members depend on one another: the stub and the temporary folder are declared first
// and so outlive the managers, and browser comes last because it draws on all of them. Since the
// managers share root, a test can build a second manager on root.path() to see what the first one
// wrote to disk.
class StockBrowser : public ::testing::Test {
protected:
    // The managers are members and already exist when this runs, so the addresses, keys and
    // time-out set here have to take effect at request time, not at construction.
    void SetUp() override
    {
        auto& defaults = foundation::UserDefaults::standardUserDefaults();
        for (Service service : {Service::Giphy, Service::Unsplash, Service::Pexels})
            defaults.setObject(stub.url(), StockServiceSettings::baseURLKey(service));
        // Pixabay's address carries a path, so its requests arrive under "/api/"; the other
        // services share the bare address and are told apart by their own paths.
        defaults.setObject(stub.url("/api/"), StockServiceSettings::baseURLKey(Service::Pixabay));
        // One second divides the slow replies below: the 600 ms search answer is late but valid,
        // while the 1600 ms photo answer is a failure.
        defaults.setObject(1.0, StockServiceSettings::timeoutKey());
        // Every service answers only with a key.
        for (Service service : {Service::Giphy, Service::Unsplash, Service::Pexels, Service::Pixabay})
            defaults.setObject(QStringLiteral("k-") + StockServiceSettings::serviceName(service),
                               StockServiceSettings::apiKeyKey(service));
        stub.route("/pic.png", StockStubReply{200, "image/png", stockStubPng(QColor(200, 60, 30))});
        // Photos: three a page up to page 3, then none.
        stub.route("/v1/curated", [this](const StockStubRequest& request) { return photos("p", request, "photos"); });
        // The search text doubles as the tag of the IDs, so a shown ID tells which search it came
        // from: "dogs" on page 1 gives "dogs1x0". Only "slow" is held back, by 600 ms, which lets
        // a later search overtake it without tripping the time-out.
        stub.route("/v1/search", [this](const StockStubRequest& request) {
            StockStubReply reply = photos(request.query("query"), request, "photos");
            if (request.query("query") == "slow")
                reply.delayMs = 600;
            return reply;
        });
        stub.route("/photos", [this](const StockStubRequest& request) { return photos("u", request, {}); });
        // Pixabay has no client by default and falls to nullptr; the test that needs it puts its
        // own lookup in place of this one.
        clients = [this](Kind kind) -> StockServiceClient* {
            switch (kind) {
            case Kind::Giphy:
                return &giphy;
            case Kind::Unsplash:
                return &unsplash;
            case Kind::Pexels:
                return &pexels;
            default:
                return nullptr;
            }
        };
        browser = std::make_unique<ThirdSourceView>(nullptr, clients, &index);
        browser->resize(330, 420);
        browser->show();
    }
    void TearDown() override
    {
        // The view goes first, while the clients, index and stub it was built on are still alive.
        // The addresses and keys stay in the defaults, and SetUp writes them anew.
        browser.reset();
        foundation::UserDefaults::standardUserDefaults().removeObject(StockServiceSettings::timeoutKey());
    }
    // One builder serves both photo services: each item carries the Pexels "src" and the Unsplash
    // "urls" block. IDs are made of tag, page and position, so tag "p" on page 2 gives p2x0, p2x1
    // and p2x2.
    StockStubReply photos(const QString& tag, const StockStubRequest& request, const QString& key)
    {
        const int page = request.query("page").toInt();
        QJsonArray items;
        // The page test sits in the loop condition, so page 4 and later yield an empty but
        // well-formed list. That is a successful answer with nothing in it, which ends paging
        // without counting as a failure.
        for (int i = 0; page <= 3 && i < 3; ++i)
            items.append(QJsonObject{{"id", QStringLiteral("%1%2x%3").arg(tag).arg(page).arg(i)},
                                     {"width", 640},
                                     {"height", 360},
                                     {"src", QJsonObject{{"small", stub.url("/pic.png")}, {"large", stub.url("/pic.png")}}},
                                     {"urls", QJsonObject{{"thumb", stub.url("/pic.png")}, {"regular", stub.url("/pic.png")}}}});
        StockStubReply reply;
        // An empty key stands for a service whose answer is the bare array; otherwise the array is
        // wrapped in an object under that key.
        reply.body = key.isEmpty() ? QJsonDocument(items).toJson() : QJsonDocument(QJsonObject{{key, items}}).toJson();
        return reply;
    }
    // The IDs come in list order. Tests read the first with value(0), which gives an empty string
    // for an empty list, so a check made too early fails or waits instead of crashing.
    QStringList shownIDs() const
    {
        QStringList ids;
        for (const auto& item : browser->infomationArr())
            ids << item->sourceIDText();
        return ids;
    }
    // One entry for each request, repeats included, so comparing the whole list also catches a
    // page that was asked for twice.
    QStringList pagesAsked(const QString& path) const
    {
        QStringList asked;
        for (const auto& request : stub.requestsTo(path))
            asked << request.query("page");
        return asked;
    }

    StockServerStub stub;
    QTemporaryDir root;
    GiphyManager giphy{root.path(), false};
    UnsplashManager unsplash{root.path(), false};
    PexlesManager pexels{root.path(), false};
    // The lambda reads the clients member on each call, so a test that replaces clients changes
    // what the index sees too. While clients is empty it answers nullptr.
    ThirdSourceManager index{root.path(), [this](Kind kind) { return clients ? clients(kind) : nullptr; }};
    ThirdSourceView::ClientLookup clients;
    std::unique_ptr<ThirdSourceView> browser;
};

TEST_F(StockBrowser, TrendingTilesPageOnToTheListsEndOneContinuationAtATime)
{
    // The numbers select the service: 6 is Giphy, 7 Unsplash, 8 Pexels and 9 Pixabay, as the paths
    // asked for in these tests show.
    browser->setSourceListType(8);
    // Nothing has pumped the event loop yet, so the loading state has to be set within the call
    // itself.
    EXPECT_TRUE(browser->isLoading());
    EXPECT_FALSE(browser->loadingView()->isHidden());
    // A short list asks for the next page at once, until a page brings nothing.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return pagesAsked("/v1/curated").size() == 4; }, 10));
    // This extra time gives an unwanted fifth request the chance to show up; the exact comparison
    // after it would otherwise prove little about paging having stopped.
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(pagesAsked("/v1/curated"), (QStringList{"1", "2", "3", "4"}));
    EXPECT_FALSE(browser->isLoading());
    // Pages 1 to 3 bring three photos each and page 4 brings none, so 3 x 3 = 9.
    EXPECT_EQ(browser->infomationArr().size(), 9);
    EXPECT_EQ(shownIDs().mid(0, 4), (QStringList{"p1x0", "p1x1", "p1x2", "p2x0"}));
    EXPECT_EQ(browser->tiles().size(), 9);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return browser->tiles().first()->hasPicture(); }, 5));
    EXPECT_TRUE(browser->headerView()->isVisible());
    EXPECT_EQ(browser->headerView()->height(), 80);
    // The first page is the cache.
    EXPECT_EQ(PexlesManager(root.path(), false).defaultImages.size(), 3);

    // The refresh control starts again at page 1 and says so.
    stub.clearRequests();
    browser->headerView()->refreshBtnClicked();
    // The recorded requests were cleared before the refresh, so a count of 4 means a whole new run
    // through the pages.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return pagesAsked("/v1/curated").size() == 4; }, 10));
    EXPECT_EQ(pagesAsked("/v1/curated").first(), "1");
    EXPECT_EQ(browser->lastMessage(), QStringLiteral("Updated to Latest"));

    // Another browser pages on its own.
    ThirdSourceView other(nullptr, clients, &index);
    other.resize(330, 420);
    other.setSourceListType(7);
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return pagesAsked("/photos").size() == 4; }, 10));
    // Unsplash offers no media options, which leaves the header at 40 instead of the 80 it has for
    // Pexels.
    EXPECT_EQ(other.headerView()->height(), 40);
}

TEST_F(StockBrowser, ALateAnswerToAnOlderSearchIsDropped)
{
    browser->setSourceListType(8);
    // Trending has to run out first, so that its continuations do not mix with the searches that
    // follow.
    testsupport::pumpMainUntil([&] { return pagesAsked("/v1/curated").size() == 4; }, 10);
    // Each as the field would start it: with its text in the field.
    browser->searchField()->setText("slow");
    browser->search("slow");
    browser->searchField()->setText("dogs");
    // The second search starts before the event loop has run again, so the answer to "slow" is
    // still outstanding when "dogs" is asked.
    browser->search("dogs");
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shownIDs().value(0) == "dogs1x0"; }, 5));
    // The slower, older answer arrives and changes nothing.
    testsupport::pumpMainFor(0.9);
    // A lower bound, because "dogs" also pages on by itself and adds requests of its own.
    EXPECT_EQ(stub.requestsTo("/v1/search").size() >= 2, true);
    EXPECT_TRUE(shownIDs().value(0).startsWith("dogs")) << shownIDs().join(",").toStdString();
    EXPECT_FALSE(shownIDs().join(",").contains("slow"));
    EXPECT_EQ(browser->searchString(), QStringLiteral("dogs"));

    // Typing searches once, a second after the last keystroke, for the whole text.
    stub.clearRequests();
    browser->typeSearchText("c");
    testsupport::pumpMainFor(0.4);
    browser->typeSearchText("ca");
    testsupport::pumpMainFor(0.4);
    browser->typeSearchText("cat");
    // Only about 0.8 seconds have passed since the first keystroke, short of the one-second wait,
    // so nothing may have been sent.
    EXPECT_TRUE(stub.requestsTo("/v1/search").isEmpty());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !stub.requestsTo("/v1/search").isEmpty(); }, 3));
    testsupport::pumpMainFor(0.3);
    // The first request since the clearing already carries the whole word, so neither "c" nor "ca"
    // was searched for on its own.
    EXPECT_EQ(stub.requestsTo("/v1/search").first().query("query"), "cat");
    EXPECT_EQ(stub.requestsTo("/v1/search").first().query("page"), "1");
    EXPECT_TRUE(shownIDs().value(0).startsWith("cat"));
    // The clear button shows the trending list again.
    browser->searchBtnClicked();
    // No event loop runs between the click and these checks, so the trending list has to come back
    // from what is still held, without a new answer from the service.
    EXPECT_TRUE(pexels.searchDatas.isEmpty());
    EXPECT_EQ(shownIDs().value(0), "p1x0");
}

TEST_F(StockBrowser, FailuresKeepTheShownListAndTheCacheAndShowAMessage)
{
    browser->setSourceListType(7);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return pagesAsked("/photos").size() == 4; }, 10));
    // A request is recorded when it reaches the stub, before its answer has been handled. Waiting
    // for the continuation to end makes sure the last answer is in before the list is copied for
    // comparison.
    testsupport::pumpMainUntil([&] { return !browser->isLoadingMore(); }, 5);
    const QStringList before = shownIDs();
    // The photo service's continuations keep the cache up to date.
    const qsizetype cached = UnsplashManager(root.path(), false).defaultImages.size();
    // All three pages of three are stored here, where Pexels stores only its first page.
    EXPECT_EQ(cached, 9);
    // Far past what a page of results holds: refused unread, and said so.
    QByteArray huge = "[";
    // The shift binds tighter than the comparison, so the loop runs until the text reaches 5 x
    // 1,048,576 = 5,242,880 bytes, clearly above the 4 MB limit.
    while (huge.size() < 5 << 20)
        huge += R"({"id":"x","width":640},)";
    // The empty object takes up the trailing comma and keeps the array valid JSON, so size is the
    // only ground for refusing it.
    huge += "{}]";
    const QString failed = QStringLiteral("Network connection failed, please try again.");
    // Each case pairs a reply with the message it has to produce; what names the case in the
    // trace. The late reply holds a valid photo, so if the time-out did not end the request, the
    // ID "late" could turn up in the list.
    const struct Case {
        const char* what;
        StockStubReply reply;
        QString message;
    } cases[] = {
        {"500", {500, "application/json", "[]"}, failed},
        {"an HTML error page", {200, "text/html", "<html><body>oops</body></html>"}, failed},
        {"slower than the time-out", {200, "application/json", R"([{"id":"late"}])", 1600}, failed},
        {"5 MB", {200, "application/json", huge},
         QStringLiteral("The answer from 127.0.0.1 is larger than 4 MB and was not read.")},
        // Never silent for the time-out, never done: ended at the deadline.
        {"trickling past its deadline",
         {200, "application/json", QByteArray(4000, ' '), 0, 100000, 200},
         QStringLiteral("127.0.0.1 did not send its whole answer within 3 seconds.")},
    };
    // Three seconds is the figure the deadline message quotes. It lies above the one-second
    // time-out, so the 1600 ms reply still fails by the time-out, and below the 10 seconds each
    // case is given to finish.
    foundation::UserDefaults::standardUserDefaults().setObject(3.0, StockServiceSettings::deadlineKey());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The case's reply takes the place of the paging handler, so the refresh that follows
        // meets the failure on its first page.
        stub.route("/photos", c.reply);
        browser->headerView()->refreshBtnClicked();
        EXPECT_TRUE(browser->isLoading());
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !browser->isLoading(); }, 10));
        EXPECT_EQ(browser->lastMessage(), c.message);
        EXPECT_EQ(shownIDs(), before);
        // A newly built manager reads the folder again, so this checks what is on disk and not
        // just what the running manager holds in memory.
        EXPECT_EQ(UnsplashManager(root.path(), false).defaultImages.size(), cached);
    }
    // TearDown clears only the time-out, so the deadline has to be dropped here to keep it out of
    // later tests.
    foundation::UserDefaults::standardUserDefaults().removeObject(StockServiceSettings::deadlineKey());
}

TEST_F(StockBrowser, AServiceWithoutItsKeyAsksNothingAndSaysWhereToSetIt)
{
    auto& defaults = foundation::UserDefaults::standardUserDefaults();
    defaults.removeObject(StockServiceSettings::apiKeyKey(Service::Pixabay));
    auto pixabay = std::make_unique<PixabayManager>(root.path(), false);
    const auto lookup = clients;
    // The lambda holds its own copy of the former lookup. Calling clients from inside would call
    // the lambda itself again without end, since it now is clients.
    clients = [&, lookup](Kind kind) -> StockServiceClient* { return kind == Kind::Pixabay ? pixabay.get() : lookup(kind); };
    // The view is given its lookup at construction, so a new one is built to reach Pixabay.
    browser = std::make_unique<ThirdSourceView>(nullptr, clients, &index);
    browser->resize(330, 420);
    browser->show();
    stub.clearRequests();
    browser->setSourceListType(9);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !browser->isLoading(); }, 5));
    // Leaves a moment for a stray request to reach the stub before the check that none did.
    testsupport::pumpMainFor(0.1);
    const QString told = QStringLiteral("Pixabay needs an API key. Enter it in Preferences, under Stock Services.");
    EXPECT_EQ(browser->lastMessage(), told);
    EXPECT_TRUE(stub.requests().isEmpty()) << "a request without its key went out";
    // The empty list keeps saying it after the toast has gone.
    EXPECT_EQ(browser->emptyLbl()->text(), told);
    // With the key set, the same list comes.
    defaults.setObject(QStringLiteral("8a1b-77"), StockServiceSettings::apiKeyKey(Service::Pixabay));
    stub.route("/api/", StockStubReply{200, "application/json", R"({"hits":[{"id":501,"imageWidth":640}]})"});
    // The service chosen again in the list of services asks it, as its refresh button does.
    browser->setSourceListType(9);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !stub.requestsTo("/api/").isEmpty(); }, 5));
    // The manager was built while no key was set and is not rebuilt, so the key must be looked up
    // for each request.
    EXPECT_EQ(stub.requestsTo("/api/").first().query("key"), QStringLiteral("8a1b-77"));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !browser->isLoading(); }, 5));
    stub.clearRequests();
    browser->headerView()->refreshBtnClicked();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !stub.requestsTo("/api/").isEmpty(); }, 5));
    EXPECT_EQ(stub.requestsTo("/api/").first().query("key"), QStringLiteral("8a1b-77"));
    // pixabay is local to this test while browser belongs to the fixture, so the view has to go
    // before the manager does. Restoring the lookup then drops the lambda that refers to that
    // local.
    browser.reset();
    clients = lookup;
}

TEST_F(StockBrowser, HeaderRowsAndOptionsByServiceAndList)
{
    // Lists the option titles in order with "*" after the selected one, so a single comparison
    // covers titles, order and selection.
    auto titles = [&] {
        QStringList shown;
        for (SelectItemView* option : browser->headerView()->options())
            shown << option->title() + (option->isSelected() ? "*" : "");
        return shown;
    };
    browser->setSourceListType(6);
    EXPECT_EQ(titles(), (QStringList{"Picture*", "GIF"}));
    browser->setSourceListType(7);
    testsupport::pumpMainFor(0.05);
    // Unsplash has pictures only, so the header shows its description row in place of the options.
    EXPECT_TRUE(titles().isEmpty());
    EXPECT_TRUE(browser->headerView()->categoryBGView()->isHidden());
    EXPECT_FALSE(browser->headerView()->desBGView()->isHidden());
    browser->changeShowType(true);
    testsupport::pumpMainFor(0.05);
    // The Download list offers all three kinds whatever the service; Unsplash is still the chosen
    // one here.
    EXPECT_EQ(titles(), (QStringList{"Video", "Picture*", "GIF"}));
    EXPECT_TRUE(browser->headerView()->desBGView()->isHidden());
    EXPECT_EQ(browser->headerView()->height(), 40);
    EXPECT_TRUE(browser->searchBGView()->isHidden());
    EXPECT_EQ(browser->emptyLbl()->text(), QStringLiteral("No Download"));
    // The chosen option is marked; choosing it again still reports.
    browser->headerView()->options().first()->selectHandle(browser->headerView()->options().first());
    EXPECT_EQ(titles(), (QStringList{"Video*", "Picture", "GIF"}));
    // Video, the first option of the Download list, has media type 2.
    EXPECT_EQ(browser->currentMediaType(), 2u);
    // A type the header does not offer selects nothing and leaves the bar.
    const QRect bar = browser->headerView()->categorySelImg()->geometry();
    browser->changeShowType(false);
    browser->setSourceListType(8);
    // Pexels offers Picture and Video, and 3 is neither, so no title gets a star and the bar keeps
    // the geometry recorded before the switch.
    browser->headerView()->setSourceMediaType(3);
    EXPECT_EQ(titles(), (QStringList{"Picture", "Video"}));
    EXPECT_EQ(browser->headerView()->categorySelImg()->geometry(), bar);

    // The "Refresh" words refresh as the picture beside them does: a click on either asks the service again.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !browser->isLoading(); }, 5));
    for (QToolButton* control : {browser->headerView()->refreshLblBtn(), browser->headerView()->refreshBtn()}) {
        // The button for the words has to lie over the label to catch clicks meant for it; the
        // picture button is exempt from that check.
        ASSERT_TRUE(control->geometry().intersects(browser->headerView()->refreshLbl()->geometry()) ||
                    control == browser->headerView()->refreshBtn());
        stub.clearRequests();
        control->click();
        EXPECT_TRUE(testsupport::pumpMainUntil([&] { return pagesAsked("/v1/curated").contains(QStringLiteral("1")); }, 5));
        // Lets the first control's refresh and its continuations finish, so their requests do not
        // run into the second control's turn.
        testsupport::pumpMainUntil([&] { return !browser->isLoading() && !browser->isLoadingMore(); }, 5);
    }
}

TEST_F(StockBrowser, ATileDownloadsWithProgressAndJoinsTheDownloadList)
{
    // The padding after the image and the 300 ms delay draw the transfer out, so that its start
    // and its finish are clearly apart.
    stub.route("/pic.png", StockStubReply{200, "image/png", stockStubPng(QColor(20, 160, 90)) + QByteArray(200000, '\0'), 300});
    browser->setSourceListType(8);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return pagesAsked("/v1/curated").size() == 4; }, 10));
    // The last page's answer rebuilds the tiles once more.
    testsupport::pumpMainUntil([&] { return !browser->isLoadingMore(); }, 5);
    // Fetched only now because a rebuild replaces the tiles, and a pointer taken earlier would be
    // left dangling. Position 1 is photo p1x1.
    ThirdSourceItem* tile = browser->tiles().at(1);
    EXPECT_EQ(tile->buttonImage(), QStringLiteral("ic_download"));
    // A drag before the file arrives names the path it will have.
    const QString path = index.localFilePathForModel(tile->sourceModel());
    // A move of 4 in both directions is not yet a drag, while 5 along one axis is, so the
    // threshold is not the summed distance: 4 + 4 = 8 would have passed it.
    ASSERT_FALSE(tile->simulateDrag({10, 10}, {14, 14}));
    ASSERT_TRUE(tile->simulateDrag({10, 10}, {15, 10}));
    EXPECT_EQ(tile->lastDragModel()->value("FilePath").toString(), path);
    EXPECT_TRUE(tile->lastDragModel()->value("isThirdSource").toBool());
    EXPECT_EQ(tile->lastDragModel()->value("SourceType").toInt(), 2);

    // The tile's look as each notification reaches it (the tile observes first).
    QStringList looks;
    auto& center = foundation::NotificationCenter::defaultCenter();
    const auto begin = center.addObserver("ThirdSourceDownloadBeginNoti", [&](const foundation::Notification&) {
        // Takes the pointer off the tile before its look is noted, so a button still visible is
        // there because of the download and not the hover.
        tile->simulateExit();
        looks << tile->buttonImage() + (tile->isDownloading() ? "+busy" : "") +
                     (tile->downloadBtn()->isVisible() ? "+shown" : "");
    });
    const auto finish = center.addObserver("ThirdSourceDownloadFinishNoti", [&](const foundation::Notification&) {
        looks << tile->buttonImage() + (tile->isDownloading() ? "+busy" : "");
    });
    tile->simulateEnter();
    tile->clickAdd();
    // One entry from the begin notification and one from the finish; both are needed before the
    // observers are removed.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return looks.size() == 2; }, 10));
    // The observers refer to locals of this test, so they must not outlive it.
    center.removeObserver(begin);
    center.removeObserver(finish);
    // Spinning, and shown even with the pointer gone, until the file is there.
    EXPECT_EQ(looks, (QStringList{"ic_text_downloading+busy+shown", "ic_file_add"}));
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(index.allDownloadInfo.size(), 1);

    // The Download list shows it under "Picture", not under "Video".
    browser->changeShowType(true);
    EXPECT_EQ(shownIDs(), QStringList{"p1x1"});
    // The first option is Video, and the downloaded photo must not appear under it.
    browser->headerView()->options().first()->selectHandle(browser->headerView()->options().first());
    EXPECT_TRUE(shownIDs().isEmpty());
}

TEST_F(StockBrowser, AKeywordSearchesInEnglishWhateverTheLanguageShown)
{
    // The language is a shared setting, so the end of the test puts English back for the tests
    // after it. Both changes are followed by the update notification, which is posted here by
    // hand.
    GeneralSettings::defaults().setLanguage(QStringLiteral("简体中文"));
    foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
    browser->setSourceListType(8);
    testsupport::pumpMainUntil([&] { return pagesAsked("/v1/curated").size() == 4; }, 10);
    browser->showSearchPopWindow();
    SearchPopView* pop = browser->searchPopView();
    ASSERT_NE(pop, nullptr);
    // Every keyword button lies inside the pop-up.
    for (QPushButton* button : pop->buttons())
        EXPECT_TRUE(pop->rect().contains(button->geometry())) << button->text().toStdString();
    // The button text starts with a space that is not part of the keyword: the search field below
    // gets the same words without it.
    EXPECT_EQ(pop->buttons().at(2)->text(), QStringLiteral(" 艺术与文化"));
    // The highlight follows a position in the pop-up's coordinates. A point outside all buttons,
    // such as (-1, -1), clears it, and the index becomes -1.
    pop->highlightAt(pop->buttons().at(1)->geometry().center());
    EXPECT_EQ(pop->highlightedIndex(), 1);
    pop->highlightAt({-1, -1});
    EXPECT_EQ(pop->highlightedIndex(), -1);
    stub.clearRequests();
    pop->typeItemClicked(2);
    EXPECT_EQ(browser->searchField()->text(), QStringLiteral("艺术与文化"));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !stub.requestsTo("/v1/search").isEmpty(); }, 3));
    // The field shows the translated keyword while the request carries the English one. The whole
    // "Arts&Culture" arrives as one value, so its "&" was encoded in the URL; a bare one would
    // have ended the value at "Arts".
    EXPECT_EQ(stub.requestsTo("/v1/search").first().query("query"), "Arts&Culture");
    GeneralSettings::defaults().setLanguage(QStringLiteral("English"));
    foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey));
}

// Checks the drawn pixels rather than the button's text, because Qt takes a single "&" in a button
// text as a shortcut mark and does not draw it.
TEST_F(StockBrowser, TheKeywordPopUpIsLightOnDarkAndShowsItsWordsWhole)
{
    browser->showSearchPopWindow();
    SearchPopView* pop = browser->searchPopView();
    ASSERT_NE(pop, nullptr);
    // Clears any highlight, so the row is drawn on its plain background.
    pop->highlightAt({-1, -1});
    const QImage shot = pop->grab().toImage();
    // The fill is the dark grey, whatever the window behind it.
    EXPECT_EQ(QColor(shot.pixel(shot.width() - 2, shot.height() - 2)), QColor(0x2E, 0x2E, 0x2E));
    // "Arts&Culture" is drawn whole: the pixels of its text span the width of the text with its "&".
    QPushButton* arts = pop->buttons().at(2);
    const QRect row = arts->geometry();
    // The background is sampled one pixel in from the row's top right corner, away from the text.
    const int ground = qGray(shot.pixel(row.right() - 1, row.top() + 1));
    int first = -1, last = -1;
    // Columns run from left to right, so first ends up as the leftmost column with a text pixel
    // and last as the rightmost. Only a grey difference above 60 counts, which leaves out faint
    // edge smoothing, and the leading space adds nothing because it draws no pixels.
    for (int x = row.left(); x <= row.right(); ++x)
        for (int y = row.top(); y <= row.bottom(); ++y)
            if (std::abs(qGray(shot.pixel(x, y)) - ground) > 60) {
                if (first < 0)
                    first = x;
                last = x;
            }
    ASSERT_GE(first, 0) << "no light text on the row";
    const QFontMetrics metrics(arts->font());
    // The two widths are what the text would take with and without its "&"; the drawn width is
    // held against their midpoint. With widths of 80 and 70, say, the bound is 75: whole text of
    // about 79 pixels passes and text of about 69 fails.
    const int whole = metrics.horizontalAdvance(QStringLiteral("Arts&Culture"));
    const int without = metrics.horizontalAdvance(QStringLiteral("ArtsCulture"));
    // The widths must differ by more than 4, or the small blank margins around the letters could
    // blur the two cases.
    ASSERT_GT(whole - without, 4);
    EXPECT_GT(last - first + 1, (whole + without) / 2) << "the text is drawn without its \"&\"";
    stub.clearRequests();
    pop->typeItemClicked(2);
    // The field gets the plain keyword, with a single "&" and without the button's leading space.
    EXPECT_EQ(browser->searchField()->text(), QStringLiteral("Arts&Culture"));
}

TEST_F(StockBrowser, EveryBrowserHearsTheNetworkGoAndOneGoneHearsNothing)
{
    auto other = std::make_unique<ThirdSourceView>(nullptr, clients, &index);
    testsupport::pumpMainFor(0.05);
    // The signal comes from one shared object, so a single emission reaches both views. 0 reports
    // the network gone and 1 reports it back.
    emit RequestServerNet::requestServer().reachabilityChanged(0);
    const QString failed = QStringLiteral("Network connection failed, please try again.");
    EXPECT_EQ(browser->emptyLbl()->text(), failed);
    EXPECT_EQ(other->emptyLbl()->text(), failed);
    // The next emission comes after this view is destroyed, so its connection has to end with it;
    // otherwise the signal would call into a dead object.
    other.reset();
    emit RequestServerNet::requestServer().reachabilityChanged(1);
    EXPECT_EQ(browser->emptyLbl()->text(), QString());
    // Only the list of all items speaks of the network.
    browser->changeShowType(true);
    emit RequestServerNet::requestServer().reachabilityChanged(0);
    EXPECT_EQ(browser->emptyLbl()->text(), QStringLiteral("No Download"));
    emit RequestServerNet::requestServer().reachabilityChanged(1);
}

TEST_F(StockBrowser, ACutOffDownloadLeavesNoFileAndSaysSo)
{
    browser->setSourceListType(8);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return pagesAsked("/v1/curated").size() == 4; }, 10));
    testsupport::pumpMainUntil([&] { return !browser->isLoadingMore(); }, 5);
    // The body stops short of the length the answer promised.
    stub.route("/pic.png", StockStubReply{200, "image/png", QByteArray(4000, 'x'), 0, 9000});
    // The tile got its preview before the route changed, so only the download meets the short
    // body: 4000 bytes of the 9000 promised.
    ThirdSourceItem* tile = browser->tiles().at(0);
    QStringList looks;
    const auto finish = foundation::NotificationCenter::defaultCenter().addObserver(
        "ThirdSourceDownloadFinishNoti", [&](const foundation::Notification&) { looks << tile->buttonImage(); });
    tile->clickAdd();
    // The finish notification is posted for a failed download too, so waiting for it works here as
    // it does for a complete one.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !looks.isEmpty(); }, 10));
    foundation::NotificationCenter::defaultCenter().removeObserver(finish);
    // The button returns to the download picture, so the user can try again, and does not turn
    // into the "ic_file_add" of a finished file.
    EXPECT_EQ(looks, QStringList{"ic_download"});
    EXPECT_EQ(browser->lastMessage(), QStringLiteral("Network connection failed, please try again."));
    // Neither the file nor an entry for it may remain, or the photo would count as downloaded with
    // broken contents behind it.
    EXPECT_FALSE(QFile::exists(index.localFilePathForModel(tile->sourceModel())));
    EXPECT_TRUE(index.allDownloadInfo.isEmpty());
}

// The owner's side of the browser's reports.
struct Reports : ThirdSourceViewDelegate {
    QList<QStringList> selections;
    QStringList doubleClicked;
    QList<std::pair<QStringList, bool>> deletions;
    // Keeps the IDs as plain strings, so a record still shows what was reported after the browser
    // has rebuilt its list.
    static QStringList ids(const QList<ThirdSourceModel::Ptr>& models)
    {
        QStringList out;
        for (const auto& m : models)
            out << m->sourceIDText();
        return out;
    }
    bool thirdSourceViewShouldShowAddBtn(ThirdSourceView*) override { return true; }
    void thirdSourceViewDidSelectModels(ThirdSourceView*, const QList<ThirdSourceModel::Ptr>& m) override { selections << ids(m); }
    void thirdSourceViewDidDoubleClicked(ThirdSourceView*, const ThirdSourceModel::Ptr& m) override { doubleClicked << m->sourceIDText(); }
    // The flag tells "Remove All" from "Remove" and is stored beside the IDs, so both are compared
    // together.
    void thirdSourceViewDidDeleteModels(ThirdSourceView*, const QList<ThirdSourceModel::Ptr>& m, bool all) override
    {
        deletions.append({ids(m), all});
    }
};

TEST_F(StockBrowser, SelectionDoubleClickAndRemovalInTheDownloadList)
{
    // Four downloaded photos, newest first.
    for (const char* id : {"d1", "d2", "d3", "d4"}) {
        QVariantMap object{{"id", id}, {"src", QVariantMap{{"large", stub.url("/pic.png")}, {"small", stub.url("/pic.png")}}}};
        // The models are built directly from service data and handed to the index, without a tile
        // or a page of results.
        auto item = ThirdSourceModel::make(Kind::Pexels, object, false);
        index.downloadSourceModel(item);
        // Each download finishes before the next begins, which fixes the order that the
        // newest-first check relies on.
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return index.isSourceModelDownloaded(item); }, 5));
    }
    testsupport::pumpMainFor(0.1);
    Reports reports;
    browser->delegate = &reports;
    browser->setSourceListType(8);
    testsupport::pumpMainUntil([&] { return pagesAsked("/v1/curated").size() == 4; }, 10);
    testsupport::pumpMainUntil([&] { return !browser->isLoadingMore(); }, 5);
    EXPECT_FALSE(browser->canDeleteSelectedFiles());
    browser->changeShowType(true);
    ASSERT_EQ(shownIDs(), (QStringList{"d4", "d3", "d2", "d1"}));
    // Looks the tile up on each use, so no pointer is held across a rebuild of the list.
    auto tile = [&](int i) { return browser->tiles().at(i); };
    // The user selects three; a right click on a fourth selects it alone.
    browser->grid()->select(tile(0), false);
    // With true the tile joins the selection; with false, as for the first tile, it replaces it.
    browser->grid()->select(tile(1), true);
    browser->grid()->select(tile(2), true);
    // A report carries the whole selection, not just the tile that was added.
    EXPECT_EQ(reports.selections.last(), (QStringList{"d4", "d3", "d2"}));
    EXPECT_TRUE(browser->canDeleteSelectedFiles());
    // Emptied so that the check after the double click can tell that none of the steps between
    // sent a selection report.
    reports.selections.clear();
    tile(3)->chooseMenuItem(false); // "Remove" on an unselected tile before its right click: the selection stands
    // The menu was opened on d1, yet the three selected photos are handed over, because d1 is not
    // part of the selection.
    EXPECT_EQ(reports.deletions.last(), (std::pair<QStringList, bool>{{"d4", "d3", "d2"}, false}));
    // A double click leaves only that tile selected and reports it, with no selection report.
    tile(1)->simulateDoubleClick();
    EXPECT_EQ(reports.doubleClicked, QStringList{"d3"});
    EXPECT_EQ(browser->grid()->selectedTiles(), (QList<ResourceTileItem*>{tile(1)}));
    EXPECT_TRUE(reports.selections.isEmpty());
    // "Remove All" hands over the whole shown list, which the removal then rebuilds.
    tile(0)->chooseMenuItem(true);
    ASSERT_EQ(reports.deletions.size(), 2);
    EXPECT_EQ(reports.deletions.last(), (std::pair<QStringList, bool>{{"d4", "d3", "d2", "d1"}, true}));
    // The browser only reports what should go; the removal itself is the owner's task and is done
    // here through the index. The list is checked without running the event loop, so the view has
    // to follow within this call.
    index.removeDownloadSourceModels(browser->infomationArr());
    EXPECT_TRUE(browser->infomationArr().isEmpty());
    EXPECT_FALSE(browser->emptyView()->isHidden());
    EXPECT_TRUE(index.allDownloadInfo.isEmpty());
    EXPECT_FALSE(QFile::exists(root.filePath("PexelsModel/d1.png")));
}

TEST_F(StockBrowser, GifTilesAnimateTheirPreviewsAndKeepThoseOfTrendingGifs)
{
    // One red pixel.
    static const char gif[] = "GIF89a\x01\x00\x01\x00\x80\x00\x00\xff\x00\x00\x00\x00\x00!\xf9\x04\x00\x00\x00\x00\x00"
                              ",\x00\x00\x00\x00\x01\x00\x01\x00\x00\x02\x02D\x01\x00;";
    // The data has zero bytes inside, so its length comes from sizeof and not from a search for
    // the terminator; the 1 taken off is that terminator. The same length is compared with the
    // stored preview below.
    stub.route("/preview.gif", StockStubReply{200, "image/gif", QByteArray(gif, sizeof gif - 1)});
    stub.route("/still.png", StockStubReply{200, "image/png", stockStubPng(QColor(10, 200, 220))});
    // The tag keeps the two lists apart: stickers become s0 and s1, GIFs g0 and g1. Each item has
    // both an animated preview and a still.
    auto items = [this](const QString& tag) {
        QJsonArray list;
        for (int i = 0; i < 2; ++i)
            list.append(QJsonObject{{"id", QStringLiteral("%1%2").arg(tag).arg(i)},
                                    {"images", QJsonObject{{"preview_gif", QJsonObject{{"url", stub.url("/preview.gif")}}},
                                                           {"downsized_still", QJsonObject{{"url", stub.url("/still.png")}}}}}});
        return StockStubReply{200, "application/json", QJsonDocument(QJsonObject{{"data", list}}).toJson()};
    };
    // One page of two, then nothing.
    auto firstPage = [items](const QString& tag) {
        // The handler runs long after firstPage has returned, so it keeps its own copies of items
        // and tag.
        return [items, tag](const StockStubRequest& request) {
            // Offsets start at 1, so only that request gets the two items; any other gets an empty
            // list, which ends the paging.
            return request.query("offset") == "1" ? items(tag) : StockStubReply{200, "application/json", R"({"data":[]})"};
        };
    };
    stub.route("/v1/stickers/trending", firstPage("s"));
    stub.route("/v1/gifs/trending", firstPage("g"));
    browser->setSourceListType(6);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shownIDs().value(0) == "s0"; }, 5));
    // The GIF tab: its own trending list, asked for with its own kind.
    browser->headerView()->options().at(1)->selectHandle(browser->headerView()->options().at(1));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shownIDs().value(0) == "g0"; }, 5));
    // The GIF list starts at offset 1 again and does not continue from where the sticker list
    // stood.
    EXPECT_EQ(stub.requestsTo("/v1/gifs/trending").value(0).query("offset"), "1");
    // Previews arrive separately from the list, so both tiles need their picture before the stored
    // data is looked at.
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] { return browser->tiles().size() == 2 && browser->tiles().at(0)->hasPicture() && browser->tiles().at(1)->hasPicture(); },
        5));
    const auto shown = browser->tiles().at(0)->sourceModel();
    EXPECT_TRUE(shown->isGIF());
    // The stored preview has exactly the length that was sent, so the animation is kept as
    // received rather than as a single decoded frame.
    EXPECT_EQ(shown->previewGIFData.size(), qsizetype(sizeof gif - 1));
    EXPECT_TRUE(giphy.isPreviewGIFDataSaved(shown));
    // The continuation after two GIFs asks from offset 3.
    testsupport::pumpMainUntil([&] { return stub.requestsTo("/v1/gifs/trending").size() >= 2; }, 5);
    // The next offset is the first one plus the items received: 1 + 2 = 3.
    EXPECT_EQ(stub.requestsTo("/v1/gifs/trending").value(1).query("offset"), "3");
}

} // namespace

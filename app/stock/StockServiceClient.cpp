/*
 * Turns a stock service's answers into lists of items and keeps the trending ones in a property
 * list between runs. Subclasses supply the addresses, the headers and the place of the item array;
 * the request, the error handling and the cache are common. A fetch or a search hands its page to
 * the completion without storing it, while the refresh started by loadDefaultData replaces the
 * trending list, saves it and posts the service's notification. Completions share the alive_ flag,
 * which tells them whether the client still exists.
 */
#include "stock/StockServiceClient.h"

#include "stock/GiphyManager.h"
#include "stock/PexlesManager.h"
#include "stock/PixabayManager.h"
#include "stock/UnsplashManager.h"

#include "shell/RequestServerNet.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "uikit/Localized.h"

#include <QCoreApplication>

#include <QDir>
#include <QFileInfo>
#include <QUrl>

StockServiceClient::StockServiceClient(Kind kind, const QString& rootFolder, qint64 firstPage)
    : pageIndex(firstPage), kind_(kind), folder_(rootFolder + QLatin1Char('/') + ThirdSourceModel::className(kind))
{
    QDir().mkpath(folder_);
    defaultDataPath = folder_ + QStringLiteral("/default.plist");
}

// Completions hold only a weak pointer to this flag. Once it is false or released they no longer
// use the client.
StockServiceClient::~StockServiceClient()
{
    *alive_ = false;
}

QString StockServiceClient::defaultRootFolder()
{
    return foundation::AppFolders::applicationSupport() + QStringLiteral("/ThirdSourceDownload");
}

StockServiceClient& StockServiceClient::client(Kind kind)
{
    switch (kind) {
    case Kind::Giphy:
        return GiphyManager::manager();
    case Kind::Unsplash:
        return UnsplashManager::manager();
    case Kind::Pexels:
        return PexlesManager::manager();
    case Kind::Pixabay:
        break;
    }
    return PixabayManager::manager();
}

QString StockServiceClient::listKey(bool second) const
{
    // A service without a second list answers with its first one, the same fallback as in
    // trendingList, so key and list stay paired.
    if (!second || !hasSecondList())
        return QStringLiteral("defaultImages");
    return kind_ == Kind::Giphy ? QStringLiteral("defaultGIFs") : QStringLiteral("defaultVideos");
}

QString StockServiceClient::notificationName() const
{
    switch (kind_) {
    case Kind::Giphy:
        return QStringLiteral("GIPHYDataUpdateNoti");
    case Kind::Unsplash:
        return QStringLiteral("UnsplashDataUpdateNoti");
    case Kind::Pexels:
        return QStringLiteral("PexlesDataUpdateNoti");
    case Kind::Pixabay:
        break;
    }
    return QStringLiteral("PixabayDataUpdateNoti");
}

QString StockServiceClient::encoded(const QString& text)
{
    // Percent-encoding leaves only ASCII bytes, so the Latin-1 conversion loses nothing.
    return QString::fromLatin1(QUrl::toPercentEncoding(text));
}

QString StockServiceClient::apiKey() const
{
    return encoded(StockServiceSettings::apiKey(kind_));
}

QString StockServiceClient::baseURL() const
{
    return StockServiceSettings::baseURL(kind_);
}

void StockServiceClient::fetchTrendingSources(bool second, Completion completion)
{
    request(trendingURL(second), second, false, std::move(completion));
}

void StockServiceClient::searchSources(bool second, const QString& text, Completion completion)
{
    request(searchURL(second, text), second, true, std::move(completion));
}

QString StockServiceClient::missingKeyMessage() const
{
    // The service name goes in after the lookup: the table is asked for the text with %1, and a
    // translation has to keep that mark.
    return uikit::localizedString(
               QStringLiteral("%1 needs an API key. Enter it in Preferences, under Stock Services."))
        .arg(StockServiceSettings::serviceName(kind_));
}

void StockServiceClient::request(const QString& url, bool second, bool search, Completion completion) const
{
    // Without its key the service only refuses: nothing is sent, and the user learns what to do.
    if (StockServiceSettings::apiKey(kind_).isEmpty()) {
        Page page;
        page.error = QStringLiteral("no API key");
        page.message = missingKeyMessage();
        // Queued so that the completion runs after this call has returned, as a caller waiting for
        // a network answer expects. The lambda holds copies and does not need the client.
        QMetaObject::invokeMethod(
            QCoreApplication::instance(), [completion, page] {
                if (completion)
                    completion(page);
            },
            Qt::QueuedConnection);
        return;
    }
    std::weak_ptr<bool> alive = alive_;
    RequestServerNet::requestServer().startAppendRequestWithURL(
        url, QStringLiteral("GET"), {},
        [this](RequestBuilder& builder) {
            builder.setTimeoutInterval(StockServiceSettings::requestTimeout());
            builder.setDeadlineInterval(StockServiceSettings::requestDeadline());
            addHeaders(builder);
        },
        [this, alive, second, search, completion](const RequestTask&, const QVariant& response,
                                                  const std::optional<RequestError>& error) {
            Page page;
            // The client may be gone when the answer arrives.
            const auto live = alive.lock();
            // The completion still runs when the client is gone, with an error, so its caller is
            // not left waiting.
            if (!live || !*live) {
                page.error = QStringLiteral("client gone");
            } else if (error) {
                page.error = error->message;
                // Only these two failures carry a text for the user; for other errors message
                // stays empty.
                if (error->code == RequestServerNet::kAnswerTooLargeError ||
                    error->code == RequestServerNet::kDeadlineError)
                    page.message = error->message;
            } else {
                page = pageOfAnswer(response, second, search);
            }
            if (completion)
                completion(page);
        });
}

StockServiceClient::Page StockServiceClient::pageOfAnswer(const QVariant& answer, bool second, bool search) const
{
    Page page;
    // An empty array is a success with no items; only a missing array is an error. Objects that
    // make rejects are dropped, so a page can hold fewer items than the service sent.
    if (const std::optional<QVariantList> array = itemsOf(answer, second, search)) {
        for (const QVariant& object : *array) {
            if (Ptr item = ThirdSourceModel::make(kind_, object.toMap(), second))
                page.items.append(item);
        }
    } else {
        page.error = QStringLiteral("answer without items");
    }
    return page;
}

void StockServiceClient::loadDefaultData(bool refresh)
{
    if (!QFileInfo::exists(defaultDataPath))
        return;
    // An unreadable cache counts as an empty one: the lists are emptied, and the refresh still
    // goes ahead.
    const QVariantMap cache = foundation::PropertyList::readDictionary(defaultDataPath).value_or(QVariantMap());
    for (bool second : {false, true}) {
        if (second && !hasSecondList())
            continue;
        QList<Ptr>& list = trendingList(second);
        list.clear();
        for (const QVariant& saved : cache.value(listKey(second)).toList()) {
            if (Ptr item = ThirdSourceModel::make(kind_, saved.toMap()))
                list.append(item);
        }
    }
    if (!refresh)
        return;
    std::weak_ptr<bool> alive = alive_;
    // The second list is asked for once the first request has ended, whether it succeeded or
    // failed, so the two refreshes run one after the other.
    refreshList(false, [this, alive] {
        const auto live = alive.lock();
        if (live && *live && hasSecondList())
            refreshList(true, nullptr);
    });
}

void StockServiceClient::refreshList(bool second, std::function<void()> then)
{
    std::weak_ptr<bool> alive = alive_;
    fetchTrendingSources(second, [this, alive, second, then](const Page& page) {
        const auto live = alive.lock();
        if (!live || !*live)
            return;
        // A failed answer leaves the list, the cache and the previews as they were.
        if (!page.error) {
            // The order matters: saving reads the list just replaced, and didRefresh runs before
            // the notification, so observers find the subclass's work done.
            trendingList(second) = page.items;
            saveDefaultData();
            didRefresh(second);
            foundation::NotificationCenter::defaultCenter().post(notificationName());
        }
        if (then)
            then();
    });
}

void StockServiceClient::saveDefaultData() const
{
    QVariantMap cache;
    for (bool second : {false, true}) {
        if (second && !hasSecondList())
            continue;
        // This method is const and trendingList is not, so the lists are named directly; the check
        // above has already ruled out a missing second list.
        const QList<Ptr>& list = second ? defaultVideos : defaultImages;
        QVariantList saved;
        for (const Ptr& item : list) {
            // With countPerPage at 24, a list of 30 items is cached as its first 24.
            if (saved.size() >= countPerPage)
                break;
            saved.append(item->saveDict());
        }
        if (!saved.isEmpty())
            cache.insert(listKey(second), saved);
    }
    QDir().mkpath(folder_);
    // The file is rewritten whole from both lists, so refreshing one keeps the other's entries.
    foundation::PropertyList::writeFile(cache, defaultDataPath);
}

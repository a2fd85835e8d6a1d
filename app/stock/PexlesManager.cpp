/*
 * Builds page-numbered requests whose path and answer key depend on whether photos or videos are
 * wanted, and puts the service's key in a header instead of the address. The details of a single
 * video are requested directly through RequestServerNet, so that call sets its own timeouts and
 * key header.
 */
#include "stock/PexlesManager.h"

#include "shell/RequestServerNet.h"

PexlesManager& PexlesManager::manager()
{
    static PexlesManager* shared = new PexlesManager(defaultRootFolder());
    return *shared;
}

PexlesManager::PexlesManager(const QString& rootFolder, bool refresh) : StockServiceClient(Kind::Pexels, rootFolder, 1)
{
    // Called from this constructor's body, where virtual calls already reach this class's
    // overrides; in the base constructor they would not.
    loadDefaultData(refresh);
}

QString PexlesManager::trendingURL(bool videos) const
{
    return QStringLiteral("%1%2?page=%3&per_page=%4")
        .arg(baseURL(), videos ? QStringLiteral("/videos/popular") : QStringLiteral("/v1/curated"))
        .arg(pageIndex)
        .arg(countPerPage);
}

QString PexlesManager::searchURL(bool videos, const QString& text) const
{
    return QStringLiteral("%1%2?query=%3&page=%4&per_page=%5")
        .arg(baseURL(), videos ? QStringLiteral("/videos/search") : QStringLiteral("/v1/search"), encoded(text))
        .arg(pageIndex)
        .arg(countPerPage);
}

std::optional<QVariantList> PexlesManager::itemsOf(const QVariant& answer, bool videos, bool) const
{
    const QVariant array = answer.toMap().value(videos ? QStringLiteral("videos") : QStringLiteral("photos"));
    if (array.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return array.toList();
}

void PexlesManager::addHeaders(RequestBuilder& builder) const
{
    builder.setValue(StockServiceSettings::apiKey(kind()).toUtf8(), "Authorization");
}

void PexlesManager::fetchVideoDetailInfo(const QString& videoID, std::function<void(const QVariant&, bool)> completion)
{
    // Fetched up front and captured by value, so the callback below does not need this manager to
    // be alive when it runs.
    const QByteArray key = StockServiceSettings::apiKey(kind()).toUtf8();
    // Both texts go into one arg() call, so percent sequences in the encoded id are not taken for
    // place markers.
    RequestServerNet::requestServer().startAppendRequestWithURL(
        QStringLiteral("%1/videos/videos/%2").arg(baseURL(), encoded(videoID)), QStringLiteral("GET"), {},
        [key](RequestBuilder& builder) {
            builder.setTimeoutInterval(StockServiceSettings::requestTimeout());
            builder.setDeadlineInterval(StockServiceSettings::requestDeadline());
            builder.setValue(key, "Authorization");
        },
        [completion](const RequestTask&, const QVariant& response, const std::optional<RequestError>& error) {
            // Calling an empty std::function throws, hence the test; the response is handed on
            // even when an error makes the flag false.
            if (completion)
                completion(response, !error);
        });
}

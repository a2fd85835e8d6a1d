/*
 * Builds the request for the advertisement list and picks from the answer the banners to show. The
 * app id, type and platform sit in one process-wide record that has to be filled before an address
 * is built; until then the address carries an empty id and platform and type 1. Loading takes the
 * server base from the user defaults, sends a GET and passes on a map whose "data" entry the
 * filter later reads.
 */
#include "projects/AdvertNetworkTool.h"

#include "shell/RequestServerNet.h"

#include "platform/foundation/TextHelpers.h"
#include "platform/foundation/UserDefaults.h"

#include <QCoreApplication>
#include <QUrl>

namespace {

struct Config {
    QString appID;
    QString platform;
    quint64 appType = 1;
};

Config& config()
{
    static Config c;
    return c;
}

qint64 itemTime(const QVariant& value)
{
    const QDateTime time = QDateTime::fromString(value.toString(), QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // 0 stands for "no time", which bannerItems tests for, so an unreadable date never hides an
    // item.
    return time.isValid() ? time.toSecsSinceEpoch() : 0;
}

} // namespace

void AdvertNetworkTool::configInfoWithAppID(const QString& appID, quint64 appType, const QString& platform)
{
    config() = Config{appID, platform, appType};
}

QString AdvertNetworkTool::applicationVersion()
{
    QString version = QCoreApplication::applicationVersion();
    return version.remove(QLatin1Char('.'));
}

QString AdvertNetworkTool::requestURL(const QString& serverBase)
{
    if (serverBase.isEmpty())
        return {};
    using foundation::URLEncode;
    const Config& c = config();
    // The arg() overload with several strings fills all places in one pass. Chained calls would
    // take the "%2" of an encoded space, "%20", for a placeholder.
    return QStringLiteral("%1/api/advertisements/list?app=%2&platform=%3&app_type=%4&app_version=%5")
        .arg(serverBase, URLEncode(c.appID), URLEncode(c.platform), QString::number(c.appType),
             URLEncode(applicationVersion()));
}

void AdvertNetworkTool::loadDataWithcompletion(std::function<void(const QVariant&, const QString&)> completion)
{
    loadDataFromServer(foundation::UserDefaults::standardUserDefaults().stringForKey(kServerSettingKey),
                       std::move(completion));
}

void AdvertNetworkTool::loadDataFromServer(const QString& serverBase,
                                           std::function<void(const QVariant&, const QString&)> completion)
{
    const QString url = requestURL(serverBase);
    if (url.isEmpty()) {
        // This path answers at once, before the function returns, while a sent request answers
        // later.
        if (completion)
            completion({}, QStringLiteral("no banner server"));
        return;
    }
    RequestServerNet::requestServer().startAppendRequestWithURL(
        url, QStringLiteral("GET"), {},
        [completion](const RequestTask&, const QVariant& response, const std::optional<RequestError>& failure) {
            if (!completion)
                return;
            const QString error = failure ? failure->message : QString();
            // bannerItems looks for "data" in a map, so a bare list is wrapped to give both answer
            // shapes one form.
            if (response.typeId() == QMetaType::QVariantList)
                completion(QVariantMap{{QStringLiteral("data"), response}}, error);
            else
                completion(response, error);
        });
}

QVariantList AdvertNetworkTool::bannerItems(const QVariant& result, const QDateTime& now)
{
    QVariantList kept;
    const qint64 at = now.toSecsSinceEpoch();
    for (const QVariant& value : result.toMap().value(QStringLiteral("data")).toList()) {
        const QVariantMap item = value.toMap();
        const qint64 start = itemTime(item.value(QStringLiteral("start_at")));
        const qint64 end = itemTime(item.value(QStringLiteral("end_at")));
        // Both ends are exclusive: with start 100 and end 200, 101 to 199 is current. One missing
        // time is enough to skip the comparison.
        const bool current = end == 0 || start == 0 || (start < at && at < end);
        if (current && item.value(QStringLiteral("status")).toBool()
            && item.value(QStringLiteral("style_name")).toString() == kBannerStyle)
            kept.append(item);
    }
    return kept;
}

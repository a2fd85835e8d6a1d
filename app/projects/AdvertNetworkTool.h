#pragma once
// The request for the start window's banner items, and the start window's
// filter of the answer.
#include <QDateTime>
#include <QString>
#include <QVariant>
#include <QVariantList>

#include <functional>

class AdvertNetworkTool {
public:
    static inline const QString kServerSettingKey = QStringLiteral("AdvertServerBaseURL");
    static inline const QString kBannerStyle = QStringLiteral("Editor_banner_style");

    static void configInfoWithAppID(const QString& appID, quint64 appType, const QString& platform);

    // The list address on the server (scheme and host), every query value
    // percent-encoded; empty without a server.
    static QString requestURL(const QString& serverBase);
    // The application version without its dots ("2.5.1" gives "251").
    static QString applicationVersion();

    // Asks the server of the setting "AdvertServerBaseURL" for the list; a bare
    // list in the answer comes as {"data": list}. The callback gets the answer
    // and an error text (empty on success), on the main queue.
    static void loadDataWithcompletion(std::function<void(const QVariant&, const QString&)> completion);
    static void loadDataFromServer(const QString& serverBase,
                                   std::function<void(const QVariant&, const QString&)> completion);

    // The items of an answer the banner shows now: current by "start_at" and
    // "end_at" (local "yyyy-MM-dd HH:mm:ss"; missing or unreadable counts as
    // none), "status" true and "style_name" "Editor_banner_style".
    static QVariantList bannerItems(const QVariant& result, const QDateTime& now = QDateTime::currentDateTime());
};

/*
 * Builds user-default names from a service's name, looks them up and falls back to a built-in
 * value where one exists. Text settings go through setting(), and the two time limits apply the
 * same idea to numbers. Nothing is cached here, so each call reads the defaults again.
 */
#include "shell/StockServiceSettings.h"

#include "platform/foundation/UserDefaults.h"

namespace {

// An empty stored text counts as unset, so clearing a field in the settings brings the fallback
// back.
QString setting(const QString& key, const QString& fallback)
{
    const QString value = foundation::UserDefaults::standardUserDefaults().stringForKey(key);
    return value.isEmpty() ? fallback : value;
}

} // namespace

QString StockServiceSettings::serviceName(Service service)
{
    switch (service) {
    case Service::Giphy:
        return QStringLiteral("Giphy");
    case Service::Unsplash:
        return QStringLiteral("Unsplash");
    case Service::Pexels:
        return QStringLiteral("Pexels");
    case Service::Pixabay:
        return QStringLiteral("Pixabay");
    }
    return {};
}

QString StockServiceSettings::baseURLKey(Service service)
{
    // The service name is part of the stored key: Pexels gives "StockPexelsBaseURL". Changing a
    // text in serviceName() would orphan the values users have already saved.
    return QStringLiteral("Stock%1BaseURL").arg(serviceName(service));
}

QString StockServiceSettings::apiKeyKey(Service service)
{
    // Unsplash has a key of its own form; the others follow the pattern, as in "StockGiphyAPIKey".
    return service == Service::Unsplash ? QStringLiteral("StockUnsplashClientID")
                                        : QStringLiteral("Stock%1APIKey").arg(serviceName(service));
}

QString StockServiceSettings::baseURL(Service service)
{
    QString fallback;
    switch (service) {
    case Service::Giphy:
        fallback = QStringLiteral("https://api.giphy.com");
        break;
    case Service::Unsplash:
        fallback = QStringLiteral("https://api.unsplash.com");
        break;
    case Service::Pexels:
        fallback = QStringLiteral("https://api.pexels.com");
        break;
    case Service::Pixabay:
        fallback = QStringLiteral("https://pixabay.com/api/");
        break;
    }
    return setting(baseURLKey(service), fallback);
}

QString StockServiceSettings::apiKey(Service service)
{
    return setting(apiKeyKey(service), {});
}

QString StockServiceSettings::videoThumbnailBase()
{
    QString base = setting(videoThumbnailKey(), QStringLiteral("https://i.vimeocdn.com"));
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    return base;
}

double StockServiceSettings::requestTimeout()
{
    const double seconds = foundation::UserDefaults::standardUserDefaults().doubleForKey(timeoutKey());
    // The test also turns away a negative number and NaN, for which every comparison is false.
    return seconds > 0 ? seconds : 20.0;
}

double StockServiceSettings::requestDeadline()
{
    const double seconds = foundation::UserDefaults::standardUserDefaults().doubleForKey(deadlineKey());
    return seconds > 0 ? seconds : 60.0;
}

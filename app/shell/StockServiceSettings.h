#pragma once
// Where the four stock services are reached and with which credentials: user
// defaults read at every request, so a changed setting takes effect at once.
// Base addresses default to the services' public APIs; the keys have no
// default, so an installation without them asks and is answered with an
// error. Keys travel only in requests, never in a log line.

#include <QString>

class StockServiceSettings {
public:
    enum class Service { Giphy, Unsplash, Pexels, Pixabay };

    // The service's API base address ("StockGiphyBaseURL" ...). The
    // parameter-keyed service's address ends in "/api/".
    static QString baseURL(Service service);
    // The key or client id ("StockGiphyAPIKey", "StockUnsplashClientID",
    // "StockPexelsAPIKey", "StockPixabayAPIKey"); empty when unset.
    static QString apiKey(Service service);
    // The host of the parameter-keyed service's video thumbnails
    // ("StockPixabayThumbnailURL"), without a trailing slash.
    static QString videoThumbnailBase();
    // Seconds a stock request or download may go without an answer
    // ("StockRequestTimeout"), 20 when unset or not positive.
    static double requestTimeout();
    // Seconds a page of results may take in all, however steadily it comes
    // ("StockRequestDeadline"), 60 when unset or not positive.
    static double requestDeadline();

    // The service's name as the user knows it ("Pexels").
    static QString serviceName(Service service);

    // The user-default names, for the settings pane and the tests.
    static QString baseURLKey(Service service);
    static QString apiKeyKey(Service service);
    static QString videoThumbnailKey() { return QStringLiteral("StockPixabayThumbnailURL"); }
    static QString timeoutKey() { return QStringLiteral("StockRequestTimeout"); }
    static QString deadlineKey() { return QStringLiteral("StockRequestDeadline"); }
};

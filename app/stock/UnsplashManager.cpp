/*
 * Builds the photo service's request addresses, for the page that pageIndex and countPerPage name
 * at the time of the call, and takes the item list out of its answers.
 */
#include "stock/UnsplashManager.h"

UnsplashManager& UnsplashManager::manager()
{
    // Never deleted, so no destructor runs at exit.
    static UnsplashManager* shared = new UnsplashManager(defaultRootFolder());
    return *shared;
}

UnsplashManager::UnsplashManager(const QString& rootFolder, bool refresh)
    : StockServiceClient(Kind::Unsplash, rootFolder, 1)
{
    loadDefaultData(refresh);
}

QString UnsplashManager::trendingURL(bool) const
{
    return QStringLiteral("%1/photos?client_id=%2&page=%3&per_page=%4&content_filter=high")
        .arg(baseURL(), apiKey())
        .arg(pageIndex)
        .arg(countPerPage);
}

QString UnsplashManager::searchURL(bool, const QString& text) const
{
    return QStringLiteral("%1/search/photos?client_id=%2&query=%3&page=%4&per_page=%5&content_filter=high")
        .arg(baseURL(), apiKey(), encoded(text))
        .arg(pageIndex)
        .arg(countPerPage);
}

std::optional<QVariantList> UnsplashManager::itemsOf(const QVariant& answer, bool, bool search) const
{
    // A trending answer is the bare array, a search answer an object holding it. Anything else,
    // such as an error object, gives nullopt, which differs from an empty list.
    const QVariant array = search ? answer.toMap().value(QStringLiteral("results")) : answer;
    if (array.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return array.toList();
}

#pragma once
// The photo service's client: trending photos and search results, the client
// id in the query.

#include "stock/StockServiceClient.h"

class UnsplashManager : public StockServiceClient {
public:
    static UnsplashManager& manager();
    explicit UnsplashManager(const QString& rootFolder, bool refresh = true);

protected:
    QString trendingURL(bool) const override;
    QString searchURL(bool, const QString& text) const override;
    std::optional<QVariantList> itemsOf(const QVariant& answer, bool, bool search) const override;
};

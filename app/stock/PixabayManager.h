#pragma once
// The client of the photo-and-video service that takes a `key` parameter:
// trending photos and videos (a search for nothing) and search results;
// paging starts at page 0.

#include "stock/StockServiceClient.h"

#include <QSizeF>

class PixabayManager : public StockServiceClient {
public:
    static PixabayManager& manager();
    explicit PixabayManager(const QString& rootFolder, bool refresh = true);

    // A video thumbnail's address on the thumbnail host: "_295x166" for a
    // size of exactly 0 x 0, else the whole-number width and height.
    static QString validImageURLWithImageID(const QString& pictureID, QSizeF size);

protected:
    QString trendingURL(bool videos) const override { return searchURL(videos, {}); }
    QString searchURL(bool videos, const QString& text) const override;
    std::optional<QVariantList> itemsOf(const QVariant& answer, bool, bool) const override;
};

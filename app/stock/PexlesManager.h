#pragma once
// The client of the photo-and-video service that takes its key in the
// "Authorization" header: trending photos and videos and search results.

#include "stock/StockServiceClient.h"

class PexlesManager : public StockServiceClient {
public:
    static PexlesManager& manager();
    explicit PexlesManager(const QString& rootFolder, bool refresh = true);

    // One video's details; the id is percent-encoded into the path.
    void fetchVideoDetailInfo(const QString& videoID, std::function<void(const QVariant&, bool ok)> completion);

protected:
    QString trendingURL(bool videos) const override;
    QString searchURL(bool videos, const QString& text) const override;
    std::optional<QVariantList> itemsOf(const QVariant& answer, bool videos, bool) const override;
    void addHeaders(RequestBuilder& builder) const override;
};

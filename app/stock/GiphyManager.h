#pragma once
// The GIF and sticker service's client: trending stickers (`defaultImages`)
// and GIFs (`defaultGIFs`), search results (`searchSources`), paging by item
// offset, and the animated previews of trending GIFs kept in "PreviewGIF".

#include "stock/StockServiceClient.h"

class GiphyManager : public StockServiceClient {
public:
    static GiphyManager& manager();
    // A client kept in `rootFolder`'s "GIPHYModel"; `refresh` false asks nothing (tests).
    explicit GiphyManager(const QString& rootFolder, bool refresh = true);

    QList<Ptr>& defaultGIFs() { return defaultVideos; }
    QList<Ptr>& searchSources() { return searchDatas; }

    QString previewFolder() const { return folder() + QStringLiteral("/PreviewGIF"); }
    // Stores the item's preview bytes when it is among the trending GIFs.
    void savePreviewGIFDataWithModel(const Ptr& item);
    bool isPreviewGIFDataSaved(const Ptr& item) const;
    QByteArray previewGIFData(const Ptr& item) const;

protected:
    QString trendingURL(bool gifs) const override;
    QString searchURL(bool gifs, const QString& text) const override;
    std::optional<QVariantList> itemsOf(const QVariant& answer, bool, bool) const override;
    void didRefresh(bool gifs) override;
};

/*
 * Builds photo and video searches, reads the items of both from the answer's "hits" list and forms
 * thumbnail addresses from a picture id and a size.
 */
#include "stock/PixabayManager.h"

PixabayManager& PixabayManager::manager()
{
    static PixabayManager* shared = new PixabayManager(defaultRootFolder());
    return *shared;
}

PixabayManager::PixabayManager(const QString& rootFolder, bool refresh)
    : StockServiceClient(Kind::Pixabay, rootFolder, 0)
{
    loadDefaultData(refresh);
}

QString PixabayManager::searchURL(bool videos, const QString& text) const
{
    // "videos/" and "?" follow the base address with no separator, so the base has to bring its
    // own trailing slash.
    if (videos)
        return QStringLiteral("%1videos/?key=%2&q=%3&page=%4&per_page=%5&safesearch=true")
            .arg(baseURL(), apiKey(), encoded(text))
            .arg(pageIndex)
            .arg(countPerPage);
    return QStringLiteral("%1?key=%2&q=%3&image_type=photo&page=%4&per_page=%5&safesearch=true")
        .arg(baseURL(), apiKey(), encoded(text))
        .arg(pageIndex)
        .arg(countPerPage);
}

std::optional<QVariantList> PixabayManager::itemsOf(const QVariant& answer, bool, bool) const
{
    const QVariant hits = answer.toMap().value(QStringLiteral("hits"));
    if (hits.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return hits.toList();
}

QString PixabayManager::validImageURLWithImageID(const QString& pictureID, QSizeF size)
{
    const QString base = StockServiceSettings::videoThumbnailBase() + QStringLiteral("/video/");
    // Only 0 x 0 takes the fixed size. For id 12, 640.7 x 360 ends in "12_640x360.jpg", as int()
    // drops the fraction, and 0 x 90 ends in "12_0x90.jpg".
    if (size.width() == 0 && size.height() == 0)
        return base + QStringLiteral("%1_295x166.jpg").arg(pictureID);
    return base + QStringLiteral("%1_%2x%3.jpg").arg(pictureID).arg(int(size.width())).arg(int(size.height()));
}

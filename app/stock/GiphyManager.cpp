/*
 * Builds the trending and search requests, takes the items out of an answer and keeps preview
 * bytes of trending GIFs on disk. Saving, checking and reading form the same path from the preview
 * folder and the item's download name, so these must stay in step. A refresh of the GIFs then
 * deletes the files that no listed GIF names.
 */
#include "stock/GiphyManager.h"

#include "platform/foundation/FileUtils.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

GiphyManager& GiphyManager::manager()
{
    // Created on the first call and never deleted, so its destructor does not run at program exit.
    static GiphyManager* shared = new GiphyManager(defaultRootFolder());
    return *shared;
}

GiphyManager::GiphyManager(const QString& rootFolder, bool refresh) : StockServiceClient(Kind::Giphy, rootFolder, 1)
{
    loadDefaultData(refresh);
}

QString GiphyManager::trendingURL(bool gifs) const
{
    return QStringLiteral("%1/v1/%2/trending?api_key=%3&offset=%4&limit=%5&rating=g")
        .arg(baseURL(), gifs ? QStringLiteral("gifs") : QStringLiteral("stickers"), apiKey())
        .arg(pageIndex)
        .arg(countPerPage);
}

QString GiphyManager::searchURL(bool gifs, const QString& text) const
{
    return QStringLiteral("%1/v1/%2/search?api_key=%3&q=%4&offset=%5&limit=%6&rating=g")
        .arg(baseURL(), gifs ? QStringLiteral("gifs") : QStringLiteral("stickers"), apiKey(), encoded(text))
        .arg(pageIndex)
        .arg(countPerPage);
}

std::optional<QVariantList> GiphyManager::itemsOf(const QVariant& answer, bool, bool) const
{
    const QVariant data = answer.toMap().value(QStringLiteral("data"));
    // No list under "data" gives nullopt, an empty list gives zero items; the two stay
    // distinguishable.
    if (data.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    return data.toList();
}

void GiphyManager::savePreviewGIFDataWithModel(const Ptr& item)
{
    if (!item || item->previewGIFData.isEmpty())
        return;
    // Compared by id, not by pointer, so another object for the same trending GIF, such as a
    // search result, also counts.
    const bool trending = std::any_of(defaultGIFs().begin(), defaultGIFs().end(),
                                      [&](const Ptr& gif) { return gif->sourceIDText() == item->sourceIDText(); });
    if (!trending)
        return;
    QDir().mkpath(previewFolder());
    foundation::writeFileAtomically(previewFolder() + QLatin1Char('/') + item->downloadFileName(),
                                    item->previewGIFData);
}

bool GiphyManager::isPreviewGIFDataSaved(const Ptr& item) const
{
    return item && QFileInfo::exists(previewFolder() + QLatin1Char('/') + item->downloadFileName());
}

QByteArray GiphyManager::previewGIFData(const Ptr& item) const
{
    if (!item)
        return {};
    QFile file(previewFolder() + QLatin1Char('/') + item->downloadFileName());
    // An unreadable file gives empty bytes, just as a null item does.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void GiphyManager::didRefresh(bool gifs)
{
    if (!gifs)
        return;
    // Only previews of the GIFs now trending stay.
    QStringList keep;
    // With "a.gif" listed and "a.gif" and "c.gif" on disk, "c.gif" goes; an empty list clears
    // every file.
    for (const Ptr& gif : defaultGIFs())
        keep << gif->downloadFileName();
    const QDir folder(previewFolder());
    for (const QString& name : folder.entryList(QDir::Files | QDir::Hidden)) {
        if (!keep.contains(name))
            QFile::remove(folder.filePath(name));
    }
}

/*
 * Reads picture addresses and sizes from the "images" part of an item: stickers use one still
 * rendition, while a GIF's address falls back to the original when the preferred rendition has
 * none.
 */
#include "stock/GIPHYModel.h"

QString GIPHYModel::imageURLString() const
{
    if (!isGIF())
        return textAt({"images", "downsized_still", "url"});
    if (has({"images", "downsized", "url"}))
        return textAt({"images", "downsized", "url"});
    return textAt({"images", "original", "url"});
}

QString GIPHYModel::previewImageURLString() const
{
    if (!isGIF())
        return textAt({"images", "downsized_still", "url"});
    if (has({"images", "preview_gif", "url"}))
        return textAt({"images", "preview_gif", "url"});
    return textAt({"images", "original", "url"});
}

QSizeF GIPHYModel::imageSize() const
{
    // For a GIF, the downsized rendition's size, whichever address imageURLString() picked.
    if (isGIF())
        return sizeAt({"images", "downsized", "width"}, {"images", "downsized", "height"});
    return sizeAt({"images", "downsized_still", "width"}, {"images", "downsized_still", "height"});
}

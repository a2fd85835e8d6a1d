/*
 * Picks picture addresses from "urls", or from "src" only when "urls" is absent; a "urls" without
 * the wanted size gives empty text.
 */
#include "stock/UnsplashModel.h"

QString UnsplashModel::previewImageURLString() const
{
    if (has({"urls"}))
        return textAt({"urls", "thumb"});
    if (has({"src"}))
        return textAt({"src", "small"});
    return {};
}

QString UnsplashModel::imageURLString() const
{
    if (has({"urls"}))
        return textAt({"urls", "regular"});
    if (has({"src"}))
        return textAt({"src", "original"});
    return {};
}

/*
 * Takes photo addresses from "src" and a video's picture and clip from the first entries of their
 * lists.
 */
#include "stock/PexelsModel.h"

#include <QVariantList>

QString PexelsModel::previewImageURLString() const
{
    if (!isVideo())
        return textAt({"src", "small"});
    const QVariant pictures = infoDict().value(QStringLiteral("video_pictures"));
    // Two shapes are accepted, a list of pictures or a single map; an empty list ends here with
    // empty text.
    if (pictures.typeId() == QMetaType::QVariantList) {
        const QVariantList list = pictures.toList();
        return list.isEmpty() ? QString() : list.first().toMap().value(QStringLiteral("picture")).toString();
    }
    return textAt({"video_pictures", "picture"});
}

QString PexelsModel::imageURLString() const
{
    return isVideo() ? previewImageURLString() : textAt({"src", "large"});
}

QString PexelsModel::videoURL() const
{
    if (!isVideo())
        return {};
    const QVariant files = infoDict().value(QStringLiteral("video_files"));
    // first() needs at least one element, so an empty list must be turned away too.
    if (files.typeId() != QMetaType::QVariantList || files.toList().isEmpty())
        return {};
    return files.toList().first().toMap().value(QStringLiteral("link")).toString();
}

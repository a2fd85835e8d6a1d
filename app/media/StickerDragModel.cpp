/*
 * Reads a sticker's name and file from a drag payload and writes them back under the same two
 * keys.
 */
#include "media/StickerDragModel.h"

namespace {
const QString kStickerName = QStringLiteral("StickerName");
const QString kStickerFilePath = QStringLiteral("FilePath");
} // namespace

// A payload that lacks a key leaves that string empty.
StickerDragModel::StickerDragModel(const QVariantMap& info)
    : DragModel(info), stickerName(info.value(kStickerName).toString()), filePath(info.value(kStickerFilePath).toString())
{
}

QVariantMap StickerDragModel::info() const
{
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kStickerName, stickerName);
    dictionary.insert(kStickerFilePath, filePath);
    return dictionary;
}

#include "media/StickerDragModel.h"

namespace {
const QString kStickerName = QStringLiteral("StickerName");
const QString kFilePath = QStringLiteral("FilePath");
} // namespace

StickerDragModel::StickerDragModel(const QVariantMap& info)
    : DragModel(info), stickerName(info.value(kStickerName).toString()), filePath(info.value(kFilePath).toString())
{
}

QVariantMap StickerDragModel::info() const
{
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kStickerName, stickerName);
    dictionary.insert(kFilePath, filePath);
    return dictionary;
}

/*
 * Turns a sound's drag payload into fields and back under the same keys, so the constructor can
 * read what info() wrote.
 */
#include "media/SoundDragModel.h"

namespace {
const QString kFileName = QStringLiteral("FileName");
} // namespace

SoundDragModel::SoundDragModel(const QVariantMap& info)
    : DragModel(info),
      sourceType(int32Value(info.value(kSourceTypeKey))),
      filePath(info.value(kFilePathKey).toString()),
      fileName(info.value(kFileName).toString())
{
}

QVariantMap SoundDragModel::info() const
{
    // Starting from the base class's map keeps its entries in the payload.
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kSourceTypeKey, QVariant::fromValue<qlonglong>(sourceType));
    dictionary.insert(kFilePathKey, filePath);
    dictionary.insert(kFileName, fileName);
    return dictionary;
}

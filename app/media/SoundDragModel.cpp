#include "media/SoundDragModel.h"

namespace {
const QString kSourceType = QStringLiteral("SourceType");
const QString kFilePath = QStringLiteral("FilePath");
const QString kFileName = QStringLiteral("FileName");
} // namespace

SoundDragModel::SoundDragModel(const QVariantMap& info)
    : DragModel(info),
      sourceType(int32Value(info.value(kSourceType))),
      filePath(info.value(kFilePath).toString()),
      fileName(info.value(kFileName).toString())
{
}

QVariantMap SoundDragModel::info() const
{
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kSourceType, QVariant::fromValue<qlonglong>(sourceType));
    dictionary.insert(kFilePath, filePath);
    dictionary.insert(kFileName, fileName);
    return dictionary;
}

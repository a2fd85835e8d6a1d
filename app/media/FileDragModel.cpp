/*
 * Carries a media file through a drag: the constructor and info() use the same keys, so what one
 * writes the other reads back. The two makers fill a model straight from a bin item or from a
 * path, where the kind has to be worked out from the file's extension.
 */
#include "media/FileDragModel.h"

#include "projects/TLMediaSource.h"

#include "Core/Export/VEConvertManager.h"

#include <QFileInfo>

namespace {
const QString kMediaSourceID = QStringLiteral("MediaSourceID");
const QString kIsThirdSource = QStringLiteral("isThirdSource");
} // namespace

// Missing keys leave 0, empty texts and false.
FileDragModel::FileDragModel(const QVariantMap& info)
    : DragModel(info),
      sourceType(int32Value(info.value(kSourceTypeKey))),
      filePath(info.value(kFilePathKey).toString()),
      mediaSourceID(info.value(kMediaSourceID).toString()),
      isThirdSource(boolValue(info.value(kIsThirdSource)))
{
}

QVariantMap FileDragModel::info() const
{
    QVariantMap dictionary = DragModel::info();
    dictionary.insert(kSourceTypeKey, QVariant::fromValue<qlonglong>(sourceType));
    dictionary.insert(kFilePathKey, filePath);
    dictionary.insert(kMediaSourceID, mediaSourceID);
    dictionary.insert(kIsThirdSource, isThirdSource);
    return dictionary;
}

FileDragModel FileDragModel::modelFromSource(const TLMediaSource& source)
{
    FileDragModel model;
    model.filePath = source.filePath;
    model.sourceType = source.sourceType;
    model.mediaSourceID = source.mediaSourceID;
    return model;
}

FileDragModel FileDragModel::modelFromThirdSource(const QString& filePath, bool withMediaSourceID)
{
    FileDragModel model;
    model.filePath = filePath;
    model.isThirdSource = true;
    // suffix() takes what follows the last dot, so "clip.final.mp4" is looked up as "MP4".
    const QString extension = QFileInfo(filePath).suffix().toUpper();
    model.sourceType = VEConvertManager::defaultManager()->videoFormat().contains(extension) ? 1 : 2;
    if (withMediaSourceID)
        model.mediaSourceID = TLMediaSource::curDateString();
    return model;
}

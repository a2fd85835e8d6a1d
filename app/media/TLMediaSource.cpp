#include "media/TLMediaSource.h"

namespace {

const QString kID = QStringLiteral("kMediaSourceIDKey");
const QString kFilePath = QStringLiteral("kMediaSourceFilePathKey");
const QString kFolderID = QStringLiteral("kMediaSourceFolderIDKey");
const QString kFileName = QStringLiteral("kMediaSourceFileNameKey");
const QString kType = QStringLiteral("kMediaSourceVideoTypeKey");

} // namespace

std::shared_ptr<TLMediaSource> TLMediaSource::initWithDict(const QVariantMap& dictionary)
{
    auto item = std::make_shared<TLMediaSource>();
    item->storedInfo = dictionary;
    item->mediaSourceID = dictionary.value(kID).toString();
    item->filePath = dictionary.value(kFilePath).toString();
    item->folderID = dictionary.value(kFolderID).toString();
    item->fileName = dictionary.value(kFileName).toString();
    item->sourceType = dictionary.value(kType).toInt();
    return item;
}

QVariantMap TLMediaSource::savedInfo() const
{
    QVariantMap dictionary = storedInfo;
    dictionary.insert(kID, mediaSourceID);
    dictionary.insert(kFilePath, filePath);
    dictionary.insert(kFolderID, folderID);
    dictionary.insert(kFileName, fileName);
    dictionary.insert(kType, sourceType);
    return dictionary;
}

/*
 * Converts a media item to and from its stored map and makes the thumbnail file for one type of
 * item. initWithDict() keeps the whole map beside the fields, and savedInfo() writes the fields
 * over a copy of it, so entries unknown to this code survive loading and saving.
 */
#include "media/TLMediaSource.h"

#include "projects/ProjectEditorState.h"

#include "Core/Project/VEImageSource.h"

#include <QFileInfo>
#include <QSaveFile>

namespace {

const QString kID = QStringLiteral("kMediaSourceIDKey");
const QString kFilePath = QStringLiteral("kMediaSourceFilePathKey");
const QString kFolderID = QStringLiteral("kMediaSourceFolderIDKey");
const QString kFileName = QStringLiteral("kMediaSourceFileNameKey");
const QString kType = QStringLiteral("kMediaSourceVideoTypeKey");
const QString kIsCollected = QStringLiteral("kMediaSourceIsCollectedKey");
const QString kFormatType = QStringLiteral("kMediaSourceFormatTypeKey");
const QString kCreateDate = QStringLiteral("kMediaSourceCreateDateKey");

// The stored flag is "YES" or "NO"; older files may hold other truth texts.
bool truthOfText(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Only the first character counts: "YES", "true" and "1" are true, while "NO", "false" and
    // "01" are false.
    const QChar c = text.at(0);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace

std::shared_ptr<TLMediaSource> TLMediaSource::initWithDict(const QVariantMap& dictionary)
{
    auto item = std::make_shared<TLMediaSource>();
    item->storedInfo = dictionary;
    item->mediaSourceID = dictionary.value(kID).toString();
    item->filePath = dictionary.value(kFilePath).toString();
    item->folderID = dictionary.value(kFolderID).toString();
    item->fileName = dictionary.value(kFileName).toString();
    // A missing or unreadable number gives 0, a type that gets no thumbnail below.
    item->sourceType = dictionary.value(kType).toInt();
    item->isCollected = truthOfText(dictionary.value(kIsCollected).toString());
    item->formatType = dictionary.value(kFormatType).toString();
    item->createDateStr = dictionary.value(kCreateDate).toString();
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
    dictionary.insert(kIsCollected, isCollected ? QStringLiteral("YES") : QStringLiteral("NO"));
    dictionary.insert(kFormatType, formatType);
    dictionary.insert(kCreateDate, createDateStr);
    return dictionary;
}

bool TLMediaSource::reloadThumbImgInfoWithProject(const VEProject& project)
{
    // Only type 2 gets a thumbnail here, and a missing file or a folder is turned away before any
    // image work.
    if (sourceType != 2 || !QFileInfo(filePath).isFile())
        return false;
    const QString path = ProjectEditorState::thumbnailPath(project, mediaSourceID);
    if (path.isEmpty())
        return false;
    VEImageSource image;
    image.setFilePath(filePath);
    const QImage thumbnail = image.thunbnailImageWithImageSize(QSizeF(384, 399));
    if (thumbnail.isNull())
        return false;
    // Set before the file is written: if writing fails, the method returns false with the new
    // picture already in memory and thumbImg_FilePath unchanged.
    thumbImg = thumbnail;
    // The name says PNG; the data is JPEG, which every reader here opens by content.
    QSaveFile file(path);
    // The checks stop at the first failure, so commit() is not reached after a failed save.
    // QSaveFile replaces the target only on commit, which leaves an earlier thumbnail intact until
    // then.
    if (!file.open(QIODevice::WriteOnly) || !thumbnail.save(&file, "JPEG", 85) || !file.commit())
        return false;
    thumbImg_FilePath = path;
    return true;
}

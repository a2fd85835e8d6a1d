/*
 * Converts media-bin items between their saved dictionary and their fields, gives new items an id
 * and makes thumbnails for image items. A stored item enters through initWithDict, which parses
 * the texts, fills in defaults and repairs a moved path; a new one starts with init and can take
 * its media facts from configWithConvertInfo. savedInfo lays the fields over the dictionary that
 * was read, so keys unknown here survive a load and save. The thumbnail methods form a chain: one
 * derives the path from the project, the next updates the item, and a static one does the drawing
 * and writing.
 */
#include "projects/TLMediaSource.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "projects/ProjectEditorState.h"
#include "shell/TLMediaModel.h"

#include "Core/Export/VEConvertManager.h"

#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>

#include <algorithm>

namespace {

// These texts are the saved format itself: initWithDict reads and savedInfo writes through them,
// so a changed key no longer finds its value in existing projects. The mixed spelling has to stay
// for the same reason.
const QString kID = QStringLiteral("kMediaSourceIDKey");
const QString kFilePathKey = QStringLiteral("kMediaSourceFilePathKey");
const QString kMediaFolderID = QStringLiteral("kMediaSourceFolderIDKey");
const QString kFileNameKey = QStringLiteral("kMediaSourceFileNameKey");
const QString kType = QStringLiteral("kMediaSourceVideoTypeKey");
const QString kIsCollected = QStringLiteral("kMediaSourceIsCollectedKey");
const QString kFormatType = QStringLiteral("kMediaSourceFormatTypeKey");
const QString kCreateDate = QStringLiteral("kMediaSourceCreateDateKey");
const QString kDuration = QStringLiteral("kMediaSourceDurationKey");
const QString kSize = QStringLiteral("kMediaSourceVideoSizeKey");
const QString kFrame = QStringLiteral("kMediaSourceFrameKey");
const QString kSampleRate = QStringLiteral("kMediaSourceSampleRateKey");
const QString kVideoEncode = QStringLiteral("videoEncode_Type");
const QString kAudioEncode = QStringLiteral("audioEncode_Type");
const QString kAudioChannel = QStringLiteral("audio_Channel");
const QString kOriginalFilePath = QStringLiteral("kMediaSourceOriginalFilePathKey");
const QString kVideoCode = QStringLiteral("video_Code");
const QString kModifyDate = QStringLiteral("modifyDateStr");

// A stored path under a users' folder ("/Users/<name>/..." from a Mac, "/home/<name>/..."
// here) whose file is gone is looked for at the same place under the current home: projects
// move between accounts and machines with the media beside them.
QString repairedPath(const QString& stored)
{
    if (stored.isEmpty() || foundation::fileExists(stored))
        return stored;
    const QString home = QDir::homePath();
    // A home directly under the root, such as "/root", has "/" as its parent; that is no users'
    // folder, so the second branch below leaves it out.
    const QString usersFolder = QFileInfo(home).path(); // "/home" of "/home/me"
    // Root, users' folder and user give way to the current home; the rest stays.
    QString rest;
    // "/Users/you/Movies/a.mov" splits at the slashes into "", "Users", "you", "Movies" and
    // "a.mov"; section 3 onwards is "Movies/a.mov", which is then looked for under the current
    // home.
    if (stored.startsWith(QLatin1String("/User")))
        rest = stored.section(u'/', 3);
    else if (usersFolder != QLatin1String("/") && stored.startsWith(usersFolder + u'/'))
        rest = stored.mid(usersFolder.size() + 1).section(u'/', 1);
    // Nothing is left when the path lies outside a users' folder or ends at the user's own folder.
    if (rest.isEmpty())
        return stored;
    const QString candidate = QDir(home).filePath(rest);
    // When the candidate is missing too, the stored text is kept, so the next save does not
    // replace it with a guess.
    return foundation::fileExists(candidate) ? candidate : stored;
}

// The size text "{width, height}".
QSizeF sizeOfText(QString text)
{
    // "{1920, 1080}" becomes 1920 by 1080. Text without exactly two parts gives the invalid size,
    // -1 by -1, while a part that is not a number reads as 0.
    text.remove(u'{').remove(u'}');
    const QStringList parts = text.split(u',');
    if (parts.size() != 2)
        return {};
    return {parts[0].trimmed().toDouble(), parts[1].trimmed().toDouble()};
}

// The stored flag is "YES" or "NO"; older files may hold other truth texts.
bool truthOfText(const QString& text)
{
    if (text.isEmpty())
        return false;
    // Only the first character decides: "YES", "true" and "1" are true, "NO", "false" and "0" are
    // not. A real boolean in the dictionary works too, since it arrives as "true" or "false".
    const QChar c = text.at(0);
    return c == u'Y' || c == u'y' || c == u'T' || c == u't' || (c >= u'1' && c <= u'9');
}

} // namespace

QString TLMediaSource::curDateString()
{
    // One clock reading serves both parts, so minute and second belong together. At 07:08:09 the
    // text ends in "07080009".
    const QDateTime now = QDateTime::currentDateTime();
    return now.toString(QStringLiteral("yyyyMMddHHmm")) + QString::asprintf("%04d", now.time().second());
}

std::shared_ptr<TLMediaSource> TLMediaSource::init()
{
    auto item = std::make_shared<TLMediaSource>();
    const qint64 tail = QRandomGenerator::global()->generate() % 10000;
    // The 16 digits fit a 64-bit number. At 07:08:09 a tail of 25 makes the id end in 07080034;
    // the tail makes equal ids unlikely for items created in the same second.
    item->mediaSourceID = QString::number(curDateString().toLongLong() + tail);
    return item;
}

std::shared_ptr<TLMediaSource> TLMediaSource::initWithDict(const QVariantMap& dictionary)
{
    auto item = std::make_shared<TLMediaSource>();
    item->storedInfo = dictionary;
    item->mediaSourceID = dictionary.contains(kID) ? dictionary.value(kID).toString() : curDateString();
    item->filePath = repairedPath(dictionary.value(kFilePathKey).toString());
    item->originalFilePath = dictionary.value(kOriginalFilePath).toString();
    item->video_Code = dictionary.value(kVideoCode).toString();
    item->modifyDateStr = dictionary.value(kModifyDate).toString();
    item->folderID = dictionary.value(kMediaFolderID).toString();
    item->fileName = dictionary.value(kFileNameKey).toString();
    item->sourceType = dictionary.value(kType).toInt();
    item->isCollected = truthOfText(dictionary.value(kIsCollected).toString());
    item->formatType = dictionary.value(kFormatType).toString();
    item->createDateStr = dictionary.value(kCreateDate).toString();
    item->sourceDuration = dictionary.value(kDuration).toString().toFloat();
    item->sourceSize = sizeOfText(dictionary.value(kSize).toString());
    // The defaults 24 and 44100 stand in for an absent key only; a key that is present with
    // unreadable text gives 0.
    item->fps = dictionary.contains(kFrame) ? dictionary.value(kFrame).toString().toFloat() : 24;
    item->sampleRate = dictionary.contains(kSampleRate) ? dictionary.value(kSampleRate).toString().toInt() : 44100;
    item->videoEncode_Type = dictionary.value(kVideoEncode).toString();
    item->audioEncode_Type = dictionary.value(kAudioEncode).toString();
    item->audio_Channel = dictionary.value(kAudioChannel).toString();
    return item;
}

QVariantMap TLMediaSource::savedInfo() const
{
    QVariantMap dictionary = storedInfo;
    // An empty id gets a time stamp in the dictionary only; the item itself stays without one.
    dictionary.insert(kID, mediaSourceID.isEmpty() ? curDateString() : mediaSourceID);
    dictionary.insert(kOriginalFilePath, originalFilePath);
    dictionary.insert(kVideoCode, video_Code);
    dictionary.insert(kModifyDate, modifyDateStr);
    dictionary.insert(kFilePathKey, filePath);
    dictionary.insert(kMediaFolderID, folderID);
    dictionary.insert(kFileNameKey, fileName);
    dictionary.insert(kType, sourceType);
    dictionary.insert(kIsCollected, isCollected ? QStringLiteral("YES") : QStringLiteral("NO"));
    dictionary.insert(kFormatType, formatType);
    dictionary.insert(kCreateDate, createDateStr);
    dictionary.insert(kDuration, QString::asprintf("%f", sourceDuration));
    dictionary.insert(kSize, QStringLiteral("{%1, %2}").arg(sourceSize.width()).arg(sourceSize.height()));
    // 23.976 is saved as "23.98", so the rate is rounded by a save and load. A rate of 0, as a
    // probe without one leaves it, is saved as 24 instead.
    dictionary.insert(kFrame, fps > 0 ? QString::asprintf("%.2f", fps) : QStringLiteral("24."));
    dictionary.insert(kSampleRate, QString::asprintf("%d", sampleRate >= 1 ? sampleRate : 0));
    dictionary.insert(kVideoEncode, videoEncode_Type);
    dictionary.insert(kAudioEncode, audioEncode_Type);
    dictionary.insert(kAudioChannel, audio_Channel);
    return dictionary;
}

void TLMediaSource::configWithConvertInfo(const QVariantMap& info)
{
    // Overwrites all eight probed fields, even where the probe has no value; id, names, paths and
    // folder stay as they are.
    sourceDuration = info.value(EncodeInfoDuration).toFloat();
    sourceSize = info.value(EncodeInfoVideoSize).toSizeF();
    fps = info.value(EncodeInfoFrameRate).toFloat();
    sampleRate = info.value(EncodeInfoSample).toInt();
    formatType = info.value(EncodeInfoVideoType).toString();
    videoEncode_Type = info.value(EncodeInfoVideoCodec).toString();
    audioEncode_Type = info.value(EncodeInfoAudioCodec).toString();
    audio_Channel = info.value(EncodeInfoChannels).toString();
}

bool TLMediaSource::reloadThumbImgInfoWithProject(const VEProject& project)
{
    // The path is built from the id, so the item needs its final id before this call.
    return reloadThumbImgAt(ProjectEditorState::thumbnailPath(project, mediaSourceID));
}

bool TLMediaSource::reloadThumbImgAt(const QString& path)
{
    if (sourceType != 2)
        return false;
    bool written = false;
    const QImage thumbnail = writeThumbImg(filePath, path, &written);
    if (thumbnail.isNull())
        return false;
    // The picture is kept even if writing failed, so the item can still show it; the path changes
    // only after a successful write and therefore never names a file this call failed to write.
    thumbImg = thumbnail;
    if (!written)
        return false;
    thumbImg_FilePath = path;
    return true;
}

QImage TLMediaSource::writeThumbImg(const QString& filePath, const QString& path, bool* written)
{
    *written = false;
    // An empty result with `written` false covers a missing file, a folder in its place and an
    // empty target path.
    if (!foundation::isRegularFile(filePath) || path.isEmpty())
        return {};
    VEImageSource image;
    image.setFilePath(filePath);
    const QImage thumbnail = image.thunbnailImageWithImageSize(QSizeF(384, 399));
    // The name says PNG; the data is JPEG, which every reader here opens by content.
    *written = !thumbnail.isNull() && TLMediaModel::model().saveImage(thumbnail, path);
    return thumbnail;
}

bool TLMediaSource::isUsed() const
{
    const auto project = VEProjectManager::defaultManager()->currentProject();
    if (!project)
        return false;
    // Generic because the two clip lists may differ in type. Empty entries are skipped, and two
    // spellings of one path count as different files.
    const auto holds = [this](const auto& clips) {
        return std::any_of(clips.begin(), clips.end(), [this](const auto& clip) { return clip && clip->filePath() == filePath; });
    };
    return holds(project->assetClips()) || holds(project->annotations());
}

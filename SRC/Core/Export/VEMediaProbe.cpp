/*
 * Turns a media file into a dictionary of BaseInfo values such as size, duration, codecs and
 * rates, and keeps the result in a property list on disk. A request looks in that file first, then
 * in the probe object's own memory, and only then opens the media with the decoder. Pictures take
 * a shorter way that yields their size alone. Entries are found by a hash of path, size and
 * modification time, or by an identifier the caller supplies. A single mutex guards access to the
 * cache file, and failure to measure shows as an empty dictionary.
 */
#include "Core/Export/VEMediaProbe.h"
#include "platform/foundation/FileUtils.h"
#include "platform/foundation/FileNames.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Project/NSStringGeometry.h"
#include "Core/Render/VEMediaDecoder.h"
#include "Core/Render/VEMediaDecoder.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QStandardPaths>

#include <cmath>
#include <mutex>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

// A function-local static is created on first use and, by the language rules, only once even when
// threads race. The mutex is not recursive, so code holding it must not call the cache's read or
// write methods.
std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

// The way of measuring below, stored with each answer: answers kept by an
// earlier way (one that found no rate in a FLAC file and had it refused,
// or took a picture of wide pixels for a narrower one) are measured again.
// Raise it whenever a measured value changes.
constexpr int kMeasureVersion = 3;
// Stored inside each entry next to the measured values. An entry lacking this key reads as 0,
// which differs from the current version and so counts as a miss.
const QString kMeasureKey = QStringLiteral("BaseInfoMeasure");

// What the decoder measures of a media file; values it cannot measure stay
// 0. None when the file holds nothing to play: no container, no video stream
// that gives a picture (sound for an audio file).
std::optional<QVariantMap> measure(const QString& path, bool audioOnly)
{
    VEMediaDecoder decoder;
    // Set before the probe so that the probe runs with it.
    decoder.videoUnavailable = audioOnly;
    const bool probed = decoder.media_decoder_probe(path).isEmpty();
    // Closed on success and failure alike. The fields read below must therefore keep their values
    // after the close.
    decoder.media_decoder_close();
    if (!probed || (audioOnly ? !decoder.hasAudio : !decoder.probeDecodedPicture))
        return std::nullopt;
    const double duration = decoder.duration;
    const double frameRate = decoder.probeFrameRate;
    // Brings any turn into 0..359 and then to the nearest quarter turn. C++ keeps the sign in %,
    // so -90 stays -90 and becomes 270 by the addition; 350 gives (350 + 45) / 90 = 4, then 360,
    // which the last % folds back to 0.
    int angle = decoder.rotationDegrees % 360;
    if (angle < 0)
        angle += 360;
    angle = (angle + 45) / 90 * 90 % 360;

    QVariantMap info;
    info.insert(QStringLiteral("BaseInfoVideoSize"), stringFromSize(QSizeF(decoder.probeWidth, decoder.probeHeight)));
    // NaN fails the first test and infinity the second. The key is then left out rather than
    // stored as 0, so readers must cope with its absence; unnamed codecs are treated the same way.
    if (duration > 0 && std::isfinite(duration))
        info.insert(QStringLiteral("BaseInfoDuration"), duration);
    const QString videoName = VEMediaProbe::codecString(decoder.videoCodecId);
    if (!videoName.isEmpty())
        info.insert(QStringLiteral("BaseInfoVideoCodec"), videoName);
    info.insert(QStringLiteral("BaseInfoVideoType"),
                VEConvertManager::deafultManager()->fetchVideoFormatWithPath(path, videoName));
    info.insert(QStringLiteral("BaseInfoFrameRate"), std::isfinite(frameRate) ? frameRate : 0.0);
    // Codec id 0 is FFmpeg's "none", so a file without a video codec reports a rate of 0 whatever
    // the decoder holds.
    info.insert(QStringLiteral("BaseInfoVideoBitRate"),
                static_cast<qlonglong>(decoder.videoCodecId ? decoder.videoBitRate : 0));
    info.insert(QStringLiteral("BaseInfoKeyFrameInterval"), double(decoder.keyFrameInterval));
    const QString audioName = VEMediaProbe::codecString(decoder.audioCodecId);
    if (!audioName.isEmpty())
        info.insert(QStringLiteral("BaseInfoAudioCodec"), audioName);
    info.insert(QStringLiteral("BaseInfoAudioBitRate"),
                static_cast<qlonglong>(decoder.hasAudio ? decoder.audioBitRate : 0));
    info.insert(QStringLiteral("BaseInfoSample"), decoder.sampleRate);
    info.insert(QStringLiteral("BaseInfoVideoAngle"), angle);
    // Mono and unknown counts are reported as 2; only three or more channels pass through, so 1
    // gives 2 and 6 stays 6.
    info.insert(QStringLiteral("BaseInfoNumberChannels"), decoder.channels >= 3 ? decoder.channels : 2);
    // Keeps the letter case of the file name, unlike the lower-cased extension used for choosing
    // how to measure.
    info.insert(QStringLiteral("BaseInfoFileExtension"), QFileInfo(path).suffix());
    info.insert(QStringLiteral("BaseInfoContainAudio"), bool(decoder.hasAudio));
    info.insert(kMeasureKey, kMeasureVersion);
    return info;
}

} // namespace

// ---- The cache ---------------------------------------------------------------------------

VEMediaInfoSave& VEMediaInfoSave::defaultInfoSave()
{
    static VEMediaInfoSave save;
    return save;
}

QString VEMediaInfoSave::cachePath()
{
    // The user's own cache folder, not the shared temporary folder.
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(base).filePath(QStringLiteral("Tavlo Editor/CacheMediaInfo/data.plist"));
}

bool VEMediaInfoSave::writePlist(const QVariantMap& info, const QString& identifier)
{
    // An empty identifier would be one key shared by unrelated files, so it is refused here and on
    // reading.
    if (identifier.isEmpty())
        return false;
    // Every write reads and rewrites the whole file: one at a time, so two
    // probes finishing together do not lose an entry.
    std::lock_guard lock(cacheMutex());
    const QString path = cachePath();
    // The folder may not exist on the first write. A cache file that yields no dictionary counts
    // as empty, and the new entry then starts it.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVariantMap cache = foundation::PropertyList::readDictionary(path).value_or(QVariantMap());
    cache.insert(identifier, info);
    const bool written = foundation::PropertyList::writeFile(cache, path);
    if (written)
        foundation::log("VEMediaProbe", QStringLiteral("保存参数成功!"), foundation::LogLevel::Debug);
    else
        foundation::log("VEMediaProbe", QStringLiteral("保存参数失败!"), foundation::LogLevel::Error);
    return written;
}

std::optional<QVariantMap> VEMediaInfoSave::readPlistWithIdentifier(const QString& identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    std::lock_guard lock(cacheMutex());
    const auto cache = foundation::PropertyList::readDictionary(cachePath());
    if (!cache)
        return std::nullopt;
    const QVariant entry = cache->value(identifier);
    // An absent key gives an invalid variant, which fails this type test just as an entry of
    // another type does.
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return entry.toMap();
}

// ---- The probe ---------------------------------------------------------------------------

VEMediaProbe::VEMediaProbe(const QString& path, QVariantMap* error)
{
    // The error is written only on failure and stays untouched otherwise, so the caller should
    // pass in an empty map. On failure the path is not taken over.
    if (foundation::isRegularFile(path))
        m_inputPath = path;
    else if (error)
        *error = {{QStringLiteral("domain"), QStringLiteral("vadadire")},
                  {QStringLiteral("code"), 0},
                  {QStringLiteral("info"), QStringLiteral("input file no exist")}};
}

// Maps FFmpeg's codec ids to display names. It cannot be reversed, since both ADPCM variants
// listed share "MMF". An id not listed gives an empty string, which makes the measuring step omit
// the codec key.
QString VEMediaProbe::codecString(int codecId)
{
    switch (codecId) {
    case AV_CODEC_ID_MPEG1VIDEO: return QStringLiteral("MPEG1");
    case AV_CODEC_ID_MPEG2VIDEO: return QStringLiteral("MPEG2");
    case AV_CODEC_ID_H263: return QStringLiteral("H263");
    case AV_CODEC_ID_MJPEG: return QStringLiteral("MJPEG");
    case AV_CODEC_ID_MPEG4: return QStringLiteral("MPEG-4");
    case AV_CODEC_ID_WMV2: return QStringLiteral("WMV2");
    case AV_CODEC_ID_FLV1: return QStringLiteral("FLV1");
    case AV_CODEC_ID_H264: return QStringLiteral("H264");
    case AV_CODEC_ID_RV40: return QStringLiteral("RV40");
    case AV_CODEC_ID_AASC: return QStringLiteral("RAAC");
    case AV_CODEC_ID_VP6: return QStringLiteral("VP6");
    case AV_CODEC_ID_PRORES: return QStringLiteral("Apple ProRes");
    case AV_CODEC_ID_HEVC: return QStringLiteral("H265");
    case AV_CODEC_ID_AVRN: return QStringLiteral("ARM");
    case AV_CODEC_ID_PCM_S16LE: return QStringLiteral("Linear PCM");
    case AV_CODEC_ID_ADPCM_YAMAHA: return QStringLiteral("MMF");
    case AV_CODEC_ID_ADPCM_MTAF: return QStringLiteral("MMF");
    case AV_CODEC_ID_AMR_NB: return QStringLiteral("AMR_NB");
    case AV_CODEC_ID_AMR_WB: return QStringLiteral("AMR_WB");
    case AV_CODEC_ID_MP2: return QStringLiteral("MPEG Audio");
    case AV_CODEC_ID_MP3: return QStringLiteral("MP3");
    case AV_CODEC_ID_AAC: return QStringLiteral("AAC");
    case AV_CODEC_ID_AC3: return QStringLiteral("AC3");
    case AV_CODEC_ID_WMAV1: return QStringLiteral("WMAV1");
    case AV_CODEC_ID_WMAV2: return QStringLiteral("WMAV2");
    case AV_CODEC_ID_FLAC: return QStringLiteral("FLAC");
    case AV_CODEC_ID_COOK: return QStringLiteral("COOK");
    case AV_CODEC_ID_WAVPACK: return QStringLiteral("WV");
    case AV_CODEC_ID_MP4ALS: return QStringLiteral("M4R");
    default: return {};
    }
}

QString VEMediaProbe::pathKey(const QString& path)
{
    // The full path, the size and the modification time: two files of one
    // name and size, or a file rewritten in place, are measured afresh.
    const QFileInfo info(path);
    // A missing file still gets a key, with 0 for both size and time.
    const bool exists = info.isFile();
    const QString text = QStringLiteral("Path:%1-FileSize:%2-Modified:%3")
                             .arg(info.absoluteFilePath())
                             .arg(exists ? info.size() : 0)
                             .arg(exists ? info.lastModified().toMSecsSinceEpoch() : 0);
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QSize VEMediaProbe::pictureSize(const QString& path)
{
    // Declared before the reader, which keeps a pointer to it: destruction runs in reverse order,
    // so the reader goes first.
    QFile file;
    if (!foundation::isRegularFile(path) || !foundation::openForReading(file, path))
        return {};
    QImageReader reader(&file);
    // The content decides the format, so a JPEG named .png is still measured.
    reader.setDecideFormatFromContent(true);
    QSize size = foundation::isRegularFile(path) && reader.canRead() ? reader.size() : QSize();
    // Every quarter turn, mirrored or not and including 270 degrees, contains this bit, so one
    // test covers them. The reader reports the stored size: 4000 x 3000 with such a turn becomes
    // 3000 x 4000 as displayed.
    if (reader.transformation() & QImageIOHandler::TransformationRotate90)
        size.transpose();
    return size;
}

QVariantMap VEMediaProbe::inputSourceInfo()
{
    VEMediaInfoSave& save = VEMediaInfoSave::defaultInfoSave();
    const QString key = pathKey(m_inputPath);
    // Treats an entry from another measuring version as absent, so it is measured again and
    // replaced under the same key.
    const auto current = [&save](const QString& identifier) -> std::optional<QVariantMap> {
        auto entry = save.readPlistWithIdentifier(identifier);
        if (entry && entry->value(kMeasureKey).toInt() != kMeasureVersion)
            return std::nullopt;
        return entry;
    };
    const auto byPath = current(key);
    const auto byId = current(m_identifier);
    // When both keys hit, the identifier's entry wins over the path's.
    if (byPath && !byPath->isEmpty()) {
        m_inputSourceInfo = byId ? *byId : *byPath;
        return *m_inputSourceInfo;
    }
    if (!m_identifier.isEmpty() && byId && !byId->isEmpty()) {
        m_inputSourceInfo = *byId;
        return *m_inputSourceInfo;
    }
    // Reached only when the disk has no current entry, for instance after a failed write; it saves
    // measuring again with the same object.
    if (m_inputSourceInfo)
        return *m_inputSourceInfo;

    const auto catalogue = VEConvertManager::deafultManager();
    // Lower case lets "PNG" match the catalogue. An extension outside the video list, or none at
    // all, is measured as audio and must then contain sound.
    const QString extension = QFileInfo(m_inputPath).suffix().toLower();
    if (catalogue->imageFormat().contains(extension)) {
        // Pictures are measured every time and not kept.
        // A picture the loader cannot read gives an empty answer.
        const QSize size = pictureSize(m_inputPath);
        // A size of 0 x 0 counts as valid in Qt, hence the second test.
        if (!size.isValid() || size.isEmpty())
            return {};
        return {{QStringLiteral("BaseInfoVideoSize"), stringFromSize(QSizeF(size))}};
    }
    // A file that cannot be read gives an empty answer, and it is not kept:
    // the file may be complete the next time it is asked about.
    const std::optional<QVariantMap> info = measure(m_inputPath, !catalogue->supportVideoExtensions().contains(extension));
    if (!info)
        return {};
    m_inputSourceInfo = *info;
    // One entry is written, under the identifier if there is one, otherwise under the path key.
    // The write's outcome is ignored, because the measured values are good without it. The lock is
    // not held while measuring, so two probes may measure the same file and the later write
    // replaces the earlier.
    save.writePlist(*info, m_identifier.isEmpty() ? key : m_identifier);
    return *info;
}

void VEMediaProbe::fetchInputSourceEncodeInfo(const std::function<void(const QVariantMap&)>& handler)
{
    // Runs on the calling thread and finishes before returning. Without a handler the measuring
    // still happens and fills the cache.
    const QVariantMap info = inputSourceInfo();
    if (handler)
        handler(info);
}

void VEMediaProbe::fetchFileEncodeInfoFromPath(const QString& path,
                                               const std::function<void(const QVariantMap&)>& handler)
{
    fetchFileEncodeInfoFromPath(path, QString(), handler);
}

void VEMediaProbe::fetchFileEncodeInfoFromPath(const QString& path, const QString& identifier,
                                               const std::function<void(const QVariantMap&)>& handler)
{
    // The local probe may die at the end because the handler has already run by then. The handler
    // receives a reference valid only during the call and must copy what it keeps.
    VEMediaProbe probe;
    probe.setInputPath(path);
    probe.setIdentifier(identifier);
    probe.fetchInputSourceEncodeInfo(handler);
}

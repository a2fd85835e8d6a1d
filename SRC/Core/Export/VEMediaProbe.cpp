#include "Core/Export/VEMediaProbe.h"

#include "Core/Export/VEConvertManager.h"
#include "Core/Project/NSStringGeometry.h"

#include "platform/foundation/AppFolders.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/PropertyList.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

#include <cmath>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

// Every cache write reads and rewrites the whole file: one at a time, so two
// probes finishing together do not lose an entry.
std::mutex& cacheMutex()
{
    static std::mutex mutex;
    return mutex;
}

QString cachePath()
{
    return QDir(foundation::AppFolders::temporary()).filePath(QStringLiteral("CacheMediaInfo/data.plist"));
}

std::optional<QVariantMap> readCache(const QString& key)
{
    if (key.isEmpty())
        return std::nullopt;
    std::lock_guard lock(cacheMutex());
    const auto cache = foundation::PropertyList::readDictionary(cachePath());
    if (!cache)
        return std::nullopt;
    const QVariant entry = cache->value(key);
    if (entry.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    return entry.toMap();
}

void writeCache(const QString& key, const QVariantMap& info)
{
    std::lock_guard lock(cacheMutex());
    const QString path = cachePath();
    QDir().mkpath(QFileInfo(path).absolutePath());
    QVariantMap cache = foundation::PropertyList::readDictionary(path).value_or(QVariantMap());
    cache.insert(key, info);
    if (foundation::PropertyList::writeFile(cache, path))
        foundation::log("VEMediaProbe", QStringLiteral("保存参数成功!"), foundation::LogLevel::Debug);
    else
        foundation::log("VEMediaProbe", QStringLiteral("保存参数失败!"), foundation::LogLevel::Error);
}

int rotationOf(const AVStream* stream)
{
    double angle = 0;
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix && size >= 9 * sizeof(int32_t)) {
        angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
    } else if (const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0)) {
        angle = QString::fromUtf8(tag->value).toDouble();
    }
    if (!std::isfinite(angle))
        return 0;
    int degrees = static_cast<int>(std::lround(angle)) % 360;
    if (degrees < 0)
        degrees += 360;
    return (degrees + 45) / 90 * 90 % 360;
}

// What the decoder measures of a media file; values it cannot measure stay 0.
QVariantMap measure(const QString& path, bool audioOnly)
{
    int width = 0;
    int height = 0;
    double duration = 0;
    double frameRate = 0;
    int64_t videoBitRate = 0;
    int64_t audioBitRate = 0;
    int sampleRate = 0;
    int channels = 0;
    int angle = 0;
    int videoCodec = AV_CODEC_ID_NONE;
    int audioCodec = AV_CODEC_ID_NONE;
    bool containAudio = false;

    AVFormatContext* format = nullptr;
    // Only regular files: a device or a pipe named by a project could block the reader.
    const QByteArray localPath = QFile::encodeName(path);
    if (QFileInfo(path).isFile() && avformat_open_input(&format, localPath.constData(), nullptr, nullptr) == 0) {
        if (avformat_find_stream_info(format, nullptr) >= 0) {
            if (format->duration > 0)
                duration = static_cast<double>(format->duration) / AV_TIME_BASE;
            const int video = audioOnly ? -1 : av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
            if (video >= 0) {
                const AVStream* stream = format->streams[video];
                width = stream->codecpar->width;
                height = stream->codecpar->height;
                videoCodec = stream->codecpar->codec_id;
                AVRational rate = stream->avg_frame_rate.num > 0 ? stream->avg_frame_rate : stream->r_frame_rate;
                if (rate.num > 0 && rate.den > 0)
                    frameRate = av_q2d(rate);
                videoBitRate = stream->codecpar->bit_rate / 1000;
                angle = rotationOf(stream);
                if (duration <= 0 && stream->duration > 0)
                    duration = stream->duration * av_q2d(stream->time_base);
            }
            const int audio = av_find_best_stream(format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
            if (audio >= 0) {
                const AVStream* stream = format->streams[audio];
                containAudio = true;
                audioCodec = stream->codecpar->codec_id;
                audioBitRate = stream->codecpar->bit_rate / 1000;
                sampleRate = stream->codecpar->sample_rate;
                channels = stream->codecpar->ch_layout.nb_channels;
                if (duration <= 0 && stream->duration > 0)
                    duration = stream->duration * av_q2d(stream->time_base);
            }
        }
        avformat_close_input(&format);
    }

    QVariantMap info;
    info.insert(QStringLiteral("BaseInfoVideoSize"), stringFromSize(QSizeF(width, height)));
    if (duration > 0 && std::isfinite(duration))
        info.insert(QStringLiteral("BaseInfoDuration"), duration);
    const QString videoName = VEMediaProbe::codecString(videoCodec);
    if (!videoName.isEmpty())
        info.insert(QStringLiteral("BaseInfoVideoCodec"), videoName);
    info.insert(QStringLiteral("BaseInfoFrameRate"), std::isfinite(frameRate) ? frameRate : 0.0);
    info.insert(QStringLiteral("BaseInfoVideoBitRate"), static_cast<qlonglong>(videoBitRate));
    info.insert(QStringLiteral("BaseInfoKeyFrameInterval"), 0.0);
    const QString audioName = VEMediaProbe::codecString(audioCodec);
    if (!audioName.isEmpty())
        info.insert(QStringLiteral("BaseInfoAudioCodec"), audioName);
    info.insert(QStringLiteral("BaseInfoAudioBitRate"), static_cast<qlonglong>(audioBitRate));
    info.insert(QStringLiteral("BaseInfoSample"), sampleRate);
    info.insert(QStringLiteral("BaseInfoVideoAngle"), angle);
    info.insert(QStringLiteral("BaseInfoNumberChannels"), channels >= 3 ? channels : 2);
    info.insert(QStringLiteral("BaseInfoFileExtension"), QFileInfo(path).suffix());
    info.insert(QStringLiteral("BaseInfoContainAudio"), containAudio);
    return info;
}

} // namespace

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
    const QFileInfo info(path);
    const qint64 size = info.isFile() ? info.size() : 0;
    const QByteArray text = QStringLiteral("Path:%1-FileSize:%2").arg(info.fileName()).arg(size).toUtf8();
    return QString::fromLatin1(QCryptographicHash::hash(text, QCryptographicHash::Md5).toHex());
}

void VEMediaProbe::fetchFileEncodeInfoFromPath(const QString& path,
                                               const std::function<void(const QVariantMap&)>& handler)
{
    fetchFileEncodeInfoFromPath(path, QString(), handler);
}

void VEMediaProbe::fetchFileEncodeInfoFromPath(const QString& path, const QString& identifier,
                                               const std::function<void(const QVariantMap&)>& handler)
{
    auto answer = [&](const QVariantMap& info) {
        if (handler)
            handler(info);
    };
    const QString key = pathKey(path);
    const auto byPath = readCache(key);
    const auto byId = readCache(identifier);
    if (byPath && !byPath->isEmpty())
        return answer(byId ? *byId : *byPath);
    if (!identifier.isEmpty() && byId && !byId->isEmpty())
        return answer(*byId);

    const auto catalogue = VEConvertManager::deafultManager();
    const QString extension = QFileInfo(path).suffix().toLower();
    if (catalogue->imageFormat().contains(extension)) {
        // Pictures are measured every time and not kept.
        QImageReader reader(path);
        reader.setDecideFormatFromContent(true);
        const QSize size = QFileInfo(path).isFile() ? reader.size() : QSize();
        return answer({{QStringLiteral("BaseInfoVideoSize"),
                        stringFromSize(size.isValid() ? QSizeF(size) : QSizeF(0, 0))}});
    }
    const QVariantMap info = measure(path, !catalogue->supportVideoExtensions().contains(extension));
    writeCache(identifier.isEmpty() ? key : identifier, info);
    answer(info);
}

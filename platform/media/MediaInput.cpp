#include "platform/media/MediaInput.h"
#include "platform/foundation/FileNames.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <string>

#include <sys/stat.h>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/cpu.h>
#include <libavutil/hwcontext.h>
}

namespace media {

namespace {

// Demuxers that open further files or URLs named inside the file, read an
// image sequence beside it, or read a device; a file that probes as one of
// them is refused.
bool isRefusedDemuxer(const AVInputFormat* format)
{
    if (format->flags & AVFMT_NOFILE)
        return true; // devices, lavfi, image sequences: they open what they read themselves
    static const char* const refused[] = {"hls", "applehttp", "concat", "ffconcat", "dash", "webm_dash_manifest",
                                          "image2", "image2pipe", "lavfi", "tedcaptions"};
    const std::string names = format->name;
    size_t start = 0;
    while (start <= names.size()) {
        const size_t end = names.find(',', start);
        const std::string name = names.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (const char* r : refused)
            if (name == r)
                return true;
        if (end == std::string::npos)
            break;
        start = end + 1;
    }
    return false;
}

} // namespace

bool isLocalMediaFile(const char* path)
{
    struct stat info;
    return path && *path && ::stat(path, &info) == 0 && S_ISREG(info.st_mode);
}

const char* localDemuxerWhitelist()
{
    static const std::string list = [] {
        std::string result;
        void* opaque = nullptr;
        while (const AVInputFormat* format = av_demuxer_iterate(&opaque)) {
            if (isRefusedDemuxer(format))
                continue;
            if (!result.empty())
                result += ',';
            result += format->name;
        }
        return result;
    }();
    return list.c_str();
}

int openLocalInput(const QString& path, AVFormatContext** context, AVDictionary** options)
{
    const QByteArray local = foundation::fileSystemName(path);
    return openLocalInput(local.constData(), context, options);
}

int openLocalInput(const char* path, AVFormatContext** context, AVDictionary** options)
{
    if (!context)
        return AVERROR(EINVAL);
    *context = nullptr;
    if (!isLocalMediaFile(path))
        return AVERROR(EINVAL);
    AVFormatContext* format = avformat_alloc_context();
    if (!format)
        return AVERROR(ENOMEM);
    AVDictionary* opts = nullptr;
    if (options)
        av_dict_copy(&opts, *options, 0);
    av_dict_set(&opts, "protocol_whitelist", "file", 0);
    av_dict_set(&opts, "format_whitelist", localDemuxerWhitelist(), 0);
    // A "file:" URL: a path that reads like another protocol or a
    // "concat:" list is still one file name.
    const std::string url = std::string("file:") + path;
    const int result = avformat_open_input(&format, url.c_str(), nullptr, &opts);
    if (options) {
        av_dict_free(options);
        *options = opts;
    } else {
        av_dict_free(&opts);
    }
    if (result < 0)
        return result; // avformat_open_input freed the context
    *context = format;
    return 0;
}

UnreadableReason unreadableReason(const QString& path)
{
    const QByteArray local = foundation::fileSystemName(path);
    struct stat info;
    if (local.isEmpty() || ::stat(local.constData(), &info) != 0)
        return errno == EACCES ? UnreadableReason::NoPermission
               : errno == ELOOP ? UnreadableReason::NotAFile
                                : UnreadableReason::Missing;
    if (!S_ISREG(info.st_mode))
        return UnreadableReason::NotAFile;
    // Never blocks: the path was a plain file a moment ago, but is opened as if it might not be.
    const int fd = ::open(local.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return errno == EACCES || errno == EPERM ? UnreadableReason::NoPermission : UnreadableReason::Missing;
    // What the demuxers probe a file by; padded as they require.
    constexpr int kProbeBytes = 1 << 16;
    std::vector<unsigned char> head(size_t(kProbeBytes) + AV_INPUT_BUFFER_PADDING_SIZE, 0);
    ssize_t got = 0;
    while (got < kProbeBytes) {
        const ssize_t n = ::read(fd, head.data() + got, size_t(kProbeBytes - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        got += n;
    }
    ::close(fd);
    if (got == 0)
        return UnreadableReason::Damaged;
    // The bytes alone decide: no file name, so an extension lends no format its weight.
    AVProbeData probe{};
    probe.filename = "";
    probe.buf = head.data();
    probe.buf_size = int(got);
    int score = 0;
    const AVInputFormat* format = av_probe_input_format3(&probe, 1, &score);
    if (!format || score <= AVPROBE_SCORE_RETRY || isRefusedDemuxer(format))
        return UnreadableReason::NotMedia;
    // A format of its own that holds neither pictures nor sound (a subtitle
    // or lyric file) reads through, and is still no media.
    AVFormatContext* context = nullptr;
    if (openLocalInput(local.constData(), &context, nullptr) == 0) {
        bool media = context->nb_streams == 0;
        for (unsigned i = 0; i < context->nb_streams && !media; ++i) {
            const AVMediaType kind = context->streams[i]->codecpar->codec_type;
            media = kind == AVMEDIA_TYPE_VIDEO || kind == AVMEDIA_TYPE_AUDIO;
        }
        avformat_close_input(&context);
        if (!media)
            return UnreadableReason::NotMedia;
    }
    return UnreadableReason::Damaged;
}

namespace {

std::once_flag hardwareOnce;
AVHWDeviceType hardwareType = AV_HWDEVICE_TYPE_NONE;

void findHardware()
{
    // VAAPI only: the render nodes of Intel and AMD graphics. Probed once;
    // the device made for the probe is let go again.
    AVBufferRef* device = nullptr;
    if (av_hwdevice_ctx_create(&device, AV_HWDEVICE_TYPE_VAAPI, nullptr, nullptr, 0) >= 0) {
        hardwareType = AV_HWDEVICE_TYPE_VAAPI;
        av_buffer_unref(&device);
    }
}

} // namespace

AVBufferRef* createHardwareDecodeDevice()
{
    std::call_once(hardwareOnce, findHardware);
    if (hardwareType == AV_HWDEVICE_TYPE_NONE)
        return nullptr;
    AVBufferRef* device = nullptr;
    if (av_hwdevice_ctx_create(&device, hardwareType, nullptr, nullptr, 0) < 0)
        return nullptr;
    return device;
}

QString hardwareDecodeDeviceName()
{
    std::call_once(hardwareOnce, findHardware);
    const char* name = av_hwdevice_get_type_name(hardwareType);
    return name ? QString::fromLatin1(name) : QString();
}

int softwareDecodeThreads(int open)
{
    const int alone = std::clamp(av_cpu_count() + 1, 1, 16);
    return open <= 1 ? alone : (alone + 1) / 2;
}

namespace {
std::atomic<int> openVideoDecoders{0};
}

VideoDecoderShare::VideoDecoderShare()
    : m_threads(softwareDecodeThreads(openVideoDecoders.fetch_add(1) + 1))
{
}

VideoDecoderShare::~VideoDecoderShare()
{
    openVideoDecoders.fetch_sub(1);
}

int VideoDecoderShare::open()
{
    return openVideoDecoders.load();
}

QString averrorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

double lengthTheStreamsHold(AVFormatContext* format, double declared)
{
    if (declared <= 0 || !format->pb || (format->pb->seekable & AVIO_SEEKABLE_NORMAL) == 0)
        return declared;
    const int64_t start = format->start_time != AV_NOPTS_VALUE ? format->start_time : 0;
    const int64_t target = start + int64_t(declared * AV_TIME_BASE);
    if (avformat_seek_file(format, -1, INT64_MIN, target, target, 0) < 0)
        return declared;
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return declared;
    constexpr int kMostPackets = 20000;
    int64_t end = AV_NOPTS_VALUE; // in AV_TIME_BASE
    int status = 0;
    int read = 0;
    for (; read < kMostPackets && (status = av_read_frame(format, packet)) >= 0; ++read) {
        const AVStream* stream = format->streams[packet->stream_index];
        const int64_t stamp = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
        const AVMediaType type = stream->codecpar->codec_type;
        if (stamp != AV_NOPTS_VALUE && (type == AVMEDIA_TYPE_VIDEO || type == AVMEDIA_TYPE_AUDIO)) {
            const int64_t packetEnd =
                av_rescale_q(stamp + std::max<int64_t>(packet->duration, 0), stream->time_base, AV_TIME_BASE_Q);
            end = end == AV_NOPTS_VALUE ? packetEnd : std::max(end, packetEnd);
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // Read on from the start, as after the open.
    av_seek_frame(format, -1, start, AVSEEK_FLAG_BACKWARD);
    avformat_flush(format);
    // Only an end read to the file's last packet says what it holds.
    if (status != AVERROR_EOF || end == AV_NOPTS_VALUE)
        return declared;
    const double held = double(end - start) / AV_TIME_BASE;
    return held > 0 && held < declared - 0.5 ? held : declared;
}


} // namespace media

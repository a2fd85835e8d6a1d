#include "platform/media/AssetWriter.h"

#include "platform/media/AudioResampler.h"
#include "platform/media/MediaInput.h"

#include "platform/foundation/FileMode.h"
#include "platform/foundation/UnfinishedFiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QDateTime>
#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <deque>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/cpu.h>
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace media {

namespace {


AVPixelFormat avFormatOf(PixelFormatType type)
{
    switch (type) {
    case PixelFormatType::BGRA32: return AV_PIX_FMT_BGRA;
    case PixelFormatType::ARGB32: return AV_PIX_FMT_ARGB;
    case PixelFormatType::NV12VideoRange:
    case PixelFormatType::NV12FullRange: return AV_PIX_FMT_NV12;
    case PixelFormatType::I420:
    case PixelFormatType::I420FullRange: return AV_PIX_FMT_YUV420P;
    case PixelFormatType::P016VideoRange: return AV_PIX_FMT_P016LE;
    }
    return AV_PIX_FMT_NONE;
}

// "file:" alone: a path never reaches another protocol.
AVDictionary* fileOnly()
{
    AVDictionary* options = nullptr;
    av_dict_set(&options, "protocol_whitelist", "file", 0);
    return options;
}

bool openLocalOutput(AVIOContext** io, const QString& path)
{
    const QFileInfo info(path);
    if (info.exists() && !info.isFile())
        return false;
    AVDictionary* options = fileOnly();
    const QByteArray url = "file:" + QFile::encodeName(path);
    const int result = avio_open2(io, url.constData(), AVIO_FLAG_WRITE, nullptr, &options);
    av_dict_free(&options);
    return result >= 0;
}

// Runs of an H.264 file's pictures go to two encoders in turn when a key
// picture comes at least every this many pictures and the process has this
// many processors.
constexpr int kLongestRun = 16;
constexpr int kProcessorsForRuns = 8;

const char* muxerName(FileType type, bool hevcOrProRes)
{
    switch (type) {
    case FileType::QuickTimeMovie: return "mov";
    case FileType::MPEG4: return "mp4";
    case FileType::AppleM4V: return hevcOrProRes ? "mp4" : "ipod";
    case FileType::CoreAudioFormat: return "caf";
    case FileType::AppleM4A: return "ipod";
    case FileType::WAVE: return "wav";
    case FileType::MPEGLayer3: return "mp3";
    case FileType::AMR: return "amr";
    }
    return "mp4";
}

} // namespace

void keepToAverageRate(AVCodecContext* encoder, int64_t bitsPerSecond, double startingFill)
{
    // Left to their average alone, libx264 and libx265 spend up to a half
    // more on a clip of a few seconds (with key pictures every quarter of a
    // second) before their average catches up. A buffer of a second's worth
    // of the rate, half of it there at the start, keeps such a clip at or a
    // little under its rate, and so within the size the rate promises.
    encoder->rc_max_rate = bitsPerSecond;
    encoder->rc_buffer_size = int(std::min<int64_t>(bitsPerSecond, INT_MAX));
    encoder->rc_initial_buffer_occupancy = int(encoder->rc_buffer_size * startingFill);
}

// libx264 and libx265 ask for transparent huge pages for their pictures.
// Where the kernel gives those only to memory that asks (Debian's default),
// it makes them at the fault, compacting memory first if it must: the
// first export after the machine had been idle a minute waited on that in
// the encoder's thread, 1.8 to 2.1 s for the render benchmark's export
// against 1.2 to 1.4 s with the process's huge pages off, which leave the
// export's speed after another as it was and take 40 MB less. Nothing
// else of the process asks for huge pages, so they are turned off for the
// whole process, once, before the first such encoder opens.
void keepToSmallPages()
{
    static std::once_flag once;
    std::call_once(once, [] { prctl(PR_SET_THP_DISABLE, 1, 0, 0, 0); });
}

bool isAudioFileType(FileType type)
{
    return type == FileType::CoreAudioFormat || type == FileType::AppleM4A || type == FileType::WAVE ||
           type == FileType::MPEGLayer3 || type == FileType::AMR;
}

struct AssetWriter::Impl {
    AVFormatContext* output = nullptr;
    AVCodecContext* videoEncoder = nullptr;
    AVCodecContext* audioEncoder = nullptr;
    AVStream* videoStream = nullptr;
    AVStream* audioStream = nullptr;
    SwsContext* scaler = nullptr;
    // What the scaler was made for: width, height, source format, source range.
    int scalerKey[4] = {-1, -1, -1, -1};
    SwrContext* resampler = nullptr;
    int resamplerRate = 0;
    int resamplerChannels = 0;
    bool resamplerFloat = false;
    AVAudioFifo* fifo = nullptr;
    AVFrame* videoFrame = nullptr;
    bool hasVideoSettings = false;
    bool hasAudioSettings = false;
    VideoSettings video;
    AudioSettings audio;
    int64_t lastVideoPts = INT64_MIN;
    int64_t nextAudioPts = 0;
    Status status = Status::Unknown;
    bool headerWritten = false;
    // A file in fragments: where its last whole fragment (or its header)
    // ends, all of it handed to the system without an error. A write that
    // fails may leave part of a fragment after it, and a fragment's header
    // cut short makes the demuxer refuse the whole file, so a failed file is
    // cut back to here. -1: not written in fragments.
    int64_t wholeEnd = -1;
    QString error;
    std::mutex writeMutex;  // packet writes of both tracks
    std::mutex videoMutex;  // the video encoders
    std::mutex audioMutex;  // the audio encoder, resampler and FIFO
    // An H.264 file whose key pictures come often is coded by two encoders,
    // a run of pictures from one key picture to the next each in turn, so
    // that each one's look-ahead and frame threads take half the pictures.
    // Each encoder counts its own pictures from 0 without gaps, so its rate
    // control spends the rate on its own half; its packets are put back at
    // the pictures' times and written a whole run at a time, in the runs'
    // order. Empty: one encoder (videoEncoder) takes every picture.
    struct Run {
        int encoder = 0;
        int64_t firstCount = 0;          // the encoder's count of the run's first picture
        std::vector<int64_t> times;      // the run's pictures' times in the file
        std::vector<AVPacket*> packets;  // in decoding order, times already those of the file
    };
    std::vector<AVCodecContext*> runEncoders;  // videoEncoder first
    std::vector<int64_t> runCounts;            // each encoder's pictures so far
    std::deque<Run> runs;                      // not yet written, oldest first
    int runLength = 0;                         // pictures from one key picture to the next

    ~Impl() { release(); }

    void release()
    {
        // A muxer frees what it buffers only in its trailer; an abandoned
        // file gets one too (it is removed or cut back afterwards).
        if (output && headerWritten) {
            av_write_trailer(output);
            noteWhole();
        }
        headerWritten = false;
        if (output && output->pb)
            avio_closep(&output->pb);
        for (Run& run : runs)
            for (AVPacket*& packet : run.packets)
                av_packet_free(&packet);
        runs.clear();
        for (size_t i = 1; i < runEncoders.size(); ++i)
            avcodec_free_context(&runEncoders[i]);
        runEncoders.clear();
        runCounts.clear();
        avcodec_free_context(&videoEncoder);
        avcodec_free_context(&audioEncoder);
        if (output) {
            avformat_free_context(output);
            output = nullptr;
        }
        sws_freeContext(scaler);
        scaler = nullptr;
        swr_free(&resampler);
        if (fifo) {
            av_audio_fifo_free(fifo);
            fifo = nullptr;
        }
        av_frame_free(&videoFrame);
        videoStream = audioStream = nullptr;
    }

    // Called after the header, after each packet and after the trailer of a
    // file in fragments: its muxer writes a fragment whole once the next one
    // starts, and its buffer is flushed after each packet, so unless the
    // output has failed, what it has written so far ends on a whole fragment.
    void noteWhole()
    {
        if (wholeEnd < 0 || !output || !output->pb)
            return;
        avio_flush(output->pb);
        if (output->pb->error >= 0)
            wholeEnd = avio_tell(output->pb);
    }

    // Sends a frame (or the flush request) to the encoder and hands each
    // packet that comes back to `take`, whose it then is.
    template <typename Take>
    static QString drain(AVCodecContext* encoder, AVFrame* frame, const Take& take)
    {
        int result = avcodec_send_frame(encoder, frame);
        if (result < 0 && !(frame == nullptr && result == AVERROR_EOF))
            return QStringLiteral("encoding failed: %1").arg(averrorText(result));
        for (;;) {
            AVPacket* packet = av_packet_alloc();
            if (!packet)
                return QStringLiteral("out of memory");
            result = avcodec_receive_packet(encoder, packet);
            if (result < 0) {
                av_packet_free(&packet);
                if (result == AVERROR(EAGAIN) || result == AVERROR_EOF)
                    return {};
                return QStringLiteral("encoding failed: %1").arg(averrorText(result));
            }
            const QString failure = take(packet);
            if (!failure.isEmpty())
                return failure;
        }
    }

    // Writes a packet of the encoder's into its stream, and lets it go.
    QString writePacket(AVPacket* packet, AVCodecContext* encoder, AVStream* stream)
    {
        packet->stream_index = stream->index;
        av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
        int written;
        {
            std::lock_guard lock(writeMutex);
            written = av_interleaved_write_frame(output, packet);
            if (written >= 0)
                noteWhole();
        }
        av_packet_free(&packet);
        return written < 0 ? QStringLiteral("writing failed: %1").arg(averrorText(written)) : QString();
    }

    // Sends a frame (or the flush request) and writes what comes back.
    QString encode(AVCodecContext* encoder, AVStream* stream, AVFrame* frame)
    {
        return drain(encoder, frame, [&](AVPacket* packet) { return writePacket(packet, encoder, stream); });
    }

    // A picture (the flush request: null) to the video encoder, or to the
    // run encoders at its time; writes what comes back.
    QString encodeVideo(AVFrame* frame)
    {
        if (runEncoders.empty())
            return encode(videoEncoder, videoStream, frame);
        return encodeInRuns(frame);
    }

    // A picture (the flush request: null) to the run encoders; writes each
    // run that is whole.
    QString encodeInRuns(AVFrame* frame)
    {
        if (frame) {
            const int64_t time = frame->pts;
            const bool starts = runs.empty() || int(runs.back().times.size()) == runLength;
            if (starts) {
                Run run;
                run.encoder = runs.empty() ? 0 : (runs.back().encoder + 1) % int(runEncoders.size());
                run.firstCount = runCounts[run.encoder];
                runs.push_back(std::move(run));
            }
            Run& run = runs.back();
            run.times.push_back(time);
            // Each run starts on a key picture: the runs stand apart in the file.
            frame->pict_type = starts ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
            frame->pts = runCounts[run.encoder]++;
            const QString failure = takeRunPackets(run.encoder, frame);
            frame->pict_type = AV_PICTURE_TYPE_NONE;
            if (!failure.isEmpty())
                return failure;
        } else {
            for (int e = 0; e < int(runEncoders.size()); ++e)
                if (const QString failure = takeRunPackets(e, nullptr); !failure.isEmpty())
                    return failure;
        }
        // A run is written whole once its last picture has been coded.
        while (!runs.empty() && runs.front().packets.size() == runs.front().times.size() &&
               (!frame || int(runs.front().times.size()) == runLength)) {
            Run& run = runs.front();
            for (AVPacket*& packet : run.packets) {
                const QString failure = writePacket(packet, videoEncoder, videoStream);
                packet = nullptr;
                if (!failure.isEmpty())
                    return failure;
            }
            runs.pop_front();
        }
        if (!frame && !runs.empty())
            return QStringLiteral("encoding failed: the encoder left pictures out");
        return {};
    }

    QString takeRunPackets(int e, AVFrame* frame)
    {
        return drain(runEncoders[e], frame, [&](AVPacket* packet) -> QString {
            for (Run& run : runs) {
                const int64_t index = packet->pts - run.firstCount;
                if (run.encoder != e || index < 0 || index >= int64_t(run.times.size()))
                    continue;
                // The encoder's times and decoding times move by the run's
                // shift: its own count ran on without the other's pictures.
                packet->dts += run.times.front() - run.firstCount;
                packet->pts = run.times[size_t(index)];
                run.packets.push_back(packet);
                return {};
            }
            av_packet_free(&packet);
            return QStringLiteral("encoding failed: a packet of no picture");
        });
    }

    QString drainFifo(bool final)
    {
        const int frameSize = audioEncoder->frame_size > 0 ? audioEncoder->frame_size : 1024;
        const bool variable = audioEncoder->codec->capabilities & AV_CODEC_CAP_VARIABLE_FRAME_SIZE;
        while (av_audio_fifo_size(fifo) >= frameSize || (final && av_audio_fifo_size(fifo) > 0)) {
            const int available = std::min(frameSize, av_audio_fifo_size(fifo));
            AVFrame* frame = av_frame_alloc();
            frame->nb_samples = (variable || audioEncoder->frame_size == 0) ? available : frameSize;
            frame->format = audioEncoder->sample_fmt;
            frame->sample_rate = audioEncoder->sample_rate;
            av_channel_layout_copy(&frame->ch_layout, &audioEncoder->ch_layout);
            if (av_frame_get_buffer(frame, 0) < 0) {
                av_frame_free(&frame);
                return QStringLiteral("out of memory");
            }
            av_samples_set_silence(frame->extended_data, 0, frame->nb_samples, frame->ch_layout.nb_channels,
                                   audioEncoder->sample_fmt);
            av_audio_fifo_read(fifo, reinterpret_cast<void**>(frame->extended_data), available);
            frame->pts = nextAudioPts;
            nextAudioPts += frame->nb_samples;
            const QString failure = encode(audioEncoder, audioStream, frame);
            av_frame_free(&frame);
            if (!failure.isEmpty())
                return failure;
        }
        return {};
    }

    QString resample(const uint8_t** input, int frames)
    {
        const int capacity = swr_get_out_samples(resampler, frames);
        if (capacity <= 0)
            return {};
        uint8_t** converted = nullptr;
        if (av_samples_alloc_array_and_samples(&converted, nullptr, audioEncoder->ch_layout.nb_channels, capacity,
                                               audioEncoder->sample_fmt, 0) < 0)
            return QStringLiteral("out of memory");
        const int got = swr_convert(resampler, converted, capacity, input, frames);
        QString failure;
        if (got < 0)
            failure = QStringLiteral("audio conversion failed");
        else if (got > 0 && av_audio_fifo_write(fifo, reinterpret_cast<void**>(converted), got) != got)
            failure = QStringLiteral("out of memory");
        av_freep(&converted[0]);
        av_freep(&converted);
        return failure;
    }
};

std::shared_ptr<AssetWriter> AssetWriter::create(const QString& path, FileType fileType)
{
    return std::shared_ptr<AssetWriter>(new AssetWriter(path, fileType));
}

AssetWriter::AssetWriter(const QString& path, FileType fileType)
    : m_path(path), m_fileType(fileType), d(std::make_unique<Impl>())
{
}

AssetWriter::~AssetWriter()
{
    if (d->status == Status::Writing) {
        cancelWriting();
        return;
    }
    std::lock_guard lock(m_mutex);
    settleFailure();
}

namespace {

// Whether a file holds at least one picture or block of sound a player can read.
bool holdsPackets(const QString& path)
{
    AVFormatContext* input = nullptr;
    if (openLocalInput(path, &input) < 0)
        return false;
    AVPacket* packet = av_packet_alloc();
    const bool any = packet && avformat_find_stream_info(input, nullptr) >= 0 && av_read_frame(input, packet) >= 0;
    av_packet_free(&packet);
    avformat_close_input(&input);
    return any;
}

} // namespace

bool AssetWriter::failWith(const QString& text)
{
    // Called with m_mutex held. The encoders are freed by settleFailure: an
    // append fails holding only its own track, and the other track's encoder
    // may be busy on its own thread.
    if (d->error.isEmpty())
        d->error = text;
    d->status = Status::Failed;
    return false;
}

void AssetWriter::settleFailure()
{
    // Called with m_mutex held and no append running (both tracks' locks
    // held, or none started yet).
    if (d->status != Status::Failed || !d->output)
        return;
    const bool hadFile = d->output->pb;
    // The fragments already on disk stand on their own: a write that fails
    // (a full disk) keeps the whole ones written before it, the trailer's
    // write too.
    const bool fragmented = hadFile && d->wholeEnd >= 0;
    d->release();
    if (!hadFile)
        return;
    const QByteArray local = QFile::encodeName(m_path);
    if (fragmented && ::truncate(local.constData(), d->wholeEnd) == 0 && holdsPackets(m_path))
        return;
    QFile::remove(m_path);
    if (fragmented)
        d->error += QStringLiteral(" (no fragment was written whole, so the file is removed)");
}

bool AssetWriter::addVideoInput(const VideoSettings& settings)
{
    std::lock_guard lock(m_mutex);
    if (d->status != Status::Unknown || d->hasVideoSettings || settings.width <= 0 || settings.height <= 0 ||
        isAudioFileType(m_fileType))
        return false;
    d->video = settings;
    d->hasVideoSettings = true;
    return true;
}

bool AssetWriter::addAudioInput(const AudioSettings& settings)
{
    std::lock_guard lock(m_mutex);
    if (d->status != Status::Unknown || d->hasAudioSettings || settings.sampleRate <= 0 || settings.channels <= 0)
        return false;
    d->audio = settings;
    d->hasAudioSettings = true;
    return true;
}

bool AssetWriter::startWriting()
{
    std::lock_guard lock(m_mutex);
    // Nothing appends before the writer writes: what a failed start made goes at once.
    const bool started = openFile();
    if (!started)
        settleFailure();
    return started;
}

bool AssetWriter::openFile()
{
    if (d->status != Status::Unknown)
        return false;
    if (!d->hasVideoSettings && !d->hasAudioSettings)
        return failWith(QStringLiteral("no track to write"));
    const bool special = d->hasVideoSettings && d->video.codec != VideoCodecType::H264;
    const QByteArray local = QFile::encodeName(m_path);
    if (avformat_alloc_output_context2(&d->output, nullptr, muxerName(m_fileType, special), local.constData()) < 0)
        return failWith(QStringLiteral("the container cannot be written"));

    if (d->hasVideoSettings) {
        const VideoSettings& v = d->video;
        const char* encoderName = nullptr;
        AVPixelFormat pixel = AV_PIX_FMT_YUV420P;
        const char* proresProfile = nullptr;
        switch (v.codec) {
        case VideoCodecType::H264: encoderName = "libx264"; break;
        case VideoCodecType::HEVC: encoderName = "libx265"; break;
        case VideoCodecType::ProRes422: proresProfile = "standard"; break;
        case VideoCodecType::ProRes422HQ: proresProfile = "hq"; break;
        case VideoCodecType::ProRes422LT: proresProfile = "lt"; break;
        case VideoCodecType::ProRes422Proxy: proresProfile = "proxy"; break;
        case VideoCodecType::ProRes4444: proresProfile = "4444"; break;
        }
        if (proresProfile) {
            encoderName = "prores_ks";
            pixel = v.codec == VideoCodecType::ProRes4444 ? AV_PIX_FMT_YUV444P10LE : AV_PIX_FMT_YUV422P10LE;
        }
        const AVCodec* codec = avcodec_find_encoder_by_name(encoderName);
        if (!codec)
            return failWith(QStringLiteral("no %1 encoder").arg(QLatin1String(encoderName)));
        if (!proresProfile)
            keepToSmallPages();
        d->videoStream = avformat_new_stream(d->output, nullptr);
        const AVRational rate = av_d2q(v.frameRate > 0 ? v.frameRate : 30, 100000);
        // The encoder works on frames of its own threads, so an append hands
        // the picture over and returns while earlier pictures are still being
        // coded. A file's H.264 pictures go to libx264's frame threads, one a
        // processor on eight or more (at most sixteen): the render waits on
        // the encoder, and with one for every two processors an export took
        // a quarter longer. Each frame thread holds pictures of its own:
        // libx264's own count, half as many again as processors, was no
        // faster there and took the export's memory past ffmpeg's for the
        // same work. On fewer processors it is that count (at least two):
        // pinned to four, frame threads of one a processor waited on each
        // other while the render and the decoders had the cores, and the
        // two-clip export of a moving picture took 4 % more processor time
        // and longer than with six (for 30 MB less memory). The other
        // encoders get one a core (libx265 keeps its own pool of that size).
        // A capture splits each picture across the threads instead: frame
        // threads hold one picture back each (a dozen on eight cores, seconds of a
        // capture that a busy machine slows to a few pictures a second), and
        // libx264 takes this choice over its zero-latency tune.
        const bool realTimeH264 = v.codec == VideoCodecType::H264 && v.expectsMediaDataInRealTime;
        // The processors this process may run on (a cpuset or a container's
        // limit counts), as the decoders count them.
        const int processors = std::max(1, av_cpu_count());
        const QByteArray preset = (v.preset.isEmpty() ? QStringLiteral("veryfast") : v.preset).toUtf8();
        // Two encoders take turns by runs of pictures from one key picture to
        // the next when key pictures come often (a file's export sets one
        // every quarter of a second) and there are processors for both:
        // however many frame threads it has, one libx264 keeps under four
        // processors busy on such a stream, held up by its look-ahead. With a
        // third of the processors' threads each, the two took an export of
        // two 1080p clips on fifteen processors from 1.8 to 1.45 s, and a
        // minute of a costly 2160p clip from 24 to 20-22 s, their memory
        // still under ffmpeg's for the same work (a quarter each was slower
        // on the costly clip; a half took more memory than ffmpeg). Runs
        // much longer than an encoder's pictures in flight would leave one
        // idle while the other takes its run.
        const int keyInterval = v.maxKeyFrameInterval;
        bool inRuns = v.codec == VideoCodecType::H264 && !realTimeH264 && keyInterval > 0 &&
                      keyInterval <= kLongestRun && processors >= kProcessorsForRuns;
        auto threadCount = [&] {
            return v.codec != VideoCodecType::H264 ? processors
                   : realTimeH264                  ? 0
                   : inRuns                        ? std::clamp(processors / 3, 2, 8)
                   : processors < kProcessorsForRuns ? std::clamp(processors * 3 / 2, 2, 16)
                                                     : std::clamp(processors, 2, 16);
        };
        auto openEncoder = [&](AVCodecContext** made) -> int {
            AVCodecContext* enc = *made = avcodec_alloc_context3(codec);
            if (!enc)
                return AVERROR(ENOMEM);
            enc->width = v.width;
            enc->height = v.height;
            enc->time_base = av_inv_q(rate);
            enc->framerate = rate;
            enc->pix_fmt = pixel;
            enc->color_range = AVCOL_RANGE_MPEG;
            enc->colorspace = AVCOL_SPC_BT709;
            enc->color_primaries = AVCOL_PRI_BT709;
            enc->color_trc = AVCOL_TRC_BT709;
            if (v.averageBitRate > 0 && !proresProfile) {
                enc->bit_rate = v.averageBitRate;
                if (!v.expectsMediaDataInRealTime)
                    keepToAverageRate(enc, v.averageBitRate);
            }
            // Run encoders are told of each key picture, at the start of each
            // run; their own interval is longer, so that they place none of
            // their own just before it.
            if (keyInterval > 0)
                enc->gop_size = inRuns ? 2 * keyInterval : keyInterval;
            enc->thread_count = threadCount();
            enc->thread_type = realTimeH264 ? FF_THREAD_SLICE : FF_THREAD_FRAME;
            if (d->output->oformat->flags & AVFMT_GLOBALHEADER)
                enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
            AVDictionary* options = nullptr;
            if (v.codec == VideoCodecType::H264) {
                av_dict_set(&options, "preset", preset.constData(), 0);
                av_dict_set(&options, "profile", "high", 0);
                if (realTimeH264)
                    av_dict_set(&options, "tune", "zerolatency", 0);
            } else if (v.codec == VideoCodecType::HEVC) {
                av_dict_set(&options, "preset", preset.constData(), 0);
                av_dict_set(&options, "x265-params", "log-level=error", 0);
                enc->codec_tag = MKTAG('h', 'v', 'c', '1');
            } else {
                av_opt_set(enc->priv_data, "profile", proresProfile, 0);
            }
            const int opened = avcodec_open2(enc, codec, &options);
            av_dict_free(&options);
            return opened;
        };
        int opened = openEncoder(&d->videoEncoder);
        if (opened >= 0 && inRuns) {
            AVCodecContext* other = nullptr;
            const int made = openEncoder(&other);
            // The file has one set of stream headers: both encoders must write the same.
            const AVCodecContext* first = d->videoEncoder;
            if (made >= 0 && other->extradata_size == first->extradata_size &&
                std::equal(other->extradata, other->extradata + other->extradata_size, first->extradata)) {
                d->runEncoders = {d->videoEncoder, other};
                d->runCounts.assign(2, 0);
                d->runLength = keyInterval;
            } else {
                // One encoder then, on the threads it has alone.
                avcodec_free_context(&other);
                avcodec_free_context(&d->videoEncoder);
                inRuns = false;
                opened = openEncoder(&d->videoEncoder);
            }
        }
        if (opened < 0) {
            // Say what the encoder was asked for: 4:2:0 encoders take even sides only.
            const bool halves = pixel == AV_PIX_FMT_YUV420P && (v.width % 2 || v.height % 2);
            return failWith(QStringLiteral("the %1 encoder cannot be opened for %2 x %3 pictures: %4%5")
                                .arg(QLatin1String(encoderName))
                                .arg(v.width)
                                .arg(v.height)
                                .arg(averrorText(opened), halves ? QStringLiteral(" (4:2:0 needs even sides)") : QString()));
        }
        AVCodecContext* enc = d->videoEncoder;
        avcodec_parameters_from_context(d->videoStream->codecpar, enc);
        d->videoStream->time_base = enc->time_base;
        d->videoStream->avg_frame_rate = rate;
        d->videoFrame = av_frame_alloc();
        d->videoFrame->format = enc->pix_fmt;
        d->videoFrame->width = enc->width;
        d->videoFrame->height = enc->height;
        if (av_frame_get_buffer(d->videoFrame, 0) < 0)
            return failWith(QStringLiteral("out of memory"));
    }

    if (d->hasAudioSettings) {
        const AudioSettings& a = d->audio;
        AVCodecID id = AV_CODEC_ID_AAC;
        switch (a.format) {
        case AudioFormat::AAC: id = AV_CODEC_ID_AAC; break;
        case AudioFormat::LinearPCM: id = AV_CODEC_ID_PCM_S16LE; break;
        case AudioFormat::MP3: id = AV_CODEC_ID_MP3; break;
        case AudioFormat::AC3: id = AV_CODEC_ID_AC3; break;
        case AudioFormat::AMR: id = AV_CODEC_ID_AMR_NB; break;
        }
        const AVCodec* codec = avcodec_find_encoder(id);
        if (!codec)
            return failWith(QStringLiteral("no %1 encoder").arg(QLatin1String(avcodec_get_name(id))));
        d->audioStream = avformat_new_stream(d->output, nullptr);
        AVCodecContext* enc = d->audioEncoder = avcodec_alloc_context3(codec);
        enc->sample_fmt = codec->sample_fmts ? codec->sample_fmts[0] : AV_SAMPLE_FMT_S16;
        enc->sample_rate = a.sampleRate;
        if (a.channels == 6)
            av_channel_layout_from_mask(&enc->ch_layout, AV_CH_LAYOUT_5POINT1);
        else
            av_channel_layout_default(&enc->ch_layout, a.channels);
        if (a.format != AudioFormat::LinearPCM)
            enc->bit_rate = a.bitRate;
        enc->time_base = {1, a.sampleRate};
        if (d->output->oformat->flags & AVFMT_GLOBALHEADER)
            enc->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        const int opened = avcodec_open2(enc, codec, nullptr);
        if (opened < 0)
            return failWith(QStringLiteral("the audio encoder cannot be opened: %1").arg(averrorText(opened)));
        avcodec_parameters_from_context(d->audioStream->codecpar, enc);
        d->audioStream->time_base = enc->time_base;
        d->fifo = av_audio_fifo_alloc(enc->sample_fmt, enc->ch_layout.nb_channels, 4096);
        if (!d->fifo)
            return failWith(QStringLiteral("out of memory"));
    }

    if (!openLocalOutput(&d->output->pb, m_path))
        return failWith(QStringLiteral("the file cannot be created"));
    AVDictionary* muxing = nullptr;
    if (m_fragmentSeconds > 0 && !isAudioFileType(m_fileType)) {
        av_dict_set(&muxing, "movflags", "+empty_moov+default_base_moof", 0);
        av_dict_set_int(&muxing, "frag_duration", int64_t(m_fragmentSeconds * 1e6), 0);
        // Each fragment leaves the I/O buffer as soon as the muxer has made it.
        d->output->flags |= AVFMT_FLAG_FLUSH_PACKETS;
    }
    const int header = avformat_write_header(d->output, &muxing);
    av_dict_free(&muxing);
    if (header < 0)
        return failWith(QStringLiteral("the container cannot hold these tracks: %1").arg(averrorText(header)));
    d->headerWritten = true;
    if (m_fragmentSeconds > 0 && !isAudioFileType(m_fileType)) {
        d->wholeEnd = 0;
        d->noteWhole();
    }
    d->status = Status::Writing;
    return true;
}

bool AssetWriter::appendPixelBuffer(const PixelBufferPtr& buffer, double seconds)
{
    // The track's lock first, as a cancel or the finish takes it: checked
    // before it, the encoder could be freed by a cancel before it is used.
    std::lock_guard encoding(d->videoMutex);
    {
        std::lock_guard lock(m_mutex);
        if (d->status != Status::Writing || !d->videoEncoder || !buffer)
            return false;
    }
    AVCodecContext* enc = d->videoEncoder;
    const AVPixelFormat source = avFormatOf(buffer->pixelFormatType());
    int64_t pts = llround(seconds / av_q2d(enc->time_base));
    if (d->lastVideoPts != INT64_MIN && pts <= d->lastVideoPts)
        pts = d->lastVideoPts + 1;

    QString failure;
    if (source == enc->pix_fmt && !buffer->isFullRange() && buffer->width() == enc->width && buffer->height() == enc->height) {
        // The encoder's own layout: its planes go in as they are, held by
        // the frame until the encoder has taken the picture.
        AVFrame* frame = av_frame_alloc();
        if (frame) {
            auto* holder = new PixelBufferPtr(buffer);
            frame->buf[0] = av_buffer_create(
                buffer->baseAddressOfPlane(0), buffer->dataSize(),
                [](void* opaque, uint8_t*) { delete static_cast<PixelBufferPtr*>(opaque); }, holder,
                AV_BUFFER_FLAG_READONLY);
            if (!frame->buf[0])
                delete holder;
        }
        if (!frame || !frame->buf[0]) {
            av_frame_free(&frame);
            std::lock_guard lock(m_mutex);
            return failWith(QStringLiteral("out of memory"));
        }
        frame->format = enc->pix_fmt;
        frame->width = enc->width;
        frame->height = enc->height;
        for (int i = 0; i < buffer->planeCount() && i < 4; ++i) {
            frame->data[i] = buffer->baseAddressOfPlane(i);
            frame->linesize[i] = int(buffer->bytesPerRowOfPlane(i));
        }
        frame->pts = pts;
        failure = d->encodeVideo(frame);
        av_frame_free(&frame);
    } else {
        // Into the stream's own colours (BT.709 at video range), from the
        // buffer's range. The range is set before the scaler is made: a scaler
        // made for one range and told of another afterwards copies planes of
        // one layout unchanged.
        const bool rgb = source == AV_PIX_FMT_BGRA || source == AV_PIX_FMT_ARGB;
        const int sourceRange = rgb || buffer->isFullRange() ? 1 : 0;
        const int key[4] = {buffer->width(), buffer->height(), int(source), sourceRange};
        if (!d->scaler || !std::equal(key, key + 4, d->scalerKey)) {
            sws_freeContext(d->scaler);
            d->scaler = sws_alloc_context();
            if (d->scaler) {
                av_opt_set_int(d->scaler, "srcw", buffer->width(), 0);
                av_opt_set_int(d->scaler, "srch", buffer->height(), 0);
                av_opt_set_int(d->scaler, "src_format", source, 0);
                av_opt_set_int(d->scaler, "dstw", enc->width, 0);
                av_opt_set_int(d->scaler, "dsth", enc->height, 0);
                av_opt_set_int(d->scaler, "dst_format", enc->pix_fmt, 0);
                av_opt_set_int(d->scaler, "sws_flags", SWS_BILINEAR, 0);
                av_opt_set_int(d->scaler, "src_range", sourceRange, 0);
                av_opt_set_int(d->scaler, "dst_range", 0, 0);
                if (sws_init_context(d->scaler, nullptr, nullptr) < 0) {
                    sws_freeContext(d->scaler);
                    d->scaler = nullptr;
                }
            }
            if (d->scaler) {
                const int* bt709 = sws_getCoefficients(SWS_CS_ITU709);
                sws_setColorspaceDetails(d->scaler, bt709, sourceRange, bt709, 0, 0, 1 << 16, 1 << 16);
                std::copy(key, key + 4, d->scalerKey);
            }
        }
        AVFrame* target = d->videoFrame;
        if (!d->scaler || av_frame_make_writable(target) < 0) {
            std::lock_guard lock(m_mutex);
            return failWith(QStringLiteral("the picture cannot be converted"));
        }
        const uint8_t* planes[4] = {};
        int lines[4] = {};
        for (int i = 0; i < buffer->planeCount(); ++i) {
            planes[i] = buffer->baseAddressOfPlane(i);
            lines[i] = int(buffer->bytesPerRowOfPlane(i));
        }
        buffer->lockBaseAddress(PixelBuffer::LockReadOnly);
        sws_scale(d->scaler, planes, lines, 0, buffer->height(), target->data, target->linesize);
        buffer->unlockBaseAddress(PixelBuffer::LockReadOnly);
        target->pts = pts;
        failure = d->encodeVideo(target);
    }
    d->lastVideoPts = pts;
    if (!failure.isEmpty()) {
        std::lock_guard lock(m_mutex);
        return failWith(failure);
    }
    return true;
}

bool AssetWriter::appendAudioSamples(const void* samples, int frames, bool isFloat, int sampleRate, int channels)
{
    std::lock_guard encoding(d->audioMutex); // first, as in appendPixelBuffer
    {
        std::lock_guard lock(m_mutex);
        if (d->status != Status::Writing || !d->audioEncoder || !samples || frames <= 0 || sampleRate <= 0 ||
            channels <= 0)
            return false;
    }
    AVCodecContext* enc = d->audioEncoder;
    if (!d->resampler || d->resamplerRate != sampleRate || d->resamplerChannels != channels ||
        d->resamplerFloat != isFloat) {
        swr_free(&d->resampler);
        AVChannelLayout in{};
        if (channels == 6)
            av_channel_layout_from_mask(&in, AV_CH_LAYOUT_5POINT1);
        else
            av_channel_layout_default(&in, channels);
        const bool made = makeResampler(&d->resampler, &enc->ch_layout, enc->sample_fmt, enc->sample_rate, &in,
                                        isFloat ? AV_SAMPLE_FMT_FLT : AV_SAMPLE_FMT_S16, sampleRate);
        av_channel_layout_uninit(&in);
        if (!made) {
            std::lock_guard lock(m_mutex);
            return failWith(QStringLiteral("the sound cannot be converted"));
        }
        d->resamplerRate = sampleRate;
        d->resamplerChannels = channels;
        d->resamplerFloat = isFloat;
    }
    const uint8_t* input[1] = {static_cast<const uint8_t*>(samples)};
    QString failure = d->resample(input, frames);
    if (failure.isEmpty())
        failure = d->drainFifo(false);
    if (!failure.isEmpty()) {
        std::lock_guard lock(m_mutex);
        return failWith(failure);
    }
    return true;
}

bool AssetWriter::finishWriting()
{
    std::lock_guard video(d->videoMutex);
    std::lock_guard audio(d->audioMutex);
    std::lock_guard lock(m_mutex);
    if (d->status != Status::Writing) {
        settleFailure(); // an append that failed: the file ends as far as it was written
        return false;
    }
    QString failure;
    if (d->audioEncoder) {
        if (d->resampler)
            failure = d->resample(nullptr, 0);
        if (failure.isEmpty())
            failure = d->drainFifo(true);
        if (failure.isEmpty())
            failure = d->encode(d->audioEncoder, d->audioStream, nullptr);
    }
    if (failure.isEmpty() && d->videoEncoder)
        failure = d->encodeVideo(nullptr);
    if (failure.isEmpty()) {
        d->headerWritten = false;
        const int trailer = av_write_trailer(d->output);
        if (trailer < 0)
            failure = QStringLiteral("the file cannot be finished: %1").arg(averrorText(trailer));
    }
    if (failure.isEmpty()) {
        avio_flush(d->output->pb);
        if (d->output->pb->error < 0)
            failure = QStringLiteral("writing failed: %1").arg(averrorText(d->output->pb->error));
        else if (avio_closep(&d->output->pb) < 0)
            failure = QStringLiteral("the file cannot be closed");
    }
    if (!failure.isEmpty()) {
        failWith(failure);
        settleFailure();
        return false;
    }
    d->release();
    d->status = Status::Completed;
    return true;
}

void AssetWriter::cancelWriting()
{
    std::lock_guard video(d->videoMutex);
    std::lock_guard audio(d->audioMutex);
    std::lock_guard lock(m_mutex);
    if (d->status == Status::Completed || d->status == Status::Cancelled)
        return;
    const bool hadFile = d->output && d->output->pb;
    d->release();
    d->status = Status::Cancelled;
    if (hadFile)
        QFile::remove(m_path);
}

AssetWriter::Status AssetWriter::status() const
{
    std::lock_guard lock(m_mutex);
    return d->status;
}

QString AssetWriter::errorText() const
{
    std::lock_guard lock(m_mutex);
    return d->error;
}

int AssetWriter::audioFrameSize() const
{
    std::lock_guard lock(m_mutex);
    if (d->audioEncoder)
        return d->audioEncoder->frame_size > 0 ? d->audioEncoder->frame_size : 1024;
    return d->hasAudioSettings ? 1024 : 0;
}

// ---- Joining ------------------------------------------------------------------------------

QString joinTracks(const QString& videoPath, const QString& audioPath, const QString& destination, FileType fileType,
                   const std::function<void(float)>& progress, const JoinOptions& options)
{
    struct Source {
        AVFormatContext* input = nullptr;
        int stream = -1;
        AVStream* out = nullptr;
        AVPacket* packet = nullptr;
        bool done = true;
        ~Source()
        {
            av_packet_free(&packet);
            if (input)
                avformat_close_input(&input);
        }
    };
    Source sources[2];
    const QString paths[2] = {videoPath, audioPath};
    const AVMediaType kinds[2] = {AVMEDIA_TYPE_VIDEO, AVMEDIA_TYPE_AUDIO};
    double lengths[2] = {0, 0}; // seconds
    for (int i = 0; i < 2; ++i) {
        if (paths[i].isEmpty())
            continue;
        if (media::openLocalInput(paths[i], &sources[i].input) < 0
            || avformat_find_stream_info(sources[i].input, nullptr) < 0)
            return QStringLiteral("%1 cannot be read").arg(QFileInfo(paths[i]).fileName());
        sources[i].stream = av_find_best_stream(sources[i].input, kinds[i], -1, -1, nullptr, 0);
        if (sources[i].stream < 0)
            return QStringLiteral("%1 holds no track to join").arg(QFileInfo(paths[i]).fileName());
        const AVStream* in = sources[i].input->streams[sources[i].stream];
        lengths[i] = in->duration > 0 ? in->duration * av_q2d(in->time_base)
                     : sources[i].input->duration > 0 ? double(sources[i].input->duration) / AV_TIME_BASE
                                                      : 0;
        if (options.minimumTrackSeconds > 0 && lengths[i] < options.minimumTrackSeconds)
            sources[i].stream = -1;
    }
    if (sources[0].stream < 0 && sources[1].stream < 0)
        return QStringLiteral("no track to join");

    const AVCodecID videoCodec =
        sources[0].stream >= 0 ? sources[0].input->streams[sources[0].stream]->codecpar->codec_id : AV_CODEC_ID_H264;
    AVFormatContext* output = nullptr;
    const QByteArray local = QFile::encodeName(destination);
    if (avformat_alloc_output_context2(&output, nullptr, muxerName(fileType, videoCodec != AV_CODEC_ID_H264),
                                       local.constData()) < 0)
        return QStringLiteral("the container cannot be written");
    const auto cleanUp = [&](const QString& failure) {
        const bool hadFile = output->pb;
        if (output->pb)
            avio_closep(&output->pb);
        avformat_free_context(output);
        if (hadFile && !failure.isEmpty())
            QFile::remove(destination);
        return failure;
    };
    double total = 0;
    for (Source& s : sources) {
        if (s.stream < 0)
            continue;
        const AVStream* in = s.input->streams[s.stream];
        s.out = avformat_new_stream(output, nullptr);
        avcodec_parameters_copy(s.out->codecpar, in->codecpar);
        // The tag stays when the new container knows it (it tells ProRes
        // profiles apart); otherwise the container picks its own.
        const unsigned int tag = in->codecpar->codec_tag;
        if (!output->oformat->codec_tag || av_codec_get_id(output->oformat->codec_tag, tag) != in->codecpar->codec_id)
            s.out->codecpar->codec_tag = 0;
        s.out->time_base = in->time_base;
        s.out->avg_frame_rate = in->avg_frame_rate;
        s.packet = av_packet_alloc();
        s.done = false;
        if (in->duration > 0)
            total = std::max(total, in->duration * av_q2d(in->time_base));
    }
    if (!openLocalOutput(&output->pb, destination))
        return cleanUp(QStringLiteral("the file cannot be created"));
    int result = avformat_write_header(output, nullptr);
    if (result < 0)
        return cleanUp(QStringLiteral("the container cannot hold these tracks: %1").arg(averrorText(result)));

    // Reads the next packet of a source's chosen stream into its slot.
    const auto advance = [](Source& s) {
        av_packet_unref(s.packet);
        while (av_read_frame(s.input, s.packet) >= 0) {
            if (s.packet->stream_index == s.stream)
                return;
            av_packet_unref(s.packet);
        }
        s.done = true;
    };
    for (Source& s : sources)
        if (!s.done)
            advance(s);
    float reported = 0;
    while (!sources[0].done || !sources[1].done) {
        // The packet that comes first in time goes first.
        int pick = sources[0].done ? 1 : 0;
        if (!sources[0].done && !sources[1].done) {
            const AVStream* a = sources[0].input->streams[sources[0].stream];
            const AVStream* b = sources[1].input->streams[sources[1].stream];
            if (av_compare_ts(sources[1].packet->dts, b->time_base, sources[0].packet->dts, a->time_base) < 0)
                pick = 1;
        }
        Source& s = sources[pick];
        const AVStream* in = s.input->streams[s.stream];
        const double at = s.packet->dts != AV_NOPTS_VALUE ? s.packet->dts * av_q2d(in->time_base) : 0;
        if (pick == 1 && options.clipAudioToVideo && sources[0].stream >= 0 && lengths[0] > 0 && at >= lengths[0]) {
            s.done = true;
            continue;
        }
        av_packet_rescale_ts(s.packet, in->time_base, s.out->time_base);
        s.packet->stream_index = s.out->index;
        s.packet->pos = -1;
        result = av_interleaved_write_frame(output, s.packet);
        if (result < 0)
            return cleanUp(QStringLiteral("writing failed: %1").arg(averrorText(result)));
        if (progress && total > 0 && at / total - reported > 0.01) {
            reported = float(std::min(at / total, 1.0));
            progress(reported);
        }
        advance(s);
    }
    result = av_write_trailer(output);
    if (result < 0)
        return cleanUp(QStringLiteral("the file cannot be finished: %1").arg(averrorText(result)));
    avio_flush(output->pb);
    if (output->pb->error < 0)
        return cleanUp(QStringLiteral("writing failed: %1").arg(averrorText(output->pb->error)));
    if (avio_closep(&output->pb) < 0)
        return cleanUp(QStringLiteral("the file cannot be closed"));
    cleanUp({});
    if (progress)
        progress(1.0f);
    return {};
}

// ---- Private temporary files ------------------------------------------------------------------

namespace {

// A file or folder of ours whose maker's lock is free and which has not been
// touched for this long belongs to a run that was killed: nothing will finish
// or remove it. The grace covers the moment between making a file and locking it.
constexpr qint64 kStaleAfterSeconds = 10;

// Takes the maker's lock on `path` (a file or a folder); -1 when it is held
// elsewhere or cannot be opened.
int takeLock(const QByteArray& path, bool folder)
{
    const int fd = ::open(path.constData(), (folder ? O_RDONLY | O_DIRECTORY : O_RDWR) | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// Removes what a killed run of ours left in `folder` under the pattern: only
// entries owned by this user, unlocked, and older than the grace.
void removeStale(const QString& folder, const QRegularExpression& pattern, bool folders)
{
    const QFileInfoList entries = QDir(folder).entryInfoList((folders ? QDir::Dirs : QDir::Files) | QDir::Hidden |
                                                             QDir::NoDotAndDotDot | QDir::NoSymLinks | QDir::System);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QFileInfo& entry : entries) {
        if (!pattern.match(entry.fileName()).hasMatch() || entry.ownerId() != ::getuid())
            continue;
        if (entry.lastModified().secsTo(now) < kStaleAfterSeconds)
            continue;
        const QByteArray local = QFile::encodeName(entry.absoluteFilePath());
        const int fd = takeLock(local, folders);
        if (fd < 0)
            continue;
        if (folders)
            QDir(entry.absoluteFilePath()).removeRecursively();
        else
            ::unlink(local.constData());
        ::close(fd);
    }
}

// The folders this process made. They hold only this process's temporary
// files, so they go, with whatever is still in them, when the process ends.
// Each stays locked while the process lives, which tells a later run that it
// is not stale. The record itself lives for the process: a queue's thread may
// still ask for a folder while the process ends (an export that runs on past
// main), and from then on it is refused one, since nothing would remove it.
struct PrivateFolders {
    std::mutex mutex;
    QMap<QString, QString> made;
    QList<int> locks;
    // Their records: a start after a kill removes them.
    QList<uint64_t> records;
    bool closed = false;

    static PrivateFolders& shared()
    {
        static auto* folders = [] {
            auto* made = new PrivateFolders;
            std::atexit([] { shared().removeAll(); });
            return made;
        }();
        return *folders;
    }

    void removeAll()
    {
        std::lock_guard lock(mutex);
        closed = true;
        for (const QString& folder : std::as_const(made))
            QDir(folder).removeRecursively();
        for (const int fd : std::as_const(locks))
            ::close(fd);
        for (const uint64_t record : std::as_const(records))
            foundation::UnfinishedFiles::finished(record);
        made.clear();
        locks.clear();
        records.clear();
    }
};

// The hidden siblings being written, each with the descriptor that holds its lock.
// The record of each (foundation::UnfinishedFiles) lets the next start clear
// what a killed run was writing.
struct PartialFiles {
    std::mutex mutex;
    QMap<QString, std::pair<int, uint64_t>> locks;

    void release(const QString& path)
    {
        std::lock_guard guard(mutex);
        const auto it = locks.find(path);
        if (it == locks.end())
            return;
        ::close(it->first);
        foundation::UnfinishedFiles::finished(it->second);
        locks.erase(it);
    }
};

PartialFiles& partialFiles()
{
    // Lives for the process, for the same reason as the folders' record.
    static auto* files = new PartialFiles;
    return *files;
}

} // namespace

QString privateTemporaryFolder(const QString& name)
{
    PrivateFolders& folders = PrivateFolders::shared();
    std::lock_guard lock(folders.mutex);
    if (folders.closed)
        return {};
    const auto it = folders.made.constFind(name);
    if (it != folders.made.constEnd() && QFileInfo(*it).isDir())
        return *it;
    const QString temporary = QDir::tempPath();
    if (it == folders.made.constEnd())
        removeStale(temporary, QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(name) +
                                       QStringLiteral("-[A-Za-z0-9]{6}$")),
                    true);
    QByteArray pattern = QFile::encodeName(QDir(temporary).filePath(name + QStringLiteral("-XXXXXX")));
    if (!mkdtemp(pattern.data()))
        return {};
    const int fd = takeLock(pattern, true);
    if (fd >= 0)
        folders.locks.append(fd);
    const QString folder = QFile::decodeName(pattern);
    folders.records.append(foundation::UnfinishedFiles::begin(folder, foundation::UnfinishedFiles::Kind::Folder));
    folders.made.insert(name, folder);
    return folder;
}

QString makePrivateTemporaryFile(const QString& folder, const QString& extension)
{
    if (folder.isEmpty())
        return {};
    const QString suffix = extension.isEmpty() ? QString() : QStringLiteral(".") + extension;
    QByteArray pattern = QFile::encodeName(QDir(folder).filePath(QStringLiteral("XXXXXXXXXXXX") + suffix));
    // Made under the folders' lock, and refused once they are removed as the
    // process ends: a file made while its folder was being removed kept the
    // folder on disk.
    PrivateFolders& folders = PrivateFolders::shared();
    std::lock_guard lock(folders.mutex);
    if (folders.closed)
        return {};
    const int fd = mkstemps(pattern.data(), int(QFile::encodeName(suffix).size()));
    if (fd < 0)
        return {};
    ::close(fd);
    return QFile::decodeName(pattern);
}

QString makeHiddenSiblingFile(const QString& destination)
{
    const QFileInfo info(destination);
    const QString suffix = info.suffix().isEmpty() ? QString() : QStringLiteral(".") + info.suffix();
    // Nine bytes longer than the destination's name: a name that fits its
    // folder gives up the end of its base here rather than the whole write.
    QString base = QStringLiteral(".") + info.completeBaseName() + QStringLiteral(".");
    const qsizetype room = NAME_MAX - QFile::encodeName(suffix).size() - 6;
    while (QFile::encodeName(base).size() > room && base.size() > 2) {
        const qsizetype last = base.size() - 2;
        const qsizetype width = last > 1 && base.at(last).isLowSurrogate() && base.at(last - 1).isHighSurrogate() ? 2 : 1;
        base.remove(last - width + 1, width);
    }
    removeStale(info.absolutePath(), QRegularExpression(QStringLiteral("^") + QRegularExpression::escape(base) + QStringLiteral("[A-Za-z0-9]{6}") +
                                   QRegularExpression::escape(suffix) + QStringLiteral("$")),
                false);
    QByteArray pattern = QFile::encodeName(info.absoluteDir().filePath(base + QStringLiteral("XXXXXX") + suffix));
    const int fd = mkstemps(pattern.data(), int(QFile::encodeName(suffix).size()));
    if (fd < 0)
        return {};
    const QString path = QFile::decodeName(pattern);
    // The descriptor stays open, holding the lock, until the file is put in
    // place or discarded.
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        const uint64_t record = foundation::UnfinishedFiles::begin(path, foundation::UnfinishedFiles::Kind::Partial);
        std::lock_guard guard(partialFiles().mutex);
        partialFiles().locks.insert(path, {fd, record});
    } else {
        ::close(fd);
    }
    return path;
}

bool moveIntoPlace(const QString& partial, const QString& destination)
{
    if (partial.isEmpty())
        return false;
    const QByteArray from = QFile::encodeName(partial);
    const bool moved = foundation::applyDefaultFileMode(partial) &&
                       ::rename(from.constData(), QFile::encodeName(destination).constData()) == 0;
    if (moved)
        partialFiles().release(partial);
    return moved;
}

void discardPartialFile(const QString& partial)
{
    if (partial.isEmpty())
        return;
    ::unlink(QFile::encodeName(partial).constData());
    partialFiles().release(partial);
}

} // namespace media

// VEMediaDecoder: the object, opening, closing, stream timing, duration and
// frame count, the probe, and the small operations.

#include "Core/Render/VEMediaDecoder.h"
#include "platform/foundation/FileNames.h"

#include "platform/foundation/Log.h"
#include "platform/media/AudioResampler.h"
#include "platform/media/MediaInput.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libavutil/hwcontext.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

namespace {

// Goes to the log at debug level; callers of the decoder learn of a failure from the return value.
void diagnose(const QString& text)
{
    foundation::log("VEMediaDecoder", text, foundation::LogLevel::Debug);
}

// The stream's rotation in degrees, as the "rotate" tag gave it: from the
// display matrix (the clockwise turn that shows the picture upright, 0...359),
// else the tag itself when it is neither empty nor "0".
int streamRotation(const AVStream* stream)
{
    size_t size = 0;
    const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
    if (matrix && size >= 9 * sizeof(int32_t)) {
        // av_display_rotation_get counts anticlockwise, so the sign is turned. A result of 90
        // becomes -90 and then 270 below; a result of -90 becomes 90.
        const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
        // A matrix that cannot be inverted gives NaN, and the tag is tried instead.
        if (std::isfinite(angle)) {
            int degrees = static_cast<int>(std::lround(angle)) % 360;
            return degrees < 0 ? degrees + 360 : degrees;
        }
    }
    // The tag's number is returned as it stands, without being folded into 0 to 359; text that is
    // no number gives 0.
    const AVDictionaryEntry* tag = av_dict_get(stream->metadata, "rotate", nullptr, 0);
    if (tag && tag->value[0] && std::strcmp(tag->value, "0") != 0)
        return static_cast<int>(std::atof(tag->value));
    return 0;
}

// Prefers the stream's own start. The container's start is in microseconds and has to be rescaled:
// 1,500,000 in a stream with time base 1/90000 becomes 135000.
int64_t startPtsOf(const AVFormatContext* format, const AVStream* stream, int64_t fallback)
{
    if (stream->start_time != AV_NOPTS_VALUE)
        return stream->start_time;
    if (format->start_time != AV_NOPTS_VALUE)
        return av_rescale_q(format->start_time, AV_TIME_BASE_Q, stream->time_base);
    return fallback;
}

// A codec context for the stream's parameters, or null.
AVCodecContext* contextFor(const AVStream* stream, const AVCodec* decoder)
{
    // The caller owns the returned context and frees it with avcodec_free_context. It is not
    // opened yet.
    AVCodecContext* context = avcodec_alloc_context3(decoder);
    if (!context)
        return nullptr;
    if (avcodec_parameters_to_context(context, stream->codecpar) < 0) {
        avcodec_free_context(&context);
        return nullptr;
    }
    // The codec parameters do not carry the stream's time base, so it is set by hand; the decoder
    // takes packet timestamps to be in this unit.
    context->pkt_timebase = stream->time_base;
    return context;
}

} // namespace

VEMediaDecoder::VEMediaDecoder() = default;

VEMediaDecoder::~VEMediaDecoder()
{
    media_decoder_close();
}

bool VEMediaDecoder::media_decoder_open(const QString& path, int32_t channels, int32_t rate)
{
    if (path.isNull())
        return false;
    // The byte array has to stay in a variable: the pointer passed on is valid as long as it
    // lives.
    const QByteArray local = foundation::fileSystemName(path);
    return media_decoder_open(local.constData(), channels, rate);
}

bool VEMediaDecoder::media_decoder_open(const char* path, int32_t channels, int32_t rate)
{
    return open(path, channels, rate);
}

// The flag is set before open, because setUpAudio reads it to decide whether sound comes from the
// video's container or from one of its own.
bool VEMediaDecoder::media_decoder_open_shared(const char* path, int32_t channels, int32_t rate)
{
    sharedContainer_ = true;
    return open(path, channels, rate);
}

// Opens the sound alone: open skips the video side and marks it unavailable, so
// media_decoder_duration reads the audio container.
bool VEMediaDecoder::media_decoder_open_audio(const QString& path, int32_t channels, int32_t rate)
{
    if (path.isNull())
        return false;
    const QByteArray local = foundation::fileSystemName(path);
    return open(local.constData(), channels, rate, true);
}

// Accepts 1 to 8 channels and 1 to 768000 Hz; outside that nothing is changed. The sample FIFO is
// made anew because its channel count is fixed when it is allocated, so samples still waiting in
// it are dropped.
bool VEMediaDecoder::setOutput(int32_t channels, int32_t rate)
{
    if (channels < 1 || channels > 8 || rate < 1 || rate > 768000)
        return false;
    outputChannels = channels;
    outputSampleRate = rate;
    if (audioFifo_)
        av_audio_fifo_free(audioFifo_);
    // The minimum of 1 covers a frame size of 0, for which no FIFO could be allocated. On failure
    // the pointer is null, not dangling.
    audioFifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_S16, outputChannels, std::max(audioFifoFrameSize, 1));
    return audioFifo_ != nullptr;
}

// Asking for the output already in use changes nothing and keeps the buffered samples. Before a
// sound stream is open the values are just stored.
bool VEMediaDecoder::media_decoder_set_audio_output(int32_t channels, int32_t rate)
{
    if (channels == outputChannels && rate == outputSampleRate)
        return true;
    if (!setOutput(channels, rate))
        return false;
    if (!audioCodec_)
        return true;
    // The resampler is made again for the new output.
    swr_free(&resampler_);
    // configureResampler compares the input side only, so the old input record and a resampler
    // still standing would together pass for current and keep the former output format.
    resamplerInput_ = {};
    return configureResampler(audioCodec_->sample_fmt, audioCodec_->sample_rate, &audioCodec_->ch_layout);
}

// Opens the video side, then the sound side, and succeeds when at least one of them works; the
// flags videoUnavailable and audioUnavailable tell which is absent. A failed open can leave
// contexts behind, which media_decoder_close frees.
bool VEMediaDecoder::open(const char* path, int32_t channels, int32_t rate, bool audioOnly)
{
    if (!path)
        return false;
    const char* dot = std::strrchr(path, '.');
    // "clip.mp4" gives "mp4"; a path without a dot is kept whole.
    extension_ = QString::fromUtf8(dot ? dot + 1 : path);
    videoUnavailable = audioOnly;
    audioUnavailable = false;
    constantSpeed_ = 1.0;
    currentSpeed_ = 1.0;
    playFrameRate = 25.0;
    if (!setOutput(channels, rate))
        return false;
    if (audioOnly)
        return setUpAudio(path);

    AVDictionary* options = nullptr;
    // genpts has the demuxer fill in presentation times that packets lack.
    av_dict_set(&options, "fflags", "+genpts", 0);
    const int opened = media::openLocalInput(path, &videoFormat_, &options);
    av_dict_free(&options);
    if (opened < 0) {
        diagnose(QStringLiteral("打开文件失败"));
        return false;
    }
    if (avformat_find_stream_info(videoFormat_, nullptr) < 0) {
        diagnose(QStringLiteral("检查数据流失败"));
        return false;
    }
    // A failure here is not final: a file with sound and no usable picture still opens.
    if (!setUpVideo()) {
        videoUnavailable = true;
        diagnose(QStringLiteral("视频解码失败"));
    }
    if (setUpAudio(path))
        return true;
    diagnose(QStringLiteral("音频解码失败"));
    if (videoUnavailable)
        return false;
    audioUnavailable = true;
    return true;
}

// Picks the stream and reads its timing and rotation before the codec is opened. videoStream_ must
// be set before openVideoCodec, which looks the stream up by it.
bool VEMediaDecoder::setUpVideo()
{
    const AVCodec* decoder = nullptr;
    int index = av_find_best_stream(videoFormat_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
    if (index < 0) {
        // av_find_best_stream also fails when it finds no decoder for a video stream. The first
        // video stream is then taken, and openVideoCodec reports what is wrong with it.
        for (unsigned i = 0; i < videoFormat_->nb_streams; ++i)
            if (videoFormat_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
                index = static_cast<int>(i);
                break;
            }
    }
    if (index < 0) {
        diagnose(QStringLiteral("找不到视频流\n"));
        return false;
    }
    videoStream_ = index;
    const AVStream* stream = videoFormat_->streams[index];
    media_decoder_stream_timing(stream, &frameRate, &videoTimeBase_, 0.04);
    videoStartPts_ = startPtsOf(videoFormat_, stream, 0);
    playFrameRate = frameRate * rateFactor;
    rotation = static_cast<float>(streamRotation(stream));
    if (!openVideoCodec()) {
        diagnose(QStringLiteral("解码器载入失败"));
        return false;
    }
    videoFrame_ = av_frame_alloc();
    transferFrame_ = av_frame_alloc();
    // The size is taken after the codec is open; a width or height of 0 makes the whole video side
    // unavailable.
    videoWidth = static_cast<float>(videoCodec_->width);
    videoHeight = static_cast<float>(videoCodec_->height);
    return videoFrame_ && transferFrame_ && videoWidth > 0 && videoHeight > 0;
}

int VEMediaDecoder::videoThreadCount() const
{
    return videoCodec_ ? videoCodec_->thread_count : 0;
}

bool VEMediaDecoder::openVideoCodec()
{
    const AVStream* stream = videoFormat_->streams[videoStream_];
    const AVCodecID id = stream->codecpar->codec_id;
    const AVCodec* decoder = avcodec_find_decoder(id);
    if (!decoder) {
        diagnose(QStringLiteral("[%1] 解码器不支持!\n").arg(QString::fromLatin1(avcodec_get_name(id))));
        return false;
    }
    // A stream in one of these picture formats is not played as video: open then sets
    // videoUnavailable and goes on with the sound.
    if (decoder->id == AV_CODEC_ID_PNG || decoder->id == AV_CODEC_ID_JPEG2000) {
        diagnose(QStringLiteral("[%1] 解码器为图片格式!\n").arg(QString::fromLatin1(decoder->name)));
        return false;
    }
    auto share = std::make_unique<media::VideoDecoderShare>();

    // Hardware first for the codecs the machine's video engine decodes, then
    // software; the device is the machine's VAAPI render node when it has one.
    const bool hardwareCodec = id == AV_CODEC_ID_MPEG4 || id == AV_CODEC_ID_H264 || id == AV_CODEC_ID_HEVC;
    // Attempt 0 is hardware, attempt 1 software. The first is skipped for other codecs, when
    // hardware decoding is switched off or when there is no device; if its codec does not open,
    // the second still runs.
    for (int attempt = 0; attempt < 2; ++attempt) {
        const bool hardware = attempt == 0;
        if (hardware && !(hardwareCodec && useHardwareDecoding))
            continue;
        AVBufferRef* device = hardware ? media::createHardwareDecodeDevice() : nullptr;
        if (hardware && !device)
            continue;
        AVCodecContext* context = contextFor(stream, decoder);
        if (!context) {
            av_buffer_unref(&device);
            return false;
        }
        context->flags2 |= AV_CODEC_FLAG2_FAST;
        context->flags |= AV_CODEC_FLAG_BITEXACT | AV_CODEC_FLAG_OUTPUT_CORRUPT;
        context->skip_loop_filter = AVDISCARD_DEFAULT;
        context->skip_idct = AVDISCARD_DEFAULT;
        context->skip_frame = AVDISCARD_DEFAULT;
        context->thread_count = share->threads();
        if (device) {
            // The context gets a reference of its own, so the local one can be dropped below on
            // both paths; unreferencing a null device does nothing.
            context->hw_device_ctx = av_buffer_ref(device);
            // This replaces the shared thread count set just above: hardware decoding runs with
            // one thread.
            context->thread_count = 1;
            context->hwaccel_flags |= AV_HWACCEL_FLAG_IGNORE_LEVEL;
        }
        av_buffer_unref(&device);
        if (avcodec_open2(context, decoder, nullptr) == 0) {
            videoCodec_ = context;
            if (hardware) {
                // A further reference is kept for the decoder object, independent of the codec
                // context's; media_decoder_close releases it.
                hardwareDevice_ = av_buffer_ref(context->hw_device_ctx);
                hardwareName_ = media::hardwareDecodeDeviceName();
            } else {
                // Kept as long as the software codec that uses its thread count. On the hardware
                // path the share is destroyed on return.
                videoShare_ = std::move(share);
            }
            return true;
        }
        avcodec_free_context(&context);
        diagnose(QStringLiteral("[%1] 打开解码器失败!\n").arg(QString::fromLatin1(decoder->name)));
    }
    return false;
}

// Reads the tags and the attached picture before it looks for a sound stream, so a file without
// sound still yields them although the result is false. With a shared container audioFormat_ is
// the same pointer as videoFormat_ and must not be closed twice.
bool VEMediaDecoder::setUpAudio(const char* path)
{
    if (sharedContainer_ && videoFormat_) {
        audioFormat_ = videoFormat_;
    } else {
        if (media::openLocalInput(path, &audioFormat_) < 0)
            return false;
        // A container whose header lists its streams, none of them sound,
        // has no sound to find: the search for stream facts, which decodes a
        // picture, is spared (its tags come from the header).
        const auto isSound = [](const AVStream* stream) {
            return stream->codecpar->codec_type == AVMEDIA_TYPE_AUDIO;
        };
        AVStream* const* streams = audioFormat_->streams;
        // AVFMTCTX_NOHEADER means that streams may still turn up while packets are read, so for
        // such a container the list at this point proves nothing.
        const bool soundless = !(audioFormat_->ctx_flags & AVFMTCTX_NOHEADER)
                               && std::none_of(streams, streams + audioFormat_->nb_streams, isSound);
        if (!soundless && avformat_find_stream_info(audioFormat_, nullptr) < 0) {
            diagnose(QStringLiteral("检查数据流失败"));
            return false;
        }
    }
    // Tags are kept, never printed.
    const AVDictionaryEntry* entry = nullptr;
    // The previous entry is passed back in to get the next one, and null ends the walk. The byte
    // arrays copy the text, so the tags outlive the container. Keys are compared exactly: "Artist"
    // is not taken for "artist".
    while ((entry = av_dict_get(audioFormat_->metadata, "", entry, AV_DICT_IGNORE_SUFFIX))) {
        const QByteArray key(entry->key);
        const QByteArray value(entry->value);
        if (key == "artist")
            tagArtist = value;
        else if (key == "title")
            tagTitle = value;
        else if (key == "album")
            tagAlbum = value;
        else if (key == "TYER")
            tagYear = value;
        else if (key == "Tagging time")
            tagTaggingTime = value;
    }
    tagsRead = true;
    for (unsigned i = 0; i < audioFormat_->nb_streams; ++i) {
        const AVStream* stream = audioFormat_->streams[i];
        // The first attached picture is copied out and the search ends; the packet that holds it
        // belongs to the stream.
        if (stream->disposition & AV_DISPOSITION_ATTACHED_PIC) {
            attachedPicture = QByteArray(reinterpret_cast<const char*>(stream->attached_pic.data),
                                         stream->attached_pic.size);
            break;
        }
    }
    int index = av_find_best_stream(audioFormat_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    if (index < 0) {
        for (unsigned i = 0; i < audioFormat_->nb_streams; ++i)
            if (audioFormat_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO) {
                index = static_cast<int>(i);
                break;
            }
    }
    if (index < 0)
        return false;
    // A container of its own reads the sound alone: the demuxer skips the
    // other streams' packets instead of handing them over to be dropped.
    if (audioFormat_ != videoFormat_)
        for (unsigned i = 0; i < audioFormat_->nb_streams; ++i)
            if (int(i) != index)
                audioFormat_->streams[i]->discard = AVDISCARD_ALL;
    // A stream whose decoder cannot open leaves the audio side unavailable,
    // rather than open with nothing to read.
    if (!setUpAudioStream(index))
        return false;
    // Set after the decoder has opened, so a stream that failed is not recorded as the one in use.
    audioStream_ = index;
    return true;
}

// Opens the decoder, fills in what the stream leaves out, sets up the resampler and primes the
// first frame. audioFormat_ must be open. On failure the codec context is freed again.
bool VEMediaDecoder::setUpAudioStream(int index)
{
    const AVStream* stream = audioFormat_->streams[index];
    const AVCodec* decoder = avcodec_find_decoder(stream->codecpar->codec_id);
    if (!decoder)
        return false;
    AVCodecContext* context = contextFor(stream, decoder);
    if (!context)
        return false;
    if (avcodec_open2(context, decoder, nullptr) < 0) {
        avcodec_free_context(&context);
        return false;
    }
    // Except for AMR-NB, a missing rate becomes 44100 and a missing channel count the output's, so
    // that the resampler gets a complete input description.
    if (context->codec_id != AV_CODEC_ID_AMR_NB) {
        if (context->sample_rate == 0)
            context->sample_rate = 44100;
        if (context->ch_layout.nb_channels == 0)
            av_channel_layout_default(&context->ch_layout, outputChannels);
        else if (context->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            // The count is saved first because uninit clears the layout. Two channels without a
            // stated order become the default layout for two, stereo.
            const int count = context->ch_layout.nb_channels;
            av_channel_layout_uninit(&context->ch_layout);
            av_channel_layout_default(&context->ch_layout, count);
        }
    }
    audioCodec_ = context;
    audioStreamCodecId = context->codec_id;
    audioStreamSampleRate = context->sample_rate;
    audioStreamChannels = context->ch_layout.nb_channels;
    audioStreamSampleFormat = context->sample_fmt;
    audioStreamBitRate = context->bit_rate;

    configureResampler(context->sample_fmt, context->sample_rate, &context->ch_layout);
    audioFrame_ = av_frame_alloc();
    if (!audioFrame_) {
        swr_free(&resampler_);
        avcodec_free_context(&audioCodec_);
        return false;
    }
    double unusedRate = 0;
    media_decoder_stream_timing(stream, &unusedRate, &audioTimeBase_, 0.004);
    audioStartPts_ = startPtsOf(audioFormat_, stream, audioStartPts_);
    // The current audio frame starts primed at the stream's start, without
    // samples or duration, so the first read starts at the beginning.
    audioFrame_->best_effort_timestamp = audioStartPts_;
    audioFrame_->pts = audioStartPts_;
    audioFrame_->pkt_dts = 0;
    audioFrame_->pkt_duration = 0;
    audioFrame_->sample_rate = context->sample_rate;
    audioFrame_->format = context->sample_fmt;
    // The frame gets its own copy of the layout, which is released together with the frame.
    av_channel_layout_copy(&audioFrame_->ch_layout, &context->ch_layout);
    audioFramePrimed_ = true;
    return true;
}

bool VEMediaDecoder::configureResampler(int format, int rate, const AVChannelLayout* layout)
{
    return configureResampler(&resampler_, &resamplerInput_, format, rate, layout);
}

bool VEMediaDecoder::configureResampler(SwrContext** resampler, ResamplerInput* input, int format, int rate,
                                        const AVChannelLayout* layout)
{
    // The mask tells layouts with the same number of channels apart. It is read for the native
    // order alone, since the union holds something else in other orders; those are recorded as 0.
    const uint64_t mask = layout->order == AV_CHANNEL_ORDER_NATIVE ? layout->u.mask : 0;
    if (*resampler && format == input->format && rate == input->rate && layout->nb_channels == input->channels
        && mask == input->mask)
        return true;
    // Reached when there is no resampler yet or the input changed in format, rate, channel count
    // or mask. Samples still held inside the old resampler go with it.
    swr_free(resampler);
    *input = {format, rate, layout->nb_channels, mask};
    AVChannelLayout out;
    av_channel_layout_default(&out, outputChannels);
    const bool made = media::makeResampler(resampler, &out, AV_SAMPLE_FMT_S16, outputSampleRate, layout, format, rate);
    // The output layout is needed just for the call above.
    av_channel_layout_uninit(&out);
    return made;
}

std::pair<double, double> VEMediaDecoder::media_decoder_stream_timing(const AVStream* stream, double* frameRateOut,
                                                                      double* timeBaseOut, double defaultTimeBase)
{
    // A null stream is accepted and gives the default. A time base or rate with a zero numerator
    // or denominator counts as not stated, which also avoids dividing by zero.
    double timeBase = defaultTimeBase;
    if (stream && stream->time_base.num != 0 && stream->time_base.den != 0)
        timeBase = av_q2d(stream->time_base);
    // Used when the stream states no frame rate: a default time base of 0.04 gives 25. Otherwise
    // r_frame_rate wins over avg_frame_rate.
    double rate = timeBase > 0 ? 1.0 / timeBase : 0;
    if (stream && stream->r_frame_rate.num != 0 && stream->r_frame_rate.den != 0)
        rate = av_q2d(stream->r_frame_rate);
    else if (stream && stream->avg_frame_rate.num != 0 && stream->avg_frame_rate.den != 0)
        rate = av_q2d(stream->avg_frame_rate);
    // The cap of 60 applies when the caller asks for the frame rate: 120 is then stored and
    // returned as 60. Without that pointer the returned rate is uncapped.
    if (frameRateOut) {
        rate = std::min(rate, 60.0);
        *frameRateOut = rate;
    }
    if (timeBaseOut)
        *timeBaseOut = timeBase;
    return {timeBase, rate};
}

// Reads the container that is in use and gives 0 when it states no length. Integer division makes
// the result whole seconds: 12,900,000 microseconds give 12.
double VEMediaDecoder::media_decoder_duration() const
{
    const AVFormatContext* format = videoUnavailable ? audioFormat_ : videoFormat_;
    if (!format || format->duration == AV_NOPTS_VALUE || format->duration <= 0)
        return 0;
    return static_cast<double>(format->duration / AV_TIME_BASE);
}

// The result is a length in seconds, not a count: 250 video packets at 25 frames per second give
// 10.0. Packets are read from the current position to the end, so the container has to be sought
// back before it is read again.
double VEMediaDecoder::media_decoder_count_frames()
{
    if (!videoFormat_ || videoStream_ < 0 || frameRate <= 0)
        return 0;
    AVPacket* packet = av_packet_alloc();
    int64_t count = 0;
    while (av_read_frame(videoFormat_, packet) >= 0) {
        if (packet->stream_index == videoStream_)
            ++count;
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return static_cast<double>(count) / frameRate;
}

// Runs once; a further call, such as the destructor's after an explicit close, returns at the
// guard. The FFmpeg free functions used here accept null, so a decoder that opened halfway can be
// closed too.
void VEMediaDecoder::media_decoder_close()
{
    if (closed_)
        return;
    closed_ = true;
    dropPending();
    av_packet_free(&workPacket_);
    av_frame_free(&videoFrame_);
    av_frame_free(&transferFrame_);
    av_frame_free(&scratchFrame_);
    av_frame_free(&scratchAudio_);
    for (AVPacket*& packet : sendQueue_)
        av_packet_free(&packet);
    sendQueue_.clear();
    closeExtras();
    avcodec_free_context(&videoCodec_);
    videoShare_.reset();
    // In shared mode both names point to one container. Clearing the audio one first keeps the
    // second close below from touching freed memory.
    if (audioFormat_ == videoFormat_)
        audioFormat_ = nullptr;
    avformat_close_input(&videoFormat_);
    av_frame_free(&audioFrame_);
    avcodec_free_context(&audioCodec_);
    avformat_close_input(&audioFormat_);
    if (audioFifo_) {
        av_audio_fifo_free(audioFifo_);
        // av_audio_fifo_free takes the pointer by value and cannot clear it, unlike the calls that
        // take its address; the same holds for the scaler.
        audioFifo_ = nullptr;
    }
    swr_free(&resampler_);
    sws_freeContext(scaler_);
    scaler_ = nullptr;
    avcodec_free_context(&probeVideoCodec_);
    avcodec_free_context(&probeAudioCodec_);
    avformat_close_input(&probeFormat_);
    av_buffer_unref(&hardwareDevice_);
    hasVideoFrame_ = false;
}

// ---- Probe ----

QString VEMediaDecoder::media_decoder_probe(const QString& path)
{
    const QByteArray local = foundation::fileSystemName(path);
    return media_decoder_probe(local.constData());
}

// Returns an empty string on success and an error text otherwise. It works on a container and
// codecs of its own, apart from the ones opened for playback, and frees those of the previous
// probe first, so it can be called again.
QString VEMediaDecoder::media_decoder_probe(const char* path)
{
    avcodec_free_context(&probeVideoCodec_);
    avcodec_free_context(&probeAudioCodec_);
    avformat_close_input(&probeFormat_);
    if (!path || media::openLocalInput(path, &probeFormat_) < 0)
        return QStringLiteral("FFmpeg open input failed");
    if (avformat_find_stream_info(probeFormat_, nullptr) < 0)
        return QStringLiteral("FFmpeg find stream info failed");
    // Measured once the rest is probed: it reads the file's end.
    const auto containerDuration = [this] {
        const double stated = probeFormat_->duration > 0 ? static_cast<double>(probeFormat_->duration) / 1000000.0 : 0.0;
        return media::lengthTheStreamsHold(probeFormat_, stated);
    };
    // A first value from the header, in seconds, so that duration is filled even when a later step
    // returns an error; the measured length replaces it at the end.
    duration = probeFormat_->duration > 0 ? static_cast<double>(probeFormat_->duration) / 1000000.0 : 0.0;

    // Skipped when the decoder was opened for sound alone or found no usable video; otherwise a
    // file without a video stream is an error here.
    if (!videoUnavailable) {
        const AVCodec* decoder = nullptr;
        const int index = av_find_best_stream(probeFormat_, AVMEDIA_TYPE_VIDEO, -1, -1, &decoder, 0);
        if (index < 0) {
            diagnose(QStringLiteral("没有找到第一个视频流"));
            return QStringLiteral("Find not video stream");
        }
        const AVStream* stream = probeFormat_->streams[index];
        decoder = avcodec_find_decoder(stream->codecpar->codec_id);
        if (!decoder)
            return QStringLiteral("FFmpeg findn't video decoder");
        rotationDegrees = streamRotation(stream);
        rotation = static_cast<float>(rotationDegrees);
        videoCodecId = stream->codecpar->codec_id;
        probeVideoCodec_ = contextFor(stream, decoder);
        if (!probeVideoCodec_)
            return QStringLiteral("FFmpeg open video decoder failed");
        // In thousands of bits per second: 4,500,000 becomes 4500. A rate that is not stated, or
        // lies below 1000 bits, comes out as 0 and is replaced by 1000.
        videoBitRate = probeVideoCodec_->bit_rate / 1000;
        if (videoBitRate == 0)
            videoBitRate = 1000;
        // The picture as it is shown: pixels that are not square (DV, HDV,
        // a DVD's picture) widen or narrow it by their aspect ratio, the
        // container's before the stream's, as players take it.
        probeWidth = static_cast<float>(probeVideoCodec_->width);
        probeHeight = static_cast<float>(probeVideoCodec_->height);
        AVRational pixel = stream->sample_aspect_ratio;
        if (pixel.num <= 0 || pixel.den <= 0)
            pixel = stream->codecpar->sample_aspect_ratio;
        // The height stays and the width changes: 720 pixels with an aspect of 64:45 are shown as
        // 1024.
        if (pixel.num > 0 && pixel.den > 0 && pixel.num != pixel.den)
            probeWidth = static_cast<float>(std::round(probeVideoCodec_->width * av_q2d(pixel)));
        if (avcodec_open2(probeVideoCodec_, decoder, nullptr) < 0)
            return QStringLiteral("FFmpeg open video decoder failed");
        const AVRational average = stream->avg_frame_rate;
        const AVRational real = stream->r_frame_rate;
        // Here the average rate comes first, then r_frame_rate, then 25, while
        // media_decoder_stream_timing asks for r_frame_rate first.
        probeFrameRate = average.num && average.den ? av_q2d(average) : real.num && real.den ? av_q2d(real) : 25.0;
        probeFrameRate = std::min(probeFrameRate, 60.0);

        // The first group of pictures: packets fed to the decoder until the
        // second key frame comes out of it.
        AVPacket* packet = av_packet_alloc();
        AVFrame* frame = av_frame_alloc();
        int keys = 0;
        int64_t counted = 0;
        // counted is the number of packets the decoder accepted before the one that brought out
        // the second key frame. With key frames at packets 0 and 12 and no decoder delay, packets
        // 0 to 11 are counted, which gives 12.
        while (keys < 2 && av_read_frame(probeFormat_, packet) >= 0) {
            if (packet->stream_index == index && avcodec_send_packet(probeVideoCodec_, packet) == 0) {
                bool second = false;
                // The decoder may hand out several frames for one packet or none, so it is drained
                // until it has no more or the second key frame appears.
                while (!second && avcodec_receive_frame(probeVideoCodec_, frame) == 0) {
                    probeDecodedPicture = true;
                    if (frame->key_frame && ++keys == 2)
                        second = true;
                    av_frame_unref(frame);
                }
                if (!second)
                    ++counted;
            }
            av_packet_unref(packet);
        }
        // A short file may still hold its only pictures in the decoder.
        if (!probeDecodedPicture && avcodec_send_packet(probeVideoCodec_, nullptr) == 0
            && avcodec_receive_frame(probeVideoCodec_, frame) == 0) {
            probeDecodedPicture = true;
            av_frame_unref(frame);
        }
        av_frame_free(&frame);
        av_packet_free(&packet);
        // Measured in packets, not seconds. If no second key frame comes, it is the number of
        // video packets accepted up to the end of the file.
        keyFrameInterval = static_cast<double>(counted);
    }

    // A file without sound is a valid result, so the text returned is empty.
    if (av_find_best_stream(probeFormat_, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0) < 0) {
        hasAudio = false;
        duration = containerDuration();
        return QString();
    }
    hasAudio = true;
    const AVStream* audio = nullptr;
    // Takes the first sound stream in the container's order, whichever one av_find_best_stream
    // preferred. One is known to exist, so audio is not null after the loop.
    for (unsigned i = 0; i < probeFormat_->nb_streams && !audio; ++i)
        if (probeFormat_->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_AUDIO)
            audio = probeFormat_->streams[i];
    const AVCodec* decoder = avcodec_find_decoder(audio->codecpar->codec_id);
    if (!decoder)
        return QStringLiteral("FFmpeg findn't audio decoder");
    probeAudioCodec_ = contextFor(audio, decoder);
    if (!probeAudioCodec_ || avcodec_open2(probeAudioCodec_, decoder, nullptr) < 0)
        return QStringLiteral("FFmpeg open audio decoder failed");
    audioCodecId = audio->codecpar->format == AV_SAMPLE_FMT_NONE ? 0 : audio->codecpar->codec_id;
    audioBitRate = audio->codecpar->bit_rate / 1000;
    // Lossless streams (FLAC, ALAC) carry no rate of their own: a sound
    // file's rate is the file's. Without one the file would count as
    // undecodable and be refused as damaged.
    if (audioBitRate == 0)
        audioBitRate = probeFormat_->bit_rate / 1000;
    if (audioBitRate == 0)
        audioBitRate = probeAudioCodec_->bit_rate_tolerance / 1000;
    sampleRate = audio->codecpar->sample_rate;
    channels = audio->codecpar->ch_layout.nb_channels;
    duration = containerDuration();
    return QString();
}

// ---- Speed segments and time conversions ----

double VEMediaDecoder::media_decoder_media_to_play(double x) const
{
    // Without segments both time scales are the same. Otherwise each stretch of media time is
    // divided by its speed. With speed 2 from 0 s and 0.5 from 4 s, media time 6 gives 4 / 2 + 2 /
    // 0.5 = 6 s of play time.
    if (speedSegments_.empty())
        return x;
    // Time before the first segment runs at normal speed and is counted one to one.
    double play = std::min(x, static_cast<double>(speedSegments_.front().start));
    for (size_t i = 0; i < speedSegments_.size(); ++i) {
        const double start = speedSegments_[i].start;
        // Ending the loop here relies on the order by start that media_decoder_set_speeds
        // establishes.
        if (start > x)
            break;
        const double end = i + 1 < speedSegments_.size() ? std::min<double>(speedSegments_[i + 1].start, x) : x;
        // The floor of 0.01 keeps a speed of 0 from dividing by zero. media_decoder_play_to_media
        // uses the same floor, so the two conversions stay inverse to each other.
        play += (end - start) / std::max<double>(speedSegments_[i].speed, 0.01);
    }
    return play;
}

double VEMediaDecoder::media_decoder_play_to_media(double y) const
{
    // The inverse of media_decoder_media_to_play. With speed 2 from 0 s and 0.5 from 4 s, play
    // time 6 uses 2 s for the first 4 s of media, and the remaining 4 s cover 2 more: the result
    // is 6.
    if (speedSegments_.empty())
        return y;
    const double first = std::min(y, static_cast<double>(speedSegments_.front().start));
    double media = first;
    double left = y - first;
    // A remainder under 0.1 ms counts as used up, so rounding does not carry the walk into another
    // segment.
    for (size_t i = 0; i < speedSegments_.size() && left >= 0.0001; ++i) {
        const double speed = std::max<double>(speedSegments_[i].speed, 0.01);
        double span = speed * left;
        // A segment ends where the next begins; the last one has no end and takes all the time
        // that is left.
        if (i + 1 < speedSegments_.size())
            span = std::min<double>(span, speedSegments_[i + 1].start - speedSegments_[i].start);
        media += span;
        left -= span / speed;
    }
    return media;
}

double VEMediaDecoder::media_decoder_speed_at(double mediaSeconds) const
{
    // With segments the last one starting at or before the time decides, and before the first the
    // speed is 1.0. currentSpeed_ counts just when there are none.
    if (speedSegments_.empty())
        return currentSpeed_;
    double speed = 1.0;
    for (const VESpeedSegment& segment : speedSegments_)
        if (segment.start <= mediaSeconds)
            speed = std::max<double>(segment.speed, 0.01);
    return speed;
}

// Segments are placed in media time, so the play time is converted before the lookup.
double VEMediaDecoder::media_decoder_speed_at_play(double playSeconds) const
{
    if (speedSegments_.empty())
        return currentSpeed_;
    return media_decoder_speed_at(media_decoder_play_to_media(playSeconds));
}

void VEMediaDecoder::media_decoder_set_speeds(std::vector<VESpeedSegment> segments, double t)
{
    speedSegments_ = std::move(segments);
    // The conversions and the lookup walk the segments in order of start and would give wrong
    // times on an unsorted list.
    std::sort(speedSegments_.begin(), speedSegments_.end(),
              [](const VESpeedSegment& a, const VESpeedSegment& b) { return a.start < b.start; });
    constantSpeed_ = media_decoder_speed_at_play(t);
    if (!speedSegments_.empty())
        currentSpeed_ = constantSpeed_;
    // t is play time. It is converted with the new segments, so they have to be in place before
    // the seek. No seek is made once an abort has been requested.
    if (!abortRequested_)
        media_decoder_seek_video_default(media_decoder_play_to_media(t));
}

// t goes to the seek without conversion. Stored segments are left alone, and while there are any,
// media_decoder_speed_at answers from them and not from this speed.
void VEMediaDecoder::media_decoder_set_constant_speed(double speed, double t)
{
    constantSpeed_ = speed;
    currentSpeed_ = speed;
    media_decoder_seek_video_default(t);
}

// Rounds down for times from 0 on: 0.99 s at 25 frames per second is 24.75 and gives frame 24.
// media_decoder_time_of_frame_index returns that frame's start, 0.96 s.
int64_t VEMediaDecoder::media_decoder_frame_index_of(double playSeconds) const
{
    return static_cast<int64_t>(playSeconds * playFrameRate);
}

double VEMediaDecoder::media_decoder_time_of_frame_index(int64_t index) const
{
    return playFrameRate > 0 ? static_cast<double>(index) / playFrameRate : 0;
}

// ---- Small operations ----

VEFrameData VEMediaDecoder::media_decoder_silence(double time) const
{
    VEFrameData record;
    record.kind = 2;
    record.length = 1024;
    record.time = time;
    // The record always holds 1024 samples per channel, so its length follows from the output
    // rate: at 48000 Hz it lasts about 21.3 ms.
    record.frameDuration = outputSampleRate > 0 ? 1024.0 / outputSampleRate : 0.023219954648526078;
    // Two bytes for each 16-bit sample: 1024 samples in two channels take 4096 bytes.
    const size_t bytes = static_cast<size_t>(1024) * outputChannels * 2;
    // Zeroed memory is silence in signed 16-bit sound. The buffer comes from FFmpeg's allocator,
    // so it has to be released with av_free, and it is null when memory runs out.
    record.data = av_mallocz(bytes);
    return record;
}

// True when decoded samples already match the output in format, rate and channel count.
// AV_SAMPLE_FMT_S16 is the interleaved form, so planar 16-bit sound does not match. False without
// an open sound codec.
bool VEMediaDecoder::media_decoder_audio_is_output_format() const
{
    return audioCodec_ && audioCodec_->sample_fmt == AV_SAMPLE_FMT_S16
           && audioCodec_->sample_rate == outputSampleRate && audioCodec_->ch_layout.nb_channels == outputChannels;
}

// One leading delimiter adds no piece, while other empty pieces become "#" so that positions are
// kept: ",a,,b" split at the comma gives "a", "#", "b". Empty text gives a single "#".
QStringList VEMediaDecoder::media_decoder_split(const QString& text, QChar delimiter)
{
    QStringList pieces = text.split(delimiter);
    if (text.startsWith(delimiter) && !pieces.isEmpty())
        pieces.removeFirst();
    for (QString& piece : pieces)
        if (piece.isEmpty())
            piece = QStringLiteral("#");
    return pieces;
}

// Expects hours, minutes and seconds: "01:02:03.5" gives 3600 + 120 + 3.5 = 3723.5. Fewer than
// three parts give 0, a part that is no number counts as 0, and parts after the third are ignored.
double VEMediaDecoder::media_decoder_parse_clock(const QString& text)
{
    const QStringList parts = text.split(QLatin1Char(':'));
    if (parts.size() < 3)
        return 0;
    return parts[0].toDouble() * 3600 + parts[1].toDouble() * 60 + parts[2].toDouble();
}

// Format 8 gives 4 bytes; numbers outside the table, such as -1 or 12, give 2.
int32_t VEMediaDecoder::media_decoder_bytes_per_sample(int32_t format)
{
    static const int32_t sizes[] = {1, 2, 4, 4, 8, 1, 2, 4, 4, 8, 8, 8};
    return format >= 0 && format < 12 ? sizes[format] : 2;
}

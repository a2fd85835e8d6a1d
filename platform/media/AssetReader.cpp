/*
 * Reads a media file's video and sound as timed pictures and 16-bit sound blocks. Each wanted
 * track opens the file for itself with its own demuxer and decoder, so reading one does not
 * advance the other. Video frames leave the reader still as decoder output and become pixel
 * buffers when first asked for, through a converter the frames share; sound is resampled at once
 * to the settings' rate and channels. Calls that read or seek use the tracks without a lock, so
 * they must not overlap.
 */
#include "platform/media/AssetReader.h"

#include "platform/media/AudioResampler.h"
#include "platform/media/FrameColour.h"
#include "platform/media/MediaInput.h"
#include "platform/media/PixelBufferPool.h"

#include <algorithm>
#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/channel_layout.h>
#include <libavutil/display.h>
#include <libswresample/swresample.h>
}

namespace media {

namespace {
// Free picture blocks a reader keeps for reuse: the holders downstream
// (the shown picture, the one being composed, a texture wrapping it) give
// theirs back as the next ones arrive.
constexpr int kPooledPictures = 3;

} // namespace

// Shared by the reader and the frames it hands out, so a frame can still be converted after the
// reader is gone. The mutex covers both the converter and `shown`.
struct VideoFrame::Converter {
    explicit Converter(QSize outputSize) : converter(outputSize, kPooledPictures) {}
    std::mutex mutex;
    BGRAFrameConverter converter;

    std::shared_ptr<const ShownVideoSize> shown;

    PixelBufferPtr convert(const AVFrame* frame)
    {
        // Held over both calls, so that frames converted on different threads take turns and each
        // uses the size set just before it. With no size to follow, an empty one is passed.
        std::lock_guard lock(mutex);
        converter.setShownSize(shown ? shown->get() : QSize());
        return converter.convert(frame);
    }
};

VideoFrame::~VideoFrame()
{
    av_frame_free(&frame_);
}

// Converts on the first call and returns the kept picture afterwards; the lock stops two callers
// from converting the same frame twice. The decoded frame is freed even if conversion gives
// nothing, so later calls then return null without another try.
PixelBufferPtr VideoFrame::imageBuffer()
{
    std::lock_guard lock(mutex_);
    if (!image_ && frame_ && converter_) {
        image_ = converter_->convert(frame_);
        // The decoder's planes are not needed once the picture is made.
        av_frame_free(&frame_);
    }
    return image_;
}

struct AssetReader::Track {
    // Released after the destructor's body has closed the codec, because members are destroyed
    // once the body is done.
    std::unique_ptr<VideoDecoderShare> share; // a video track's, while its decoder is open
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwrContext* resampler = nullptr;
    // What the resampler takes: a sound frame unlike it is converted by a new one.
    int resamplerFormat = -1;
    int resamplerRate = 0;
    int resamplerChannels = 0;
    int stream = -1;
    double timeBase = 0;
    int64_t start = 0;
    // Set once the decoder has been told that no more packets come; seek clears it so that reading
    // can start again.
    bool drained = false;

    // Also cleans up a track whose opening stopped halfway: these functions accept pointers that
    // are still null.
    ~Track()
    {
        swr_free(&resampler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // The next decoded frame of the track, or false at the end.
    bool decodeNext()
    {
        // Asks the decoder for a frame before feeding it, since one packet may yield several
        // frames and a frame may need several packets.
        for (;;) {
            const int received = avcodec_receive_frame(codec, frame);
            if (received == 0)
                return true;
            if (received == AVERROR_EOF)
                return false;
            if (av_read_frame(format, packet) < 0) {
                if (drained)
                    return false;
                // An empty packet starts draining: the decoder then gives out the frames it still
                // holds and ends with AVERROR_EOF. Without it the last pictures of a stream with
                // reordered frames would be lost.
                avcodec_send_packet(codec, nullptr);
                drained = true;
                continue;
            }
            // Packets of the file's other streams are dropped here. A send error is not acted on,
            // so a damaged packet is passed over and reading goes on.
            if (packet->stream_index == stream)
                avcodec_send_packet(codec, packet);
            av_packet_unref(packet);
        }
    }

    // Seconds since the track's own start: with a time base of 1/1000 and a start of 500, stamp
    // 2500 gives 2.0. A frame without any stamp is placed at 0.
    double timeOf(const AVFrame* f) const
    {
        const int64_t stamp = f->best_effort_timestamp != AV_NOPTS_VALUE ? f->best_effort_timestamp : f->pts;
        return stamp == AV_NOPTS_VALUE ? 0 : static_cast<double>(stamp - start) * timeBase;
    }
};

AssetReader::AssetReader() = default;
AssetReader::~AssetReader() = default;

// A track that cannot be opened is dropped and the other still serves, so callers should ask
// hasVideoTrack and hasAudioTrack. Null comes back only when no track is left, which includes
// settings that ask for neither.
std::unique_ptr<AssetReader> AssetReader::open(const QString& path, const AssetReaderSettings& settings)
{
    std::unique_ptr<AssetReader> reader(new AssetReader());
    reader->settings_ = settings;
    if (settings.video) {
        reader->video_ = std::make_unique<Track>();
        if (!reader->openTrack(*reader->video_, path, true))
            reader->video_.reset();
    }
    if (settings.audio) {
        reader->audio_ = std::make_unique<Track>();
        if (!reader->openTrack(*reader->audio_, path, false))
            reader->audio_.reset();
    }
    if (!reader->video_ && !reader->audio_)
        return nullptr;
    return reader;
}

// Returns false at the first step that fails and leaves what was already made to the Track's
// destructor, as open() then resets the track.
bool AssetReader::openTrack(Track& track, const QString& path, bool video)
{
    if (openLocalInput(path, &track.format) < 0 || avformat_find_stream_info(track.format, nullptr) < 0)
        return false;
    // The container counts in microseconds, so 12,500,000 becomes 12.5 seconds. Both tracks set
    // the same member, and an unknown length leaves it as it was.
    if (track.format->duration > 0)
        duration_ = static_cast<double>(track.format->duration) / AV_TIME_BASE;
    const AVCodec* decoder = nullptr;
    track.stream = av_find_best_stream(track.format, video ? AVMEDIA_TYPE_VIDEO : AVMEDIA_TYPE_AUDIO, -1, -1,
                                       &decoder, 0);
    if (track.stream < 0 || !decoder)
        return false;
    const AVStream* stream = track.format->streams[track.stream];
    track.codec = avcodec_alloc_context3(decoder);
    if (!track.codec || avcodec_parameters_to_context(track.codec, stream->codecpar) < 0)
        return false;
    // Tells the decoder the unit of the packets' stamps, which it cannot learn from the codec
    // parameters.
    track.codec->pkt_timebase = stream->time_base;
    if (video) {
        track.share = std::make_unique<VideoDecoderShare>();
        // Has to be set before avcodec_open2, which creates the decoder's threads.
        track.codec->thread_count = track.share->threads();
    }
    if (avcodec_open2(track.codec, decoder, nullptr) < 0)
        return false;
    track.frame = av_frame_alloc();
    track.packet = av_packet_alloc();
    if (!track.frame || !track.packet)
        return false;
    track.timeBase = av_q2d(stream->time_base);
    track.start = stream->start_time != AV_NOPTS_VALUE ? stream->start_time : 0;
    if (video) {
        const QSize size(track.codec->width, track.codec->height);
        if (size.isEmpty())
            return false;
        outputSize_ = outputSizeFor(size, settings_.maximumVideoSize);
        size_t bytes = 0;
        const uint8_t* matrix = av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, &bytes);
        // A display matrix is nine 32-bit numbers; shorter side data is ignored and rotation_
        // stays as it was.
        if (matrix && bytes >= 9 * sizeof(int32_t)) {
            const double angle = -av_display_rotation_get(reinterpret_cast<const int32_t*>(matrix));
            // Brings the angle into 0 to 359: -90 leaves a remainder of -90, and adding 360 gives
            // 270. A matrix without a usable rotation yields NaN, which must not reach lround.
            if (std::isfinite(angle))
                rotation_ = (static_cast<int>(std::lround(angle)) % 360 + 360) % 360;
        }
    } else {
        if (track.codec->ch_layout.order == AV_CHANNEL_ORDER_UNSPEC) {
            // Read before the uninit below, which resets the layout and its channel count. The
            // default layout for that count then gives the resampler named channels to mix from.
            const int count = std::max(1, track.codec->ch_layout.nb_channels);
            av_channel_layout_uninit(&track.codec->ch_layout);
            av_channel_layout_default(&track.codec->ch_layout, count);
        }
        if (!fitResampler(track, &track.codec->ch_layout, track.codec->sample_fmt, track.codec->sample_rate))
            return false;
    }
    return true;
}

// Makes sure the track's resampler suits sound of this format, rate and channel count. Called once
// at opening with the decoder's values and then for every decoded frame, so the early return is
// the usual path.
bool AssetReader::fitResampler(Track& track, const AVChannelLayout* layout, int format, int rate) const
{
    if (track.resampler && track.resamplerFormat == format && track.resamplerRate == rate &&
        track.resamplerChannels == layout->nb_channels)
        return true;
    AVChannelLayout in;
    if (layout->order == AV_CHANNEL_ORDER_UNSPEC)
        av_channel_layout_default(&in, std::max(1, layout->nb_channels));
    else if (av_channel_layout_copy(&in, layout) < 0)
        return false;
    AVChannelLayout out;
    av_channel_layout_default(&out, std::max(1, settings_.audioChannels));
    const bool made = makeResampler(&track.resampler, &out, AV_SAMPLE_FMT_S16, settings_.audioSampleRate, &in, format, rate);
    av_channel_layout_uninit(&out);
    av_channel_layout_uninit(&in);
    // After a failure the record holds values no usable frame has, so the next frame tries to make
    // a resampler again.
    track.resamplerFormat = made ? format : -1;
    track.resamplerRate = made ? rate : 0;
    track.resamplerChannels = made ? layout->nb_channels : 0;
    return made;
}

bool AssetReader::hasVideoTrack() const { return video_ != nullptr; }
bool AssetReader::hasAudioTrack() const { return audio_ != nullptr; }
// The decoder's size, before the limit that shapes outputSize() and without rotation() applied.
QSize AssetReader::naturalSize() const
{
    return video_ ? QSize(video_->codec->width, video_->codec->height) : QSize();
}
int AssetReader::videoCodecId() const { return video_ ? video_->codec->codec_id : 0; }
int AssetReader::rotation() const { return rotation_; }
double AssetReader::duration() const { return duration_; }
QSize AssetReader::outputSize() const { return outputSize_; }

// Packs both sides into one atomic value, so a reader on another thread never sees a new width
// with an old height. 640 × 360 is stored as 640 in the upper 32 bits and 360 in the lower;
// negative sides become 0.
void ShownVideoSize::set(const QSize& size)
{
    const uint64_t w = uint32_t(std::max(0, size.width())), h = uint32_t(std::max(0, size.height()));
    packed_.store(w << 32 | h);
}

QSize ShownVideoSize::get() const
{
    const uint64_t packed = packed_.load();
    return QSize(int(packed >> 32), int(packed & 0xffffffffu));
}

// May be called before or after the first frame: the size is kept for a converter not yet made,
// and one that exists gets it under its lock, as frames may be converting on another thread.
void AssetReader::followShownVideoSize(std::shared_ptr<const ShownVideoSize> shown)
{
    shownSize_ = std::move(shown);
    if (converter_) {
        std::lock_guard lock(converter_->mutex);
        converter_->shown = shownSize_;
    }
}

// Only ever shrinks, and keeps the shape: 3840 × 2160 within 1280 × 1280 becomes 1280 × 720. An
// empty limit means none. Each side stays at least 1, since a very thin picture could otherwise
// scale to 0.
QSize AssetReader::outputSizeFor(const QSize& natural, const QSize& limit)
{
    QSize size = natural;
    if (!limit.isEmpty() && (size.width() > limit.width() || size.height() > limit.height()))
        size = size.scaled(limit, Qt::KeepAspectRatio);
    return QSize(std::max(1, size.width()), std::max(1, size.height()));
}

// Moves both tracks to a point at or before the time, so the first frames read afterwards may be
// earlier than `seconds` and the caller has to skip them if it needs the exact one.
bool AssetReader::seek(double seconds)
{
    bool ok = true;
    for (Track* track : {video_.get(), audio_.get()}) {
        if (!track)
            continue;
        const double base = track->timeBase > 0 ? track->timeBase : 0.001;
        // Seconds become stream units counted from the track's start: with a time base of 1/1000
        // and a start of 500, 2 seconds give 2500. Negative times count as 0.
        const int64_t stamp = track->start + static_cast<int64_t>(std::max(0.0, seconds) / base);
        // The seek stands before `&& ok` so that the second track is moved even when the first one
        // failed.
        ok = av_seek_frame(track->format, track->stream, stamp, AVSEEK_FLAG_BACKWARD) >= 0 && ok;
        // Drops frames and references from the old position, and lets a decoder that was drained
        // to its end take packets again.
        avcodec_flush_buffers(track->codec);
        track->drained = false;
    }
    return ok;
}

// Hands out the next decoded frame unconverted, so a caller that skips pictures does not pay for
// their conversion. Null means the end, no video track, or no memory for a frame.
VideoFramePtr AssetReader::nextVideoFrame()
{
    if (!video_ || !video_->decodeNext())
        return nullptr;
    AVFrame* frame = video_->frame;
    VideoFramePtr picture(new VideoFrame());
    picture->frame_ = av_frame_alloc();
    if (!picture->frame_) {
        av_frame_unref(frame);
        return nullptr;
    }
    // Passes the planes on without copying and leaves the track's frame blank for the next decode.
    // The time and duration below are therefore read from the picture's own frame.
    av_frame_move_ref(picture->frame_, frame);
    if (!converter_) {
        converter_ = std::make_shared<VideoFrame::Converter>(outputSize_);
        converter_->shown = shownSize_;
    }
    picture->converter_ = converter_;
    picture->presentationTime_ = video_->timeOf(picture->frame_);
    picture->duration_ = picture->frame_->pkt_duration > 0 ? picture->frame_->pkt_duration * video_->timeBase : 0;
    return picture;
}

// Looks only in the demuxer's index, without reading or moving the track. The result is an entry's
// position in that index, not a time, so equal results mean the same key frame; -1 means none was
// found.
int AssetReader::videoKeyFrameAtOrBefore(double seconds) const
{
    if (!video_ || !(video_->timeBase > 0))
        return -1;
    AVStream* stream = video_->format->streams[video_->stream];
    const int64_t stamp = video_->start + static_cast<int64_t>(std::max(0.0, seconds) / video_->timeBase);
    return std::max(-1, av_index_search_timestamp(stream, stamp, AVSEEK_FLAG_BACKWARD));
}

// Takes the next frame and converts it straight away. A frame that gives no picture returns null,
// just as the end does.
SampleBufferPtr AssetReader::copyNextVideoSample()
{
    const VideoFramePtr picture = nextVideoFrame();
    const PixelBufferPtr buffer = picture ? picture->imageBuffer() : nullptr;
    if (!buffer)
        return nullptr;
    auto sample = std::make_shared<SampleBuffer>();
    sample->imageBuffer = buffer;
    sample->presentationTime = picture->presentationTime();
    sample->duration = picture->duration();
    return sample;
}

SampleBufferPtr AssetReader::copyNextAudioSample()
{
    if (!audio_)
        return nullptr;
    // A stream may change its sound's format, rate or channels midway (files
    // joined end to end, a broken one): a frame unlike the one before is
    // converted by a resampler made for it, since the one before would read
    // channels the frame lacks. A frame none can be made for is skipped.
    AVFrame* frame = audio_->frame;
    for (;;) {
        if (!audio_->decodeNext())
            return nullptr;
        if (fitResampler(*audio_, &frame->ch_layout, frame->format, frame->sample_rate))
            break;
        av_frame_unref(frame);
    }
    const int channels = std::max(1, settings_.audioChannels);
    // An upper bound that includes samples the resampler still holds. The block is sized for it at
    // 2 bytes a sample: room for 1024 in stereo takes 4096 bytes. It is cut below to what was
    // really made.
    const int room = swr_get_out_samples(audio_->resampler, frame->nb_samples);
    auto sample = std::make_shared<SampleBuffer>();
    sample->audioData.resize(static_cast<qsizetype>(std::max(room, 0)) * channels * 2);
    uint8_t* out[1] = {reinterpret_cast<uint8_t*>(sample->audioData.data())};
    const int made = room > 0 ? swr_convert(audio_->resampler, out, room,
                                            const_cast<const uint8_t**>(frame->extended_data), frame->nb_samples)
                              : 0;
    sample->audioData.resize(static_cast<qsizetype>(std::max(made, 0)) * channels * 2);
    sample->audioChannels = channels;
    sample->audioSampleRate = settings_.audioSampleRate;
    sample->presentationTime = audio_->timeOf(frame);
    // Taken from the source's count and rate, not the output's: 1024 samples at 48000 Hz last
    // about 0.0213 seconds whatever rate the settings ask for.
    sample->duration = frame->sample_rate > 0 ? static_cast<double>(frame->nb_samples) / frame->sample_rate : 0;
    av_frame_unref(frame);
    return sample;
}

} // namespace media

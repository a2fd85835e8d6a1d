// VEMediaDecoder: audio reading, audio seeking and the audio side of a video seek.

#include "Core/Render/VEMediaDecoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/samplefmt.h>
#include <libswresample/swresample.h>
}

namespace {
// Seconds of sound decoded ahead of an audio seek's target.
constexpr double kAudioPreRoll = 0.1;
} // namespace

// Start of the current audio frame in media seconds, with the stream's start stamp as 0. With
// audioStartPts_ 1024 and a time base of 1/48000, stamp 49024 gives 48000/48000 = 1.0 s. Stamps
// before the start give negative times. audioFrame_ must not be null; callers check it first.
double VEMediaDecoder::audioFrameTime() const
{
    int64_t stamp = audioFrame_->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = audioFrame_->pts;
    if (stamp == AV_NOPTS_VALUE)
        return 0;
    return static_cast<double>(stamp - audioStartPts_) * audioTimeBase_;
}

// Length in seconds: the packet's own duration if it has one, otherwise samples over rate (1024 /
// 48000 = 0.0213). A primed frame's sample count is ignored. With 0 returned,
// media_decoder_read_audio_at can't treat the frame as covering a time, so it decodes.
double VEMediaDecoder::audioFrameDuration() const
{
    if (audioFrame_->pkt_duration > 0)
        return static_cast<double>(audioFrame_->pkt_duration) * audioTimeBase_;
    if (!audioFramePrimed_ && audioFrame_->nb_samples > 0 && audioFrame_->sample_rate > 0)
        return static_cast<double>(audioFrame_->nb_samples) / audioFrame_->sample_rate;
    return 0;
}

// The next frame from the audio decoder: frames it holds first, then packets
// read from the audio container. The current frame stays until a new one arrives.
bool VEMediaDecoder::decodeNextAudioFrame()
{
    if (!scratchAudio_ && !(scratchAudio_ = av_frame_alloc()))
        return false;
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return false;
    bool got = false;
    for (;;) {
        // Received into the scratch frame because avcodec_receive_frame clears its target even
        // when it has nothing to give, which would lose the current frame.
        const int received = avcodec_receive_frame(audioCodec_, scratchAudio_);
        if (received == 0) {
            av_frame_unref(audioFrame_);
            av_frame_move_ref(audioFrame_, scratchAudio_);
            audioFramePrimed_ = false;
            got = true;
            break;
        }
        if (received == AVERROR_EOF)
            break;
        if (av_read_frame(audioFormat_, packet) < 0) {
            // The null packet switches the decoder to draining: later receives return the held
            // frames, then AVERROR_EOF, which ends the loop. The decoder takes no packets again
            // until it is flushed, as the seeks here do.
            avcodec_send_packet(audioCodec_, nullptr); // end of the file: take what the decoder holds
            continue;
        }
        // Packets of other streams are dropped. A rejected packet ends the call with false, and
        // the current frame stays in place.
        if (packet->stream_index == audioStream_ && avcodec_send_packet(audioCodec_, packet) < 0) {
            av_packet_unref(packet);
            break;
        }
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    return got;
}

VEFrameData* VEMediaDecoder::media_decoder_read_audio(int32_t* countOut, bool reverse)
{
    if (countOut)
        *countOut = 0;
    if (!audioFrame_)
        return nullptr;
    int64_t stamp = audioFrame_->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = audioFrame_->pts;
    if (stamp == AV_NOPTS_VALUE)
        stamp = audioStartPts_;
    const int64_t step = audioFrame_->pkt_duration;
    const int64_t next = (reverse ? stamp - step : stamp + step) - audioStartPts_;
    return media_decoder_read_audio_at(countOut, reverse, media_decoder_media_to_play(next * audioTimeBase_));
}

// Takes one of three paths for play time t: reuse the current frame, decode the next one, or seek
// and decode up to t. On failure it returns null with the count at 0. The caller gives the records
// back through media_decoder_free_audio.
VEFrameData* VEMediaDecoder::media_decoder_read_audio_at(int32_t* countOut, bool reverse, double t)
{
    if (countOut)
        *countOut = 0;
    if (audioBusy_ || audioStream_ < 0 || !audioFrame_ || !audioFormat_ || !audioCodec_)
        return nullptr;
    const double m = media_decoder_play_to_media(t);
    const double s = audioFrameTime();
    const double d = audioFrameDuration();
    // For a frame at 1.0 lasting 0.0213: m = 1.005 is below 1.0113, so the frame is reused; m =
    // 1.0213 is below 1.032, so the next frame is decoded without a seek; m = 1.05 or anything
    // before 1.0 seeks.
    if (audioFramePrimed_ || !(s <= m && s + d - 0.01 > m)) {
        bool sought = false;
        if (audioFramePrimed_ || s > m || m >= s + 1.5 * d) {
            // Seek a little before the target and decode up to it: codecs with
            // overlapping transforms (AAC, MP3) need the packet before a frame
            // to decode it whole, and a stream may begin with priming packets
            // before 0 that the first frame needs.
            const double base = audioTimeBase_ > 0 ? audioTimeBase_ : 0.004;
            // floor, not a plain cast, so that times before 0 also round to the earlier tick:
            // -0.05 s at 0.004 gives -13, where a cast would give -12.
            const auto ticks = [base](double seconds) { return static_cast<int64_t>(std::floor(seconds / base)); };
            if (av_seek_frame(audioFormat_, audioStream_, audioStartPts_ + ticks(m - kAudioPreRoll), AVSEEK_FLAG_BACKWARD)
                < 0)
                av_seek_frame(audioFormat_, audioStream_, audioStartPts_ + ticks(std::max(0.0, m)),
                              AVSEEK_FLAG_BACKWARD);
            // Without the flush the decoder would go on handing out frames from the old position,
            // or stay at its end after draining.
            avcodec_flush_buffers(audioCodec_);
            sought = true;
        }
        audioBusy_ = true;
        bool decoded = decodeNextAudioFrame();
        // Only a seek lands early, so only then are frames ending at or before m skipped. With
        // frames of 0.0213 s the pre-roll is about five frames.
        while (decoded && sought && audioFrameTime() + audioFrameDuration() <= m)
            decoded = decodeNextAudioFrame();
        audioBusy_ = false;
        if (!decoded)
            return nullptr;
    }
    if (!speedSegments_.empty())
        currentSpeed_ = media_decoder_speed_at(audioFrameTime());
    return audioRecord(countOut, reverse);
}

// The current audio frame as one record of interleaved 16-bit samples at the
// output rate and channel count.
VEFrameData* VEMediaDecoder::audioRecord(int32_t* countOut, bool reverse)
{
    const AVFrame* frame = audioFrame_;
    if (!frame->data[0] || frame->nb_samples <= 0)
        return nullptr;
    configureResampler(frame->format, frame->sample_rate, &frame->ch_layout);
    int n = 0;
    // The buffer is released with std::free, here and in media_decoder_free_audio, so it has to
    // come from the malloc family.
    uint8_t* samples = convertAudio(frame, resampler_, false, &n);
    if (!samples)
        return nullptr;
    const double s = audioFrameTime();
    const double d = audioFrameDuration();
    if (reverse) {
        // Sample frames in reverse order, each frame's channels kept together.
        auto* frames = reinterpret_cast<int16_t*>(samples);
        const int width = outputChannels;
        // Four stereo frames swap 0 with 3 and 1 with 2; with an odd count the middle one stays
        // put.
        for (int i = 0, j = n - 1; i < j; ++i, --j)
            std::swap_ranges(frames + static_cast<ptrdiff_t>(i) * width, frames + static_cast<ptrdiff_t>(i + 1) * width,
                             frames + static_cast<ptrdiff_t>(j) * width);
    }
    auto* records = static_cast<VEFrameData*>(std::malloc(sizeof(VEFrameData)));
    if (!records) {
        std::free(samples);
        return nullptr;
    }
    // malloc gives raw memory, so the record is constructed in place; media_decoder_free_audio
    // runs the matching destructor by hand.
    VEFrameData* record = new (records) VEFrameData();
    record->data = samples;
    // Counted in sample frames, not bytes or single samples.
    record->length = n;
    record->time = reverse ? s - d : s;
    record->frameDuration = d;
    record->libraryOwned = true;
    if (countOut)
        *countOut = 1;
    return records;
}

// count must be the one returned with the records: each record's samples are freed and its
// destructor run before the block itself goes.
void VEMediaDecoder::media_decoder_free_audio(VEFrameData* records, int32_t count)
{
    if (!records)
        return;
    for (int32_t i = 0; i < count; ++i) {
        std::free(records[i].data);
        records[i].~VEFrameData();
    }
    std::free(records);
}

// Moves the read position only: packets before t are read and dropped, and nothing is decoded.
// audioFrame_ keeps the old frame, so the next media_decoder_read_audio_at still judges by that
// frame's time.
void VEMediaDecoder::media_decoder_seek_audio(double t)
{
    if (!audioFormat_ || !audioCodec_ || audioStream_ < 0)
        return;
    const double base = audioTimeBase_ > 0 ? audioTimeBase_ : 0.004;
    av_seek_frame(audioFormat_, audioStream_, audioStartPts_ + static_cast<int64_t>(std::max(0.0, t) / base),
                  AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(audioCodec_);
    AVPacket* packet = av_packet_alloc();
    if (!packet)
        return;
    while (av_read_frame(audioFormat_, packet) >= 0) {
        const bool reached = packet->stream_index == audioStream_ && packet->pts != AV_NOPTS_VALUE
                             && static_cast<double>(packet->pts - audioStartPts_) * audioTimeBase_ >= t;
        av_packet_unref(packet);
        if (reached)
            break;
    }
    av_packet_free(&packet);
}

// Brings the sound to the picture after a video seek. Audio within one video frame of the picture
// is left alone: at 25 fps with the picture at 5.0, audio at 4.97 stays and audio at 4.9 is sought
// again.
bool VEMediaDecoder::resyncAudio(bool accurate, double t)
{
    if (!audioFrame_ || audioStream_ < 0 || !audioCodec_)
        return true;
    // The picture actually held decides, not t, since the two can differ after a seek.
    const double videoTime = hasVideoFrame_ ? videoFrameTime(videoFrame_) : t;
    const double frame = hasVideoFrame_ ? videoFrameDuration(videoFrame_) : (frameRate > 0 ? 1.0 / frameRate : 0.04);
    if (!audioFramePrimed_ && std::abs(audioFrameTime() - videoTime) <= frame)
        return true;
    if (!audioFormat_)
        return false;
    // While this is set, media_decoder_read_audio_at returns null instead of using the decoder in
    // mid-seek.
    audioBusy_ = true;
    const double target = std::max(0.0, videoTime);
    const double base = audioTimeBase_ > 0 ? audioTimeBase_ : 0.004;
    const int64_t stamp = audioStartPts_ + static_cast<int64_t>(target / base);
    if (av_seek_frame(audioFormat_, audioStream_, stamp, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(audioFormat_, audioStream_, stamp, AVSEEK_FLAG_BACKWARD);
    avcodec_flush_buffers(audioCodec_);
    while (decodeNextAudioFrame()) {
        // An inaccurate seek takes the first frame that decodes; an accurate one goes on until a
        // frame's end reaches the target.
        if (!accurate || audioFrameTime() + audioFrameDuration() >= target)
            break;
    }
    audioBusy_ = false;
    return true;
}

// VEMediaDecoder: video frames, decoding forward, seeking, and the frame records.

#include "Core/Render/VEMediaDecoder.h"

#include "platform/media/FrameColour.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/hwcontext.h>
#include <libavutil/imgutils.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace {

// Frame edges are sums of doubles: a time within a microsecond of a frame's
// end belongs to the next frame.
constexpr double kTimeEpsilon = 1e-6;
// Bytes past a packed picture libswscale may write into.
constexpr size_t kScalerPadding = 64;

int32_t matrixOf(const AVFrame* frame)
{
    switch (frame->colorspace) {
    case AVCOL_SPC_BT709: return 709;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M: return 601;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL: return 2020;
    default: return 0;
    }
}

// One block of tightly packed 4:2:0 planes of width x height; the record
// takes its plane pointers and row sizes.
bool allocatePlanes(VEFrameData& record, int width, int height)
{
    const int size = av_image_get_buffer_size(AV_PIX_FMT_YUV420P, width, height, 1);
    if (size <= 0)
        return false;
    auto* block = static_cast<uint8_t*>(av_malloc(size));
    if (!block)
        return false;
    uint8_t* planes[4] = {};
    int lines[4] = {};
    av_image_fill_arrays(planes, lines, block, AV_PIX_FMT_YUV420P, width, height, 1);
    record.planeY = planes[0];
    record.planeU = planes[1];
    record.planeV = planes[2];
    record.lineY = lines[0];
    record.lineU = lines[1];
    record.lineV = lines[2];
    record.libraryOwned = true;
    record.separatePlanes = false;
    return true;
}

} // namespace

AVPacket* VEMediaDecoder::takePacket(AVPacket* packet)
{
    AVPacket* kept = av_packet_alloc();
    if (kept)
        av_packet_move_ref(kept, packet);
    else
        av_packet_unref(packet);
    return kept;
}

void VEMediaDecoder::dropPending()
{
    for (AVPacket*& packet : pending_)
        av_packet_free(&packet);
    pending_.clear();
}

void VEMediaDecoder::flushVideoDecoder()
{
    dropPending();
    for (AVPacket*& packet : sendQueue_)
        av_packet_free(&packet);
    sendQueue_.clear();
    if (videoCodec_)
        avcodec_flush_buffers(videoCodec_);
    videoDrained_ = false;
}

void VEMediaDecoder::setVideoBusy(bool busy)
{
    {
        std::lock_guard lock(busyMutex_);
        videoBusy_ = busy;
    }
    busyChanged_.notify_all();
}

double VEMediaDecoder::videoFrameTime(const AVFrame* frame) const
{
    int64_t stamp = frame->best_effort_timestamp;
    if (stamp == AV_NOPTS_VALUE)
        stamp = frame->pts;
    if (stamp == AV_NOPTS_VALUE)
        return lastVideoTime_ + (frameRate > 0 ? 1.0 / frameRate : 0.04);
    return static_cast<double>(stamp - videoStartPts_) * videoTimeBase_;
}

double VEMediaDecoder::videoFrameDuration(const AVFrame* frame) const
{
    if (frame->pkt_duration > 0)
        return static_cast<double>(frame->pkt_duration) * videoTimeBase_;
    return frameRate > 0 ? 1.0 / frameRate : 0.04;
}

double VEMediaDecoder::media_decoder_current_video_time() const
{
    return hasVideoFrame_ ? videoFrameTime(videoFrame_) : -1;
}

bool VEMediaDecoder::receiveVideo(double target, bool firstFrame, bool* received)
{
    if (!scratchFrame_ && !(scratchFrame_ = av_frame_alloc()))
        return false;
    while (avcodec_receive_frame(videoCodec_, scratchFrame_) == 0) {
        av_frame_unref(videoFrame_);
        av_frame_move_ref(videoFrame_, scratchFrame_);
        hasVideoFrame_ = true;
        *received = true;
        const double time = videoFrameTime(videoFrame_);
        lastVideoTime_ = time;
        if (firstFrame || time + videoFrameDuration(videoFrame_) > target + kTimeEpsilon)
            return true;
    }
    return false;
}

bool VEMediaDecoder::pumpVideo(double target, bool firstFrame, bool* received)
{
    while (!sendQueue_.empty()) {
        AVPacket* packet = sendQueue_.front();
        const int sent = avcodec_send_packet(videoCodec_, packet);
        if (sent == AVERROR(EAGAIN)) {
            // The decoder is full: take its frames first; the packet waits.
            bool got = false;
            if (receiveVideo(target, firstFrame, &got)) {
                *received = true;
                return true;
            }
            if (got) {
                *received = true;
                continue;
            }
        }
        // Sent, or refused for good (a broken packet is skipped).
        sendQueue_.pop_front();
        av_packet_free(&packet);
        if (receiveVideo(target, firstFrame, received))
            return true;
    }
    return false;
}

bool VEMediaDecoder::decodeForward(double target, bool firstFrame, bool keepPending, bool abortImmune, bool* aborted)
{
    if (!videoCodec_ || !videoFormat_ || !videoFrame_)
        return false;
    if (!workPacket_ && !(workPacket_ = av_packet_alloc()))
        return false;
    setVideoBusy(true);
    dropPending();
    bool received = false;
    // Packets read before, then frames the decoder already holds.
    bool reached = pumpVideo(target, firstFrame, &received) || receiveVideo(target, firstFrame, &received);
    while (!reached) {
        const int read = av_read_frame(videoFormat_, workPacket_);
        if (aborted && abortRequested_ && !abortImmune) {
            av_packet_unref(workPacket_);
            dropPending();
            *aborted = true;
            break;
        }
        if (read < 0) {
            // End of the file: what waits, then what the decoder still holds.
            while (!pending_.empty()) {
                sendQueue_.push_back(pending_.front());
                pending_.pop_front();
            }
            reached = pumpVideo(target, firstFrame, &received);
            if (!reached && !videoDrained_) {
                avcodec_send_packet(videoCodec_, nullptr);
                videoDrained_ = true;
            }
            if (!reached)
                reached = receiveVideo(target, firstFrame, &received);
            break;
        }
        if (workPacket_->stream_index != videoStream_) {
            if (collectAudio_ || collectSubtitles_)
                collectOtherPacket(workPacket_);
            av_packet_unref(workPacket_);
            continue;
        }
        int64_t stamp = workPacket_->dts != AV_NOPTS_VALUE ? workPacket_->dts : workPacket_->pts;
        const double start = stamp == AV_NOPTS_VALUE ? target : static_cast<double>(stamp - videoStartPts_) * videoTimeBase_;
        if ((workPacket_->flags & AV_PKT_FLAG_KEY) && !pending_.empty()) {
            // A new group of pictures that is shown at or before the target:
            // what waits before it is not needed. A key picture shown after the
            // target leaves them: the picture of the target may be among them.
            const int64_t shown = workPacket_->pts != AV_NOPTS_VALUE ? workPacket_->pts : stamp;
            const double shownAt = shown == AV_NOPTS_VALUE ? start : static_cast<double>(shown - videoStartPts_) * videoTimeBase_;
            if (shownAt <= target + kTimeEpsilon)
                dropPending();
        }
        const double end = start + static_cast<double>(workPacket_->duration) * videoTimeBase_;
        AVPacket* packet = takePacket(workPacket_);
        if (!packet)
            break;
        if (!keepPending || firstFrame || start > target || end >= target) {
            while (!pending_.empty()) {
                sendQueue_.push_back(pending_.front());
                pending_.pop_front();
            }
            sendQueue_.push_back(packet);
            reached = pumpVideo(target, firstFrame, &received);
        } else {
            if (pending_.size() >= kRingSize) {
                // Full: the oldest pending packet goes on to the decoder.
                sendQueue_.push_back(pending_.front());
                pending_.pop_front();
                reached = pumpVideo(target, firstFrame, &received);
            }
            pending_.push_back(packet);
        }
    }
    setVideoBusy(false);
    return received;
}

bool VEMediaDecoder::media_decoder_video_frame_at(double t)
{
    frameIndex = static_cast<int64_t>(playFrameRate * t);
    const double m = media_decoder_play_to_media(t);
    if (hasVideoFrame_) {
        const double s = videoFrameTime(videoFrame_);
        if (s <= m + kTimeEpsilon && m + kTimeEpsilon < s + videoFrameDuration(videoFrame_))
            return true;
    }
    return decodeForward(m, false, true, true, nullptr);
}

bool VEMediaDecoder::media_decoder_next_video_frame()
{
    frameIndex += 1;
    const double m = media_decoder_play_to_media(playFrameRate > 0 ? frameIndex / playFrameRate : 0);
    if (!hasVideoFrame_)
        return false;
    if (videoFrameTime(videoFrame_) + videoFrameDuration(videoFrame_) > m + kTimeEpsilon)
        return true;
    return decodeForward(m, false, true, true, nullptr);
}

bool VEMediaDecoder::media_decoder_seek_video(bool accurate, double t)
{
    return seekVideo(accurate, t, false);
}

bool VEMediaDecoder::media_decoder_seek_video_exclusive(double t)
{
    {
        std::lock_guard lock(busyMutex_);
        abortRequested_ = true;
    }
    busyChanged_.notify_all();
    return seekVideo(true, t, true);
}

void VEMediaDecoder::media_decoder_clear_abort()
{
    abortRequested_ = false;
}

bool VEMediaDecoder::media_decoder_seek_video_play(bool accurate, bool abortImmune, double t)
{
    return seekVideo(accurate, media_decoder_play_to_media(t), abortImmune);
}

bool VEMediaDecoder::media_decoder_seek_video_default(double t)
{
    if (abortRequested_)
        return false;
    return seekVideo(!videoUnavailable, t, false);
}

double VEMediaDecoder::seekLead() const
{
    // Program and transport streams have no index of key frames: a seek
    // lands on the packet whose decoding stamp holds the time, mostly not
    // a key frame, and a stream's first pictures are decoded before they
    // are shown. Going back a second and the decoder's reorder delay
    // reaches the key frame before the time; the decoder hands out
    // nothing before a key frame, and decoding on finds the picture.
    if (!videoFormat_ || !(videoFormat_->iformat->flags & AVFMT_TS_DISCONT))
        return 0;
    const AVStream* stream = videoFormat_->streams[videoStream_];
    const double interval = frameRate > 0 ? 1.0 / frameRate : 0.04;
    return 1.0 + (stream->codecpar->video_delay + 1) * interval;
}

bool VEMediaDecoder::seekVideo(bool accurate, double t, bool abortImmune)
{
    if (abortRequested_ && !abortImmune)
        return false;
    // Without an index of key frames a seek lands a second or more before
    // the time (seekLead), far from the key frame before it: a fast seek
    // there would show a picture that early, so it decodes on to the time.
    accurate = (accurate || seekLead() > 0) && !videoUnavailable;
    if (videoCodec_ && videoCodec_->codec_id == AV_CODEC_ID_FLV1 && extension_.compare(QLatin1String("swf"), Qt::CaseInsensitive) == 0)
        return false;
    if (!videoUnavailable && videoCodec_) {
        {
            // Another caller's decode of this object: wait for it (or for the abort switch).
            std::unique_lock lock(busyMutex_);
            busyChanged_.wait(lock, [&] { return !videoBusy_ || (abortRequested_ && !abortImmune); });
            if (abortRequested_ && !abortImmune)
                return false;
        }
        bool there = false;
        double s = 0;
        if (hasVideoFrame_) {
            s = videoFrameTime(videoFrame_);
            const double d = videoFrameDuration(videoFrame_);
            // The frame covers its start, not its end: a time at its end is the next frame's.
            there = accurate ? (s <= t + kTimeEpsilon && t + kTimeEpsilon < s + d) : std::abs(s - t) < 0.2;
        }
        if (!there) {
            if (!accurate || t - s > 2.0 || t < s || !hasVideoFrame_) {
                const double base = videoTimeBase_ > 0 ? videoTimeBase_ : 0.04;
                const auto stamp = videoStartPts_ + static_cast<int64_t>((std::max(0.0, t) - seekLead()) / base);
                if (av_seek_frame(videoFormat_, videoStream_, stamp, AVSEEK_FLAG_BACKWARD) < 0)
                    av_seek_frame(videoFormat_, videoStream_, videoStartPts_, AVSEEK_FLAG_BACKWARD);
                flushVideoDecoder();
                hasVideoFrame_ = false;
            }
            bool aborted = false;
            decodeForward(t, !accurate, accurate, abortImmune, &aborted);
            if (aborted)
                return false;
        }
    }
    if (!resyncAudio(accurate, t))
        return false;
    double time = -1;
    if (hasVideoFrame_)
        time = videoFrameTime(videoFrame_);
    else if (audioFrame_ && !audioFramePrimed_)
        time = audioFrameTime();
    else if (!audioFrame_)
        return false;
    else
        time = 0;
    frameIndex = static_cast<int64_t>(media_decoder_media_to_play(time) * playFrameRate);
    return true;
}

VEFrameData VEMediaDecoder::media_decoder_take_video_frame()
{
    VEFrameData record;
    record.kind = 3;
    record.libraryOwned = true;
    if (!hasVideoFrame_ || !videoFrame_ || (videoFrame_->width == 0 && videoFrame_->height == 0))
        return record;
    const AVFrame* frame = videoFrame_;
    record.rotation = rotation;
    record.time = record.startTime = videoFrameTime(frame);
    record.frameDuration = frame->pkt_duration > 0 ? frame->pkt_duration * videoTimeBase_
                                                   : (frameRate > 0 ? 1.0 / frameRate : 0.04);
    record.width = static_cast<int32_t>(videoWidth);
    record.height = static_cast<int32_t>(videoHeight);
    record.fullRange = media::isFullRangeFrame(frame);
    record.colorMatrix = matrixOf(frame);
    const int width = record.width;
    const int height = record.height;

    if (frame->hw_frames_ctx) {
        // Hardware: the picture comes back to memory as NV12 and travels as a
        // pixel buffer; odd sizes, which pixel buffers do not take, go on as planes.
        av_frame_unref(transferFrame_);
        if (av_hwframe_transfer_data(transferFrame_, frame, 0) < 0)
            return record;
        frame = transferFrame_;
        if (frame->format == AV_PIX_FMT_NV12 && frame->width == width && frame->height == height && width % 2 == 0
            && height % 2 == 0) {
            auto buffer = media::PixelBuffer::create(width, height,
                                                     record.fullRange ? media::PixelFormatType::NV12FullRange
                                                                      : media::PixelFormatType::NV12VideoRange);
            if (!buffer)
                return record;
            buffer->setYCbCrMatrix(record.colorMatrix == 709    ? media::YCbCrMatrix::ITU_R_709
                                   : record.colorMatrix == 2020 ? media::YCbCrMatrix::ITU_R_2020
                                   : record.colorMatrix == 601  ? media::YCbCrMatrix::ITU_R_601
                                                                : media::YCbCrMatrix::Unspecified);
            for (int plane = 0; plane < 2; ++plane)
                av_image_copy_plane(buffer->baseAddressOfPlane(plane), static_cast<int>(buffer->bytesPerRowOfPlane(plane)),
                                    frame->data[plane], frame->linesize[plane], width, plane ? height / 2 : height);
            record.kind = 4;
            record.libraryOwned = false;
            record.pixelBuffer = buffer;
            record.data = buffer.get();
            if (frameCallback)
                frameCallback(record.data, 0);
            return record;
        }
    }

    const auto format = static_cast<AVPixelFormat>(frame->format);
    if ((format == AV_PIX_FMT_YUV420P || format == AV_PIX_FMT_YUVJ420P) && frame->width == width
        && frame->height == height) {
        // Already 4:2:0 at the open-time size. Rows as tight as the record's
        // (the common sizes) are handed on as they are, the record holding a
        // reference to the picture; other rows are copied, each with its real
        // chroma width.
        const int chromaWidth = (width + 1) / 2;
        if (frame->linesize[0] == width && frame->linesize[1] == chromaWidth && frame->linesize[2] == chromaWidth) {
            AVFrame* held = av_frame_clone(frame);
            if (!held)
                return record;
            record.decodedFrame = held;
            record.planeY = held->data[0];
            record.planeU = held->data[1];
            record.planeV = held->data[2];
            record.lineY = width;
            record.lineU = record.lineV = chromaWidth;
            record.separatePlanes = true;
            return record;
        }
        if (!allocatePlanes(record, width, height))
            return record;
        uint8_t* planes[4] = {record.planeY, record.planeU, record.planeV, nullptr};
        int lines[4] = {record.lineY, record.lineU, record.lineV, 0};
        av_image_copy(planes, lines, const_cast<const uint8_t**>(frame->data), frame->linesize, AV_PIX_FMT_YUV420P,
                      width, height);
        return record;
    }

    // Any other layout or size: one scaling pass into 4:2:0 at the open-time size.
    // Full-range formats read as their limited-range twins, so the scaler
    // copies the levels as they are (the record says which range they are in).
    scaler_ = sws_getCachedContext(scaler_, frame->width, frame->height,
                                   static_cast<AVPixelFormat>(media::withoutRangeTag(format)), width, height,
                                   AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    if (!scaler_ || !allocatePlanes(record, width, height))
        return record;
    uint8_t* planes[4] = {record.planeY, record.planeU, record.planeV, nullptr};
    const int lines[4] = {record.lineY, record.lineU, record.lineV, 0};
    sws_scale(scaler_, frame->data, frame->linesize, 0, frame->height, planes, lines);
    // Pictures from RGB come out in the scaler's limited range.
    const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
    if (descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB))
        record.fullRange = false;
    return record;
}

VEFrameData VEMediaDecoder::media_decoder_take_rgb_frame()
{
    VEFrameData record;
    record.kind = 1;
    record.libraryOwned = false;
    if (!hasVideoFrame_ || !videoFrame_ || videoWidth <= 0 || videoHeight <= 0)
        return record;
    const AVFrame* frame = videoFrame_;
    const double time = rgbTimeMode_ == 2 ? rgbFixedTime_ : videoFrameTime(frame);
    record.time = record.startTime = time;
    record.frameDuration = videoFrameDuration(frame);
    record.rotation = rotation;
    record.width = static_cast<int32_t>(videoWidth);
    record.height = static_cast<int32_t>(videoHeight);
    if (frame->hw_frames_ctx) {
        VEFrameData hardware = media_decoder_take_video_frame();
        if (hardware.kind == 4) {
            hardware.time = hardware.startTime = time;
            return hardware;
        }
        media_decoder_release_frame(hardware);
        frame = transferFrame_; // the picture as the hardware handed it back
        if (!frame->data[0])
            return record;
    }
    const int width = record.width;
    const int height = record.height;
    rgbScaler_ = sws_getCachedContext(rgbScaler_, frame->width, frame->height,
                                      static_cast<AVPixelFormat>(media::withoutRangeTag(frame->format)), width, height,
                                      AV_PIX_FMT_RGB24, SWS_FAST_BILINEAR, nullptr, nullptr, nullptr);
    const size_t bytes = static_cast<size_t>(width) * height * 3;
    // libswscale writes packed RGB rows in blocks of pixels: a row's overrun
    // lands on the next row before that is written, the last row's in the padding.
    auto* pixels = static_cast<uint8_t*>(std::malloc(bytes + kScalerPadding));
    if (!rgbScaler_ || !pixels) {
        std::free(pixels);
        return record;
    }
    uint8_t* out[4] = {pixels, nullptr, nullptr, nullptr};
    const int lines[4] = {3 * width, 0, 0, 0};
    sws_scale(rgbScaler_, frame->data, frame->linesize, 0, frame->height, out, lines);
    record.data = pixels;
    record.length = static_cast<int32_t>(bytes);
    return record;
}

void VEMediaDecoder::media_decoder_release_frame(VEFrameData record)
{
    if (record.width <= 0)
        return;
    if (record.decodedFrame) {
        av_frame_free(&record.decodedFrame);
    } else if (record.kind == 3 && record.planeY) {
        if (record.libraryOwned) {
            av_free(record.planeY);
            if (record.separatePlanes) {
                av_free(record.planeU);
                av_free(record.planeV);
            }
        } else {
            std::free(record.planeY);
            if (record.separatePlanes) {
                std::free(record.planeU);
                std::free(record.planeV);
            }
        }
    } else if (record.kind == 4 && record.data && !record.libraryOwned && frameCallback) {
        frameCallback(record.data, 1);
    }
}

VEFrameData VEMediaDecoder::media_decoder_rgba_to_yuv(const uint8_t* rgba, float width, float height)
{
    VEFrameData record;
    record.kind = 3;
    record.libraryOwned = true;
    const int w = static_cast<int>(width);
    const int h = static_cast<int>(height);
    record.width = w;
    record.height = h;
    if (!rgba || w <= 0 || h <= 0)
        return record;
    SwsContext* scaler = sws_getContext(w, h, AV_PIX_FMT_RGBA, w, h, AV_PIX_FMT_YUV420P, SWS_FAST_BILINEAR, nullptr,
                                        nullptr, nullptr);
    if (!scaler || !allocatePlanes(record, w, h)) {
        sws_freeContext(scaler);
        return record;
    }
    const uint8_t* source[4] = {rgba, nullptr, nullptr, nullptr};
    const int sourceLines[4] = {4 * w, 0, 0, 0};
    uint8_t* planes[4] = {record.planeY, record.planeU, record.planeV, nullptr};
    const int lines[4] = {record.lineY, record.lineU, record.lineV, 0};
    sws_scale(scaler, source, sourceLines, 0, h, planes, lines);
    sws_freeContext(scaler);
    return record;
}

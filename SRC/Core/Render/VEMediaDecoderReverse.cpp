// VEMediaDecoder: the reverse playback cache and the quiet seek.
//
// The cache holds decoded frames of the clip in windows of a second, decoded
// forwards and handed out backwards. It is ordered latest first: the front is
// the next frame reverse playback needs, and each fill (an earlier window)
// goes to the back, latest first.

#include "Core/Render/VEMediaDecoder.h"

#include "platform/media/PixelBuffer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

#include <libyuv.h>

namespace {
// Slack in seconds for comparing times that were reached by different sums; far shorter than a
// frame.
constexpr double kEpsilon = 1e-6;
} // namespace

// Does nothing if the current picture already covers t; frameIndex and the reverse window then
// keep their values too. Otherwise it seeks to a key frame at or before t and decodes forward.
void VEMediaDecoder::media_decoder_seek_video_quiet(bool accurate, double t)
{
    if (!videoCodec_ || !videoFormat_ || !videoFrame_)
        return;
    if (hasVideoFrame_) {
        const double s = videoFrameTime(videoFrame_);
        if (s <= t && t <= s + videoFrameDuration(videoFrame_))
            return;
    }
    const double base = videoTimeBase_ > 0 ? videoTimeBase_ : 0.04;
    av_seek_frame(videoFormat_, videoStream_, videoStartPts_ + static_cast<int64_t>(std::max(0.0, t) / base),
                  AVSEEK_FLAG_BACKWARD);
    flushVideoDecoder();
    hasVideoFrame_ = false;
    decodeForward(t, !accurate, accurate, true, nullptr);
    frameIndex = static_cast<int64_t>(media_decoder_media_to_play(t) * playFrameRate);
    std::lock_guard lock(reverseMutex_);
    // An empty window at t makes the next reverse fill open a short range ending at t (see
    // decodeReverseRange).
    reverseWindowStart_ = t;
    reverseWindowEnd_ = t;
}

// ---- Records ----

VEFrameData VEMediaDecoder::copyRecord(const VEFrameData& record)
{
    // The plain copy still shares the source's pointers. Kind 3 gets planes of its own below, so
    // that copy and source can be released separately; kind 4 goes on sharing data, with a call to
    // frameCallback.
    VEFrameData copy = record;
    if (record.kind == 3 && record.planeY) {
        // Rounded up so that an odd height keeps its last chroma row: 1081 rows give 541.
        const int chromaRows = (record.height + 1) / 2;
        const size_t sizes[3] = {static_cast<size_t>(record.lineY) * record.height,
                                 static_cast<size_t>(record.lineU) * chromaRows,
                                 static_cast<size_t>(record.lineV) * chromaRows};
        const uint8_t* from[3] = {record.planeY, record.planeU, record.planeV};
        uint8_t* to[3] = {};
        for (int i = 0; i < 3; ++i) {
            // libraryOwned is carried over to the copy, so the planes must come from the allocator
            // that flag stands for.
            to[i] = static_cast<uint8_t*>(record.libraryOwned ? av_malloc(sizes[i]) : std::malloc(sizes[i]));
            if (to[i] && from[i])
                std::memcpy(to[i], from[i], sizes[i]);
        }
        copy.planeY = to[0];
        copy.planeU = to[1];
        copy.planeV = to[2];
        copy.separatePlanes = true;
        // The decoded frame stays with the source record; the copy must not release it a second
        // time.
        copy.decodedFrame = nullptr;
    } else if (record.kind == 4 && record.data && frameCallback) {
        frameCallback(record.data, 0);
    }
    return copy;
}

// The caller must hold reverseMutex_. Each record is released before the deque is emptied.
void VEMediaDecoder::clearReverseLocked()
{
    for (VEFrameData& record : reverseCache_)
        media_decoder_release_frame(record);
    reverseCache_.clear();
}

// ---- Filling ----

void VEMediaDecoder::decodeReverseRange(std::vector<VEFrameData>& out)
{
    if (videoBusy_ || !videoCodec_ || !videoFormat_ || !videoFrame_)
        return;
    const double frame = playFrameRate > 0 ? 1.0 / playFrameRate : 0.04;
    double start = 0;
    double end = 0;
    {
        std::lock_guard lock(reverseMutex_);
        // A finished fill leaves start equal to end, so the next window is opened here, five play
        // frames long. At 30 fps a first window of 9 to 10 is followed by 8.833 to 9.
        if (reverseWindowEnd_ - reverseWindowStart_ < frame - kEpsilon)
            reverseWindowStart_ = reverseWindowEnd_ - 5 * frame;
        start = reverseWindowStart_;
        end = reverseWindowEnd_;
    }
    // Only the decoding start is held at 0. The stored window start may go below the clip's start,
    // which is what tells media_decoder_keep_reverse_cache to stop.
    const double from = std::max(0.0, start);
    const double base = videoTimeBase_ > 0 ? videoTimeBase_ : 0.04;
    av_seek_frame(videoFormat_, videoStream_, videoStartPts_ + static_cast<int64_t>(from / base), AVSEEK_FLAG_BACKWARD);
    flushVideoDecoder();
    hasVideoFrame_ = false;
    int frames = 0;
    // Adding frame over and over gathers rounding error; the slack still lets a time equal to end
    // through. The picture at end is dropped later, when the cache is filled.
    for (double wanted = from; wanted - end < 0.0001; wanted += frame) {
        bool covered = false;
        if (hasVideoFrame_) {
            const double s = videoFrameTime(videoFrame_);
            covered = s <= wanted + kEpsilon && wanted + kEpsilon < s + videoFrameDuration(videoFrame_);
        }
        if (!covered && !decodeForward(wanted, false, true, true, nullptr))
            break;
        ++frames;
        const double time = videoFrameTime(videoFrame_);
        // With a 15 fps clip played at 30, wanted times 1.0 and 1.033 both fall in the picture
        // lasting from 1.0 to 1.067. It is counted twice in frames but stored once.
        if (!out.empty() && std::abs(out.back().time - time) < kEpsilon)
            continue; // one picture covers two wanted times
        out.push_back(media_decoder_take_video_frame());
    }
    // Moving average of fill sizes: an average of 10 followed by a fill of 30 gives 6 + 8 = 14. It
    // feeds the level in media_decoder_keep_reverse_cache.
    reverseAverage_ = 0.2 * frames + 0.8 * reverseAverage_;
}

// Decodes into a local list without holding the lock, so that frames can be taken from the cache
// meanwhile, and then appends under the lock.
void VEMediaDecoder::media_decoder_fill_reverse_cache()
{
    std::vector<VEFrameData> records;
    decodeReverseRange(records);
    {
        std::lock_guard lock(reverseMutex_);
        // Reverse playback may have been stopped during the decoding; the new records are then
        // released instead of cached.
        if (reverseStopped_) {
            for (VEFrameData& record : records)
                media_decoder_release_frame(record);
            clearReverseLocked();
        } else {
            const double end = reverseWindowEnd_;
            for (auto it = records.rbegin(); it != records.rend(); ++it) {
                // A picture at the window's end belongs to the window after it, so keeping it
                // would store it twice. Records without a picture are released as well.
                if (it->time < end - kEpsilon && (it->planeY || it->kind == 4))
                    reverseCache_.push_back(*it);
                else
                    media_decoder_release_frame(*it);
            }
            reverseWindowEnd_ = reverseWindowStart_;
        }
    }
    // Sent after the lock is gone, so a woken waiter can take the mutex straight away.
    reverseChanged_.notify_all();
}

// offset is play time back from the clip's end. Where play and media time agree, a clip from 2
// lasting 8 with offset 3 starts with the window 6 to 7. The first fill runs on the calling
// thread, after the lock is dropped because the fill takes it too.
void VEMediaDecoder::media_decoder_start_reverse(double clipStart, double clipLength, double offset)
{
    {
        std::lock_guard lock(reverseMutex_);
        reverseClipStart_ = clipStart;
        reverseClipEnd_ = clipStart + clipLength;
        reverseWindowEnd_ = media_decoder_play_to_media(media_decoder_media_to_play(reverseClipEnd_) - offset);
        reverseWindowStart_ = reverseWindowEnd_ - 1;
        reverseStopped_ = false;
        clearReverseLocked();
    }
    media_decoder_fill_reverse_cache();
}

// Sets the window to the clip's last second without decoding. Unlike media_decoder_start_reverse
// it also drops the last frame handed out, so media_decoder_reverse_frame_at can't repeat a
// picture from before.
void VEMediaDecoder::media_decoder_set_reverse_window(double clipStart, double clipLength)
{
    std::lock_guard lock(reverseMutex_);
    reverseClipEnd_ = clipStart + clipLength;
    reverseWindowEnd_ = reverseClipEnd_;
    reverseWindowStart_ = reverseClipEnd_ - 1;
    reverseClipStart_ = clipStart;
    reverseStopped_ = false;
    clearReverseLocked();
    if (hasReverseLast_)
        media_decoder_release_frame(reverseLast_);
    reverseLast_ = VEFrameData();
    hasReverseLast_ = false;
}

// The flag holds until a new start or window resets it, and a fill still decoding sees it and
// discards its result.
void VEMediaDecoder::media_decoder_stop_reverse()
{
    std::lock_guard lock(reverseMutex_);
    reverseStopped_ = true;
    clearReverseLocked();
}

// The window bounds stay as they are, so the next fill goes on from there and does not decode the
// cleared frames again.
void VEMediaDecoder::media_decoder_clear_reverse_cache()
{
    std::lock_guard lock(reverseMutex_);
    clearReverseLocked();
}

// Runs at most one fill per call, so it has to be called repeatedly during playback. The level is
// the larger of the average and the play rate, capped at 100: average 14 at 30 fps gives 30,
// average 120 gives 100.
void VEMediaDecoder::media_decoder_keep_reverse_cache()
{
    size_t count = 0;
    {
        std::lock_guard lock(reverseMutex_);
        if (reverseStopped_ || reverseWindowStart_ < reverseClipStart_)
            return;
        count = reverseCache_.size();
    }
    const double wanted = std::min(100.0, std::max(reverseAverage_, playFrameRate));
    if (static_cast<double>(count) < wanted)
        media_decoder_fill_reverse_cache();
}

size_t VEMediaDecoder::media_decoder_reverse_count() const
{
    std::lock_guard lock(reverseMutex_);
    return reverseCache_.size();
}

bool VEMediaDecoder::media_decoder_reverse_stopped() const
{
    std::lock_guard lock(reverseMutex_);
    return reverseStopped_;
}

// ---- Handing out ----

VEFrameData VEMediaDecoder::media_decoder_reverse_frame_at(double t)
{
    const double frame = playFrameRate > 0 ? 1.0 / playFrameRate : 0.04;
    bool fill = false;
    double target = 0;
    {
        std::lock_guard lock(reverseMutex_);
        // t counts play time back from the clip's end: with the end at 10 and equal clocks, t = 2
        // means media time 8.
        target = media_decoder_play_to_media(media_decoder_media_to_play(reverseClipEnd_) - t);
        fill = reverseCache_.empty() && !reverseStopped_ && reverseWindowStart_ > reverseClipStart_;
    }
    // The fill locks the mutex itself, so it runs between the two locked parts, and the cache is
    // looked at afresh afterwards.
    if (fill)
        media_decoder_fill_reverse_cache();
    std::lock_guard lock(reverseMutex_);
    VEFrameData result;
    bool found = false;
    while (!reverseCache_.empty()) {
        VEFrameData& front = reverseCache_.front();
        // For target 8 at 25 fps, a front at 8.04 or later is released, one from 8.0 up to 8.04 is
        // handed over and removed, and one at 7.96 is only copied because a later call will want
        // it.
        if (front.time >= target + frame - kEpsilon) {
            // Played past it: no longer needed.
            media_decoder_release_frame(front);
            reverseCache_.pop_front();
            continue;
        }
        if (front.time >= target - kEpsilon) {
            result = front;
            reverseCache_.pop_front();
        } else {
            result = copyRecord(front); // earlier than the target: still needed
        }
        found = true;
        break;
    }
    // With the cache run dry, the last picture is repeated if it lies within 0.2 s of the target;
    // beyond that the caller gets an empty record.
    if (!found && hasReverseLast_ && std::abs(reverseLast_.time - target) <= 0.2) {
        result = copyRecord(reverseLast_);
        found = true;
    }
    if (found) {
        if (hasReverseLast_)
            media_decoder_release_frame(reverseLast_);
        // A separate copy, since result now belongs to the caller. Releasing the old one first
        // does no harm to a result that was itself copied from it.
        reverseLast_ = copyRecord(result);
        hasReverseLast_ = true;
    }
    return result;
}

// Takes over the record and releases it whether or not the conversion works. On failure, or for
// kinds other than 3, the returned data is null.
VEFrameData VEMediaDecoder::rgbaOf(VEFrameData record)
{
    VEFrameData rgba = record;
    // The result must not share pointers with the record, which is released at the end.
    rgba.planeY = rgba.planeU = rgba.planeV = nullptr;
    rgba.decodedFrame = nullptr;
    rgba.data = nullptr;
    rgba.pixelBuffer.reset();
    if (record.kind == 3 && record.planeY && record.width > 0 && record.height > 0) {
        auto* pixels = static_cast<uint8_t*>(av_malloc(static_cast<size_t>(record.width) * record.height * 4));
        // libyuv's "ABGR" is R, G, B, A in memory; its J and H forms are
        // full-range and BT.709 pictures.
        const auto convert = record.fullRange            ? libyuv::J420ToABGR
                             : record.colorMatrix == 709 ? libyuv::H420ToABGR
                                                         : libyuv::I420ToABGR;
        if (pixels
            && convert(record.planeY, record.lineY, record.planeU, record.lineU, record.planeV, record.lineV, pixels,
                       4 * record.width, record.width, record.height)
                   == 0) {
            rgba.data = pixels;
            rgba.lineY = 4 * record.width;
            rgba.lineU = rgba.lineV = 0;
        } else {
            av_free(pixels);
        }
    }
    media_decoder_release_frame(record);
    return rgba;
}

VEFrameData VEMediaDecoder::media_decoder_reverse_rgba_at(double t)
{
    const double target = media_decoder_duration() - t;
    VEFrameData record;
    {
        std::lock_guard lock(reverseMutex_);
        auto it = std::find_if(reverseCache_.begin(), reverseCache_.end(),
                               [target](const VEFrameData& r) { return std::abs(r.time - target) <= 0.2; });
        if (it == reverseCache_.end())
            return VEFrameData();
        record = *it;
        reverseCache_.erase(it);
    }
    // Converted outside the lock, so a fill can append in the meantime.
    return rgbaOf(record);
}

// Takes the front whatever its time and records that time as the reverse clock.
VEFrameData VEMediaDecoder::media_decoder_next_reverse_rgba()
{
    VEFrameData record;
    {
        std::lock_guard lock(reverseMutex_);
        if (reverseCache_.empty())
            return VEFrameData();
        record = reverseCache_.front();
        reverseCache_.pop_front();
        reverseClock_ = record.time;
    }
    reverseChanged_.notify_all();
    return rgbaOf(record);
}

double VEMediaDecoder::media_decoder_reverse_clock() const
{
    std::lock_guard lock(reverseMutex_);
    // Reverse playback starts from the end, so the duration stands in while no positive time is
    // recorded.
    return reverseClock_ > 0 ? reverseClock_ : media_decoder_duration();
}

bool VEMediaDecoder::media_decoder_wait_reverse(double timeoutSeconds)
{
    std::unique_lock lock(reverseMutex_);
    // Returns the condition's value, so false means the time ran out. The mutex is free during the
    // wait, which lets a fill append; a negative timeout becomes a single check.
    return reverseChanged_.wait_for(lock, std::chrono::duration<double>(std::max(0.0, timeoutSeconds)),
                                    [this] { return reverseClock_ >= 0 || !reverseCache_.empty(); });
}

#pragma once
// Reads the samples of one media file in order, as the platform's asset
// reader does: pictures as BGRA pixel buffers (at most a given size), sound
// as blocks of interleaved signed 16-bit PCM at a chosen rate and channel
// count. Pictures are converted into buffers of the reader's own pool, so a
// steady read reuses a few blocks of memory instead of a new one a frame. Files are opened through openLocalInput (plain local files only).
// Each track reads through its own container, so pictures and sound keep
// their own read positions. Software decoding with frame threads.
//
// Threads: one caller at a time.

#include "platform/media/SampleBuffer.h"

#include <QSize>
#include <QString>

#include <atomic>
#include <memory>
#include <mutex>

struct AVFrame;

struct AVChannelLayout;

namespace media {

class PixelBufferPool;

// One decoded picture of an asset reader, kept in the decoder's own planes
// until its pixels are asked for: pictures a reader steps over are never
// converted. The BGRA buffer comes from the reader's pool and is made once;
// later asks hand out the same buffer. Safe to keep after the reader is gone.
class VideoFrame {
public:
    ~VideoFrame();
    VideoFrame(const VideoFrame&) = delete;
    VideoFrame& operator=(const VideoFrame&) = delete;

    double presentationTime() const { return presentationTime_; }
    double duration() const { return duration_; }
    // The picture as BGRA at the reader's output size (none when it cannot be converted).
    PixelBufferPtr imageBuffer();

    // Layer-internal: how a reader's pictures become BGRA.
    struct Converter;

private:
    friend class AssetReader;
    VideoFrame() = default;

    std::shared_ptr<Converter> converter_;
    AVFrame* frame_ = nullptr;
    double presentationTime_ = 0;
    double duration_ = 0;
    std::mutex mutex_;
    PixelBufferPtr image_;
};

using VideoFramePtr = std::shared_ptr<VideoFrame>;

// The size a reader's pictures are shown at: set by one thread at any time,
// read by the conversions without a lock (a decode holds its reader's
// caller for as long as it runs).
class ShownVideoSize {
public:
    void set(const QSize& size);
    QSize get() const;

private:
    std::atomic<uint64_t> packed_{0};
};

struct AssetReaderSettings {
    bool video = true;
    bool audio = true;
    // Pictures larger than this are scaled down into it, keeping the aspect; 0 x 0 keeps the natural size.
    QSize maximumVideoSize;
    int audioSampleRate = 44100;
    int audioChannels = 2;
};

class AssetReader {
public:
    // None when the file does not open or holds none of the asked tracks.
    static std::unique_ptr<AssetReader> open(const QString& path, const AssetReaderSettings& settings = {});
    ~AssetReader();
    AssetReader(const AssetReader&) = delete;
    AssetReader& operator=(const AssetReader&) = delete;

    bool hasVideoTrack() const;
    bool hasAudioTrack() const;
    // The video track's coded size, codec (an AVCodecID) and rotation
    // (clockwise degrees that show the picture upright, 0...359).
    QSize naturalSize() const;
    int videoCodecId() const;
    int rotation() const;
    // The container's duration in seconds (0 when unknown).
    double duration() const;
    // The size pictures come out in.
    QSize outputSize() const;
    // The size pictures of `natural` come out in under `maximumVideoSize`.
    static QSize outputSizeFor(const QSize& natural, const QSize& maximumVideoSize);
    // Pictures converted from now on, those read already included, come out
    // at the size `shown` holds at their conversion when it fits inside the
    // output size: the size they are shown at (see
    // BGRAFrameConverter::setShownSize). Empty: the output size.
    void followShownVideoSize(std::shared_ptr<const ShownVideoSize> shown);

    // Moves both tracks to the key frame at or before `seconds`.
    bool seek(double seconds);
    // The video key frame at or before `seconds` as the container's index
    // numbers it: two times of one number have no key frame between them
    // (the index counts in decoding times, a few frames off the pictures'
    // own where pictures are reordered). Negative without an index.
    int videoKeyFrameAtOrBefore(double seconds) const;
    // The next picture or sound block, or none at the end.
    SampleBufferPtr copyNextVideoSample();
    // The next picture, not yet converted, or none at the end.
    VideoFramePtr nextVideoFrame();
    SampleBufferPtr copyNextAudioSample();

private:
    AssetReader();
    struct Track;
    bool openTrack(Track& track, const QString& path, bool video);
    // Makes the track's resampler take sound of the layout, format and rate, unless it does already.
    bool fitResampler(Track& track, const AVChannelLayout* layout, int format, int rate) const;
    std::unique_ptr<Track> video_;
    std::unique_ptr<Track> audio_;
    std::shared_ptr<VideoFrame::Converter> converter_;
    AssetReaderSettings settings_;
    QSize outputSize_;
    std::shared_ptr<const ShownVideoSize> shownSize_;
    double duration_ = 0;
    int rotation_ = 0;
};

} // namespace media

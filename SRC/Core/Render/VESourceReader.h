#pragma once
// The frame reader of one clip: for the clip time it holds, it puts the
// clip's picture into a texture source (`localInput`), optionally behind a
// node (`localOutput`, the video reader's colour conversion), from which the
// clip's filter chain starts. The base is also the factory that picks the
// reader of a clip's kind.
//
// Threads: the thread that drives the clip render node (or a thumbnail
// maker) sets the fields. The picture (`localInput` with `localOutput`) is
// handed over under a lock of its own, held only for the swap, since readers
// that decode on queues of their own deliver it from there while the render
// thread reads it.

#include "Core/Metal/VEMetalImageOutputProtocal.h"

#include <QSizeF>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class VESource;
class VEMetalImageInput;

// Reader status: what the current update is for.
enum VESourceReaderStatus : int32_t {
    VESourceReaderStatusNormal = 0,  // playback
    VESourceReaderStatusReview = 1,  // scrubbing preview
    VESourceReaderStatusEncoder = 2, // export
};

class VESourceReader : public std::enable_shared_from_this<VESourceReader> {
public:
    using Complention =
        std::function<void(const std::shared_ptr<VEMetalImageInput>& input, const VEMetalImageOutputPtr& output)>;

    virtual ~VESourceReader() = default;

    // A new reader of the clip's kind (video, image, text), or none for a
    // kind without a reader. The factory sets the FFmpeg choice, the status
    // and the render size before the clip, because a reader opens its media
    // when it receives its clip.
    static std::shared_ptr<VESourceReader> sourceReaderForSource(const std::shared_ptr<VESource>& source,
                                                                 const QSizeF& renderSize, int32_t renderStatus,
                                                                 bool useFFmpegDecoder);
    // Status 0, no FFmpeg.
    static std::shared_ptr<VESourceReader> sourceReaderForSource(const std::shared_ptr<VESource>& source,
                                                                 const QSizeF& renderSize);
    // The status is not applied: the reader starts in status 0.
    static std::shared_ptr<VESourceReader> sourceReaderForSource(const std::shared_ptr<VESource>& source,
                                                                 const QSizeF& renderSize, int32_t renderStatus);
    // Status 0.
    static std::shared_ptr<VESourceReader> sourceReaderForSourceUseFFmpeg(const std::shared_ptr<VESource>& source,
                                                                          const QSizeF& renderSize,
                                                                          bool useFFmpegDecoder);

    bool isUseFFmpegDecoder() const { return m_useFFmpegDecoder; }
    void setUseFFmpegDecoder(bool value) { m_useFFmpegDecoder = value; }
    int32_t orientation() const { return m_orientation; }
    void setOrientation(int32_t value) { m_orientation = value; }
    int32_t readerStatus() const { return m_readerStatus; }
    void setReaderStatus(int32_t value) { m_readerStatus = value; }
    std::shared_ptr<VESource> source() const { return m_source; }
    // Stores the clip and starts at clip time 0.
    virtual void setSource(const std::shared_ptr<VESource>& source);
    double currentTime() const { return m_currentTime; }
    // Clamps to [0, media length / speed] (the clip's duration when its media
    // length is unknown) and stores.
    virtual void setCurrentTime(double time);
    // The clip time limit setCurrentTime holds to.
    static double timeLimitForSource(const VESource& source);
    // Set by the thread that drives the reader, read by its decode and pre-decode work.
    double rate() const { return m_rate.load(std::memory_order_relaxed); }
    void setRate(double value) { m_rate.store(value, std::memory_order_relaxed); }
    double fps() const { return m_fps.load(std::memory_order_relaxed); }
    void setFps(double value) { m_fps.store(value, std::memory_order_relaxed); }
    // The texture source and the node behind it (the one the clip's chain starts from).
    struct Picture {
        std::shared_ptr<VEMetalImageInput> input;
        VEMetalImageOutputPtr output;
    };
    // Both as one delivery left them.
    Picture picture() const;
    std::shared_ptr<VEMetalImageInput> localInput() const;
    void setLocalInput(const std::shared_ptr<VEMetalImageInput>& value);
    VEMetalImageOutputPtr localOutput() const;
    void setLocalOutput(const VEMetalImageOutputPtr& value);
    // Calls `ready` once the reader has a picture to show: at once when it
    // has one or can never have one (not visible, released), else on the
    // thread that delivers its first picture, whose loading it starts.
    void whenPictureReady(std::function<void()> ready);
    QSizeF renderSize() const { return m_renderSize; }
    void setRenderSize(const QSizeF& value) { m_renderSize = value; }
    // The size the clip's chain draws its picture at pixel for pixel, or
    // empty (VEFiltersManager::shownPictureSize), given on every build of
    // the chain. A reader that scales its pictures as it converts them
    // makes the next ones that size where they are larger; the others
    // ignore it.
    virtual void setShownSize(const QSize&) {}

    // The clip's start on the timeline and its duration (seconds).
    double startTime() const;
    double duration() const;
    // Whether the reader has a picture to show.
    virtual bool isVisiable() { return false; }
    // Whether the clip's file exists but holds nothing this reader can show
    // (a damaged or empty file, one without pictures). Such a clip is ready
    // with nothing: frames compose without it.
    virtual bool isUnreadable() { return false; }
    // Whether nothing was at the clip's path when the reader was given the
    // clip (the file moved or deleted while the project is open): the clip
    // is passed over, as one whose file was missing when the project was
    // read, rather than waited for.
    virtual bool isMissingFile() { return false; }
    // Whether a picture asked for is still being fetched and will be
    // pushed when it comes (a video reader's decode under way).
    virtual bool isFetching() const { return false; }

    virtual void update() {}
    virtual void updateSource() {}
    virtual void resetSource() {}
    virtual void freeSource() {}
    // Releases the decoder and buffers; the reader is not used again.
    virtual void clear() { freeSource(); }
    // update, then the completion with (localInput, localOutput).
    virtual void updateWithComplention(const Complention& complention);
    virtual void updateReviewWithComplention(const Complention& complention) { updateWithComplention(complention); }
    virtual void updateEncoderWithComplention(const Complention& complention) { updateWithComplention(complention); }

protected:
    VESourceReader() = default;
    // Publishes a picture in one step; the first one releases the waiters.
    void setPicture(const std::shared_ptr<VEMetalImageInput>& input, const VEMetalImageOutputPtr& output);
    // Starts loading the first picture for whenPictureReady (readers that load it later than they open).
    virtual void loadFirstPicture() {}
    // Calls the waiters for a first picture that will not come (the reader goes).
    void releasePictureWaiters();

    std::shared_ptr<VESource> m_source;
    bool m_useFFmpegDecoder = false;
    // Written by the decode work, read by the render thread as it builds the clip's chain.
    std::atomic<int32_t> m_orientation{1};
    // Set by the render thread around an update, read by the decode and start-seek work.
    std::atomic<int32_t> m_readerStatus{VESourceReaderStatusNormal};
    double m_currentTime = 0;
    std::atomic<double> m_rate{1};
    std::atomic<double> m_fps{0};
    QSizeF m_renderSize;

private:
    void notifyPictureWaiters(std::vector<std::function<void()>>& waiters);

    mutable std::mutex m_pictureMutex; // held for the swap only
    std::shared_ptr<VEMetalImageInput> m_localInput;
    VEMetalImageOutputPtr m_localOutput;
    std::vector<std::function<void()>> m_pictureWaiters;
};

#pragma once
// The frame reader of a video clip. For the clip's play time it takes the
// picture from one of two paths, chosen when the clip is set: the player
// path (a VEVideoSourcePlayer handing out BGRA pixel buffers for a media
// time, for the codecs it takes) or the FFmpeg path (VEMediaDecoder on the
// reader's own serial queue "videoFrameDecode", handing out YUV planes). The
// picture goes into a texture source (`localInput`); YUV planes get a
// YUV-to-RGB converter (`localOutput`) behind it. Play time turns into media
// time through the clip's trim point and speed points.
//
// It also makes still pictures of the clip for a list of times, one after
// another, through the same decoding and GPU nodes (thumbnails).
//
// Threads: updates and time changes come from the render thread that drives
// the clip (or a thumbnail step); decoding runs on the decode queue; the
// completion runs on whichever thread finished the work.

#include "Core/Render/VESourceReader.h"

#include "platform/media/PixelBuffer.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QTimer;
class VEKeyFramesPoint;
class VEMediaDecoder;
class VEPixelBufferFrame;
class VEVideoSourcePlayer;
class VEVideoSourceGeneralReader;
namespace foundation {
class DispatchQueue;
class DispatchSemaphore;
}

// The error a thumbnail request ends with when no picture came in time.
struct VEImageGeneratorError {
    QString domain;
    int64_t code = 0;
};

class VEVideoSourceReader : public VESourceReader {
public:
    // Picture (or none), finished (no time left), error, requested and actual time.
    using ImageGeneratorHander = std::function<void(const QImage& image, bool finished,
                                                    const std::optional<VEImageGeneratorError>& error,
                                                    double requestedTime, double actualTime)>;

    static std::shared_ptr<VEVideoSourceReader> create();
    ~VEVideoSourceReader() override;

    // ---- The reader ----
    // Stores the clip and opens its file.
    void setSource(const std::shared_ptr<VESource>& source) override;
    // Copies the clip's speed points; updates when nothing is shown yet.
    void updateSource() override;
    void update() override;
    void updateWithComplention(const Complention& complention) override;
    void updateReviewWithComplention(const Complention& complention) override;
    void updateEncoderWithComplention(const Complention& complention) override;
    // Moves the reader to a play time; a jump back to the start re-seeks.
    void setCurrentTime(double time) override;
    // Handed to the player: its pictures converted from now on come out at
    // that size where they are larger (media::Player::setShownSize).
    void setShownSize(const QSize& size) override;
    bool isVisiable() override;
    bool isUnreadable() override { return m_unreadable; }
    bool isMissingFile() override { return m_missingFile; }
    void freeSource() override;
    void clear() override { freeSource(); }

    void syncRunDecodeVideoQueue(const std::function<void()>& work);
    void asyncRunDecodeVideoQueue(const std::function<void()>& work);

    // ---- Time mapping ----
    double videoTimeForPlayTime(double playTime) const;
    double playTimeForVideoTime(double videoTime) const;
    float speedForVideoTime(float videoTime) const;
    float speedForPlayTime(float playTime) const;
    void setSpeeds(const std::vector<std::shared_ptr<VEKeyFramesPoint>>& speeds);
    std::vector<std::shared_ptr<VEKeyFramesPoint>> speeds() const;
    double trimTime() const;
    float speed() const;

    // ---- Thumbnails ----
    // Pictures for the clip play times, in order, through the handler (on
    // background threads); the last is marked finished. When no picture
    // arrives within 10 s the handler gets the time-out error once.
    void generateCGImagesAsynchronouslyForTimes(const QList<double>& times, ImageGeneratorHander handler);
    void cancelAllCGImageGeneration();

    // ---- Player fetches (media times) ----
    // Quick: the player's default tolerance.
    std::shared_ptr<VEPixelBufferFrame> previewForTime(double time);
    void previewForTime(double time, const std::function<void(std::shared_ptr<VEPixelBufferFrame>)>& complention);
    // Exact (with `tolerance`, up to one output frame after the time).
    std::shared_ptr<VEPixelBufferFrame> seekForTime(double time, bool tolerance = true);
    void seekForTime(double time, bool tolerance,
                     const std::function<void(std::shared_ptr<VEPixelBufferFrame>)>& complention);

    // The picture of the sample covering a media time, read in order through
    // the asset sample reader (made on first use); none without one.
    std::shared_ptr<VEPixelBufferFrame> decodeForTime(double time);
    // The same after stopTimer.
    std::shared_ptr<VEPixelBufferFrame> decodeForPreview(double time);

    // ---- Pre-decoding (player path) ----
    // Fetches the frames of the next play times (up to ten ahead of
    // `currentTime` at the reader's rate and frame rate) one after another on
    // a global queue into cacheFrames, until the list is full, the clip ends,
    // a fetch yields nothing, or cancelPreDecode. Nothing reads the list but
    // the release paths that empty it.
    void preDecodeNextFrame();
    void cancelPreDecode();
    void clearAllCacheFrames();
    std::vector<std::shared_ptr<VEPixelBufferFrame>> cacheFrames() const;
    bool isPreDecoding() const { return m_isPreDecoding.load(); }
    double preDecodedPlayTime() const { return m_preDecodedPlayTime.load(); }
    bool isPreviewSeek() const { return m_isPreviewSeek.load(); }
    // The video time of the earliest encoder picture decoded ahead (player
    // path), or a negative time when there is none.
    double decodedAheadTime() const;
    // The encoder pictures decoded or being decoded ahead (player path).
    size_t aheadPictureCount() const;

    // ---- The playback timer slot ----
    // A timer that drives playback of the player path; nothing here fills it.
    void setTimer(const std::shared_ptr<QTimer>& timer);
    std::shared_ptr<QTimer> timer() const;
    // With a timer and a picture shown: halts the player (rate 0, paused)
    // and stops and drops the timer on the main thread (posted there from
    // any other thread), then empties cacheFrames. Every player fetch runs it first.
    void stopTimer();

    // ---- State ----
    // A copy taken under the reader's lock: a fetch completion on the
    // player's thread may read it while `freeSource` lets the player go.
    std::shared_ptr<VEVideoSourcePlayer> player() const;
    std::shared_ptr<VEPixelBufferFrame> currentFrame() const;
    VEMediaDecoder* videoDecode() const { return m_videoDecode; }
    double videoTime() const { return m_videoTime.load(); }
    double decodeVideoEndTime() const { return m_decodeVideoEndTime.load(); }
    double videoDuration() const { return m_videoDuration.load(); }
    bool isUpdating() const { return m_isUpdating.load(); }
    bool isFetching() const override { return isUpdating(); }
    bool willFree() const { return m_willFree.load(); }
    QString label() const;

private:
    // How long a step that found its picture not yet there waits to look again.
    static constexpr double kRetryInterval = 0.1;

    VEVideoSourceReader() = default;
    void openFFmpeg(const QString& path, bool hardware, double start);
    // Closes the decoder, parks the player and drops the pictures read from the file.
    void closeFile();
    bool openPlayer(const QString& path, double startTime);
    void startSeek(double startTime, bool fromCache);
    // The player path's frame selection and delivery.
    void checkPixBuffer(const std::shared_ptr<VEPixelBufferFrame>& frame, double vt, bool review,
                        const Complention& complention);
    void processPixBuffer(const media::PixelBufferPtr& buffer, const Complention& complention);
    // Keeps `complention` for the picture of the fetch under way; false when none is.
    bool waitForFetch(const Complention& complention);
    std::shared_ptr<VEPixelBufferFrame> frameOf(const media::PixelBufferPtr& buffer, double position,
                                                double framePosition) const;
    double toleranceAfter(bool tolerance) const;
    void decoderStep(double vt, int32_t status, const Complention& complention);
    // Encoder updates of the player path (decode queue): the picture decoded
    // ahead when it is the one asked for, else it is waited for later on the
    // queue; the pictures of the next frame times (a few) are decoded ahead
    // on the reader's own ahead queue while the graph composes this one.
    // Pictures are read on from the player's position, not sought.
    void encoderStep(double vt, double playTime, const Complention& complention);
    // Queues the decode of the encoder picture of `vt` (at `playTime`) on the
    // ahead queue (under m_aheadMutex, as are the three below).
    void queueAheadLocked(double vt, double playTime);
    enum class AheadMatch { Taken, Pending, Missing };
    // Takes the ahead picture shown at `vt` into `frame` (Taken), says it
    // is still being decoded (Pending) or that none queued is (Missing),
    // dropping the ones shown before the time.
    AheadMatch takeAheadLocked(double vt, double playTime, std::shared_ptr<VEPixelBufferFrame>& frame);
    // Drops the pictures queued ahead; their decodes still queued do nothing.
    void startAheadOverLocked();
    // Waits on the decode queue for the ahead picture of `vt` and delivers
    // it (reading the time itself where the picture read ahead is not its).
    void deliverAheadPicture(double vt, double playTime, uint64_t generation, const Complention& complention);
    // Forgets the pictures decoded ahead; decodes still queued do nothing.
    void dropAheadPictures();
    // `until`, when given, receives the time the picture after it starts at.
    std::shared_ptr<VEPixelBufferFrame> playerFrameAt(const std::shared_ptr<VEVideoSourcePlayer>& player, double vt,
                                                      double* until = nullptr);
    void deliverEncoderFrame(const std::shared_ptr<VEPixelBufferFrame>& frame, const Complention& complention);
    // The video times of up to `count` encoder frames after the one at
    // `playTime`, in order (one for the first request of a run); none at the
    // clip's end or when the requests do not step frame by frame
    // (thumbnails, jumps): only a run of frames is decoded ahead.
    std::vector<double> nextEncoderVideoTimes(double vt, double playTime, int count);
    // Decodes the picture of `vt` ahead on the decode queue (after the work queued before it).
    void decodeAhead(double vt);
    // The converter behind a YUV texture source, wired to it (none for colour).
    VEMetalImageOutputPtr converterFor(const std::shared_ptr<VEMetalImageInput>& input, VEMetalImageOutputPtr output);
    void loadFirstPicture() override;
    // A step and a delivery belong to one thumbnail sequence: once it is
    // cancelled or replaced they do nothing, so a sequence has one run.
    struct Generation;
    void imageGeneratorStep(const std::shared_ptr<Generation>& generation);
    void preDecode(double mediaTime, uint64_t generation);
    void stopTimerOnMain();
    void deliverPicture(const QImage& image, float time, const std::shared_ptr<Generation>& generation);

    VEMediaDecoder* m_videoDecode = nullptr;
    void setPlayer(std::shared_ptr<VEVideoSourcePlayer> player);
    mutable std::mutex m_playerMutex;
    std::shared_ptr<VEVideoSourcePlayer> m_player; // under m_playerMutex
    // The file is there, but neither path opened it or gave a picture (set once, at opening).
    std::atomic<bool> m_unreadable{false};
    std::atomic<bool> m_missingFile{false};
    std::shared_ptr<VEVideoSourceGeneralReader> m_generalReader;
    QString m_path;
    std::mutex m_playerItemOutput; // held around every player fetch
    // Held while a delivered picture is loaded into the texture source, so
    // deliveries from the decode queue and the player's threads take turns
    // (the picture's hand-over itself is the base's).
    std::mutex m_deliveryMutex;
    media::PixelBufferPtr m_loadedBuffer; // the player picture in the texture source (under m_deliveryMutex)
    bool m_playerFetched = false;  // a fetch has used the player (under m_playerItemOutput)
    mutable std::mutex m_frameMutex;
    std::atomic<double> m_videoStartTime{0};
    std::atomic<double> m_preDecodedPlayTime{0};
    std::shared_ptr<foundation::DispatchQueue> m_decodeVideoQueue;
    std::shared_ptr<foundation::DispatchSemaphore> m_decodeVideoSemaphore;
    std::atomic<double> m_videoTime{0};
    std::atomic<double> m_decodeVideoEndTime{0};
    std::atomic<double> m_videoDuration{0};
    std::atomic<bool> m_isUpdating{false};
    // The player path's fetch under way and the requests that came during it:
    // they are answered with the fetch's picture, not the one before it.
    std::mutex m_fetchMutex;
    bool m_fetchOpen = false; // under m_fetchMutex
    std::vector<Complention> m_fetchWaiters; // under m_fetchMutex
    std::atomic<bool> m_willFree{false};
    std::atomic<bool> m_isPreviewSeek{false};
    QSizeF m_preSize;
    QByteArray m_luma;
    QByteArray m_chromaB;
    QByteArray m_chromaR;
    std::shared_ptr<VEPixelBufferFrame> m_currentFrame;
    // The encoder pictures of the player path asked for and decoded ahead,
    // in time order, the one asked for first: at most the one asked for and
    // kEncoderAheadPictures after it. They are decoded on the reader's own
    // serial queue (made with the first), so a decode never holds the decode
    // queue a request syncs on. The FFmpeg path keeps its one ahead picture
    // in the decoder.
    struct AheadPicture {
        double time = 0;     // the video time read
        double playTime = 0; // the play time it was read for
        bool ready = false;
        std::shared_ptr<VEPixelBufferFrame> frame;
        double shown = 0; // the picture's own time, and the next picture's
        double until = 0;
    };
    mutable std::mutex m_aheadMutex;
    std::condition_variable m_aheadLanded;
    std::deque<AheadPicture> m_ahead; // under m_aheadMutex
    uint64_t m_aheadGeneration = 0;    // under m_aheadMutex: a start over or a release counts it up
    std::shared_ptr<foundation::DispatchQueue> m_aheadQueue; // under m_aheadMutex
    double m_lastEncoderPlayTime = -1; // decode queue only
    mutable std::mutex m_speedsMutex;
    std::vector<std::shared_ptr<VEKeyFramesPoint>> m_speeds;

    // Pre-decoding: the frames fetched ahead, and the run they belong to
    // (cancelPreDecode starts a new one, so scheduled steps of the old one do nothing).
    mutable std::mutex m_cacheFramesMutex;
    std::vector<std::shared_ptr<VEPixelBufferFrame>> m_cacheFrames;
    std::atomic<bool> m_isPreDecoding{false};
    std::atomic<uint64_t> m_preDecodeGeneration{0};
    mutable std::mutex m_timerMutex;
    std::shared_ptr<QTimer> m_timer;

    // Thumbnails: the step and the handler of the running sequence.
    struct Generation {
        std::mutex mutex;
        QList<double> pending;
        bool delivered = false;
        bool timedOut = false;
    };
    std::mutex m_generatorMutex;
    std::shared_ptr<Generation> m_generation;
    ImageGeneratorHander m_imageGeneratorHander;
};

#pragma once
// A muted player of one media file that hands out the picture for an item
// time as a BGRA pixel buffer, as the platform's player with a video output
// does: it opens the file (plain local files only), reports its readiness,
// natural size, rotation and codec, seeks to a time within tolerances on its
// own serial queue, and copies out the picture shown at a time together with
// that picture's own time. Decoding is the asset reader's. A fetch a little
// ahead of the picture shown decodes on from it instead of going back to a
// key frame, a seek waits until its picture or time is asked for, and only
// the picture handed out is turned into BGRA.
//
// Threads: any; every operation takes the player's lock, except the
// questions about the file (status, duration, size, rotation, codec), which
// take a lock of their own: a render asking them is not held while a
// picture is decoded. Seek completions run on the player's queue.

#include "platform/media/AssetReader.h"
#include "platform/media/PixelBuffer.h"

#include <QSize>
#include <QString>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>

class QDateTime;

namespace foundation {
class DispatchQueue;
}

namespace media {

class Player : public std::enable_shared_from_this<Player> {
public:
    enum class Status { Unknown = 0, ReadyToPlay = 1, Failed = 2 };

    // A player for the file; its status says whether it opened and gave a
    // first picture (a file without one fails).
    static std::shared_ptr<Player> create(const QString& path);
    ~Player();

    Status status() const;
    QString path() const { return path_; }
    double duration() const;
    QSize naturalSize() const;
    // Clockwise degrees that show the picture upright.
    int rotation() const;
    // The video codec (an AVCodecID), 0 without video.
    int videoCodecId() const;

    // Pictures come out at most this size (0 x 0: the natural size).
    void setOutputSize(const QSize& size);
    // Pictures converted from now on come out at this size when it fits
    // inside the output size: the size they are shown at, where they are
    // drawn pixel for pixel (see AssetReader::followShownVideoSize). A
    // picture converted already keeps its size. Empty: the output size.
    // Takes no lock: a decode under way does not hold the caller.
    void setShownSize(const QSize& size);
    float rate() const { return rate_; }
    void setRate(float rate) { rate_ = rate; }
    double currentTime() const;

    // Moves to `seconds` on the player's queue; the picture shown afterwards
    // lies within [seconds - before, seconds + after] when the file has one.
    // The completion gets false when the seek was cancelled.
    void seekToTime(double seconds, double toleranceBefore, double toleranceAfter,
                    std::function<void(bool finished)> completion);
    // Seeks to a wall-clock date of the item's timeline. Local files carry
    // no such timeline, so the completion (on the player's queue) always
    // gets false and the position stays.
    void seekToDate(const QDateTime& date, std::function<void(bool finished)> completion);
    // Drops the seeks not yet started; their completions get false.
    void cancelPendingSeeks();
    // The picture shown at `itemTime` and its own time, or none. `nextItemTime`,
    // when given, receives the time the picture after it starts at (infinity
    // after the last): the picture is the one shown for every time up to that.
    PixelBufferPtr copyPixelBufferForItemTime(double itemTime, double* itemTimeForDisplay,
                                              double* nextItemTime = nullptr);

private:
    Player() = default;
    // Notes a seek; it is done by settleLocked.
    void seekLocked(double seconds, double toleranceBefore);
    // Does the seek noted, if any.
    void settleLocked();
    // Moves to the picture for the time now.
    void landLocked(double seconds, double toleranceBefore);
    // Whether the picture at `seconds` is reached sooner by decoding on than by seeking.
    bool readsOnTo(double seconds) const;
    void stepLocked(double seconds, double toleranceBefore);
    bool openReaderLocked();

    void setStatus(Status status);

    QString path_;
    mutable std::mutex mutex_;
    std::unique_ptr<AssetReader> reader_;
    QSize outputSize_;
    const std::shared_ptr<ShownVideoSize> shownSize_ = std::make_shared<ShownVideoSize>();
    // What the questions about the file answer: written under both locks,
    // read under this one.
    mutable std::mutex infoMutex_;
    Status status_ = Status::Unknown;
    double duration_ = 0;
    QSize naturalSize_;
    int rotation_ = 0;
    int codec_ = 0;
    float rate_ = 0;
    double currentTime_ = 0;
    // The picture shown and the one decoded after it.
    VideoFramePtr current_;
    VideoFramePtr next_;
    struct PendingSeek {
        double seconds = 0;
        double toleranceBefore = 0;
    };
    std::optional<PendingSeek> pending_;
    uint64_t seekGeneration_ = 0;
    std::shared_ptr<foundation::DispatchQueue> queue_;
};

} // namespace media

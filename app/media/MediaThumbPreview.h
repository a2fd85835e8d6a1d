#pragma once
// The hover preview of one grid tile: while the pointer rests on a video's
// tile, single frames of the video at the pointer's place across the
// picture (duration × x / width), never played. Frames come from the
// engine's video reader on a worker thread, one request at a time (the
// newest wanted time waits while one runs), and reach the tile on the main
// thread. The preview starts 0.3 s after the hover begins; move seeks are
// limited to one per 1/11 s across all tiles of the process; leaving the
// picture while still on the tile returns to the 0.1 s frame.
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>

class MediaThumbPreview : public QObject {
public:
    // Makes the frame of `filePath` at `time` seconds and calls `done` with
    // it (a null image when none), on any thread. `reader` is the maker's
    // own state, kept between the requests of one preview and handed back.
    using FrameMaker = std::function<void(const QString& filePath, double time, std::shared_ptr<void> reader,
                                          std::function<void(QImage, std::shared_ptr<void>)> done)>;

    static constexpr int kStartDelayMs = 300;
    static constexpr double kMoveSeekInterval = 1.0 / 11;
    static constexpr double kRestTime = 0.1;

    explicit MediaThumbPreview(QObject* parent = nullptr);
    ~MediaThumbPreview() override;

    // Called with the tile's row whenever what it shows changes.
    void setChanged(std::function<void(int row)> changed) { changed_ = std::move(changed); }
    // A test replaces the engine's reader.
    void setFrameMaker(FrameMaker maker) { maker_ = std::move(maker); }

    // The hover entered the tile `row` of a video of `duration` seconds, the
    // pointer at `x` of a picture `width` wide: the preview starts later.
    void schedule(int row, const QString& filePath, double duration, double x, double width);
    // A move over the tile: inside the picture seeks (at most every 1/11 s)
    // and moves the mark; outside returns to the resting frame.
    void pointerMoved(double x, double width, bool insidePicture);
    // Leave, drag, a new hover or a pop-up window: back to nothing.
    void stop();

    int row() const { return row_; }
    bool isScheduled() const { return timer_.isActive(); }
    bool isShowing() const { return showing_; }
    // The frame to show in place of the picture (null: the picture shows).
    QImage frame() const { return frame_; }
    // The scrub mark's place in the picture, or below 0 while hidden.
    double markX() const { return markX_; }
    // The time of the frame last asked for.
    double currentTime() const { return wanted_; }

private:
    void start();
    void seek(double time);
    void request();
    void arrived(unsigned pass, const QImage& image, std::shared_ptr<void> reader);
    void notify();
    static void makeWithReader(const QString& filePath, double time, std::shared_ptr<void> reader,
                               std::function<void(QImage, std::shared_ptr<void>)> done);
    void releaseReader();

    FrameMaker maker_;
    std::function<void(int)> changed_;
    QTimer timer_;
    unsigned pass_ = 0;
    int row_ = -1;
    QString filePath_;
    double duration_ = 0;
    double beginX_ = 0;
    double beginWidth_ = 1;
    bool showing_ = false;
    bool busy_ = false;
    bool pending_ = false;
    double wanted_ = 0;
    double markX_ = -1;
    QImage frame_;
    std::shared_ptr<void> reader_;
};

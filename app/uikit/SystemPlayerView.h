#pragma once
// A plain movie player view: one file by path, played with its sound, paused
// and sought, the picture fitted inside the view keeping its aspect ratio,
// without controls. While the movie moves it reports its play state and
// progress about thirty times a second on the main queue.
//
// Pictures come from the media layer's player and sound from its asset
// reader through the default output device; the clock is the wall clock from
// the last play or seek. Main thread only, but for the sound, which is read
// on the output stream's own thread.
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QWidget>

#include <functional>
#include <memory>

class QTimer;

namespace media {
class Player;
}

class SystemPlayerView : public QWidget {
    Q_OBJECT
public:
    using PlayHandle = std::function<void(bool playing, double progress)>;

    explicit SystemPlayerView(QWidget* parent = nullptr);
    ~SystemPlayerView() override;

    // Loads the movie; the completion, called before this returns, gets false
    // (and nothing is attached) when the file has no picture or lasts less
    // than 1 second.
    void loadWithPath(const QString& path, const std::function<void(bool loaded)>& complention);
    void play();
    void pause();
    // Moves to `seconds` (in whole 1/300 s steps), kept inside the movie.
    void seekToTime(double seconds);
    // The player's rate: 1 plays, 0 stands; any other value moves at that speed.
    float rate() const { return m_rate; }
    void setRate(float rate);

    double currentTime() const;
    double totalTime() const;
    // As of the last report: whether the movie moves (|rate| of at least 0.1).
    bool isPlaying() const { return m_isPlaying; }
    QSizeF videoSize() const { return m_videoSize; }
    QString videoPath() const { return m_videoPath; }
    const PlayHandle& playHandle() const { return m_playHandle; }
    void setPlayHandle(PlayHandle handle) { m_playHandle = std::move(handle); }
    // The picture shown now (null before a successful load).
    QImage currentImage() const { return m_picture; }

    // The progress a report carries: current ÷ duration in single precision
    // when that lies in 0...1, else 0.
    static double reportedProgress(double current, double duration);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    class Sound;
    // The periodic report: moves the clock, shows the picture, calls the handle.
    void observe();
    void report();
    void showPictureAt(double seconds);
    void restartClock(double seconds);
    void stopMoving();

    QTimer* m_observer = nullptr;
    bool m_isPlaying = false;
    PlayHandle m_playHandle;
    QString m_videoPath;
    QSizeF m_videoSize;
    std::shared_ptr<media::Player> m_player;
    std::unique_ptr<Sound> m_sound;
    float m_rate = 0;
    double m_duration = 0;
    double m_anchorTime = 0;
    qint64 m_anchorClock = 0;
    QImage m_picture;
};

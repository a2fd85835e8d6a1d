#pragma once
// The engine's playback surface for one project: the project render draws
// into a pass-through node whose only target is the on-screen
// VEMetalImageView (fitted, on black); the project's sound is mixed at
// 48 kHz stereo and pulled as floats by a VEAudioOutput on the device's
// thread. A 30 Hz precise timer advances the time by rate / 30 s a tick and
// asks the render for that time on the global queue; seeks turn into
// throttled previews (state 1, 2) or exact renders (state 3); while the
// render is busy at most one request waits (`hasNextRender`), run by the
// completion of the next exact render or when playback stops. The delegate
// hears the time of every tick and the end of the project.
//
// Threads: the main thread, except the audio pull (device thread) and the
// completions of exact renders (GPU completion thread).

#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <memory>

class QTimer;
class VEAudioOutput;
class VEAudioProjectRender;
class VEMetalImageOutput;
class VEMetalImageView;
class VEProject;
class VEProjectRender;
class VESource;
class VETrackItem;

class VEPlayerRenderView;

class VEPlayerRenderViewDelegate {
public:
    virtual ~VEPlayerRenderViewDelegate() = default;
    virtual void playerRenderViewPlayAtTime(VEPlayerRenderView* view, double time, bool isEnd) = 0;
};

class VEPlayerRenderView : public QWidget {
public:
    explicit VEPlayerRenderView(QWidget* parent = nullptr);
    explicit VEPlayerRenderView(const std::shared_ptr<VEProject>& project, QWidget* parent = nullptr);
    ~VEPlayerRenderView() override;

    // Not owned; clear it before the delegate goes away.
    VEPlayerRenderViewDelegate* delegate() const { return m_delegate; }
    void setDelegate(VEPlayerRenderViewDelegate* delegate) { m_delegate = delegate; }

    std::shared_ptr<VEProject> project() const { return m_project; }
    // Makes the project render, the sound mixer and the audio output for it.
    void setProject(const std::shared_ptr<VEProject>& project);

    // 0 before the first play, 1 playing, 2 paused; passed on to the render.
    int64_t playState() const { return m_playState; }
    void setPlayState(int64_t state);
    double currentTime() const { return m_currentTime; }
    int64_t supportOperationSourceType() const { return m_supportOperationSourceType; }
    void setSupportOperationSourceType(int64_t type);
    double scale() const { return m_scale; }
    void setScale(double scale);
    double rate() const;
    void setRate(double rate);
    int64_t aspect() const { return m_aspect; }
    void setAspect(int64_t aspect);
    double duration() const { return m_duration; }
    void setDuration(double duration) { m_duration = duration; }
    // A frame with a component that is not a number is ignored.
    void setFrame(const QRectF& frame);

    std::shared_ptr<VEMetalImageOutput> cacheOutputView() const { return m_cacheOutputView; }
    std::shared_ptr<VEMetalImageView> metalView() const { return m_metalView; }
    std::shared_ptr<VEProjectRender> projectRender() const;
    std::shared_ptr<VEAudioProjectRender> audioProjectRender() const;
    VEAudioOutput* audioOutput() const { return m_audioOutput.get(); }
    bool isTimerActive() const;
    bool hasNextRender() const;

    // Play toggles (playing: pause); pause also stops the sound; stop stops only the sound.
    void play();
    void pause();
    void stop();
    // 1, 2 scrub (throttled previews), 3 settle (an exact render, composed
    // again once nothing is in flight, see settle); a time of 0 becomes 0.001.
    void seekToTime(double time, int64_t state);
    void previewForTime(double time);
    void renderForTime(double time, bool needSeekAudio = true);

    // Rebuilds the render's pipeline for an edit; once nothing is in flight
    // the newest rebuild's frame is composed once more, so the picture
    // follows the edit.
    void update();
    void reset();
    void updateSources(const QList<std::shared_ptr<VESource>>& sources);
    // Layer updates; tried again every 0.3 s (at most 10 times) until one completes.
    void updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks);
    void moveTrackIndex(int64_t from, int64_t to);
    void updateProjectVolume(double volume);
    // The project's size, shrunk by 0.9 steps until no side exceeds 1920.
    void updateRenderSize();
    static QSize renderSizeForVideoSize(const QSizeF& videoSize);

    QImage screenImage() const;
    // The audio output's pull: the next frames at rate 1, else a stretch of
    // numFrames × rate / sampleRate seconds fitted into numFrames.
    uint32_t fillFloatAudioData(float* buffer, uint32_t numFrames, int numChannels);
    void removeMetalView();
    void removeAudioRender();

    // The scrub throttle's process-wide time mark.
    static const QString kPreviewMark;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    struct Shared;
    void runPlay();
    void addTimer();
    void removeTimer();
    void updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks, int attempt);
    void keepWaiting(std::function<void()> request);
    // After a seek or an edit: composes the view's time again, once nothing
    // is in flight, `composesLeft` times (see the definition).
    void settle(uint64_t serial, int triesLeft, int composesLeft);
    bool settleMustWait() const;
    static void runWaitingWhenFree(const std::weak_ptr<Shared>& shared);

    VEPlayerRenderViewDelegate* m_delegate = nullptr;
    std::shared_ptr<VEProject> m_project;
    int64_t m_playState = 0;
    double m_currentTime = 0;
    int64_t m_supportOperationSourceType = 0;
    double m_scale = 1;
    int64_t m_aspect = 0;
    double m_duration = 0;
    std::shared_ptr<VEMetalImageOutput> m_cacheOutputView;
    std::shared_ptr<VEMetalImageView> m_metalView;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<VEAudioOutput> m_audioOutput;
    QTimer* m_timer = nullptr;
    // Counts the seeks and rebuilds asked for; only the newest one's settling frame is composed.
    uint64_t m_settleSerial = 0;
};

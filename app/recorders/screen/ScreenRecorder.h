#pragma once
// The capture engine each video recorder window owns. A session is opened on
// a display (whole, or cropped to an area), on one window or on one view of
// our own windows, with any number of sound sources; a recording then writes
// a display session's picture and sound into one movie, and a window or
// view session's picture through the frame encoder with its sound into a
// second file of the same name ("m4a"). Results come back on the main
// thread through the recording's completion.
//
// Where the desktop keeps the screen to itself (a Wayland session, or no X
// screen to grab), a display session asks the desktop to share a screen or
// window through its portal; its dialog chooses what, the session's area
// crops the shared pictures, and the session completes when the first
// picture is in (or with sessionError() saying why not).
//
// Every session start ends in exactly one call of its completion (false
// when any part of the session could not be made); every recording that
// starts, and every stop (also one during a pause), ends in exactly one call
// of the recording's completion, whose error covers the picture and the
// sound side. Everything here runs on the main thread.

#include "platform/media/CameraDevice.h"
#include "platform/media/CaptureFileOutput.h"

#include "platform/foundation/MediaTime.h"

#include <QByteArray>
#include <QImage>
#include <QPointer>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class AVEncoder;
class CameraFrameFeed;
class PlayerView;
class QTimer;
class QWidget;
namespace media {
class CameraStream;
class ScreenShare;
}

// One screen as the engine sees it: its place in the X screen's pixels and
// its points-to-pixels factor.
struct RecorderDisplay {
    uint32_t displayID = 0;
    QRect pixelGeometry;
    double scale = 1;
};

class ScreenRecorder {
public:
    using SessionHander = std::function<void(bool ok)>;
    using Hander = std::function<void(const QUrl& video, const QUrl& audio, const QString& error)>;
    using PowerHander = std::function<void(const QByteArray& samples, float level)>;
    using PauseHander = std::function<void(unsigned long window, bool visible)>;

    // What sessions capture and record through; the real one reaches the X
    // server and the sound server, tests hand in their own.
    struct Platform {
        std::function<std::vector<RecorderDisplay>()> displays;
        std::function<bool(const QString& source, QString* error)> audioSourceAvailable;
        std::function<std::unique_ptr<media::CaptureFileOutput>(const media::CaptureSettings&)> makeFileOutput;
        std::function<QImage(unsigned long window)> windowImage;
        std::function<bool(unsigned long window)> windowVisible;
        std::function<std::shared_ptr<AVEncoder>(const QString& path, const QSizeF& size, float fps,
                                                 uint64_t compressLevel)>
            makeEncoder;
        // The cameras of the picture-in-picture (V4L2 nodes), and opening one.
        std::function<std::vector<media::CameraDeviceInfo>()> cameras;
        std::function<std::unique_ptr<media::CameraStream>(const QString& camera, const media::CameraRequest& request,
                                                           QString* error)>
            openCamera;
        // The desktop shares the screen itself (a Wayland session): display
        // sessions go through shareScreen, as they do when there is no display to grab.
        std::function<bool()> screenIsShared;
        // Asks the desktop to share a screen or window; the ready block comes
        // once on the main thread unless the share is dropped first.
        std::function<std::shared_ptr<media::ScreenShare>(bool showCursor, std::function<void(const QString& error)> ready)>
            shareScreen;
        // The desktop's screen sharing can be asked for (its portal is on the session bus).
        std::function<bool()> screenShareAvailable;
        static Platform system();
    };

    // The output settings a quality, compress level and source give.
    struct OutputSettings {
        QSize targetSize;
        bool native = false;
        double averageBitRate = 0;
        int maxKeyFrameInterval = 0;
        int fps = 0;
    };

    ScreenRecorder();
    explicit ScreenRecorder(Platform platform);
    ~ScreenRecorder();
    ScreenRecorder(const ScreenRecorder&) = delete;
    ScreenRecorder& operator=(const ScreenRecorder&) = delete;

    // --- class operations
    static std::vector<uint32_t> displayIDs();
    static bool canRecorderScreen() { return true; }
    // Whether the machine is fast enough for high-quality device capture: ours always is.
    static bool useHignQuality() { return true; }
    // The same test on a machine model identifier.
    static bool useHignQualityForModel(const QString& model);
    // The output size of a window or view snapshot of `source` pixels at a quality, and whether a
    // best-resolution snapshot is still needed.
    static QSize outputSizeForSource(const QSize& source, int quality, bool* needBestResolution);
    // A crop in bottom-left points of the display (zero: the whole display)
    // as top-left pixels of the X screen, narrowed by a point when exactly 16:9.
    static QRectF adjustedCropRect(const QRectF& cropRect);
    static QRect cropRectInPixels(const QRectF& cropRect, const RecorderDisplay& display);
    static OutputSettings outputSettings(int quality, int compressLevel, int fps, const QSize& inputSize);
    // The meter's level from the channels' average powers (dB): 0 dB is 50, -100 dB is 0.
    static float meterLevel(const std::vector<float>& channelAveragePowerDb, const std::vector<bool>& enabled = {});
    // The average power of interleaved float samples, per channel, in dB.
    static std::vector<float> averagePowerDb(const float* samples, int frames, int channels);
    // "UUID-seconds" with the extension, in the folder.
    static QString recordingPath(const QString& folder, const QString& extension);

    // --- settings
    void setCompressLevel(int level) { m_compressLevel = level; }
    int compressLevel() const { return m_compressLevel; }
    void setQuality(int quality) { m_quality = quality; }
    int quality() const { return m_quality; }
    void setFps(uint64_t fps) { m_fps = fps; }
    uint64_t fps() const { return m_fps; }
    void setDefaultSavePath(const QString& path) { m_defaultSavePath = path; }
    // Kept with a recording while it is unfinished (the project it is for).
    void setUnfinishedNote(const QString& note) { m_unfinishedNote = note; }
    const QString& defaultSavePath() const { return m_defaultSavePath; }
    void setVideoPathExtention(const QString& extension) { m_videoPathExtention = extension; }
    const QString& videoPathExtention() const { return m_videoPathExtention; }
    void setNeedBestResolution(bool need) { m_needBestResolution = need; }
    bool needBestResolution() const { return m_needBestResolution; }
    void setPowerHander(PowerHander hander) { m_powerHander = std::move(hander); }
    // A sound source whose device went while recording (the recording goes on without it), on the
    // main queue; and the ones that went in this recording so far.
    using SourceLeftHander = std::function<void(const QString& reason)>;
    void setSourceLeftHander(SourceLeftHander hander) { m_sourceLeftHander = std::move(hander); }
    const QStringList& sourcesLeft() const { return m_sourcesLeft; }
    void setRenderRect(const QRectF& rect) { m_renderRect = rect; }
    const QRectF& renderRect() const { return m_renderRect; }
    OutputSettings currentOutputSettings() const;

    // --- sessions
    bool startSessionWithDisplayID(uint32_t displayID, const QStringList& audios, const QRectF& cropRect,
                                   bool captureMouseClick, SessionHander complention);
    bool startSessionWithWindow(unsigned long window, const QStringList& audios, bool discardStatusBar,
                                PauseHander pauseHander, SessionHander complention);
    bool startSessionWithView(QWidget* view, const QStringList& audios, SessionHander complention);
    void stopSession();
    void resetSession();
    bool isRunning() const { return m_running; }
    // Waiting for the desktop to share its screen (its dialog may be open).
    bool isWaitingForScreenShare() const { return m_pendingSession != nullptr; }
    // Why the last session could not start, where the desktop said (empty otherwise).
    const QString& sessionError() const { return m_sessionError; }
    // The pixels of the captured area in the X screen; empty for window and view sessions.
    const QRect& captureRect() const { return m_captureRect; }
    QSize inputSize() const { return m_inputSize; }
    const QStringList& audioInputs() const { return m_audioInputs; }
    bool needAudio() const { return m_needAudio; }

    // --- sound inputs: volume of each input 0...1, applied in the process
    int audioChannelCount() const { return int(m_audioInputs.size()); }
    void setVolume(float volume, int channel);
    float volumeForChannel(int channel) const;
    void setAudioVolume(float volume);

    // --- recording
    void startRecordScreenWithComplention(Hander hander);
    void pauseRecording();
    void resumeRecording();
    void stopRecording();
    bool isRecording() const { return m_isRecording; }
    bool isPaused() const { return m_isPaused; }
    float duration() const;
    int64_t frameIndex() const { return m_frameIndex; }

    // --- camera picture-in-picture: a preview of its own beside the session,
    // whose newest picture a window or view recording composes into each
    // frame at `renderRect` (a display recording takes it from the screen,
    // where its window shows it).
    // Starts (or switches to) the camera; false, with nothing running, when it cannot be opened.
    bool startCameraPreviewWithDevice(const QString& camera);
    void stopCameraPreview();
    bool isPreviewRunning() const { return m_cpStream != nullptr; }
    const QString& cp_device() const { return m_cpDevice; }
    // The camera's picture size: 640 × 480 until the camera runs.
    QSize cp_VideoSize() const;
    // The live camera picture for the owner to place; made on first ask and owned by whoever holds it.
    QWidget* cp_previewView();
    // The newest camera picture; kept when the preview stops.
    const media::PixelBufferPtr& cp_buffer() const { return m_cpBuffer; }

    // --- window and view frames (run by the snapshot loop; public for the tests)
    void processImage();

private:
    enum class Kind { None, Display, Window, View };
    bool refuse(const SessionHander& complention);
    bool beginSession(Kind kind, const QStringList& audios, SessionHander complention);
    bool startSharedScreenSession(const QStringList& audios, const QRectF& cropRect, SessionHander complention);
    void sharedScreenReady(const QString& error, const QRectF& cropRect);
    bool prepareRecordingForPath(const QString& path);
    void recordScreen();
    void timerAction();
    QImage snapshot() const;
    bool isWindowVisable() const;
    void finishedRecordWithURL();
    void finishedRecordWindowWithVideoPath(const QString& path, const QString& error);
    void finishedRecordWindowWithAudioURL(const QUrl& url, const QString& error);
    void complete(const QUrl& video, const QUrl& audio, const QString& error);
    media::CaptureSettings soundSettings() const;
    void watchSources(media::CaptureFileOutput& output);

    Platform m_platform;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

    int m_compressLevel = 1;
    int m_quality = 1;
    uint64_t m_fps = 0;
    QString m_defaultSavePath;
    QString m_unfinishedNote;
    QString m_videoPathExtention = QStringLiteral("mp4");
    bool m_needBestResolution = false;
    bool m_discardStatusBar = false;
    PowerHander m_powerHander;
    SourceLeftHander m_sourceLeftHander;
    QStringList m_sourcesLeft;
    PauseHander m_pauseHander;
    QRectF m_renderRect;

    Kind m_kind = Kind::None;
    bool m_running = false;
    bool m_captureMouseClick = false;
    QRect m_captureRect;
    QSize m_inputSize;
    QStringList m_audioInputs;
    std::vector<float> m_volumes;
    unsigned long m_recodeNumber = 0;
    QPointer<QWidget> m_recordView;
    bool m_needAudio = false;
    std::shared_ptr<media::ScreenShare> m_screenShare;
    std::unique_ptr<SessionHander> m_pendingSession; // a shared-screen session waiting for the desktop
    QString m_sessionError;

    std::unique_ptr<media::CaptureFileOutput> m_movieOutput;
    std::unique_ptr<media::CaptureFileOutput> m_audioOutput;
    std::shared_ptr<AVEncoder> m_encoder;
    QTimer* m_timer = nullptr;
    int64_t m_frameIndex = -1;
    // The first picture's time, and the pauses since (seconds of the wall clock).
    double m_startTI = 0;
    double m_pausedTI = 0;
    double m_pausedAtTI = 0;
    bool m_hiddenReported = false;

    bool m_isRecording = false;
    bool m_isPaused = false;
    bool m_didStopVideo = false;
    bool m_completed = true;
    QString m_cacheVideoPath;
    QUrl m_cacheAudioURL;
    bool m_audioDone = false;
    bool m_videoDone = false;
    QString m_videoError;
    QString m_audioError;
    Hander m_hander;

    std::unique_ptr<media::CameraStream> m_cpStream;
    std::unique_ptr<CameraFrameFeed> m_cpFeed;
    QString m_cpDevice;
    media::PixelBufferPtr m_cpBuffer;
    QPointer<PlayerView> m_cpPreview;
};

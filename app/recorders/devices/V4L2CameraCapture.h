#pragma once
// The camera recorder window's capture on Linux: one live stream of a V4L2
// camera (the media layer's CameraStream, in the mode chosen from the
// driver's list for the quality and frame rate) feeds both the preview and
// the recording, and the microphone is a sound-server record stream. A
// recording writes the camera's pictures through the frame encoder into the
// movie ("UUID-seconds" with the window's extension, in the save folder) and
// the sound, with the same name, into an "m4a" beside it; the editor joins
// the two. Pictures are taken at the recording's frame rate by their time
// of arrival (a camera faster than the rate gives some up, a slower one
// leaves its pictures on for longer), so the movie keeps to the clock and to
// its sound; a pause leaves no gap.
//
// Every session start ends in one call of its completion: true once the
// first picture has arrived, false when the camera does not open or sends
// nothing. Every recording that starts ends in one call of its completion,
// on the main thread, whose error covers the picture and the sound side.
// The owner calls everything on the main thread.

#include "recorders/devices/CameraCapture.h"

#include "platform/media/CameraDevice.h"
#include "platform/media/PixelBuffer.h"

#include <QPointer>

#include <memory>
#include <mutex>

class AVEncoder;
class CameraFrameFeed;
class PlayerView;
class VEAudioRecorder;
namespace foundation {
class DispatchQueue;
}
namespace media {
class CameraStream;
}

class V4L2CameraCapture final : public CameraCapture {
public:
    // Opens the camera's stream (on a worker thread); the reason in `error` when it cannot.
    using StreamOpener = std::function<std::unique_ptr<media::CameraStream>(
        const CaptureDeviceInfo& camera, const media::CameraRequest& request, QString* error)>;

    // The V4L2 nodes.
    static StreamOpener deviceOpener();
    explicit V4L2CameraCapture(StreamOpener opener = deviceOpener());
    ~V4L2CameraCapture() override;

    // The picture limit of a quality: 1 at most 1920 × 1080, any other at most 1280 × 720.
    static QSize maximumSizeForQuality(int quality);
    // The frame slot a picture `elapsed` seconds into the recording falls in.
    static int64_t frameSlot(double elapsed, int fps);

    void setCompressLevel(int level) override { m_compressLevel = level; }
    void setDefaultSavePath(const QString& path) override { m_defaultSavePath = path; }
    void setQuality(int quality) override;
    int quality() const override { return m_quality; }
    void setFps(int fps) override;
    void setPowerHander(PowerHander hander) override;
    QWidget* previewView() override;
    void startSessionWithDevice(const CaptureDeviceInfo& camera, const std::optional<CaptureDeviceInfo>& audio,
                                SessionHander complention) override;
    void setVideoPathExtention(const QString& extension) override { m_extension = extension; }
    void startRecordScreenWithComplention(Hander hander) override;
    void stopRecording() override;
    void pauseRecording() override;
    void resumeRecording() override;
    void stopSession() override;
    float duration() const override;
    int audioChannelCount() const override;
    void setVolume(float volume, int channel) override;

    bool isRecording() const { return m_isRecording; }
    bool isPaused() const { return m_isPaused; }
    // The open stream's size and mode text; empty before the camera runs.
    QSize videoSize() const;
    QString modeDescription() const;
    // Pictures handed to the encoder by the running or last recording.
    int64_t recordedFrames() const;

private:
    struct Shared;
    void openStream();
    void closeStream();
    void reopenIdleCamera();
    void streamOpened(uint64_t generation, std::unique_ptr<media::CameraStream> stream, const QString& error);
    void reportSession(bool ok);
    void sideFinished(bool video, const QString& error);
    void finishRecording(const QString& error);

    StreamOpener m_opener;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::shared_ptr<Shared> m_shared;
    std::shared_ptr<foundation::DispatchQueue> m_openQueue;
    std::unique_ptr<media::CameraStream> m_stream;
    std::unique_ptr<CameraFrameFeed> m_feed;
    std::unique_ptr<VEAudioRecorder> m_audio;
    QPointer<PlayerView> m_preview;
    PowerHander m_powerHander;

    int m_compressLevel = 1;
    int m_quality = 1;
    int m_fps = 30;
    QString m_defaultSavePath;
    QString m_extension = QStringLiteral("mp4");

    std::optional<CaptureDeviceInfo> m_camera;
    std::optional<CaptureDeviceInfo> m_microphone;
    uint64_t m_generation = 0;
    SessionHander m_sessionHander;
    bool m_sessionReported = true;
    bool m_sessionOk = false;

    bool m_isRecording = false;
    bool m_isPaused = false;
    double m_pausedAt = 0;
    Hander m_hander;
    QUrl m_videoURL;
    QUrl m_audioURL;
    bool m_videoPending = false;
    bool m_audioPending = false;
    QStringList m_errors;
};

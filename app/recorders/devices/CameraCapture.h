#pragma once
// What the camera recorder window records through: one capture of a camera
// and a microphone, shown in a preview and recorded into one movie. The
// window owns one and rebuilds its session whole for every new device.
// Everything runs on the main thread; the completions come back there.

#include <QByteArray>
#include <QSize>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QWidget;

// One capture device: a camera (a V4L2 node) or a microphone (a sound-server source).
struct CaptureDeviceInfo {
    QString uniqueID;
    QString localizedName;
    QSize videoSize; // cameras: the picture's size; empty when unknown
    bool operator==(const CaptureDeviceInfo& other) const { return uniqueID == other.uniqueID; }
};

class CameraCapture {
public:
    using SessionHander = std::function<void(bool cameraStarted)>;
    using Hander = std::function<void(const QUrl& video, const QUrl& audio, const QString& error)>;
    using PowerHander = std::function<void(const QByteArray& samples, float level)>;

    virtual ~CameraCapture() = default;

    virtual void setCompressLevel(int level) = 0;
    virtual void setDefaultSavePath(const QString& path) = 0;
    // 1: at most 1920 × 1080; 2: at most 1280 × 720.
    virtual void setQuality(int quality) = 0;
    virtual int quality() const = 0;
    virtual void setFps(int fps) = 0;
    virtual void setPowerHander(PowerHander hander) = 0;
    virtual QWidget* previewView() = 0;
    virtual void startSessionWithDevice(const CaptureDeviceInfo& camera, const std::optional<CaptureDeviceInfo>& audio,
                                        SessionHander complention) = 0;
    virtual void setVideoPathExtention(const QString& extension) = 0;
    // Ends in one call of `hander`, on the main thread.
    virtual void startRecordScreenWithComplention(Hander hander) = 0;
    virtual void stopRecording() = 0;
    virtual void pauseRecording() = 0;
    virtual void resumeRecording() = 0;
    virtual void stopSession() = 0;
    virtual float duration() const = 0;
    virtual int audioChannelCount() const = 0;
    virtual void setVolume(float volume, int channel) = 0;
};

// The machine's cameras and microphones, and a maker of captures.
struct CameraPlatform {
    std::function<std::vector<CaptureDeviceInfo>()> videoDevices;
    std::function<std::vector<CaptureDeviceInfo>()> audioDevices;
    std::function<std::optional<CaptureDeviceInfo>()> defaultVideoDevice;
    std::function<std::optional<CaptureDeviceInfo>()> defaultAudioDevice;
    std::function<std::unique_ptr<CameraCapture>()> makeCapture;
    // The V4L2 cameras and the sound server's inputs, captured by V4L2CameraCapture.
    static CameraPlatform system();
};

#include "recorders/devices/CameraCapture.h"

#include "recorders/devices/VEAudioRecorder.h"

#include <QDir>
#include <QFile>

namespace {

// Until the camera's own capture is built the sessions say the camera did not start,
// so the window shows its notice instead of a record button.
class UnavailableCapture final : public CameraCapture {
public:
    void setCompressLevel(int) override {}
    void setDefaultSavePath(const QString&) override {}
    void setQuality(int quality) override { m_quality = quality; }
    int quality() const override { return m_quality; }
    void setFps(int) override {}
    void setPowerHander(PowerHander) override {}
    QWidget* previewView() override { return nullptr; }
    void startSessionWithDevice(const CaptureDeviceInfo&, const std::optional<CaptureDeviceInfo>&,
                                SessionHander complention) override
    {
        if (complention)
            complention(false);
    }
    void setVideoPathExtention(const QString&) override {}
    void startRecordScreenWithComplention(Hander hander) override
    {
        if (hander)
            hander({}, {}, QStringLiteral("The camera cannot be recorded."));
    }
    void stopRecording() override {}
    void pauseRecording() override {}
    void resumeRecording() override {}
    void stopSession() override {}
    float duration() const override { return 0; }
    int audioChannelCount() const override { return 0; }
    void setVolume(float, int) override {}

private:
    int m_quality = 1;
};

std::vector<CaptureDeviceInfo> videoNodes()
{
    std::vector<CaptureDeviceInfo> devices;
    const QDir sys(QStringLiteral("/sys/class/video4linux"));
    for (const QString& node : sys.entryList({QStringLiteral("video*")}, QDir::Dirs | QDir::System, QDir::Name)) {
        QFile nameFile(sys.filePath(node + QStringLiteral("/name")));
        QString name = node;
        if (nameFile.open(QIODevice::ReadOnly))
            name = QString::fromUtf8(nameFile.readAll()).trimmed();
        devices.push_back({QStringLiteral("/dev/") + node, name, {}});
    }
    return devices;
}

std::vector<CaptureDeviceInfo> soundInputs()
{
    std::vector<CaptureDeviceInfo> devices;
    for (const auto& d : VEAudioRecorder::audioDevices())
        devices.push_back({d.id, d.name, {}});
    return devices;
}

} // namespace

CameraPlatform CameraPlatform::system()
{
    CameraPlatform p;
    p.videoDevices = videoNodes;
    p.audioDevices = soundInputs;
    p.defaultVideoDevice = []() -> std::optional<CaptureDeviceInfo> {
        const auto all = videoNodes();
        return all.empty() ? std::nullopt : std::optional<CaptureDeviceInfo>(all.front());
    };
    p.defaultAudioDevice = []() -> std::optional<CaptureDeviceInfo> {
        const auto d = VEAudioRecorder::defaultAudioDevice();
        return d ? std::optional<CaptureDeviceInfo>(CaptureDeviceInfo{d->id, d->name, {}}) : std::nullopt;
    };
    p.makeCapture = [] { return std::make_unique<UnavailableCapture>(); };
    return p;
}

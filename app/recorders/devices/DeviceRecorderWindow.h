#pragma once
// The USB device recorder: the live picture of a capture device and its
// sound, recorded into one movie. Linux captures no phone or tablet over
// USB; what it records is a V4L2 video node (a capture card, or a phone app
// that shows as a webcam) together with the sound-server source of the
// same USB device, presented as one device. The window records through a
// camera capture of its platform, fits itself to the device's picture under
// the top of the screen, offers the window order, the devices, the quality
// and the frame rate in one settings menu, hides its title and settings
// strip while the pointer is away, and on a failed recording offers to
// record again, save or discard. Main thread only.

#include "recorders/devices/CameraCapture.h"
#include "recorders/devices/ErrorAlertView.h"
#include "recorders/devices/RecorderWindow.h"

#include <QPointer>
#include <QSizeF>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class AudioPlotView;
class ProgressView;
class QLabel;
class QMenu;
class QPushButton;
class QTimer;
class RecordTimer;

namespace audio {
class SoundDeviceWatcher;
}

// One device as the window shows it: a video node and the sound that comes with it, if any.
struct MuxedDevice {
    CaptureDeviceInfo video;
    std::optional<CaptureDeviceInfo> audio;
    bool operator==(const MuxedDevice& other) const { return video == other.video; }
};

struct DevicePlatform {
    std::function<std::vector<MuxedDevice>()> muxedDevices;
    std::function<std::unique_ptr<CameraCapture>()> makeCapture;
    // The visible frame (bottom-left) the window fits into; the screen's when empty.
    std::function<QRectF()> visibleFrame;
    // Whether the window looks for video nodes plugged in or out (once a second).
    bool watchNodes = false;
    // The V4L2 nodes, each with the source whose sysfs path lies under the
    // node's USB device, and the camera capture of the system.
    static DevicePlatform system();
    // The names of the V4L2 nodes ("video0", ...), cheap enough to look at once a second.
    static QStringList videoNodeNames();
    // The USB device folder of a V4L2 node's sysfs device (its interface's parent).
    static QString usbDeviceOf(const QString& sysfsDevicePath);
};

class DeviceRecorderWindow : public RecorderWindow {
public:
    struct MenuGroup {
        QString title;
        QStringList items;
        int marked = -1;
    };

    explicit DeviceRecorderWindow(DevicePlatform platform = DevicePlatform::system(), QWidget* parent = nullptr);
    ~DeviceRecorderWindow() override;
    static DeviceRecorderWindow* window();

    // --- Recorder
    void start() override { startWithDevice(std::nullopt); }
    void startWithDevice(const std::optional<MuxedDevice>& device);

    // --- actions
    void recordAction();
    void settingAction();
    // Entry `index` of group `group` of the settings menu was chosen.
    void settingMenuChose(int group, int index);

    // --- devices and options
    void setVideoDevice(const std::optional<MuxedDevice>& device);
    void setAudioDevice(const std::optional<MuxedDevice>& device);
    void setExportQuality(int quality);
    void setSelectFPS(const QString& label);
    void setDidConnect(bool connected);
    const std::optional<MuxedDevice>& videoDevice() const { return m_videoDevice; }
    const std::optional<MuxedDevice>& audioDevice() const { return m_audioDevice; }
    const std::vector<MuxedDevice>& videoDevices() const { return m_videoDevices; }
    int exportQuality() const { return m_exportQuality; }
    const QString& selectFPS() const { return m_selectFPS; }
    float sliderValue() const override;
    bool didConnect() const { return m_didConnect; }
    // A device plugged in, or out.
    void connectDevice();
    void disconnectDevice();
    void updateSettingMenu();
    const std::vector<MenuGroup>& settingGroups() const { return m_groups; }
    bool settingEntryEnabled(int group, int index) const;

    // --- size
    // The device picture's size fitted into a visible frame: scaled down by the
    // smaller ratio when larger (nearest integers), else as it is.
    static QSizeF fittedSize(const QSizeF& picture, const QSizeF& visible);
    // The size a resize proposes: at least 452 × 552 while the permission notice
    // shows, else kept at the picture's aspect from the width within the screen.
    QSizeF windowWillResize(const QSizeF& proposed) const;
    // Reads the picture's size and fits the window to it.
    void resetSize();
    // The pointer at a screen point (Qt's): the title and strip show while it is
    // over the window, the menu is open or the window is full screen.
    void pointerMoved(const QPoint& global);
    bool barsShown() const;

    static int fpsForLabel(const QString& label);

    CameraCapture* recorder() const { return m_recorder.get(); }
    bool recordEnabled() const;
    bool alertShown() const;
    QString timeText() const;
    QString title() const;
    QSizeF videoSize() const { return m_videoSize; }
    ErrorAlertView* errorAlert() const { return m_errorAlert; }
    RecordTimer* recordTimer() const { return m_timer.get(); }

protected:
    bool hasEngine() const override { return m_recorder != nullptr; }
    void pauseEngine() override;
    void resumeEngine() override;
    void stopEngineRecording() override;
    void stopEngineSession() override;
    void showPausing(bool pausing) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void buildInterface();
    void updateLanguage();
    void startCapture(bool reportStart);
    void showSliderValue(float value) override;
    void applyVolumeToChannels() override;
    void showAudioEnabled(bool enabled) override;
    void setIsRecording(bool recording);
    void setRecordEnabled(bool enabled);
    void recordingFinished(const QUrl& video, const QUrl& audio, const QString& error);
    void alertChose(int choice, const QUrl& video, const QUrl& audio, const QString& error);
    void clockTicked(const RecordTimer* clock);
    void updateTitle();
    bool counts(const std::optional<MuxedDevice>& device) const;
    std::optional<MuxedDevice> defaultMuxedDevice() const;

    DevicePlatform m_platform;
    std::unique_ptr<CameraCapture> m_recorder;
    std::unique_ptr<RecordTimer> m_timer;
    std::unique_ptr<audio::SoundDeviceWatcher> m_watcher;
    std::vector<MuxedDevice> m_videoDevices;
    std::optional<MuxedDevice> m_videoDevice;
    std::optional<MuxedDevice> m_audioDevice;
    QString m_selectFPS;
    int m_exportQuality = 0;
    QSizeF m_videoSize;
    bool m_didConnect = false;
    bool m_isFullScreen = false;
    bool m_recordingMenu = false; // only the window order can be chosen
    QString m_recordingDeviceName;
    std::vector<MenuGroup> m_groups;

    QWidget* m_titleBar = nullptr;
    QLabel* m_titleLbl = nullptr;
    QWidget* m_previewView = nullptr;
    QWidget* m_settingCV = nullptr;
    QPushButton* m_settingIV = nullptr;
    QPushButton* m_audioRecordBtn = nullptr;
    QPushButton* m_audioRecordPauseBtn = nullptr;
    AudioPlotView* m_audioPlotTime = nullptr;
    QLabel* m_audioRecordTimeLbl = nullptr;
    QPushButton* m_volumeBtn = nullptr;
    ProgressView* m_volumePV = nullptr;
    QWidget* m_alertView = nullptr;
    QLabel* m_alertLbl = nullptr;
    QPushButton* m_settingBtn = nullptr;
    QPushButton* m_filelistBtn = nullptr;
    QMenu* m_settingMenu = nullptr;
    QTimer* m_pointerTimer = nullptr;
    QTimer* m_nodeTimer = nullptr;
    QStringList m_nodeIDs;
    QPointer<ErrorAlertView> m_errorAlert;
};

#pragma once
// The camera recorder window: the chosen camera's live picture filling the
// window at its aspect, one settings menu for the camera, the microphone,
// the quality and the frame rate, the microphone's level with a mute
// toggle, the record and pause buttons with a running clock, and the error
// overlay when a recording fails. It records through its own capture and
// hands the finished movie to its completion, once.

#include "recorders/devices/CameraCapture.h"
#include "recorders/devices/RecorderWindow.h"

#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>
#include <optional>
#include <vector>

class ErrorAlertView;
class RollingAudioPlot;
class QLabel;
class QMenu;
class QPushButton;
class QSlider;
class QTimer;

class CameraRecorderWindow : public RecorderWindow {
public:
    struct MenuGroup {
        QString title;
        QStringList items;
        int marked = -1;
    };

    static inline const QStringList kFpsTitles{"15fps", "23.976fps", "24fps", "25fps", "29.97fps", "30fps"};

    explicit CameraRecorderWindow(CameraPlatform platform = CameraPlatform::system(), QWidget* parent = nullptr);
    ~CameraRecorderWindow() override;
    static CameraRecorderWindow* window();

    // --- Recorder (the rest is RecorderWindow's)
    void start() override;

    // --- actions
    void recordAction();

    // --- devices and options
    void setVideoDevice(const std::optional<CaptureDeviceInfo>& device);
    void setAudioDevice(const std::optional<CaptureDeviceInfo>& device);
    void setExportQuality(int quality);
    void setSelectFPS(const QString& label);
    const std::optional<CaptureDeviceInfo>& videoDevice() const { return m_videoDevice; }
    const std::optional<CaptureDeviceInfo>& audioDevice() const { return m_audioDevice; }
    int exportQuality() const { return m_exportQuality; }
    const QString& selectFPS() const { return m_selectFPS; }
    float sliderValue() const override;
    // Devices plugged in or out.
    void devicesChanged();
    void updateSettingMenu();
    const std::vector<MenuGroup>& settingGroups() const { return m_groups; }
    // A click on item `index` of group `group` of the settings menu.
    void settingMenuChose(int group, int index);

    // --- rules
    // The whole-number part of a frame-rate label ("29.97fps" gives 29).
    static int fpsForLabel(const QString& label);
    // "%02lu:%02lu:%02lu" of whole seconds.
    static QString clockText(qint64 seconds);
    // The window's frame (bottom-left) for a camera picture of `video`
    // pixels, a window `width` points wide and a visible area: the height
    // at the camera's aspect, scaled down to fit, centred against the top.
    static QRectF fittedFrame(const QSize& video, double width, const QRectF& visible);
    // The size a resize proposes, kept at the camera's aspect (or at least
    // 452 × 552 while the permission notice shows).
    QSizeF windowWillResize(const QSizeF& proposed) const;

    CameraCapture* recorder() const { return m_recorder.get(); }
    bool recordEnabled() const;
    bool alertShown() const;
    bool settingsEditable() const { return m_settingsEditable; }
    QString timeText() const;
    QString title() const;
    ErrorAlertView* errorAlert() const;
    RollingAudioPlot* audioPlot() const;
    // The pointer moved, inside the window or out of it: outside, with the
    // settings menu closed and the window not in full screen, the title and
    // the settings bar make way for the picture.
    void pointerMoved(bool inside);
    bool barsShown() const;

protected:
    bool hasEngine() const override { return m_recorder != nullptr; }
    void pauseEngine() override;
    void resumeEngine() override;
    void stopEngineRecording() override;
    void stopEngineSession() override;
    void showPausing(bool pausing) override;
    void hideMenus() override;
    void resizeEvent(QResizeEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void buildInterface();
    void updateLanguage();
    void restartCapture(bool reportStart);
    // The notice over the window: no camera, or a camera that did not start (its permission).
    void showNotice(bool shown);
    void showSliderValue(float value) override;
    void applyVolumeToChannels() override;
    void showAudioEnabled(bool enabled) override;
    void fitWindowToCamera();
    void setIsRecording(bool recording);
    void recordingFinished(const QUrl& video, const QUrl& audio, const QString& error);
    void updateTimeLine();

    CameraPlatform m_platform;
    std::unique_ptr<CameraCapture> m_recorder;
    std::vector<CaptureDeviceInfo> m_audioDevices;
    std::vector<CaptureDeviceInfo> m_videoDevices;
    std::optional<CaptureDeviceInfo> m_videoDevice;
    std::optional<CaptureDeviceInfo> m_audioDevice;
    int m_exportQuality = 0;
    QString m_selectFPS = QStringLiteral("30fps");
    bool m_settingsEditable = true;
    bool m_cameraStarted = false;
    std::vector<MenuGroup> m_groups;

    QLabel* m_titleLbl = nullptr;
    QWidget* m_previewView = nullptr;
    QWidget* m_settingCV = nullptr;
    QPushButton* m_settingBtnIcon = nullptr;
    QPushButton* m_audioRecordBtn = nullptr;
    QPushButton* m_audioRecordPauseBtn = nullptr;
    QLabel* m_audioRecordTimeLbl = nullptr;
    QPushButton* m_volumeBtn = nullptr;
    QSlider* m_volumePV = nullptr;
    QWidget* m_alertView = nullptr;
    QLabel* m_alertLbl = nullptr;
    QPushButton* m_settingBtn = nullptr;
    QPushButton* m_filelistBtn = nullptr;
    QMenu* m_settingMenu = nullptr;
    QTimer* m_timer = nullptr;
    QPointer<ErrorAlertView> m_errorAlert;
    QPointer<RollingAudioPlot> m_audioPlotTime;
};

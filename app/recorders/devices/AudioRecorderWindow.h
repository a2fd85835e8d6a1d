#pragma once
// The voice-over recorder: the user picks an input of the sound server,
// watches its level, sets its volume, records, pauses and stops; the M4A
// goes to the completion, which the editor imports and places at the
// playhead noted when the recording began. Inputs are the server's sources
// without monitors and without Bluetooth headsets (their "device.bus");
// the list follows devices plugged in and out while the input stays put
// during a recording. Files are named by the second they start in, with
// "-2", "-3"... for a name already taken, so an earlier recording is never
// replaced. A length limit records exactly that long. Choosing an input
// records from it and changes none of the system's default devices, apart
// from applying the input and output a user chose in the preferences.
// Main thread only.

#include "platform/audio/SoundDevices.h"
#include "recorders/devices/RecorderWindow.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class AudioPlotView;
class ProgressView;
class QLabel;
class QMenu;
class QPushButton;
class RecordTimer;
class VEAudioRecorder;

namespace audio {
class SoundDeviceWatcher;
}

class AudioRecorderWindow : public RecorderWindow {
public:
    using Device = audio::SoundDeviceInfo;
    // The sound server's devices; tests hand in their own.
    using DeviceSource = std::function<audio::SoundServerState()>;

    static constexpr int kRecordType = 4;

    static AudioRecorderWindow* window();
    explicit AudioRecorderWindow(DeviceSource devices = {}, QWidget* parent = nullptr);
    ~AudioRecorderWindow() override;

    // --- Recorder
    void start() override;

    void setStartBlock(std::function<void()> block) { m_startBlock = std::move(block); }
    void setMuteStatusBlock(std::function<void()> block) { m_muteStatusBlock = std::move(block); }
    void refreshUI();

    // --- actions
    void audioRecord();
    void settingAction();
    void projectMuteBtnClicked();
    void durationControlAction();
    // Item `index` of the device menu was chosen.
    void deviceMenuChose(int index);

    // --- devices
    std::vector<Device> allAudioDevices();
    void setAudioDevices(const std::vector<Device>& devices);
    void setAudioDevice(const std::optional<Device>& device);
    const std::vector<Device>& audioDevices() const { return m_audioDevices; }
    const std::optional<Device>& audioDevice() const { return m_audioDevice; }
    void connectDevice() { setAudioDevices(allAudioDevices()); }
    void updateAudioDevicesMenu();
    // The menu's items and the checked one (-1 for none); whether it takes choices.
    QStringList menuItems() const;
    int menuCheckedIndex() const;
    bool menuLocked() const { return m_menuLocked; }

    // --- state
    void setRecordDuration(qint64 seconds);
    qint64 recordDuration() const { return m_recordDuration; }
    float sliderValue() const override;
    int recordType() const { return m_recordType; }
    bool recordEnabled() const;
    QString timeText() const;
    QString timeSettingTitle() const;
    VEAudioRecorder* audioRecorder() const { return m_audioRecorder.get(); }
    RecordTimer* recordTimer() const { return m_timer.get(); }
    // The recorder's level callback (public for the tests).
    void levelArrived(const QByteArray& samples, float level);
    // The clock's tick (public for the tests): `clock` is the clock that sent it.
    void clockTicked(const RecordTimer* clock);

    // The recording's file in `folder` for a start at `when`: "yyyyMMddHHmmss.m4a",
    // or with "-2", "-3"... when that name is taken or was given out before.
    static QString recordingPathFor(const QString& folder, const QDateTime& when);
    // The input a list falls back to: the default source when the list holds it, else the first.
    static std::optional<Device> defaultInputOf(const std::vector<Device>& devices, const QString& defaultSource);

protected:
    // Closed while idle it reports nothing recorded at once (it may close: its owner hides it first).
    void closeEvent(QCloseEvent* event) override;
    bool hasEngine() const override { return m_audioRecorder != nullptr; }
    void pauseEngine() override;
    void resumeEngine() override;
    void stopEngineRecording() override;
    void stopEngineSession() override;
    void showPausing(bool pausing) override;
    void hideMenus() override;
    void showSliderValue(float value) override;
    void applyVolumeToChannels() override;
    void showAudioEnabled(bool enabled) override;

private:
    void buildInterface();
    void updateLanguage();
    void setIsRecording(bool recording);
    void setRecordEnabled(bool enabled);
    void recordingFinished(const QUrl& file, const QString& error);
    void applyRouting();
    std::optional<Device> systemDefaultInput() const;

    DeviceSource m_deviceSource;
    std::shared_ptr<VEAudioRecorder> m_audioRecorder;
    std::unique_ptr<RecordTimer> m_timer;
    std::unique_ptr<audio::SoundDeviceWatcher> m_watcher;
    std::vector<Device> m_audioDevices;
    std::optional<Device> m_audioDevice;
    QString m_defaultSource;
    int m_recordType = kRecordType;
    qint64 m_recordDuration = -1;
    bool m_menuLocked = false;
    std::function<void()> m_startBlock;
    std::function<void()> m_muteStatusBlock;

    QWidget* m_audioCV = nullptr;
    QPushButton* m_settingBtn = nullptr;
    QPushButton* m_audioRecordBtn = nullptr;
    QPushButton* m_audioRecordPauseBtn = nullptr;
    AudioPlotView* m_audioPlotTime = nullptr;
    QLabel* m_audioRecordTimeLbl = nullptr;
    QPushButton* m_volumeBtn = nullptr;
    ProgressView* m_volumePV = nullptr;
    QPushButton* m_projectMuteBtn = nullptr;
    QLabel* m_projectMuteLbl = nullptr;
    QPushButton* m_timeSettingBtn = nullptr;
    QPushButton* m_filelistBtn = nullptr;
    QMenu* m_settingMenu = nullptr;
};

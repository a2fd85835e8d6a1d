#pragma once
// The one settings object of the process: every user setting in one
// dictionary stored whole under "kGeneralSettingsInfoKey", the interface
// language and its text lookup, the default folders, the recorders' choices
// and the two global recording shortcuts with their hot-key registrations.

#include "shell/HotKey.h"

#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <array>
#include <functional>
#include <optional>

namespace foundation {
class UserDefaults;
}

// An audio device as the settings remember it.
struct AudioDeviceRecord {
    QString uid;
    QString name;
};

class GeneralSettings {
public:
    using HotKeyRefs = std::array<HotKeyRef, 10>;
    using DeviceList = std::function<QList<AudioDeviceRecord>()>;

    // The shared object on the standard user defaults, created on first use.
    static GeneralSettings& defaults();
    // A settings object on the given store (the shared one uses the standard store).
    explicit GeneralSettings(foundation::UserDefaults& store);
    ~GeneralSettings();
    GeneralSettings(const GeneralSettings&) = delete;
    GeneralSettings& operator=(const GeneralSettings&) = delete;

    void loadDefaultSettings();
    void loadSettings();
    void saveSettings();
    const QVariantMap& settingsInfo() const { return settingsInfo_; }

    // Interface language: "English", "简体中文" or "繁體中文".
    QString language() const;
    // Also installs the language's table into the application.
    void setLanguage(const QString& language);
    // Puts the chosen language's table into the application's translation,
    // where the engine's views look their texts up.
    void installLanguageTable() const;
    // The text of the key in the interface language; a key the table lacks answers itself.
    QString localizedString(const QString& key, const QString& desc = {}) const;
    // The text of the key in the system's own language (the bundle's localization).
    static QString bundleLocalizedString(const QString& key);

    bool showTimerAnimated() const;
    void setShowTimerAnimated(bool value);
    bool captureMouseClick() const;
    void setCaptureMouseClick(bool value);
    bool enabledRecordShortCut() const;
    void setEnabledRecordShortCut(bool value);
    int recordFileType() const;
    void setRecordFileType(int value);
    int recordQuality() const;
    void setRecordQuality(int value);
    quint64 recordAudioType() const;
    void setRecordAudioType(quint64 value);
    // Seconds since midnight; with nothing stored, the local time of day now.
    qint64 screenStartTimer() const;
    void setScreenStartTimer(qint64 value);
    qint64 screenRecordDuration() const;
    void setScreenRecordDuration(qint64 value);
    qint64 audioRecordDuration() const;
    void setAudioRecordDuration(qint64 value);
    bool useAutoAudioSetting() const;
    void setUseAutoAudioSetting(bool value);
    bool rememberLastRecordPosition() const;
    void setRememberLastRecordPosition(bool value);
    QRectF lastRecordFrame() const;
    void setLastRecordFrame(const QRectF& frame);
    quint32 lastRecordScreenID() const;
    void setLastRecordScreenID(quint32 value);
    bool isProjectMuteRecording() const;
    void setIsProjectMuteRecording(bool value);

    // Folders, created with their parents when read (a failure is logged).
    QString defaultProjectPath() const { return projectPath_; }
    void setDefaultProjectPath(const QString& path) { projectPath_ = path; }
    QString defaultScreenShotPath() const;
    void setDefaultScreenShotPath(const QString& path);
    QString defaultAudioPath() const;
    void setDefaultAudioPath(const QString& path);
    QString defaultVideoPath() const;
    void setDefaultVideoPath(const QString& path);
    QString defaultGIFPath() const;
    void setDefaultGIFPath(const QString& path);
    QString appName() const;

    // Audio devices: the stored device when it is connected now.
    std::optional<AudioDeviceRecord> inputDevice() const;
    void setInputDevice(const std::optional<AudioDeviceRecord>& device);
    QString inputDeviceName() const;
    std::optional<AudioDeviceRecord> outputDevice() const;
    void setOutputDevice(const std::optional<AudioDeviceRecord>& device);
    QString outputDeviceName() const;
    // Where the connected devices are listed (the recorders install them).
    void setDeviceLists(DeviceList inputs, DeviceList outputs);

    // Display sleep held while recording.
    void setDisableSystemSleep(bool value);
    bool disableSystemSleep() const { return disableSystemSleep_; }
    void preventSystemSleep();
    void stopPreventSystemSleep();
    static quint32 sleepAssertionID();

    // Recording shortcuts.
    QStringList pausingCuts() const;
    void setPausingCuts(const QStringList& cuts);
    QStringList stopCuts() const;
    void setStopCuts(const QStringList& cuts);
    void resetShortCuts();
    bool registShortCuts() const { return registShortCuts_; }
    void setRegistShortCuts(bool value);
    void registerHotKeyForShortInfo(const QStringList& shortcut, HotKeyRefs& refs);
    const HotKeyRefs& pauseHotKeyRefs() const { return pauseRefs_; }
    const HotKeyRefs& stopHotKeyRefs() const { return stopRefs_; }

private:
    void setValue(const QString& key, const QVariant& value);
    QVariant value(const QString& key) const { return settingsInfo_.value(key); }
    QString folderSetting(const QString& key, const QString& fallbackSuffix) const;

    foundation::UserDefaults& store_;
    QVariantMap settingsInfo_;
    QString projectPath_;
    bool registShortCuts_ = false;
    bool disableSystemSleep_ = false;
    HotKeyRefs pauseRefs_{};
    HotKeyRefs stopRefs_{};
    DeviceList inputDevices_;
    DeviceList outputDevices_;
};

// Creates the folder with its parents when missing; false (and a log line) when it cannot be made.
bool ensureFolder(const QString& path);

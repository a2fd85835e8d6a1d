#pragma once
// The recorders' sound routing on the sound server. The machine's own sound
// is the default sink's monitor, which needs no driver: nothing is downloaded,
// installed or run. Recording the microphone and the system sound as one
// source loads a null sink with two loopbacks into it for as long as that
// recording lasts and unloads them after. The server's default devices
// change only through the manual choices a user makes, and go back when the
// recording's routing is reset. While the combined source is loaded it
// follows the user: when the default sink or the preferred microphone changes
// (headphones plugged in, a USB headset, a choice in the sound settings), its
// loopback is moved onto the new device within 0.3 s instead of the default
// being forced back. One object for the process, main thread only.

#include "recorders/screen/SSAudioDeviceCenter.h"

#include <QString>

#include <QStringList>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

class QTimer;

class AutoAudioCenter {
public:
    // The combined source's sink name; its monitor is what a recording opens.
    static inline const QString kCombinedSink = QStringLiteral("tavlo_combined");

    static AutoAudioCenter& defaultCenter();
    AutoAudioCenter();
    ~AutoAudioCenter();

    // Nothing is ever installed: the block runs at once.
    static void installPlginsWithBlock(const std::function<void()>& block);
    // The system sound is always there (the default sink's monitor).
    bool hasTavloDriver() const;
    // The default sink's monitor, as an input entry.
    std::optional<SSAudioDevice> plugDevice();
    // The preferred microphone: the default source unless it is a monitor, a
    // filter or a module's, else the first recognised source, else any real one.
    std::optional<SSAudioDevice> defaultInputDevice();
    // The preferred output: the default sink unless it is a null sink or filtered, else the first recognised sink.
    std::optional<SSAudioDevice> defaultOutputDevice();

    // Loads the combined source (microphone and system sound); its monitor's
    // name, or empty with the server's reason in `error` (nothing stays loaded
    // then). A source that never appears ends the wait with an error.
    QString beginCombinedSource(QString* error = nullptr);
    // Unloads what `beginCombinedSource` loaded; false when the server refused.
    bool endCombinedSource();
    bool hasCombinedSource() const;
    // The timer's step while the combined source is loaded: a loopback whose
    // device is no longer the preferred microphone or the default sink's
    // monitor is replaced by one from the new device (the new one loaded
    // before the old one goes, so the sound does not stop); a device the
    // server refuses leaves the old loopback in place.
    void checkAudioSetting();
    // The sources the combined source's loopbacks read: the microphone, then the system sound.
    QStringList combinedSources() const;

    // Automatic routing needs no change of the server's defaults: always true.
    bool configAudioForType(int type);
    // A user's choice of input or output becomes the default (none: the one
    // from before); the server's answer.
    bool configInputSSAudio(const SSAudioDevice* device);
    bool configOutputAudio(const SSAudioDevice* device);
    // Puts back the defaults from before the manual choices.
    void resetAudioConfig();
    bool isConfigInput() const { return m_isConfigInput; }
    bool isConfigOutput() const { return m_isConfigOutput; }

    void refresh();
    const std::vector<SSAudioDevice>& cacheInputDevices() const { return m_inputs; }
    const std::vector<SSAudioDevice>& cacheOutputDevices() const { return m_outputs; }
    std::optional<SSAudioDevice> deviceWithUID(const QString& uid, bool input) const;
    SSAudioDeviceCenter& deviceCenter() { return m_center; }

    // The preferred microphone of a list (for tests over recorded lists).
    static std::optional<SSAudioDevice> preferredInput(const std::vector<SSAudioDevice>& inputs,
                                                       const QString& defaultSource);
    static std::optional<SSAudioDevice> preferredOutput(const std::vector<SSAudioDevice>& outputs,
                                                        const QString& defaultSink);

private:
    SSAudioDeviceCenter m_center;
    std::vector<SSAudioDevice> m_inputs, m_outputs;
    QString m_defaultSource, m_defaultSink;
    QString m_originInput, m_originOutput;
    bool m_isConfigInput = false, m_isConfigOutput = false;
    mutable std::mutex m_modulesMutex;
    std::vector<uint32_t> m_modules; // loaded by beginCombinedSource, unloaded in reverse
    struct Loopback {
        QString source;
        uint32_t module = 0;
    };
    Loopback m_loopbacks[2]; // the microphone's and the system sound's, both within m_modules
    std::unique_ptr<QTimer> m_checkTimer;
};

#pragma once
// What the PulseAudio server (or PipeWire through its protocol) says about its
// sinks and sources: names, descriptions, their property sets, ports, volume
// and which are the defaults; and the loading and unloading of modules for
// the routing that recording needs. Each call is one short connection; none
// starts a server.

#include <QMap>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

namespace audio {

struct SoundDeviceInfo {
    bool isInput = false;  // a source (else a sink)
    uint32_t index = 0;
    QString name;          // the server's name ("alsa_output.pci-0000_00_1f.3.analog-stereo")
    QString description;
    QString driver;        // the module that made it ("module-null-sink.c")
    QString monitorOf;     // a source that is a sink's monitor: that sink's name
    QString monitorSource; // a sink: its monitor source's name
    QMap<QString, QString> properties;
    QStringList ports;     // port names; empty for a device without ports
    QStringList portDescriptions;
    QString activePort;
    int channels = 0;
    int sampleRate = 0;
    float volume = 0; // the mean of the channels, 1 = 100 %
    bool muted = false;
};

struct SoundServerState {
    bool reachable = false;
    QString defaultSink;
    QString defaultSource;
    std::vector<SoundDeviceInfo> sinks;
    std::vector<SoundDeviceInfo> sources;
};

class SoundDevices {
public:
    // The server's devices in its order; `reachable` false when no server answers.
    static SoundServerState query();
    // Makes a device the server's default; the server's answer.
    static bool setDefault(bool input, const QString& name);
    // Sets a device's volume on every channel (1 = 100 %); the server's answer.
    static bool setVolume(bool input, const QString& name, float volume);
    // Loads a module with its arguments: its index, or -1 with the server's reason.
    static int64_t loadModule(const QString& module, const QString& arguments, QString* error = nullptr);
    static bool unloadModule(uint32_t index);
};

} // namespace audio

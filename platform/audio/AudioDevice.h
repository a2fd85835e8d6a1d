#pragma once
// The sound devices of the machine: the output devices of the PulseAudio
// server (PipeWire serves the same protocol) when one runs, and always one
// silent device that consumes sound in real time without playing it, so
// machines and tests without sound behave like the others.

#include <QString>

#include <vector>

namespace audio {

struct AudioDeviceInfo {
    QString id;          // the server's sink name, or kSilentDeviceID
    QString name;        // readable description
    int channels = 0;
    int sampleRate = 0;
    bool isDefault = false;
    bool isSilent = false;
};

class AudioDevices {
public:
    static inline const QString kSilentDeviceID = QStringLiteral("silent");

    // True when a sound server answers (within a short time).
    static bool serverAvailable();
    // The server's sinks in its order, then the silent device.
    static std::vector<AudioDeviceInfo> outputDevices();
    // The server's default sink, or the silent device when no server runs.
    static AudioDeviceInfo defaultOutputDevice();
    static AudioDeviceInfo silentDevice();
};

} // namespace audio

#pragma once
// The sound device lists of the recorders: the server's sources (inputs) and
// sinks (outputs), one entry per port, read afresh on every call, and the
// server's defaults and their volume. Nothing here changes a device unless a
// caller asks for that change.

#include "recorders/screen/SSAudioDevice.h"

#include <optional>
#include <vector>

class SSAudioDeviceCenter {
public:
    static constexpr int kParameterError = -50;

    std::vector<SSAudioDevice> inputDevices() const;
    std::vector<SSAudioDevice> outputDevices() const;
    // The entries of one read of the server, in its order (for tests over recorded lists).
    static std::vector<SSAudioDevice> entries(const std::vector<audio::SoundDeviceInfo>& devices);

    // The default source or sink for its active port; none without a server.
    std::optional<SSAudioDevice> selectedInputDevice() const;
    std::optional<SSAudioDevice> selectedOutputDevice() const;
    // Makes an entry the default: 0, the server's refusal (-1), or -50 for no entry.
    int setSelectedInputDevice(const SSAudioDevice* device) const;
    int setSelectedOutputDevice(const SSAudioDevice* device) const;

    // The default device's volume (1 = 100 %), NaN when there is no server or device.
    float inputVolume() const;
    float outputVolume() const;
    bool setInputVolume(float volume) const;
    bool setOutputVolume(float volume) const;

private:
    static std::optional<SSAudioDevice> selected(bool input);
    static int setSelected(bool input, const SSAudioDevice* device);
};

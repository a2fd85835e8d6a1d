/*
 * Turns the sound server's state into device entries and passes choices of default device and
 * volume back to it. Nothing is cached: each call queries the server afresh, so two calls in a row
 * may see different devices. The input and output methods are thin pairs over selected() and
 * setSelected(), which take the direction as a flag.
 */
#include "recorders/screen/SSAudioDeviceCenter.h"

#include <cmath>
#include <limits>

std::vector<SSAudioDevice> SSAudioDeviceCenter::entries(const std::vector<audio::SoundDeviceInfo>& devices)
{
    std::vector<SSAudioDevice> list;
    for (const audio::SoundDeviceInfo& d : devices) {
        // A device with three ports gives three entries sharing one UID; one without ports gets a
        // single entry with port -1, as the loop below adds none.
        if (d.ports.isEmpty())
            list.emplace_back(d, -1);
        for (int i = 0; i < d.ports.size(); ++i)
            list.emplace_back(d, i);
    }
    return list;
}

std::vector<SSAudioDevice> SSAudioDeviceCenter::inputDevices() const
{
    return entries(audio::SoundDevices::query().sources);
}

std::vector<SSAudioDevice> SSAudioDeviceCenter::outputDevices() const
{
    return entries(audio::SoundDevices::query().sinks);
}

std::optional<SSAudioDevice> SSAudioDeviceCenter::selected(bool input)
{
    const audio::SoundServerState state = audio::SoundDevices::query();
    const QString& name = input ? state.defaultSource : state.defaultSink;
    for (const audio::SoundDeviceInfo& d : input ? state.sources : state.sinks)
        if (d.name == name)
            return SSAudioDevice(d, int(d.ports.indexOf(d.activePort)));
    return std::nullopt;
}

std::optional<SSAudioDevice> SSAudioDeviceCenter::selectedInputDevice() const
{
    return selected(true);
}

std::optional<SSAudioDevice> SSAudioDeviceCenter::selectedOutputDevice() const
{
    return selected(false);
}

int SSAudioDeviceCenter::setSelected(bool input, const SSAudioDevice* device)
{
    // A missing device, an empty name or the wrong direction is turned down before the server is
    // asked; a refusal by the server gives -1 instead.
    if (!device || device->coreAudioDeviceUID().isEmpty() || device->coreAudioIsInput() != input)
        return kParameterError;
    return audio::SoundDevices::setDefault(input, device->coreAudioDeviceUID()) ? 0 : -1;
}

int SSAudioDeviceCenter::setSelectedInputDevice(const SSAudioDevice* device) const
{
    return setSelected(true, device);
}

int SSAudioDeviceCenter::setSelectedOutputDevice(const SSAudioDevice* device) const
{
    return setSelected(false, device);
}

float SSAudioDeviceCenter::inputVolume() const
{
    const auto device = selected(true);
    // NaN marks the lack of a default device, which keeps it distinct from a volume of 0.
    return device ? device->volume() : std::numeric_limits<float>::quiet_NaN();
}

float SSAudioDeviceCenter::outputVolume() const
{
    const auto device = selected(false);
    return device ? device->volume() : std::numeric_limits<float>::quiet_NaN();
}

bool SSAudioDeviceCenter::setInputVolume(float volume) const
{
    const auto device = selected(true);
    // NaN is refused, so the result of inputVolume() without a device cannot be sent back as a
    // level.
    return device && !std::isnan(volume) && audio::SoundDevices::setVolume(true, device->coreAudioDeviceUID(), volume);
}

bool SSAudioDeviceCenter::setOutputVolume(float volume) const
{
    const auto device = selected(false);
    return device && !std::isnan(volume) && audio::SoundDevices::setVolume(false, device->coreAudioDeviceUID(), volume);
}

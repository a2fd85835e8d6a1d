#pragma once
// One entry of the sound device lists: a sink or a source of the sound
// server with one of its ports (a device without ports is one entry), as it
// was when the list was read. Its class comes from the server's own
// properties: a sink's monitor, a null sink and a filter (echo cancelling,
// remapping, equalisers) are filtered from the recorders' menus like the
// virtual devices known by name; a real card is recognised; a Bluetooth
// device is wireless.

#include "platform/audio/SoundDevices.h"

#include <QString>

class SSAudioDevice {
public:
    SSAudioDevice(audio::SoundDeviceInfo info, int port);

    bool coreAudioIsInput() const { return m_info.isInput; }
    // The server's name of the device: what a recording opens.
    QString coreAudioDeviceUID() const { return m_info.name; }
    uint32_t coreAudioDeviceID() const { return m_info.index; }
    // The port of this entry; empty for a device without ports.
    QString coreAudioSourceType() const;
    // "device: port" when the device has several ports; else the port's name, else the device's.
    QString name() const;
    bool isMuted() const { return m_info.muted; }
    float volume() const { return m_info.volume; }
    double sampleRate() const { return m_info.sampleRate; }
    const audio::SoundDeviceInfo& info() const { return m_info; }

    bool isMonitor() const { return isMonitor(m_info); }
    bool isNullSink() const { return isNullSink(m_info); }
    bool isFilter() const { return isFilter(m_info); }
    bool isBlueDevice() const { return isBlueDevice(m_info); }
    bool isRecognized() const { return isRecognized(m_info); }
    bool isFiltered() const { return isFiltered(m_info); }

    // The rules over a device's properties.
    static bool isMonitor(const audio::SoundDeviceInfo& info);
    static bool isNullSink(const audio::SoundDeviceInfo& info);
    static bool isFilter(const audio::SoundDeviceInfo& info);
    static bool isBlueDevice(const audio::SoundDeviceInfo& info);
    static bool isRecognized(const audio::SoundDeviceInfo& info);
    static bool isFiltered(const audio::SoundDeviceInfo& info);
    // A name holding a fragment of the known virtual devices' names (case-sensitive).
    static bool hasFilteredName(const QString& name);

    // The same device, port and direction.
    bool operator==(const SSAudioDevice& other) const;

private:
    audio::SoundDeviceInfo m_info;
    int m_port = -1;
};

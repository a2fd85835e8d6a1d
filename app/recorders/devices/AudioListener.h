#pragma once
// Whether the chosen inputs pick up sound, before and between recordings:
// one record stream per listed input of the sound server, each block's
// root-mean-square level (linear, 0 silence, 1 a full-scale square wave)
// handed to the listener on the main thread. A new device list rebuilds
// the streams; a list whose first input is not connected yet starts once
// it is. The level is computed on the sound server's thread; a listener
// cleared meanwhile hears nothing more, calls already on their way
// included.

#include "platform/audio/AudioDevice.h"

#include <QByteArray>
#include <QObject>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class QTimer;

namespace audio {
class AudioCaptureStream;
}

class AudioListener {
public:
    using Device = audio::AudioDeviceInfo;
    // (the block's mono float samples, the level)
    using Listener = std::function<void(const QByteArray& samples, float level)>;

    static constexpr int kSampleRate = 44100;

    static AudioListener& defaultListener();
    AudioListener();
    explicit AudioListener(const std::vector<Device>& devices);
    ~AudioListener();
    AudioListener(const AudioListener&) = delete;
    AudioListener& operator=(const AudioListener&) = delete;

    // Stores the list and rebuilds on the main thread (from any thread).
    void setDevices(const std::vector<Device>& devices);
    const std::vector<Device>& devices() const { return m_devices; }
    void setListener(Listener listener);
    bool hasListener() const { return m_hasListener.load(); }
    void pauseListener();
    void continueListener();
    // Clears the listener and closes the streams.
    void stopListener();
    // Closes the streams on the main thread; from another thread it posts the work and returns at once.
    void resetSession();

    bool isRunning() const { return m_running; }
    // The inputs that have a stream.
    size_t audioInputCount() const { return m_streams.size(); }
    // Waiting for the first listed input to connect.
    bool isWaitingForDevice() const { return m_connectObserver != nullptr; }

    // The root-mean-square level of float samples; 0 for none and for what is not finite.
    static float levelOfSamples(const float* samples, size_t count);
    // Whether the sound server lists this input now (tests hand in their own).
    using Connected = std::function<bool(const Device&)>;
    void setConnectedCheck(Connected check) { m_connected = std::move(check); }

private:
    void rebuild(const std::vector<Device>& devices);
    void openStreams();
    void closeStreams();
    void deliver(const float* samples, uint32_t frames);

    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
    std::vector<Device> m_devices;
    Listener m_listener;
    std::atomic<bool> m_hasListener{false};
    // Counts listener changes, so a call posted for an earlier listener is dropped.
    std::atomic<uint64_t> m_listenerGeneration{0};
    std::vector<std::unique_ptr<audio::AudioCaptureStream>> m_streams;
    bool m_running = false;
    QTimer* m_connectObserver = nullptr;
    Connected m_connected;
};

#pragma once
// A shared stand-alone player: pulls mono float frames from a block the host
// sets (`outputBlock`) at 44100 Hz, with a fast pause and the same level
// notification as the device output. A device failure leaves it not playing.

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace audio {
class AudioOutputStream;
}

class VEAudioControl {
public:
    using OutputBlock = std::function<void(float* buffer, uint32_t frames, uint32_t channels)>;

    // The shared player, made (and set up) on first use.
    static VEAudioControl& defaultControl();

    VEAudioControl();
    ~VEAudioControl();

    void setOutputBlock(OutputBlock block);
    double samplingRate() const { return m_samplingRate; }
    uint32_t numOutputChannels() const { return m_numOutputChannels; }
    uint32_t numBytesPerSample() const { return m_numBytesPerSample; }
    float outputVolume() const { return m_outputVolume; }
    void setOutputVolume(float value) { m_outputVolume = value; }
    bool playing() const { return m_playing.load(); }
    bool activated() const { return m_activated; }

    bool activateAudioSession();
    // Starts pulling when activated and not playing; returns whether it plays.
    bool play();
    // Silent at once; the device stops 10 ms later on the main queue.
    void pause();
    // The mixer's output volume.
    void setVolume(float volume) { m_volume = volume; }

    // The device-thread work for one buffer of `frames` mono floats.
    void renderFrames(uint32_t frames, float* buffer);

private:
    bool setupAudio();

    double m_samplingRate = 44100;
    uint32_t m_numOutputChannels = 1;
    uint32_t m_numBytesPerSample = 0;
    float m_outputVolume = 1.0f;
    std::atomic<float> m_volume{1.0f};
    std::atomic<float> m_inputVolume{1.0f};
    std::atomic<bool> m_playing{false};
    bool m_activated = false;
    std::mutex m_mutex;
    OutputBlock m_outputBlock;
    std::vector<float> m_staging;
    std::unique_ptr<audio::AudioOutputStream> m_stream;
    std::shared_ptr<int> m_alive = std::make_shared<int>(0);
};

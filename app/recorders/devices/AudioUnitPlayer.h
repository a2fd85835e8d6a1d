#pragma once
// Plays interleaved signed integer PCM through the default output device.
// Each time the device needs sound the buffer is silenced first and then
// the owner's block fills it, so a block that writes less leaves silence
// and no block at all plays silence. The block runs on the device's
// real-time thread; it is set before `start`, and a block set while
// playing replaces the old one atomically, never half-seen.

#include "platform/audio/AudioOutputStream.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>

class AudioUnitPlayer {
public:
    // The stream as it is described to the device.
    struct AudioStreamBasicDescription {
        double mSampleRate = 0;
        uint32_t mFormatID = 0;    // 'lpcm'
        uint32_t mFormatFlags = 0; // signed integer | packed = 12
        uint32_t mBytesPerPacket = 0;
        uint32_t mFramesPerPacket = 0;
        uint32_t mBytesPerFrame = 0;
        uint32_t mChannelsPerFrame = 0;
        uint32_t mBitsPerChannel = 0;
    };
    struct AudioBuffer {
        uint32_t mNumberChannels = 0;
        uint32_t mDataByteSize = 0;
        void* mData = nullptr;
    };
    struct AudioBufferList {
        uint32_t mNumberBuffers = 0;
        AudioBuffer mBuffers[1];
    };
    // (player, render flags, time stamp in seconds, bus, frame count, buffers) → status (0: no error)
    using Block = std::function<int32_t(AudioUnitPlayer* player, uint32_t* flags, const double* timeStamp,
                                        uint32_t bus, uint32_t frames, AudioBufferList* buffers)>;

    static constexpr uint32_t kFormatLinearPCM = 0x6C70636D; // 'lpcm'
    static constexpr uint32_t kSignedIntegerPacked = 12;

    AudioUnitPlayer(double sampleRate, uint32_t channels, uint32_t bitsPerChannel, uint32_t packetsPerBuffer);
    // The same with packets = seconds × sample rate, truncated.
    static std::unique_ptr<AudioUnitPlayer> withSecondsPerBuffer(double sampleRate, uint32_t channels,
                                                                 uint32_t bitsPerChannel, double secondsPerBuffer);
    ~AudioUnitPlayer();
    AudioUnitPlayer(const AudioUnitPlayer&) = delete;
    AudioUnitPlayer& operator=(const AudioUnitPlayer&) = delete;

    // True when the output started; false for a format the device cannot take (a bit depth other
    // than 16, 24 or 32) or a device that cannot be reached.
    bool start();
    bool stop();
    // Gives the device up; the player is not used after this.
    void finished();

    const AudioStreamBasicDescription& audioFormat() const { return m_audioFormat; }
    uint32_t packetsPerBuffer() const { return m_packetsPerBuffer; }
    void setBlock(Block block);
    bool playing() const { return m_playing; }
    void setPlaying(bool playing) { m_playing = playing; }
    float gain() const { return m_gain; }
    void setGain(float gain) { m_gain = gain; }

    // One render request as the device makes it (public for the tests).
    int32_t render(void* data, uint32_t frames);

private:
    AudioStreamBasicDescription m_audioFormat;
    uint32_t m_packetsPerBuffer = 0;
    std::unique_ptr<audio::AudioOutputStream> m_audioUnit;
    bool m_finished = false;
    bool m_playing = false;
    float m_gain = 1.0f;
    std::atomic<std::shared_ptr<const Block>> m_block;
    double m_framesRendered = 0;
};

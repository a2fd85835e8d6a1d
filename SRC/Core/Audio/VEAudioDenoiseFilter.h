#pragma once
// Removes stationary background noise from interleaved 16-bit blocks with one
// suppressor per channel (up to 16). The frame length is chosen from the first
// block the filter sees; every sample of every block is suppressed whatever
// the block's length: samples gather in a frame per channel, and each channel
// comes out delayed by one analysis length.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

struct NsHandleT;

class VEAudioDenoiseFilter {
public:
    static constexpr int kMaxChannels = 16;

    VEAudioDenoiseFilter();
    ~VEAudioDenoiseFilter();
    VEAudioDenoiseFilter(const VEAudioDenoiseFilter&) = delete;
    VEAudioDenoiseFilter& operator=(const VEAudioDenoiseFilter&) = delete;

    int32_t sampleRate() const { return m_sampleRate; }
    // New suppressors take the rate; made ones keep theirs.
    void setSampleRate(int32_t value) { m_sampleRate = value; }
    int32_t channels() const { return m_channels; }
    void setChannels(int32_t value) { m_channels = value; }

    // Suppresses in place; `bufferSize` counts samples. NO with the block
    // unchanged for a strength outside 0..3 or a rate the suppressor refuses.
    bool webrtcDenoiseProcessWithAudioBuffer(int16_t* buffer, uint64_t bufferSize, int strength, int channels);
    bool webrtcDenoiseProcessWithAudioBuffer(int16_t* buffer, uint64_t bufferSize, int strength)
    {
        return webrtcDenoiseProcessWithAudioBuffer(buffer, bufferSize, strength, 1);
    }

    // The suppressor of a channel, when made.
    const NsHandleT* handle(int channel) const { return m_channelsState[size_t(channel)].handle; }
    // Samples each channel's output lags its input.
    int latency() const;
    // Forgets the gathered samples (the noise estimates stay).
    void clear();

private:
    struct Channel {
        NsHandleT* handle = nullptr;
        std::vector<float> pending;   // input gathered for the next frame
        std::vector<float> processed; // output of the last frame, handed out in order
        int filled = 0;
    };
    bool prepare(int channel, int64_t frames);

    std::array<Channel, kMaxChannels> m_channelsState;
    int32_t m_sampleRate = 48000;
    int32_t m_channels = 1;
};

#pragma once
// Maps interleaved frames from one channel count to another: surplus output
// channels repeat the input channels in turn; surplus input channels are
// folded into the output channels with the adaptive-gain pair mix, each input
// channel keeping its own gain from call to call.

#include <array>
#include <cstddef>
#include <cstdint>

class VEAudioRechannelFilter {
public:
    static constexpr int kMaxChannels = 64;

    VEAudioRechannelFilter() { m_gains.fill(1.0f); }

    void rechannelShortSamples(const int16_t* input, int32_t inChannels, int16_t* output, int32_t outChannels,
                               int64_t frames);
    void rechannelFloatSamples(const float* input, int32_t inChannels, float* output, int32_t outChannels,
                               int64_t frames);
    void rechannelByteSamples(const uint8_t* input, int32_t inChannels, uint8_t* output, int32_t outChannels,
                              int64_t frames);

    float gain(int inputChannel) const { return m_gains[size_t(inputChannel)]; }

private:
    template <class T, class Mix>
    void rechannel(const T* input, int32_t a, T* output, int32_t b, int64_t frames, Mix mix);

    std::array<float, kMaxChannels> m_gains;
};

#pragma once
// Stretches a block to another number of frames, channel by channel, with one
// SoundTouch processor per channel (tempo and rate change; the tempo change
// keeps the pitch). Blocks of every sample type go through 16-bit values:
// float blocks at one sixteenth of their level, so values up to +-16 pass.
// Processors keep their buffered samples from call to call; when one returns
// fewer samples than asked, the rest of the output repeats its last sample.

#include <QByteArray>

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

namespace soundtouch {
class SoundTouch;
}

class VEAudioResampleFilter {
public:
    static constexpr int kMaxChannels = 64;

    VEAudioResampleFilter();
    ~VEAudioResampleFilter();

    int32_t channels() const { return m_channels; }
    void setChannels(int32_t channels);
    int32_t sampleRate() const { return m_sampleRate; }
    void setSampleRate(int32_t sampleRate);

    void resampleShortSamples(const int16_t* input, int64_t frames, int16_t* output, int64_t outFrames,
                              int32_t outSampleRate);
    void resampleFloatSamples(const float* input, int64_t frames, float* output, int64_t outFrames,
                              int32_t outSampleRate);
    void resampleByteSamples(const uint8_t* input, int64_t frames, uint8_t* output, int64_t outFrames,
                             int32_t outSampleRate);
    void resampleShortSamples(const int16_t* input, int64_t frames, int16_t* output, int64_t outFrames)
    {
        resampleShortSamples(input, frames, output, outFrames, m_sampleRate);
    }
    void resampleFloatSamples(const float* input, int64_t frames, float* output, int64_t outFrames)
    {
        resampleFloatSamples(input, frames, output, outFrames, m_sampleRate);
    }
    void resampleByteSamples(const uint8_t* input, int64_t frames, uint8_t* output, int64_t outFrames)
    {
        resampleByteSamples(input, frames, output, outFrames, m_sampleRate);
    }

    // The 16-bit scratch of one channel, grown (zero-filled) to at least `size` bytes.
    int16_t* inputDataForSize(int64_t size);
    int16_t* outputDataForSize(int64_t size);

    // What slot `channel` last handed its processor (for inspection).
    double lastTempo(int channel) const { return m_lastTempo[size_t(channel)]; }
    double lastRate(int channel) const { return m_lastRate[size_t(channel)]; }
    // How many tempo or rate settings the processors were given so far.
    int64_t settingsCount() const { return m_settingsCount; }

    // The float <-> 16-bit steps of the float form.
    static int16_t floatToProcessorSample(float x);
    static float processorSampleToFloat(int16_t s);

private:
    // One channel of m samples from n through slot c; shortfall filled.
    void runChannel(int c, const int16_t* in, int64_t n, int16_t* out, int64_t m, double tempo, double rate);
    soundtouch::SoundTouch* processor(int c);

    int32_t m_channels = 2;
    int32_t m_sampleRate = 48000;
    std::vector<int16_t> m_input;
    std::vector<int16_t> m_output;
    std::vector<float> m_floatScratch;
    std::array<std::unique_ptr<soundtouch::SoundTouch>, kMaxChannels> m_processors;
    std::array<double, kMaxChannels> m_lastTempo{};
    std::array<double, kMaxChannels> m_lastRate{};
    int64_t m_settingsCount = 0;
};

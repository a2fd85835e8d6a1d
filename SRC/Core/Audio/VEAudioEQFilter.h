#pragma once
// A clip's ten-band graphic equaliser: peaking filters (Q 1.0) in series at
// 31 Hz to 16 kHz, each with a gain in dB, set from ten gains or one of twelve
// presets. Works on float samples in -1..1, one sample per call; every channel
// has band state of its own.

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

// One band: a peaking biquad in transposed direct form II. Coefficients follow
// the gain of each processed sample; they are recomputed only when the gain or
// the tuning changed, which gives the same numbers as deriving them anew.
struct VEAudioGraphicFilter {
    int32_t frequency = 0;
    float w0 = 0;
    float alpha = 0;
    float A = 0;
    float b0 = 0, b1 = 0, b2 = 0;
    float a0 = 0, a1 = 0, a2 = 0;
    float output = 0;
    // State words, one pair per channel.
    std::vector<float> z1;
    std::vector<float> z2;

    // Cached normalised coefficients and the gain and tuning they belong to.
    float cachedGain = 0;
    bool coefficientsValid = false;
    float nb0 = 0, nb1 = 0, nb2 = 0, na1 = 0, na2 = 0;
};

void graphic_filter_reset(VEAudioGraphicFilter& band, int32_t channels);
void graphic_filter_set_omega(VEAudioGraphicFilter& band, int32_t sampleRate);
void graphic_filter_set_alpha(VEAudioGraphicFilter& band, float q);
float graphic_filter_peak(VEAudioGraphicFilter& band, float x, float gainDb, int channel);

class VEAudioEQFilter {
public:
    static constexpr int kBandCount = 10;
    static constexpr std::array<int32_t, kBandCount> kFrequencies = {31, 62, 125, 250, 500,
                                                                     1000, 2000, 4000, 8000, 16000};
    // The gains of presets 0 to 11, in band order.
    static const std::array<std::array<float, kBandCount>, 12>& presets();

    VEAudioEQFilter();

    // Fresh bands (state zero) at 44100 Hz for one channel; the gains stay.
    void initTenEqFilter();
    bool shouldInitEqFilter() const;
    void setSampleRate(int32_t sampleRate);
    int32_t sampleRate() const { return m_sampleRate; }
    // Sizes every band's state for this many channels (at least two).
    void setChannels(int32_t channels);
    int32_t channels() const { return m_channels; }

    void selectCoefientsWithS31Gain(float s31, float s62, float s125, float s250, float s500, float s1k, float s2k,
                                    float s4k, float s8k, float s16k);
    void selectCoefients(const std::array<float, kBandCount>& gains);
    // 0 to 11 load a preset; any other number is stored and keeps the gains.
    void setPeakEffectType(int32_t type);
    int32_t peakEffectType() const { return m_peakEffectType; }
    const std::array<float, kBandCount>& gains() const { return m_gains; }

    // One sample of the given channel through the ten bands. A channel the
    // state was not sized for passes unchanged.
    float doTenBandProcess(float sample, int channel);

    const VEAudioGraphicFilter* band(int index) const { return m_bands[index].get(); }

private:
    int32_t m_sampleRate = 44100;
    int32_t m_channels = 1;
    int32_t m_peakEffectType = 0;
    std::array<float, kBandCount> m_gains{};
    std::array<std::unique_ptr<VEAudioGraphicFilter>, kBandCount> m_bands;
};

/*
 * Implements the equaliser as ten biquads in series, where each band filters the output of the one
 * before. Tuning goes from frequency and rate to w0, then to alpha, and marks the coefficients
 * stale; the next processed sample rebuilds them. Gains are read per sample, so a new set or
 * preset takes effect at once and leaves the filter state alone. Coefficients are shared by a
 * band's channels, while z1 and z2 are indexed by channel.
 */
#include "Core/Audio/VEAudioEQFilter.h"

#include <algorithm>
#include <cmath>

void graphic_filter_reset(VEAudioGraphicFilter& band, int32_t channels)
{
    // At least two state pairs exist even for mono, so channel 1 can be processed without a
    // resize.
    const size_t n = size_t(std::max(channels, 2));
    band.z1.assign(n, 0.0f);
    band.z2.assign(n, 0.0f);
    band.output = 0;
    band.coefficientsValid = false;
}

void graphic_filter_set_omega(VEAudioGraphicFilter& band, int32_t sampleRate)
{
    // 1000 Hz at 44100 Hz gives about 0.1425 radians per sample. A rate of zero or less gives 0,
    // which makes alpha 0 and the numerator equal to the denominator.
    band.w0 = sampleRate > 0 ? float(2.0 * M_PI * double(band.frequency) / double(sampleRate)) : 0.0f;
    band.coefficientsValid = false;
}

void graphic_filter_set_alpha(VEAudioGraphicFilter& band, float q)
{
    // Reads w0, so graphic_filter_set_omega has to run first. With w0 0.1425 and q 1, alpha is
    // about 0.071; q must not be zero.
    band.alpha = std::sin(band.w0) / (2.0f * q);
    band.coefficientsValid = false;
}

float graphic_filter_peak(VEAudioGraphicFilter& band, float x, float gainDb, int channel)
{
    if (!band.coefficientsValid || band.cachedGain != gainDb) {
        // A is the square root of the linear gain, because the response at the centre frequency is
        // A squared. For 6 dB A is about 1.413; with alpha 0.071, b0 is 1.100, a0 is 1.050 and nb0
        // about 1.048. At 0 dB A is 1 and both coefficient sets coincide.
        band.A = float(std::sqrt(std::pow(10.0, double(gainDb) / 20.0)));
        const float c = -2.0f * std::cos(band.w0);
        band.b0 = 1.0f + band.alpha * band.A;
        band.b1 = c;
        band.b2 = 1.0f - band.alpha * band.A;
        band.a0 = 1.0f + band.alpha / band.A;
        band.a1 = c;
        band.a2 = 1.0f - band.alpha / band.A;
        band.nb0 = band.b0 / band.a0;
        band.nb1 = band.b1 / band.a0;
        band.nb2 = band.b2 / band.a0;
        band.na1 = band.a1 / band.a0;
        band.na2 = band.a2 / band.a0;
        band.cachedGain = gainDb;
        band.coefficientsValid = true;
    }
    float& z1 = band.z1[size_t(channel)];
    float& z2 = band.z2[size_t(channel)];
    const float y = band.nb0 * x + z1;
    // z1 needs the old z2, so it is updated before z2 is overwritten.
    z1 = band.nb1 * x - band.na1 * y + z2;
    z2 = band.nb2 * x - band.na2 * y;
    band.output = y;
    return y;
}

const std::array<std::array<float, VEAudioEQFilter::kBandCount>, 12>& VEAudioEQFilter::presets()
{
    static const std::array<std::array<float, kBandCount>, 12> table = {{
        {0, 0, 0, 0, 0, 0, 0, 0, 0, 0},                          // "EQEffectDefault"
        {3.5f, 2, 0, -3, -6, -6, -3, 0, 1, 2.5f},                 // "EQEffectPop"
        {7, 6, 3, 0, -0.5f, -4, -6.5f, -6, -0.5f, 0},             // "EQEffectDance"
        {3, 6, 8, 3, -2, 0, 4, 7, 9, 10},                         // "EQEffectBlue"
        {0, 0, 0, 0, 0, 0, -6, -6, -6, -8},                       // "EQEffectClassic"
        {0, 0, 1, 4, 4, 4, 0, 1, 3, 3},                           // "EQEffectJazz"
        {5, 4, 2, 0, -2, 0, 3, 6, 7, 8},                          // "EQEffectSlow"
        {6, 5, 0, -5, -4, 0, 6, 8, 8, 7},                         // "EQEffectElectronic"
        {7, 4, -4, 7, -2, 1, 5, 7, 9, 9},                         // "EQEffectRock"
        {5, 4.5f, 2.5f, -5.5f, 0.5f, 0.5f, -5.5f, 3, 7.5f, 4.5f}, // "EQEffectRural"
        {-2, -1, -1, 0, 3, 4, 3, 0, 0, 1},                        // "EQEffectVocal"
        {2, 5, 8, 2, 0, 0, 5, -3, -2, -8},                        // "EQEffectCustom"
    }};
    return table;
}

VEAudioEQFilter::VEAudioEQFilter()
{
    initTenEqFilter();
}

void VEAudioEQFilter::initTenEqFilter()
{
    // The rate falls back to 44100 here, so a caller that runs at another rate must set it again
    // afterwards.
    m_sampleRate = 44100;
    m_channels = 1;
    for (int i = 0; i < kBandCount; ++i) {
        auto band = std::make_unique<VEAudioGraphicFilter>();
        graphic_filter_reset(*band, m_channels);
        band->frequency = kFrequencies[size_t(i)];
        graphic_filter_set_omega(*band, m_sampleRate);
        graphic_filter_set_alpha(*band, 1.0f);
        m_bands[size_t(i)] = std::move(band);
    }
}

bool VEAudioEQFilter::shouldInitEqFilter() const
{
    return std::any_of(m_bands.begin(), m_bands.end(), [](const auto& b) { return !b; });
}

void VEAudioEQFilter::setSampleRate(int32_t sampleRate)
{
    m_sampleRate = sampleRate;
    for (auto& band : m_bands) {
        if (!band)
            continue;
        graphic_filter_set_omega(*band, sampleRate);
        // Alpha depends on w0 and is derived again after it; z1 and z2 keep their values through
        // the change.
        graphic_filter_set_alpha(*band, 1.0f);
    }
}

void VEAudioEQFilter::setChannels(int32_t channels)
{
    m_channels = channels;
    const size_t n = size_t(std::max(channels, 2));
    for (auto& band : m_bands) {
        // State only grows: existing channels keep their history, added ones start at zero, and a
        // smaller count frees nothing.
        if (band && band->z1.size() < n) {
            band->z1.resize(n, 0.0f);
            band->z2.resize(n, 0.0f);
        }
    }
}

void VEAudioEQFilter::selectCoefientsWithS31Gain(float s31, float s62, float s125, float s250, float s500, float s1k,
                                                 float s2k, float s4k, float s8k, float s16k)
{
    m_gains = {s31, s62, s125, s250, s500, s1k, s2k, s4k, s8k, s16k};
}

void VEAudioEQFilter::selectCoefients(const std::array<float, kBandCount>& gains)
{
    m_gains = gains;
}

void VEAudioEQFilter::setPeakEffectType(int32_t type)
{
    m_peakEffectType = type;
    if (type >= 0 && type < 12)
        selectCoefients(presets()[size_t(type)]);
}

float VEAudioEQFilter::doTenBandProcess(float sample, int channel)
{
    if (channel < 0)
        return sample;
    float y = sample;
    for (int i = 0; i < kBandCount; ++i) {
        VEAudioGraphicFilter* band = m_bands[size_t(i)].get();
        // Gives back the untouched input, not the partly filtered y.
        if (!band || size_t(channel) >= band->z1.size())
            return sample;
        y = graphic_filter_peak(*band, y, m_gains[size_t(i)], channel);
    }
    return y;
}

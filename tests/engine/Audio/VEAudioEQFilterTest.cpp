/*
 * Runs samples one at a time through a ten-band equaliser and checks its gain, coefficients,
 * presets and per-channel history. Each call names a channel, and the filter state kept for that
 * channel carries over to the next call, so samples must be fed in time order.
 */
#include "AudioTestSignals.h"
#include "Core/Audio/VEAudioEQFilter.h"

#include <gtest/gtest.h>

namespace {

// Settled gain of a mono sine through the equaliser.
double settledGain(VEAudioEQFilter& eq, int rate, double freq)
{
    const int64_t frames = rate; // one second
    auto x = audiotest::sine(frames, rate, {freq}, 0.2);
    std::vector<float> y(x.size());
    for (size_t i = 0; i < x.size(); ++i)
        y[i] = eq.doTenBandProcess(x[i], 0);
    // Only the second half is compared, once the start-up transient has died away. The ratio of
    // the two levels is the linear gain.
    return audiotest::rms(y, 1, 0, frames / 2, frames) / audiotest::rms(x, 1, 0, frames / 2, frames);
}

} // namespace

TEST(AudioEQFilter, FlatGainsPassSamplesExactly)
{
    VEAudioEQFilter eq;
    eq.setPeakEffectType(0);
    const auto x = audiotest::whiteNoise(2000, 0.9, 7);
    for (size_t i = 0; i < x.size(); ++i)
        ASSERT_EQ(eq.doTenBandProcess(x[i], int(i % 2)), x[i]) << i;
}

TEST(AudioEQFilter, OneKilohertzBandSettlesAtItsGain)
{
    struct Case {
        int rate;
        float gainDb;
        double expected;
    };
    // Decibels become a ratio by 10^(dB/20): 12 gives 3.98 and -12 gives 0.251. The sixth gain
    // belongs to the 1 kHz band.
    for (const Case c : {Case{44100, 12.0f, 3.98}, Case{44100, -12.0f, 0.251}, Case{48000, 12.0f, 3.98},
                         Case{48000, -12.0f, 0.251}}) {
        VEAudioEQFilter eq;
        eq.setSampleRate(c.rate);
        eq.selectCoefientsWithS31Gain(0, 0, 0, 0, 0, c.gainDb, 0, 0, 0, 0);
        EXPECT_NEAR(settledGain(eq, c.rate, 1000.0), c.expected, c.expected * 0.02) << c.rate << " " << c.gainDb;
    }
}

TEST(AudioEQFilter, TuningPresetsAndInitialisation)
{
    VEAudioEQFilter eq;
    eq.setSampleRate(48000);
    // 2π/3 is 16 kHz at a 48 kHz rate.
    EXPECT_NEAR(eq.band(9)->w0, 2 * M_PI / 3, 1e-6);
    EXPECT_NEAR(eq.band(0)->w0, 2 * M_PI * 31 / 48000, 1e-7);
    EXPECT_NEAR(eq.band(9)->alpha, std::sin(2 * M_PI / 3) / 2, 1e-6);

    eq.setPeakEffectType(8); // "EQEffectRock"
    EXPECT_FLOAT_EQ(eq.gains()[2], -4.0f);
    EXPECT_FLOAT_EQ(eq.gains()[3], 7.0f);
    // Unknown types are stored as given but leave the gains of the last known preset in place.
    for (int other : {12, -1}) {
        eq.setPeakEffectType(other);
        EXPECT_EQ(eq.peakEffectType(), other);
        EXPECT_FLOAT_EQ(eq.gains()[3], 7.0f);
    }
    EXPECT_FALSE(eq.shouldInitEqFilter());
    // Puts a sample through first, so the zero history checked below comes from the reset.
    eq.doTenBandProcess(0.7f, 0);
    eq.initTenEqFilter();
    EXPECT_EQ(eq.sampleRate(), 44100);
    EXPECT_EQ(eq.channels(), 1);
    EXPECT_EQ(eq.band(3)->z1[0], 0.0f);
    EXPECT_FLOAT_EQ(eq.gains()[3], 7.0f); // gains survive
}

TEST(AudioEQFilter, EveryChannelKeepsItsOwnHistoryBeyondTwo)
{
    constexpr int ch = 6;
    VEAudioEQFilter eq;
    eq.setSampleRate(48000);
    eq.setChannels(ch);
    eq.selectCoefientsWithS31Gain(3, -2, 5, 0, 4, 12, -6, 2, 1, -3);
    // Only channel 4 plays; the others stay silent and a lone mono reference matches channel 4.
    VEAudioEQFilter mono;
    // The reference needs the same rate and gains as eq, and advances once per frame, in step with
    // channel 4.
    mono.setSampleRate(48000);
    mono.selectCoefientsWithS31Gain(3, -2, 5, 0, 4, 12, -6, 2, 1, -3);
    const auto x = audiotest::sine(4800, 48000, {440.0}, 0.3);
    for (size_t f = 0; f < x.size(); ++f) {
        for (int c = 0; c < ch; ++c) {
            const float in = c == 4 ? x[f] : 0.0f;
            const float out = eq.doTenBandProcess(in, c);
            if (c == 4)
                ASSERT_FLOAT_EQ(out, mono.doTenBandProcess(x[f], 0));
            else
                ASSERT_EQ(out, 0.0f);
        }
    }
    // A channel the state was never sized for passes unchanged instead of overrunning.
    EXPECT_EQ(eq.doTenBandProcess(0.4f, 9), 0.4f);
}

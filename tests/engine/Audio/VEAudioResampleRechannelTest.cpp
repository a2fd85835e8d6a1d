/*
 * Checks the resample filter and the rechannel filter on small buffers whose results can be worked
 * out by hand. The resampler turns a ratio of input to output frames into a tempo per channel, and
 * counts each change of setting. The rechanneler maps or folds channels with a running gain per
 * channel. Both objects carry state from call to call, so the order of calls within a test
 * matters.
 */
#include "AudioTestSignals.h"
#include "Core/Audio/VEAudioRechannelFilter.h"
#include "Core/Audio/VEAudioResampleFilter.h"
#include "Core/Audio/VEAudioSampleMix.h"

#include <gtest/gtest.h>

TEST(AudioResampleFilter, EqualSizesCopyEveryType)
{
    VEAudioResampleFilter filter;
    filter.setSampleRate(44100);
    filter.setChannels(2);
    const std::vector<int16_t> shorts = {1, -2, 300, -4000, 5, 6};
    std::vector<int16_t> outShorts(6);
    filter.resampleShortSamples(shorts.data(), 3, outShorts.data(), 3, 44100);
    EXPECT_EQ(outShorts, shorts);
    // The 17.0 shows that equal sizes bypass the 16-bit processor format: at 2048 steps per unit
    // it would need 34816 and clip.
    const std::vector<float> floats = {0.5f, -0.25f, 17.0f, 0.125f};
    std::vector<float> outFloats(4);
    filter.resampleFloatSamples(floats.data(), 2, outFloats.data(), 2);
    EXPECT_EQ(outFloats, floats);
    const std::vector<uint8_t> bytes = {0, 127, 255, 3};
    std::vector<uint8_t> outBytes(4);
    filter.resampleByteSamples(bytes.data(), 2, outBytes.data(), 2);
    EXPECT_EQ(outBytes, bytes);
    EXPECT_EQ(filter.settingsCount(), 0);
}

TEST(AudioResampleFilter, HalvingUsesTempoTwoOnceAndFillsTheStart)
{
    VEAudioResampleFilter filter;
    filter.setSampleRate(48000);
    filter.setChannels(2);
    const auto x = audiotest::toShort(audiotest::sine(1024, 48000, {300.0, 500.0}, 0.5));
    std::vector<int16_t> y(512 * 2, 77);
    filter.resampleShortSamples(x.data(), 1024, y.data(), 512, 48000);
    for (int c = 0; c < 2; ++c) {
        EXPECT_DOUBLE_EQ(filter.lastTempo(c), 2.0);
        EXPECT_DOUBLE_EQ(filter.lastRate(c), 1.0);
    }
    const int64_t settings = filter.settingsCount();
    // Asking again for the same ratio must leave this count alone, since the settings are already
    // in force.
    EXPECT_EQ(settings, 2); // tempo on each channel; the rate stayed 1
    filter.resampleShortSamples(x.data(), 1024, y.data(), 512, 48000);
    EXPECT_EQ(filter.settingsCount(), settings);
    // At the start of the stream the shortfall repeats the last sample received.
    EXPECT_EQ(y[1022], y[1020]);
}

TEST(AudioResampleFilter, FloatsPassAtASixteenthOfTheirLevel)
{
    // Full scale 32768 divided by 16 gives 2048, which leaves headroom for floats up to about 16.
    // 20.0 would be 40960 and clips to 32767; the negative limit is -32767, not -32768.
    EXPECT_EQ(VEAudioResampleFilter::floatToProcessorSample(1.0f), 2048);
    EXPECT_FLOAT_EQ(VEAudioResampleFilter::processorSampleToFloat(2048), 1.0f);
    EXPECT_EQ(VEAudioResampleFilter::floatToProcessorSample(20.0f), 32767);
    EXPECT_NEAR(VEAudioResampleFilter::processorSampleToFloat(32767), 15.9995, 1e-4);
    EXPECT_EQ(VEAudioResampleFilter::floatToProcessorSample(-20.0f), -32767);
}

TEST(AudioRechannelFilter, MapsAndFoldsChannels)
{
    VEAudioRechannelFilter filter;
    const std::vector<float> mono = {0.25f, -0.5f};
    std::vector<float> stereo(4);
    filter.rechannelFloatSamples(mono.data(), 1, stereo.data(), 2, 2);
    EXPECT_EQ(stereo, (std::vector<float>{0.25f, 0.25f, -0.5f, -0.5f}));

    const std::vector<int16_t> two = {100, -200};
    std::vector<int16_t> four(4);
    filter.rechannelShortSamples(two.data(), 2, four.data(), 4, 1);
    // With more outputs than inputs the inputs repeat in turn: output c takes input c % 2.
    EXPECT_EQ(four, (std::vector<int16_t>{100, -200, 100, -200}));

    // Three to two: output 0 is the adaptive mix of inputs 0 and 2, output 1 is input 1.
    const std::vector<float> three = {0.6f, 0.1f, 0.7f};
    std::vector<float> out(2);
    filter.rechannelFloatSamples(three.data(), 3, out.data(), 2, 1);
    float gain = 1.0f;
    EXPECT_FLOAT_EQ(out[0], mix_float_pair_scaled(&gain, 0.6f, 0.7f));
    // 0.6 + 0.7 is 1.3, which clips to 1.0 and lowers the gain kept for the folded-in channel.
    EXPECT_FLOAT_EQ(out[0], 1.0f);
    EXPECT_FLOAT_EQ(out[1], 0.1f);
    EXPECT_FLOAT_EQ(filter.gain(2), gain); // channel 2's gain fell and persists
    EXPECT_FLOAT_EQ(filter.gain(0), 1.0f);

    // Six to two folds centre and left surround left, low frequency and right surround right.
    const std::vector<int16_t> six = {1000, 2000, 300, 400, 50, 60};
    std::vector<int16_t> st(2);
    // A new filter starts with gains of 1; the one above still holds a lowered gain for channel 2,
    // which would scale the 300 here.
    VEAudioRechannelFilter fresh;
    fresh.rechannelShortSamples(six.data(), 6, st.data(), 2, 1);
    // One gain per folded input. The nesting fixes the order: channel 2 before 4 on the left, 3
    // before 5 on the right.
    float g2 = 1, g3 = 1, g4 = 1, g5 = 1;
    EXPECT_EQ(st[0], mix_short_pair_scaled(mix_short_pair_scaled(1000, 300, &g2), 50, &g4));
    EXPECT_EQ(st[1], mix_short_pair_scaled(mix_short_pair_scaled(2000, 400, &g3), 60, &g5));
}

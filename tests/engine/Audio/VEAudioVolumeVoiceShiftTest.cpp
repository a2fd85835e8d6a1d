/*
 * Feeds generated signals to the volume filter and the voice shift filter and checks the samples
 * that come out. The volume filter works in place on one block. The voice shift filter holds sound
 * between calls, so its tests send many blocks and judge the pitch and level only once it has
 * filled.
 */
#include "AudioTestSignals.h"
#include "Core/Audio/VEAudioVoiceShiftFilter.h"
#include "Core/Audio/VEAudioVolumeFilter.h"

#include <gtest/gtest.h>

TEST(AudioVolumeFilter, ScalesOnlyWithinZeroToOne)
{
    VEAudioVolumeFilter volume; // 2 channels
    struct Case {
        float rate;
        bool applied;
        std::vector<int16_t> expected;
    };
    const std::vector<int16_t> input = {3, 5, -3, 1000};
    // Halves round to the even neighbour: 1.5 gives 2, 2.5 gives 2 and -1.5 gives -2. A rate
    // outside 0 to 1 returns false and leaves the block as it was.
    for (const Case& c : {Case{0.5f, true, {2, 2, -2, 500}}, Case{1.0f, true, input}, Case{0.0f, true, {0, 0, 0, 0}},
                          Case{1.0001f, false, input}, Case{-0.5f, false, input}}) {
        auto block = input;
        EXPECT_EQ(volume.applyShortSamples(block.data(), 2, c.rate), c.applied) << c.rate;
        EXPECT_EQ(block, c.expected) << c.rate;
    }
    std::vector<float> floats(200, 0.8f);
    volume.applyFloatSamples(floats.data(), 100, 0.25f);
    EXPECT_FLOAT_EQ(floats.front(), 0.2f);
    EXPECT_FLOAT_EQ(floats.back(), 0.2f);
}

TEST(AudioVoiceShiftFilter, TwelveSemitonesDoubleEveryChannel)
{
    constexpr int rate = 48000;
    VEAudioVoiceShiftFilter shift;
    shift.setSampleRate(rate);
    shift.setChannels(2);
    shift.setTones(12);
    const int64_t frames = rate; // 1 s, in blocks of 1000 frames
    const auto x = audiotest::toShort(audiotest::sine(frames, rate, {440.0, 650.0}, 0.5));
    std::vector<int16_t> y(x.size());
    // The last argument counts samples over both channels, 1000 frames * 2.
    for (int64_t f = 0; f < frames; f += 1000)
        shift.applyVoiceShift(x.data() + f * 2, y.data() + f * 2, 2000);
    // The first half second is left out, as the output starts with silence. Each channel has its
    // own tone, so swapped channels would show.
    EXPECT_NEAR(audiotest::zeroCrossingFrequency(y, 2, 0, rate / 2, frames, rate), 880.0, 8.0);
    EXPECT_NEAR(audiotest::zeroCrossingFrequency(y, 2, 1, rate / 2, frames, rate), 1300.0, 12.0);
    // Half the RMS of a sine with amplitude 0.5, about 5792.
    EXPECT_GT(audiotest::rms(y, 2, 0, rate / 2, frames), 0.25 * 32767 / std::sqrt(2.0));
}

TEST(AudioVoiceShiftFilter, PipelineStartsSilentAndClearEmptiesIt)
{
    VEAudioVoiceShiftFilter shift;
    shift.setSampleRate(44100);
    shift.setChannels(1);
    shift.setTones(0);
    // The output starts at 1, so the zeros counted below must have been written by the filter.
    std::vector<int16_t> block(256, 12000), out(256, 1);
    shift.applyVoiceShift(block.data(), out.data(), 256);
    EXPECT_EQ(std::count(out.begin(), out.end(), 0), 256); // nothing ready yet

    for (int i = 0; i < 200; ++i)
        shift.applyVoiceShift(block.data(), out.data(), 256);
    EXPECT_GT(audiotest::rms(out, 1, 0, 0, 256), 6000);
    shift.clear();
    std::vector<int16_t> silence(256, 0);
    shift.applyVoiceShift(silence.data(), out.data(), 256);
    EXPECT_EQ(audiotest::rms(out, 1, 0, 0, 256), 0.0); // the old sound never comes out

    // A stored pitch waits for the next channel setting.
    shift.setPitchSemiTones(5);
    EXPECT_EQ(shift.pitchSemiTones(), 5.0f);
    EXPECT_EQ(shift.tones(), 0);
}

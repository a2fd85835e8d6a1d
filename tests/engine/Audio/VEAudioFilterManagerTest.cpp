/*
 * Runs blocks of samples through the sound chain of one clip and checks what the clip's level,
 * fades, equaliser and pitch shift do to them in place. A fixture ties a project, a clip and a
 * chain together; the tests change the clip's sound parameters, the project's volume or the
 * chain's current time, process a block and compare samples. Settings made after the chain is
 * built still count, because they take effect when the next block is processed. The last test
 * covers conversion between channel counts and lengths, where the result also depends on the
 * length of the block before.
 */
#include "AudioTestSignals.h"
#include "Core/Audio/VEAudioEQFilter.h"
#include "Core/Audio/VEAudioFilterManager.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"

#include <gtest/gtest.h>

namespace {

// The clip's 6.5 s length is part of the expected values: a tail fade is measured back from that
// end, so changing it shifts the levels in the fade-out test.
struct Fixture {
    std::shared_ptr<VEProject> project = VEProject::init();
    std::shared_ptr<VEAudioSource> clip = std::make_shared<VEAudioSource>();
    std::unique_ptr<VEAudioFilterManager> chain;

    explicit Fixture(int channels = 2, int rate = 44100)
    {
        clip->setProject(project);
        clip->setDuration(6.5);
        chain = std::make_unique<VEAudioFilterManager>(clip);
        // Rate and channel count belong to the chain, not the clip. Without a rate a conversion
        // writes nothing, so both are set before a test can use the chain.
        chain->setSampleRate(rate);
        chain->setChannels(channels);
    }
    // Refers to the parameter object the clip holds, so what a test sets here is what the chain
    // works from.
    VEAudioRenderParameter& sound() { return *clip->audioRenderParameter(); }
};

} // namespace

TEST(AudioFilterManager, EffectsOffAndLevelOneLeaveBlocksUnchanged)
{
    Fixture fx;
    // One frequency per channel: 440 Hz left and 1234 Hz right, 300 frames making 600 samples. The
    // comparison is exact, so an idle chain may not even round a sample.
    const auto floats = audiotest::sine(300, 44100, {440.0, 1234.0}, 0.7);
    auto f = floats;
    fx.chain->processFloatSamples(f.data(), 300);
    EXPECT_EQ(f, floats);
    const auto shorts = audiotest::toShort(floats);
    auto s = shorts;
    fx.chain->processShortSamples(s.data(), 300);
    EXPECT_EQ(s, shorts);
}

TEST(AudioFilterManager, LevelFadesAndMasterVolumeScaleTheBlock)
{
    struct Case {
        float volume;
        float master;
        bool fadeIn;
        float time;
        std::vector<int16_t> expected;
    };
    const std::vector<int16_t> input = {3, 5, -3, 20000};
    // Scaled shorts round to the nearest whole number, halves to the even one: at 0.5, 3 gives 1.5
    // and becomes 2, 5 gives 2.5 and also becomes 2. At 0.25, 3 gives 0.75 and 5 gives 1.25, both
    // 1. A volume of 1.5 leaves the block as it was, since the chain does not amplify. In the last
    // case the time is halfway through a 1 s fade-in, so the factor is 0.5.
    for (const Case& c : {Case{0.5f, 1.0f, false, 2.0f, {2, 2, -2, 10000}},
                          Case{1.5f, 1.0f, false, 2.0f, input},
                          Case{0.0f, 1.0f, false, 2.0f, {0, 0, 0, 0}},
                          Case{1.0f, 0.25f, false, 2.0f, {1, 1, -1, 5000}},
                          Case{1.0f, 1.0f, true, 0.5f, {2, 2, -2, 10000}}}) {
        Fixture fx;
        fx.sound().setVolume(c.volume);
        fx.project->setVolume(c.master);
        fx.clip->setAudioHeadTransitionEnabled(c.fadeIn);
        fx.clip->setAudioHeadTransitionDuration(1.0f);
        fx.chain->setCurrentTime(c.time);
        auto block = input;
        // The count is in frames: the four samples are two stereo frames.
        fx.chain->processShortSamples(block.data(), 2);
        EXPECT_EQ(block, c.expected) << c.volume << " " << c.master << " " << c.time;

        std::vector<float> floats = {0.5f, -0.5f, 0.25f, 1.0f};
        fx.chain->processFloatSamples(floats.data(), 2);
        // Volume, master volume and fade multiply into one factor, and a product above 1 is
        // treated as 1.
        const float rate = c.volume * c.master * (c.fadeIn ? c.time : 1.0f);
        EXPECT_FLOAT_EQ(floats[0], rate <= 1.0f ? 0.5f * rate : 0.5f);
    }
}

// A 2 s fade-out at the end of the 6.5 s clip, read by the chain away from its middle: full at its start, linear in the
// time left, silent at the clip's end; a head fade elsewhere does not reach into it.
TEST(AudioFilterManager, AFadeOutScalesTheBlockByTheTimeLeft)
{
    struct Case {
        float time;
        float level;
    };
    // The fade starts at 6.5 - 2.0 = 4.5 s. At 5.0 s, 1.5 s are left, so the level is 1.5 / 2.0 =
    // 0.75; at 5.9 s it is 0.6 / 2.0 = 0.3.
    for (const Case& c : {Case{4.0f, 1.0f}, Case{4.5f, 1.0f}, Case{5.0f, 0.75f}, Case{5.9f, 0.3f}, Case{6.3f, 0.1f},
                          Case{6.5f, 0.0f}}) {
        Fixture fx;
        fx.sound().setVolume(0.8f);
        fx.clip->setAudioHeadTransitionEnabled(true);
        fx.clip->setAudioHeadTransitionDuration(0.5f);
        fx.clip->setAudioTailTransitionEnabled(true);
        fx.clip->setAudioTailTransitionDuration(2.0f);
        fx.chain->setCurrentTime(c.time);
        std::vector<float> floats = {0.5f, -0.25f, 0.125f, 1.0f};
        fx.chain->processFloatSamples(floats.data(), 2);
        EXPECT_NEAR(floats[0], 0.5f * 0.8f * c.level, 1e-5f) << c.time;
        EXPECT_NEAR(floats[1], -0.25f * 0.8f * c.level, 1e-5f) << c.time;
        std::vector<int16_t> shorts = {20000, -12000, 3, 32767};
        fx.chain->processShortSamples(shorts.data(), 2);
        // One step of slack allows for rounding to whole sample values.
        EXPECT_NEAR(shorts[0], 20000 * 0.8 * c.level, 1.0) << c.time;
        EXPECT_NEAR(shorts[1], -12000 * 0.8 * c.level, 1.0) << c.time;
    }
}

TEST(AudioFilterManager, ByteBlocksFollowTheLevelToo)
{
    Fixture fx;
    fx.sound().setVolume(0.5f);
    std::vector<uint8_t> block = {255, 127, 27, 191};
    fx.chain->processByteSamples(block.data(), 2);
    // Silence in byte samples is 127, so the level scales the distance from 127 and not the byte
    // itself. At 0.5, 255 goes from 128 above to 64 above, which is 191, and 27 goes from 100
    // below to 50 below, which is 77.
    EXPECT_EQ(block, (std::vector<uint8_t>{191, 127, 77, 159}));
}

TEST(AudioFilterManager, SampleConversionsOfTheChain)
{
    EXPECT_EQ(VEAudioFilterManager::floatToShort(1.0f), 32767);
    EXPECT_EQ(VEAudioFilterManager::floatToShort(-1.0f), -32768);
    EXPECT_EQ(VEAudioFilterManager::floatToShort(-7.0f), -32768);
    // Zero does not survive this conversion: it lands on -1, because the range runs from -32768 to
    // 32767 and has no whole number in its middle. Input beyond -1 is held at the end of the
    // range.
    EXPECT_EQ(VEAudioFilterManager::floatToShort(0.0f), -1);
    EXPECT_EQ(VEAudioFilterManager::byteToShort(255), 32767);
    // The trip from byte to short and back is not exact at the top, where 255 returns as 254;
    // silence at 127 does return unchanged.
    EXPECT_EQ(VEAudioFilterManager::shortToByte(32767), 254);
    EXPECT_EQ(VEAudioFilterManager::byteToShort(0), -32767);
    EXPECT_EQ(VEAudioFilterManager::shortToByte(-32767), 0);
    EXPECT_EQ(VEAudioFilterManager::shortToByte(VEAudioFilterManager::byteToShort(127)), 127);
    EXPECT_EQ(VEAudioFilterManager::eqFloatToShort(1.5f), 32767);
    // The equaliser's conversion is symmetric, so its lower limit is -32767 and not -32768.
    EXPECT_EQ(VEAudioFilterManager::eqFloatToShort(-1.5f), -32767);
}

TEST(AudioFilterManager, EqualiserTakesPresetsOrTheClipsOwnGains)
{
    Fixture fx;
    fx.sound().setEnableEQFilter(true);
    fx.sound().setGains({1, 2, 3, 4, 5, -12, 7, 8, 9, 10});
    std::vector<int16_t> block(8, 100);
    // Type 11 selects the clip's own ten gains. The filter's gains are read after a block is
    // processed, since that is when the type reaches it.
    fx.sound().setAudioPeakEffectType(11);
    fx.chain->processShortSamples(block.data(), 4);
    EXPECT_FLOAT_EQ(fx.chain->eqFilter()->gains()[5], -12.0f);
    fx.sound().setAudioPeakEffectType(8);
    fx.chain->processShortSamples(block.data(), 4);
    // The clip's own values at these two places are 4 and 3, so 7 and -4 can only come from the
    // preset.
    EXPECT_FLOAT_EQ(fx.chain->eqFilter()->gains()[3], 7.0f);
    EXPECT_FLOAT_EQ(fx.chain->eqFilter()->gains()[2], -4.0f);
    // An unknown type leaves the filter's gains as they were: the value stays -4 and does not fall
    // back to the clip's 3.
    fx.sound().setAudioPeakEffectType(42);
    fx.chain->processShortSamples(block.data(), 4);
    EXPECT_FLOAT_EQ(fx.chain->eqFilter()->gains()[2], -4.0f);
}

TEST(AudioFilterManager, EqualiserOnSixChannelsFiltersEachChannel)
{
    Fixture fx(6, 48000);
    fx.sound().setEnableEQFilter(true);
    fx.sound().setAudioPeakEffectType(11);
    // Only the sixth gain is raised, by 12 dB, and the test tone of 1000 Hz sits in that band. 12
    // dB is a factor of 10^(12/20) = 3.98.
    fx.sound().setGains({0, 0, 0, 0, 0, 12, 0, 0, 0, 0});
    const int64_t frames = 24000;
    auto x = audiotest::sine(frames, 48000, {1000, 1000, 1000, 1000, 1000, 1000}, 0.1);
    fx.chain->processFloatSamples(x.data(), frames);
    // Measuring the second half leaves out the filter's settling. Dividing by 0.1 / sqrt(2), the
    // level of the input sine, gives the gain directly.
    for (int c = 0; c < 6; ++c)
        EXPECT_NEAR(audiotest::rms(x, 6, c, frames / 2, frames) / (0.1 / std::sqrt(2.0)), 3.98, 0.08) << c;
}

TEST(AudioFilterManager, PitchShiftDoublesBothChannelsOfAFloatClip)
{
    constexpr int rate = 44100;
    Fixture fx(2, rate);
    fx.sound().setEnablePitchShift(true);
    fx.sound().setShiftDegree(12.6f); // whole semitones: 12
    const int64_t frames = rate;
    auto x = audiotest::sine(frames, rate, {300.0, 410.0}, 0.4);
    // The shifter carries its state from call to call, so the second of sound goes through in
    // blocks of 512 frames, the last one holding only 68.
    for (int64_t f = 0; f < frames; f += 512)
        fx.chain->processFloatSamples(x.data() + f * 2, std::min<int64_t>(512, frames - f));
    // Twelve semitones are one octave, so 300 Hz becomes 600 and 410 becomes 820. Different tones
    // left and right would show channels mixed up.
    EXPECT_NEAR(audiotest::zeroCrossingFrequency(x, 2, 0, rate / 2, frames, rate), 600.0, 6.0);
    EXPECT_NEAR(audiotest::zeroCrossingFrequency(x, 2, 1, rate / 2, frames, rate), 820.0, 8.0);
}

TEST(AudioFilterManager, ConversionRules)
{
    Fixture fx(2, 48000);
    std::vector<float> in(2048 * 2, 0.5f);
    // The output starts at 9.0, a value no input holds, so an untouched buffer can be told from a
    // written one.
    std::vector<float> out(4096 * 2, 9.0f);
    // Zero counts or rate write nothing; the same format into the same buffer does nothing.
    fx.chain->resampleFloatSamples(in.data(), 0, out.data(), 10, 2, 48000);
    VEAudioFilterManager bare;
    bare.resampleFloatSamples(in.data(), 10, out.data(), 10, 2);
    EXPECT_EQ(out[0], 9.0f);
    fx.chain->resampleFloatSamples(in.data(), 512, in.data(), 512, 2, 48000);
    EXPECT_EQ(in[0], 0.5f);

    // After a 512-frame block, 10240 frames still convert; 10241 are refused, once: the
    // refused length is what the next block is measured by.
    std::vector<float> big(10241 * 2, 0.25f), bigOut(10241 * 2, 9.0f);
    fx.chain->resampleFloatSamples(in.data(), 512, out.data(), 512, 2, 48000);
    EXPECT_EQ(fx.chain->lastPacktLength(), 512);
    fx.chain->resampleFloatSamples(big.data(), 10241, bigOut.data(), 10241, 2, 48000);
    EXPECT_EQ(bigOut[0], 9.0f);
    EXPECT_EQ(fx.chain->lastPacktLength(), 10241);
    fx.chain->resampleFloatSamples(big.data(), 10241, bigOut.data(), 10241, 2, 48000);
    EXPECT_EQ(bigOut[0], 0.25f);
    // Brings the remembered length back to 512, so that the next block is measured against 512 and
    // not 10241. The limit is 20 times: 512 * 20 = 10240.
    fx.chain->resampleFloatSamples(in.data(), 512, out.data(), 512, 2, 48000);
    fx.chain->resampleFloatSamples(big.data(), 10240, bigOut.data(), 10240, 2, 48000);
    EXPECT_EQ(fx.chain->lastPacktLength(), 10240);

    // The short head of a clip (23 frames before the block ends) and then full blocks:
    // only the first full block after it is refused, the clip sounds from the next on.
    Fixture head(2, 48000);
    std::vector<float> headOut(512 * 2, 0.0f);
    // 23 * 20 = 460 is less than 512, which is why the first full block after this one is refused.
    head.chain->resampleFloatSamples(in.data(), 23, headOut.data(), 23, 2, 48000);
    EXPECT_EQ(headOut[0], 0.5f);
    for (int block = 0; block < 3; ++block) {
        // Clearing the buffer each time keeps the samples of an earlier block from passing for
        // those of a refused one.
        std::fill(headOut.begin(), headOut.end(), 0.0f);
        head.chain->resampleFloatSamples(in.data(), 512, headOut.data(), 512, 2, 48000);
        EXPECT_EQ(headOut[0], block == 0 ? 0.0f : 0.5f) << "full block " << block << " after a short head";
    }

    // Mono to stereo at another length: stretched in mono, then mapped to both outputs.
    Fixture mono(1, 48000);
    auto tone = audiotest::sine(2048, 48000, {500.0}, 0.5);
    std::vector<float> stereo(1024 * 2, 0.0f);
    for (int i = 0; i < 8; ++i)
        mono.chain->processFloatSamples(tone.data(), 2048, stereo.data(), 1024, 2, 48000);
    for (int f = 0; f < 1024; ++f)
        ASSERT_EQ(stereo[size_t(f * 2)], stereo[size_t(f * 2 + 1)]);
    EXPECT_GT(audiotest::rms(stereo, 2, 0, 0, 1024), 0.2);
}

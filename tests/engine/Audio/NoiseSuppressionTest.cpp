/*
 * Exercises the noise suppressor at two levels: the handle functions that choose a frame length,
 * build the window and set a policy, and the filter that runs 16-bit interleaved blocks through
 * one such handle per channel. The filter works in place, so tests keep a copy of the input to
 * compare with. Its sample rate is set before the first block, whose length then settles the frame
 * length. Output comes out late by latency(), which measurements must allow for.
 */
#include "AudioTestSignals.h"
#include "Core/Audio/VEAudioDenoiseFilter.h"
#include "Core/Audio/noise_suppression.h"

#include <gtest/gtest.h>

TEST(NoiseSuppression, FrameLengthDividesTheBlock)
{
    struct Case {
        int64_t count;
        int length;
    };
    // The expected lengths equal the largest divisor below 1024, or 80 when that divisor is under
    // 80. So 1470 gives 735 and 44100 gives 980, while 31, 0 and the prime 1031 fall back to 80
    // although it does not divide them.
    for (const Case c : {Case{512, 512}, Case{480, 480}, Case{1470, 735}, Case{1600, 800}, Case{1024, 512},
                         Case{2048, 512}, Case{31, 80}, Case{0, 80}, Case{1031, 80}, Case{44100, 980}})
        EXPECT_EQ(denoise_frame_length(c.count), c.length) << c.count;
}

TEST(NoiseSuppression, InitialisationAndPolicies)
{
    NsHandleT* h = denoise_create();
    EXPECT_FALSE(denoise_is_initialized(h));
    for (int rate : {22050, 11025, 0})
        EXPECT_EQ(denoise_init(h, rate, 512), -1) << rate;
    // 1024 is refused as a frame length even at a supported rate, which is why a block of 1024 is
    // split into two frames of 512.
    EXPECT_EQ(denoise_init(h, 48000, 1024), -1);
    struct Case {
        int length, analysis, bins;
    };
    // The analysis length is the next power of two above the frame length, so 512 needs 1024 and
    // not 512. The bins are half of that plus one: 80 gives 128 and 65.
    for (const Case c : {Case{512, 1024, 513}, Case{480, 512, 257}, Case{80, 128, 65}, Case{32, 64, 33},
                         Case{735, 1024, 513}}) {
        // The same handle is set up again for each case, so a new length must replace the window
        // and sizes of the previous one.
        ASSERT_EQ(denoise_init(h, 44100, c.length), 0);
        EXPECT_EQ(denoise_analysis_length_of(h), c.analysis);
        EXPECT_EQ(denoise_bin_count_of(h), c.bins);
        // Squared windows of neighbouring frames add to one over every position.
        const float* w = denoise_window_of(h);
        for (int i = 0; i < c.analysis; ++i) {
            double sum = 0;
            // Steps through the window positions that land on the same output sample when frames
            // advance by c.length. With 480 and 512, position 0 pairs w[0] with w[480], while
            // position 100 stands alone and must be one by itself. This sum keeps the level
            // unchanged when the window is applied both before and after the transform.
            for (int k = i % c.length; k < c.analysis; k += c.length)
                sum += double(w[k]) * w[k];
            ASSERT_NEAR(sum, 1.0, 1e-5) << c.length << " at " << i;
        }
    }
    for (int mode : {0, 1, 2, 3})
        EXPECT_EQ(denoise_set_policy(h, mode), 0);
    EXPECT_EQ(denoise_set_policy(h, 4), -1);
    denoise_free(h);
}

TEST(AudioDenoiseFilter, RefusesBadStrengthAndRate)
{
    auto block = audiotest::toShort(audiotest::whiteNoise(2048, 0.3, 3));
    const auto original = block;
    VEAudioDenoiseFilter filter;
    filter.setSampleRate(44100);
    // Strength 4 lies outside the policies 0 to 3. A refused call must leave the samples as they
    // were.
    EXPECT_FALSE(filter.webrtcDenoiseProcessWithAudioBuffer(block.data(), block.size(), 4, 2));
    EXPECT_EQ(block, original);
    VEAudioDenoiseFilter odd;
    odd.setSampleRate(22050);
    // Repeated so that a failed set-up is seen to fail again on later blocks, not just on the
    // first.
    for (int i = 0; i < 3; ++i)
        EXPECT_FALSE(odd.webrtcDenoiseProcessWithAudioBuffer(block.data(), block.size(), 1, 2));
    EXPECT_EQ(block, original);
    EXPECT_EQ(odd.handle(0), nullptr);
}

TEST(AudioDenoiseFilter, StereoBlocksGetOneSuppressorPerChannel)
{
    VEAudioDenoiseFilter filter;
    filter.setSampleRate(48000);
    std::vector<int16_t> silence(2048, 0);
    // 2048 interleaved samples are 1024 frames per channel, hence frames of 512 and an analysis
    // length of 1024 below.
    ASSERT_TRUE(filter.webrtcDenoiseProcessWithAudioBuffer(silence.data(), silence.size(), 2, 2));
    for (int c = 0; c < 2; ++c) {
        ASSERT_NE(filter.handle(c), nullptr);
        EXPECT_EQ(denoise_frame_length_of(filter.handle(c)), 512);
        EXPECT_EQ(denoise_analysis_length_of(filter.handle(c)), 1024);
    }
    EXPECT_EQ(filter.handle(2), nullptr);
    EXPECT_EQ(std::count(silence.begin(), silence.end(), 0), 2048); // silence in, silence out
}

TEST(AudioDenoiseFilter, LowersNoiseAndKeepsTheTone)
{
    // A 1 kHz tone sounding 0.3 s in every 0.5 s (as speech comes and goes) over steady white noise.
    constexpr int rate = 48000;
    const int64_t frames = rate * 4;
    const auto tone = audiotest::sine(frames, rate, {1000.0}, 0.3);
    const auto noise = audiotest::whiteNoise(frames, 0.1, 11);
    // True for the first 14400 frames of every 24000.
    auto sounding = [](int64_t f) { return f % (rate / 2) < rate * 3 / 10; };
    std::vector<float> mixed(static_cast<size_t>(frames));
    for (int64_t f = 0; f < frames; ++f)
        mixed[size_t(f)] = (sounding(f) ? tone[size_t(f)] : 0.0f) + noise[size_t(f)];
    auto block = audiotest::toShort(mixed);
    const auto before = block;
    VEAudioDenoiseFilter filter;
    filter.setSampleRate(rate);
    // 960 goes into the 192000 frames exactly 200 times, so no block runs past the end.
    for (int64_t f = 0; f < frames; f += 960)
        ASSERT_TRUE(filter.webrtcDenoiseProcessWithAudioBuffer(block.data() + f, 960, 3, 1));
    const int lag = filter.latency();
    // The last of eight bursts is measured, which leaves the suppressor seven earlier ones to
    // learn the noise from.
    EXPECT_EQ(lag, 1024);
    // Over the last tone burst and the pause after it, the output lagging by `lag`.
    const int64_t burst = frames - rate / 2;
    // Reads tone amplitude or overall level, moved by shift frames. The amplitude ignores phase,
    // so a delayed signal compares fairly with the original.
    auto window = [&](const std::vector<int16_t>& x, int64_t from, int64_t to, int64_t shift, bool tonePart) {
        const double amp = audiotest::toneAmplitude(x, 1, 0, from + shift, to + shift, 1000.0, rate);
        const double level = audiotest::rms(x, 1, 0, from + shift, to + shift);
        return tonePart ? amp : level;
    };
    // Margins of 2400 frames inside the burst and 1200 inside the pause keep the edges out of the
    // measurement. pauseTo also gives up lag frames, since the delayed reading would otherwise
    // come too close to or pass the end of the block.
    const int64_t toneFrom = burst + rate / 20, toneTo = burst + rate * 3 / 10 - rate / 20;
    const int64_t pauseFrom = burst + rate * 3 / 10 + rate / 40, pauseTo = frames - lag - rate / 40;
    const double toneBefore = window(before, toneFrom, toneTo, 0, true);
    const double toneAfter = window(block, toneFrom, toneTo, lag, true);
    const double noiseBefore = window(before, pauseFrom, pauseTo, 0, false);
    const double noiseAfter = window(block, pauseFrom, pauseTo, lag, false);
    EXPECT_GT(toneAfter, 0.7 * toneBefore) << toneBefore << " -> " << toneAfter;
    EXPECT_LT(noiseAfter, 0.5 * noiseBefore) << noiseBefore << " -> " << noiseAfter;
}

TEST(AudioDenoiseFilter, EveryBlockIsProcessedWhateverItsLength)
{
    constexpr int rate = 44100;
    const auto x = audiotest::toShort(audiotest::whiteNoise(rate * 2, 0.25, 5));
    // Cuts the same input into blocks whose sizes repeat in turn, with a new filter each time, and
    // returns the processed copy.
    auto run = [&](const std::vector<int64_t>& sizes) {
        std::vector<int16_t> y = x;
        VEAudioDenoiseFilter filter;
        filter.setSampleRate(rate);
        size_t at = 0, k = 0;
        while (at < y.size()) {
            // The last block is shortened to what remains.
            const int64_t n = std::min<int64_t>(sizes[k++ % sizes.size()], int64_t(y.size() - at));
            EXPECT_TRUE(filter.webrtcDenoiseProcessWithAudioBuffer(y.data() + at, uint64_t(n), 1));
            at += size_t(n);
        }
        return y;
    };
    // The first block fixes the frame length (1031 frames give 80); later blocks of any length follow.
    const auto even = run({1031, 80});
    const auto ragged = run({1031, 100, 7, 333, 1, 4000});
    // Exact equality: where the blocks are cut must not change a single sample, even for blocks of
    // one frame.
    EXPECT_EQ(even, ragged);
    // And the tail of a block is suppressed like the rest: the late output differs from the input.
    EXPECT_LT(audiotest::rms(ragged, 1, 0, rate, rate * 2), 0.9 * audiotest::rms(x, 1, 0, rate, rate * 2));
}

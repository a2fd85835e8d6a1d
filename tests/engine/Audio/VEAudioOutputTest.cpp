/*
 * Checks how the audio output and the audio control pull frames from their source, silence masked
 * channels and post level readings. A delegate supplies a known pattern, the output renders it
 * into a buffer or plays it through a device, and a collector gathers the levels from the default
 * notification centre. The render calls are tested directly and post their levels before they
 * return; the play tests run in real time and compare frame counts with the clock. Stream
 * descriptions are checked on their own, without a device.
 */
#include "Core/Audio/VEAudioControl.h"
#include "Core/Audio/VEAudioOutput.h"
#include "platform/foundation/NotificationCenter.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

namespace {

// Fills with a fixed pattern; delivers at most `limit` frames per call.
class PatternDelegate : public FillDataOutputDelegate {
public:
    // In stereo the float pattern is +floatValue on the left and -floatValue on the right, so a
    // swapped or silenced channel shows in the sign or as zero.
    float floatValue = 0.5f;
    int16_t left = 2000, right = 0;
    uint32_t limit = 1u << 30;
    // Atomic because the playing stream adds to it while the test thread reads it.
    std::atomic<uint64_t> frames{0};

    uint32_t fillFloatAudioData(float* buffer, uint32_t numFrames, int numChannels) override
    {
        const uint32_t n = std::min(numFrames, limit);
        for (uint32_t i = 0; i < n * uint32_t(numChannels); ++i)
            buffer[i] = (i % 2 ? -1.0f : 1.0f) * floatValue;
        // Counts the frames asked for, not those delivered, so it measures the pace of the pull
        // even when `limit` cuts a delivery short.
        frames += numFrames;
        return n;
    }
    // The 16-bit fill ignores `limit` and always delivers the full request.
    uint32_t fillAudioData(int16_t* buffer, uint32_t numFrames, int numChannels) override
    {
        for (uint32_t f = 0; f < numFrames; ++f)
            for (int c = 0; c < numChannels; ++c)
                buffer[f * uint32_t(numChannels) + uint32_t(c)] = c % 2 ? right : left;
        frames += numFrames;
        return numFrames;
    }
};

// Collects level notifications for as long as it lives. The observer holds a pointer to this
// object, so the destructor must remove it before the list goes away.
struct Levels {
    std::vector<std::pair<QString, double>> posted;
    foundation::NotificationCenter::Token token;
    Levels()
    {
        token = foundation::NotificationCenter::defaultCenter().addObserver(
            QString(kDBDataNotification), [this](const foundation::Notification& n) {
                posted.emplace_back(n.userInfo.value("channel").toString(), n.userInfo.value("dbvalue").toDouble());
            });
    }
    ~Levels() { foundation::NotificationCenter::defaultCenter().removeObserver(token); }
};

} // namespace

TEST(AudioOutput, MaskSilencesChannelsAndLevelsArePosted)
{
    auto delegate = std::make_shared<PatternDelegate>();
    VEAudioOutput output(2, 44100, 2, 4, delegate);
    struct Case {
        int mask;
        float left, right;
        bool posts;
    };
    for (const Case c : {Case{3, 0.5f, -0.5f, true}, Case{1, 0.5f, 0.0f, true}, Case{2, 0.0f, -0.5f, true},
                         Case{0, 0.0f, 0.0f, false}}) {
        // A new collector for each mask starts the count at zero.
        Levels levels;
        output.setAudioChannel(c.mask);
        // Filled with 9.0 so that a sample the output fails to write, or fails to silence, stands
        // out.
        std::vector<float> device(512 * 2, 9.0f);
        output.renderFloatData(device.data(), 512);
        EXPECT_EQ(device[0], c.left) << c.mask;
        // Index 1023 is the right sample of the last of 512 frames.
        EXPECT_EQ(device[1023], c.right) << c.mask;
        ASSERT_EQ(levels.posted.size(), c.posts ? 2u : 0u) << c.mask;
        if (c.posts) {
            EXPECT_EQ(levels.posted[0].first, QStringLiteral("left"));
            EXPECT_EQ(levels.posted[1].first, QStringLiteral("right"));
            // The level is taken over both channels together after masking. With both on, each
            // sample has size 0.5, giving about -6.02 dB. With one silenced, half the samples are
            // zero, the mean square halves and the level falls to about -9.03 dB. Both
            // notifications carry this same value.
            const double expected = c.mask == 3 ? 20 * std::log10(0.5) : 20 * std::log10(0.5 / std::sqrt(2.0));
            EXPECT_NEAR(levels.posted[0].second, expected, 1e-4);
            EXPECT_EQ(levels.posted[0].second, levels.posted[1].second);
        }
    }
    // A full-scale square wave is 0 dB.
    output.setAudioChannel(3);
    delegate->floatValue = 1.0f;
    Levels square;
    std::vector<float> device(256 * 2);
    output.renderFloatData(device.data(), 256);
    ASSERT_EQ(square.posted.size(), 2u);
    EXPECT_NEAR(square.posted[0].second, 0.0, 1e-6);
}

TEST(AudioOutput, ShortDeliveriesAndLargeRequests)
{
    auto delegate = std::make_shared<PatternDelegate>();
    VEAudioOutput output(2, 8000, 2, 4, delegate); // staging: 800 frames
    // Half the frames delivered: the rest stays silent and the level counts it as zeros.
    delegate->limit = 256;
    Levels levels;
    std::vector<float> device(512 * 2, 9.0f);
    output.renderFloatData(device.data(), 512);
    // Frame 255 is the last one delivered and frame 256 the first one missing.
    EXPECT_EQ(device[255 * 2], 0.5f);
    EXPECT_EQ(device[256 * 2], 0.0f);
    ASSERT_EQ(levels.posted.size(), 2u);
    EXPECT_NEAR(levels.posted[0].second, 20 * std::log10(0.5 / std::sqrt(2.0)), 1e-4);

    // A request beyond the staging size is served in parts, every frame filled.
    delegate->limit = 1u << 30;
    // 2000 frames need at least three passes through a staging buffer of 800. The limit is lifted
    // first, since a pass cut short would leave silence in the middle.
    std::vector<float> big(2000 * 2, 9.0f);
    output.renderFloatData(big.data(), 2000);
    for (size_t i = 0; i < big.size(); i += 2)
        ASSERT_EQ(big[i], 0.5f) << i;
}

TEST(AudioOutput, SixteenBitLevelMeasuresTheLeftChannel)
{
    auto delegate = std::make_shared<PatternDelegate>();
    VEAudioOutput output(2, 44100, 2, 2, delegate);
    EXPECT_EQ(output.audioDataType(), 2);
    Levels levels;
    std::vector<int16_t> device(512 * 2);
    output.renderData(device.data(), 512);
    ASSERT_EQ(levels.posted.size(), 1u);
    EXPECT_EQ(levels.posted[0].first, QStringLiteral("left"));
    // A steady 2000 gives 20 * log10(2000) = 66.02, reported as the whole number 66. This scale is
    // relative to a sample value of 1, unlike the float levels, where full scale is 0 dB.
    EXPECT_EQ(levels.posted[0].second, 66.0);
    delegate->right = 30000; // the right channel does not change the value
    output.renderData(device.data(), 512);
    EXPECT_EQ(levels.posted[1].second, 66.0);
    // A length of zero yields 0 rather than a level.
    EXPECT_EQ(VEAudioOutput::getPCMData(device.data(), 0), 0);
}

TEST(AudioOutput, PlaysThroughTheSilentDeviceInRealTime)
{
    // With no server named in the environment, playback falls to the silent device, which the test
    // asserts below.
    unsetenv("PULSE_SERVER");
    auto delegate = std::make_shared<PatternDelegate>();
    VEAudioOutput output(2, 44100, 2, 4, delegate);
    // The clock starts before the stream does, so its first pulls are inside the time measured.
    const auto begin = std::chrono::steady_clock::now();
    ASSERT_TRUE(output.play()) << output.error().toStdString();
    // Playing while already playing succeeds but opens no second stream.
    EXPECT_TRUE(output.play());
    EXPECT_EQ(output.streamsOpened(), 1);
    EXPECT_TRUE(output.isSilentDevice());
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    // The count is read before the clock, so the time measured covers every frame counted and the
    // upper bound holds.
    const uint64_t pulled = delegate->frames.load();
    const double elapsed = std::chrono::duration<double>(std::chrono::steady_clock::now() - begin).count();
    output.stop();
    EXPECT_FALSE(output.isPlaying());
    EXPECT_LE(double(pulled), elapsed * 44100 + 1024);
    // The lower bound is half the frames due in 0.5 s, 11025, which leaves room for a slow start
    // on a busy machine.
    EXPECT_GE(double(pulled), 0.5 * 0.5 * 44100);
    ASSERT_TRUE(output.play());
    EXPECT_EQ(output.streamsOpened(), 2); // float output opens a new stream after a stop
    output.stop();
}

TEST(AudioOutput, StreamDescriptions)
{
    const auto f = AudioStreamBaseDescriptionTool::floatFormatWithNumberOfChannels(2, 44100, true);
    // Core Audio flag bits: 9 is float (1) plus packed (8). A frame is 2 channels of 4 bytes.
    EXPECT_EQ(f.mFormatFlags, 9u);
    EXPECT_EQ(f.mBytesPerFrame, 8u);
    EXPECT_EQ(f.mBytesPerPacket, 8u);
    EXPECT_EQ(f.mBitsPerChannel, 32u);
    EXPECT_EQ(f.mFormatID, kAudioFormatLinearPCM);
    const auto fn = AudioStreamBaseDescriptionTool::floatFormatWithNumberOfChannels(2, 44100, false);
    // 33 is float (1) plus non-interleaved (32). Each channel then has its own buffer, so a frame
    // counts 4 bytes for one channel.
    EXPECT_EQ(fn.mFormatFlags, 33u);
    EXPECT_EQ(fn.mBytesPerFrame, 4u);
    const auto i = AudioStreamBaseDescriptionTool::intFormatWithNumberOfChannels(6, 48000, true, 0x61616320);
    // 12 is signed integer (4) plus packed (8), with 6 channels of 2 bytes in a frame. The format
    // identifier passed in is kept as given.
    EXPECT_EQ(i.mFormatFlags, 12u);
    EXPECT_EQ(i.mBytesPerFrame, 12u);
    EXPECT_EQ(i.mFormatID, 0x61616320u);
    EXPECT_DOUBLE_EQ(i.mSampleRate, 48000.0);
}

TEST(AudioControl, PullsMonoFramesAndPausesQuickly)
{
    unsetenv("PULSE_SERVER");
    VEAudioControl control;
    ASSERT_TRUE(control.activated());
    EXPECT_EQ(control.numOutputChannels(), 1u);
    std::atomic<uint64_t> frames{0};
    control.setOutputBlock([&](float* buffer, uint32_t n, uint32_t channels) {
        EXPECT_EQ(channels, 1u);
        // The phase runs on from the total pulled so far, and the total grows only after the loop,
        // so the sine has no jump between calls.
        for (uint32_t i = 0; i < n; ++i)
            buffer[i] = float(std::sin(2 * M_PI * 1000 * double(frames + i) / 44100));
        frames += n;
    });
    Levels levels;
    ASSERT_TRUE(control.play());
    EXPECT_TRUE(control.play());
    // The main loop has to be pumped while waiting, not just slept through, so that work queued
    // for the main thread can run.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return frames.load() > 4096; }, 3.0));
    control.pause();
    EXPECT_FALSE(control.playing());
    // Allows a pull already under way to finish before the count is taken; the count must then
    // stand still for another 0.1 s.
    testsupport::pumpMainFor(0.1);
    const uint64_t stopped = frames.load();
    testsupport::pumpMainFor(0.1);
    EXPECT_EQ(frames.load(), stopped);
    ASSERT_GE(levels.posted.size(), 2u);
    // A full-scale sine has a level of 20 * log10(1 / sqrt(2)) = -3.01 dB. The tolerance covers
    // blocks that do not hold a whole number of periods.
    EXPECT_NEAR(levels.posted[0].second, -3.01, 0.15);
}

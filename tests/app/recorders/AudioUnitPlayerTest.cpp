// The PCM output player: its stream description, its render request, and
// playback into the private sound server's null sink.

#include "recorders/devices/AudioUnitPlayer.h"

#include "platform/audio/AudioCaptureStream.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <vector>

// The description is worked out on construction, so these players are examined without a sound
// server and without being started.
TEST(AudioUnitPlayer, DescribesIntegerPcm)
{
    struct Case {
        // The bytes of a frame are the channels times the whole bytes of a sample: 6 channels of
        // 32 bits give 6 * 4 = 24, while a single channel of 12 bits rounds down to 1.
        uint32_t channels, bits, bytesPerFrame;
    } cases[] = {{2, 16, 4}, {1, 24, 3}, {1, 12, 1}, {6, 32, 24}};
    for (const Case& c : cases) {
        AudioUnitPlayer player(48000, c.channels, c.bits, 1024);
        const auto& f = player.audioFormat();
        EXPECT_EQ(f.mBytesPerFrame, c.bytesPerFrame) << c.channels << " x " << c.bits;
        EXPECT_EQ(f.mBytesPerPacket, c.bytesPerFrame);
        EXPECT_EQ(f.mFramesPerPacket, 1u);
        EXPECT_EQ(f.mFormatID, AudioUnitPlayer::kFormatLinearPCM);
        EXPECT_EQ(f.mFormatFlags, 12u);
        EXPECT_EQ(f.mChannelsPerFrame, c.channels);
        EXPECT_DOUBLE_EQ(f.mSampleRate, 48000);
        EXPECT_FALSE(player.playing());
        EXPECT_FLOAT_EQ(player.gain(), 1.0f);
    }
    // A packet is one frame, so half a second at 44100 Hz is 22050 packets.
    EXPECT_EQ(AudioUnitPlayer::withSecondsPerBuffer(44100, 2, 16, 0.5)->packetsPerBuffer(), 22050u);
    // A bit depth the device cannot take does not start.
    AudioUnitPlayer odd(44100, 1, 12, 0);
    EXPECT_FALSE(odd.start());
}

// render() is called directly on a plain buffer, so the outcome depends on no device or timing.
TEST(AudioUnitPlayer, EveryRequestIsSilencedBeforeTheBlockFills)
{
    AudioUnitPlayer player(44100, 2, 16, 0);
    // 100 frames of two 16-bit channels take 400 bytes. The filler is not zero, so bytes that
    // render() leaves alone would show up in the count.
    std::vector<uint8_t> buffer(100 * 4, 0xAB);
    EXPECT_EQ(player.render(buffer.data(), 100), 0);
    EXPECT_EQ(std::count(buffer.begin(), buffer.end(), 0), 400) << "no block: silence, no error";

    uint32_t seenFrames = 0, seenBytes = 0;
    player.setBlock([&](AudioUnitPlayer* p, uint32_t*, const double*, uint32_t bus, uint32_t frames,
                        AudioUnitPlayer::AudioBufferList* list) -> int32_t {
        EXPECT_EQ(p, &player);
        EXPECT_EQ(bus, 0u);
        seenFrames = frames;
        seenBytes = list->mBuffers[0].mDataByteSize;
        // Fills only the first quarter.
        std::memset(list->mBuffers[0].mData, 0x11, list->mBuffers[0].mDataByteSize / 4);
        // An error status does not undo the block's work: its 100 bytes stay and the other 300
        // keep the silence written beforehand.
        return -7;
    });
    // The first request left zeros behind; without this refill the silence check below would pass
    // even if nothing were cleared.
    std::fill(buffer.begin(), buffer.end(), 0xAB);
    EXPECT_EQ(player.render(buffer.data(), 100), -7) << "the block's status is the request's";
    EXPECT_EQ(seenFrames, 100u);
    EXPECT_EQ(seenBytes, 400u);
    EXPECT_EQ(std::count(buffer.begin(), buffer.begin() + 100, 0x11), 100);
    EXPECT_EQ(std::count(buffer.begin() + 100, buffer.end(), 0), 300);
}

TEST(AudioUnitPlayer, PlaysIntoTheSoundServer)
{
    // Declared first, so the server is destroyed last, after the players and the capture stream
    // that use it.
    testsupport::PulseTestServer server;
    if (!server.ready())
        GTEST_SKIP() << "no sound server could be started: " << server.reason();
    // The capture callback adds to these while the test reads and resets them. They are declared
    // before the stream so that they outlive it.
    std::atomic<double> sum{0};
    std::atomic<uint64_t> frames{0};
    auto monitor = audio::AudioCaptureStream::open(QStringLiteral("tavlo_test.monitor"), 44100, 2,
                                                   [&](const float* s, uint32_t n) {
                                                       double local = 0;
                                                       // n counts frames, and each holds two interleaved
                                                       // samples.
                                                       for (uint32_t i = 0; i < n * 2; ++i)
                                                           local += double(s[i]) * s[i];
                                                       sum = sum + local;
                                                       frames += n;
                                                   });
    ASSERT_TRUE(monitor);
    // The mean is over samples, two to a frame; with no frames yet it gives 0 instead of dividing
    // by zero.
    const auto rms = [&] { return frames ? std::sqrt(sum / double(frames * 2)) : 0.0; };
    const auto listen = [&] {
        // Starting again from zero keeps sound from an earlier stage out of the level; the wait
        // then asks for over half a second of new frames.
        sum = 0;
        frames = 0;
        testsupport::pumpMainUntil([&] { return frames > 22050; });
        return rms();
    };

    // Started without a block: silence, and the start reports no error.
    AudioUnitPlayer player(44100, 2, 16, 1024);
    ASSERT_TRUE(player.start());
    EXPECT_LT(listen(), 1e-4);

    // 24-bit stereo: a square wave at a quarter of full scale.
    player.finished();
    AudioUnitPlayer deep(44100, 2, 24, 1024);
    // Kept outside the block so that the wave runs on unbroken from one request to the next.
    uint64_t phase = 0;
    deep.setBlock([&phase](AudioUnitPlayer*, uint32_t*, const double*, uint32_t, uint32_t n,
                           AudioUnitPlayer::AudioBufferList* list) -> int32_t {
        auto* bytes = static_cast<uint8_t*>(list->mBuffers[0].mData);
        for (uint32_t f = 0; f < n; ++f, ++phase) {
            // The sign flips every 50 frames, a period of 100 frames or 441 Hz. 2^21 against a
            // full scale of 2^23 is 0.25, and a square wave's RMS equals its amplitude, hence the
            // level expected below.
            const int32_t v = (phase / 50) % 2 ? (1 << 21) : -(1 << 21);
            for (int c = 0; c < 2; ++c) {
                uint8_t* p = bytes + (size_t(f) * 2 + size_t(c)) * 3;
                // Samples are packed in three bytes, lowest first: 2^21 is written as 00 00 20 and
                // its negative as 00 00 E0.
                p[0] = uint8_t(v & 0xFF);
                p[1] = uint8_t((v >> 8) & 0xFF);
                p[2] = uint8_t((v >> 16) & 0xFF);
            }
        }
        return 0;
    });
    ASSERT_TRUE(deep.start());
    // Lets the wave reach the monitor first, so the silence before it does not pull the measured
    // level down.
    testsupport::pumpMainFor(0.3);
    EXPECT_NEAR(listen(), 0.25, 0.03);
    EXPECT_TRUE(deep.stop());
    monitor->close();
}

#include "Core/Render/VEMediaDecoder.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/codec_id.h>
}

using mediafixture::AudioCodec;
using mediafixture::Options;
using mediafixture::VideoCodec;

namespace {

struct Fixture {
    QString extension;
    Options options;
};

Options videoOptions(VideoCodec codec, int width = 64, int height = 48)
{
    Options o;
    o.videoCodec = codec;
    o.width = width;
    o.height = height;
    o.frames = 30;
    o.gop = 5;
    return o;
}

// Fixtures are written once per run and shared by the tests.
QString fixture(const QString& name)
{
    static std::map<QString, QString> made;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    static const std::map<QString, Fixture> recipes = [] {
        std::map<QString, Fixture> r;
        r["h264_mp4"] = {"mp4", videoOptions(VideoCodec::H264)};
        r["hevc_mov"] = {"mov", videoOptions(VideoCodec::HEVC)};
        r["mpeg4_avi"] = {"avi", videoOptions(VideoCodec::MPEG4)};
        r["odd_mp4"] = {"mp4", videoOptions(VideoCodec::MPEG4, 97, 61)};
        Options rotated = videoOptions(VideoCodec::H264, 80, 48);
        rotated.rotation = 90;
        r["rotated_mov"] = {"mov", rotated};
        Options vfr = videoOptions(VideoCodec::H264);
        vfr.variableFrameRate = true;
        vfr.audio = false;
        r["vfr_mp4"] = {"mp4", vfr};
        Options silent = videoOptions(VideoCodec::MPEG4);
        silent.audio = false;
        r["video_only_mp4"] = {"mp4", silent};
        Options gif = videoOptions(VideoCodec::GIF);
        gif.audio = false;
        gif.frames = 10;
        r["gif"] = {"gif", gif};
        Options aac;
        aac.video = false;
        aac.sampleRate = 48000;
        aac.channels = 6;
        aac.frames = 50; // 2 s
        r["aac_m4a"] = {"m4a", aac};
        Options mp3;
        mp3.video = false;
        mp3.channels = 1;
        mp3.sampleRate = 22050;
        mp3.frames = 25;
        r["mp3"] = {"mp3", mp3};
        Options ramp;
        ramp.video = false;
        ramp.rampAudio = true;
        ramp.frames = 25;
        r["ramp_wav"] = {"wav", ramp};
        Options full = videoOptions(VideoCodec::H264);
        full.fullRange = true;
        full.audio = false;
        r["full_range_mp4"] = {"mp4", full};
        return r;
    }();
    const auto& recipe = recipes.at(name);
    const QString path = mediafixture::make(name, recipe.extension, recipe.options);
    made[name] = path;
    return path;
}

int frameNumber(const VEFrameData& record)
{
    return mediafixture::frameNumberOf(record.planeY, record.lineY, record.width, record.height);
}

// The frame number current in the decoder, or -2 without a picture.
int currentNumber(VEMediaDecoder& decoder)
{
    VEFrameData record = decoder.media_decoder_take_video_frame();
    const int n = record.planeY ? frameNumber(record) : -2;
    decoder.media_decoder_release_frame(record);
    return n;
}

} // namespace

TEST(VEMediaDecoder, OpensEveryFixtureWithItsFacts)
{
    struct Case {
        const char* name;
        bool video;
        bool audio;
        int width;
        int height;
        float rotation;
        double frameRate;
        double wholeSeconds;
    };
    const Case cases[] = {
        {"h264_mp4", true, true, 64, 48, 0, 25, 1},     {"hevc_mov", true, true, 64, 48, 0, 25, 1},
        {"mpeg4_avi", true, true, 64, 48, 0, 25, 1},    {"odd_mp4", true, true, 97, 61, 0, 25, 1},
        {"rotated_mov", true, true, 80, 48, 90, 25, 1}, {"video_only_mp4", true, false, 64, 48, 0, 25, 1},
        {"gif", true, false, 64, 48, 0, 25, 0},         {"aac_m4a", false, true, 0, 0, 0, 0, 2},
        {"mp3", false, true, 0, 0, 0, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = fixture(c.name);
        ASSERT_FALSE(path.isEmpty());
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(path, 2, 44100));
        EXPECT_EQ(decoder.videoUnavailable, !c.video);
        EXPECT_EQ(decoder.audioUnavailable, c.video && !c.audio);
        EXPECT_EQ(decoder.videoWidth, c.width);
        EXPECT_EQ(decoder.videoHeight, c.height);
        EXPECT_EQ(decoder.rotation, c.rotation);
        if (c.video) {
            EXPECT_NEAR(decoder.frameRate, c.frameRate, 0.5);
        } else {
            EXPECT_EQ(decoder.frameRate, 0);
        }
        EXPECT_EQ(decoder.media_decoder_duration(), c.wholeSeconds) << "whole seconds of the container";
        decoder.media_decoder_close();
    }
}

TEST(VEMediaDecoder, SoftwareDecodingUsesTheCoresAndHardwareFallsBackToSoftware)
{
    VEMediaDecoder hardware;
    hardware.useHardwareDecoding = true;
    ASSERT_TRUE(hardware.media_decoder_open(fixture("h264_mp4"), 2, 44100));
    EXPECT_FALSE(hardware.videoUnavailable);
    if (hardware.hardwareDeviceName().isEmpty()) {
        EXPECT_GT(hardware.videoThreadCount(), 1);
    } else {
        EXPECT_EQ(hardware.videoThreadCount(), 1);
    }
    EXPECT_GE(currentNumber(hardware), -2);
    ASSERT_TRUE(hardware.media_decoder_video_frame_at(0.5));
    EXPECT_EQ(currentNumber(hardware), 12);

    VEMediaDecoder software;
    software.useHardwareDecoding = false;
    ASSERT_TRUE(software.media_decoder_open(fixture("mpeg4_avi"), 2, 44100));
    EXPECT_TRUE(software.hardwareDeviceName().isEmpty());
    EXPECT_GT(software.videoThreadCount(), 1);
    EXPECT_LE(software.videoThreadCount(), 16);
}

TEST(VEMediaDecoder, FrameAtATimeShowsThePatternOfThatTime)
{
    // Times inside frames (on exact halves of the interval), forwards and
    // across groups of pictures; frame 29 is the last (drained at the end).
    const std::vector<int> frames = {0, 3, 4, 5, 12, 13, 22, 29};
    for (const char* name : {"h264_mp4", "hevc_mov", "mpeg4_avi", "odd_mp4", "rotated_mov", "video_only_mp4"}) {
        SCOPED_TRACE(name);
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(name), 2, 44100));
        for (int n : frames) {
            const double t = (n + 0.5) / 25.0;
            ASSERT_TRUE(decoder.media_decoder_video_frame_at(t)) << n;
            EXPECT_EQ(decoder.frameIndex, static_cast<int64_t>(25 * t));
            VEFrameData record = decoder.media_decoder_take_video_frame();
            EXPECT_EQ(record.kind, 3);
            EXPECT_EQ(frameNumber(record), n) << "at " << t;
            EXPECT_NEAR(record.time, n / 25.0, 1e-6);
            EXPECT_NEAR(record.frameDuration, 0.04, 1e-6);
            decoder.media_decoder_release_frame(record);
        }
        // Within the current frame nothing is read; at its end the next one comes.
        ASSERT_TRUE(decoder.media_decoder_video_frame_at(29 / 25.0 + 0.01));
        EXPECT_EQ(currentNumber(decoder), 29);
    }
}

TEST(VEMediaDecoder, NextFrameStepsThroughEveryFrameAndNeedsAFirstOne)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("h264_mp4"), 2, 44100));
    EXPECT_FALSE(decoder.media_decoder_next_video_frame()) << "no frame decoded yet";
    ASSERT_TRUE(decoder.media_decoder_video_frame_at(0));
    EXPECT_EQ(currentNumber(decoder), 0);
    for (int n = 1; n < 30; ++n) {
        ASSERT_TRUE(decoder.media_decoder_next_video_frame()) << n;
        EXPECT_EQ(decoder.frameIndex, n);
        EXPECT_EQ(currentNumber(decoder), n);
    }
    EXPECT_FALSE(decoder.media_decoder_next_video_frame()) << "past the end";
    EXPECT_EQ(currentNumber(decoder), 29) << "the last frame stays current";
}

TEST(VEMediaDecoder, VariableFrameRateFramesKeepTheirOwnTimes)
{
    Options vfr = videoOptions(VideoCodec::H264);
    vfr.variableFrameRate = true;
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("vfr_mp4"), 2, 44100));
    for (int n : {1, 2, 7, 10, 21}) {
        // Halfway through frame n's own span.
        const double t = (mediafixture::frameTime(vfr, n) + mediafixture::frameTime(vfr, n + 1)) / 2;
        ASSERT_TRUE(decoder.media_decoder_video_frame_at(t)) << n;
        VEFrameData record = decoder.media_decoder_take_video_frame();
        EXPECT_EQ(frameNumber(record), n);
        EXPECT_NEAR(record.time, mediafixture::frameTime(vfr, n), 1e-3);
        decoder.media_decoder_release_frame(record);
    }
}

TEST(VEMediaDecoder, AccurateAndFastSeeks)
{
    struct Case {
        bool accurate;
        double time;
        int frame; // expected frame number after the seek
    };
    // Groups of 5 frames: a fast seek lands on the key frame at or before the time.
    const Case cases[] = {
        {true, 0.5, 12},  {true, 1.1, 27},  {true, 0.1, 2},   {true, 0.62, 15},
        {false, 0.5, 10}, {false, 1.1, 25}, {false, 0.1, 0},  {false, 0.62, 15},
    };
    for (const char* name : {"h264_mp4", "mpeg4_avi", "hevc_mov"}) {
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(name), 2, 44100));
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(name) + (c.accurate ? " accurate " : " fast ") + std::to_string(c.time));
            // From a frame far away, so the seek is not already there.
            ASSERT_TRUE(decoder.media_decoder_seek_video(true, c.time < 0.6 ? 1.15 : 0.02));
            ASSERT_TRUE(decoder.media_decoder_seek_video(c.accurate, c.time));
            EXPECT_EQ(currentNumber(decoder), c.frame);
            EXPECT_EQ(decoder.frameIndex, c.frame);
        }
        // Reading on from the current frame (within 2 s ahead, no container seek).
        ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.1));
        ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.62));
        EXPECT_EQ(currentNumber(decoder), 15);
    }
}

TEST(VEMediaDecoder, SeekCloseByReadsOnAndAFastSeekNearTheFrameStays)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("h264_mp4"), 2, 44100));
    ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.3));
    EXPECT_EQ(currentNumber(decoder), 7);
    ASSERT_TRUE(decoder.media_decoder_seek_video(false, 0.45)) << "within 0.2 s: nothing to do";
    EXPECT_EQ(currentNumber(decoder), 7);
    ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.3 + 0.5));
    EXPECT_EQ(currentNumber(decoder), 20);
    // After the decoder was read to its end, going back still works.
    decoder.media_decoder_video_frame_at(5.0);
    EXPECT_EQ(currentNumber(decoder), 29) << "the last frame, drained from the decoder";
    EXPECT_FALSE(decoder.media_decoder_video_frame_at(5.0)) << "nothing more arrives";
    ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.22));
    EXPECT_EQ(currentNumber(decoder), 5);
}

TEST(VEMediaDecoder, TheAbortSwitchStopsOtherSeeksUntilCleared)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("h264_mp4"), 2, 44100));
    ASSERT_TRUE(decoder.media_decoder_seek_video_exclusive(0.5));
    EXPECT_EQ(currentNumber(decoder), 12);
    EXPECT_FALSE(decoder.media_decoder_seek_video(true, 1.0));
    EXPECT_EQ(currentNumber(decoder), 12);
    decoder.media_decoder_clear_abort();
    EXPECT_TRUE(decoder.media_decoder_seek_video(true, 1.0));
    EXPECT_EQ(currentNumber(decoder), 25);
}

TEST(VEMediaDecoder, OddSizesCarryTheirRealChromaStride)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("odd_mp4"), 2, 44100));
    ASSERT_TRUE(decoder.media_decoder_video_frame_at(0.3));
    VEFrameData record = decoder.media_decoder_take_video_frame();
    ASSERT_TRUE(record.planeY);
    EXPECT_EQ(record.width, 97);
    EXPECT_EQ(record.height, 61);
    EXPECT_EQ(record.lineY, 97);
    EXPECT_EQ(record.lineU, 49);
    EXPECT_EQ(record.lineV, 49);
    EXPECT_EQ(frameNumber(record), 7);
    // The Cb edge lies at chroma column 24 on every row, the last (31st) included.
    for (int row : {0, 15, 30}) {
        const uint8_t* u = record.planeU + row * record.lineU;
        EXPECT_NEAR(u[2], 60, 6) << row;
        EXPECT_NEAR(u[20], 60, 6) << row;
        EXPECT_NEAR(u[28], 200, 6) << row;
        EXPECT_NEAR(u[48], 200, 6) << row;
        EXPECT_NEAR(record.planeV[row * record.lineV + 40], 170, 6) << row;
    }
    decoder.media_decoder_release_frame(record);
}

TEST(VEMediaDecoder, FullRangePicturesKeepTheirLevels)
{
    for (const char* name : {"full_range_mp4", "h264_mp4"}) {
        SCOPED_TRACE(name);
        const bool full = std::string(name) == "full_range_mp4";
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(name), 2, 44100));
        ASSERT_TRUE(decoder.media_decoder_video_frame_at((15 + 0.5) / 25.0)); // frame 15: bits 0000 1111
        VEFrameData record = decoder.media_decoder_take_video_frame();
        ASSERT_TRUE(record.planeY);
        EXPECT_EQ(record.fullRange, full);
        const uint8_t* row = record.planeY + record.lineY * (record.height / 4);
        EXPECT_NEAR(row[60], full ? 255 : 235, 4) << "bright bar";
        EXPECT_NEAR(row[4], full ? 0 : 16, 4) << "dark bar";
        decoder.media_decoder_release_frame(record);
    }
}

TEST(VEMediaDecoder, GifFramesAreConvertedToPlanes)
{
    VEMediaDecoder decoder;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("gif"), 2, 44100));
    for (int n : {0, 3, 9}) {
        ASSERT_TRUE(decoder.media_decoder_video_frame_at((n + 0.5) / 25.0));
        VEFrameData record = decoder.media_decoder_take_video_frame();
        ASSERT_TRUE(record.planeY);
        EXPECT_EQ(record.lineU, 32);
        EXPECT_EQ(frameNumber(record), n);
        EXPECT_FALSE(record.fullRange);
        decoder.media_decoder_release_frame(record);
    }
}

TEST(VEMediaDecoder, ProbeReportsTheFacts)
{
    struct Case {
        const char* name;
        bool audioOnly;
        int videoCodec;
        float width;
        float height;
        double frameRate;
        double duration;
        int rotation;
        int audioCodec;
        int sampleRate;
        int channels;
        bool hasAudio;
    };
    const Case cases[] = {
        {"h264_mp4", false, AV_CODEC_ID_H264, 64, 48, 25, 1.2, 0, AV_CODEC_ID_AAC, 44100, 2, true},
        {"hevc_mov", false, AV_CODEC_ID_HEVC, 64, 48, 25, 1.2, 0, AV_CODEC_ID_AAC, 44100, 2, true},
        {"mpeg4_avi", false, AV_CODEC_ID_MPEG4, 64, 48, 25, 1.2, 0, AV_CODEC_ID_MP3, 44100, 2, true},
        {"rotated_mov", false, AV_CODEC_ID_H264, 80, 48, 25, 1.2, 90, AV_CODEC_ID_AAC, 44100, 2, true},
        {"video_only_mp4", false, AV_CODEC_ID_MPEG4, 64, 48, 25, 1.2, 0, 0, 0, 0, false},
        {"aac_m4a", true, 0, 0, 0, 0, 2.0, 0, AV_CODEC_ID_AAC, 48000, 6, true},
        {"mp3", true, 0, 0, 0, 0, 1.0, 0, AV_CODEC_ID_MP3, 22050, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VEMediaDecoder decoder;
        decoder.videoUnavailable = c.audioOnly;
        EXPECT_EQ(decoder.media_decoder_probe(fixture(c.name)), QString());
        EXPECT_EQ(decoder.videoCodecId, c.videoCodec);
        EXPECT_EQ(decoder.probeWidth, c.width);
        EXPECT_EQ(decoder.probeHeight, c.height);
        EXPECT_NEAR(decoder.probeFrameRate, c.frameRate, 0.01);
        EXPECT_NEAR(decoder.duration, c.duration, 0.1);
        EXPECT_EQ(decoder.rotationDegrees, c.rotation);
        EXPECT_EQ(decoder.audioCodecId, c.audioCodec);
        EXPECT_EQ(decoder.sampleRate, c.sampleRate);
        EXPECT_EQ(decoder.channels, c.channels);
        EXPECT_EQ(decoder.hasAudio, c.hasAudio);
        if (!c.audioOnly) {
            EXPECT_GE(decoder.keyFrameInterval, 5) << "one group of pictures";
        }
        decoder.media_decoder_close();
    }
    VEMediaDecoder audioAsVideo;
    EXPECT_EQ(audioAsVideo.media_decoder_probe(fixture("mp3")), "Find not video stream");
    VEMediaDecoder missing;
    EXPECT_EQ(missing.media_decoder_probe(QStringLiteral("/nonexistent/clip.mp4")), "FFmpeg open input failed");
}

TEST(VEMediaDecoder, StreamTimingFallsBackToTheDefaults)
{
    double rate = 0;
    double base = 0;
    const auto pair = VEMediaDecoder::media_decoder_stream_timing(nullptr, &rate, &base, 0.04);
    EXPECT_DOUBLE_EQ(base, 0.04);
    EXPECT_DOUBLE_EQ(rate, 25.0);
    EXPECT_DOUBLE_EQ(pair.first, 0.04);
    VEMediaDecoder::media_decoder_stream_timing(nullptr, &rate, &base, 0.004);
    EXPECT_DOUBLE_EQ(rate, 60.0) << "1 / 0.004 capped";
}

TEST(VEMediaDecoder, CountsFramesOfTheWholeFile)
{
    VEMediaDecoder decoder;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("video_only_mp4"), 2, 44100));
    EXPECT_NEAR(decoder.media_decoder_count_frames(), 30 / 25.0, 1e-9);
}

TEST(VEMediaDecoder, AudioReadsAtTheAskedRateAndChannels)
{
    struct Case {
        const char* name;
        int channels;
        int rate;
        double seconds;
    };
    const Case cases[] = {
        {"aac_m4a", 2, 44100, 2.0},   // 48 kHz 6 channels -> 44.1 kHz stereo
        {"mp3", 2, 48000, 1.0},       // 22.05 kHz mono -> 48 kHz stereo
        {"h264_mp4", 1, 32000, 1.2},  // the sound of a video, mono
        {"ramp_wav", 2, 44100, 1.0},  // already in the output format
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VEMediaDecoder decoder;
        decoder.videoUnavailable = true;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(c.name), c.channels, c.rate));
        int64_t frames = 0;
        double lastTime = -1;
        double lastDuration = 0;
        int reads = 0;
        for (;;) {
            int32_t count = -1;
            VEFrameData* records = decoder.media_decoder_read_audio(&count, false);
            if (!records) {
                EXPECT_EQ(count, 0);
                break;
            }
            ASSERT_EQ(count, 1);
            EXPECT_EQ(records[0].kind, 0);
            EXPECT_EQ(records[0].width, 0);
            EXPECT_GT(records[0].length, 0);
            if (lastTime >= 0) {
                EXPECT_NEAR(records[0].time, lastTime + lastDuration, 1e-3) << "consecutive packets";
            } else {
                EXPECT_NEAR(records[0].time, 0, 0.03) << "the first read starts at the beginning";
            }
            lastTime = records[0].time;
            lastDuration = records[0].frameDuration;
            frames += records[0].length;
            ++reads;
            VEMediaDecoder::media_decoder_free_audio(records, count);
            ASSERT_LT(reads, 1000);
        }
        EXPECT_NEAR(static_cast<double>(frames) / c.rate, c.seconds, 0.08);
    }
}

TEST(VEMediaDecoder, ConvertedPacketsHaveTheOutputLength)
{
    VEMediaDecoder decoder;
    decoder.videoUnavailable = true;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("aac_m4a"), 2, 44100));
    int32_t count = 0;
    VEFrameData* first = decoder.media_decoder_read_audio(&count, false);
    ASSERT_TRUE(first);
    VEMediaDecoder::media_decoder_free_audio(first, count);
    VEFrameData* second = decoder.media_decoder_read_audio(&count, false);
    ASSERT_TRUE(second);
    EXPECT_NEAR(second[0].length, 1024 * 44100 / 48000, 2);
    EXPECT_NEAR(second[0].frameDuration, 1024 / 48000.0, 1e-6);
    VEMediaDecoder::media_decoder_free_audio(second, count);
}

TEST(VEMediaDecoder, ReverseReadsTurnThePacketAroundWithChannelsTogether)
{
    VEMediaDecoder forward;
    VEMediaDecoder backward;
    forward.videoUnavailable = backward.videoUnavailable = true;
    ASSERT_TRUE(forward.media_decoder_open(fixture("ramp_wav"), 2, 44100));
    ASSERT_TRUE(backward.media_decoder_open(fixture("ramp_wav"), 2, 44100));
    int32_t count = 0;
    VEFrameData* ahead = forward.media_decoder_read_audio_at(&count, false, 0.5);
    ASSERT_TRUE(ahead);
    VEFrameData* behind = backward.media_decoder_read_audio_at(&count, true, 0.5);
    ASSERT_TRUE(behind);
    ASSERT_EQ(ahead[0].length, behind[0].length);
    const int n = ahead[0].length;
    EXPECT_NEAR(behind[0].time, ahead[0].time - ahead[0].frameDuration, 1e-9);
    const auto* a = static_cast<const int16_t*>(ahead[0].data);
    const auto* b = static_cast<const int16_t*>(behind[0].data);
    for (int i : {0, 1, n / 2, n - 1}) {
        EXPECT_EQ(b[2 * i], a[2 * (n - 1 - i)]) << i;
        EXPECT_EQ(b[2 * i + 1], a[2 * (n - 1 - i) + 1]) << i;
        EXPECT_EQ(b[2 * i + 1], -b[2 * i]) << "channels stay paired";
    }
    // The ramp is exact through PCM: the packet's first sample is its time's.
    EXPECT_EQ(a[0], mediafixture::rampValue(std::llround(ahead[0].time * 44100)));
    VEMediaDecoder::media_decoder_free_audio(ahead, 1);
    VEMediaDecoder::media_decoder_free_audio(behind, 1);
}

TEST(VEMediaDecoder, AudioSeekMovesTheReadPosition)
{
    VEMediaDecoder decoder;
    decoder.videoUnavailable = true;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("aac_m4a"), 2, 44100));
    int32_t count = 0;
    VEFrameData* first = decoder.media_decoder_read_audio(&count, false);
    ASSERT_TRUE(first);
    VEMediaDecoder::media_decoder_free_audio(first, count);
    decoder.media_decoder_seek_audio(1.0);
    VEFrameData* next = decoder.media_decoder_read_audio(&count, false);
    ASSERT_TRUE(next);
    // The packet after the first one at or after 1.0 s.
    EXPECT_GT(next[0].time, 1.0);
    EXPECT_LT(next[0].time, 1.0 + 3 * 1024 / 48000.0);
    VEMediaDecoder::media_decoder_free_audio(next, count);
}

TEST(VEMediaDecoder, AVideoSeekMovesTheAudioSideAlong)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("h264_mp4"), 2, 44100));
    ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.8));
    int32_t count = 0;
    VEFrameData* records = decoder.media_decoder_read_audio(&count, false);
    ASSERT_TRUE(records);
    EXPECT_NEAR(records[0].time, 0.8, 0.1);
    VEMediaDecoder::media_decoder_free_audio(records, count);
}

TEST(VEMediaDecoder, OnlyPlainLocalFilesAreOpened)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("unsafe"));
    // A concat list and a playlist dressed as media files.
    const QString concat = QDir(folder).filePath("list.mp4");
    {
        QFile file(concat);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("ffconcat version 1.0\nfile '%1'\n").arg(fixture("h264_mp4")).toUtf8());
    }
    const QString playlist = QDir(folder).filePath("list.mov");
    {
        QFile file(playlist);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("#EXTM3U\n#EXT-X-TARGETDURATION:2\n#EXTINF:1.2,\nfile://%1\n#EXT-X-ENDLIST\n")
                       .arg(fixture("h264_mp4"))
                       .toUtf8());
    }
    const QString fifo = QDir(folder).filePath("pipe.mp4");
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    for (const QString& path : {concat, playlist, fifo, folder, QStringLiteral("/dev/zero"),
                                QStringLiteral("http://127.0.0.1:9/clip.mp4"),
                                QStringLiteral("concat:%1|%1").arg(fixture("h264_mp4"))}) {
        SCOPED_TRACE(path.toStdString());
        VEMediaDecoder decoder;
        const auto started = std::chrono::steady_clock::now();
        EXPECT_FALSE(decoder.media_decoder_open(path, 2, 44100));
        VEMediaDecoder prober;
        EXPECT_EQ(prober.media_decoder_probe(path), "FFmpeg open input failed");
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "nothing blocked";
    }
    EXPECT_FALSE(VEMediaDecoder().media_decoder_open(static_cast<const char*>(nullptr), 2, 44100));
}

TEST(VEMediaDecoder, RgbaBecomesPlanesOfOneBlock)
{
    const int w = 33;
    const int h = 18;
    QByteArray rgba(w * h * 4, '\0');
    for (int i = 0; i < w * h; ++i) {
        rgba[4 * i + 0] = char(255); // red
        rgba[4 * i + 3] = char(255);
    }
    VEFrameData record = VEMediaDecoder::media_decoder_rgba_to_yuv(reinterpret_cast<const uint8_t*>(rgba.constData()),
                                                                   w, h);
    ASSERT_TRUE(record.planeY);
    EXPECT_EQ(record.kind, 3);
    EXPECT_EQ(record.lineY, 33);
    EXPECT_EQ(record.lineU, 17);
    EXPECT_EQ(record.planeU, record.planeY + 33 * 18);
    EXPECT_FALSE(record.separatePlanes);
    EXPECT_NEAR(record.planeY[5], 82, 3);  // BT.601 limited red
    EXPECT_NEAR(record.planeV[3], 240, 3);
    VEMediaDecoder decoder;
    decoder.media_decoder_release_frame(record);
}

TEST(VEMediaDecoder, SpeedSegmentsMapMediaAndPlayTime)
{
    VEMediaDecoder decoder;
    EXPECT_DOUBLE_EQ(decoder.media_decoder_media_to_play(4.0), 4.0);
    decoder.media_decoder_set_speeds({{2, 2.0f, 0}}, 0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_media_to_play(4.0), 3.0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_play_to_media(3.0), 4.0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_speed_at(3.0), 2.0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_speed_at(1.0), 1.0);
    decoder.media_decoder_set_speeds({{0, 0.5f, 0}, {2, 0.0f, 0}}, 0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_play_to_media(4.0), 2.0);
    EXPECT_NEAR(decoder.media_decoder_play_to_media(5.0), 2.01, 1e-9) << "speed 0 counts as 0.01";
}

TEST(VEMediaDecoder, TextUtilities)
{
    EXPECT_DOUBLE_EQ(VEMediaDecoder::media_decoder_parse_clock("01:02:03"), 3723);
    EXPECT_DOUBLE_EQ(VEMediaDecoder::media_decoder_parse_clock("02:03"), 0);
    EXPECT_EQ(VEMediaDecoder::media_decoder_split("a,,b", QLatin1Char(',')), (QStringList{"a", "#", "b"}));
    EXPECT_EQ(VEMediaDecoder::media_decoder_bytes_per_sample(8), 4); // planar float
    EXPECT_EQ(VEMediaDecoder::media_decoder_bytes_per_sample(99), 2);
}

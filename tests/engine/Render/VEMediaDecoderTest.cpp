/*
 * Runs VEMediaDecoder against small generated clips whose pictures carry their own frame number in
 * the luma and whose ramp sound carries its sample position. A test names a clip, fixture() writes
 * it on first use and remembers the path, and the decoder then opens it and is asked for pictures,
 * sound or subtitles. What comes back is judged by its content as well as by its time stamp, so a
 * right time on a wrong picture still fails. Records taken from the decoder belong to the test
 * until it gives them back, and several tests hold them across further reads. The clips made by
 * videoOptions() are expected to run at 25 frames a second, which is where the many divisions by
 * 25 come from.
 */
#include "Core/Render/VEMediaDecoder.h"
#include "platform/media/MediaInput.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QDateTime>
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <map>
#include <thread>

#include <sys/stat.h>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

using mediafixture::AudioCodec;
using mediafixture::Options;
using mediafixture::VideoCodec;

namespace {

// What mediafixture::make needs besides a name. The name is the key of the recipe table, so it
// isn't stored here.
struct Fixture {
    QString extension;
    Options options;
};

// The base most video recipes start from. 30 frames at 25 a second last 1.2 s, and groups of 5 put
// key frames at 0, 5, 10, 15, 20 and 25. Expected frames and durations in the tests are worked out
// from these numbers, so a change here changes them too.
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
    // Maps a name to the path that make() returned. The result is stored whatever it is, so a
    // later request for the same name gets the same path without writing again.
    static std::map<QString, QString> made;
    auto found = made.find(name);
    if (found != made.end())
        return found->second;
    // Built on the first call that needs a new clip and kept for the run. An entry costs nothing
    // but its options until a test asks for it by name.
    static const std::map<QString, Fixture> recipes = [] {
        std::map<QString, Fixture> r;
        r["h264_mp4"] = {"mp4", videoOptions(VideoCodec::H264)};
        r["hevc_mov"] = {"mov", videoOptions(VideoCodec::HEVC)};
        r["mpeg4_avi"] = {"avi", videoOptions(VideoCodec::MPEG4)};
        // Both sides are odd, so chroma planes have to round up: 97 x 61 luma goes with 49 x 31
        // chroma.
        r["odd_mp4"] = {"mp4", videoOptions(VideoCodec::MPEG4, 97, 61)};
        Options rotated = videoOptions(VideoCodec::H264, 80, 48);
        rotated.rotation = 90;
        r["rotated_mov"] = {"mov", rotated};
        Options wide = videoOptions(VideoCodec::H264, 80, 48);
        // Pixels 3:2 as wide as high make the 80 stored columns 120 shown ones, the width the
        // probe test expects.
        wide.pixelAspect = {3, 2};
        r["wide_pixels_mp4"] = {"mp4", wide};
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
        // For clips of sound alone the frame count still sets the length in steps of 1/25 s: 50 /
        // 25 = 2 s here, 25 / 25 = 1 s for the MP3 and the ramp.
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
        // Each sample of the ramp follows from its position through mediafixture::rampValue, and
        // WAV keeps it exactly, so a test can tell from one sample where in the clip a packet
        // begins.
        ramp.rampAudio = true;
        ramp.frames = 25;
        r["ramp_wav"] = {"wav", ramp};
        Options full = videoOptions(VideoCodec::H264);
        full.fullRange = true;
        full.audio = false;
        r["full_range_mp4"] = {"mp4", full};
        r["wide_rows_mp4"] = {"mp4", videoOptions(VideoCodec::H264, 128, 72)};
        // Pictures from 1.4 s on, as camera files start (an edit list in MP4,
        // the stamps kept in MPEG-TS).
        Options late = videoOptions(VideoCodec::H264, 80, 44);
        // Starts the pictures late in the file, while the seek test still expects clip time 0 to
        // mean the first picture. Both late clips share these options and differ in the container
        // alone.
        late.videoStart = 1.4;
        late.audio = false;
        r["late_h264_mp4"] = {"mp4", late};
        r["late_h264_ts"] = {"ts", late};
        return r;
    }();
    // at() throws std::out_of_range for a name without a recipe, so a mistyped name fails the test
    // instead of making a clip from default options.
    const auto& recipe = recipes.at(name);
    const QString path = mediafixture::make(name, recipe.extension, recipe.options);
    made[name] = path;
    return path;
}

int frameNumber(const VEFrameData& record)
{
    // Passes the record's own stride along with its width, so the pattern is read correctly
    // whether or not the rows are padded.
    return mediafixture::frameNumberOf(record.planeY, record.lineY, record.width, record.height);
}

// The frame number current in the decoder, or -2 without a picture.
int currentNumber(VEMediaDecoder& decoder)
{
    // The number has to be read before the release, because the planes belong to the record.
    // Taking a record doesn't move the decoder on: tests call this twice in a row and expect the
    // same number.
    VEFrameData record = decoder.media_decoder_take_video_frame();
    const int n = record.planeY ? frameNumber(record) : -2;
    decoder.media_decoder_release_frame(record);
    return n;
}

} // namespace

// Each row lists what open() must report. The rotated clip keeps its stored size of 80 x 48 and
// gives the turn separately as 90, so width and height are not exchanged.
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
        // The duration that open() leads to is cut to whole seconds: 1.2 s becomes 1, and the ten
        // GIF frames, 0.4 s, become 0.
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
        // Must be set before the open, which chooses the decoder. With it off the outcome doesn't
        // depend on the devices of the machine that runs the test.
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(path, 2, 44100));
        EXPECT_EQ(decoder.videoUnavailable, !c.video);
        // A clip without video is expected to have its sound available, so the flag is true just
        // for the rows with video and no sound.
        EXPECT_EQ(decoder.audioUnavailable, c.video && !c.audio);
        EXPECT_EQ(decoder.videoWidth, c.width);
        EXPECT_EQ(decoder.videoHeight, c.height);
        EXPECT_EQ(decoder.rotation, c.rotation);
        if (c.video) {
            EXPECT_NEAR(decoder.frameRate, c.frameRate, 0.5);
        } else {
            // Without a video stream the rate is exactly 0, not a default rate.
            EXPECT_EQ(decoder.frameRate, 0);
        }
        EXPECT_EQ(decoder.media_decoder_duration(), c.wholeSeconds) << "whole seconds of the container";
        decoder.media_decoder_close();
    }
}

TEST(VEMediaDecoder, SoftwareDecodingTakesAThreadAProcessorAndHardwareOneThread)
{
    // ffmpeg's own choice (one more than the processors, at most 16), shared
    // with the software decoders open at the same time, whatever the
    // picture's size (a 64 x 48 picture and a 97 x 61 one alike).
    const int othersOpen = media::VideoDecoderShare::open();
    // The number of open software decoders was read just before, so if this decoder finds no
    // device and falls back to software, it is one more: othersOpen + 1 share the threads. With a
    // device it must report one thread.
    VEMediaDecoder hardware;
    hardware.useHardwareDecoding = true;
    ASSERT_TRUE(hardware.media_decoder_open(fixture("h264_mp4"), 2, 44100));
    EXPECT_FALSE(hardware.videoUnavailable);
    EXPECT_EQ(hardware.videoThreadCount(), hardware.hardwareDeviceName().isEmpty()
                                               ? media::softwareDecodeThreads(othersOpen + 1)
                                               : 1);
    // No picture has been asked for yet, so -2 is a valid answer here. The call checks that taking
    // and releasing a record straight after the open works.
    EXPECT_GE(currentNumber(hardware), -2);
    ASSERT_TRUE(hardware.media_decoder_video_frame_at(0.5));
    // 0.5 s x 25 = 12.5, which lies in the middle of frame 12.
    EXPECT_EQ(currentNumber(hardware), 12);

    // The first decoder stays open during this loop. The share is read after each software open,
    // so it counts the new decoder, and also the first one if that fell back to software.
    for (const char* name : {"mpeg4_avi", "odd_mp4"}) {
        SCOPED_TRACE(name);
        VEMediaDecoder software;
        software.useHardwareDecoding = false;
        ASSERT_TRUE(software.media_decoder_open(fixture(name), 2, 44100));
        EXPECT_TRUE(software.hardwareDeviceName().isEmpty());
        // The hardware decoder holds no frame threads; a software one shares them.
        EXPECT_EQ(software.videoThreadCount(),
                  media::softwareDecodeThreads(media::VideoDecoderShare::open()));
        // Frame threads hold pictures back; the pictures after a jump on, a seek back and a step still come out right.
        ASSERT_TRUE(software.media_decoder_video_frame_at(0.62));
        // 0.62 x 25 = 15.5 gives frame 15, 0.1 x 25 = 2.5 gives frame 2, and one step on is frame
        // 3. A picture left over in a thread from before the seek back would show up here as a
        // wrong number.
        EXPECT_EQ(currentNumber(software), 15);
        ASSERT_TRUE(software.media_decoder_seek_video(true, 0.1));
        EXPECT_EQ(currentNumber(software), 2);
        ASSERT_TRUE(software.media_decoder_next_video_frame());
        EXPECT_EQ(currentNumber(software), 3);
    }
}

TEST(VEMediaDecoder, FrameAtATimeShowsThePatternOfThatTime)
{
    // Times inside frames (on exact halves of the interval), forwards and
    // across groups of pictures; frame 29 is the last (drained at the end).
    const std::vector<int> frames = {0, 3, 4, 5, 12, 13, 22, 29};
    // The clips differ in codec, container, size, rotation and sound but share the 25 frames a
    // second, so one list of frames and times serves them all.
    for (const char* name : {"h264_mp4", "hevc_mov", "mpeg4_avi", "odd_mp4", "rotated_mov", "video_only_mp4"}) {
        SCOPED_TRACE(name);
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(name), 2, 44100));
        for (int n : frames) {
            // The middle of frame n keeps rounding out of the matter: n = 12 gives 0.5 s, and 25 x
            // 0.5 = 12.5 is cut to 12 whichever way the last bit falls. Times on a frame's edge
            // have a test of their own.
            const double t = (n + 0.5) / 25.0;
            ASSERT_TRUE(decoder.media_decoder_video_frame_at(t)) << n;
            EXPECT_EQ(decoder.frameIndex, static_cast<int64_t>(25 * t));
            VEFrameData record = decoder.media_decoder_take_video_frame();
            // Records with separate Y, U and V planes are marked 3; the packed RGB and sound
            // records further down carry other kinds.
            EXPECT_EQ(record.kind, 3);
            EXPECT_EQ(frameNumber(record), n) << "at " << t;
            // The record gives the start of the frame, not the time asked for: asking for 0.5 s
            // returns 12 / 25 = 0.48.
            EXPECT_NEAR(record.time, n / 25.0, 1e-6);
            EXPECT_NEAR(record.frameDuration, 0.04, 1e-6);
            decoder.media_decoder_release_frame(record);
        }
        // Within the current frame nothing is read; at its end the next one comes.
        ASSERT_TRUE(decoder.media_decoder_video_frame_at(29 / 25.0 + 0.01));
        // 1.17 s lies inside frame 29, which spans 1.16 to 1.20 s. The call must succeed although
        // the loop above has already drained the stream, so it can't depend on reading another
        // frame.
        EXPECT_EQ(currentNumber(decoder), 29);
    }
}

TEST(VEMediaDecoder, NextFrameStepsThroughEveryFrameAndNeedsAFirstOne)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("h264_mp4"), 2, 44100));
    // A step goes on from a current frame, so it fails until one has been decoded. The call for
    // time 0 below supplies it.
    EXPECT_FALSE(decoder.media_decoder_next_video_frame()) << "no frame decoded yet";
    ASSERT_TRUE(decoder.media_decoder_video_frame_at(0));
    EXPECT_EQ(currentNumber(decoder), 0);
    // 29 steps lead from frame 0 to frame 29. The index and the picture are compared separately,
    // because an index could count on while the picture stays the same.
    for (int n = 1; n < 30; ++n) {
        ASSERT_TRUE(decoder.media_decoder_next_video_frame()) << n;
        EXPECT_EQ(decoder.frameIndex, n);
        EXPECT_EQ(currentNumber(decoder), n);
    }
    // The failed step must leave the state alone, so the picture is still there to be taken again.
    EXPECT_FALSE(decoder.media_decoder_next_video_frame()) << "past the end";
    EXPECT_EQ(currentNumber(decoder), 29) << "the last frame stays current";
}

TEST(VEMediaDecoder, ATimeOnAFrameStartGivesThatFrameEveryWay)
{
    // k / 25 lands a hair above or below a frame's start or its predecessor's
    // end (a start plus a duration); groups of 5 frames, so the table crosses
    // six key frames. Each way of getting there must show frame k.
    enum class Way { FrameAt, NextFrame, AccurateStep, SeekFromAfar };
    // A new decoder for each way, so that no way profits from the position or the buffered
    // pictures of the one before.
    for (Way way : {Way::FrameAt, Way::NextFrame, Way::AccurateStep, Way::SeekFromAfar}) {
        SCOPED_TRACE(static_cast<int>(way));
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture("h264_mp4"), 2, 44100));
        ASSERT_TRUE(decoder.media_decoder_video_frame_at(0));
        // k goes up by one each turn because the NextFrame way depends on it: one step a turn
        // lands on frame k only if the turn before ended on k - 1.
        for (int k = 1; k < 30; ++k) {
            const double t = k / 25.0;
            switch (way) {
            case Way::FrameAt: ASSERT_TRUE(decoder.media_decoder_video_frame_at(t)) << k; break;
            case Way::NextFrame: ASSERT_TRUE(decoder.media_decoder_next_video_frame()) << k; break;
            case Way::AccurateStep: ASSERT_TRUE(decoder.media_decoder_seek_video(true, t)) << k; break;
            case Way::SeekFromAfar:
                // Moves off first, so that frame k is never reached from its neighbour. Up to k =
                // 14 (0.56 s) the decoder comes back from frame 27 at 1.1 s, and from k = 15 on it
                // comes forward from frame 0.
                ASSERT_TRUE(decoder.media_decoder_seek_video(true, k < 15 ? 1.1 : 0.02)) << k;
                ASSERT_TRUE(decoder.media_decoder_seek_video(true, t)) << k;
                break;
            }
            EXPECT_EQ(currentNumber(decoder), k) << "at " << t;
        }
    }
}

TEST(VEMediaDecoder, VariableFrameRateFramesKeepTheirOwnTimes)
{
    // Decodes nothing; it tells mediafixture::frameTime which timing to compute. The variable rate
    // must be set here as in the vfr_mp4 recipe, or the expected times belong to another clip.
    Options vfr = videoOptions(VideoCodec::H264);
    vfr.variableFrameRate = true;
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("vfr_mp4"), 2, 44100));
    for (int n : {1, 2, 7, 10, 21}) {
        // Halfway through frame n's own span.
        const double t = (mediafixture::frameTime(vfr, n) + mediafixture::frameTime(vfr, n + 1)) / 2;
        // With uneven spans time x 25 no longer gives the frame number, so the decoder has to go
        // by the stamps of the frames themselves.
        ASSERT_TRUE(decoder.media_decoder_video_frame_at(t)) << n;
        VEFrameData record = decoder.media_decoder_take_video_frame();
        EXPECT_EQ(frameNumber(record), n);
        // The expected start comes from the pattern's own timing, so a decoder that spread the
        // frames evenly over the clip would fail here even with the right picture.
        EXPECT_NEAR(record.time, mediafixture::frameTime(vfr, n), 1e-3);
        decoder.media_decoder_release_frame(record);
    }
}

// Runs the same eight seeks on five clips, in order and on one decoder, so later seeks also start
// from a decoder that has already jumped back and forth.
TEST(VEMediaDecoder, AccurateAndFastSeeks)
{
    struct Case {
        bool accurate;
        double time;
        // For 0.5 s the accurate seek gives 0.5 x 25 = 12.5, frame 12, and the fast one goes back
        // to key frame 10. For 0.62 s both give 15, since frame 15 is itself a key frame.
        int frame; // expected frame number after the seek
        int unindexed; // the same in a file without an index of key frames
    };
    // Groups of 5 frames: a fast seek lands on the key frame at or before the
    // time; in a transport stream, which cannot find that key frame, on the
    // time's own picture.
    const Case cases[] = {
        {true, 0.5, 12, 12},  {true, 1.1, 27, 27},  {true, 0.1, 2, 2},  {true, 0.62, 15, 15},
        {false, 0.5, 10, 12}, {false, 1.1, 25, 27}, {false, 0.1, 0, 2}, {false, 0.62, 15, 15},
    };
    // The late files: clip times count from the first picture, so a fast
    // seek that left out the file's start would land seconds early.
    for (const char* name : {"h264_mp4", "mpeg4_avi", "hevc_mov", "late_h264_mp4", "late_h264_ts"}) {
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(name), 2, 44100));
        for (const Case& c : cases) {
            // The seek that follows first moves to frame 28 (1.15 s) for targets below 0.6 s and
            // to frame 0 (0.02 s) for the others. Without it a fast seek could find the current
            // frame near enough and stay, as the next test shows.
            SCOPED_TRACE(std::string(name) + (c.accurate ? " accurate " : " fast ") + std::to_string(c.time));
            // From a frame far away, so the seek is not already there.
            ASSERT_TRUE(decoder.media_decoder_seek_video(true, c.time < 0.6 ? 1.15 : 0.02));
            ASSERT_TRUE(decoder.media_decoder_seek_video(c.accurate, c.time));
            // The transport stream is told by its name ending in _ts. Its column differs from the
            // other only for fast seeks to a time between key frames.
            const int frame = QString::fromLatin1(name).endsWith("_ts") ? c.unindexed : c.frame;
            EXPECT_EQ(currentNumber(decoder), frame);
            // The index counts from the first picture, also in the late clips: 0.5 s is frame 12
            // there too, not 1.4 s further on.
            EXPECT_EQ(decoder.frameIndex, frame);
        }
        // Reading on from the current frame (within 2 s ahead, no container seek).
        ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.1));
        // 0.52 s ahead of the current position and past key frames 5, 10 and 15, so the pictures
        // between are decoded and passed over.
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
    // The fast seek stays because frame 7 starts at 0.28 s, 0.17 s before the target. A real jump
    // would have landed on key frame 10, at 0.40 s.
    ASSERT_TRUE(decoder.media_decoder_seek_video(false, 0.45)) << "within 0.2 s: nothing to do";
    EXPECT_EQ(currentNumber(decoder), 7);
    // 0.8 x 25 = 20, the exact start of frame 20, reached from frame 7 by an accurate seek.
    ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.3 + 0.5));
    EXPECT_EQ(currentNumber(decoder), 20);
    // After the decoder was read to its end, going back still works.
    decoder.media_decoder_video_frame_at(5.0);
    // The clip ends at 1.2 s, so no frame covers 5.0 s. Reading up to the end still leaves the
    // last frame current, and a second request fails because nothing new can arrive.
    EXPECT_EQ(currentNumber(decoder), 29) << "the last frame, drained from the decoder";
    EXPECT_FALSE(decoder.media_decoder_video_frame_at(5.0)) << "nothing more arrives";
    // 0.22 x 25 = 5.5, frame 5. The decoder has been drained by now and must be reset by the seek
    // before it takes packets again.
    ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.22));
    EXPECT_EQ(currentNumber(decoder), 5);
}

// The exclusive seek does its own work and leaves the switch on behind it. A later ordinary seek
// then returns false and keeps the picture until media_decoder_clear_abort() turns the switch off.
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
    // The same seek that was refused above now succeeds: 1.0 x 25 = 25.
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
    // Strides equal to the visible widths mean that the decoder's padding is gone. Chroma rounds
    // up: (97 + 1) / 2 = 49.
    EXPECT_EQ(record.lineY, 97);
    EXPECT_EQ(record.lineU, 49);
    EXPECT_EQ(record.lineV, 49);
    EXPECT_EQ(frameNumber(record), 7);
    // The Cb edge lies at chroma column 24 on every row, the last (31st) included.
    for (int row : {0, 15, 30}) {
        // Steps down by the record's stride. With 97 / 2 = 48 instead of 49, row 30 would begin 30
        // bytes too early, and the Cb edge would appear at column 54 instead of 24.
        const uint8_t* u = record.planeU + row * record.lineU;
        // Columns 2 and 20 lie left of the edge and 28 and 48 right of it, with 48 the last column
        // of the row. The tolerance of 6 leaves room for lossy coding.
        EXPECT_NEAR(u[2], 60, 6) << row;
        EXPECT_NEAR(u[20], 60, 6) << row;
        EXPECT_NEAR(u[28], 200, 6) << row;
        EXPECT_NEAR(u[48], 200, 6) << row;
        EXPECT_NEAR(record.planeV[row * record.lineV + 40], 170, 6) << row;
    }
    decoder.media_decoder_release_frame(record);
}

TEST(VEMediaDecoder, RecordsKeepTheirPictureWhileTheDecoderMovesOnAndCloses)
{
    // 128 x 72 4:2:0 rows are as tight as the record's: the record holds the
    // decoded picture itself. 97 x 61 rows are padded and GIF is paletted:
    // those records hold planes of their own. Whether 64 x 48 rows are padded
    // depends on the decoder's row alignment.
    enum Planes { Decoded, OwnCopy, Either };
    // Pairs a clip with who must own its planes; Either means that the ownership is not checked
    // for it.
    struct Case {
        const char* name;
        Planes planes;
    };
    for (const Case& c : {Case{"wide_rows_mp4", Decoded}, Case{"h264_mp4", Either}, Case{"odd_mp4", OwnCopy},
                          Case{"gif", OwnCopy}}) {
        SCOPED_TRACE(c.name);
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(c.name), 2, 44100));
        // 3.5 / 25 = 0.14 s, the middle of frame 3, in the first group of pictures. This record is
        // kept unreleased while the decoder goes on.
        ASSERT_TRUE(decoder.media_decoder_video_frame_at(3.5 / 25.0));
        VEFrameData early = decoder.media_decoder_take_video_frame();
        ASSERT_TRUE(early.planeY);
        // decodedFrame is set when the record holds a reference to the decoder's picture and null
        // when the planes were copied. A reader of the planes sees no difference, as the strides
        // below are tight in both cases.
        if (c.planes != Either)
            EXPECT_EQ(early.decodedFrame != nullptr, c.planes == Decoded);
        EXPECT_EQ(early.lineY, early.width);
        EXPECT_EQ(early.lineU, (early.width + 1) / 2);
        EXPECT_EQ(early.lineV, (early.width + 1) / 2);
        // On past the next key frame, where the decoder's pictures are reused.
        ASSERT_TRUE(decoder.media_decoder_video_frame_at(8.5 / 25.0));
        VEFrameData later = decoder.media_decoder_take_video_frame();
        EXPECT_EQ(frameNumber(later), 8);
        // Checked after the later frame was decoded: if the early record merely pointed at a
        // buffer the decoder uses again, it would now show another number.
        EXPECT_EQ(frameNumber(early), 3);
        decoder.media_decoder_close();
        EXPECT_EQ(frameNumber(early), 3) << "after the close";
        EXPECT_EQ(frameNumber(later), 8) << "after the close";
        // Records can be released through a decoder that is already closed, so the release can't
        // rely on the open file or codec.
        decoder.media_decoder_release_frame(early);
        decoder.media_decoder_release_frame(later);
    }
}

TEST(VEMediaDecoder, FullRangePicturesKeepTheirLevels)
{
    for (const char* name : {"full_range_mp4", "h264_mp4"}) {
        SCOPED_TRACE(name);
        // The same pattern is stored once in full range and once in video range. The flag and the
        // levels are compared together, so that neither is converted without the other.
        const bool full = std::string(name) == "full_range_mp4";
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(name), 2, 44100));
        ASSERT_TRUE(decoder.media_decoder_video_frame_at((15 + 0.5) / 25.0)); // frame 15: bits 0000 1111
        VEFrameData record = decoder.media_decoder_take_video_frame();
        ASSERT_TRUE(record.planeY);
        EXPECT_EQ(record.fullRange, full);
        // The number pattern is read a quarter of the way down. In frame 15 column 4 shows a clear
        // bit and column 60 a set one, so one row gives both the dark and the bright level.
        const uint8_t* row = record.planeY + record.lineY * (record.height / 4);
        // Full range runs from 0 to 255 and video range from 16 to 235. A conversion between the
        // two would move both bars by more than the tolerance of 4.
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
        // n = 9 asks for 9.5 / 25 = 0.38 s, inside the last of the ten frames.
        ASSERT_TRUE(decoder.media_decoder_video_frame_at((n + 0.5) / 25.0));
        VEFrameData record = decoder.media_decoder_take_video_frame();
        ASSERT_TRUE(record.planeY);
        // 64 columns of luma give 32 of chroma, so the paletted picture arrives as ordinary 4:2:0
        // planes, in video range as checked below.
        EXPECT_EQ(record.lineU, 32);
        EXPECT_EQ(frameNumber(record), n);
        EXPECT_FALSE(record.fullRange);
        decoder.media_decoder_release_frame(record);
    }
}

// The probe fills its own set of fields. Unlike open(), it gives the length in fractions of a
// second (1.2, not 1) and the size as shown, with the shape of the pixels counted in.
TEST(VEMediaDecoder, ProbeReportsTheFacts)
{
    struct Case {
        const char* name;
        bool audioOnly;
        int videoCodec;
        // The shown width is the stored one times the pixel aspect: 80 x 3 / 2 = 120. Rotation is
        // not applied, so the rotated clip stays 80 x 48.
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
        // Pixels half again as wide as high: shown 120 wide.
        {"wide_pixels_mp4", false, AV_CODEC_ID_H264, 120, 48, 25, 1.2, 0, AV_CODEC_ID_AAC, 44100, 2, true},
        {"video_only_mp4", false, AV_CODEC_ID_MPEG4, 64, 48, 25, 1.2, 0, 0, 0, 0, false},
        {"aac_m4a", true, 0, 0, 0, 0, 2.0, 0, AV_CODEC_ID_AAC, 48000, 6, true},
        {"mp3", true, 0, 0, 0, 0, 1.0, 0, AV_CODEC_ID_MP3, 22050, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        VEMediaDecoder decoder;
        // Set before the call, this tells the probe that sound alone is wanted. The MP3 probed
        // without it, after the loop, is turned down for having no video stream.
        decoder.videoUnavailable = c.audioOnly;
        // The probe answers with an error text instead of a bool, and the two failures at the end
        // of the test are told apart by that text.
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
            // The key frame interval is counted in frames, and the recipes use groups of 5.
            EXPECT_GE(decoder.keyFrameInterval, 5) << "one group of pictures";
        }
        decoder.media_decoder_close();
    }
    VEMediaDecoder audioAsVideo;
    EXPECT_EQ(audioAsVideo.media_decoder_probe(fixture("mp3")), "Find not video stream");
    VEMediaDecoder missing;
    EXPECT_EQ(missing.media_decoder_probe(QStringLiteral("/nonexistent/clip.mp4")), "FFmpeg open input failed");
}

// A null stream offers no timing, so the caller's fallback becomes the time base and the rate is
// its inverse: 1 / 0.04 = 25.
TEST(VEMediaDecoder, StreamTimingFallsBackToTheDefaults)
{
    double rate = 0;
    double base = 0;
    const auto pair = VEMediaDecoder::media_decoder_stream_timing(nullptr, &rate, &base, 0.04);
    EXPECT_DOUBLE_EQ(base, 0.04);
    EXPECT_DOUBLE_EQ(rate, 25.0);
    EXPECT_DOUBLE_EQ(pair.first, 0.04);
    // 1 / 0.004 would be 250 frames a second, and the cap brings it down to 60.
    VEMediaDecoder::media_decoder_stream_timing(nullptr, &rate, &base, 0.004);
    EXPECT_DOUBLE_EQ(rate, 60.0) << "1 / 0.004 capped";
}

TEST(VEMediaDecoder, CountsFramesOfTheWholeFile)
{
    VEMediaDecoder decoder;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("video_only_mp4"), 2, 44100));
    // The result is a length in seconds, not a number of frames: 30 frames at 25 a second give
    // 1.2.
    EXPECT_NEAR(decoder.media_decoder_count_frames(), 30 / 25.0, 1e-9);
}

// Reads each clip to its end in an output format of its own and checks that the packets join up in
// time and that together they are as long as the clip.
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
        // Opens the clip for its sound alone. The H.264 clip has pictures as well, which this
        // decoder then leaves aside.
        decoder.videoUnavailable = true;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(c.name), c.channels, c.rate));
        int64_t frames = 0;
        double lastTime = -1;
        double lastDuration = 0;
        int reads = 0;
        for (;;) {
            // Starts at -1 so that the 0 expected at the end must have been written by the call.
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
                // The start of a packet is the start of the one before plus its duration, so a
                // dropped or repeated packet shows up at once. The 1 ms covers rounding.
                EXPECT_NEAR(records[0].time, lastTime + lastDuration, 1e-3) << "consecutive packets";
            } else {
                EXPECT_NEAR(records[0].time, 0, 0.03) << "the first read starts at the beginning";
            }
            lastTime = records[0].time;
            lastDuration = records[0].frameDuration;
            // The length counts samples per channel, not bytes or single values, which is why
            // dividing by the rate alone gives seconds below.
            frames += records[0].length;
            ++reads;
            VEMediaDecoder::media_decoder_free_audio(records, count);
            // A reader that never reports the end fails here instead of looping for ever. Two
            // seconds of AAC in packets of 1024 samples at 48 kHz take about 94 reads.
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
    // The first packet is read and put aside, because a resampler can hold samples back on its
    // first input and make that packet shorter.
    ASSERT_TRUE(first);
    VEMediaDecoder::media_decoder_free_audio(first, count);
    VEFrameData* second = decoder.media_decoder_read_audio(&count, false);
    ASSERT_TRUE(second);
    // 1024 samples at 48 kHz become 940.8 at 44.1 kHz. The integer division gives 940, and the
    // tolerance of 2 covers the resampler giving out one more or less.
    EXPECT_NEAR(second[0].length, 1024 * 44100 / 48000, 2);
    // The duration follows the source packet, 1024 / 48000 = 0.0213 s, whatever length the
    // converted one has.
    EXPECT_NEAR(second[0].frameDuration, 1024 / 48000.0, 1e-6);
    VEMediaDecoder::media_decoder_free_audio(second, count);
}

// Two decoders read the same packet at 0.5 s, one forwards and one backwards. Each needs its own
// file position, since a read moves it on.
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
    // The two records hold the same samples, but the reversed one is stamped one packet length
    // earlier.
    EXPECT_NEAR(behind[0].time, ahead[0].time - ahead[0].frameDuration, 1e-9);
    const auto* a = static_cast<const int16_t*>(ahead[0].data);
    const auto* b = static_cast<const int16_t*>(behind[0].data);
    for (int i : {0, 1, n / 2, n - 1}) {
        // Whole frames are turned around: with n = 1024, output frame 0 takes values 2046 and 2047
        // of the forward packet, in that order. Turning single values around would exchange left
        // and right, which these two comparisons catch.
        EXPECT_EQ(b[2 * i], a[2 * (n - 1 - i)]) << i;
        EXPECT_EQ(b[2 * i + 1], a[2 * (n - 1 - i) + 1]) << i;
        // The ramp's right channel is the negative of its left, so two values from different
        // moments would no longer cancel out.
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
    // A packet has been read from the beginning first, so a time near 1.0 s below can only come
    // from this seek.
    decoder.media_decoder_seek_audio(1.0);
    VEFrameData* next = decoder.media_decoder_read_audio(&count, false);
    ASSERT_TRUE(next);
    // The packet after the first one at or after 1.0 s.
    EXPECT_GT(next[0].time, 1.0);
    // Three packets of 1024 samples at 48 kHz last 0.064 s, so the read must resume before 1.064
    // s.
    EXPECT_LT(next[0].time, 1.0 + 3 * 1024 / 48000.0);
    VEMediaDecoder::media_decoder_free_audio(next, count);
}

TEST(VEMediaDecoder, AVideoSeekMovesTheAudioSideAlong)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("h264_mp4"), 2, 44100));
    // No sound has been read yet. If the seek moved the pictures alone, the first packet would be
    // stamped near 0 instead of near 0.8 s.
    ASSERT_TRUE(decoder.media_decoder_seek_video(true, 0.8));
    int32_t count = 0;
    VEFrameData* records = decoder.media_decoder_read_audio(&count, false);
    ASSERT_TRUE(records);
    EXPECT_NEAR(records[0].time, 0.8, 0.1);
    VEMediaDecoder::media_decoder_free_audio(records, count);
}

// Each path must be refused by both open() and probe(), and quickly. The list and the playlist
// point at a clip that does open by itself, so a refusal can't be put down to what they refer to.
TEST(VEMediaDecoder, OnlyPlainLocalFilesAreOpened)
{
    const QString folder = testsupport::makeTempFolder(QStringLiteral("unsafe"));
    // A concat list and a playlist dressed as media files.
    const QString concat = QDir(folder).filePath("list.mp4");
    {
        // The inner block ends the life of the QFile, which closes and flushes it before the
        // decoder looks at the path.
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
    // Opening a named pipe for reading waits until someone writes to it, and nobody does here. The
    // time limit below exists for such inputs and for /dev/zero, which never ends.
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
        // The clock covers the open and the probe together.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5)) << "nothing blocked";
    }
    // The cast picks the overload that takes a C string; a null path must give false.
    EXPECT_FALSE(VEMediaDecoder().media_decoder_open(static_cast<const char*>(nullptr), 2, 44100));
}

// Uses a plain red, opaque picture of 33 x 18, small enough to work out by hand: the luma takes 33
// x 18 = 594 bytes, and a chroma plane is 17 wide.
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
    // The U plane begins right behind the 594 luma bytes, so the record holds a single allocation,
    // which separatePlanes = false tells the release.
    EXPECT_EQ(record.planeU, record.planeY + 33 * 18);
    EXPECT_FALSE(record.separatePlanes);
    // Red gives 16 + 66 x 255 / 256, about 82, in luma, and the top of the video range, 240, in
    // Cr.
    EXPECT_NEAR(record.planeY[5], 82, 3);  // BT.601 limited red
    EXPECT_NEAR(record.planeV[3], 240, 3);
    VEMediaDecoder decoder;
    // The decoder here has never opened a file; releasing a record doesn't need one.
    decoder.media_decoder_release_frame(record);
}

TEST(VEMediaDecoder, SpeedSegmentsMapMediaAndPlayTime)
{
    VEMediaDecoder decoder;
    EXPECT_DOUBLE_EQ(decoder.media_decoder_media_to_play(4.0), 4.0);
    // Double speed from media second 2 on: media time 4 is reached after 2 + 2 / 2 = 3 played
    // seconds, and the way back gives 4 again. Before the first segment the speed is 1.
    decoder.media_decoder_set_speeds({{2, 2.0f, 0}}, 0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_media_to_play(4.0), 3.0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_play_to_media(3.0), 4.0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_speed_at(3.0), 2.0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_speed_at(1.0), 1.0);
    // At half speed the first 2 media seconds take 4 played ones. From there on speed 0 would
    // never advance, so it counts as 0.01: one more played second adds 0.01 s of media.
    decoder.media_decoder_set_speeds({{0, 0.5f, 0}, {2, 0.0f, 0}}, 0);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_play_to_media(4.0), 2.0);
    EXPECT_NEAR(decoder.media_decoder_play_to_media(5.0), 2.01, 1e-9) << "speed 0 counts as 0.01";
}

TEST(VEMediaDecoder, TextUtilities)
{
    EXPECT_DOUBLE_EQ(VEMediaDecoder::media_decoder_parse_clock("01:02:03"), 3723);
    // A clock text needs all three parts; with two the answer is 0, not 123 seconds.
    EXPECT_DOUBLE_EQ(VEMediaDecoder::media_decoder_parse_clock("02:03"), 0);
    // An empty part is kept as "#", so the parts after it keep their positions.
    EXPECT_EQ(VEMediaDecoder::media_decoder_split("a,,b", QLatin1Char(',')), (QStringList{"a", "#", "b"}));
    EXPECT_EQ(VEMediaDecoder::media_decoder_bytes_per_sample(8), 4); // planar float
    // An unknown sample format counts as 2 bytes, the size of a 16-bit sample.
    EXPECT_EQ(VEMediaDecoder::media_decoder_bytes_per_sample(99), 2);
}

// ---- Reverse cache, packed RGB, readers of the sound, streams together ----

namespace {

// The luma of packed RGB pixels (BT.601, video range): the pattern's frame
// number reads from it whatever colour the chroma carries.
std::vector<uint8_t> lumaOfRgb(const uint8_t* pixels, int bytesPerPixel, int width, int height)
{
    // Takes rows without padding: pixel i lies at i x bytesPerPixel, so one loop serves the 3-byte
    // and the 4-byte pictures, and a fourth byte is passed over.
    std::vector<uint8_t> luma(static_cast<size_t>(width) * height);
    for (size_t i = 0; i < luma.size(); ++i) {
        const uint8_t* p = pixels + i * bytesPerPixel;
        // White gives 16 + ((220 x 255 + 128) >> 8) = 16 + 219 = 235 and black gives 16, so the
        // result always fits a byte.
        luma[i] = static_cast<uint8_t>(16 + ((66 * p[0] + 129 * p[1] + 25 * p[2] + 128) >> 8));
    }
    return luma;
}

} // namespace

TEST(VEMediaDecoder, TheReverseCacheHandsFramesOutBackwards)
{
    // Both 30 frames, 1.2 s; the wide rows' records hold the decoded pictures.
    for (const char* name : {"h264_mp4", "wide_rows_mp4"}) {
        SCOPED_TRACE(name);
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(name), 2, 44100));
        ASSERT_TRUE(decoder.media_decoder_reverse_stopped());
        // Playing backwards begins at the clip's end, so the first window is the last second, from
        // 0.2 to 1.2 s, and the cache is already filled when the call returns.
        decoder.media_decoder_start_reverse(0, 1.2, 0);
        EXPECT_FALSE(decoder.media_decoder_reverse_stopped());
        // The last second: frames 5 to 29.
        EXPECT_EQ(decoder.media_decoder_reverse_count(), 25u);
        EXPECT_NEAR(decoder.media_decoder_reverse_window_end(), 0.2, 1e-9)
            << "the next window ends where this one began";

        struct Step {
            double t;        // play seconds before the clip's end
            int frame;       // handed out
            size_t left;     // records still cached
        };
        const Step steps[] = {
            {0.02, 29, 25}, // target 1.18: frame 29 lies before it, handed out as a copy and kept
            {0.04, 29, 24}, // target 1.16: frame 29 itself, taken out
            {0.10, 28, 23}, // target 1.10: frame 28 (1.12) lies less than a frame after it
            {0.30, 23, 18}, // target 0.90: frames 27 to 24 are dropped as played past
        };
        // The order of the steps matters, since each one takes records out of the cache the next
        // one uses. The target is 1.2 - t: the last step looks for 0.90 s and gets frame 23 at
        // 0.92 s, leaving frames 5 to 22, which are 18.
        for (const Step& step : steps) {
            VEFrameData record = decoder.media_decoder_reverse_frame_at(step.t);
            ASSERT_TRUE(record.planeY) << step.t;
            EXPECT_EQ(frameNumber(record), step.frame) << step.t;
            EXPECT_EQ(decoder.media_decoder_reverse_count(), step.left) << step.t;
            decoder.media_decoder_release_frame(record);
        }

        // Fewer records than a second of frames: the next fill adds the five
        // frames before the window, latest first, at the back.
        decoder.media_decoder_keep_reverse_cache();
        // 18 records were left, and frames 0 to 4 bring them to 23. The window start is now at 0,
        // so there is nothing earlier to fetch.
        EXPECT_EQ(decoder.media_decoder_reverse_count(), 23u);
        EXPECT_NEAR(decoder.media_decoder_reverse_window_start(), 0.0, 1e-9);

        decoder.media_decoder_stop_reverse();
        EXPECT_EQ(decoder.media_decoder_reverse_count(), 0u);
        // Nothing cached: the last record handed out stands in within 0.2 s.
        VEFrameData last = decoder.media_decoder_reverse_frame_at(0.31);
        ASSERT_TRUE(last.planeY);
        // 1.2 - 0.31 = 0.89 s, and the last record handed out, frame 23 at 0.92 s, is 0.03 s away.
        // For 0.9 the target is 0.3 s, which is too far from it.
        EXPECT_EQ(frameNumber(last), 23);
        EXPECT_TRUE(last.separatePlanes);
        decoder.media_decoder_release_frame(last);
        VEFrameData none = decoder.media_decoder_reverse_frame_at(0.9);
        EXPECT_FALSE(none.planeY) << "0.62 s away from the last record";
        decoder.media_decoder_close();
    }
}

TEST(VEMediaDecoder, ReverseRgbaFramesSetTheReverseClock)
{
    // Both 1.2 s; the wide rows' records hold the decoded pictures.
    struct Case {
        const char* name;
        int width, height;
    };
    for (const Case& c : {Case{"odd_mp4", 97, 61}, Case{"wide_rows_mp4", 128, 72}}) {
        SCOPED_TRACE(c.name);
        VEMediaDecoder decoder;
        decoder.useHardwareDecoding = false;
        ASSERT_TRUE(decoder.media_decoder_open(fixture(c.name), 2, 44100));
        // Until a frame has been handed out the clock stands at the clip's length in whole
        // seconds, so 1.2 s reads as 1.0.
        EXPECT_DOUBLE_EQ(decoder.media_decoder_reverse_clock(), 1.0) << "whole seconds before any frame";
        EXPECT_FALSE(decoder.media_decoder_wait_reverse(0.01));
        // Sets the window and fills the cache in two direct calls, where the test above uses
        // media_decoder_start_reverse() for both. Nothing is played, so all 25 records are there
        // to be counted.
        decoder.media_decoder_set_reverse_window(0, 1.2);
        decoder.media_decoder_fill_reverse_cache();
        ASSERT_EQ(decoder.media_decoder_reverse_count(), 25u);
        VEFrameData rgba = decoder.media_decoder_next_reverse_rgba();
        ASSERT_TRUE(rgba.data);
        EXPECT_FALSE(rgba.planeY);
        EXPECT_EQ(rgba.lineY, 4 * c.width);
        // The clock now shows the time of the frame handed out, 29 / 25 = 1.16 s, and waiting for
        // it succeeds at once.
        EXPECT_NEAR(decoder.media_decoder_reverse_clock(), 29 / 25.0, 1e-6);
        EXPECT_TRUE(decoder.media_decoder_wait_reverse(0));
        const auto luma = lumaOfRgb(static_cast<const uint8_t*>(rgba.data), 4, c.width, c.height);
        EXPECT_EQ(mediafixture::frameNumberOf(luma.data(), c.width, c.width, c.height), 29);
        // These pixels are freed with av_free, while the packed RGB and next-audio records further
        // down use std::free. The pairs must not be mixed, since FFmpeg's allocator need not be
        // the C library's.
        av_free(rgba.data);
        // Whole seconds (1) - 0.25 = 0.75; the cache is searched latest first.
        VEFrameData near = decoder.media_decoder_reverse_rgba_at(0.25);
        ASSERT_TRUE(near.data);
        // Frame 24 at 0.96 s is 0.21 s away from 0.75 and just too far; frame 23 at 0.92 s is 0.17
        // s away and is taken, although frame 19 at 0.76 s would be nearer.
        EXPECT_NEAR(near.time, 0.92, 1e-6) << "latest first: frame 23 is the first within 0.2 s of 0.75";
        av_free(near.data);
        // One record went to each of the two calls, 25 - 2 = 23. The later frames 24 to 28 stay
        // cached, unlike in media_decoder_reverse_frame_at(), which drops those it passes.
        EXPECT_EQ(decoder.media_decoder_reverse_count(), 23u);
        decoder.media_decoder_close();
    }
}

TEST(VEMediaDecoder, PackedRgbFramesCarryThePattern)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("odd_mp4"), 2, 44100));
    VEFrameData empty = decoder.media_decoder_take_rgb_frame();
    EXPECT_EQ(empty.kind, 1);
    EXPECT_FALSE(empty.data) << "no frame yet";
    ASSERT_TRUE(decoder.media_decoder_video_frame_at(12.5 / 25));
    VEFrameData rgb = decoder.media_decoder_take_rgb_frame();
    ASSERT_TRUE(rgb.data);
    EXPECT_EQ(rgb.kind, 1);
    EXPECT_EQ(rgb.width, 97);
    EXPECT_EQ(rgb.height, 61);
    // 97 x 61 x 3 = 17751 bytes: the rows are packed without padding, and lumaOfRgb relies on
    // that.
    EXPECT_EQ(rgb.length, 97 * 61 * 3);
    EXPECT_NEAR(rgb.time, 0.48, 1e-6);
    const auto luma = lumaOfRgb(static_cast<const uint8_t*>(rgb.data), 3, 97, 61);
    EXPECT_EQ(mediafixture::frameNumberOf(luma.data(), 97, 97, 61), 12);
    std::free(rgb.data);
    // In mode 2 the record carries the fixed time set next instead of the frame's own 0.48 s. The
    // current picture is taken a second time for this, so no new frame has to be decoded.
    decoder.media_decoder_set_rgb_time_mode(2);
    decoder.media_decoder_set_rgb_fixed_time(0.75);
    VEFrameData fixed = decoder.media_decoder_take_rgb_frame();
    EXPECT_DOUBLE_EQ(fixed.time, 0.75);
    std::free(fixed.data);
}

TEST(VEMediaDecoder, NextAudioPacketsFollowEachOtherToTheEnd)
{
    VEMediaDecoder decoder;
    decoder.videoUnavailable = true;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("ramp_wav"), 2, 44100)); // 1 s, exact through PCM
    int64_t frames = 0;
    for (int reads = 0;; ++reads) {
        ASSERT_LT(reads, 1000);
        VEFrameData record = decoder.media_decoder_read_next_audio();
        EXPECT_EQ(record.kind, 2);
        // The end is told by a negative length in the record itself. There is no array or count
        // here as there is with media_decoder_read_audio().
        if (record.length < 0) {
            EXPECT_FALSE(record.data);
            break;
        }
        ASSERT_TRUE(record.data);
        const auto* samples = static_cast<const int16_t*>(record.data);
        // `frames` is the number of samples read so far, and so the position where this packet
        // must begin. One lost or repeated sample anywhere before it would give another ramp
        // value.
        EXPECT_EQ(samples[0], mediafixture::rampValue(frames)) << "continues where the last packet ended";
        EXPECT_EQ(samples[1], -mediafixture::rampValue(frames));
        EXPECT_NEAR(record.time, frames / 44100.0, 1e-6);
        frames += record.length;
        std::free(record.data);
    }
    EXPECT_GE(frames, 44100) << "the whole second";
    EXPECT_LT(frames, 44100 + 1024) << "and at most the padding of its last packet";

    VEMediaDecoder silent;
    ASSERT_TRUE(silent.media_decoder_open(fixture("video_only_mp4"), 2, 44100));
    EXPECT_EQ(silent.media_decoder_read_next_audio().length, -1);
    // Starts at 5 to show that the call sets the count to 0. The end is reported through the
    // status, -1, and the returned array is handed to the free function even with no records in
    // it.
    int32_t count = 5;
    int32_t status = 0;
    VEFrameData* records = silent.media_decoder_read_audio_window(&count, &status);
    EXPECT_EQ(count, 0);
    EXPECT_EQ(status, -1);
    VEMediaDecoder::media_decoder_free_audio_window(records, count);
}

TEST(VEMediaDecoder, TheReaderWindowKeepsSkipsAndShiftsPackets)
{
    struct Case {
        // 0 keeps the packets inside the window, 1 keeps those outside it, and -1 keeps them all.
        int mode;
        int repeat;
        double firstKept;  // time of the first record, before the shift
        bool endsAfterWindow;
    };
    const double start = 0.3;
    const double end = 0.65;
    const Case cases[] = {
        {0, 0, 0.3, true},   // only [0.3, 0.65]
        {1, 0, 0.0, false},  // everything but (0.3, 0.65)
        {-1, 1, 0.0, false}, // everything, moved back by one window start
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        VEMediaDecoder decoder;
        decoder.videoUnavailable = true;
        ASSERT_TRUE(decoder.media_decoder_open(fixture("ramp_wav"), 2, 44100));
        decoder.media_decoder_set_audio_window(start, end, c.mode, c.repeat);
        std::vector<double> times;
        int32_t status = 0;
        // The status stays 0 until the file ends. A turn with status 0 and no record is a packet
        // that the window left out, so the loop has to go on.
        for (int reads = 0; status == 0; ++reads) {
            ASSERT_LT(reads, 1000);
            int32_t count = 0;
            VEFrameData* records = decoder.media_decoder_read_audio_window(&count, &status);
            ASSERT_TRUE(records);
            ASSERT_LE(count, 1);
            if (count == 1) {
                // Undoes the shift before comparing: with repeat 1 the record's time is 0.3 s
                // early, and adding 1 x 0.3 gives its place in the file. The sample proves that
                // the sound itself was not moved.
                const double unshifted = records[0].time + c.repeat * start;
                const auto* samples = static_cast<const int16_t*>(records[0].data);
                EXPECT_EQ(samples[0], mediafixture::rampValue(std::llround(unshifted * 44100)));
                times.push_back(unshifted);
            }
            VEMediaDecoder::media_decoder_free_audio_window(records, count);
        }
        ASSERT_FALSE(times.empty());
        EXPECT_NEAR(times.front(), c.firstKept, 0.1);
        for (double t : times) {
            if (c.mode == 0) {
                // The 1e-9 keeps a packet that starts on the edge of the window from failing
                // through rounding.
                EXPECT_TRUE(t >= start - 1e-9 && t <= end + 1e-9) << t;
            }
            if (c.mode == 1) {
                EXPECT_FALSE(t > start + 1e-9 && t < end - 1e-9) << t;
            }
        }
        if (c.endsAfterWindow) {
            EXPECT_LT(times.back(), end + 1e-9);
        } else {
            EXPECT_GT(times.back(), 0.9);
        }
    }
}

// Converted packets here are longer than a chunk, so the reader has to queue them: about 2508
// samples give two chunks of 1024 and leave about 460 for the next packet to join.
TEST(VEMediaDecoder, ChunksCutLongPacketsIntoBlocksOf1024Frames)
{
    VEMediaDecoder decoder;
    decoder.videoUnavailable = true;
    // MP3 at 22.05 kHz mono: 576 samples a packet, about 2508 at 96 kHz.
    ASSERT_TRUE(decoder.media_decoder_open(fixture("mp3"), 2, 96000));
    int64_t frames = 0;
    int chunks = 0;
    double next = -1;
    int32_t status = 0;
    for (int reads = 0; status == 0; ++reads) {
        ASSERT_LT(reads, 1000);
        int32_t count = 0;
        VEFrameData* records = decoder.media_decoder_read_audio_chunks(&count, &status);
        ASSERT_TRUE(records);
        ASSERT_LE(count, 10);
        for (int i = 0; i < count; ++i) {
            frames += records[i].length;
            // `next` stays negative until the first full chunk has been seen. From then on a short
            // record is an error, so a rest of under 1024 samples at the end is not given out as a
            // record.
            if (next < 0 && records[i].length != 1024)
                continue; // a short frame before the first long one comes as it is
            EXPECT_EQ(records[i].length, 1024) << "once the queue holds sound, every record is a chunk";
            EXPECT_NEAR(records[i].frameDuration, 1024 / 96000.0, 1e-9);
            if (next >= 0) {
                EXPECT_NEAR(records[i].time, next, 1e-6) << "chunks follow each other";
            }
            next = records[i].time + records[i].frameDuration;
            ++chunks;
        }
        VEMediaDecoder::media_decoder_free_audio_window(records, count);
    }
    // One second at 96 kHz makes 96000 / 1024 = 93.75 chunks. The limit of 80 leaves room for what
    // is held back at both ends.
    EXPECT_GT(chunks, 80);
    EXPECT_NEAR(frames / 96000.0, 1.0, 0.1);
}

namespace {

// An ASS script of two lines, then a Matroska file holding the video of
// `videoPath` (when given) and one subtitle stream of that script for each
// language (an empty language writes no "language" tag).
QString subtitledFile(const QString& stem, const QString& videoPath, const QStringList& languages)
{
    const QString assPath = mediafixture::uniquePath(stem, "ass");
    {
        QFile ass(assPath);
        if (!ass.open(QIODevice::WriteOnly))
            return {};
        // Both lines, at 0.60 and 1.00 s, fall within the 1.2 s of the video clips, so the script
        // can be joined to one of them and both lines still lie inside the pictures.
        ass.write("[Script Info]\nScriptType: v4.00+\nPlayResX: 384\nPlayResY: 288\n\n"
                  "[V4+ Styles]\nFormat: Name, Fontname, Fontsize, PrimaryColour, SecondaryColour, OutlineColour, "
                  "BackColour, Bold, Italic, Underline, StrikeOut, ScaleX, ScaleY, Spacing, Angle, BorderStyle, "
                  "Outline, Shadow, Alignment, MarginL, MarginR, MarginV, Encoding\n"
                  "Style: Default,Arial,16,&Hffffff,&Hffffff,&H0,&H0,0,0,0,0,100,100,0,0,1,1,0,2,10,10,10,0\n\n"
                  "[Events]\nFormat: Layer, Start, End, Style, Name, MarginL, MarginR, MarginV, Effect, Text\n"
                  "Dialogue: 0,0:00:00.60,0:00:00.80,Default,,0,0,0,,First line\n"
                  "Dialogue: 0,0:00:01.00,0:00:01.15,Default,,0,0,0,,Second line\n");
    }
    const QString out = mediafixture::uniquePath(stem, "mkv");
    AVFormatContext* ass = nullptr;
    AVFormatContext* video = nullptr;
    AVFormatContext* mux = nullptr;
    // `ok` carries success through the whole function: each step runs only if those before it
    // worked, and the cleanup at the end runs either way.
    bool ok = avformat_open_input(&ass, assPath.toUtf8().constData(), nullptr, nullptr) >= 0
              && avformat_find_stream_info(ass, nullptr) >= 0;
    if (ok && !videoPath.isEmpty())
        ok = avformat_open_input(&video, videoPath.toUtf8().constData(), nullptr, nullptr) >= 0
             && avformat_find_stream_info(video, nullptr) >= 0;
    ok = ok && avformat_alloc_output_context2(&mux, nullptr, "matroska", out.toUtf8().constData()) >= 0;
    int videoOut = -1;
    int videoIn = video ? av_find_best_stream(video, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0) : -1;
    if (ok && videoIn >= 0) {
        AVStream* s = avformat_new_stream(mux, nullptr);
        avcodec_parameters_copy(s->codecpar, video->streams[videoIn]->codecpar);
        // The tag belongs to the source container and may not be valid in Matroska; with 0 the
        // muxer chooses its own.
        s->codecpar->codec_tag = 0;
        s->time_base = video->streams[videoIn]->time_base;
        videoOut = s->index;
    }
    std::vector<int> subtitleOut;
    for (int i = 0; ok && i < languages.size(); ++i) {
        AVStream* s = avformat_new_stream(mux, nullptr);
        avcodec_parameters_copy(s->codecpar, ass->streams[0]->codecpar);
        s->time_base = ass->streams[0]->time_base;
        if (!languages[i].isEmpty())
            av_dict_set(&s->metadata, "language", languages[i].toUtf8().constData(), 0);
        subtitleOut.push_back(s->index);
    }
    // Streams have to be complete before the header is written, and writing it may change their
    // time bases. The copying below therefore reads the output time base anew for each packet.
    ok = ok && avio_open(&mux->pb, out.toUtf8().constData(), AVIO_FLAG_WRITE) >= 0
         && avformat_write_header(mux, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    // Works on the shared `packet`, not on an argument, and leaves it empty, since
    // av_interleaved_write_frame takes over its reference.
    const auto copy = [&](AVFormatContext* from, int inIndex, int outIndex) {
        av_packet_rescale_ts(packet, from->streams[inIndex]->time_base, mux->streams[outIndex]->time_base);
        packet->stream_index = outIndex;
        packet->pos = -1;
        av_interleaved_write_frame(mux, packet);
    };
    while (ok && av_read_frame(ass, packet) >= 0) {
        for (int index : subtitleOut) {
            // Each subtitle stream needs a packet of its own because writing consumes it. The
            // clone is swapped into `packet` for the call and swapped out again, so the original
            // is still whole for the next stream.
            AVPacket* line = av_packet_clone(packet);
            std::swap(line, packet);
            copy(ass, 0, index);
            std::swap(line, packet);
            av_packet_free(&line);
        }
        av_packet_unref(packet);
    }
    // The pictures come after all the subtitles although their times overlap; the interleaving
    // writer puts the packets in order of time. Sound in the source clip is left out.
    while (ok && video && av_read_frame(video, packet) >= 0) {
        if (packet->stream_index == videoIn)
            copy(video, videoIn, videoOut);
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    if (ok)
        ok = av_write_trailer(mux) >= 0;
    // The output file is closed before the context goes, since avformat_free_context doesn't close
    // it.
    if (mux)
        avio_closep(&mux->pb);
    avformat_free_context(mux);
    avformat_close_input(&ass);
    avformat_close_input(&video);
    return ok ? out : QString();
}

} // namespace

TEST(VEMediaDecoder, SubtitleStreamsWithALanguageAreListedAndRead)
{
    // Twelve streams, the second without a language: ten are listed.
    QStringList languages = {"eng", ""};
    for (int i = 0; i < 10; ++i)
        languages << QStringLiteral("l%1").arg(i);
    // An empty video path makes a file of subtitle streams alone, so stream indexes are positions
    // in the language list: 0 is "eng", 1 has no tag, and 2 to 11 are "l0" to "l9".
    const QString path = subtitledFile("subtitles", QString(), languages);
    ASSERT_FALSE(path.isEmpty());
    VEMediaDecoder decoder;
    int32_t count = 0;
    VESubtitleStreamInfo* infos = decoder.media_decoder_open_subtitles(path.toUtf8().constData(), &count);
    ASSERT_TRUE(infos);
    ASSERT_EQ(count, 10);
    EXPECT_STREQ(infos[0].language, "eng");
    EXPECT_EQ(infos[0].streamIndex, 0);
    EXPECT_STREQ(infos[1].language, "l0");
    EXPECT_EQ(infos[1].streamIndex, 2) << "stream 1 has no language";
    // The tenth entry is "l8" in stream 10. `ordinal` counts the listed streams and `streamIndex`
    // those in the file, so they part after the untagged stream. "l9" in stream 11 is over the
    // limit of ten.
    EXPECT_EQ(infos[9].streamIndex, 10);
    EXPECT_EQ(infos[9].ordinal, 9);
    ASSERT_TRUE(infos[0].header);
    EXPECT_TRUE(QByteArray(reinterpret_cast<const char*>(infos[0].header)).contains("[Script Info]"));
    // One std::free releases the whole list. It comes after the header check, because the entries
    // are read through this pointer.
    std::free(infos);

    // Read one packet at a time for the second listed stream only.
    std::vector<QByteArray> texts;
    double lastStart = -1;
    bool end = false;
    for (int reads = 0; !end && reads < 100; ++reads) {
        int32_t rects = 0;
        // Takes the position in the list, not the index in the file: 1 means stream 2. A null
        // result without `end` is a packet that gave nothing for this stream, so reading goes on.
        AVSubtitle* subtitle = decoder.media_decoder_read_subtitle(1, &rects, &end);
        if (subtitle) {
            ASSERT_EQ(rects, 1);
            // The text is copied before the subtitle that owns it is freed.
            texts.emplace_back(subtitle->rects[0]->ass);
            lastStart = decoder.media_decoder_subtitle_start(1);
            VEMediaDecoder::media_decoder_free_subtitle(subtitle);
        }
    }
    EXPECT_TRUE(end);
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_TRUE(texts[0].endsWith("First line"));
    EXPECT_TRUE(texts[1].endsWith("Second line"));
    EXPECT_NEAR(lastStart, 1.0, 1e-6) << "the second line's start";
    decoder.media_decoder_close();

    // All at once through the callback: every listed stream's lines.
    VEMediaDecoder all;
    infos = all.media_decoder_open_subtitles(path.toUtf8().constData(), &count);
    ASSERT_TRUE(infos);
    std::free(infos);
    std::map<int, int> perStream;
    int tag = 7;
    // Both the callback and its user pointer must be in place before the decoding starts, since
    // the lines are handed over during that one call.
    all.subtitleUserData = &tag;
    all.subtitleCallback = [&](void* user, const char* text, int32_t stream, const AVSubtitleRect* rect) {
        EXPECT_EQ(user, &tag);
        EXPECT_TRUE(text && rect);
        ++perStream[stream];
    };
    EXPECT_LT(all.media_decoder_decode_subtitles(), 0) << "the end of the file";
    // The callback reports the index in the file, not the ordinal: the keys are 0 and 2 to 10,
    // which makes ten.
    EXPECT_EQ(perStream.size(), 10u);
    EXPECT_EQ(perStream.count(1), 0u) << "no language";
    EXPECT_EQ(perStream.count(11), 0u) << "the eleventh with a language";
    EXPECT_EQ(perStream[10], 2);
    all.media_decoder_close();
}

// Two transport streams joined end to end change the sound's channels and
// rate midway (mono at 22.05 kHz for 0.6 s, then stereo at 48 kHz for 0.4 s):
// the sound collected with the pictures is converted part by part, a second
// of it at the output rate.
TEST(VEMediaDecoder, SoundCollectedWithThePicturesFollowsAChangeMidway)
{
    // 15 frames at 25 a second last 0.6 s and the 10 of the second part 0.4 s, together the one
    // second expected below.
    mediafixture::Options first;
    first.channels = 1;
    first.sampleRate = 22050;
    first.frames = 15;
    mediafixture::Options second = first;
    second.channels = 2;
    second.sampleRate = 48000;
    second.frames = 10;
    const QString joined = QDir(testsupport::makeTempFolder()).filePath(QStringLiteral("joined.ts"));
    QFile out(joined);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // Transport streams can be joined byte by byte, because they consist of packets of fixed size
    // and repeat their tables instead of having one header for the whole file.
    for (const auto& [stem, options] : {std::pair{"joined_first", first}, std::pair{"joined_second", second}}) {
        QFile part(mediafixture::make(QLatin1String(stem), QStringLiteral("ts"), options));
        ASSERT_TRUE(part.open(QIODevice::ReadOnly)) << stem;
        out.write(part.readAll());
    }
    // Writes out what is still buffered; the decoder opens the file by its path and would
    // otherwise see it cut short.
    out.close();

    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(joined, 1, 32000));
    // Each successful call also gathers the sound met on the way, so the list is complete only
    // when the loop has reached the end.
    for (int frames = 0; decoder.media_decoder_decode_all_streams(); ++frames)
        ASSERT_LT(frames, 100);
    int32_t count = 0;
    VEFrameData* records = decoder.media_decoder_take_audio_list(&count);
    ASSERT_TRUE(records);
    int64_t samples = 0;
    for (int i = 0; i < count; ++i)
        samples += records[i].length;
    // 0.6 s and 0.4 s give 19200 + 12800 = 32000 samples. If the second part were still converted
    // as 22.05 kHz, its 19200 source samples would count as 0.87 s and the sum would be near 1.47
    // s.
    EXPECT_NEAR(samples / 32000.0, 1.0, 0.08);
    VEMediaDecoder::media_decoder_free_audio(records, count);
    decoder.media_decoder_close();
}

TEST(VEMediaDecoder, StreamsDecodedTogetherCollectSoundAndSubtitles)
{
    // Sound: the video of the H.264 fixture with its AAC track.
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("h264_mp4"), 1, 32000));
    int frames = 0;
    while (decoder.media_decoder_decode_all_streams()) {
        ++frames;
        ASSERT_LT(frames, 100);
    }
    // Each call that returns true has brought one picture, so the count equals the frames of the
    // clip, including those drained at the end.
    EXPECT_EQ(frames, 30);
    int32_t count = 0;
    VEFrameData* records = decoder.media_decoder_take_audio_list(&count);
    ASSERT_TRUE(records);
    int64_t samples = 0;
    for (int i = 0; i < count; ++i) {
        EXPECT_EQ(records[i].kind, 2);
        if (i > 0) {
            EXPECT_GT(records[i].time, records[i - 1].time);
        }
        samples += records[i].length;
    }
    // 1.2 s at 32 kHz are 38400 samples; the slack of 0.1 s allows for the padding of the AAC
    // packets.
    EXPECT_NEAR(samples / 32000.0, 1.2, 0.1) << "the whole track at the output rate";
    VEMediaDecoder::media_decoder_free_audio(records, count);
    // The first call handed the list over, so a second one finds nothing until more is decoded.
    EXPECT_FALSE(decoder.media_decoder_take_audio_list(&count)) << "moved out";
    decoder.media_decoder_close();

    // Subtitles: a Matroska file of the video and two subtitle streams.
    const QString path = subtitledFile("together", fixture("video_only_mp4"), {"eng", "deu"});
    ASSERT_FALSE(path.isEmpty());
    VEMediaDecoder shared;
    shared.useHardwareDecoding = false;
    ASSERT_TRUE(shared.media_decoder_open_shared(path.toUtf8().constData(), 2, 44100));
    // A null path makes the decoder look for subtitles in the file it already has open, so that
    // pictures and lines are read from one input.
    VESubtitleStreamInfo* infos = shared.media_decoder_open_subtitles(nullptr, &count);
    ASSERT_EQ(count, 2);
    std::free(infos);
    // The decoder reads ahead of the frames it hands out, so which call
    // meets a line varies; together the calls meet each line of each stream once.
    ASSERT_TRUE(shared.media_decoder_video_frame_at(0.02));
    std::vector<std::pair<QByteArray, int>> met;
    // Copies texts and stream indexes into `met` before freeing the list, so that the takes can be
    // compared together at the end.
    const auto take = [&](int32_t maximum) {
        int32_t n = 0;
        VESubtitleText* texts = shared.media_decoder_take_subtitle_list(&n, maximum);
        EXPECT_LE(n, maximum);
        for (int i = 0; i < n; ++i)
            met.emplace_back(QByteArray(texts[i].text), texts[i].streamIndex);
        VEMediaDecoder::media_decoder_free_subtitle_list(texts, n);
        return n;
    };
    EXPECT_TRUE(shared.media_decoder_seek_video_with_subtitles(true, 0.9));
    // 0.9 s lies in frame 22, which starts at 0.88 s. Adding 0.5 before the cut rounds to the
    // nearest frame, so a time stored a hair below 0.88 still counts as 22.
    EXPECT_GE(static_cast<int>(shared.media_decoder_current_video_time() * 25 + 0.5), 22);
    // How many lines have been met by now is left open, so the order is checked only if there was
    // one to take.
    if (take(1) == 1) {
        EXPECT_TRUE(met[0].first.endsWith("First line")) << "the earliest line comes first";
    }
    take(10);
    // Reads the rest of the file for its subtitles; the pictures are not looked at.
    while (shared.media_decoder_decode_all_streams()) {
    }
    take(10);
    EXPECT_FALSE(shared.media_decoder_take_subtitle_list(&count, 10)) << "all taken";
    // Two lines in each of two streams make four. The counts below rule out that one line came
    // twice while another was left out.
    ASSERT_EQ(met.size(), 4u);
    std::map<int, int> lines;
    int firsts = 0;
    for (const auto& [text, stream] : met) {
        ++lines[stream];
        firsts += text.endsWith("First line") ? 1 : 0;
    }
    EXPECT_EQ(firsts, 2);
    EXPECT_EQ(lines.size(), 2u);
    for (const auto& [stream, n] : lines)
        EXPECT_EQ(n, 2) << stream;
    shared.media_decoder_close();
}

TEST(VEMediaDecoder, TheQuietSeekAndTheSmallQueries)
{
    VEMediaDecoder decoder;
    decoder.useHardwareDecoding = false;
    ASSERT_TRUE(decoder.media_decoder_open(fixture("odd_mp4"), 2, 48000));
    decoder.media_decoder_seek_video_quiet(true, 17.5 / 25);
    // 17.5 / 25 = 0.7 s is the middle of frame 17. The quiet seek's result is judged by the
    // picture and the index.
    EXPECT_EQ(currentNumber(decoder), 17);
    EXPECT_EQ(decoder.frameIndex, 17);
    // The reverse window starts at the time asked for, 0.7 s, not at the start of the frame, 0.68
    // s, which the next call gives.
    EXPECT_NEAR(decoder.media_decoder_reverse_window_start(), 0.7, 1e-9);
    EXPECT_NEAR(decoder.media_decoder_media_time_of_current_index(), 17 / 25.0, 1e-9);
    EXPECT_EQ(decoder.media_decoder_frame_index_of_media(0.5), 12);
    const auto size = decoder.media_decoder_video_size();
    EXPECT_EQ(size.first, 97.f);
    EXPECT_EQ(size.second, 61.f);
    const auto rate = decoder.media_decoder_output_rate();
    EXPECT_EQ(rate.first, 48000);
    // The second value is the length in seconds of a block of 1024 samples at the output rate.
    EXPECT_DOUBLE_EQ(rate.second, 1024.0 / 48000);
    // Either of the first two numbers may be the one in use, but a number the decoder doesn't know
    // must give null.
    EXPECT_TRUE(decoder.media_decoder_codec_context(0) || decoder.media_decoder_codec_context(1));
    EXPECT_FALSE(decoder.media_decoder_codec_context(7));
    decoder.media_decoder_set_constant_speeds(2, 0.5, 0.3);
    EXPECT_DOUBLE_EQ(decoder.media_decoder_speed_at(0.3), 0.5);
    // Any of the given characters separates, and empty parts are dropped, unlike in
    // media_decoder_split(), which puts "#" in their place.
    EXPECT_EQ(VEMediaDecoder::media_decoder_split_any("a, b;;c", ",; "), QStringList({"a", "b", "c"}));
    const int64_t ms = VEMediaDecoder::media_decoder_wall_clock_ms();
    EXPECT_NEAR(static_cast<double>(ms), QDateTime::currentMSecsSinceEpoch(), 1000);
}

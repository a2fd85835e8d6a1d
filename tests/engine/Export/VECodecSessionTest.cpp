/*
 * Drives a codec session through its C-style functions: construct, open an output or input,
 * encode, then finish or close. Results are checked mostly by reading the written files back, and
 * in a few tests by looking at the session's own fields. Failures surface in two ways: opening an
 * input and finishing return an error text that is empty on success, while opening an output
 * returns false and reports the step through a callback. The remaining tests cover stopping, exact
 * sound length and extracting sound to PCM.
 */
#include "Core/Export/VECodecSession.h"
#include "Core/Export/VEConvertManager.h"

#include "ExportTestSupport.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cmath>
#include <memory>

using exporttest::readBack;

using exporttest::Job;
using exporttest::writeJob;

TEST(VECodecSession, WritesEveryContainerItServesWithTheAskedCodecs)
{
    // Pairs what is asked for with the FFmpeg codec names expected on reading back. The two differ
    // in places: "MPEG Audio" comes back as mp2 and "WAV" as pcm_s16le.
    struct Case {
        Job job;
        const char* video;
        const char* audio;
    };
    // A null video codec makes a sound-only job. Such rows expect an empty video codec name and
    // skip the size and frame checks, but keep a frame count and rate because the expected length
    // is computed from them.
    const Case cases[] = {
        {{"mkv", "H264", "AAC", 80, 48, 25, 12, 44100, "Stereo"}, "h264", "aac"},
        {{"avi", "MPEG-4", "MPEG Audio", 80, 48, 25, 12, 44100, "Stereo"}, "mpeg4", "mp2"},
        {{"flv", "FLV1", "AAC", 80, 48, 25, 12, 44100, "Stereo"}, "flv1", "aac"},
        {{"wmv", "WMV2", "WMAV2", 80, 48, 25, 12, 44100, "Stereo"}, "wmv2", "wmav2"},
        {{"ts", "MPEG2", "MPEG Audio", 80, 48, 25, 12, 48000, "Stereo"}, "mpeg2video", "mp2"},
        {{"mpeg", "MPEG2", "MPEG Audio", 80, 48, 25, 12, 44100, "Stereo"}, "mpeg2video", "mp2"},
        {{"mpg", "MPEG1VIDEO", "MP2", 80, 48, 25, 12, 44100, "Stereo"}, "mpeg1video", "mp2"},
        {{"3gp", "H263", "AAC", 176, 144, 25, 12, 22050, "Mono"}, "h263", "aac"},
        {{"vob", "MPEG2", "AC3", 80, 48, 25, 12, 48000, "Stereo"}, "mpeg2video", "ac3"},
        {{"mts", "H264", "AC3", 80, 48, 25, 12, 48000, "Stereo"}, "h264", "ac3"},
        {{"swf", "FLV1", "MP3", 80, 48, 25, 12, 44100, "Stereo"}, "flv1", "mp3"},
        {{"f4v", "H264", "AAC", 80, 48, 25, 12, 32000, "Stereo"}, "h264", "aac"},
        {{"mp3", nullptr, "MP3", 0, 0, 25, 12, 44100, "Stereo"}, "", "mp3"},
        {{"wav", nullptr, "WAV", 0, 0, 25, 12, 16000, "Mono"}, "", "pcm_s16le"},
        {{"flac", nullptr, "FLAC", 0, 0, 25, 12, 48000, "Stereo"}, "", "flac"},
    };
    const QDir folder(testsupport::makeTempFolder());
    for (const Case& c : cases) {
        const QString path = folder.filePath("out." + c.job.extension);
        SCOPED_TRACE(path.toStdString());
        // An empty text means success. The assertion ends the whole test at the first container
        // that fails, so later rows are not tried.
        ASSERT_EQ(writeJob(path, c.job), "");
        const exporttest::MediaFacts facts = readBack(path);
        ASSERT_TRUE(facts.opened);
        EXPECT_EQ(facts.videoCodec, c.video);
        EXPECT_EQ(facts.audioCodec, c.audio);
        // 12 frames at 25 fps give 0.48 s, which the sound has to match as well.
        const double seconds = c.job.frames / c.job.fps;
        if (c.job.videoCodec) {
            EXPECT_EQ(facts.width, c.job.width);
            EXPECT_EQ(facts.height, c.job.height);
            // One frame more or less is accepted here; the tests below that care about exact
            // counts compare them exactly.
            EXPECT_NEAR(facts.videoFrames, c.job.frames, 1);
        }
        EXPECT_EQ(facts.sampleRate, c.job.sampleRate);
        // The audio tail is drained: the written sound lasts as long as the sound given.
        EXPECT_NEAR(facts.audioDuration, seconds, 0.08);
    }
}

TEST(VECodecSession, FractionalFrameRatesKeepDistinctExactStamps)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("ntsc.mkv");
    const Job job{"mkv", "MPEG-4", "AAC", 96, 64, 29.97f, 30, 48000, "Stereo"};
    ASSERT_EQ(writeJob(path, job), "");
    const exporttest::MediaFacts facts = readBack(path);
    // Fatal on purpose: with no frames, front() and back() below would be called on an empty list.
    ASSERT_EQ(facts.videoFrames, 30);
    // The comparison is strict, so two frames whose times were rounded onto the same tick would
    // fail.
    for (size_t i = 1; i < facts.videoPts.size(); ++i)
        ASSERT_LT(facts.videoPts[i - 1], facts.videoPts[i]);
    // The last frame starts at 29/29.97 s, not at 29/29 s.
    const double last = (facts.videoPts.back() - facts.videoPts.front()) * facts.videoTimeBase;
    EXPECT_NEAR(last, 29 / 29.97, 0.002);
}

TEST(VECodecSession, PictureSizesFollowTheEncodersRowLayout)
{
    const QDir folder(testsupport::makeTempFolder());
    const QString wide = folder.filePath("odd.mkv");
    auto session = std::make_unique<VECodecSession>();
    codec_session_construct(session.get());
    // Neither side fits as asked: 1278 is raised to 1280, which is 80 times 16, and 721 is lowered
    // to 720.
    ASSERT_TRUE(codec_session_open_output(session.get(), wide.toUtf8().constData(), "MPEG-4", 500, "AAC", 44100, 1278,
                                          721, 25, "Stereo", 128, nullptr, nullptr));
    // Width up to the next multiple of 16, height down to even.
    exporttest::YuvPicture p = exporttest::testPicture(1278, 720, 0);
    AVFrameData record;
    record.width = 1278;
    record.height = 720;
    record.pixelFormat = 3;
    // The record only points into the picture's planes, so the picture must stay alive and
    // unchanged until the encode call is done.
    record.yData = p.y.data();
    record.uData = p.u.data();
    record.vData = p.v.data();
    record.yLineSize = 1278;
    // Each chroma row is half a luma row: 1278 / 2 = 639 bytes.
    record.uLineSize = record.vLineSize = 639;
    EXPECT_TRUE(codec_session_encode_video(session.get(), record));
    ASSERT_EQ(codec_session_finish(session.get()), "");
    const exporttest::MediaFacts facts = readBack(wide);
    EXPECT_EQ(facts.width, 1280);
    EXPECT_EQ(facts.height, 720);
    EXPECT_EQ(facts.videoFrames, 1);
}

TEST(VECodecSession, OpenFailuresNameTheirStepAndLeaveNoFile)
{
    const QDir folder(testsupport::makeTempFolder());
    struct Case {
        const char* name;
        const char* video;
        const char* audio;
        const char* error;
    };
    // Each case breaks one step of opening: the video encoder, the audio encoder with and without
    // a picture, and the container format.
    for (const Case& c : {Case{"a.mkv", "NOPE", "AAC", "FFmpeg findn't video encoder"},
                          Case{"b.mkv", "H264", "", "FFmpeg findn't audio encoder"},
                          Case{"c.amr", nullptr, "AMR", "FFmpeg findn't audio encoder"},
                          Case{"d.nosuchformat", "H264", "AAC", "FFmpeg output format error"}}) {
        const QString path = folder.filePath(c.name);
        // The callback is a lambda without captures, so it can't reach locals; its results travel
        // through the owner pointer passed after it.
        struct Seen {
            int calls = 0;
            int failed = 0;
            std::string message;
        } seen;
        auto session = std::make_unique<VECodecSession>();
        codec_session_construct(session.get());
        const bool opened = codec_session_open_output(
            session.get(), path.toUtf8().constData(), c.video, 500, c.audio, 44100, 64, 48, 25, "Stereo", 128,
            [](void* owner, int, int failed, const char* message, float) {
                auto* s = static_cast<Seen*>(owner);
                ++s->calls;
                s->failed = failed;
                s->message = message;
            },
            &seen);
        EXPECT_FALSE(opened) << c.name;
        // Exactly one report is expected, so a failure must not be announced again while the
        // session cleans up.
        EXPECT_EQ(seen.calls, 1) << c.name;
        EXPECT_EQ(seen.failed, 1) << c.name;
        EXPECT_EQ(seen.message, c.error) << c.name;
        // A refused output must not leave an empty or half-written file at the target path.
        EXPECT_FALSE(QFileInfo::exists(path)) << c.name;
    }
}

TEST(VECodecSession, OnlyPlainLocalFilesAreOpened)
{
    const QDir folder(testsupport::makeTempFolder());
    // A protocol prefix names a file, never the protocol.
    auto session = std::make_unique<VECodecSession>();
    codec_session_construct(session.get());
    // FFmpeg's concat protocol would read this as a list of two files. Taken as a plain name it
    // matches no file, so opening fails.
    EXPECT_EQ(codec_session_open_input(session.get(), "concat:/etc/hostname|/etc/hostname"),
              "FFmpeg open input failed");
    // Closing must also work after a failed open; the same session is then used for an output.
    codec_session_close(session.get());
    // A device is not written to.
    EXPECT_FALSE(codec_session_open_output(session.get(), "/dev/null", nullptr, 0, "WAV", 8000, 0, 0, 0, "Mono", 64,
                                           nullptr, nullptr));
}

TEST(VECodecSession, ProbesWhatItWrote)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("probe.mkv");
    // 50 frames at 25 fps make the 2 s expected below, and the single channel is reported as it
    // was written.
    const Job job{"mkv", "MPEG-4", "AAC", 112, 64, 25, 50, 32000, "Mono"};
    ASSERT_EQ(writeJob(path, job), "");
    auto session = std::make_unique<VECodecSession>();
    codec_session_construct(session.get());
    // The probed values are read from the session's fields while the input is open, before the
    // close at the end.
    ASSERT_EQ(codec_session_open_input(session.get(), path.toUtf8().constData()), "");
    EXPECT_EQ(session->width, 112);
    EXPECT_EQ(session->height, 64);
    EXPECT_FLOAT_EQ(session->frameRate, 25);
    EXPECT_EQ(session->sampleRate, 32000);
    EXPECT_EQ(session->channels, 1);
    EXPECT_TRUE(session->hasAudio);
    EXPECT_FLOAT_EQ(session->duration, 2);
    // GOP of max(setting 0, 10) frames: ten packets before the second key frame.
    EXPECT_FLOAT_EQ(session->keyFrameInterval, 10);
    codec_session_close(session.get());
}

TEST(VECodecSession, AStopLeavesEveryEncodeCallIdle)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("stopped.mkv");
    auto session = std::make_unique<VECodecSession>();
    codec_session_construct(session.get());
    ASSERT_TRUE(codec_session_open_output(session.get(), path.toUtf8().constData(), "MPEG-4", 500, "AAC", 44100, 64,
                                          48, 25, "Stereo", 128, nullptr, nullptr));
    // The stop comes after a successful open and before the first frame, so whatever the encode
    // calls do from here on is due to the stop alone.
    codec_session_request_stop(session.get());
    exporttest::YuvPicture p = exporttest::testPicture(64, 48, 0);
    AVFrameData record;
    record.width = 64;
    record.height = 48;
    record.pixelFormat = 3;
    record.yData = p.y.data();
    record.uData = p.u.data();
    record.vData = p.v.data();
    // A stopped session answers true, as if the frame had been taken. That nothing was encoded
    // shows only in the fields: the last stamp still has its INT64_MIN start value and the block
    // counter stays 0.
    EXPECT_TRUE(codec_session_encode_video(session.get(), record));
    EXPECT_EQ(session->lastVideoPts, INT64_MIN);
    std::vector<int16_t> samples = exporttest::tone(1024, 2, 44100, 0);
    EXPECT_TRUE(codec_session_encode_samples(session.get(), samples.data(), 1024, 44100, 2, 0));
    EXPECT_EQ(session->audioBlockCounter, 0);
    codec_session_finish(session.get());
}

// A sound that ends inside an encoder frame: the last frame goes short, and
// the file says where the sound ends (for an MP3, in its LAME header), not
// where the frame would.
TEST(VECodecSession, TheSoundEndsWhereItsLastSampleDoes)
{
    const QString path = QDir(testsupport::makeTempFolder()).filePath("sound.mp3");
    // One second plus 700 samples does not divide evenly. With MP3 frames of 1152 samples, 38 full
    // blocks cover 43776 and the last one carries 1024.
    constexpr int kLength = 44100 + 700;
    auto session = std::make_unique<VECodecSession>();
    codec_session_construct(session.get());
    ASSERT_TRUE(codec_session_open_output(session.get(), path.toUtf8().constData(), nullptr, 0, "MP3", 44100, 0, 0, 0,
                                          "Stereo", 128, nullptr, nullptr));
    // The block size is known only after the output was opened, since it depends on the encoder.
    const int block = session->audioFrameSize;
    for (int at = 0; at < kLength; at += block) {
        // Cuts the last block down to what is left, so no padding samples are handed over.
        const int count = std::min(block, kLength - at);
        std::vector<int16_t> samples = exporttest::tone(count, 2, 44100, at);
        ASSERT_TRUE(codec_session_encode_samples(session.get(), samples.data(), count, 44100, 2, float(at) / 44100));
    }
    ASSERT_EQ(codec_session_finish(session.get()), "");
    // Compared exactly, because rounding up to a whole encoder frame would already be the error
    // looked for here.
    EXPECT_EQ(readBack(path, true).audioSamples, kLength);
}

TEST(VECodecSession, ExtractsAFilesAudioAsPcm)
{
    const QDir folder(testsupport::makeTempFolder());
    const QString source = folder.filePath("source.mkv");
    // The source is mono at 48000 while the sound file below must be stereo at 44100, so
    // extraction has to resample and change the channel layout too.
    ASSERT_EQ(writeJob(source, Job{"mkv", "MPEG-4", "AAC", 64, 48, 25, 25, 48000, "Mono"}), "");
    const QString target = folder.filePath("sound.wav");
    struct Seen {
        int finished = 0;
        int failed = 0;
        float last = 0;
    } seen;
    auto session = std::make_unique<VECodecSession>();
    codec_session_construct(session.get());
    codec_session_extract_audio(session.get(), source.toUtf8().constData(), target.toUtf8().constData(),
                                [](void* owner, int finished, int failed, const char*, float progress) {
                                    auto* s = static_cast<Seen*>(owner);
                                    // The flags are added up over all calls, so a total of 1 means
                                    // a single call announced the end. The progress is overwritten
                                    // each time and ends as the last value reported.
                                    s->finished += finished;
                                    s->failed += failed;
                                    s->last = progress;
                                },
                                &seen);
    EXPECT_EQ(seen.finished, 1);
    EXPECT_EQ(seen.failed, 0);
    EXPECT_FLOAT_EQ(seen.last, 1.0f);
    const exporttest::MediaFacts facts = readBack(target, true);
    EXPECT_EQ(facts.audioCodec, "pcm_s16le");
    EXPECT_EQ(facts.sampleRate, 44100);
    EXPECT_EQ(facts.channels, 2);
    EXPECT_NEAR(facts.audioDuration, 1.0, 0.05);
    // A file of the right length could still be silent; the peak shows that the tone came through.
    EXPECT_GT(facts.audioPeak, 0.3);
}

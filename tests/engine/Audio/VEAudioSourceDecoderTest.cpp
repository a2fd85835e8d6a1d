/*
 * Drives the audio source decoder, its cache and the reader over synthetic files held by a
 * ToneFiles object. Sample values are computed from frame and channel, so a returned sample shows
 * which position in the file was read. A reader takes a decoder from the process-wide cache or
 * makes one, and parks it there again when released. ToneFiles comes first in the tests, so it is
 * destroyed after the local clips, decoders and readers that use its files. Buffers are often
 * filled with a marker value beforehand, to tell silence that was written from samples left alone.
 */
#include "ToneFileDecoder.h"

#include "Core/Audio/VEAudioSourceDecoder.h"
#include "Core/Audio/VEAudioSourceDecoderCache.h"
#include "Core/Audio/VEAudioSourceReader.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEVideoSource.h"

#include "support/TestSupport.h"

#include <QDir>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>

using foundation::MediaTime;

namespace {

// A ramp that never repeats within a few seconds: frame f, channel c.
int16_t ramp(int64_t f, int c)
{
    // For frames from 0 up the values stay within -15005 and 15005, so they never clip. Frame 0
    // gives -15005 in channel 0 and -7086 in channel 1; a shift of one frame or swapped channels
    // therefore shows up.
    return int16_t((f * 3 + c * 7919) % 30011 - 15005);
}

std::shared_ptr<VEAudioSource> clipOf(const std::shared_ptr<VEProject>& project, const QString& path, double duration,
                                      double trim = 0)
{
    auto clip = std::make_shared<VEAudioSource>();
    clip->setProject(project);
    clip->setFilePath(path);
    clip->setDuration(duration);
    clip->setTrimLocation(trim);
    // With no speed points the clip plays at speed 1, and clip time differs from file time by the
    // trim alone.
    clip->keyFramesParameter()->setSpeedArray({});
    return clip;
}

// Polls once a millisecond until the predicate holds, and returns false once the time limit has
// passed. The predicate is tested first, so a condition that already holds costs no sleep. The
// steady clock keeps the limit unaffected by changes to the system time.
template <class Pred>
bool waitFor(Pred pred, double seconds = 10)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

} // namespace

TEST(AudioSourceDecoder, FormatIsSettledFromTheFileWhenLeftOpen)
{
    struct Case {
        int fileChannels, fileRate, askChannels, askRate, channels, rate;
    };
    // Zero means the caller leaves the value open. Channel counts of 1, 3 and 8 end up as 2,
    // whether asked for or found in the file, while 4, 5 and 6 are kept. An asked rate wins over
    // the file's, and 48000 applies when neither gives one.
    for (const Case& c : {Case{8, 32000, 0, 0, 2, 32000}, Case{4, 22050, 0, 0, 4, 22050},
                          Case{1, 44100, 0, 0, 2, 44100}, Case{6, 16000, 0, 24000, 6, 24000},
                          Case{1, 0, 0, 0, 2, 48000}, Case{8, 32000, 3, 0, 2, 32000},
                          Case{8, 32000, 5, 11025, 5, 11025}}) {
        audiotest::ToneFiles files;
        // The fields are rate, channels, total frames, frames per packet, the sample function and
        // the delay per packet.
        files.add("/m/a.wav", {c.fileRate, c.fileChannels, 4000, 256, ramp, {}});
        auto project = VEProject::init();
        auto decoder = VEAudioSourceDecoder::decoderForSource(clipOf(project, "/m/a.wav", 1), c.askChannels, c.askRate);
        EXPECT_EQ(decoder->channels(), c.channels) << c.fileChannels << " " << c.askChannels;
        EXPECT_EQ(decoder->sampleRate(), c.rate) << c.fileRate << " " << c.askRate;
    }
}

TEST(AudioSourceDecoder, SpeedMapsFollowTheSpeedPoints)
{
    audiotest::ToneFiles files;
    auto project = VEProject::init();
    // No file is registered for this path: the time maps need just the clip's trim and speed
    // points.
    auto clip = clipOf(project, "/m/none.wav", 10, 1.5);
    auto decoder = VEAudioSourceDecoder::decoderForSource(clip, 2, 48000);
    EXPECT_DOUBLE_EQ(decoder->videoTimeForPlayTime(3.0), 4.5);
    EXPECT_DOUBLE_EQ(decoder->playTimeForVideoTime(4.5), 3.0);

    auto point = [](double t, double v) {
        auto p = std::make_shared<VEKeyFramesPoint>();
        p->setTime(t);
        p->setValue(v);
        return p;
    };
    struct Case {
        std::vector<std::pair<double, double>> points;
        double play, media, speed;
    };
    // Point times count in media time after the trim, and each speed holds until the next point.
    // In the last case the first 2 media seconds at 0.5 take 4 seconds of play; the remaining 2 at
    // speed 4 cover 8 more. Before the first point the speed is 1, and a speed of 0 is raised to
    // 0.01, so the map can still be inverted.
    for (const Case& c : {Case{{{1, 2}}, 3.0, 1.5 + 5.0, 2.0},
                          Case{{{1, 2}}, 0.5, 1.5 + 0.5, 1.0},
                          Case{{{0, 0}}, 2.0, 1.5 + 0.02, 0.01},
                          Case{{{0, 0.5}, {2, 4}}, 6.0, 1.5 + 2.0 + 8.0, 4.0}}) {
        std::vector<std::shared_ptr<VEKeyFramesPoint>> list;
        for (auto [t, v] : c.points)
            list.push_back(point(t, v));
        clip->keyFramesParameter()->setSpeedArray(list);
        // The decoder is handed the clip again after its points change, so that its maps are
        // rebuilt before they are queried.
        decoder->updateInfoWithSource(clip);
        EXPECT_NEAR(decoder->videoTimeForPlayTime(c.play), c.media, 1e-9) << c.play;
        EXPECT_NEAR(decoder->playTimeForVideoTime(c.media), c.play, 1e-9) << c.media;
        EXPECT_DOUBLE_EQ(decoder->speedForPlayTime(c.play), c.speed);
    }
}

TEST(AudioSourceDecoder, SynchronousReadsAlignToTheTimeAndWaitForTheDecoder)
{
    audiotest::ToneFiles files;
    // A slow decoder: one packet per 2 ms, so a read of a second must wait
    // for many batches instead of giving up after a few misses.
    files.add("/m/slow.wav", {44100, 2, 3 * 44100, 512, ramp, std::chrono::microseconds(2000)});
    auto project = VEProject::init();
    auto decoder = VEAudioSourceDecoder::decoderForSource(clipOf(project, "/m/slow.wav", 3), 0, 0);
    decoder->setDecodeSmooth(false);
    ASSERT_TRUE(decoder->isVisiable());

    // 1.25 s lies on an exact frame; the chunk it falls in is entered part-way.
    decoder->seekTime(audio_time_with_seconds(1.25), true);
    // From the seek position this spans 79 packets, so the read lasts at least as long as many
    // decode delays.
    const int64_t frames = 40000;
    std::vector<int16_t> block(size_t(frames * 2), 0);
    ASSERT_EQ(decoder->readShortSamples(block.data(), frames), frames);
    // Packet 107 starts at frame 54784, so reading begins 341 frames into it.
    const int64_t first = 55125; // 1.25 x 44100
    // A stride of 997 does not divide evenly into packets of 512, so the checks land at varying
    // places within them. The last frame is checked separately below.
    for (int64_t f = 0; f < frames; f += 997)
        for (int c = 0; c < 2; ++c)
            ASSERT_EQ(block[size_t(f * 2 + c)], ramp(first + f, c)) << f;
    EXPECT_EQ(block.back(), ramp(first + frames - 1, 1));
    EXPECT_NEAR(time_seconds(decoder->currentTime()), 1.25 + double(frames) / 44100, 1e-6);

    // The next read continues back to back.
    std::vector<int16_t> more(200, 0);
    // There is no seek in between: the position left by the first read must be exact to the frame,
    // or this sample differs.
    ASSERT_EQ(decoder->readShortSamples(more.data(), 100), 100);
    EXPECT_EQ(more[0], ramp(first + frames, 0));
}

TEST(AudioSourceDecoder, SynchronousReadsEndAtTheEndOfTheSound)
{
    audiotest::ToneFiles files;
    files.add("/m/short.wav", {48000, 2, 12000, 1000, ramp, {}});
    auto project = VEProject::init();
    // The clip claims more than the file holds.
    auto decoder = VEAudioSourceDecoder::decoderForSource(clipOf(project, "/m/short.wav", 2), 0, 0);
    decoder->setDecodeSmooth(false);
    decoder->seekTime(audio_time_with_seconds(0.125), true);
    std::vector<int16_t> block(size_t(20000 * 2), 0);
    // The file holds 0.25 s and the seek lands on frame 6000, so 6000 frames remain. The read
    // returns that short count instead of waiting for sound that never comes.
    EXPECT_EQ(decoder->readShortSamples(block.data(), 20000), 12000 - 6000);
    EXPECT_EQ(block[0], ramp(6000, 0));
    EXPECT_EQ(block[size_t(5999 * 2 + 1)], ramp(11999, 1));
    // The first frame past the end keeps the zero the buffer started with.
    EXPECT_EQ(block[size_t(6000 * 2)], 0);
}

TEST(AudioSourceDecoder, ReadsBeforeTheNextChunkOnlyAdvanceAndLeadingFramesStaySilent)
{
    audiotest::ToneFiles files;
    // The file's sound starts at 0.2 s.
    audiotest::ToneFile late{48000, 2, 48000, 4800, ramp, {}};
    // File frame 0 is now heard at 0.2 s, so clip positions before that have no chunk to read
    // from.
    late.start = 0.2;
    files.add("/m/a.wav", late);
    auto project = VEProject::init();
    auto decoder = VEAudioSourceDecoder::decoderForSource(clipOf(project, "/m/a.wav", 1), 0, 0);
    decoder->setDecodeSmooth(false);
    decoder->seekTime(audio_time_with_seconds(0.15), true);
    std::vector<int16_t> block(size_t(1200 * 2), 7);
    // 0.15 s + 1200 frames = 0.175 s: the whole request lies before the sound.
    EXPECT_EQ(decoder->readShortSamples(block.data(), 1200), 0);
    EXPECT_EQ(block[0], 7);
    // 0.175 s + 2400 frames crosses 0.2 s: 1200 leading frames stay as given.
    std::vector<int16_t> next(size_t(2400 * 2), 7);
    // The count includes the leading frames that were skipped, so a full count does not mean that
    // each frame was written.
    EXPECT_EQ(decoder->readShortSamples(next.data(), 2400), 2400);
    EXPECT_EQ(next[size_t(1199 * 2)], 7);
    // 0.175 s plus 1200 frames is 0.2 s, where the file's first frame belongs.
    EXPECT_EQ(next[size_t(1200 * 2)], ramp(0, 0));
    EXPECT_EQ(next[size_t(2399 * 2 + 1)], ramp(1199, 1));
}

TEST(AudioSourceDecoder, DecodesAheadAtMostFortyChunks)
{
    audiotest::ToneFiles files;
    // 240000 frames make more than 900 chunks of 256, so decoding stops because of the limit and
    // not because the file ran out.
    files.add("/m/long.wav", {48000, 2, 48000 * 5, 256, ramp, {}});
    auto project = VEProject::init();
    auto decoder = VEAudioSourceDecoder::decoderForSource(clipOf(project, "/m/long.wav", 5), 0, 0);
    ASSERT_TRUE(waitFor([&] { return decoder->cachedChunkCount() >= 40 && !decoder->isDecoding(); }));
    // The pause gives a decoder that ignored the limit time to go past forty before the count is
    // checked.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_EQ(decoder->cachedChunkCount(), 40);
    // Reads take chunks; decoding resumes once a read finds fewer than 20.
    std::vector<int16_t> block(size_t(256 * 21 * 2), 0);
    decoder->readShortSamples(block.data(), 256 * 3);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // 768 frames use up exactly three chunks. The 37 left are above the threshold, so nothing is
    // refilled.
    EXPECT_EQ(decoder->cachedChunkCount(), 37);
    decoder->readShortSamples(block.data(), 256 * 18);
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    // The threshold is tested when a read begins. This one began with 37 chunks, so the count may
    // drop to 19 without a refill until the next read.
    EXPECT_EQ(decoder->cachedChunkCount(), 19);
    // This read starts decoding and then takes its chunk; when the refill
    // reaches forty before the read takes it (a reader held up), 39 stay.
    decoder->readShortSamples(block.data(), 1);
    ASSERT_TRUE(waitFor([&] { return decoder->cachedChunkCount() >= 39 && !decoder->isDecoding(); }));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_GE(decoder->cachedChunkCount(), 39);
    EXPECT_LE(decoder->cachedChunkCount(), 40);
}

TEST(AudioSourceDecoder, SeparatedVideoSoundReadsAsSilenceWithoutMoving)
{
    audiotest::ToneFiles files;
    files.add("/m/v.mp4", {48000, 2, 48000, 1024, ramp, {}});
    auto project = VEProject::init();
    auto clip = std::make_shared<VEVideoSource>();
    clip->setProject(project);
    clip->setFilePath("/m/v.mp4");
    clip->setDuration(1);
    // Once the sound has been separated from the video, the video clip itself must be silent.
    clip->setIsSeparateAudio(true);
    auto decoder = VEAudioSourceDecoder::decoderForSource(clip, 0, 0);
    decoder->seekTime(audio_time_with_seconds(0.5), true);
    std::vector<int16_t> block(2000, 9);
    EXPECT_EQ(decoder->readShortSamples(block.data(), 1000), 1000);
    // The zeros are written by the read, replacing the 9s, and the full count is returned. The
    // position nevertheless stays at 0.5 s.
    EXPECT_EQ(std::count(block.begin(), block.end(), 0), 2000);
    EXPECT_DOUBLE_EQ(time_seconds(decoder->currentTime()), time_seconds(audio_time_with_seconds(0.5)));
}

TEST(AudioSourceDecoder, FilesWithoutSoundStayUnloadedAndReadNothing)
{
    audiotest::ToneFiles files;
    // Zero channels stands for a file that opens but has no sound.
    files.add("/m/mute.mp4", {48000, 0, 48000, 1024, ramp, {}});
    auto project = VEProject::init();
    auto decoder = VEAudioSourceDecoder::decoderForSource(clipOf(project, "/m/mute.mp4", 1), 0, 0);
    EXPECT_FALSE(decoder->isVisiable());
    EXPECT_FALSE(decoder->hasAudio());
    std::vector<int16_t> block(2000, 5);
    EXPECT_EQ(decoder->readShortSamples(block.data(), 1000), 0);
    EXPECT_EQ(block[0], 5);
    // The position advances by the 1000 frames asked for although none were delivered, so a
    // caller's timeline keeps moving.
    EXPECT_NEAR(time_seconds(decoder->currentTime()), 1000.0 / 48000, 1e-9);
}

// A file that would not open is opened again a second later; one that was
// read and has no sound is not opened again.
TEST(AudioSourceDecoder, OnlyAFileThatWouldNotOpenIsTriedAgain)
{
    audiotest::ToneFiles files;
    files.add("/m/mute.mp4", {48000, 0, 48000, 1024, ramp, {}});
    auto project = VEProject::init();
    auto mute = VEAudioSourceDecoder::decoderForSource(clipOf(project, "/m/mute.mp4", 3), 0, 0);
    // This path is not registered yet, so its open fails; the count below includes just the mute
    // file.
    auto late = VEAudioSourceDecoder::decoderForSource(clipOf(project, "/m/late.wav", 3), 0, 0);
    EXPECT_EQ(files.opened(), 1);
    files.add("/m/late.wav", {48000, 2, 3 * 48000, 1024, ramp, {}});
    // Waits past the one-second retry interval, so that the next read may try the open again.
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
    std::vector<int16_t> block(2000);
    for (const auto& decoder : {mute, late}) {
        decoder->setDecodeSmooth(false); // a retry opens on the reading thread
        decoder->readShortSamples(block.data(), 1000);
    }
    EXPECT_TRUE(late->isLoaded());
    EXPECT_FALSE(mute->isLoaded());
    // One open for the mute file at the start and one for the late file now. A third would mean
    // that the mute file had been read again.
    EXPECT_EQ(files.opened(), 2) << "the late file's open alone";
}

TEST(AudioSourceDecoderCache, HandsADecoderOutOnceForItsPathAndRate)
{
    audiotest::ToneFiles files;
    files.add("/m/a.wav", {48000, 2, 48000, 1024, ramp, {}});
    auto project = VEProject::init();
    // This cache is shared by the whole process, so the counts below rely on it being empty when
    // the test starts.
    auto& cache = VEAudioSourceDecoderCache::defaultCache();
    auto decoder = VEAudioSourceDecoder::decoderForSource(clipOf(project, "/m/a.wav", 1), 0, 0);
    cache.addDecoder(decoder, 48000, "/m/a.wav");
    cache.addDecoder(decoder, 0, "/m/a.wav"); // refused: no rate
    EXPECT_EQ(cache.count(), 1);
    // A lookup with another rate misses and leaves the parked decoder in place, as the later hit
    // shows.
    EXPECT_EQ(cache.decoderForPath("/m/a.wav", 44100), nullptr);
    EXPECT_EQ(cache.decoderForPath("/m/a.wav", 0), nullptr);
    EXPECT_EQ(cache.decoderForPath("/m/a.wav", 48000), decoder);
    // A hit removes the entry, so two users cannot be handed the same decoder.
    EXPECT_EQ(cache.decoderForPath("/m/a.wav", 48000), nullptr);
}

TEST(AudioSourceDecoderCacheDeathTest, ReadersReleasedWhileTheProcessEndsStillParkTheirDecoders)
{
    // In this style the child process runs the test afresh instead of continuing from a fork,
    // which matters because the statement starts threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A queue's thread goes on taking and parking a decoder, as an export
    // that outlives main does, while the process ends.
    EXPECT_EXIT(
        {
            QDir(testsupport::sandboxFolder()).removeRecursively();
            // What the thread uses lives on past the end, as the engine's own objects do.
            static auto* files = new audiotest::ToneFiles;
            files->add("/m/a.wav", {48000, 2, 48000, 1024, ramp, {}});
            static auto* project = new std::shared_ptr<VEProject>(VEProject::init());
            static auto* clip = new std::shared_ptr<VEAudioSource>(clipOf(*project, "/m/a.wav", 1));
            std::atomic<bool> started{false};
            std::thread([&started] {
                for (;;) {
                    // The returned reader is a temporary that dies at the end of the statement,
                    // which parks its decoder for the next pass to take.
                    VEAudioSourceReader::sourceReaderForSource(*clip, 2, 48000);
                    // Set after a full pass, so the exit begins once a decoder has been parked.
                    // std::exit does not unwind the caller's stack, so the flag captured by
                    // reference remains valid while the thread runs on.
                    started = true;
                }
            }).detach();
            while (!started)
                std::this_thread::yield();
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

TEST(AudioSourceReader, ParksItsDecoderAndTheNextReaderTakesIt)
{
    audiotest::ToneFiles files;
    files.add("/m/a.wav", {48000, 2, 96000, 1024, ramp, {}});
    auto project = VEProject::init();
    auto clip = clipOf(project, "/m/a.wav", 2);
    std::shared_ptr<VEAudioSourceDecoder> first;
    {
        auto reader = VEAudioSourceReader::sourceReaderForSource(clip, 2, 48000);
        // Holding this pointer keeps the decoder alive, so the comparison below cannot match a new
        // object at a reused address.
        first = reader->audioDecoder();
        ASSERT_TRUE(first);
    }
    EXPECT_EQ(VEAudioSourceDecoderCache::defaultCache().count(), 1);
    int loads = 0;
    // The second reader starts at 0.5 s with a decoder available at once, and its load callback
    // runs once even though the decoder comes from the cache.
    auto reader = VEAudioSourceReader::sourceReaderForSource(
        clip, 2, 48000, audio_time_with_seconds(0.5), false,
        [&](VEAudioSourceReader&, int32_t channels, int32_t rate) {
            ++loads;
            EXPECT_EQ(channels, 2);
            EXPECT_EQ(rate, 48000);
        });
    EXPECT_EQ(reader->audioDecoder(), first);
    EXPECT_EQ(loads, 1);
    // Still one open: the second reader reused the parked decoder instead of opening the file
    // again.
    EXPECT_EQ(files.opened(), 1);
    EXPECT_EQ(VEAudioSourceDecoderCache::defaultCache().count(), 0);
    std::vector<float> block(200, 0);
    EXPECT_EQ(reader->readFloatSamples(block.data(), 100), 100);
    // 0.5 s at 48000 is frame 24000. The reader scales both signs by 1 / 32767, unlike
    // short_sample_to_float, which divides positive samples by 32768.
    EXPECT_FLOAT_EQ(block[0], float(ramp(24000, 0)) * (1.0f / 32767.0f));
}

TEST(AudioSourceReader, KeepsItsTimeWithinTheClipAndConvertsToFloat)
{
    audiotest::ToneFiles files;
    // Even frames hold the lowest short and odd frames the highest, to show both ends of the float
    // scale.
    files.add("/m/edge.wav", {48000, 2, 48000, 1024, [](int64_t f, int) -> int16_t { return f % 2 ? 32767 : -32768; }, {}});
    auto project = VEProject::init();
    auto reader = VEAudioSourceReader::sourceReaderForSource(clipOf(project, "/m/edge.wav", 0.75), 2, 48000);
    // Times outside the clip are clamped to its ends: 3 becomes the duration 0.75, and -1 becomes
    // 0.
    reader->setCurrentTime(audio_time_with_seconds(3));
    EXPECT_DOUBLE_EQ(time_seconds(reader->currentTime()), time_seconds(audio_time_with_seconds(0.75)));
    reader->setCurrentTime(audio_time_with_seconds(-1));
    EXPECT_DOUBLE_EQ(time_seconds(reader->currentTime()), 0);
    std::vector<float> block(8, 0);
    reader->readFloatSamples(block.data(), 4);
    // The lowest short goes slightly beyond -1 and is not clipped.
    EXPECT_FLOAT_EQ(block[0], -32768.0f / 32767.0f);
    EXPECT_FLOAT_EQ(block[2], 1.0f);
}

TEST(AudioSourceReader, ReadsBeforeALateDecoderLeaveTheBufferAndAdvance)
{
    audiotest::ToneFiles files;
    files.add("/m/a.wav", {48000, 2, 48000, 1024, ramp, {}});
    auto project = VEProject::init();
    // Atomic because the load callback may run on another thread while the test polls. It is
    // declared before the reader, so it outlives the callback that refers to it.
    std::atomic<int> loads{0};
    std::shared_ptr<VEAudioSourceReader> reader;
    {
        // The decoder's open is held back until the first read is done.
        std::promise<void> hold = files.holdOpens();
        reader = VEAudioSourceReader::sourceReaderForSource(clipOf(project, "/m/a.wav", 1), 2, 48000,
                                                            time_make(0), true,
                                                            [&](VEAudioSourceReader&, int32_t, int32_t) { ++loads; });
        EXPECT_FALSE(reader->audioDecoder());
        std::vector<int16_t> block(200, 3);
        // The read neither blocks nor fails without a decoder: it reports all 100 frames and
        // leaves the 3s in place.
        EXPECT_EQ(reader->readShortSamples(block.data(), 100), 100);
        EXPECT_EQ(block[0], 3);
        // Lets the held open go ahead, after which the load callback can fire.
        hold.set_value();
    }
    ASSERT_TRUE(waitFor([&] { return loads.load() == 1; }));
    EXPECT_TRUE(reader->audioDecoder());
}

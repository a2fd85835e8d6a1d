#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VEVideoSource.h"
#include "Core/Render/VEMediaDecoder.h"
#include "Core/Render/VEPixelBufferFrame.h"
#include "Core/Render/VEVideoSourceReader.h"

#include "engine/Metal/MetalTestSupport.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QImage>

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <mutex>

using mediafixture::Options;
using mediafixture::VideoCodec;

namespace {

QString clipFile(const QString& stem, int width = 80, int height = 48, int rotation = 0)
{
    Options o;
    o.videoCodec = VideoCodec::H264;
    o.width = width;
    o.height = height;
    o.frames = 50; // 2 s
    o.rotation = rotation;
    o.audio = false;
    return mediafixture::make(stem, "mp4", o);
}

std::shared_ptr<VEVideoSource> clipOf(const QString& path)
{
    return std::dynamic_pointer_cast<VEVideoSource>(VESource::sourceWithFilePath(path));
}

std::shared_ptr<VEVideoSourceReader> readerOf(const std::shared_ptr<VESource>& clip, QSizeF size = QSizeF(80, 48))
{
    return std::dynamic_pointer_cast<VEVideoSourceReader>(VESourceReader::sourceReaderForSource(clip, size, 0, true));
}

// The frame number of the pattern in an RGB picture (upright, unscaled sides).
int frameNumberOfImage(const QImage& image)
{
    if (image.isNull())
        return -1;
    const QImage grey = image.convertToFormat(QImage::Format_Grayscale8);
    return mediafixture::frameNumberOf(grey.constBits(), static_cast<int>(grey.bytesPerLine()), grey.width(),
                                       grey.height());
}

// The frame number of the picture loaded into a reader's texture source:
// its luma plane, or its BGRA picture seen as grey.
int frameNumberOfInput(const std::shared_ptr<VEMetalImageInput>& input)
{
    if (!input)
        return -2;
    if (input->isYUVTexture()) {
        const gpu::TexturePtr y = input->yTexture();
        std::vector<uint8_t> luma(size_t(y->width()) * y->height());
        y->getBytes(luma.data(), y->width(), gpu::Region::make2D(0, 0, y->width(), y->height()), 0);
        return mediafixture::frameNumberOf(luma.data(), int(y->width()), int(y->width()), int(y->height()));
    }
    const gpu::TexturePtr texture = input->imageTexture();
    if (!texture)
        return -2;
    const std::vector<uint8_t> bytes = metaltest::readTexture(texture);
    return frameNumberOfImage(QImage(bytes.data(), int(texture->width()), int(texture->height()),
                                     int(texture->width()) * 4, QImage::Format_ARGB32));
}

// An encoder update of the reader at `time`: the picture handed over (none
// when nothing came within 10 s) and whether it came within the call.
struct Handed {
    std::shared_ptr<VEMetalImageInput> input;
    bool withinCall = false;
};

Handed updateEncoderAt(const std::shared_ptr<VEVideoSourceReader>& reader, double time)
{
    reader->setCurrentTime(time);
    auto calls = std::make_shared<std::atomic<int>>(0);
    auto shown = std::make_shared<std::shared_ptr<VEMetalImageInput>>();
    auto mutex = std::make_shared<std::mutex>();
    reader->updateEncoderWithComplention([calls, shown, mutex](const std::shared_ptr<VEMetalImageInput>& input,
                                                                const VEMetalImageOutputPtr&) {
        std::lock_guard lock(*mutex);
        *shown = input;
        ++*calls;
    });
    Handed handed;
    handed.withinCall = calls->load() > 0;
    if (!testsupport::pumpMainUntil([&] { return calls->load() > 0; }, 10))
        return handed;
    std::lock_guard lock(*mutex);
    handed.input = *shown;
    return handed;
}

// The frame number the reader shows after an update at play time `t`: an
// encoder update, as a thumbnail or an export loads the first picture, or
// the viewer's; -1 when nothing came within 10 s.
int frameShownByUpdate(const std::shared_ptr<VEVideoSourceReader>& reader, double t, bool encoder)
{
    reader->setCurrentTime(t);
    std::atomic<int> calls{0};
    std::shared_ptr<VEMetalImageInput> shown;
    std::mutex mutex;
    const auto handed = [&](const std::shared_ptr<VEMetalImageInput>& input, const VEMetalImageOutputPtr&) {
        std::lock_guard lock(mutex);
        shown = input;
        ++calls;
    };
    if (encoder)
        reader->updateEncoderWithComplention(handed);
    else
        reader->updateWithComplention(handed);
    const bool arrived = testsupport::pumpMainUntil([&] { return calls.load() > 0; }, 10);
    // The update over before the next time is set, as between two clicks.
    testsupport::pumpMainUntil([] { return false; }, 0.3);
    std::lock_guard lock(mutex);
    return arrived ? frameNumberOfInput(shown) : -1;
}

struct Delivery {
    QImage image;
    bool finished = false;
    bool error = false;
    QString domain;
    double time = 0;
};

} // namespace

TEST(VESourceReader, TheFactoryPicksTheReaderOfTheKind)
{
    const auto clip = clipOf(clipFile("factory"));
    ASSERT_TRUE(clip);
    const auto reader = VESourceReader::sourceReaderForSource(clip, QSizeF(80, 48), 2, true);
    ASSERT_TRUE(std::dynamic_pointer_cast<VEVideoSourceReader>(reader));
    EXPECT_EQ(reader->readerStatus(), 2);
    EXPECT_TRUE(reader->isUseFFmpegDecoder());
    EXPECT_EQ(reader->renderSize(), QSizeF(80, 48));
    EXPECT_EQ(reader->source(), clip);
    EXPECT_EQ(VESourceReader::sourceReaderForSource(clip, QSizeF(80, 48), 1)->readerStatus(), 0)
        << "the status argument is not applied";
    EXPECT_FALSE(VESourceReader::sourceReaderForSource(std::make_shared<VEAudioSource>(), QSizeF(80, 48)));
    EXPECT_FALSE(VESourceReader::sourceReaderForSource(nullptr, QSizeF(80, 48)));
}

TEST(VEVideoSourceReader, TimesAreClampedToThePlayLength)
{
    const auto clip = clipOf(clipFile("clamp"));
    ASSERT_TRUE(clip);
    ASSERT_TRUE(clip->setSpeed(2));
    const auto reader = readerOf(clip);
    struct Case {
        double asked;
        double stored;
    };
    for (const Case& c : {Case{0.5, 0.5}, Case{3.5, 1.0}, Case{-1, 0}}) {
        reader->setCurrentTime(c.asked);
        EXPECT_NEAR(reader->currentTime(), c.stored, 1e-6) << c.asked;
    }
    // A clip whose media length is unknown falls back to the file's length.
    clip->setOriginalDuration(0);
    clip->info()->setOriginalDuration(0);
    reader->setCurrentTime(0.8);
    EXPECT_NEAR(reader->currentTime(), 0.8, 1e-6);
}

TEST(VEVideoSourceReader, PlayTimeTurnsIntoMediaTimeThroughTrimAndSpeedPoints)
{
    const auto clip = clipOf(clipFile("mapping"));
    ASSERT_TRUE(clip);
    const auto reader = readerOf(clip);
    auto point = [](double time, double value) {
        auto p = std::make_shared<VEKeyFramesPoint>();
        p->setTime(time);
        p->setValue(value);
        return p;
    };
    clip->setTrimLocation(3);
    reader->setSpeeds({});
    EXPECT_DOUBLE_EQ(reader->videoTimeForPlayTime(2), 5);
    EXPECT_DOUBLE_EQ(reader->playTimeForVideoTime(5), 2);
    clip->setTrimLocation(0);
    reader->setSpeeds({point(1, 2)});
    EXPECT_DOUBLE_EQ(reader->videoTimeForPlayTime(3), 5);
    EXPECT_DOUBLE_EQ(reader->playTimeForVideoTime(5), 3);
    EXPECT_FLOAT_EQ(reader->speedForVideoTime(4), 2);
    EXPECT_FLOAT_EQ(reader->speedForVideoTime(0.5), 1);
    reader->setSpeeds({point(0, 0.5), point(2, 2)});
    EXPECT_DOUBLE_EQ(reader->videoTimeForPlayTime(6), 6);
    EXPECT_FLOAT_EQ(reader->speedForPlayTime(5), 2);
    EXPECT_FLOAT_EQ(reader->speedForPlayTime(1), 0.5);
    reader->setSpeeds({point(0, 0)});
    EXPECT_DOUBLE_EQ(reader->videoTimeForPlayTime(1), 0.01) << "speed 0 counts as 0.01";
}

TEST(VEVideoSourceReader, UpdatesDeliverTheFrameOfTheTimeThroughTheConverter)
{
    const auto clip = clipOf(clipFile("update"));
    ASSERT_TRUE(clip);
    const auto reader = readerOf(clip);
    ASSERT_TRUE(reader->isVisiable());
    EXPECT_EQ(reader->label(), "videoFrameDecode");
    for (double t : {0.5, 0.3, 1.62}) {
        reader->setCurrentTime(t);
        std::shared_ptr<VEMetalImageInput> input;
        VEMetalImageOutputPtr output;
        int calls = 0;
        reader->updateWithComplention([&](const std::shared_ptr<VEMetalImageInput>& i, const VEMetalImageOutputPtr& o) {
            input = i;
            output = o;
            ++calls;
        });
        ASSERT_EQ(calls, 1) << t;
        ASSERT_TRUE(input);
        ASSERT_TRUE(output) << "YUV planes go through the converter";
        EXPECT_TRUE(input->isYUVTexture());
        EXPECT_EQ(input->targets().size(), 1u);
        const int frame = static_cast<int>(t * 25);
        EXPECT_NEAR(reader->videoTime(), frame / 25.0, 1e-6) << t;
        EXPECT_NEAR(reader->decodeVideoEndTime(), (frame + 1) / 25.0, 1e-6) << t;
    }
}

TEST(VEVideoSourceReader, AMissingFileShowsNothingAndCallsNoCompletion)
{
    const QString path = clipFile("missing");
    const auto clip = clipOf(path);
    ASSERT_TRUE(clip);
    QFile::remove(path);
    const auto reader = readerOf(clip);
    EXPECT_FALSE(reader->isVisiable());
    int calls = 0;
    reader->updateWithComplention([&](const auto&, const auto&) { ++calls; });
    EXPECT_EQ(calls, 0);

    std::mutex mutex;
    std::vector<Delivery> deliveries;
    reader->generateCGImagesAsynchronouslyForTimes({0.2, 0.4}, [&](const QImage& image, bool finished,
                                                                    const auto& error, double t, double) {
        std::lock_guard lock(mutex);
        deliveries.push_back({image, finished, bool(error), error ? error->domain : QString(), t});
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        std::lock_guard lock(mutex);
        return !deliveries.empty();
    }));
    testsupport::pumpMainFor(0.3);
    std::lock_guard lock(mutex);
    ASSERT_EQ(deliveries.size(), 1u) << "one time-out, no retries without end";
    EXPECT_TRUE(deliveries[0].error);
    EXPECT_EQ(deliveries[0].domain, "Failed to fetch image,time too long.");
    EXPECT_TRUE(deliveries[0].image.isNull());
}

TEST(VEVideoSourceReader, ThumbnailsArriveInOrderAndTheLastIsFinished)
{
    const auto clip = clipOf(clipFile("thumbs", 96, 48));
    ASSERT_TRUE(clip);
    const auto reader = readerOf(clip, QSizeF(96, 48));
    std::mutex mutex;
    std::vector<Delivery> deliveries;
    reader->generateCGImagesAsynchronouslyForTimes({1.5, 0.3, 5.0}, [&](const QImage& image, bool finished,
                                                                         const auto& error, double t, double) {
        std::lock_guard lock(mutex);
        deliveries.push_back({image, finished, bool(error), QString(), t});
    });
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] {
            std::lock_guard lock(mutex);
            return deliveries.size() >= 3;
        },
        20));
    testsupport::pumpMainFor(0.3);
    std::lock_guard lock(mutex);
    ASSERT_EQ(deliveries.size(), 3u);
    const double times[] = {1.5, 0.3, 2.0}; // the last clamped to the clip's length
    const int frames[] = {37, 7, 49};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(deliveries[i].error);
        EXPECT_EQ(deliveries[i].finished, i == 2);
        EXPECT_NEAR(deliveries[i].time, times[i], 1e-6);
        ASSERT_FALSE(deliveries[i].image.isNull());
        EXPECT_EQ(deliveries[i].image.size(), QSize(96, 48));
        EXPECT_EQ(frameNumberOfImage(deliveries[i].image), frames[i]);
    }
}

TEST(VEVideoSourceReader, ASequenceReplacedBeforeThePictureShowsRunsAloneWithItsOwnTimes)
{
    // A strip asks again at each refresh while its reader is still opening:
    // only the last sequence runs, once, each picture marked with its time.
    const auto clip = clipOf(clipFile("replaced", 96, 48));
    ASSERT_TRUE(clip);
    const auto reader = readerOf(clip, QSizeF(96, 48));
    std::mutex mutex;
    std::vector<Delivery> stale;
    std::vector<Delivery> deliveries;
    for (const QList<double>& times : {QList<double>{0.3, 1.5}, QList<double>{1.1, 0.7, 0.3}})
        reader->generateCGImagesAsynchronouslyForTimes(times, [&](const QImage& image, bool finished,
                                                                  const auto& error, double t, double) {
            std::lock_guard lock(mutex);
            stale.push_back({image, finished, bool(error), QString(), t});
        });
    reader->generateCGImagesAsynchronouslyForTimes({1.5, 0.3, 0.9}, [&](const QImage& image, bool finished,
                                                                         const auto& error, double t, double) {
        std::lock_guard lock(mutex);
        deliveries.push_back({image, finished, bool(error), QString(), t});
    });
    ASSERT_TRUE(testsupport::pumpMainUntil(
        [&] {
            std::lock_guard lock(mutex);
            return !deliveries.empty() && deliveries.back().finished;
        },
        20));
    testsupport::pumpMainFor(0.3);
    std::lock_guard lock(mutex);
    EXPECT_TRUE(stale.empty());
    ASSERT_EQ(deliveries.size(), 3u);
    const double times[] = {1.5, 0.3, 0.9};
    const int frames[] = {37, 7, 22};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_FALSE(deliveries[i].error);
        EXPECT_EQ(deliveries[i].finished, i == 2);
        EXPECT_NEAR(deliveries[i].time, times[i], 1e-6);
        EXPECT_EQ(frameNumberOfImage(deliveries[i].image), frames[i]);
    }
}

TEST(VEVideoSourceReader, RotatedClipsGiveTurnedThumbnails)
{
    const auto clip = clipOf(clipFile("turned", 96, 48, 90));
    ASSERT_TRUE(clip);
    // Asked for at the upright size, as the bin and the clip's own picture ask.
    EXPECT_EQ(clip->originalSize(), QSizeF(48, 96));
    const auto reader = readerOf(clip, QSizeF(48, 96));
    EXPECT_EQ(reader->orientation(), 3);
    std::mutex mutex;
    QImage picture;
    bool done = false;
    reader->generateCGImagesAsynchronouslyForTimes({0.5}, [&](const QImage& image, bool finished, const auto&,
                                                               double, double) {
        std::lock_guard lock(mutex);
        picture = image;
        done = finished;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        std::lock_guard lock(mutex);
        return done;
    }, 20));
    std::lock_guard lock(mutex);
    EXPECT_EQ(picture.size(), QSize(48, 96));
}

TEST(VEVideoSourceReader, CancellingStopsTheSequence)
{
    const auto clip = clipOf(clipFile("cancel"));
    ASSERT_TRUE(clip);
    const auto reader = readerOf(clip);
    std::atomic<int> calls{0};
    reader->generateCGImagesAsynchronouslyForTimes({0.1, 0.2, 0.3}, [&](const QImage&, bool, const auto&, double,
                                                                         double) { ++calls; });
    reader->cancelAllCGImageGeneration();
    testsupport::pumpMainFor(0.6);
    EXPECT_EQ(calls.load(), 0);
    reader->generateCGImagesAsynchronouslyForTimes({}, [&](const QImage&, bool, const auto&, double, double) {
        ++calls;
    });
    testsupport::pumpMainFor(0.5);
    EXPECT_EQ(calls.load(), 0) << "an empty list calls nothing";
}

TEST(VEVideoSourceReader, EncoderUpdatesDecodeTheNextFrameAheadOnTheDecodeQueue)
{
    const auto clip = clipOf(clipFile("ahead"));
    ASSERT_TRUE(clip);
    for (bool ffmpeg : {false, true}) {
        SCOPED_TRACE(ffmpeg ? "decoder" : "player");
        const auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
            VESourceReader::sourceReaderForSource(clip, QSizeF(80, 48), 0, ffmpeg));
        ASSERT_TRUE(reader);
        ASSERT_EQ(reader->player() == nullptr, ffmpeg);
        reader->setFps(25);
        std::atomic<int> calls{0};
        auto counted = [&](const std::shared_ptr<VEMetalImageInput>&, const VEMetalImageOutputPtr&) { ++calls; };
        auto waitFor = [&](int n) { return testsupport::pumpMainUntil([&] { return calls.load() >= n; }, 10); };
        // The first picture: the reader has nothing to show yet.
        reader->setCurrentTime(0);
        reader->updateEncoderWithComplention(counted);
        ASSERT_TRUE(waitFor(1));
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return reader->localInput() != nullptr; }));
        for (int k = 1; k <= 4; ++k) {
            reader->setCurrentTime(k / 25.0);
            reader->updateEncoderWithComplention(counted);
            ASSERT_TRUE(waitFor(k + 1)) << k;
            // The next frame is decoded on the decode queue. The completion
            // can come, on the thread that delivered the picture, just
            // before the reader queues that decode: run the queue until it has.
            const double next = (k + 1) / 25.0;
            testsupport::pumpMainUntil(
                [&] {
                    reader->syncRunDecodeVideoQueue([] {});
                    const double ahead = ffmpeg ? reader->videoDecode()->media_decoder_current_video_time()
                                                : reader->decodedAheadTime();
                    return std::abs(ahead - next) < 1e-6;
                },
                5);
            if (ffmpeg) {
                EXPECT_NEAR(reader->videoTime(), k / 25.0, 1e-6) << k;
                EXPECT_NEAR(reader->videoDecode()->media_decoder_current_video_time(), (k + 1) / 25.0, 1e-6) << k;
            } else {
                ASSERT_TRUE(reader->currentFrame()) << k;
                EXPECT_NEAR(reader->currentFrame()->framePosition(), k / 25.0, 1e-6) << k;
                EXPECT_NEAR(reader->decodedAheadTime(), (k + 1) / 25.0, 1e-6) << k;
            }
        }
        reader->freeSource();
    }
}

// An export asks frame after frame at times a render makes, floats a hair
// off k / 25: from the second request of the run on, the picture asked for
// was decoded ahead and is handed over within the request, and no more than
// a few pictures are held ahead. Times a few microseconds either side of a
// frame's start (a float's rounding at minutes) show what a read of that
// very time shows: the frame before it when the time falls short of the start.
TEST(VEVideoSourceReader, AnExportsNextFramesAreDecodedAheadAndHandedOverWithinTheRequest)
{
    const auto clip = clipOf(clipFile("run", 96, 40));
    ASSERT_TRUE(clip);
    struct Run {
        const char* name;
        double (*time)(int k);
        bool withinRequest;
    };
    const Run runs[] = {
        {"float times", [](int k) { return double(static_cast<float>(k / 25.0)); }, true},
        {"times off by 3 us", [](int k) { return k / 25.0 + (k % 3 == 1 ? -3e-6 : 3e-6); }, false},
    };
    for (const Run& run : runs) {
        SCOPED_TRACE(run.name);
        const auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
            VESourceReader::sourceReaderForSource(clip, QSizeF(96, 40), 0, false));
        ASSERT_TRUE(reader);
        ASSERT_TRUE(reader->player());
        reader->setFps(25);
        for (int k = 0; k < 30; ++k) {
            const double t = run.time(k);
            // The frame starting at or before the time (within a microsecond).
            const int expected = int(std::floor((t + 1e-6) * 25 + 1e-9));
            if (k >= 2 && run.withinRequest)
                ASSERT_TRUE(testsupport::pumpMainUntil(
                    [&] { return std::abs(reader->decodedAheadTime() - t) < 1e-6; }, 10))
                    << k;
            const Handed handed = updateEncoderAt(reader, t);
            if (k >= 2 && run.withinRequest)
                EXPECT_TRUE(handed.withinCall) << "frame " << k << " was not handed over within its request";
            ASSERT_TRUE(handed.input) << k;
            EXPECT_EQ(frameNumberOfInput(handed.input), expected) << "at " << t;
            EXPECT_LE(reader->aheadPictureCount(), 3u) << k;
        }
        reader->freeSource();
        EXPECT_EQ(reader->aheadPictureCount(), 0u);
    }
}

// A reader set to a second clip shows that clip's pictures and closes the
// first clip's decoder (left open, the sanitizer's leak check reports it).
TEST(VEVideoSourceReader, AReaderGivenAnotherClipShowsItsPicturesAndLetsTheFirstFileGo)
{
    const auto first = clipOf(clipFile("first", 80, 48));
    const auto second = clipOf(clipFile("second", 96, 40));
    ASSERT_TRUE(first && second);
    for (bool ffmpeg : {false, true}) {
        SCOPED_TRACE(ffmpeg ? "decoder" : "player");
        const auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
            VESourceReader::sourceReaderForSource(first, QSizeF(96, 40), 0, ffmpeg));
        ASSERT_TRUE(reader);
        reader->setFps(25);
        auto show = [&](int k) { return updateEncoderAt(reader, k / 25.0).input; };
        ASSERT_TRUE(show(0));
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return reader->localInput() != nullptr; }));
        const auto before = show(3);
        ASSERT_TRUE(before);
        EXPECT_EQ(before->outputSize(), QSizeF(80, 48));
        reader->setSource(second);
        EXPECT_EQ(reader->player() == nullptr, ffmpeg);
        EXPECT_EQ(reader->videoDecode() == nullptr, !ffmpeg);
        for (int k : {7, 8, 2}) {
            const auto shown = show(k);
            ASSERT_TRUE(shown) << k;
            EXPECT_EQ(shown->outputSize(), QSizeF(96, 40)) << k;
            EXPECT_EQ(frameNumberOfInput(shown), k);
        }
        reader->freeSource();
    }
}

TEST(VEVideoSourceReader, EveryFrameTimeShowsItsOwnFrameOnBothPaths)
{
    // Key frames every 5 frames at 25 fps; k / 25 and the times the reader
    // decodes ahead (a time plus an interval) fall a hair either side of a
    // frame's start. Forward steps as an export makes them, then a jump back.
    const auto clip = clipOf(clipFile("steps", 96, 40));
    ASSERT_TRUE(clip);
    std::vector<int> frames;
    for (int k = 0; k < 40; ++k)
        frames.push_back(k);
    frames.insert(frames.end(), {6, 7, 15});
    for (bool ffmpeg : {false, true}) {
        SCOPED_TRACE(ffmpeg ? "decoder" : "player");
        const auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
            VESourceReader::sourceReaderForSource(clip, QSizeF(96, 40), 0, ffmpeg));
        ASSERT_TRUE(reader);
        reader->setFps(25);
        for (int k : frames) {
            reader->setCurrentTime(k / 25.0);
            std::atomic<int> calls{0};
            std::shared_ptr<VEMetalImageInput> shown;
            std::mutex mutex;
            reader->updateEncoderWithComplention([&](const std::shared_ptr<VEMetalImageInput>& input,
                                                     const VEMetalImageOutputPtr&) {
                std::lock_guard lock(mutex);
                shown = input;
                ++calls;
            });
            ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls.load() > 0; }, 10)) << k;
            std::lock_guard lock(mutex);
            EXPECT_EQ(frameNumberOfInput(shown), k) << "at " << k / 25.0;
        }
        reader->freeSource();
    }
}

// The playhead put back at a clip's start from later in it (a clip moved
// to start where the playhead stands, a click on its first frame): the
// viewer's update shows the first picture, not the one it showed before.
TEST(VEVideoSourceReader, AJumpBackToTheClipsStartShowsItsFirstPicture)
{
    const auto clip = clipOf(clipFile("jump", 96, 40));
    ASSERT_TRUE(clip);
    const auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
        VESourceReader::sourceReaderForSource(clip, QSizeF(96, 40), 0, false));
    ASSERT_TRUE(reader);
    reader->setFps(25);
    const auto shownAt = [&reader](double t, bool first = false) { return frameShownByUpdate(reader, t, first); };
    ASSERT_EQ(shownAt(1.32, true), 33);
    EXPECT_EQ(shownAt(0), 0);
    EXPECT_EQ(shownAt(1.32), 33);
    EXPECT_EQ(shownAt(0.005), 0);
    reader->freeSource();
}

// The viewer's frame steps: 8 pictures a second, so every frame starts on
// an exact binary time. A step back of less than a frame (half of one, and
// less than the 1/30 s a fetched picture is kept for) shows the picture
// before; a time on a frame's start shows that frame, not the one ending
// there. Also in a file whose pictures start 1.5 s in, on both paths.
TEST(VEVideoSourceReader, StepsBackWithinAFrameAndTimesOnAFramesStartShowTheirOwnPicture)
{
    struct Step {
        double time;
        int frame;
    };
    const Step steps[] = {
        {0.9375, 7},  {1.0, 8},      {0.96875, 7}, {1.0, 8},   {1.125, 9}, {1.09375, 8},
        {1.125, 9},   {0.5, 4},      {0.4375, 3},  {0.5, 4},   {0.53125, 4}, {0.46875, 3},
    };
    for (const double start : {0.0, 1.5}) {
        Options o;
        o.videoCodec = VideoCodec::H264;
        o.width = 88;
        o.height = 40;
        o.frames = 24;
        o.fps = 8;
        o.audio = false;
        o.videoStart = start;
        const auto clip = clipOf(mediafixture::make("halves", "mp4", o));
        ASSERT_TRUE(clip);
        for (bool ffmpeg : {false, true}) {
            SCOPED_TRACE(testing::Message() << (ffmpeg ? "decoder" : "player") << ", pictures from " << start << " s");
            const auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
                VESourceReader::sourceReaderForSource(clip, QSizeF(88, 40), 0, ffmpeg));
            ASSERT_TRUE(reader);
            reader->setFps(8);
            ASSERT_EQ(frameShownByUpdate(reader, 1.0, true), 8);
            for (const Step& step : steps)
                EXPECT_EQ(frameShownByUpdate(reader, step.time, false), step.frame) << "at " << step.time;
            reader->freeSource();
        }
    }
}

// Camera files start their pictures a second or more in (MPEG-TS keeps the
// stamps, MP4 writes the offset as an edit list): clip times count from the
// first picture, for the first frame, a step ahead, a jump back and a seek
// far on.
TEST(VEVideoSourceReader, AStreamThatStartsLateShowsEachFrameAtItsOwnTime)
{
    Options o;
    o.videoCodec = VideoCodec::H264;
    o.width = 96;
    o.height = 40;
    o.frames = 50;
    o.audio = false;
    o.videoStart = 1.4;
    struct Route {
        const char* extension;
        bool ffmpeg;
    };
    for (const Route route : {Route{"mp4", false}, Route{"mp4", true}, Route{"ts", true}}) {
        SCOPED_TRACE(testing::Message() << route.extension << (route.ffmpeg ? " through the decoder" : " through the player"));
        const auto clip = clipOf(mediafixture::make("late", route.extension, o));
        ASSERT_TRUE(clip);
        const auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
            VESourceReader::sourceReaderForSource(clip, QSizeF(96, 40), 0, route.ffmpeg));
        ASSERT_TRUE(reader);
        EXPECT_EQ(reader->player() == nullptr, route.ffmpeg);
        reader->setFps(25);
        for (int k : {0, 1, 13, 5, 37, 24}) {
            reader->setCurrentTime(k / 25.0);
            std::atomic<int> calls{0};
            std::shared_ptr<VEMetalImageInput> shown;
            std::mutex mutex;
            reader->updateEncoderWithComplention([&](const std::shared_ptr<VEMetalImageInput>& input,
                                                     const VEMetalImageOutputPtr&) {
                std::lock_guard lock(mutex);
                shown = input;
                ++calls;
            });
            ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls.load() > 0; }, 10)) << k;
            std::lock_guard lock(mutex);
            EXPECT_EQ(frameNumberOfInput(shown), k) << "at " << k / 25.0;
        }
        reader->freeSource();
    }
}

TEST(VEVideoSourceReader, AFirstPictureIsHandedOverWhileOtherThreadsLookForIt)
{
    const auto clip = clipOf(clipFile("handover", 72, 40));
    ASSERT_TRUE(clip);
    for (bool ffmpeg : {false, true}) {
        SCOPED_TRACE(ffmpeg ? "decoder" : "player");
        const auto reader = std::dynamic_pointer_cast<VEVideoSourceReader>(
            VESourceReader::sourceReaderForSource(clip, QSizeF(72, 40), 0, ffmpeg));
        ASSERT_TRUE(reader);
        std::atomic<int> ready{0};
        // Asked before there is a picture: the loading starts, on the decode
        // queue or the player's threads, while this thread looks on.
        reader->whenPictureReady([&] { ++ready; });
        ASSERT_TRUE(testsupport::pumpMainUntil([&] {
            const auto shown = reader->picture();
            return shown.input && (!ffmpeg || shown.output);
        }, 10));
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ready.load() == 1; }, 10));
        const auto shown = reader->picture();
        EXPECT_EQ(shown.output != nullptr, ffmpeg) << "planes go through the converter, colour does not";
        reader->whenPictureReady([&] { ++ready; });
        EXPECT_EQ(ready.load(), 2) << "with a picture: at once";
        reader->freeSource();
    }
    // A reader that can never show a picture lets its waiter go at once.
    const QString path = clipFile("gone");
    const auto missing = clipOf(path);
    ASSERT_TRUE(missing);
    QFile::remove(path);
    const auto reader = readerOf(missing);
    bool released = false;
    reader->whenPictureReady([&] { released = true; });
    EXPECT_TRUE(released);
}

// The camera layer: the mode picked from a driver's list, the refusal of
// nodes that are not cameras, and the reader, which runs on a movie file
// through the same decoding path where the machine has no V4L2 camera (the
// output says which), and on the first V4L2 camera where there is one.

#include "platform/media/CameraDevice.h"
#include "platform/media/CameraStream.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <linux/videodev2.h>

#include <chrono>
#include <condition_variable>
#include <iostream>
#include <mutex>
#include <vector>

using namespace media;

namespace {

constexpr uint32_t kYUYV = V4L2_PIX_FMT_YUYV;
constexpr uint32_t kMJPG = V4L2_PIX_FMT_MJPEG;

// A webcam as drivers list them: raw pictures slow at large sizes, JPEG fast at all.
std::vector<CameraFormat> webcam()
{
    // Both formats offer 640 x 480 at 30, which makes the tie that the raw format is expected to
    // win. Above that size only JPEG reaches 30.
    return {
        {kYUYV, "YUYV", false, {640, 480}, {15, 30}},
        {kYUYV, "YUYV", false, {1280, 720}, {10}},
        {kYUYV, "YUYV", false, {1920, 1080}, {5}},
        {kMJPG, "MJPG", true, {640, 480}, {30}},
        {kMJPG, "MJPG", true, {1280, 720}, {15, 30}},
        {kMJPG, "MJPG", true, {1920, 1080}, {30, 60}},
        {kMJPG, "MJPG", true, {2592, 1944}, {15}},
    };
}

// Collects what a stream hands one handler.
struct Seen {
    // Guards all the fields below, since the handlers fill them while the test waits for them.
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<int> numbers;
    std::vector<double> seconds;
    std::vector<QSize> sizes;
    bool allBGRA = true;
    // The reason given to the end handler; empty as long as no end was reported.
    QString ended;

    // Adds one entry to each list under the same lock, so an index means the same picture in all
    // three. The number is read back from the picture's own pixels, which shows lost, repeated or
    // swapped pictures.
    void take(const PixelBufferPtr& frame, double at)
    {
        std::lock_guard lock(mutex);
        allBGRA = allBGRA && frame->pixelFormatType() == PixelFormatType::BGRA32;
        numbers.push_back(mediafixture::frameNumberOfBGRA(frame->baseAddress(), int(frame->bytesPerRow()),
                                                          frame->width(), frame->height()));
        seconds.push_back(at);
        sizes.push_back(frame->size());
        changed.notify_all();
    }
    // An early end wakes the wait too, so a stream that breaks off does not use up the whole
    // limit. The count is then checked again: the result is true only if enough pictures came,
    // whether or not the stream has ended.
    bool waitFor(size_t count, std::chrono::seconds limit)
    {
        std::unique_lock lock(mutex);
        return changed.wait_for(lock, limit, [&] { return numbers.size() >= count || !ended.isEmpty(); }) &&
               numbers.size() >= count;
    }
};

} // namespace

TEST(CameraMode, PickedFromTheDriversList)
{
    // The text names the row in a failure message; an empty limit allows every size.
    struct Case {
        const char* what;
        QSize limit;
        double fps;
        CameraMode mode;
    } cases[] = {
        {"1080p at 30: JPEG, the raw format is too slow there", {1920, 1080}, 30, {kMJPG, {1920, 1080}, 30}},
        {"720p at 30", {1280, 720}, 30, {kMJPG, {1280, 720}, 30}},
        {"720p at 15: the largest size that reaches 15, at its lowest rate that does", {1280, 720}, 15,
         {kMJPG, {1280, 720}, 15}},
        {"640 x 480 at 30: raw over JPEG at the same size and rate", {640, 480}, 30, {kYUYV, {640, 480}, 30}},
        {"a limit below every size: the smallest size", {320, 240}, 30, {kYUYV, {640, 480}, 30}},
        {"29 (from \"29.97fps\") takes 30", {640, 480}, 29, {kYUYV, {640, 480}, 30}},
        {"nothing reaches 90: the fastest, then the largest", {1280, 720}, 90, {kMJPG, {1280, 720}, 30}},
        {"no limit: the largest size that reaches the rate", {}, 12, {kMJPG, {2592, 1944}, 15}},
    };
    for (const Case& c : cases) {
        // For 1280 x 720 at 90, the sizes within the limit reach 30 at best, so the largest of
        // those at 30 wins: JPEG at 1280 x 720. For 1920 x 1080 at 30, the raw format has only 5
        // there, and JPEG's 30 is taken before its 60.
        const CameraMode mode = chooseCameraMode(webcam(), {c.limit, c.fps});
        EXPECT_EQ(mode.fourcc, c.mode.fourcc) << c.what;
        EXPECT_EQ(mode.size, c.mode.size) << c.what;
        EXPECT_DOUBLE_EQ(mode.fps, c.mode.fps) << c.what;
    }
    // NTSC rates count as reached within a hundredth of a frame.
    const std::vector<CameraFormat> ntsc{{kYUYV, "YUYV", false, {720, 480}, {29.97, 59.94}}};
    // 59.94 would reach the request too, but the lowest rate that does is the one expected.
    EXPECT_DOUBLE_EQ(chooseCameraMode(ntsc, {{}, 29.97}).fps, 29.97);
    // An empty list gives an invalid mode rather than a default the driver never offered.
    EXPECT_FALSE(chooseCameraMode({}, {}).isValid());
    EXPECT_EQ(ffmpegNameForCameraFormat(kYUYV), QStringLiteral("yuyv422"));
    EXPECT_EQ(ffmpegNameForCameraFormat(kMJPG), QStringLiteral("mjpeg"));
    EXPECT_TRUE(ffmpegNameForCameraFormat(V4L2_PIX_FMT_SBGGR8).isEmpty()) << "raw Bayer is not read";
}

TEST(CameraDevices, OnlyV4L2CaptureNodesAreCameras)
{
    // Passes without a check where no camera is found; the refusals below need none.
    for (const CameraDeviceInfo& camera : cameraDevices())
        EXPECT_TRUE(camera.path.startsWith(QStringLiteral("/dev/video"))) << camera.path.toStdString();
    // This node exists and can be opened, so the refusal has to come from what the node is, not
    // from a missing path.
    EXPECT_FALSE(cameraDevice(QStringLiteral("/dev/null")).has_value());
    QString error;
    EXPECT_EQ(CameraStream::openDevice(QStringLiteral("/dev/null"), {}, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("is not a camera"))) << error.toStdString();
    // A movie file is never handed to the device input.
    const QString movie = mediafixture::make("camera_not_node", QStringLiteral("mp4"), {});
    ASSERT_FALSE(movie.isEmpty());
    EXPECT_EQ(CameraStream::openDevice(movie, {}, &error), nullptr);
    // A file without pictures is no camera either.
    mediafixture::Options sound;
    // Leaves a valid media file that opens but has sound alone, so the error must name the lacking
    // picture stream.
    sound.video = false;
    const QString m4a = mediafixture::make("camera_sound_only", QStringLiteral("m4a"), sound);
    ASSERT_FALSE(m4a.isEmpty());
    EXPECT_EQ(CameraStream::openFile(m4a, {}, &error), nullptr);
    EXPECT_TRUE(error.contains(QStringLiteral("no picture stream"))) << error.toStdString();
}

// One stream, two readers (as the preview and the recording share it): both
// see every picture in the file's order, scaled into the request's limit, and
// the file starts again at its end as a camera goes on.
TEST(CameraStreamOnFile, TwoHandlersShareOneLoopingStream)
{
    const bool noCamera = cameraDevices().empty();
    std::cout << (noCamera ? "[ camera ] no V4L2 camera node on this machine: the camera reader runs on a movie file\n"
                           : "[ camera ] the camera reader runs on a movie file (the V4L2 test reads the camera)\n");
    mediafixture::Options o;
    o.width = 160;
    o.height = 90;
    // Ten pictures at 25 a second last 0.4 s, so the test soon gets past the file's end.
    o.frames = 10;
    o.fps = 25;
    o.audio = false;
    const QString path = mediafixture::make("camera_file", QStringLiteral("mp4"), o);
    ASSERT_FALSE(path.isEmpty());
    QString error;
    auto stream = CameraStream::openFile(path, {{120, 120}, 30}, &error);
    ASSERT_NE(stream, nullptr) << error.toStdString();
    EXPECT_TRUE(stream->isFile());
    // The width sets the scale, 120 / 160 = 0.75. The height would be 67.5, and the even number
    // below it is expected.
    EXPECT_EQ(stream->size(), QSize(120, 66)) << "160 x 90 fitted into 120 x 120, even sides";
    // The request asked for 30, but the file's own rate stands.
    EXPECT_DOUBLE_EQ(stream->frameRate(), 25);
    Seen preview, recording;
    // Both handlers are added before the start, so each hears the first picture; the comparisons
    // by index below rely on that.
    stream->addFrameHandler([&](const PixelBufferPtr& f, double s) { preview.take(f, s); });
    const int second = stream->addFrameHandler([&](const PixelBufferPtr& f, double s) { recording.take(f, s); });
    // The reason is stored under the preview's lock because its wait reads it there, and the
    // notification ends that wait at once.
    stream->setEndHandler([&](const QString& why) {
        std::lock_guard lock(preview.mutex);
        preview.ended = why;
        preview.changed.notify_all();
    });
    stream->start();
    // More than the file's ten pictures, so the stream must have started again: the eleventh has
    // number 0 once more.
    ASSERT_TRUE(preview.waitFor(14, std::chrono::seconds(20))) << preview.ended.toStdString();
    stream->removeFrameHandler(second);
    // Counted after the removal. The preview then has to get three pictures beyond this count, and
    // the count must still hold after the stop.
    const size_t recorded = [&] {
        std::lock_guard lock(recording.mutex);
        return recording.numbers.size();
    }();
    ASSERT_TRUE(preview.waitFor(recorded + 3, std::chrono::seconds(20)));
    stream->stop();
    EXPECT_FALSE(stream->isRunning());
    // Read after the stop, so that it can be compared with the preview's list. A picture counts
    // once here, however many handlers took it.
    const uint64_t delivered = stream->deliveredFrames();

    std::lock_guard a(preview.mutex), b(recording.mutex);
    EXPECT_TRUE(preview.ended.isEmpty()) << preview.ended.toStdString();
    EXPECT_TRUE(preview.allBGRA && recording.allBGRA);
    EXPECT_EQ(preview.numbers.size(), delivered);
    EXPECT_EQ(recording.numbers.size(), recorded) << "a removed handler hears nothing more";
    for (size_t i = 0; i < preview.numbers.size(); ++i) {
        EXPECT_EQ(preview.numbers[i], int(i % 10)) << "picture " << i;
        EXPECT_EQ(preview.sizes[i], QSize(120, 66));
        // The times must not fall back when the file starts again, though the picture numbers do.
        if (i > 0)
            EXPECT_GE(preview.seconds[i], preview.seconds[i - 1]);
    }
    for (size_t i = 0; i < recording.numbers.size(); ++i)
        EXPECT_EQ(recording.numbers[i], preview.numbers[i]) << "both readers see the same pictures";
}

TEST(CameraStreamOnDevice, ReadsTheFirstV4L2Camera)
{
    const auto cameras = cameraDevices();
    if (cameras.empty())
        GTEST_SKIP() << "no V4L2 camera node (/dev/video*) on this machine; the reader ran on a file instead";
    const CameraDeviceInfo& camera = cameras.front();
    std::cout << "[ camera ] " << camera.path.toStdString() << ": " << camera.name.toStdString() << "\n";
    ASSERT_FALSE(camera.formats.empty()) << "the driver lists no format the reader takes";
    QString error;
    auto stream = CameraStream::openDevice(camera.path, {{1280, 720}, 30}, &error);
    ASSERT_NE(stream, nullptr) << error.toStdString();
    std::cout << "[ camera ] mode " << stream->modeDescription().toStdString() << "\n";
    // The mode is worked out again from the same formats and the same request as the stream was
    // opened with, which gives the size to expect on whatever camera is present.
    const CameraMode mode = chooseCameraMode(camera.formats, {{1280, 720}, 30});
    EXPECT_EQ(stream->size(), mode.size);
    Seen seen;
    stream->addFrameHandler([&](const PixelBufferPtr& f, double s) { seen.take(f, s); });
    stream->setEndHandler([&](const QString& why) {
        std::lock_guard lock(seen.mutex);
        seen.ended = why;
        seen.changed.notify_all();
    });
    stream->start();
    // A failure here does not leave the test, so the stream is still stopped and the pictures that
    // did come are checked.
    EXPECT_TRUE(seen.waitFor(5, std::chrono::seconds(15))) << seen.ended.toStdString();
    stream->stop();
    std::lock_guard lock(seen.mutex);
    EXPECT_TRUE(seen.allBGRA);
    for (const QSize& s : seen.sizes)
        EXPECT_EQ(s, mode.size);
}

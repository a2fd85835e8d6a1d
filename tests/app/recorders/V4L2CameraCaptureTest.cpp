// The camera recorder window on its real capture. No camera exists in CI, so
// the capture reads a movie file through the same stream, decoding and
// recording path as a V4L2 camera (the output says so), with the private
// sound server's sine source as its microphone; a last test records the
// first V4L2 camera where the machine has one, and is skipped otherwise.

#include "recorders/devices/CameraRecorderWindow.h"
#include "recorders/devices/ErrorAlertView.h"
#include "recorders/devices/PlayerView.h"
#include "recorders/devices/V4L2CameraCapture.h"

#include "platform/media/AssetReader.h"
#include "platform/media/CameraDevice.h"
#include "platform/media/CameraStream.h"

#include "support/MediaFixture.h"
#include "support/PulseTestServer.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QFileInfo>

#include <cmath>
#include <iostream>

namespace {

// One call of a recording's handler. The window tests push one for each call, so the length of
// their vector counts the calls and shows a handler run twice.
struct CaptureReport {
    QUrl video, audio;
    QString error;
};

// What readMovie found in one file. The fields keep these defaults when the file does not open, so
// a lost recording shows up as 0 frames and 0 seconds instead of a crash.
struct Movie {
    int frames = 0;
    // It is the time at which that picture starts, not the movie's length: 75 pictures at 25 a
    // second end with one at 74 / 25 = 2.96.
    double last = 0; // the last picture's time
    QSize size;
    // One entry for each decoded picture, in reading order, read from the picture's own pixels. A
    // value outside 0 to 24 is no picture of FileCamera's file.
    std::vector<int> numbers;
    double soundSeconds = 0;
};

// Decodes the whole file, pictures first. Sound is read only when asked for, by a second reader
// opened on the same path, so each loop drains a reader set to one kind of sample.
Movie readMovie(const QString& path, bool sound)
{
    Movie movie;
    media::AssetReaderSettings settings;
    settings.audio = false;
    if (auto reader = media::AssetReader::open(path, settings)) {
        while (auto sample = reader->copyNextVideoSample()) {
            ++movie.frames;
            movie.last = sample->presentationTime;
            const auto& b = sample->imageBuffer;
            movie.size = b->size();
            movie.numbers.push_back(
                mediafixture::frameNumberOfBGRA(b->baseAddress(), int(b->bytesPerRow()), b->width(), b->height()));
        }
    }
    if (sound) {
        settings.video = false;
        settings.audio = true;
        // Bytes become seconds by the size of stereo 16-bit sound at 44100 Hz: 2 bytes * 2
        // channels * 44100 = 176400 bytes a second, so 529200 bytes count as 3 s.
        if (auto reader = media::AssetReader::open(path, settings))
            while (auto sample = reader->copyNextAudioSample())
                movie.soundSeconds += double(sample->audioData.size()) / (2.0 * 2 * 44100);
    }
    return movie;
}

// A camera made of a movie file: 25 frames of 320 x 176 at 25 a second, each showing its number.
class FileCamera {
public:
    FileCamera()
    {
        mediafixture::Options o;
        o.width = 320;
        o.height = 176;
        o.frames = 25;
        o.fps = 25;
        o.audio = false;
        path = mediafixture::make("file_camera", QStringLiteral("mp4"), o);
        // The file's path stands in as the device's unique ID. The opener gets the ID back from
        // the capture and opens it as a file.
        info = {path, QStringLiteral("File Camera"), QSize(320, 176)};
    }
    // The returned function holds a pointer to this object, so the FileCamera must outlive every
    // capture that was given it.
    V4L2CameraCapture::StreamOpener opener()
    {
        return [this](const CaptureDeviceInfo& camera, const media::CameraRequest& request, QString* error) {
            // Counted before the file is opened, so a failed open counts too. A rise in this
            // number alone does not prove that the camera runs.
            ++opens;
            lastRequest = request;
            return media::CameraStream::openFile(camera.uniqueID, request, error);
        };
    }
    QString path;
    CaptureDeviceInfo info;
    std::atomic<int> opens{0};
    // Overwritten at each open: it tells what the latest one asked for.
    media::CameraRequest lastRequest;
};

} // namespace

TEST(V4L2CameraCaptureRules, FrameSlotsAndSizeLimits)
{
    struct Slot {
        double elapsed;
        int fps;
        // The expected slot is elapsed * fps rounded down: 0.0333 * 30 = 0.999 is still slot 0,
        // and 0.5 * 15 = 7.5 is slot 7. A time before the start or a rate of 0 gives -1.
        int64_t slot;
    } cases[] = {
        {-0.01, 30, -1}, {0, 30, 0}, {0.0333, 30, 0}, {1.0 / 30, 30, 1}, {0.5, 15, 7}, {2.5, 24, 60}, {1, 0, -1},
    };
    for (const Slot& s : cases)
        EXPECT_EQ(V4L2CameraCapture::frameSlot(s.elapsed, s.fps), s.slot) << s.elapsed << " at " << s.fps;
    EXPECT_EQ(V4L2CameraCapture::maximumSizeForQuality(1), QSize(1920, 1080));
    EXPECT_EQ(V4L2CameraCapture::maximumSizeForQuality(2), QSize(1280, 720));
    // A quality of 0 gets the same limit as quality 2.
    EXPECT_EQ(V4L2CameraCapture::maximumSizeForQuality(0), QSize(1280, 720));
}

// The window previews the camera, records 2 s, pauses, records 1 s more and
// stops: the movie holds the camera's own pictures for 3 s (the pause left
// out), the sound beside it is as long, and the window hands both on once.
TEST(V4L2CameraCaptureOnFile, TheWindowPreviewsAndRecordsACameraWithItsMicrophone)
{
    if (media::cameraDevices().empty())
        std::cout << "[ camera ] no V4L2 camera node on this machine: the camera is a movie file read through the "
                     "camera's own stream\n";
    testsupport::PulseTestServer pulse;
    ASSERT_TRUE(pulse.ready()) << pulse.reason();
    FileCamera camera;
    ASSERT_FALSE(camera.path.isEmpty());
    CameraPlatform platform;
    const CaptureDeviceInfo mic{QStringLiteral("tavlo_sine"), QStringLiteral("Sine"), {}};
    // These functions refer to camera and mic, which are declared before the window and so are
    // destroyed after it.
    platform.videoDevices = [&] { return std::vector<CaptureDeviceInfo>{camera.info}; };
    platform.audioDevices = [&] { return std::vector<CaptureDeviceInfo>{mic}; };
    platform.defaultVideoDevice = [&] { return std::optional<CaptureDeviceInfo>(camera.info); };
    platform.defaultAudioDevice = [&] { return std::optional<CaptureDeviceInfo>(mic); };
    platform.makeCapture = [&] { return std::make_unique<V4L2CameraCapture>(camera.opener()); };
    auto window = std::make_unique<CameraRecorderWindow>(std::move(platform));
    std::vector<CaptureReport> reports;
    window->setComplention([&](const QUrl& v, const QUrl& a, const QString& e) { reports.push_back({v, a, e}); });
    window->start();
    // Waiting for either outcome ends the wait early when the camera fails. The next line then
    // tells which of the two came.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recordEnabled() || window->alertShown(); }, 20));
    ASSERT_TRUE(window->recordEnabled()) << "the camera did not start";
    // The cast holds because makeCapture above builds nothing but V4L2CameraCapture.
    auto* capture = static_cast<V4L2CameraCapture*>(window->recorder());
    EXPECT_EQ(capture->videoSize(), QSize(320, 176));
    EXPECT_EQ(camera.lastRequest.maximumSize, QSize(1920, 1080)) << "quality 1";
    EXPECT_DOUBLE_EQ(camera.lastRequest.fps, 30);
    auto* preview = dynamic_cast<PlayerView*>(capture->previewView());
    ASSERT_TRUE(preview);
    EXPECT_EQ(preview->parentWidget() != nullptr, true) << "the preview sits in the window";
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return preview->displayBuffer() != nullptr; }, 10));
    EXPECT_EQ(preview->displayBuffer()->pixBuffer()->size(), QSize(320, 176));
    EXPECT_EQ(capture->audioChannelCount(), 2) << "the microphone is open";

    // A new rate reopens the camera with it.
    const int opens = camera.opens;
    window->settingMenuChose(3, 3); // "25fps"
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return camera.opens > opens && window->recordEnabled(); }, 10));
    EXPECT_DOUBLE_EQ(camera.lastRequest.fps, 25);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return capture->videoSize().isValid(); }, 10));

    testsupport::pumpMainFor(0.2);
    window->recordAction();
    ASSERT_TRUE(window->isRecording());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return capture->duration() >= 2.0f; }, 20));
    // The same action pauses and resumes: this call pauses, the one after the wait resumes.
    window->pauseAction();
    // Four times the tolerance checked below: a clock that ran on through the pause would read
    // about 2.6 and fail.
    testsupport::pumpMainFor(0.6);
    const int64_t beforeResume = capture->recordedFrames();
    EXPECT_NEAR(capture->duration(), 2.0, 0.15) << "the clock stands while paused";
    window->pauseAction();
    // The duration carries on from before the pause, so 3.0 means one more second of recording.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return capture->duration() >= 3.0f; }, 20));
    EXPECT_GT(capture->recordedFrames(), beforeResume);
    window->recordAction();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !reports.empty(); }, 30));
    // Time for a wrong second call of the handler to arrive before the calls are counted.
    testsupport::pumpMainFor(0.2);
    ASSERT_EQ(reports.size(), 1u);
    const CaptureReport& r = reports[0];
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_TRUE(r.video.isLocalFile() && QFileInfo::exists(r.video.toLocalFile()));
    ASSERT_TRUE(r.audio.isLocalFile() && QFileInfo::exists(r.audio.toLocalFile()));
    EXPECT_EQ(QFileInfo(r.video.toLocalFile()).completeBaseName(), QFileInfo(r.audio.toLocalFile()).completeBaseName());
    EXPECT_EQ(QFileInfo(r.video.toLocalFile()).suffix(), QStringLiteral("mp4"));

    const Movie movie = readMovie(r.video.toLocalFile(), false);
    EXPECT_EQ(movie.size, QSize(320, 176));
    EXPECT_EQ(int64_t(movie.frames), capture->recordedFrames()) << "every picture taken is in the movie";
    // 3 s at 25 a second, give or take the pictures around the start and the stop.
    EXPECT_NEAR(movie.last, 3.0, 0.25);
    // 3 s at 25 a second make 75 pictures; 60 leaves room for a slow machine but not for a stalled
    // camera.
    EXPECT_GT(movie.frames, 60);
    // The source file lasts 1 s and the recording 3 s, so its numbers come round again. Only their
    // range is checked, not their order.
    int carried = 0;
    for (const int n : movie.numbers)
        carried += n >= 0 && n < 25;
    EXPECT_EQ(carried, movie.frames) << "every picture is the camera's own";
    const Movie sound = readMovie(r.audio.toLocalFile(), true);
    EXPECT_NEAR(sound.soundSeconds, movie.last, 0.3) << "picture and sound are as long as each other";
}

TEST(V4L2CameraCaptureOnFile, ACameraThatDoesNotOpenShowsTheNotice)
{
    CameraPlatform platform;
    // This path exists and can be opened, but it answers no V4L2 query, so it cannot serve as a
    // camera.
    const CaptureDeviceInfo missing{QStringLiteral("/dev/null"), QStringLiteral("Nothing"), QSize(640, 480)};
    platform.videoDevices = [&] { return std::vector<CaptureDeviceInfo>{missing}; };
    platform.audioDevices = [] { return std::vector<CaptureDeviceInfo>{}; };
    platform.defaultVideoDevice = [&] { return std::optional<CaptureDeviceInfo>(missing); };
    platform.defaultAudioDevice = [] { return std::optional<CaptureDeviceInfo>(); };
    // Without an opener of the test's own, the capture takes its default way to a camera.
    platform.makeCapture = [] { return std::make_unique<V4L2CameraCapture>(); };
    CameraRecorderWindow window(std::move(platform));
    window.start();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.alertShown(); }, 10));
    EXPECT_FALSE(window.recordEnabled());
    // A recording asked of a capture without a camera still ends, once, with the reason.
    std::vector<CaptureReport> reports;
    window.recorder()->startRecordScreenWithComplention(
        [&](const QUrl& v, const QUrl& a, const QString& e) { reports.push_back({v, a, e}); });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !reports.empty(); }, 5));
    // As above, a second report would have to arrive in this time to be caught.
    testsupport::pumpMainFor(0.1);
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_TRUE(reports[0].video.isEmpty());
    EXPECT_FALSE(reports[0].error.isEmpty());
}

TEST(V4L2CameraCaptureOnDevice, RecordsTheFirstV4L2Camera)
{
    const auto cameras = media::cameraDevices();
    if (cameras.empty())
        GTEST_SKIP() << "no V4L2 camera node (/dev/video*) on this machine; the window recorded a movie file instead";
    const CaptureDeviceInfo camera{cameras.front().path, cameras.front().name, {}};
    V4L2CameraCapture capture;
    capture.setDefaultSavePath(testsupport::makeTempFolder(QStringLiteral("camera_device")));
    // Empty until the handler answers, which keeps "no answer yet" apart from "did not start".
    std::optional<bool> started;
    // No microphone is passed: this test checks pictures only.
    capture.startSessionWithDevice(camera, std::nullopt, [&](bool ok) { started = ok; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return started.has_value(); }, 15));
    ASSERT_TRUE(*started) << camera.localizedName.toStdString() << " does not start";
    std::cout << "[ camera ] " << camera.uniqueID.toStdString() << " in " << capture.modeDescription().toStdString()
              << "\n";
    std::optional<CaptureReport> report;
    capture.startRecordScreenWithComplention([&](const QUrl& v, const QUrl& a, const QString& e) { report = {v, a, e}; });
    testsupport::pumpMainFor(2.0);
    capture.stopRecording();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return report.has_value(); }, 20));
    EXPECT_TRUE(report->error.isEmpty()) << report->error.toStdString();
    const Movie movie = readMovie(report->video.toLocalFile(), false);
    // The camera's rate is not known here, so the movie is held against the capture's own count
    // instead of a fixed number.
    EXPECT_EQ(int64_t(movie.frames), capture.recordedFrames());
    EXPECT_EQ(movie.size, capture.videoSize());
    capture.stopSession();
}

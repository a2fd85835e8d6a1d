// The capture engine's rules and its recording state machine, with outputs,
// windows and encoders of the test's own.

#include "recorders/devices/AVEncoder.h"
#include "recorders/screen/ScreenRecorder.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace {

// Checks the recorder's fixed rules for sizes, bit rates, crops and sound levels, then its start,
// pause and stop behaviour, without a real screen, sound device or movie file. Rig builds a
// Platform whose hooks return made-up displays and windows, a FakeOutput for files and a real
// AVEncoder over a CountingWriter. What these see goes into an OutputLog and a frame counter held
// by shared pointer, so a test can read them after the recorder has dropped its outputs. State
// tests start a session, call record, stop, and then settle, which pumps the main loop until the
// completion has come.
struct OutputLog {
    std::vector<media::CaptureSettings> settings;
    QStringList paths;
    int pauses = 0, resumes = 0, stops = 0;
    // The two ways to fail: failStart refuses in startRecording, while failAtEnd is the error text
    // handed over when a running recording stops.
    bool failStart = false;
    QString failAtEnd;
};

// Finishes inside stopRecording, so the recorder has to cope with a completion that arrives before
// its own stop call has returned.
class FakeOutput final : public media::CaptureFileOutput {
public:
    FakeOutput(std::shared_ptr<OutputLog> log, const media::CaptureSettings& s) : m_log(std::move(log))
    {
        m_log->settings.push_back(s);
    }
    bool startRecording(const QString& path, Finished finished, QString* error) override
    {
        // A refusal only fills in the error and returns false. The finished callback is neither
        // kept nor called, so the recorder must report this failure itself.
        if (m_log->failStart) {
            *error = QStringLiteral("refused");
            return false;
        }
        m_path = path;
        m_finished = std::move(finished);
        m_log->paths.append(path);
        m_recording = true;
        return true;
    }
    void pauseRecording() override
    {
        ++m_log->pauses;
        m_paused = true;
    }
    void resumeRecording() override
    {
        ++m_log->resumes;
        m_paused = false;
    }
    bool isRecordingPaused() const override { return m_paused; }
    bool isRecording() const override { return m_recording; }
    void stopRecording() override
    {
        // A stop without a running recording does nothing, so each successful start leads to at
        // most one finished call.
        if (!m_recording)
            return;
        ++m_log->stops;
        // Cleared before the callback runs, so code called from there already sees the output as
        // stopped and a nested stop returns at once.
        m_recording = false;
        // The path is passed even with an error, which lets tests check what the recorder does
        // with a file that failed late.
        m_finished(m_path, m_log->failAtEnd);
    }
    // A fixed value that the display test expects to get back from the recorder's duration().
    double recordedDuration() const override { return 2.5; }
    void setAudioVolume(int, float) override {}
    void setSampleObserver(SampleObserver) override {}

private:
    std::shared_ptr<OutputLog> m_log;
    Finished m_finished;
    QString m_path;
    bool m_recording = false, m_paused = false;
};

// Counts what the frame encoder hands on.
class CountingWriter final : public AVEncoderWriter {
public:
    explicit CountingWriter(std::shared_ptr<int> count) : m_count(std::move(count)) {}
    bool startWriting() override { return true; }
    bool appendPixelBuffer(const media::PixelBufferPtr&, const foundation::MediaTime&) override
    {
        // The counter belongs to the test as well, so the total can still be read once the encoder
        // and its writer are gone.
        ++*m_count;
        return true;
    }
    bool finishWriting() override { return true; }
    QString errorText() const override { return {}; }

private:
    std::shared_ptr<int> m_count;
};

// The hooks capture this Rig by pointer and read its fields when called, so a test can change a
// field between steps. The Rig must stay in place and outlive the recorder that holds the
// platform.
struct Rig {
    std::shared_ptr<OutputLog> log = std::make_shared<OutputLog>();
    std::shared_ptr<int> frames = std::make_shared<int>(0);
    QSize windowSize = QSize(900, 500);
    bool windowVisible = true;
    QSize encoderSize;
    QStringList missingSources;

    ScreenRecorder::Platform platform()
    {
        ScreenRecorder::Platform p;
        p.displays = [] {
            // The second display starts where the first ends and is less tall (1024 against 1080),
            // so a crop computed with the wrong display's origin or height gives a different
            // rectangle.
            return std::vector<RecorderDisplay>{{1, QRect(0, 0, 1920, 1080), 1.0}, {2, QRect(1920, 0, 1280, 1024), 1.0}};
        };
        // A source is available unless the test has listed it as missing; the error text is left
        // unset.
        p.audioSourceAvailable = [this](const QString& source, QString*) { return !missingSources.contains(source); };
        p.makeFileOutput = [this](const media::CaptureSettings& s) { return std::make_unique<FakeOutput>(log, s); };
        // A hidden window gives a null image, which is how the recorder comes to start without a
        // first picture.
        p.windowImage = [this](unsigned long) {
            if (!windowVisible)
                return QImage();
            QImage image(windowSize, QImage::Format_RGB32);
            image.fill(Qt::darkCyan);
            return image;
        };
        p.windowVisible = [this](unsigned long) { return windowVisible; };
        p.makeEncoder = [this](const QString& path, const QSizeF& size, float fps, uint64_t level) {
            encoderSize = size.toSize();
            // The frame encoder is the real one and only its writer is replaced, so its frame
            // handling is tested while nothing reaches the disk.
            return AVEncoder::encoderWithWriter(std::make_unique<CountingWriter>(frames), path, size, fps, level);
        };
        return p;
    }
};

struct Completion {
    int calls = 0;
    QUrl video, audio;
    QString error;
};

ScreenRecorder::Hander recordInto(const std::shared_ptr<Completion>& c)
{
    // The handler holds its own reference to the record, so a late completion is still counted.
    return [c](const QUrl& video, const QUrl& audio, const QString& error) {
        ++c->calls;
        c->video = video;
        c->audio = audio;
        c->error = error;
    };
}

TEST(ScreenRecorderRules, QualityPresetsAndBitRates)
{
    // For example quality 0 at level 2 keeps the 2000 × 1000 input and gives 2000 × 1000 × 9 × 1.2
    // = 21,600,000 bits a second. Without an input size it falls back to 7680 × 4320. Only the
    // quality 0 rows carry the extra 1.2, and the unknown level 5 gets the values of level 1.
    struct Case {
        int quality, level;
        QSize input, target;
        double bitRate;
        int keyInterval;
    } cases[] = {
        {0, 2, QSize(2000, 1000), QSize(2000, 1000), 2000.0 * 1000 * 9.0 * 1.2, 15},
        {0, 1, QSize(), QSize(7680, 4320), 7680.0 * 4320 * 4.0 * 1.2, 45},
        {1, 0, QSize(640, 400), QSize(1920, 1080), 1920.0 * 1080 * 2.0, 90},
        {3, 1, QSize(640, 400), QSize(1280, 720), 1280.0 * 720 * 4.0, 45},
        {2, 5, QSize(640, 400), QSize(1280, 720), 1280.0 * 720 * 4.0, 45},
    };
    for (const auto& c : cases) {
        // The rate of 24 is passed through; the expected bit rates and key intervals do not depend
        // on it.
        const auto s = ScreenRecorder::outputSettings(c.quality, c.level, 24, c.input);
        EXPECT_EQ(s.targetSize, c.target) << c.quality << "/" << c.level;
        EXPECT_DOUBLE_EQ(s.averageBitRate, c.bitRate) << c.quality << "/" << c.level;
        EXPECT_EQ(s.maxKeyFrameInterval, c.keyInterval);
        EXPECT_EQ(s.fps, 24);
    }
    EXPECT_TRUE(ScreenRecorder::useHignQualityForModel(QStringLiteral("MacBookPro15,1")));
    EXPECT_FALSE(ScreenRecorder::useHignQualityForModel(QStringLiteral("MacBookAir7,2")));
    EXPECT_TRUE(ScreenRecorder::useHignQualityForModel(QStringLiteral("iMacADP1,1")));
    EXPECT_TRUE(ScreenRecorder::useHignQualityForModel(QString()));
}

TEST(ScreenRecorderRules, CropInTopLeftPixels)
{
    // An exact 16:9 crop gives up one point of width. At the left edge the point comes off the
    // left side (x 0 to 1, the right edge stays at 1600), elsewhere off the right. 1600 × 901 is
    // not 16:9 and is left alone.
    EXPECT_EQ(ScreenRecorder::adjustedCropRect(QRectF(0, 50, 1600, 900)), QRectF(1, 50, 1599, 900));
    EXPECT_EQ(ScreenRecorder::adjustedCropRect(QRectF(20, 50, 1600, 900)), QRectF(20, 50, 1599, 900));
    EXPECT_EQ(ScreenRecorder::adjustedCropRect(QRectF(0, 50, 1600, 901)), QRectF(0, 50, 1600, 901));

    const RecorderDisplay main{1, QRect(0, 0, 1920, 1080), 1.0};
    const RecorderDisplay second{2, QRect(1920, 0, 1280, 1024), 1.0};
    // Scale 2 with the display's rectangle in pixels: the crop's points are doubled, the origin is
    // not. The crop (10, 20, 300, 200) starts at x = 3200 + 20 and y = 1800 − (20 + 200) × 2 =
    // 1360.
    const RecorderDisplay retina{3, QRect(3200, 0, 2880, 1800), 2.0};
    // Crops count from the bottom left, results from the top left of the whole desktop. On the
    // main display, 200 up and 400 high gives y = 1080 − 200 − 400 = 480; on the second, x gains
    // its origin, 1920 + 10 = 1930.
    struct Case {
        RecorderDisplay display;
        QRectF crop;
        QRect pixels;
    } cases[] = {
        {main, QRectF(), QRect(0, 0, 1920, 1080)},
        {main, QRectF(100, 200, 640, 400), QRect(100, 480, 640, 400)},
        {main, QRectF(0, 0, 320, 180), QRect(1, 900, 319, 180)}, // 16:9 loses a point
        {second, QRectF(10, 24, 300, 200), QRect(1930, 800, 300, 200)},
        {second, QRectF(), QRect(1920, 0, 1280, 1024)},
        {retina, QRectF(10, 20, 300, 200), QRect(3220, 1360, 600, 400)},
        // Past the display's edges: cut to the display.
        {main, QRectF(1800, 1000, 300, 200), QRect(1800, 0, 120, 80)},
        {second, QRectF(-50, -30, 200, 100), QRect(1920, 954, 150, 70)},
    };
    // In the last case the crop begins 30 below the display: its top is 1024 + 30 − 100 = 954, and
    // only the 70 rows down to 1024 remain.
    for (const auto& c : cases)
        EXPECT_EQ(ScreenRecorder::cropRectInPixels(c.crop, c.display), c.pixels) << c.crop.x() << "," << c.crop.y();
}

TEST(ScreenRecorderRules, SnapshotOutputSizes)
{
    bool best = true;
    // Too tall a source is scaled to 1080 rows with its shape kept: 2880 × 1080 / 1800 = 1728. The
    // flag is cleared because the picture was made smaller.
    EXPECT_EQ(ScreenRecorder::outputSizeForSource(QSize(2880, 1800), 1, &best), QSize(1728, 1080));
    EXPECT_FALSE(best);
    // Set again, since the call above cleared it and the next check needs to show that an unscaled
    // size leaves it true.
    best = true;
    EXPECT_EQ(ScreenRecorder::outputSizeForSource(QSize(1000, 600), 1, &best), QSize(1000, 600));
    EXPECT_TRUE(best);
    EXPECT_EQ(ScreenRecorder::outputSizeForSource(QSize(1280, 960), 1, nullptr), QSize(1280, 960));
    // An empty source comes back unchanged; its zero height must not end up as a divisor.
    EXPECT_EQ(ScreenRecorder::outputSizeForSource(QSize(0, 0), 1, nullptr), QSize(0, 0));
    EXPECT_EQ(ScreenRecorder::outputSizeForSource(QSize(1600, 2400), 2, nullptr), QSize(720, 1080));
}

TEST(ScreenRecorderRules, MeterMaths)
{
    // Each channel counts as dB + 100, the channels are averaged and the result halved: −20 and
    // −40 give (80 + 60) / 2 / 2 = 35. A silent channel at minus infinity is left out of the
    // average, so −10 beside it gives 90 / 2 = 45 and not 22.5. With no sounding channel the level
    // is 0.
    struct Case {
        std::vector<float> db;
        std::vector<bool> enabled;
        float level;
    } cases[] = {
        {{0.0f}, {}, 50.0f},
        {{-100.0f}, {}, 0.0f},
        {{-INFINITY}, {}, 0.0f},
        {{-20.0f, -40.0f}, {}, 35.0f},
        {{-20.0f, -40.0f}, {true, false}, 40.0f},
        {{-10.0f, -INFINITY}, {}, 45.0f},
    };
    for (const auto& c : cases)
        EXPECT_FLOAT_EQ(ScreenRecorder::meterLevel(c.db, c.enabled), c.level);
    // A full-scale sine is 3 dB below full power; silence has none.
    std::vector<float> samples(2 * 4410);
    // The two channels are interleaved. Only the even places are filled, so the second channel
    // stays at zero and must come out as infinite.
    for (size_t i = 0; i < 4410; ++i)
        samples[2 * i] = float(std::sin(2 * M_PI * 441.0 * double(i) / 44100));
    const auto db = ScreenRecorder::averagePowerDb(samples.data(), 4410, 2);
    // The mean square of a sine of amplitude 1 is a half, and 10 × log10(0.5) is −3.01.
    EXPECT_NEAR(db[0], -3.01, 0.01);
    EXPECT_TRUE(std::isinf(db[1]));
}

class ScreenRecorderStates : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The Record/Video part does not exist yet; the recorder has to create it when a recording
        // starts.
        folder = testsupport::makeTempFolder(QStringLiteral("recorder")) + QStringLiteral("/Record/Video");
        recorder = std::make_unique<ScreenRecorder>(rig.platform());
        recorder->setDefaultSavePath(folder);
        recorder->setFps(30);
    }
    bool startDisplay(const QRectF& crop = QRectF(), uint32_t display = 0,
                      const QStringList& audios = {QString(), QStringLiteral("@DEFAULT_MONITOR@")})
    {
        int calls = 0;
        bool ok = false;
        const bool started = recorder->startSessionWithDisplayID(display, audios, crop, true, [&](bool result) {
            ++calls;
            ok = result;
        });
        // The handler must have run before the start call returned, once, and with the same
        // result. That also makes its references to the local variables valid.
        EXPECT_EQ(calls, 1);
        EXPECT_EQ(ok, started);
        return started;
    }
    std::shared_ptr<Completion> record()
    {
        // When the start is refused the completion has already been filled in on return; otherwise
        // the caller stops the recording and settles.
        auto c = std::make_shared<Completion>();
        recorder->startRecordScreenWithComplention(recordInto(c));
        return c;
    }
    void settle(const std::shared_ptr<Completion>& c)
    {
        // ASSERT_TRUE returns from the function it stands in, so settle has to return void.
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return c->calls > 0; }, 20));
        testsupport::pumpMainFor(0.1); // a second call would come now
    }

    // Declared before the recorder and so destroyed after it, which keeps the hooks' pointer to
    // the Rig valid for the recorder's whole life.
    Rig rig;
    QString folder;
    std::unique_ptr<ScreenRecorder> recorder;
};

TEST_F(ScreenRecorderStates, DisplayRecordingStartPauseResumeStop)
{
    ASSERT_TRUE(startDisplay(QRectF(10, 24, 300, 200), 2));
    EXPECT_EQ(recorder->captureRect(), QRect(1930, 800, 300, 200));
    auto c = record();
    ASSERT_TRUE(recorder->isRecording());
    ASSERT_EQ(rig.log->settings.size(), 1u);
    const auto& s = rig.log->settings[0];
    EXPECT_EQ(s.area, QRect(1930, 800, 300, 200));
    EXPECT_EQ(QSize(s.video.width, s.video.height), QSize(300, 200));
    EXPECT_EQ(s.audioSources, (QStringList{QString(), QStringLiteral("@DEFAULT_MONITOR@")}));
    EXPECT_EQ(s.fps, 30);
    const QFileInfo file(rig.log->paths.value(0));
    EXPECT_TRUE(QDir(folder).exists());
    EXPECT_EQ(file.suffix(), QStringLiteral("mp4"));
    // The name is 36 upper-case hex digits and dashes, the length of a UUID without braces, then a
    // dash and ten digits.
    EXPECT_TRUE(file.completeBaseName().contains(QRegularExpression(QStringLiteral("^[0-9A-F-]{36}-\\d{10}$"))))
        << file.completeBaseName().toStdString();

    // Each call is made twice. The repeated one must stop at the recorder, so the output counts
    // one pause and one resume.
    recorder->pauseRecording();
    recorder->pauseRecording();
    EXPECT_TRUE(recorder->isPaused());
    recorder->resumeRecording();
    recorder->resumeRecording();
    EXPECT_EQ(rig.log->pauses, 1);
    EXPECT_EQ(rig.log->resumes, 1);
    EXPECT_FLOAT_EQ(recorder->duration(), 2.5f);
    recorder->stopRecording();
    EXPECT_FALSE(recorder->isRecording());
    settle(c);
    EXPECT_EQ(c->calls, 1);
    EXPECT_EQ(c->video.toLocalFile(), file.filePath());
    EXPECT_TRUE(c->audio.isEmpty());
    EXPECT_TRUE(c->error.isEmpty());
}

TEST_F(ScreenRecorderStates, StopWhilePausedAndFailingOutputsEndInOneCompletion)
{
    // One session serves all three recordings below; a finished or failed recording does not end
    // it.
    ASSERT_TRUE(startDisplay());
    auto paused = record();
    recorder->pauseRecording();
    recorder->stopRecording();
    settle(paused);
    EXPECT_EQ(paused->calls, 1);
    // The stop has to clear the paused state too, or the next recording would begin paused.
    EXPECT_FALSE(recorder->isPaused());

    rig.log->failAtEnd = QStringLiteral("disk full");
    auto failing = record();
    recorder->stopRecording();
    settle(failing);
    EXPECT_EQ(failing->calls, 1);
    EXPECT_EQ(failing->error, QStringLiteral("disk full"));
    EXPECT_FALSE(failing->video.isEmpty());

    rig.log->failStart = true;
    auto refused = record();
    // No settle here: the refusal completes inside the start call itself.
    EXPECT_EQ(refused->calls, 1);
    EXPECT_FALSE(refused->error.isEmpty());
    EXPECT_FALSE(recorder->isRecording());
    // A stop with nothing running must not complete the refused recording a second time.
    recorder->stopRecording();
    testsupport::pumpMainFor(0.1);
    EXPECT_EQ(refused->calls, 1);
}

TEST_F(ScreenRecorderStates, RefusedStarts)
{
    // A missing sound source or display, and any session while recording.
    rig.missingSources = {QStringLiteral("usb-mic")};
    EXPECT_FALSE(startDisplay(QRectF(), 0, {QStringLiteral("usb-mic")}));
    EXPECT_FALSE(recorder->isRunning());
    // The Rig has only displays 1 and 2, so 7 is unknown.
    EXPECT_FALSE(startDisplay(QRectF(), 7, {}));
    int calls = 0;
    // A failure adds 1 and a success 10, so a total of 1 proves a single call that reported
    // failure.
    EXPECT_FALSE(recorder->startSessionWithWindow(0, {}, false, {}, [&](bool ok) { calls += ok ? 10 : 1; }));
    EXPECT_EQ(calls, 1);

    ASSERT_TRUE(startDisplay(QRectF(100, 200, 640, 400)));
    auto c = record();
    // The refused session must leave the running one as it was, including its rectangle with y =
    // 1080 − 200 − 400 = 480.
    EXPECT_FALSE(startDisplay(QRectF(), 2, {}));
    EXPECT_EQ(recorder->captureRect(), QRect(100, 480, 640, 400));
    EXPECT_TRUE(recorder->isRecording());
    recorder->stopRecording();
    settle(c);

    // A folder that cannot be made.
    QFile blocker(testsupport::makeTempFolder(QStringLiteral("blocked")) + QStringLiteral("/file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The path leads through an ordinary file, so no folder can be created there whatever the
    // user's rights.
    recorder->setDefaultSavePath(blocker.fileName() + QStringLiteral("/inside"));
    auto noFolder = record();
    EXPECT_EQ(noFolder->calls, 1);
    EXPECT_FALSE(noFolder->error.isEmpty());
}

TEST_F(ScreenRecorderStates, WindowRecordingWithoutSound)
{
    ASSERT_TRUE(recorder->startSessionWithWindow(42, {}, false, {}, {}));
    EXPECT_FALSE(recorder->needAudio());
    auto c = record();
    // The encoder takes its size from the window's first picture, grabbed when the recording
    // starts.
    EXPECT_EQ(rig.encoderSize, QSize(900, 500));
    // The frames are taken by direct calls without pumping, so a timer cannot add any and the
    // count is exact.
    for (int i = 0; i < 5; ++i)
        recorder->processImage();
    EXPECT_EQ(recorder->frameIndex(), 5); // the loop's first frame and five more
    recorder->stopRecording();
    settle(c);
    EXPECT_EQ(c->calls, 1);
    EXPECT_EQ(*rig.frames, 6);
    EXPECT_TRUE(c->audio.isEmpty());
    EXPECT_TRUE(c->error.isEmpty());
    EXPECT_EQ(c->video.toLocalFile().section(QLatin1Char('.'), -1), QStringLiteral("mp4"));
    // The last frame's index over the rate, 5 / 30, and not the number of frames over the rate.
    EXPECT_NEAR(recorder->duration(), 5.0f / 30, 1e-6);
}

TEST_F(ScreenRecorderStates, WindowRecordingWaitsForBothSides)
{
    ASSERT_TRUE(recorder->startSessionWithWindow(42, {QString()}, false, {}, {}));
    EXPECT_TRUE(recorder->needAudio());
    auto c = record();
    // With a sound source the window's sound goes to a file output of its own, beside the picture
    // that passes through the encoder.
    ASSERT_EQ(rig.log->paths.size(), 1);
    EXPECT_TRUE(rig.log->paths[0].endsWith(QStringLiteral(".m4a")));
    recorder->stopRecording();
    settle(c);
    EXPECT_EQ(c->calls, 1);
    EXPECT_EQ(c->audio.toLocalFile(), rig.log->paths[0]);
    // Picture and sound differ only in their suffix, so the two files can be matched by name.
    EXPECT_EQ(QFileInfo(c->video.toLocalFile()).completeBaseName(), QFileInfo(rig.log->paths[0]).completeBaseName());

    // A sound side that fails: still one completion, with the sound's error and the picture.
    ASSERT_TRUE(recorder->startSessionWithWindow(42, {QString()}, false, {}, {}));
    rig.log->failAtEnd = QStringLiteral("source gone");
    auto failed = record();
    // Pausing first also takes the failing sound side through a stop from the paused state.
    recorder->pauseRecording();
    recorder->stopRecording();
    settle(failed);
    EXPECT_EQ(failed->calls, 1);
    EXPECT_EQ(failed->error, QStringLiteral("source gone"));
    EXPECT_FALSE(failed->video.isEmpty());
    // The fake output did hand over a path, but the recorder drops it when the sound failed, so
    // nobody is given a broken file.
    EXPECT_TRUE(failed->audio.isEmpty());
}

// A window recorded through the frame encoder, paused for a while and
// resumed: its pictures follow the running time (the pause left out), and
// none pile up after the pause to make up for it.
TEST_F(ScreenRecorderStates, AWindowPausedAndResumedHasThePicturesOfItsRunningTime)
{
    recorder->setFps(10);
    ASSERT_TRUE(recorder->startSessionWithWindow(42, {}, false, {}, {}));
    auto c = record();
    QElapsedTimer running;
    running.start();
    testsupport::pumpMainFor(1.0);
    recorder->pauseRecording();
    // Read right after the pause, so this is the first stretch of running time; the second is
    // added after the stop.
    double ran = running.elapsed() / 1000.0;
    testsupport::pumpMainFor(1.5);
    // Taken at the end of the pause. At 10 a second, 250 ms after the resume allow ceil(2.5) + 1 =
    // 4 new pictures, while making up for the pause would add about 15.
    const int64_t beforeResume = recorder->frameIndex();
    recorder->resumeRecording();
    running.restart();
    testsupport::pumpMainFor(0.25);
    // A quarter of a second after the resume: its own pictures, not the pause's 15 as well.
    EXPECT_LE(recorder->frameIndex() - beforeResume, int64_t(std::ceil(running.elapsed() / 100.0)) + 1);
    testsupport::pumpMainFor(0.75);
    recorder->stopRecording();
    ran += running.elapsed() / 1000.0;
    settle(c);
    const int pictures = *rig.frames;
    // For 2.0 s of running time the two bounds allow 16 to 21 pictures: up to a fifth may be lost
    // on a busy machine, but hardly any may be extra.
    EXPECT_LE(pictures, int(std::ceil(ran * 10)) + 1) << "ran " << ran << " s";
    EXPECT_GE(pictures, int(ran * 10 * 0.8)) << "ran " << ran << " s";
    // The first picture has index 0, so 20 pictures last 19 / 10 = 1.9 s by this measure.
    EXPECT_NEAR(recorder->duration(), double(pictures - 1) / 10, 1e-6);
}

TEST_F(ScreenRecorderStates, HiddenWindowTakesNoFirstFrameAndIsReportedOnce)
{
    std::vector<bool> reports;
    rig.windowVisible = false;
    ASSERT_TRUE(recorder->startSessionWithWindow(
        42, {}, false, [&](unsigned long window, bool visible) {
            EXPECT_EQ(window, 42u);
            reports.push_back(visible);
        },
        {}));
    auto c = record();
    // Without a picture to measure, the encoder falls back to 1280 × 960.
    EXPECT_EQ(rig.encoderSize, QSize(1280, 960)); // no first picture
    recorder->processImage();
    // −1 stands for no frame yet, so the first one taken gets index 0.
    EXPECT_EQ(recorder->frameIndex(), -1);
    // The window was looked at more than once by now, but only a change of visibility is reported.
    EXPECT_EQ(reports, (std::vector<bool>{false}));
    recorder->pauseRecording();
    rig.windowVisible = true;
    // Visibility is followed during a pause as well: the return is reported although no frame is
    // taken.
    recorder->processImage();
    EXPECT_EQ(reports, (std::vector<bool>{false, true}));
    EXPECT_EQ(recorder->frameIndex(), -1); // paused
    recorder->resumeRecording();
    recorder->processImage();
    EXPECT_EQ(recorder->frameIndex(), 0);
    recorder->stopRecording();
    settle(c);
    EXPECT_EQ(c->calls, 1);
}

} // namespace

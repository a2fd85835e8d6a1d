// The capture engine on a real X server (Xvfb) and a private sound server
// whose default source is a 440 Hz sine: a whole-screen recording with the
// microphone and a 1000 Hz tone played into the sink, an area, one window,
// and a recording whose process is killed. Run by the "OnX" CTest entry on
// Qt's X11 platform; on any other platform these tests have nothing to
// capture and skip.

#include "recorders/screen/ScreenRecorder.h"
#include "recorders/screen/ScreenRecordAccessable.h"
#include "recorders/screen/ScreenRecorderWindow.h"
#include "recorders/screen/SelectRectView.h"
#include "recorders/devices/RecordTimerWindow.h"
#include "shell/GeneralSettings.h"
#include "uikit/BasePopView.h"

#include "Core/Project/VEProject.h"
#include "editor/EditViewController.h"
#include "editor/EditWindow.h"
#include "projects/EditorProjectManager.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLMediaSource.h"

#include "platform/audio/AudioCaptureStream.h"
#include "platform/audio/AudioOutputStream.h"
#include "platform/media/AssetReader.h"
#include "platform/media/DesktopWindows.h"
#include "platform/media/ScreenCapture.h"
#include "support/ChildProcess.h"
#include "support/PulseTestServer.h"
#include "support/SmallDisk.h"
#include "support/TestSupport.h"
#include "support/ToneShare.h"
#include "app/recorders/WindowStateSetter.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QCursor>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimer>
#include <QWidget>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>

namespace {

using testsupport::toneShare;

constexpr QColor kWindowColour(200, 40, 90);

bool onX()
{
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

struct Recorded {
    bool done = false;
    QUrl video, audio;
    QString error;
    double elapsed = 0; // seconds from the start request to the stop request
};

// A plain coloured window at a known place (no window manager moves it).
std::unique_ptr<QWidget> showWindow(const QRect& geometry)
{
    auto window = std::make_unique<QWidget>();
    window->setWindowFlag(Qt::FramelessWindowHint);
    QPalette palette = window->palette();
    palette.setColor(QPalette::Window, kWindowColour);
    window->setPalette(palette);
    window->setAutoFillBackground(true);
    window->setGeometry(geometry);
    window->show();
    testsupport::pumpMainUntil([&] { return window->isVisible(); }, 5);
    testsupport::pumpMainFor(0.5); // drawn and on screen
    return window;
}

// A window of noise, new every 30 ms: pictures that do not compress, so a
// recording of it fills a disk quickly.
std::unique_ptr<QWidget> showNoise(const QRect& geometry)
{
    auto window = showWindow(geometry);
    auto* timer = new QTimer(window.get());
    QObject::connect(timer, &QTimer::timeout, window.get(), [shown = window.get()] {
        QImage noise(shown->size(), QImage::Format_RGB32);
        for (int y = 0; y < noise.height(); ++y)
            QRandomGenerator::global()->fillRange(reinterpret_cast<quint32*>(noise.scanLine(y)), noise.width());
        QPalette palette = shown->palette();
        palette.setBrush(QPalette::Window, QBrush(noise));
        shown->setPalette(palette);
        shown->update();
    });
    timer->start(30);
    return window;
}

// Starts recording through a started session; the completion lands in the result.
std::shared_ptr<Recorded> startRecording(ScreenRecorder& recorder)
{
    auto result = std::make_shared<Recorded>();
    recorder.startRecordScreenWithComplention([result](const QUrl& video, const QUrl& audio, const QString& error) {
        result->done = true;
        result->video = video;
        result->audio = audio;
        result->error = error;
    });
    return result;
}

// Records through a started session for `seconds` (or, given `enough`, until
// it holds, for `seconds` at most) and waits for the completion.
Recorded recordFor(ScreenRecorder& recorder, double seconds, const std::function<bool()>& enough = {})
{
    const auto result = startRecording(recorder);
    EXPECT_TRUE(recorder.isRecording());
    QElapsedTimer clock;
    clock.start();
    if (enough)
        EXPECT_TRUE(testsupport::pumpMainUntil(enough, seconds));
    else
        testsupport::pumpMainFor(seconds);
    recorder.stopRecording();
    result->elapsed = clock.elapsed() / 1000.0;
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return result->done; }, 60));
    return *result;
}

struct MovieFacts {
    QSize size;
    int frames = 0;
    double lastFrameTime = -1;
    QColor pixelAtMiddle; // of the frame nearest the middle of the file
    std::vector<float> sound; // mono
};

MovieFacts readMovie(const QString& path, const QPoint& probe = QPoint(-1, -1))
{
    MovieFacts facts;
    auto reader = media::AssetReader::open(path);
    if (!reader)
        return facts;
    facts.size = reader->naturalSize();
    std::vector<std::pair<double, QColor>> probes;
    while (auto frame = reader->copyNextVideoSample()) {
        ++facts.frames;
        facts.lastFrameTime = frame->presentationTime;
        if (probe.x() >= 0) {
            const auto& b = frame->imageBuffer;
            const uint8_t* p = b->baseAddress() + size_t(probe.y()) * b->bytesPerRow() + size_t(probe.x()) * 4;
            probes.push_back({frame->presentationTime, QColor(p[2], p[1], p[0])});
        }
    }
    if (!probes.empty())
        facts.pixelAtMiddle = probes[probes.size() / 2].second;
    while (auto block = reader->copyNextAudioSample()) {
        const auto* s = reinterpret_cast<const int16_t*>(block->audioData.constData());
        const int frames = int(block->audioData.size() / 2 / block->audioChannels);
        for (int f = 0; f < frames; ++f) {
            float sum = 0;
            for (int c = 0; c < block->audioChannels; ++c)
                sum += s[f * block->audioChannels + c] / 32768.0f;
            facts.sound.push_back(sum / float(block->audioChannels));
        }
    }
    return facts;
}

class ScreenCaptureOnX : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!onX())
            GTEST_SKIP() << "needs Qt's X11 platform on an X server (the OnX CTest entry)";
        pulse = std::make_unique<testsupport::PulseTestServer>();
        ASSERT_TRUE(pulse->ready()) << pulse->reason();
        folder = testsupport::makeTempFolder(QStringLiteral("screen-recordings"));
        recorder.setDefaultSavePath(folder);
        recorder.setFps(30);
        recorder.setQuality(1);
    }
    std::unique_ptr<testsupport::PulseTestServer> pulse; // started only on the X server
    QString folder;
    ScreenRecorder recorder;
};

TEST_F(ScreenCaptureOnX, WholeScreenWithMicrophoneAndSystemSound)
{
    auto window = showWindow(QRect(100, 80, 320, 240));
    // The machine's own sound: a 1000 Hz tone played into the sink the monitor records.
    std::atomic<uint64_t> phase{0};
    audio::StreamFormat format;
    auto tone = audio::AudioOutputStream::open(format, [&](void* buffer, uint32_t frames) {
        auto* out = static_cast<float*>(buffer);
        for (uint32_t i = 0; i < frames; ++i) {
            const float v = 0.6f * float(std::sin(2 * M_PI * 1000.0 * double(phase++) / 44100));
            out[2 * i] = out[2 * i + 1] = v;
        }
    });
    ASSERT_TRUE(tone && tone->start());
    bool ok = false;
    ASSERT_TRUE(recorder.startSessionWithDisplayID(0, {QString(), audio::AudioCaptureStream::kSystemSoundSource},
                                                   QRectF(), true, [&](bool result) { ok = result; }));
    ASSERT_TRUE(ok);
    const Recorded r = recordFor(recorder, 5.0);
    tone->stop();
    ASSERT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    ASSERT_TRUE(r.audio.isEmpty());
    const MovieFacts movie = readMovie(r.video.toLocalFile(), QPoint(260, 200));
    EXPECT_EQ(movie.size, QSize(960, 540));
    // 5 s as the test's own clock measured them (a busy machine may stretch them a little).
    EXPECT_NEAR(r.elapsed, 5.0, 0.5);
    EXPECT_NEAR(movie.lastFrameTime + 1.0 / 30, r.elapsed, 0.2);
    EXPECT_NEAR(double(movie.sound.size()) / 44100, r.elapsed, 0.2);
    EXPECT_NEAR(movie.pixelAtMiddle.red(), kWindowColour.red(), 8);
    EXPECT_NEAR(movie.pixelAtMiddle.green(), kWindowColour.green(), 8);
    EXPECT_NEAR(movie.pixelAtMiddle.blue(), kWindowColour.blue(), 8);
    // Both tones are in the sound, and not a frequency neither of them has.
    ASSERT_GT(movie.sound.size(), 44100u);
    const std::vector<float> middle(movie.sound.begin() + 22050, movie.sound.end() - 22050);
    const double mic = toneShare(middle, 440, 44100), system = toneShare(middle, 1000, 44100),
                 neither = toneShare(middle, 700, 44100);
    // A busy machine may starve the test's own player now and then, so the
    // tones are compared with a frequency neither of them has.
    EXPECT_GT(mic, 0.01) << mic << " " << system << " " << neither;
    EXPECT_GT(system, 0.01) << mic << " " << system << " " << neither;
    EXPECT_GT(std::min(mic, system), 20 * neither) << mic << " " << system << " " << neither;
}

TEST_F(ScreenCaptureOnX, AnAreaAndOneWindowGiveTheirSizes)
{
    auto window = showWindow(QRect(200, 100, 360, 220));
    // 300 x 200 points, 60 up from the bottom of the 540-high screen.
    ASSERT_TRUE(recorder.startSessionWithDisplayID(0, {}, QRectF(50, 60, 300, 200), false, {}));
    EXPECT_EQ(recorder.captureRect(), QRect(50, 280, 300, 200));
    const Recorded area = recordFor(recorder, 1.0);
    ASSERT_TRUE(area.error.isEmpty()) << area.error.toStdString();
    EXPECT_EQ(readMovie(area.video.toLocalFile()).size, QSize(300, 200));

    ASSERT_TRUE(recorder.startSessionWithWindow(window->winId(), {QString()}, false, {}, {}));
    // Snapshots are taken on the main thread as it gets round to them: the
    // recording runs until the capture has taken 21 (a loaded machine takes
    // longer), and every one it took is in the movie.
    const Recorded one = recordFor(recorder, 30, [&] { return recorder.frameIndex() >= 20; });
    ASSERT_TRUE(one.error.isEmpty()) << one.error.toStdString();
    const MovieFacts picture = readMovie(one.video.toLocalFile(), QPoint(180, 110));
    EXPECT_EQ(picture.size, QSize(360, 220));
    EXPECT_GT(picture.frames, 20);
    EXPECT_EQ(picture.frames, recorder.frameIndex() + 1);
    EXPECT_NEAR(picture.pixelAtMiddle.red(), kWindowColour.red(), 8);
    ASSERT_FALSE(one.audio.isEmpty());
    const MovieFacts sound = readMovie(one.audio.toLocalFile());
    EXPECT_GT(toneShare(sound.sound, 440, 44100), 0.05);
}

// A window that another covers is recorded with its own picture where the other covers it, not the other's.
TEST_F(ScreenCaptureOnX, ACoveredWindowIsRecordedWithItsOwnPicture)
{
    auto window = showWindow(QRect(200, 100, 360, 220));
    auto cover = showWindow(QRect(300, 150, 300, 200));
    QPalette palette = cover->palette();
    palette.setColor(QPalette::Window, QColor(30, 200, 60));
    cover->setPalette(palette);
    cover->raise();
    testsupport::pumpMainFor(0.5);
    ASSERT_TRUE(recorder.startSessionWithWindow(window->winId(), {}, false, {}, {}));
    const Recorded one = recordFor(recorder, 30, [&] { return recorder.frameIndex() >= 10; });
    ASSERT_TRUE(one.error.isEmpty()) << one.error.toStdString();
    // (250, 110) of the window is (450, 210) on the screen, under the cover.
    const MovieFacts picture = readMovie(one.video.toLocalFile(), QPoint(250, 110));
    EXPECT_EQ(picture.size, QSize(360, 220));
    EXPECT_NEAR(picture.pixelAtMiddle.red(), kWindowColour.red(), 8);
    EXPECT_NEAR(picture.pixelAtMiddle.green(), kWindowColour.green(), 8);
}

TEST_F(ScreenCaptureOnX, AMinimisedWindowIsReportedHiddenAndShownAgain)
{
    auto window = showWindow(QRect(240, 120, 320, 200));
    const unsigned long id = window->winId();
    testsupport::WindowStateSetter states;
    ASSERT_TRUE(states.ready());
    auto listed = [&] {
        for (const media::DesktopWindow& w : media::DesktopWindows::list())
            if (w.id == id)
                return std::optional<media::DesktopWindow>(w);
        return std::optional<media::DesktopWindow>();
    };
    ASSERT_TRUE(listed());
    EXPECT_FALSE(listed()->minimized);
    EXPECT_FALSE(media::DesktopWindows::isMinimized(id));

    std::vector<bool> reports;
    ASSERT_TRUE(recorder.startSessionWithWindow(
        id, {}, false, [&](unsigned long reported, bool visible) {
            EXPECT_EQ(reported, id);
            reports.push_back(visible);
        },
        {}));
    bool done = false;
    recorder.startRecordScreenWithComplention([&](const QUrl&, const QUrl&, const QString&) { done = true; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return recorder.frameIndex() >= 3; }, 20));
    EXPECT_TRUE(reports.empty());

    // Each way of minimising, in turn: reported hidden once, and shown again
    // once the window is back while the recording is paused (as its window pauses it).
    const std::function<void(bool)> minimise[] = {[&](bool on) { states.setIconic(id, on); },
                                                  [&](bool on) { states.setHidden(id, on); }};
    for (size_t way = 0; way < std::size(minimise); ++way) {
        minimise[way](true);
        EXPECT_TRUE(media::DesktopWindows::isMinimized(id)) << way;
        EXPECT_TRUE(listed()->minimized) << way;
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return reports.size() == 2 * way + 1; }, 10)) << way;
        EXPECT_FALSE(reports.back());
        recorder.pauseRecording();
        minimise[way](false);
        EXPECT_FALSE(media::DesktopWindows::isMinimized(id)) << way;
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return reports.size() == 2 * way + 2; }, 10)) << way;
        EXPECT_TRUE(reports.back());
        recorder.resumeRecording();
    }
    recorder.stopRecording();
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return done; }, 60));
}

// The editor's screen recording: the recorder window it opens records the
// screen with the microphone, the status item's stop ends it, and the movie
// lands in the open project's media bin under its date-and-time name.
TEST_F(ScreenCaptureOnX, ARecordingFromTheEditorLandsInItsMediaBin)
{
    auto project = EditorProjectManager::manager().zip_CreateProjectWithName(QStringLiteral("Harbour cut"));
    ASSERT_TRUE(project);
    QPointer<EditViewController> controller = new EditViewController;
    controller->setProject(project);
    controller->editWindow()->resize(900, 500);
    controller->editWindow()->show();
    testsupport::pumpMainFor(0.3);
    controller->screenRecord();
    QPointer<ScreenRecorderWindow> window = controller->screenRecordWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ(controller->recodeType(), 1);
    controller->screenRecord(); // one runs already: nothing more
    EXPECT_EQ(controller->screenRecordWindow(), window.data());
    window->setRecordType(ScreenRecorderWindow::Microphone);
    window->recordAction(); // the 3 s countdown, then the recording
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recorder()->isRecording(); }, 10));
    testsupport::pumpMainFor(1.5);
    emit controller->recorderRequested(1, 2);
    const QRegularExpression stem(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$"));
    auto landed = [&]() -> std::shared_ptr<TLMediaSource> {
        for (const auto& item : ProjectEditorState::of(*project).mediaSources)
            if (item && stem.match(item->fileName).hasMatch())
                return item;
        return nullptr;
    };
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return landed() != nullptr; }, 30));
    const MovieFacts movie = readMovie(landed()->filePath);
    EXPECT_EQ(movie.size, QSize(960, 540));
    EXPECT_GT(movie.lastFrameTime, 1.0);
    EXPECT_GT(toneShare(movie.sound, 440, 44100), 0.05);
    EXPECT_EQ(controller->recodeType(), 0);
    EXPECT_EQ(controller->screenRecordWindow(), nullptr);
    // The window is closed a moment after it reported.
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return !window; }, 5));
    controller->close();
    testsupport::pumpMainFor(0.05);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void mouse(QWidget* view, QEvent::Type type, const QPoint& global, Qt::MouseButtons buttons)
{
    const QPointF local = view->mapFromGlobal(QPointF(global));
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, QPointF(global), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(view, &event);
}

// The picker on the real screen and the X server's own window list: a drag
// commits an area recorded at its size in screen pixels; a click over a window
// of the test's finds that window, and recording it gives its size.
TEST_F(ScreenCaptureOnX, ThePickerDragsAnAreaAndFindsTheWindowUnderThePointer)
{
    auto window = showWindow(QRect(520, 90, 250, 170));
    SelectRectView picker;
    std::vector<std::pair<bool, uint32_t>> reports;
    picker.setSelectHander([&](bool finished, uint32_t w, const QRectF&) { reports.push_back({finished, w}); });
    picker.show();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return picker.isVisible(); }, 5));
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(picker.geometry(), QRect(0, 0, 960, 540));
    // The screen can be recorded here: one grab of the root window says so.
    bool granted = false;
    ScreenRecordAccessable::checkAccessableForScreenRecordWithComplention([&](bool ok) { granted = ok; });
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return granted; }, 5));

    // Hovering over the test's window highlights it.
    mouse(&picker, QEvent::MouseMove, QPoint(600, 150), Qt::NoButton);
    EXPECT_EQ(picker.cropRect(), QRectF(520, 540 - 90 - 170, 250, 170));

    // A drag from (40, 300) to (337, 451) on the screen.
    mouse(&picker, QEvent::MouseButtonPress, QPoint(40, 300), Qt::LeftButton);
    mouse(&picker, QEvent::MouseMove, QPoint(200, 400), Qt::LeftButton);
    mouse(&picker, QEvent::MouseMove, QPoint(337, 451), Qt::LeftButton);
    mouse(&picker, QEvent::MouseButtonRelease, QPoint(337, 451), Qt::NoButton);
    ASSERT_TRUE(picker.didFinishPicker());
    EXPECT_EQ(reports.back(), std::make_pair(true, 0u));
    EXPECT_EQ(picker.selectRect(), QRectF(40, 540 - 451, 297, 151));
    EXPECT_EQ(picker.displayID(), 1u);
    ASSERT_TRUE(recorder.startSessionWithDisplayID(picker.displayID(), {}, picker.selectRect(), false, {}));
    EXPECT_EQ(recorder.captureRect(), QRect(40, 300, 297, 151)); // the screen's top-left pixels
    const Recorded area = recordFor(recorder, 1.0);
    ASSERT_TRUE(area.error.isEmpty()) << area.error.toStdString();
    // An odd width or height loses its last pixel to the encoder's 4:2:0 pictures.
    EXPECT_EQ(readMovie(area.video.toLocalFile()).size, QSize(296, 150));

    // Discarded, then a click over the window: that window, followed.
    picker.cancelPickerAction();
    ASSERT_FALSE(picker.didFinishPicker());
    mouse(&picker, QEvent::MouseButtonPress, QPoint(700, 200), Qt::LeftButton);
    mouse(&picker, QEvent::MouseButtonRelease, QPoint(700, 200), Qt::NoButton);
    ASSERT_TRUE(picker.didFinishPicker());
    EXPECT_EQ(picker.selectWindow(), uint32_t(window->winId()));
    EXPECT_EQ(reports.back(), std::make_pair(true, uint32_t(window->winId())));
    picker.hide(); // not in the window's own picture
    ASSERT_TRUE(recorder.startSessionWithWindow(picker.selectWindow(), {}, false, {}, {}));
    const Recorded one = recordFor(recorder, 1.0);
    ASSERT_TRUE(one.error.isEmpty()) << one.error.toStdString();
    const MovieFacts movie = readMovie(one.video.toLocalFile(), QPoint(125, 85));
    EXPECT_EQ(movie.size, QSize(250, 170));
    EXPECT_NEAR(movie.pixelAtMiddle.red(), kWindowColour.red(), 8);
}

TEST_F(ScreenCaptureOnX, AKilledRecordingStillPlays)
{
    // Started with posix_spawn, as every helper program of the suites (see ChildProcess.h).
    testsupport::ChildProcess child;
    const QString log = testsupport::makeTempFolder(QStringLiteral("child")) + QStringLiteral("/out.log");
    ASSERT_TRUE(child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RecorderChild.*")},
                            log, {QStringLiteral("TAVLO_RECORD_UNTIL_KILLED=") + folder}));
    QString path;
    QElapsedTimer since;
    QByteArray out;
    const bool reported = testsupport::pumpMainUntil(
        [&] {
            out = child.output();
            const int at = out.indexOf("RECORDING ");
            const int end = out.indexOf('\n', at);
            if (at < 0 || end < 0)
                return false;
            path = QString::fromUtf8(out.mid(at + 10, end - at - 10));
            since.start();
            return true;
        },
        60);
    ASSERT_TRUE(reported) << out.toStdString();
    testsupport::pumpMainFor(4.0);
    const double killedAt = since.elapsed() / 1000.0;
    ::kill(child.pid(), SIGKILL); // nothing of the recorder runs after this
    child.wait(10);
    const MovieFacts movie = readMovie(path);
    EXPECT_GT(movie.frames, 0);
    EXPECT_GE(movie.lastFrameTime, killedAt - 2.0) << "killed after " << killedAt << " s";
}

// The child of the kill test: records the whole screen until it is killed.
TEST(RecorderChild, RecordsUntilKilled)
{
    const QString folder = qEnvironmentVariable("TAVLO_RECORD_UNTIL_KILLED");
    if (folder.isEmpty() || !onX())
        GTEST_SKIP() << "started by ScreenCaptureOnX.AKilledRecordingStillPlays";
    ScreenRecorder recorder;
    recorder.setDefaultSavePath(folder);
    recorder.setFps(30);
    ASSERT_TRUE(recorder.startSessionWithDisplayID(0, {}, QRectF(), false, {}));
    recorder.startRecordScreenWithComplention({});
    ASSERT_TRUE(recorder.isRecording());
    QDir dir(folder);
    const QStringList files = dir.entryList({QStringLiteral("*.mp4")});
    ASSERT_EQ(files.size(), 1);
    std::printf("RECORDING %s\n", qPrintable(dir.filePath(files[0])));
    std::fflush(stdout);
    testsupport::pumpMainFor(600);
}

// A recording onto a disk that fills ends by itself when the disk is full:
// its completion says why, and the movie keeps what was written and plays.
TEST_F(ScreenCaptureOnX, ADiskThatFillsEndsTheRecordingWithWhatItWrote)
{
    const testsupport::SmallDiskRun run =
        testsupport::runOnSmallDisk(2 * 1024 * 1024, QStringLiteral("RecorderOnSmallDisk.*"), 120);
    EXPECT_TRUE(run.passed) << run.output.toStdString();
}

// The child of the full-disk test: the whole screen, with a window of noise
// and the microphone, recorded onto its small disk until the disk is full.
TEST(RecorderOnSmallDisk, KeepsWhatItWroteAndSaysWhy)
{
    const QString folder = testsupport::smallDiskFolder();
    if (folder.isEmpty() || !onX())
        GTEST_SKIP() << "run by ScreenCaptureOnX.ADiskThatFillsEndsTheRecordingWithWhatItWrote";
    auto noise = showNoise(QRect(0, 0, 480, 270));
    ScreenRecorder recorder;
    recorder.setDefaultSavePath(folder);
    recorder.setFps(30);
    recorder.setQuality(0);
    ASSERT_TRUE(recorder.startSessionWithDisplayID(0, {QString()}, QRectF(), false, {}));
    const auto result = startRecording(recorder);
    ASSERT_TRUE(recorder.isRecording());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return result->done; }, 60)) << "the recording never ended";
    EXPECT_TRUE(result->error.contains(QStringLiteral("No space left on device"))) << result->error.toStdString();
    EXPECT_FALSE(recorder.isRecording());
    const QString path = result->video.toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(path)) << "the movie was removed";
    const MovieFacts movie = readMovie(path);
    EXPECT_EQ(movie.size, QSize(960, 540));
    EXPECT_GE(movie.frames, 30);
    // The sound of the fragments kept (the disk holds a few seconds of this noise).
    ASSERT_GT(movie.sound.size(), 44100u);
    EXPECT_GT(toneShare(movie.sound, 440, 44100), 0.05);
}

// A sound server that dies while it records ends the recording: the
// completion names the source that went, and the movie keeps what came before.
// What came is what a second stream opened just after the recording's was
// handed: a loaded server delivers its sound late, and what it held when it
// died is lost to every stream alike.
TEST_F(ScreenCaptureOnX, AKilledSoundServerEndsTheRecordingAndNamesTheSource)
{
    ASSERT_TRUE(recorder.startSessionWithDisplayID(0, {QString()}, QRectF(), false, {}));
    const auto result = startRecording(recorder);
    ASSERT_TRUE(recorder.isRecording());
    QString reason;
    const auto witness = audio::AudioCaptureStream::open(QString(), 44100, 1, [](const float*, uint32_t) {}, &reason);
    ASSERT_TRUE(witness) << reason.toStdString();
    testsupport::pumpMainFor(3.0);
    pulse->kill();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return result->done; }, 20)) << "the recording went on";
    EXPECT_TRUE(result->error.contains(QStringLiteral("the default input was lost"))) << result->error.toStdString();
    const MovieFacts movie = readMovie(result->video.toLocalFile());
    EXPECT_NEAR(movie.lastFrameTime, 3.0, 0.5);
    const double delivered = double(witness->framesCaptured()) / 44100;
    ASSERT_GT(delivered, 0.5) << "the server gave the second stream almost nothing";
    const double kept = double(movie.sound.size()) / 44100;
    EXPECT_GE(kept, delivered - 0.1) << "the server delivered " << delivered << " s";
    EXPECT_LE(kept, 3.5);
}

// With click marks on, a grab taken while the pointer's button is down marks
// the pointer with a dark disc (60 % of the picture under it stays); with the
// button up, or the marks off, the picture is as it is.
TEST_F(ScreenCaptureOnX, AHeldButtonIsMarkedInTheGrab)
{
    auto window = showWindow(QRect(40, 60, 300, 200));
    testsupport::WindowStateSetter pointer;
    ASSERT_TRUE(pointer.ready());
    pointer.movePointer(150, 150);
    const QRect area(20, 30, 400, 300);
    const struct {
        bool marks, down;
        double kept;
    } cases[] = {{true, true, 0.6}, {true, false, 1.0}, {false, true, 1.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.marks ? "marks" : "no marks") + (c.down ? ", held" : ", up"));
        QString error;
        auto capture = media::ScreenCapture::open(area, false, &error);
        ASSERT_TRUE(capture) << error.toStdString();
        capture->setDrawClicks(c.marks);
        pointer.setButtonDown(c.down);
        testsupport::pumpMainFor(0.1);
        const media::PixelBufferPtr picture = capture->grab();
        pointer.setButtonDown(false);
        testsupport::pumpMainFor(0.1);
        ASSERT_TRUE(picture);
        const auto pixel = [&](int x, int y) {
            const uint8_t* p = picture->baseAddress() + size_t(y - area.y()) * picture->bytesPerRow() +
                               size_t(x - area.x()) * 4;
            return QColor(p[2], p[1], p[0]);
        };
        // Inside the disc (10 pixels from the pointer, clear of the pointer's own picture) and outside it.
        const QColor near = pixel(140, 150), far = pixel(150, 180);
        EXPECT_NEAR(near.red(), kWindowColour.red() * c.kept, 3);
        EXPECT_NEAR(near.green(), kWindowColour.green() * c.kept, 3);
        EXPECT_NEAR(near.blue(), kWindowColour.blue() * c.kept, 3);
        EXPECT_NEAR(far.red(), kWindowColour.red(), 3);
    }
}

// On an X server without a compositor the picker shows the screen it picks
// from, dimmed outside the area, where a see-through window shows black.
TEST_F(ScreenCaptureOnX, ThePickerShowsTheScreenItPicksFrom)
{
    auto window = showWindow(QRect(60, 50, 200, 120)); // clear of the hint in the middle
    SelectRectView picker;
    picker.show();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return picker.isVisible(); }, 5));
    testsupport::pumpMainFor(0.5);
    const QImage screen = QGuiApplication::primaryScreen()->grabWindow(0).toImage();
    const struct {
        QPoint at;
        QColor shown;
    } points[] = {
        {{70, 60}, QColor(int(kWindowColour.red() * 0.7), int(kWindowColour.green() * 0.7),
                            int(kWindowColour.blue() * 0.7))},
        {{250, 160}, QColor(int(kWindowColour.red() * 0.7), int(kWindowColour.green() * 0.7),
                            int(kWindowColour.blue() * 0.7))},
    };
    for (const auto& p : points) {
        const QColor seen = screen.pixelColor(p.at);
        EXPECT_NEAR(seen.red(), p.shown.red(), 6) << p.at.x() << "," << p.at.y();
        EXPECT_NEAR(seen.green(), p.shown.green(), 6) << p.at.x() << "," << p.at.y();
        EXPECT_NEAR(seen.blue(), p.shown.blue(), 6) << p.at.x() << "," << p.at.y();
    }
    picker.hide();
}

// A length limit of 3 s, chosen in the window's schedule, ends the recording
// 3 s after it started by the clock while every processor is busy (the
// pictures written fall behind then, and once counted the time).
TEST_F(ScreenCaptureOnX, ALengthLimitEndsTheRecordingOnTimeOnABusyMachine)
{
    GeneralSettings::defaults().setShowTimerAnimated(false);
    ScreenRecorderWindow window;
    Recorded result;
    window.setComplention([&](const QUrl& video, const QUrl& audio, const QString& error) {
        result.done = true;
        result.video = video;
        result.audio = audio;
        result.error = error;
    });
    window.start();
    window.recorder()->setDefaultSavePath(folder);
    ASSERT_TRUE(window.picker());
    window.picker()->selectCropRect(QRectF(100, 120, 640, 400));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.isVisible(); }, 5));
    window.scheduleButton()->click();
    RecordTimerWindow* schedule = RecordTimerWindow::window();
    ASSERT_TRUE(schedule->isVisible());
    schedule->durationOpenAction();
    schedule->customAction();
    schedule->hourPopView()->setIndexOfSelected(0);
    schedule->minPopView()->setIndexOfSelected(0);
    schedule->secPopView()->setIndexOfSelected(3);
    schedule->doneBtn()->click();
    ASSERT_EQ(window.recordDuration(), 3);

    std::atomic<bool> busy{true};
    std::vector<std::thread> load;
    for (unsigned i = 0; i < std::max(2u, std::thread::hardware_concurrency()); ++i)
        load.emplace_back([&busy] {
            volatile uint64_t spin = 0;
            while (busy.load(std::memory_order_relaxed))
                spin = spin + 1;
        });
    window.recordButton()->click();
    const bool ended = testsupport::pumpMainUntil([&] { return result.done; }, 30);
    busy = false;
    for (std::thread& t : load)
        t.join();
    GeneralSettings::defaults().setShowTimerAnimated(true);
    ASSERT_TRUE(ended) << "the limit did not end the recording";
    ASSERT_TRUE(result.error.isEmpty()) << result.error.toStdString();
    const MovieFacts movie = readMovie(result.video.toLocalFile());
    EXPECT_EQ(movie.size, QSize(640, 400));
    // The sound runs with the recording's clock from its start to its stop.
    EXPECT_NEAR(double(movie.sound.size()) / 44100, 3.0, 0.1);
    EXPECT_GT(movie.frames, 0);
    EXPECT_LE(movie.lastFrameTime, 3.0 + 0.1);
    std::printf("limit 3 s on a busy machine: %.3f s of sound, %d pictures, the last at %.3f s\n",
                double(movie.sound.size()) / 44100, movie.frames, movie.lastFrameTime);
}

// The X server's pointer, as the picture-in-picture tip reads it for presses
// over other applications: where it is, and that no button is down.
TEST_F(ScreenCaptureOnX, ThePointerIsReadFromTheServer)
{
    QCursor::setPos(QPoint(123, 77));
    ASSERT_TRUE(testsupport::pumpMainUntil([] { return media::DesktopWindows::pointer().position == QPoint(123, 77); }, 5));
    const media::PointerState state = media::DesktopWindows::pointer();
    EXPECT_TRUE(state.valid);
    EXPECT_FALSE(state.leftButtonDown);
}

} // namespace

// The capture engine and the window where the desktop shares the screen
// itself (a Wayland session): the system's own path (portal over D-Bus,
// PipeWire stream, capture file output) against a private D-Bus daemon, a
// private PipeWire daemon, a stand-in portal and a producer of coloured
// 400 × 240 pictures, all run by the test.

#include "recorders/screen/ScreenRecorder.h"
#include "recorders/screen/ScreenRecorderWindow.h"

#include "platform/media/AssetReader.h"
#include "platform/media/ScreenCastFixture.h"
#include "platform/media/ScreenCastPortal.h"
#include "support/TestSupport.h"

#include <QDBusConnection>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {

using screencast::kBase;
using screencast::kMark;

// Runs ScreenRecorder, then ScreenRecorderWindow, through shares that are granted, cropped, broken
// off, refused or cancelled, and decodes the movies that result. Each test builds a SharedScreen
// first, which points the portal's static connection at the private bus; recorders made after it
// use that bus through sharedPlatform. Answers come back through callbacks into Session and
// SharedRecorded, mostly while the main loop is pumped, so a test has to pump before it reads
// them. readMovie then turns the finished file into a size, a length and a few probe colours to
// compare.
struct SharedScreen {
    screencast::Services services;
    SharedScreen() { media::ScreenCastPortal::setConnection(services.clientBus()); }
    // The destructor body runs before the members are destroyed, so the portal lets go of the
    // private bus while the services behind it still exist.
    ~SharedScreen() { media::ScreenCastPortal::setConnection(QDBusConnection(QString())); }
};

// The system's platform, told that the desktop shares the screen itself.
ScreenRecorder::Platform sharedPlatform()
{
    // Starting from the system's platform and replacing one hook keeps the portal, the stream and
    // the file output real; only the question of who picks the screen is forced.
    ScreenRecorder::Platform p = ScreenRecorder::Platform::system();
    p.screenIsShared = [] { return true; };
    return p;
}

struct Session {
    // A count and not a flag, so that a second answer to the same start shows up as 2.
    int calls = 0;
    bool ok = false;
};

struct SharedRecorded {
    bool done = false;
    QUrl video;
    QString error;
};

// A file that cannot be opened leaves an invalid size, no frames and no probes, so the callers'
// size checks fail and nothing crashes.
struct Movie {
    QSize size;
    int frames = 0;
    double end = 0; // the last frame's time plus its length
    std::vector<QColor> probes; // at each probe point, of the frame nearest the middle
};

// The points are top-left pixels of the recorded picture and must lie inside it, because the read
// below has no bounds check. The rate serves only to give the last frame a length.
Movie readMovie(const QString& path, const std::vector<QPoint>& points, double fps)
{
    Movie movie;
    auto reader = media::AssetReader::open(path);
    if (!reader)
        return movie;
    movie.size = reader->naturalSize();
    std::vector<std::vector<QColor>> seen;
    while (auto frame = reader->copyNextVideoSample()) {
        ++movie.frames;
        // Overwritten by each frame, so the last one stays. With 75 frames at 30 a second the last
        // starts at 74/30 s, and the end comes to 2.5 s.
        movie.end = frame->presentationTime + 1.0 / fps;
        std::vector<QColor> colours;
        const auto& b = frame->imageBuffer;
        for (const QPoint& p : points) {
            // Rows are bytesPerRow apart, which may be more than width × 4, so the stride must
            // come from the buffer. Point (40, 30) is 30 strides plus 160 bytes in.
            const uint8_t* px = b->baseAddress() + size_t(p.y()) * b->bytesPerRow() + size_t(p.x()) * 4;
            // The bytes lie blue, green, red in memory and QColor takes red first, hence the
            // reversed order.
            colours.emplace_back(px[2], px[1], px[0]);
        }
        seen.push_back(colours);
    }
    if (!seen.empty())
        movie.probes = seen[seen.size() / 2];
    return movie;
}

void expectColour(const QColor& got, const QColor& want, const std::string& where)
{
    // Through 4:2:0 H.264 and back: a few levels.
    EXPECT_NEAR(got.red(), want.red(), 10) << where;
    EXPECT_NEAR(got.green(), want.green(), 10) << where;
    EXPECT_NEAR(got.blue(), want.blue(), 10) << where;
}

bool startSession(ScreenRecorder& recorder, const QRectF& cropRect, Session& session)
{
    // Display 0 and no sound sources. The session is captured by reference, so it must still exist
    // when the answer comes.
    recorder.startSessionWithDisplayID(0, {}, cropRect, false, [&session](bool ok) {
        ++session.calls;
        session.ok = ok;
    });
    // The desktop has not answered yet when the start call returns; the answer needs the main loop
    // to run.
    EXPECT_TRUE(recorder.isWaitingForScreenShare());
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return session.calls > 0; }, 20));
    // Pumping on after the first answer gives a wrong second one the chance to arrive before the
    // count is checked.
    testsupport::pumpMainFor(0.1);
    EXPECT_EQ(session.calls, 1);
    return session.ok;
}

std::shared_ptr<SharedRecorded> startSharedRecording(ScreenRecorder& recorder)
{
    // Shared with the callback, so a completion that comes after a failed assertion has left the
    // test still writes to live memory.
    auto result = std::make_shared<SharedRecorded>();
    recorder.startRecordScreenWithComplention([result](const QUrl& video, const QUrl&, const QString& error) {
        result->done = true;
        result->video = video;
        result->error = error;
    });
    EXPECT_TRUE(recorder.isRecording());
    return result;
}

} // namespace

TEST(ScreenRecorderSharedScreen, RecordsTheSharedPictureWholeAndCropped)
{
    SharedScreen shared;
    ASSERT_TRUE(shared.services.ready()) << shared.services.reason();
    struct Case {
        const char* name;
        QRectF cropRect; // bottom-left points of the shared picture
        QRect pixels;    // top-left pixels
        // Both points count from the corner of the recorded picture. In the cropped case the mark
        // (20, 10) is (60, 50) of the shared picture and the base (200, 80) is (240, 120), as the
        // crop starts at (40, 40).
        QPoint mark, base;
    };
    const Case cases[] = {
        {"whole", QRectF(), QRect(0, 0, 400, 240), QPoint(40, 30), QPoint(300, 200)},
        // 100 points up from the bottom, 100 high: rows 40 to 139 from the top.
        {"cropped", QRectF(40, 100, 240, 100), QRect(40, 40, 240, 100), QPoint(20, 10), QPoint(200, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScreenRecorder recorder(sharedPlatform());
        recorder.setDefaultSavePath(testsupport::makeTempFolder(QStringLiteral("shared")));
        recorder.setFps(30);
        Session session;
        ASSERT_TRUE(startSession(recorder, c.cropRect, session)) << recorder.sessionError().toStdString();
        EXPECT_EQ(recorder.captureRect(), c.pixels);
        auto result = startSharedRecording(recorder);
        QElapsedTimer clock;
        clock.start();
        testsupport::pumpMainFor(2.5);
        recorder.stopRecording();
        // Read after stopRecording has returned, so the time the stop itself takes counts as
        // recorded time. The movie's end may differ from it by 0.3 s either way.
        const double elapsed = clock.elapsed() / 1000.0;
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return result->done; }, 60));
        EXPECT_EQ(result->error, QString());
        const QString path = result->video.toLocalFile();
        ASSERT_TRUE(QFileInfo::exists(path));
        const Movie movie = readMovie(path, {c.mark, c.base}, 30);
        EXPECT_EQ(movie.size, c.pixels.size());
        EXPECT_NEAR(movie.end, elapsed, 0.3);
        // 2.5 s at 30 a second would be about 75 frames; 50 leaves room for a slow machine but
        // still fails at half the rate.
        EXPECT_GE(movie.frames, 50) << "30 a second from a producer sending 30";
        // Must be an ASSERT: a movie without frames has no probes, and the two lines below index
        // into them.
        ASSERT_EQ(movie.probes.size(), 2u);
        expectColour(movie.probes[0], kMark, "the mark");
        expectColour(movie.probes[1], kBase, "the base");
    }
}

TEST(ScreenRecorderSharedScreen, AStreamThatStopsEndsTheRecordingAndKeepsItsFile)
{
    SharedScreen shared;
    ASSERT_TRUE(shared.services.ready()) << shared.services.reason();
    ScreenRecorder recorder(sharedPlatform());
    recorder.setDefaultSavePath(testsupport::makeTempFolder(QStringLiteral("shared")));
    recorder.setFps(30);
    Session session;
    ASSERT_TRUE(startSession(recorder, QRectF(), session));
    auto result = startSharedRecording(recorder);
    testsupport::pumpMainFor(1.2);
    // Only the picture source goes away; the bus and the portal stay, so the recorder has to
    // notice the end from the stream.
    shared.services.stopProducer();
    // No stop from us: the recording ends by itself.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return result->done; }, 20));
    EXPECT_FALSE(recorder.isRecording());
    // Both are expected together: an error that tells why the recording ended, and a video that
    // can still be opened.
    EXPECT_FALSE(result->error.isEmpty());
    const QString path = result->video.toLocalFile();
    ASSERT_TRUE(QFileInfo::exists(path)) << "what was recorded reaches the hand-off";
    const Movie movie = readMovie(path, {QPoint(300, 200)}, 30);
    EXPECT_EQ(movie.size, QSize(400, 240));
    // The producer ran for about 1.2 s of the recording. The lower bound allows for a late first
    // frame, the upper one for the time taken to notice the loss.
    EXPECT_GE(movie.end, 1.0);
    EXPECT_LE(movie.end, 3.0);
}

TEST(ScreenRecorderSharedScreen, ARefusedOrDroppedShareFailsTheSessionOnce)
{
    SharedScreen shared;
    ASSERT_TRUE(shared.services.ready()) << shared.services.reason();
    {
        // This answer at the start step gives the "did not share" text; the window test's answer
        // at the source step gives the "cancelled" text instead.
        shared.services.portal().script.start = 2;
        ScreenRecorder recorder(sharedPlatform());
        Session session;
        EXPECT_FALSE(startSession(recorder, QRectF(), session));
        EXPECT_EQ(recorder.sessionError(), QStringLiteral("The desktop did not share the screen."));
        EXPECT_FALSE(recorder.isRunning());
        EXPECT_FALSE(recorder.isWaitingForScreenShare());
    }
    {
        // Stopped while the desktop's dialog is open: answered at once, and never again.
        shared.services.portal().script = {};
        ScreenRecorder recorder(sharedPlatform());
        Session session;
        // Called directly because startSession would pump until the desktop answered, and the stop
        // has to come before that.
        recorder.startSessionWithDisplayID(0, {}, QRectF(), false, [&session](bool ok) {
            ++session.calls;
            session.ok = ok;
        });
        recorder.stopSession();
        // Checked before any pumping: stopSession itself must deliver the refusal.
        EXPECT_EQ(session.calls, 1);
        EXPECT_FALSE(session.ok);
        EXPECT_EQ(recorder.sessionError(), QStringLiteral("The screen sharing was cancelled."));
        // Time for replies from the portal that are still on their way; none of them may reach the
        // callback again.
        testsupport::pumpMainFor(1.0);
        EXPECT_EQ(session.calls, 1);
        EXPECT_FALSE(recorder.isRunning());
    }
}

TEST(ScreenRecorderSharedScreen, TheWindowAsksTheDesktopAndSaysWhyWhenItRefuses)
{
    SharedScreen shared;
    ASSERT_TRUE(shared.services.ready()) << shared.services.reason();
    // The button is looked up by its text at each call, since the label may read Record or Stop.
    // With neither it returns null, hence the check before the first use.
    auto recordButton = [](ScreenRecorderWindow& window) {
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Record") || b->text() == QLatin1String("Stop"))
                return b;
        return static_cast<QPushButton*>(nullptr);
    };
    shared.services.portal().script.selectSources = 1;
    {
        ScreenRecorderWindow window(std::make_unique<ScreenRecorder::Platform>(sharedPlatform()));
        window.setRecordType(ScreenRecorderWindow::None);
        window.start();
        ASSERT_NE(recordButton(window), nullptr);
        EXPECT_TRUE(recordButton(window)->isEnabled()) << "the portal is on the bus";
        for (QPushButton* b : window.findChildren<QPushButton*>())
            if (b->text() == QLatin1String("Select Area"))
                EXPECT_TRUE(b->isHidden()) << "the desktop's dialog picks, not ours";
        window.recordAction();
        EXPECT_EQ(window.statusText(), QStringLiteral("Choose the screen or window to record."));
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return !window.recorder()->isWaitingForScreenShare(); }, 20));
        EXPECT_EQ(window.statusText(), QStringLiteral("The screen sharing was cancelled."));
        EXPECT_FALSE(window.isRecording());
        EXPECT_TRUE(recordButton(window)->isEnabled());
    }

    // Granted: the countdown, the recording, and the file at the completion.
    shared.services.portal().script = {};
    ScreenRecorderWindow window(std::make_unique<ScreenRecorder::Platform>(sharedPlatform()));
    window.setRecordType(ScreenRecorderWindow::None);
    QUrl video;
    QString error;
    bool finished = false;
    window.setComplention([&](const QUrl& v, const QUrl&, const QString& e) {
        finished = true;
        video = v;
        error = e;
    });
    window.start();
    window.recorder()->setDefaultSavePath(testsupport::makeTempFolder(QStringLiteral("shared-window")));
    window.recordAction();
    // Covers the desktop's answer and the countdown after it, as recording begins only when both
    // are over.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window.recorder()->isRecording(); }, 20));
    testsupport::pumpMainFor(1.0);
    // The same action that asked for the share now stops the recording.
    window.recordAction();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return finished; }, 30));
    EXPECT_EQ(error, QString());
    // Without probe points only the size is of interest; the frames are still decoded.
    EXPECT_EQ(readMovie(video.toLocalFile(), {}, 30).size, QSize(400, 240));

    // No portal on the bus: the window says what it needs and cannot record.
    shared.services.unpublishPortal();
    // The platform still says that the desktop shares the screen, so the missing portal alone must
    // lead to the message and the disabled button.
    ScreenRecorderWindow without(std::make_unique<ScreenRecorder::Platform>(sharedPlatform()));
    without.start();
    EXPECT_EQ(without.statusText(), QStringLiteral("Screen recording needs an X11 session."));
    EXPECT_FALSE(recordButton(without)->isEnabled());
}

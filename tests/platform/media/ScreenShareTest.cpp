// The desktop's screen sharing end to end on private services: the portal's
// answers (granted, cancelled, refused, failed calls), the shared stream's
// pictures cropped and fitted, and the ways a shared stream ends.

#include "platform/media/ScreenCastFixture.h"

#include "platform/media/AssetReader.h"
#include "platform/media/CaptureFileOutput.h"
#include "platform/media/PipeWireScreenStream.h"
#include "platform/media/ScreenCapture.h"
#include "platform/media/ScreenCastPortal.h"
#include "platform/media/ScreenShare.h"
#include "support/TestSupport.h"

#include <QDBusConnection>

#include <gtest/gtest.h>

#include <mutex>

namespace {

using screencast::kBase;
using screencast::kMark;

// Points the portal client at the private bus for the length of one test. The member is built
// before the constructor body and destroyed after the destructor body, so the connection is set
// once the bus exists and replaced while it is still up.
struct PortalOnServices {
    screencast::Services services;
    PortalOnServices() { media::ScreenCastPortal::setConnection(services.clientBus()); }
    ~PortalOnServices() { media::ScreenCastPortal::setConnection(QDBusConnection(QString())); }
};

// Counts the callbacks instead of setting a flag, so a second answer to the same share shows up.
// An empty error means the share was granted.
struct Answer {
    int calls = 0;
    QString error;
};

// Starts a share and waits for its one answer.
std::unique_ptr<media::ScreenShare> share(Answer& answer)
{
    // The callback keeps a reference to `answer`, so callers declare the Answer before the share,
    // which is then destroyed first.
    auto s = std::make_unique<media::ScreenShare>();
    s->start(true, [&answer](const QString& error) {
        ++answer.calls;
        answer.error = error;
    });
    EXPECT_TRUE(testsupport::pumpMainUntil([&] { return answer.calls > 0; }, 20));
    testsupport::pumpMainFor(0.1); // a second answer would come now
    return s;
}

// Reads one pixel stored as blue, green, red, alpha, hence red from byte 2. The producer writes 0
// in the fourth byte, so the check on 255 shows that the reader made it opaque. The buffer must
// not be null and the point must lie inside it.
QColor pixel(const media::PixelBufferPtr& buffer, int x, int y)
{
    const uint8_t* p = buffer->baseAddress() + size_t(y) * buffer->bytesPerRow() + size_t(x) * 4;
    EXPECT_EQ(p[3], 255) << "opaque at " << x << "," << y;
    return QColor(p[2], p[1], p[0]);
}

// Tolerance 0 is for pixels that are merely copied or cropped; scaled pictures need some room for
// the resampling.
void expectColour(const QColor& got, const QColor& want, int tolerance, const char* where = "")
{
    EXPECT_NEAR(got.red(), want.red(), tolerance) << where;
    EXPECT_NEAR(got.green(), want.green(), tolerance) << where;
    EXPECT_NEAR(got.blue(), want.blue(), tolerance) << where;
}

// Grabs until `holds` or the time is up; the last grab.
media::PixelBufferPtr grabUntil(media::ScreenCapture& capture, const std::function<bool(const media::PixelBufferPtr&)>& holds)
{
    // Each poll replaces the last grab, null included, so `holds` has to accept null. After a
    // timeout the latest grab is returned anyway, and the caller's own checks then show what was
    // wrong with it.
    media::PixelBufferPtr last;
    testsupport::pumpMainUntil([&] {
        last = capture.grab();
        return holds(last);
    }, 10);
    return last;
}

} // namespace

// Runs nine ways of failing against one set of services, then a granted share on the same portal
// to show that the failures left nothing behind.
TEST(ScreenShare, EachRefusalEndsInOneAnswerWithItsReasonAndClosesTheSession)
{
    PortalOnServices on;
    ASSERT_TRUE(on.services.ready()) << on.services.reason();
    const QString cancelled = QStringLiteral("The screen sharing was cancelled.");
    const QString refused = QStringLiteral("The desktop did not share the screen.");
    struct Case {
        const char* name;
        screencast::PortalScript script;
        QString error;
        // False just where CreateSession itself is turned down, since the client then has no
        // session to close.
        bool sessionMade;
    };
    // The script's values are the codes for CreateSession, SelectSources and Start, then the
    // method that fails with a D-Bus error, then noStreams. {0, 0, 7} thus grants the first two
    // steps and answers Start with 7.
    const Case cases[] = {
        {"session cancelled", {1, 0, 0, {}, false}, cancelled, false},
        {"sources cancelled", {0, 1, 0, {}, false}, cancelled, true},
        {"sources refused", {0, 2, 0, {}, false}, refused, true},
        {"start cancelled", {0, 0, 1, {}, false}, cancelled, true},
        {"start refused", {0, 0, 2, {}, false}, refused, true},
        {"an unknown code counts as refused", {0, 0, 7, {}, false}, refused, true},
        {"sources call failed", {0, 0, 0, QStringLiteral("SelectSources"), false},
         QStringLiteral("The desktop's screen sharing failed: the test's portal refuses SelectSources"), true},
        {"no stream", {0, 0, 0, {}, true}, QStringLiteral("The desktop shared no stream."), true},
        {"no remote", {0, 0, 0, QStringLiteral("OpenPipeWireRemote"), false},
         QStringLiteral("The desktop's screen sharing failed: the test's portal refuses the remote"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        on.services.portal().script = c.script;
        on.services.portal().session.clear();
        // The portal is shared by all cases, so without this reset a close from the previous case
        // could satisfy the check below.
        on.services.portal().sessionClosed = false;
        Answer answer;
        auto s = share(answer);
        EXPECT_EQ(answer.calls, 1);
        EXPECT_EQ(answer.error, c.error);
        EXPECT_EQ(s->stream(), nullptr);
        // Destroying the share is what should close the session. The Close call reaches the portal
        // over the bus, so the event loop is pumped until it arrives.
        s.reset();
        if (c.sessionMade)
            EXPECT_TRUE(testsupport::pumpMainUntil([&] { return on.services.portal().sessionClosed; }, 5))
                << "the session is closed when the share goes";
    }

    // Granted: the portal was asked for a screen or a window, one of them, with the pointer drawn in.
    on.services.portal().script = {};
    Answer answer;
    auto s = share(answer);
    EXPECT_EQ(answer.error, QString());
    ASSERT_NE(s->stream(), nullptr);
    const QVariantMap& options = on.services.portal().lastSelectOptions;
    EXPECT_EQ(options.value(QStringLiteral("types")).toUInt(), 3u);
    EXPECT_EQ(options.value(QStringLiteral("cursor_mode")).toUInt(), 2u);
    EXPECT_FALSE(options.value(QStringLiteral("multiple")).toBool());
    // The counter is not reset between cases, so 1 also proves that none of the failed shares got
    // as far as receiving a remote.
    EXPECT_EQ(on.services.portal().remotesOpened, 1);
}

// Follows one shared stream through cropping, a crop region set by the producer and a change of
// size, reading single pixels at the edges where an offset of one would show.
TEST(ScreenShare, TheStreamIsCroppedAndAfterASizeChangeFittedInTheSameSize)
{
    PortalOnServices on;
    ASSERT_TRUE(on.services.ready()) << on.services.reason();
    Answer answer;
    auto s = share(answer);
    ASSERT_EQ(answer.error, QString());
    ASSERT_NE(s->stream(), nullptr);
    EXPECT_EQ(s->stream()->frameSize(), QSize(screencast::kWidth, screencast::kHeight));

    // The whole picture, the right way up and in its own colours.
    auto whole = media::ScreenCapture::openStream(s->stream(), QRect());
    ASSERT_NE(whole, nullptr);
    EXPECT_EQ(whole->area(), QRect(0, 0, 400, 240));
    media::PixelBufferPtr picture = whole->grab();
    ASSERT_NE(picture, nullptr) << whole->errorText().toStdString();
    EXPECT_EQ(QSize(picture->width(), picture->height()), QSize(400, 240));
    expectColour(pixel(picture, 5, 5), kMark, 0, "mark at the top left");
    expectColour(pixel(picture, 119, 79), kMark, 0, "mark's last pixel");
    expectColour(pixel(picture, 120, 79), kBase, 0, "right of the mark");
    expectColour(pixel(picture, 399, 239), kBase, 0, "bottom right");

    // An area reaching past the right edge is clipped to the picture.
    auto cropped = media::ScreenCapture::openStream(s->stream(), QRect(60, 40, 500, 120));
    ASSERT_NE(cropped, nullptr);
    EXPECT_EQ(cropped->area(), QRect(60, 40, 340, 120));
    picture = cropped->grab();
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(QSize(picture->width(), picture->height()), QSize(340, 120));
    // Pixel (59, 39) of the crop is (119, 79) of the picture, the mark's last one. One step right
    // or down gives x = 120 or y = 80, which is base colour.
    expectColour(pixel(picture, 59, 39), kMark, 0, "the mark's corner, moved by the crop");
    expectColour(pixel(picture, 60, 39), kBase, 0);
    expectColour(pixel(picture, 59, 40), kBase, 0);
    EXPECT_EQ(media::ScreenCapture::openStream(s->stream(), QRect(500, 0, 10, 10)), nullptr) << "outside the picture";

    // Pictures that carry a crop region (a shared window in a larger buffer) are that region.
    on.services.setCrop(QRect(8, 6, 300, 200));
    // Pictures painted before the change may still be on their way, so the width is awaited before
    // any pixel is read.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        picture = s->stream()->latestFrame();
        return picture && picture->width() == 300;
    }));
    EXPECT_EQ(picture->height(), 200);
    expectColour(pixel(picture, 0, 0), kMark, 0, "the region's corner");
    // The region starts at (8, 6), so the mark's last pixel (119, 79) moves to (111, 73).
    expectColour(pixel(picture, 111, 73), kMark, 0, "the mark's last pixel in the region");
    expectColour(pixel(picture, 112, 73), kBase, 0);
    expectColour(pixel(picture, 299, 199), kBase, 0);
    on.services.setCrop(QRect());
    // Waits until full pictures are back, so the resize below starts from an uncropped stream.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return s->stream()->latestFrame()->width() == 400; }));

    // The producer sends 320 × 300 from now on: the whole capture keeps its
    // 400 × 240 and shows the new picture fitted (240 × 225 → 256 × 240, centred) on black.
    on.services.resize(320, 300);
    // The scale is the smaller of 400/320 = 1.25 and 240/300 = 0.8, so 320 × 300 becomes 256 × 240
    // with bars of (400 − 256) / 2 = 72 pixels on each side.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return s->stream()->frameSize() == QSize(320, 300); }, 10));
    picture = grabUntil(*whole, [](const media::PixelBufferPtr& p) {
        // Tests the red byte of pixel (10, 120). The base has red 220 and the mark 30, so a value
        // below 20 can come from neither and shows that the fitted picture has arrived.
        return p && p->baseAddress()[size_t(120) * p->bytesPerRow() + 10 * 4 + 2] < 20; // black at the left
    });
    ASSERT_NE(picture, nullptr);
    EXPECT_EQ(QSize(picture->width(), picture->height()), QSize(400, 240));
    expectColour(pixel(picture, 10, 120), QColor(0, 0, 0), 0, "the bar left of the fitted picture");
    expectColour(pixel(picture, 390, 120), QColor(0, 0, 0), 0, "the bar right of it");
    // After the 72-pixel bar, (40, 20) divided by 0.8 is (50, 25) in the source, well inside the
    // mark; (200, 200) becomes (250, 250), well outside it.
    expectColour(pixel(picture, 72 + 40, 20), kMark, 6, "the mark, scaled by 0.8");
    expectColour(pixel(picture, 72 + 200, 200), kBase, 6, "the base, scaled");
}

TEST(ScreenShare, AStreamEndsWhenTheDesktopClosesTheSessionOrTheSourceGoes)
{
    struct Case {
        const char* name;
        bool byPortal;
    };
    for (const Case c : {Case{"the portal closes the session", true}, Case{"the producer's stream goes", false}}) {
        SCOPED_TRACE(c.name);
        // Built anew for each case, because a closed session or a stopped producer cannot be
        // brought back on the same services.
        PortalOnServices on;
        ASSERT_TRUE(on.services.ready()) << on.services.reason();
        Answer answer;
        auto s = share(answer);
        ASSERT_EQ(answer.error, QString());
        auto capture = media::ScreenCapture::openStream(s->stream(), QRect(10, 20, 90, 50));
        ASSERT_NE(capture, nullptr);
        // A successful grab first, so that the null awaited below means the stream has ended and
        // not that it never delivered.
        ASSERT_NE(capture->grab(), nullptr);
        if (c.byPortal)
            on.services.portal().closeSession();
        else
            on.services.stopProducer();
        // Frames already received may still be grabbed for a moment, so the end is awaited rather
        // than expected at once.
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return capture->grab() == nullptr; }, 10));
        // The portal's closing has a fixed message. For a vanished source just the presence of a
        // reason is checked, and both cases then require the stream and the capture to report the
        // same text.
        if (c.byPortal)
            EXPECT_EQ(capture->errorText(), QStringLiteral("The desktop stopped sharing the screen."));
        else
            EXPECT_FALSE(capture->errorText().isEmpty());
        EXPECT_EQ(s->stream()->endReason(), capture->errorText());
        EXPECT_EQ(media::ScreenCapture::openStream(s->stream(), QRect()), nullptr) << "an ended stream opens no capture";
    }
}

// Just the portal's name is taken away while the bus keeps running. Checking available() before
// and after ties the change to the name alone.
TEST(ScreenShare, WithoutAPortalOnTheBusTheShareSaysSo)
{
    PortalOnServices on;
    ASSERT_TRUE(on.services.ready()) << on.services.reason();
    EXPECT_TRUE(media::ScreenCastPortal::available());
    on.services.unpublishPortal();
    EXPECT_FALSE(media::ScreenCastPortal::available());
    Answer answer;
    auto s = share(answer);
    EXPECT_EQ(answer.calls, 1);
    EXPECT_EQ(answer.error, QStringLiteral("The desktop offers no screen sharing."));
}

// Records about a second, lets the source vanish, and checks that the output finishes itself
// exactly once with an error and still leaves a readable file.
TEST(ScreenShare, ACaptureFileOfTheStreamEndsWithItAndKeepsWhatCameBefore)
{
    PortalOnServices on;
    ASSERT_TRUE(on.services.ready()) << on.services.reason();
    Answer answer;
    auto s = share(answer);
    ASSERT_EQ(answer.error, QString());
    media::CaptureSettings settings;
    settings.screenStream = s->stream();
    // Lies wholly inside the 400 × 240 picture, so nothing is clipped and the file's size must be
    // exactly 200 × 120.
    settings.area = QRect(100, 60, 200, 120);
    settings.fps = 25;
    auto output = media::CaptureFileOutput::create(settings);
    const QString path = testsupport::makeTempFolder(QStringLiteral("capture")) + QStringLiteral("/shared.mp4");
    // Guards the count and the error text, which the finish callback writes, whichever thread it
    // is called on.
    std::mutex mutex;
    int finishedCalls = 0;
    QString finishedError;
    QString error;
    ASSERT_TRUE(output->startRecording(
        path,
        [&](const QString&, const QString& failure) {
            std::lock_guard lock(mutex);
            ++finishedCalls;
            finishedError = failure;
        },
        &error))
        << error.toStdString();
    testsupport::pumpMainFor(1.0);
    on.services.stopProducer();
    // No stop from the owner: the output ends by itself, once.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] {
        std::lock_guard lock(mutex);
        return finishedCalls > 0;
    }, 20));
    // Stopping an output that has already ended must not report a second finish. The count is
    // checked after the output is destroyed, when no further callback can come.
    output->stopRecording();
    output.reset();
    std::lock_guard lock(mutex);
    EXPECT_EQ(finishedCalls, 1);
    EXPECT_FALSE(finishedError.isEmpty());
    auto reader = media::AssetReader::open(path);
    ASSERT_NE(reader, nullptr);
    EXPECT_EQ(reader->naturalSize(), QSize(200, 120));
    int frames = 0;
    while (reader->copyNextVideoSample())
        ++frames;
    // One second at 25 a second would give about 25 frames; 15 leaves room for a slow start while
    // still proving that the pictures before the end were kept.
    EXPECT_GE(frames, 15) << "about a second at 25 a second";
}

// What the screen recorder window does with the recorded area: the frame
// rates it offers, the quality and size fields, the control window's place
// and the camera window of the picture-in-picture, and the engine composing
// the camera into a window recording. The camera is a movie file read
// through the camera stream, as no V4L2 camera exists in CI.

#include "recorders/devices/AVEncoder.h"
#include "recorders/screen/ScreenRecorder.h"
#include "recorders/screen/ScreenRecorderLayout.h"
#include "recorders/screen/ScreenRecorderWindow.h"

#include "platform/media/CameraStream.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/SizeInputView.h"
#include "uikit/YVMoveWindow.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QPushButton>

#include <mutex>

namespace {

using L = ScreenRecorderLayout;

// 320 × 180 pictures: frame-number bars above, flat grey (128) below.
QString cameraFile()
{
    // The static initialiser runs the lambda on the first call alone, so the camera list and the
    // tests share one file path. Both 320 × 180 and the flat lower half are relied on below: the
    // first gives the reported video size and the 200 × 112 camera window, the second the colour
    // check on the composed picture.
    static const QString path = [] {
        mediafixture::Options o;
        o.width = 320;
        o.height = 180;
        o.frames = 10;
        o.fps = 25;
        o.audio = false;
        return mediafixture::make("pip_camera", QStringLiteral("mp4"), o);
    }();
    return path;
}

// The last picture the frame encoder hands on.
class LastPictureWriter final : public AVEncoderWriter {
public:
    explicit LastPictureWriter(std::shared_ptr<std::pair<std::mutex, media::PixelBufferPtr>> last)
        : m_last(std::move(last))
    {
    }
    bool startWriting() override { return true; }
    bool appendPixelBuffer(const media::PixelBufferPtr& buffer, const foundation::MediaTime&) override
    {
        // The test reads the pair under the same mutex, so it sees a complete picture whichever
        // thread appends one. Each picture replaces the one before it. m_last must be set by the
        // time a picture arrives, as it is dereferenced unchecked.
        std::lock_guard lock(m_last->first);
        m_last->second = buffer;
        return true;
    }
    bool finishWriting() override { return true; }
    QString errorText() const override { return {}; }

private:
    // Shared with the test, which can therefore still read the last picture after the encoder and
    // this writer are gone.
    std::shared_ptr<std::pair<std::mutex, media::PixelBufferPtr>> m_last;
};

// Replaces the recorder's outside world with fixed answers: one display, one window picture and
// one camera backed by a file. Pass a pair to tests that record; the default null pointer suits
// those that just lay out windows and preview the camera.
ScreenRecorder::Platform pipPlatform(std::shared_ptr<std::pair<std::mutex, media::PixelBufferPtr>> last = {})
{
    ScreenRecorder::Platform p;
    p.displays = [] { return std::vector<RecorderDisplay>{{1, QRect(0, 0, 1920, 1080), 1.0}}; };
    p.audioSourceAvailable = [](const QString&, QString*) { return true; };
    p.makeFileOutput = [](const media::CaptureSettings&) { return nullptr; };
    p.windowImage = [](unsigned long) {
        QImage image(QSize(900, 500), QImage::Format_RGB32);
        // Red is 0 here, so any strong red in a recorded frame must have come from the camera.
        image.fill(QColor(0, 128, 128));
        return image;
    };
    p.windowVisible = [](unsigned long) { return true; };
    // The pair is captured by value, which keeps it alive as long as the platform. Each encoder
    // gets a writer of its own, all of them filling that same pair.
    p.makeEncoder = [last](const QString& path, const QSizeF& size, float fps, uint64_t level) {
        return AVEncoder::encoderWithWriter(std::make_unique<LastPictureWriter>(last), path, size, fps, level);
    };
    p.cameras = [] {
        media::CameraDeviceInfo camera;
        camera.path = cameraFile();
        camera.name = QStringLiteral("File Camera");
        return std::vector<media::CameraDeviceInfo>{camera};
    };
    // The device path is the movie's path, so it can be opened directly as a file. The request is
    // ignored, so the pictures keep the file's own size whatever is asked for.
    p.openCamera = [](const QString& camera, const media::CameraRequest&, QString* error) {
        return media::CameraStream::openFile(camera, {}, error);
    };
    return p;
}

} // namespace

TEST(ScreenRecorderLayout, FrameRatesShrinkAsTheAreaGrows)
{
    // Pixel count alone does not decide the menu: 1600 × 720 has more pixels than 1280 × 721 and
    // still gets rates up to 25fps. The first two rows differ in quality alone, and the higher
    // index offers the faster pair.
    struct Case {
        QSizeF area;
        double scale;
        int quality;
        QStringList titles;
        QString chosenFrom25;
    } cases[] = {
        {{1920, 1080}, 2, 0, {"12fps", "15fps"}, "12fps"},
        {{1920, 1080}, 2, 1, {"15fps", "20fps"}, "15fps"},
        {{1280, 721}, 1, 1, {"15fps", "20fps"}, "15fps"},
        {{640, 360}, 1, 0, {"15fps", "23.976fps", "24fps", "25fps"}, "25fps"},
        {{1600, 720}, 1, 0, {"15fps", "23.976fps", "24fps", "25fps"}, "25fps"},
        // A scale below 1 counts as 1.
        {{1500, 1100}, 0.5, 0, {"12fps", "15fps"}, "12fps"},
    };
    for (const Case& c : cases) {
        const auto menu = L::fpsMenuForArea(c.area, c.scale, c.quality);
        EXPECT_EQ(menu.titles, c.titles) << c.area.width() << " x " << c.area.height();
        // A wish of 25fps survives where the menu has it; otherwise the first title is taken, such
        // as 12fps from 12 and 15.
        EXPECT_EQ(L::chosenFps(menu, QStringLiteral("25fps"), false), c.chosenFrom25);
    }
    const auto small = L::fpsMenuForArea({640, 360}, 1, 0);
    EXPECT_EQ(L::chosenFps(small, QStringLiteral("24fps"), false), QStringLiteral("24fps")) << "kept";
    EXPECT_EQ(L::chosenFps(small, QStringLiteral("24fps"), true), QStringLiteral("25fps")) << "reset";
}

TEST(ScreenRecorderLayout, TheControlWindowGoesWhereItFits)
{
    // Origins count from the bottom left, so "below" means a smaller y. For the area {300, 200,
    // 500, 400}, x is 300 + 500 - 5 - 220 = 575 and y is 200 - 5 - 36 = 159. The rows fix the
    // order of places: below, above, left, right, and inside last.
    const QSizeF control(220, 36), screen(1440, 900);
    struct Case {
        const char* where;
        QRectF area;
        std::optional<QPointF> origin;
    } cases[] = {
        {"the whole screen: inside, 5 points from the right and the bottom", {0, 0, 1440, 900}, QPointF(1215, 5)},
        {"room below: below, right-aligned inside", {300, 200, 500, 400}, QPointF(575, 159)},
        {"no room below: above", {300, 10, 500, 400}, QPointF(575, 415)},
        {"full height: left", {400, 0, 600, 900}, QPointF(175, 5)},
        {"full height at the left edge: right", {0, 0, 600, 900}, QPointF(605, 5)},
    };
    for (const Case& c : cases) {
        const auto origin = L::controlWindowOrigin(c.area, control, screen);
        EXPECT_EQ(origin, c.origin) << c.where;
    }
    EXPECT_FALSE(L::controlWindowOrigin({0, 0, 200, 30}, control, {200, 30})) << "nothing fits";
}

TEST(ScreenRecorderLayout, TheSettingsWindowGoesBesideTheArea)
{
    // Unlike the control window, this one tries left and right before above: the area {600, 100,
    // 500, 300} has room above it, yet the answer is 600 - 5 - 510 = 85 on the left. In the last
    // row x would be 10 + 300 - 5 - 510 = -205, so it is moved to 0.
    const QSizeF setting(510, 200), screen(1920, 1080);
    struct Case {
        const char* where;
        QRectF area;
        std::optional<QPointF> origin;
    } cases[] = {
        {"room below: below, its right edge 5 points inside the area's", {600, 400, 500, 300}, QPointF(585, 195)},
        {"no room below: left", {600, 100, 500, 300}, QPointF(85, 105)},
        {"nor left: right", {100, 100, 500, 300}, QPointF(605, 105)},
        {"the whole screen: inside", {0, 0, 1920, 1080}, QPointF(1405, 5)},
        {"a full-width strip at the bottom: above", {0, 0, 1920, 150}, QPointF(1405, 155)},
        {"below, but past the left edge: kept on the screen", {10, 400, 300, 200}, QPointF(0, 195)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(L::settingWindowOrigin(c.area, setting, screen), c.origin) << c.where;
    // The height would match the screen exactly, but the 5-point gap needs 405 of 400 points.
    EXPECT_FALSE(L::settingWindowOrigin({0, 0, 600, 400}, {510, 400}, {600, 400})) << "nothing fits";
}

TEST(ScreenRecorderLayout, TheCameraWindowFitsFollowsAndMapsIntoThePicture)
{
    // The frame starts 20 points in from the area's bottom left corner. Its width is 100 × m, with
    // m = 2 for a 600-point area, and the height follows the camera's proportions: 200 × 960 /
    // 1280 = 150.
    EXPECT_EQ(L::cameraWindowFrame({0, 0, 600, 600}, {1280, 960}), QRectF(20, 20, 200, 150));
    // "To even" is how a half is rounded, not a demand for even sizes: the next case keeps 225.
    EXPECT_EQ(L::cameraWindowFrame({100, 50, 600, 600}, {1280, 720}), QRectF(120, 70, 200, 112)) << "112.5 to even";
    EXPECT_EQ(L::cameraWindowFrame({0, 0, 2000, 1200}, {640, 480}), QRectF(20, 20, 300, 225)) << "m at most 3";
    EXPECT_TRUE(L::cameraWindowFrame({0, 0, 600, 600}, {}).isEmpty());
    EXPECT_FALSE(L::cameraFits({0, 0, 299, 400}));
    EXPECT_TRUE(L::cameraFits({0, 0, 300, 300}));

    const QSizeF least(100, 75), most(300, 225);
    // 30 points from the left edge: the gap stays as the area doubles.
    const QRectF left = L::followArea({130, 300, 100, 75}, {100, 100, 400, 400}, {100, 100, 800, 800}, least, most);
    // The area grows from 400 to 800, so the size doubles from 100 × 75 to 200 × 150, while x
    // stays at 100 + 30.
    EXPECT_DOUBLE_EQ(left.x(), 130);
    EXPECT_DOUBLE_EQ(left.width(), 200);
    EXPECT_DOUBLE_EQ(left.height(), 150);
    // In the middle: the same relative place.
    const QRectF middle =
        L::followArea({250, 262.5, 100, 75}, {100, 100, 400, 400}, {0, 0, 800, 800}, least, most);
    // The window's centre, 250 + 50 = 300, was the old area's centre, so it lands on the new
    // area's centre at 400.
    EXPECT_DOUBLE_EQ(middle.center().x(), 400);
    EXPECT_DOUBLE_EQ(middle.center().y(), 400);
    // A shrinking area keeps the window inside it and within its limits.
    const QRectF shrunk = L::followArea({400, 400, 150, 110}, {0, 0, 600, 600}, {0, 0, 300, 300}, least, most);
    // Halving would give 75 × 55, below the least size, so both sides are raised to 100 × 75.
    EXPECT_EQ(shrunk.size(), QSizeF(100, 75));
    EXPECT_TRUE(QRectF(0, 0, 300, 300).contains(shrunk));

    // Fractions of the area, independent of pixel scale: (120 - 100) / 800 = 0.025 and (70 - 50) /
    // 400 = 0.05.
    EXPECT_EQ(L::cameraRenderRect({120, 70, 200, 100}, {100, 50, 800, 400}), QRectF(0.025, 0.05, 0.25, 0.25));
    EXPECT_TRUE(L::cameraRenderRect({0, 0, 10, 10}, {}).isEmpty());
}

// The engine's camera preview feeds its newest picture into each frame of a
// window recording, at the camera's rectangle measured from the bottom left.
TEST(ScreenRecorderPip, AWindowRecordingComposesTheCamera)
{
    ASSERT_FALSE(cameraFile().isEmpty());
    auto last = std::make_shared<std::pair<std::mutex, media::PixelBufferPtr>>();
    ScreenRecorder recorder(pipPlatform(last));
    recorder.setDefaultSavePath(testsupport::makeTempFolder(QStringLiteral("pip")));
    recorder.setFps(10);
    EXPECT_EQ(recorder.cp_VideoSize(), QSize(640, 480)) << "before the camera runs";
    ASSERT_TRUE(recorder.startCameraPreviewWithDevice(cameraFile()));
    EXPECT_TRUE(recorder.isPreviewRunning());
    EXPECT_EQ(recorder.cp_VideoSize(), QSize(320, 180));
    // A camera picture must be there before recording starts, or the frames would have nothing to
    // compose.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return recorder.cp_buffer() != nullptr; }, 10));
    recorder.setRenderRect(QRectF(0.1, 0.1, 0.4, 0.4));
    ASSERT_TRUE(recorder.startSessionWithWindow(42, {}, false, {}, {}));
    int calls = 0;
    recorder.startRecordScreenWithComplention([&](const QUrl&, const QUrl&, const QString&) { ++calls; });
    // Frames are driven by hand, so the test need not wait for the recording's own pace.
    for (int i = 0; i < 3; ++i)
        recorder.processImage();
    recorder.stopRecording();
    // Completion arrives while the main loop is pumped; the callback holds a reference to calls,
    // so the wait also keeps that variable in scope until it has run.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return calls > 0; }, 20));
    recorder.stopCameraPreview();
    EXPECT_FALSE(recorder.isPreviewRunning());
    EXPECT_TRUE(recorder.cp_buffer() != nullptr) << "the last picture is kept";

    std::lock_guard lock(last->first);
    const media::PixelBufferPtr& frame = last->second;
    ASSERT_TRUE(frame);
    ASSERT_EQ(frame->size(), QSize(900, 500));
    // Four bytes a pixel with red third, rows from the top down. Rows are stepped by bytesPerRow,
    // which may exceed 900 × 4. Row 420 below lies in the camera picture's flat lower half, rows
    // 350 to 450.
    const auto red = [&](int x, int y) { return frame->baseAddress()[size_t(y) * frame->bytesPerRow() + size_t(x) * 4 + 2]; };
    // The camera covers x 90...450 and, from the top, y 250...450; its lower half is reddish (Cr 170).
    EXPECT_GT(red(270, 420), 150) << "the camera's picture";
    EXPECT_LT(red(700, 100), 10) << "the window's own picture beside it";
    // This catches a flipped rectangle: measured from the top, the camera would cover y 50 to 250
    // and row 200 would be reddish.
    EXPECT_LT(red(270, 200), 10) << "above the camera's rectangle";
}

class ScreenRecorderWindowArea : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fresh window for each test, so area, frame rate and camera state do not carry over. No
        // picture pair is passed, so tests on this fixture must not record through the encoder.
        window = std::make_unique<ScreenRecorderWindow>(std::make_unique<ScreenRecorder::Platform>(pipPlatform()));
        window->start();
    }
    void TearDown() override { window.reset(); }
    std::unique_ptr<ScreenRecorderWindow> window;
};

TEST_F(ScreenRecorderWindowArea, SettingsFollowTheArea)
{
    // The crop rectangle is in points while the size fields and menus work in pixels. Dividing by
    // the scale gives the same pixel size on any display.
    const double s = window->screenScale();
    window->setCropRect(QRectF(10, 20, 640 / s, 360 / s));
    EXPECT_EQ(window->fpsTitles(), (QStringList{"15fps", "23.976fps", "24fps", "25fps"}));
    window->updateFPSMenuForCropRect(window->areaRect(), true);
    EXPECT_EQ(window->selectFPS(), QStringLiteral("25fps")) << "the default of a reset";
    EXPECT_FALSE(window->qualityShown()) << "a small area records at 720P without asking";
    EXPECT_EQ(window->qualityTitle(), QStringLiteral("720P"));
    EXPECT_DOUBLE_EQ(window->widthInput()->size(), 640);
    EXPECT_DOUBLE_EQ(window->heightInput()->size(), 360);
    window->setCropRect(QRectF(0, 0, 1600 / s, 900 / s));
    EXPECT_TRUE(window->qualityShown());
    EXPECT_EQ(window->fpsTitles(), (QStringList{"15fps", "20fps"}));
    EXPECT_EQ(window->selectFPS(), QStringLiteral("15fps")) << "25fps is not offered any more";
    window->setCropRect(QRectF(10, 20, 640 / s, 360 / s));
    // 15fps is in both menus, so going back to the small area does not bring 25fps back without a
    // reset.
    EXPECT_EQ(window->selectFPS(), QStringLiteral("15fps")) << "a choice still offered is kept";
    // A width typed in pixels: the area takes it, its height kept.
    window->sizeInputChanged(true, 800);
    EXPECT_NEAR(window->areaRect().width(), 800 / s, 1);
    EXPECT_NEAR(window->areaRect().height(), 360 / s, 1);
    // The field shows the area's actual width in pixels, which may differ slightly from the 800
    // typed.
    EXPECT_DOUBLE_EQ(window->widthInput()->size(), std::round(window->areaRect().width() * s));
}

TEST_F(ScreenRecorderWindowArea, TheCameraWindowShowsInAnAreaLargeEnough)
{
    const double s = window->screenScale();
    window->setCropRect(QRectF(0, 0, 299, 400));
    EXPECT_FALSE(window->pipButton()->isEnabled());
    // The limit is 300 points a side, but the tooltip states it in pixels; the single argument
    // fills both places of %1.
    EXPECT_TRUE(window->pipButton()->toolTip().contains(QStringLiteral("%1x%1").arg(300 * s)))
        << window->pipButton()->toolTip().toStdString();
    window->setIsPipOpen(true);
    EXPECT_FALSE(window->cameraWindow()->isVisible()) << "too small an area";

    window->setIsPipOpen(false);
    window->setCropRect(QRectF(40, 60, 600, 600));
    EXPECT_TRUE(window->pipButton()->isEnabled());
    window->setIsPipOpen(true);
    ASSERT_TRUE(window->recorder()->isPreviewRunning());
    ASSERT_TRUE(window->cameraWindow()->isVisible());
    // In bottom-left coordinates QRectF's topLeft, the smallest x and y, is the lower left corner.
    // The camera window is then expected at 40 + 20 and 60 + 20 from it.
    const QPointF origin = window->recorderFrame().topLeft();
    // 320 × 180 in a 600-point area: m = 2, k = 1.6, 200 × 112.5 rounded to 112.
    EXPECT_EQ(ui::frame(window->cameraWindow()), QRectF(origin + QPointF(60, 80), QSizeF(200, 112)));
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return window->recorder()->cp_buffer() != nullptr; }, 10));

    // The area doubles: the window 20 points in from the left keeps its gap and grows.
    window->setCropRect(QRectF(40, 60, 1200, 1000));
    const QRectF grown = ui::frame(window->cameraWindow());
    EXPECT_DOUBLE_EQ(grown.x(), origin.x() + 60);
    EXPECT_GT(grown.width(), 200);

    // Closing must both hide the window and stop the preview, so the camera is not left running
    // unseen.
    window->setIsPipOpen(false);
    EXPECT_FALSE(window->cameraWindow()->isVisible());
    EXPECT_FALSE(window->recorder()->isPreviewRunning());
}

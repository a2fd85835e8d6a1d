#include "engine/Metal/MetalTestSupport.h"

#include "Core/Metal/VEMetalImageOutput.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Player/VEMetalImageView.h"

#include "platform/foundation/Log.h"
#include "platform/gpu/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPainter>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

namespace {

// A w × h BGRA texture whose pixel (x, y) `pixel` fills, four bytes at p.
gpu::TexturePtr textureOf(uint32_t w, uint32_t h, const std::function<void(uint32_t x, uint32_t y, uint8_t* p)>& pixel)
{
    auto d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, w, h, false);
    d.usage = 7;
    auto t = VEMetalShared::sharedDevice()->newTexture(d);
    std::vector<uint8_t> bytes(size_t(w) * h * 4);
    for (uint32_t y = 0; y < h; ++y)
        for (uint32_t x = 0; x < w; ++x)
            pixel(x, y, &bytes[(size_t(y) * w + x) * 4]);
    t->replaceRegion(gpu::Region::make2D(0, 0, w, h), 0, bytes.data(), size_t(w) * 4);
    return t;
}

gpu::TexturePtr solid(uint32_t w, uint32_t h, uint8_t b, uint8_t g, uint8_t r)
{
    return textureOf(w, h, [&](uint32_t, uint32_t, uint8_t* p) { p[0] = b, p[1] = g, p[2] = r, p[3] = 255; });
}

// A view that fits its pictures, filling `window` (resized to w × h), shown.
std::shared_ptr<VEMetalImageView> fittedViewFilling(QWidget& window, int w, int h)
{
    window.resize(w, h);
    auto view = VEMetalImageView::initWithFrame(QRectF(0, 0, w, h), &window);
    view->setMetalContentMode(1);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(view.get());
    window.show();
    return view;
}

bool pumpUntil(const std::function<bool()>& done, int ms = 30000)
{
    QElapsedTimer timer;
    timer.start();
    while (!done()) {
        if (timer.elapsed() > ms)
            return false;
        testsupport::pumpMainOnce();
    }
    return true;
}

TEST(MetalImageViewTest, ContentModeTable)
{
    using Q = VEMetalImageView::Quad;
    const struct {
        int64_t mode;
        QSizeF texture, drawable;
        Q quad;
    } cases[] = {
        {1, {1920, 1080}, {1000, 1000}, {-1, 1, -0.5625f, 0.5625f, 0, 1, 0, 1}},
        {2, {1920, 1080}, {1000, 1000}, {-1, 1, -1, 1, 0.21875f, 0.78125f, 0, 1}},
        {4, {100, 50}, {400, 400}, {-0.25f, 0.25f, -0.125f, 0.125f, 0, 1, 0, 1}},
        {3, {100, 50}, {400, 400}, {-0.25f, 0.25f, -0.125f, 0.125f, 0, 1, 0, 1}},
        {9, {100, 50}, {400, 400}, {-1, -0.5f, -1, -0.75f, 0, 1, 0, 1}},
        {8, {800, 200}, {400, 400}, {-1, 1, -0.5f, 0.5f, 0.5f, 1, 0, 1}},
        {7, {800, 200}, {400, 400}, {-1, 1, -0.5f, 0.5f, 0, 0.5f, 0, 1}},
        {5, {100, 600}, {400, 300}, {-0.25f, 0.25f, -1, 1, 0, 1, 0, 0.5f}},
        {6, {100, 600}, {400, 300}, {-0.25f, 0.25f, -1, 1, 0, 1, 0.5f, 1}},
        {10, {100, 50}, {400, 400}, {0.5f, 1, -1, -0.75f, 0, 1, 0, 1}},
        {11, {100, 50}, {400, 400}, {-1, -0.5f, 0.75f, 1, 0, 1, 0, 1}},
        {12, {100, 50}, {400, 400}, {0.5f, 1, 0.75f, 1, 0, 1, 0, 1}},
        // Fit of a tall picture in a wide drawable.
        {1, {300, 600}, {800, 400}, {-0.25f, 0.25f, -1, 1, 0, 1, 0, 1}},
        {0, {100, 50}, {400, 400}, {-1, 1, -1, 1, 0, 1, 0, 1}},
        {13, {100, 50}, {400, 400}, {-1, 1, -1, 1, 0, 1, 0, 1}},
    };
    for (const auto& c : cases) {
        const Q q = VEMetalImageView::quadForContentMode(c.mode, c.texture, c.drawable);
        const float got[8] = {q.xa, q.xb, q.ya, q.yb, q.ua, q.ub, q.va, q.vb};
        const float want[8] = {c.quad.xa, c.quad.xb, c.quad.ya, c.quad.yb, c.quad.ua, c.quad.ub, c.quad.va, c.quad.vb};
        for (int i = 0; i < 8; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-6) << "mode " << c.mode << " value " << i;
    }
}

TEST(MetalImageViewTest, VertexBufferLaysTheQuadOut)
{
    auto view = VEMetalImageView::initWithFrame(QRectF(0, 0, 200, 100));
    view->setDrawableSize(QSize(400, 400));
    view->setMetalContentMode(9);
    view->updateParamsForTexture(solid(100, 50, 0, 0, 0));
    float v[32];
    ASSERT_EQ(view->vertBuffer()->length(), 128u);
    std::memcpy(v, view->vertBuffer()->contents(), sizeof(v));
    // Vertex 0 (xa, ya), 1 (xb, ya), 2 (xa, yb), 3 (xb, yb); each x, y, 0, 1, u, v and 8 unread bytes.
    EXPECT_FLOAT_EQ(v[0], -1);
    EXPECT_FLOAT_EQ(v[1], -1);
    EXPECT_FLOAT_EQ(v[3], 1);
    EXPECT_FLOAT_EQ(v[8], -0.5f);
    EXPECT_FLOAT_EQ(v[17], -0.75f);
    EXPECT_FLOAT_EQ(v[28], 1);
    EXPECT_FLOAT_EQ(v[29], 1);
}

TEST(MetalImageViewTest, OneDrawInFlightAndSnapshots)
{
    auto view = VEMetalImageView::initWithFrame(QRectF(0, 0, 40, 20));
    view->setDrawableSize(QSize(68, 34));
    view->setMetalContentMode(1);
    const auto red = solid(8, 4, 0, 0, 255);
    // Captured by value: a late completion must not write into a later test.
    const auto calls = std::make_shared<std::atomic<int>>(0);
    const auto* viewNode = static_cast<VEMetalImageOutputProtocal*>(view.get());
    auto hander = [calls, viewNode, red](const VEMetalImageOutputPtr& node, const gpu::TexturePtr& t) {
        EXPECT_EQ(node.get(), viewNode);
        EXPECT_EQ(t, red);
        ++*calls;
    };
    // Drawn on the main thread, here; with the GPU held, the second request
    // finds the first draw in flight and is dropped.
    {
        metaltest::ExecutorHold hold;
        view->setInputTexture(red, 0, nullptr);
        view->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
        EXPECT_TRUE(view->isDrawing());
        EXPECT_EQ(view->image().pixelColor(0, 0), QColor(255, 0, 0));  // also while the draw is in flight
        view->setInputTexture(red, 0, nullptr);
        view->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
    }
    ASSERT_TRUE(pumpUntil([&] { return *calls >= 1 && !view->isDrawing(); }));
    metaltest::drainGPU();
    EXPECT_EQ(*calls, 1);
    // A request after completion draws again, with the texture last handed in.
    view->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
    ASSERT_TRUE(pumpUntil([&] { return *calls >= 2 && !view->isDrawing(); }));
    // The drawable: the 2:1 picture fills the 2:1 drawable.
    const QByteArray bytes = view->data();
    ASSERT_EQ(bytes.size(), 68 * 34 * 4);
    EXPECT_EQ(uint8_t(bytes[(17 * 68 + 34) * 4 + 2]), 255);
    // Without a texture: logged, nothing drawn, and the next push can draw.
    view->clearAllTextures();
    view->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
    EXPECT_FALSE(view->isDrawing());
    EXPECT_TRUE(view->image().isNull());
}

TEST(MetalImageViewTest, ASnapshotWaitsForTheWorkThatDrawsItsTexture)
{
    // A node draws a 14 × 6 frame into the texture it hands the view. The GPU
    // is held, so the node's pass is committed but not run when the snapshot
    // is asked for; the GPU is let go 150 ms later, from another thread.
    auto view = VEMetalImageView::initWithFrame(QRectF(0, 0, 70, 30));
    view->setDrawableSize(QSize(119, 51));
    auto node = VEMetalImageOutput::create<VEMetalImageOutput>();
    node->updateOutputSize(QSizeF(14, 6));
    node->addTarget(view, 0);
    node->setInputTexture(solid(14, 6, 90, 160, 30), 0, nullptr);
    QImage shot;
    {
        metaltest::ExecutorHold hold;
        node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), {});
        std::thread release([&hold] {
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            hold.release();
        });
        shot = view->image();
        release.join();
    }
    ASSERT_EQ(shot.size(), QSize(14, 6));
    EXPECT_EQ(shot.pixelColor(0, 0), QColor(30, 160, 90));
    EXPECT_EQ(shot.pixelColor(13, 5), QColor(30, 160, 90));
    ASSERT_TRUE(pumpUntil([&] { return !view->isDrawing(); }));
    metaltest::drainGPU();
}

TEST(MetalImageViewTest, WindowShowsAPushedFrame)
{
    // A 3:1 frame, green over blue, through a pass-through node into a 300 × 200 view (fit).
    QWidget window;
    auto view = fittedViewFilling(window, 300, 200);
    ASSERT_TRUE(pumpUntil([&] { return view->drawableSize() == QSize(510, 340); }));

    auto frame = textureOf(90, 30, [](uint32_t, uint32_t y, uint8_t* p) {
        p[0] = y < 15 ? 0 : 220, p[1] = y < 15 ? 200 : 0, p[2] = 0, p[3] = 255;
    });
    auto node = VEMetalImageOutput::create<VEMetalImageOutput>();
    node->updateOutputSize(QSizeF(90, 30));
    node->addTarget(view, 0);
    const auto shown = std::make_shared<std::atomic<bool>>(false);
    node->setInputTexture(frame, 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0),
                                [shown](const VEMetalImageOutputPtr&, const gpu::TexturePtr&) { *shown = true; });
    ASSERT_TRUE(pumpUntil([&] { return shown->load() && !view->isDrawing(); }));
    QApplication::processEvents();
    const QImage grabbed = window.grab().toImage().convertToFormat(QImage::Format_RGB32);
    if (const QByteArray path = qgetenv("TAVLO_VIEW_SNAPSHOT"); !path.isEmpty())
        grabbed.save(QString::fromLocal8Bit(path));
    ASSERT_EQ(grabbed.size(), QSize(300, 200));
    // Fit: 300 × 100 in the middle; black bars above and below; green on top, blue below.
    EXPECT_EQ(grabbed.pixelColor(150, 20), QColor(0, 0, 0));
    EXPECT_EQ(grabbed.pixelColor(150, 180), QColor(0, 0, 0));
    const QColor top = grabbed.pixelColor(150, 70), bottom = grabbed.pixelColor(150, 130);
    EXPECT_NEAR(top.green(), 200, 3);
    EXPECT_NEAR(top.blue(), 0, 3);
    EXPECT_NEAR(bottom.blue(), 220, 3);
    EXPECT_NEAR(bottom.green(), 0, 3);
    node->removeAllTargets();
    view->setParent(nullptr);
}

// The drawable as the widget shows it: black, the drawable fitted over it, smoothly.
QImage fittedDrawable(VEMetalImageView& view)
{
    const QByteArray bytes = view.data();
    const QSize drawable = view.drawableSize();
    const QImage picture(reinterpret_cast<const uchar*>(bytes.constData()), drawable.width(), drawable.height(),
                         drawable.width() * 4, QImage::Format_ARGB32_Premultiplied);
    QImage expected(view.size(), QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&expected);
    painter.fillRect(expected.rect(), Qt::black);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(expected.rect()), picture);
    return expected.convertToFormat(QImage::Format_RGB32);
}

// The widget fits the drawable into itself once per presented frame and
// shows that picture on every paint in between: each paint shows the frame
// last presented, pixel for pixel as fitting it on that paint would, also
// after a repaint of part of it, a new frame, and a new size.
TEST(MetalImageViewTest, PaintsShowTheLastPresentedFrameFitted)
{
    QWidget window;
    auto view = fittedViewFilling(window, 173, 97);
    ASSERT_TRUE(pumpUntil([&] { return view->drawableSize() == QSize(294, 165); }));

    // Horizontal and vertical ramps in a 61 x 29 frame, so every fitted pixel differs from its neighbours.
    auto ramp = [](int shift) {
        return textureOf(61, 29, [shift](uint32_t x, uint32_t y, uint8_t* p) {
            p[0] = uint8_t(int(x) * 4 + shift), p[1] = uint8_t(y * 8), p[2] = uint8_t(255 - int(x) * 3 - shift), p[3] = 255;
        });
    };
    auto node = VEMetalImageOutput::create<VEMetalImageOutput>();
    node->updateOutputSize(QSizeF(61, 29));
    node->addTarget(view, 0);
    auto present = [&](const gpu::TexturePtr& frame) {
        // Shared with the handler, which may run after a wait that timed out.
        const auto shown = std::make_shared<std::atomic<bool>>(false);
        node->setInputTexture(frame, 0, nullptr);
        node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0),
                                    [shown](const VEMetalImageOutputPtr&, const gpu::TexturePtr&) { *shown = true; });
        return pumpUntil([&] { return shown->load() && !view->isDrawing(); });
    };
    auto shown = [&] { return view->grab().toImage().convertToFormat(QImage::Format_RGB32); };

    ASSERT_TRUE(present(ramp(0)));
    QApplication::processEvents();
    const QImage first = fittedDrawable(*view);
    EXPECT_EQ(shown(), first);
    view->repaint(QRect(20, 10, 31, 17));
    EXPECT_EQ(shown(), first) << "a partial repaint shows the same frame";

    ASSERT_TRUE(present(ramp(37)));
    QApplication::processEvents();
    const QImage second = fittedDrawable(*view);
    EXPECT_NE(second, first);
    EXPECT_EQ(shown(), second) << "a new frame is fitted anew";

    window.resize(131, 90);
    ASSERT_TRUE(pumpUntil([&] { return view->drawableSize() == QSize(223, 153) && !view->isDrawing(); }));
    metaltest::drainGPU();
    QApplication::processEvents();
    EXPECT_EQ(shown(), fittedDrawable(*view)) << "the last frame, drawn again at the new size";
    node->removeAllTargets();
    view->setParent(nullptr);
}

} // namespace

// A layout pass while a frame is still being drawn (a view laid out again
// right after its first frame came): the frame is drawn again at the new
// size once that draw is done, not left stretched from the old drawable.
// Without any frame a layout pass draws nothing and reports no failure.
TEST(MetalImageViewTest, ALayoutDuringADrawDrawsTheLastFrameAgainAfterIt)
{
    QWidget window;
    auto view = fittedViewFilling(window, 100, 30);
    ASSERT_TRUE(pumpUntil([&] { return view->drawableSize() == QSize(170, 51); }));
    QStringList errors;
    foundation::setLogSink([&](const char*, const QString& message, foundation::LogLevel level) {
        if (level == foundation::LogLevel::Error)
            errors.append(message);
    });
    window.resize(130, 40);
    ASSERT_TRUE(pumpUntil([&] { return view->drawableSize() == QSize(221, 68); }));
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();

    // A 16:9 frame, red left and blue right.
    auto frame = textureOf(64, 36, [](uint32_t x, uint32_t, uint8_t* p) {
        p[0] = x < 32 ? 0 : 230, p[1] = 0, p[2] = x < 32 ? 230 : 0, p[3] = 255;
    });
    {
        metaltest::ExecutorHold hold;
        view->setInputTexture(frame, 0, nullptr);
        view->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), nullptr);
        ASSERT_TRUE(view->isDrawing());
        window.resize(320, 180);
        QApplication::processEvents();
    }
    ASSERT_TRUE(pumpUntil([&] {
        metaltest::drainGPU();
        return view->drawableSize() == QSize(544, 306) && !view->isDrawing() && view->data().size() == 544 * 306 * 4;
    }));
    metaltest::drainGPU();
    QApplication::processEvents();
    // The 16:9 frame fills the 16:9 view: red at the left edge, blue at the right, no black bands.
    const QImage shown = view->grab().toImage().convertToFormat(QImage::Format_RGB32);
    EXPECT_GT(shown.pixelColor(4, 90).red(), 200);
    EXPECT_GT(shown.pixelColor(315, 90).blue(), 200);
    EXPECT_EQ(shown, fittedDrawable(*view));
    foundation::setLogSink({});
    EXPECT_TRUE(errors.isEmpty()) << errors.join(QLatin1Char('\n')).toStdString();
    view->setParent(nullptr);
}

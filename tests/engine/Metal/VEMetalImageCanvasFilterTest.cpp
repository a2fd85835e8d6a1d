/*
 * Renders small pictures through a canvas node and compares the pixels, and in places the vertex
 * and parameter buffers, with values worked out by hand. The fixture sets up a node whose frame
 * covers an 8 × 8 canvas, so a test changes just the settings it is about before it renders. Where
 * geometry alone matters, updateParams fills the buffers without drawing a frame. The last test
 * builds its own chains from a picture source, runs one list of changes through each, and compares
 * the result with a node that has no earlier frame to reuse.
 */
#include "MetalTestSupport.h"

#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Metal/VEMetalImageTailoringFilter.h"

#include "platform/gpu/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace metaltest;

namespace {

// Copies the first count floats out of the buffer, which must hold at least count × 4 bytes. The
// vertex buffer is read as 32 floats, 4 vertices of 8: the position starts at i * 8 and the
// texture coordinate at i * 8 + 4.
std::vector<float> floats(const gpu::BufferPtr& buffer, size_t count)
{
    std::vector<float> v(count);
    std::memcpy(v.data(), buffer->contents(), count * 4);
    return v;
}

class CanvasFilterTest : public ::testing::Test {
protected:
    // A failed ASSERT here keeps the test body from running, so the tests use node without
    // checking it again.
    void SetUp() override
    {
        node = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
        ASSERT_TRUE(node);
        node->setProjectSize(QSizeF(8, 8));
        node->setRenderTransform(QTransform());
        node->setAnchor(QPointF(0.5, 0.5));
        node->setAlpha(1);
        node->setIsFill(true);
        node->setFrame(QRectF(0, 0, 8, 8));
    }
    std::vector<uint8_t> render(const gpu::TexturePtr& input)
    {
        FrameWaiter waiter;
        EXPECT_TRUE(renderOnce(node, input, waiter));
        return waiter.bytes();
    }
    std::shared_ptr<VEMetalImageCanvasFilter> node;
    // Blue encodes the column and green the row (x = 7 gives 150), so a flipped, turned or shifted
    // picture cannot pass for the right one.
    gpu::TexturePtr picture = makeTexture(8, 8, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(x * 20 + 10), uint8_t(y * 20 + 10), 100, 255};
    });
};

TEST_F(CanvasFilterTest, FilledFrameOverTheCanvasCopiesThePicture)
{
    EXPECT_EQ(render(picture), readTexture(picture));
    const auto v = floats(node->vertexBuffer(), 32);
    // Positions are the corners of a unit square less the anchor: with the anchor at 0.5 the left
    // edge is 0 − 0.5 = −0.5. The order is left-top, left-bottom, right-top, right-bottom.
    const float expected[4][2] = {{-0.5f, 0.5f}, {-0.5f, -0.5f}, {0.5f, 0.5f}, {0.5f, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i * 8], expected[i][0]);
        EXPECT_FLOAT_EQ(v[i * 8 + 1], expected[i][1]);
    }
}

TEST_F(CanvasFilterTest, FrameIsPlacedWithTheCanvasYAxisUp)
{
    node->setFrame(QRectF(0, 0, 4, 4));
    const auto out = render(solidTexture(4, 4, {50, 60, 70, 255}));
    // Bottom-left quarter of the picture (rows 4 to 7), transparent elsewhere.
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const bool inside = x < 4 && y >= 4;
            const Pixel expected = inside ? Pixel{50, 60, 70, 255} : Pixel{0, 0, 0, 0};
            EXPECT_EQ(pixelAt(out, 8, x, y), expected) << x << "," << y;
        }
}

TEST_F(CanvasFilterTest, FittedPictureLeavesTransparentBands)
{
    node->setIsFill(false);
    const auto out = render(solidTexture(16, 8, {200, 100, 50, 255}));
    // k = 2, fitted 8 × 4: dy = 0.25, two transparent rows above and below.
    for (uint32_t y = 0; y < 8; ++y) {
        // The picture is solid and fills the width, so one column is enough to show the bands.
        const Pixel expected = (y >= 2 && y < 6) ? Pixel{200, 100, 50, 255} : Pixel{0, 0, 0, 0};
        EXPECT_EQ(pixelAt(out, 8, 3, y), expected) << y;
    }
}

TEST_F(CanvasFilterTest, LargeFitMatchesTheWorkedExample)
{
    // 1920 × 1080 in a 1080 × 1080 frame: dy = 0.21875; the corners sit at
    // y = 236.25 and 843.75 of the frame (checked on the vertices only).
    node->setProjectSize(QSizeF(1080, 1080));
    node->setFrame(QRectF(0, 0, 1080, 1080));
    node->setIsFill(false);
    // With the anchor at 0 the vertices run from 0 to 1, so multiplying by 1080 gives frame
    // coordinates directly: 1 − 0.21875 = 0.78125, times 1080 is 843.75.
    node->setAnchor(QPointF(0, 0));
    auto input = VEMetalTextureCache::defaultTextureCache()->fetchTextureForSize(QSizeF(1920, 1080),
                                                                               gpu::PixelFormat::BGRA8Unorm, 7);
    node->setPTexture1(input);
    node->updateParams();
    const auto v = floats(node->vertexBuffer(), 32);
    EXPECT_NEAR(v[1] * 1080, 843.75, 1e-3);
    EXPECT_NEAR(v[9] * 1080, 236.25, 1e-3);
    EXPECT_FLOAT_EQ(v[0], 0);
    EXPECT_FLOAT_EQ(v[16], 1);
    node->clearRenderCache();
    // Gives back the lock that the fetch took, after the node has been cleared.
    VEMetalTextureCache::defaultTextureCache()->unlockTexture(input);
}

TEST_F(CanvasFilterTest, MirrorsRotationAndOpacity)
{
    node->setMirrorType(3);
    node->setRotate(90);
    node->setAlpha(0.5f);
    const auto out = render(picture);
    node->setPTexture1(picture);
    node->updateParams();
    const auto v = floats(node->vertexBuffer(), 32);
    // Both coordinates are flipped, u to 1 − u and v to 1 − v, so the left-top vertex reads (1, 1)
    // in place of (0, 0).
    const float tex[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i * 8 + 4], tex[i][0]);
        EXPECT_FLOAT_EQ(v[i * 8 + 5], tex[i][1]);
    }
    float rotation;
    // The angle sits at byte 24 as a float in radians. 90 degrees is π/2, and the literal below is
    // π/2 rounded to a float, so an exact comparison holds.
    std::memcpy(&rotation, static_cast<uint8_t*>(node->paramsBuffer()->contents()) + 24, 4);
    EXPECT_EQ(rotation, 1.5707963705062866f);
    node->clearRenderCache();
    // Mirrored both ways and turned a quarter clockwise: output (x, y) shows
    // input (7 − y, x) at half opacity.
    const auto in = readTexture(picture);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            // Output (0, 0) shows input (7, 0), whose blue is 150, so 75 is expected. Alpha is
            // halved with the colours: 255 gives 127.5, and the tolerance of 1 admits 127 and 128.
            const Pixel src = pixelAt(in, 8, 7 - y, x);
            const Pixel got = pixelAt(out, 8, x, y);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(got[c], src[c] * 0.5, 1.0) << x << "," << y;
        }
}

TEST_F(CanvasFilterTest, ProjectSizeRoundsUpAndFixesTheOutput)
{
    // Turned on first, so that the last check proves setProjectSize turned it off.
    node->setAutoSize(true);
    // 1279.2 would round to 1279; getting 1280 shows that the size goes up to the next whole
    // number.
    node->setProjectSize(QSizeF(1279.2, 719.5));
    EXPECT_EQ(node->projectSize(), QSizeF(1280, 720));
    EXPECT_EQ(node->outputSize(), QSizeF(1280, 720));
    EXPECT_FALSE(node->autoSize());
}

TEST_F(CanvasFilterTest, MissingInputFailsTheFrame)
{
    LogCapture log;
    FrameWaiter waiter;
    EXPECT_TRUE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), {}, uint64_t(0), waiter.hander()).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("VEMetalImageCanvasFilter 渲染失败")));
    // A flag left set would make the node refuse later frames.
    EXPECT_FALSE(node->isFrameInFlight());
}

} // namespace

namespace {

// shift alters red and blue but not the size, so two pictures differ in content alone. At 6 × 4
// the highest red is 40 × 5 + 7 = 207, within a byte; full alpha makes the premultiplied values
// the plain ones.
QImage canvasStillPicture(int w, int h, int shift)
{
    QImage image(w, h, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgba(40 * x + shift, 30 * y + 20, 200 - shift, 255));
    return image;
}

QByteArray canvasRGBABytes(int w, int h, uint8_t red)
{
    QByteArray bytes(w * h * 4, char(0));
    for (int i = 0; i < w * h; ++i) {
        bytes[i * 4] = char(red);
        bytes[i * 4 + 1] = char(i * 7);
        bytes[i * 4 + 2] = char(90);
        bytes[i * 4 + 3] = char(255);
    }
    return bytes;
}

} // namespace

// A picture whose source says it cannot change (an image loaded into a
// texture of the source's own), placed as the frame before placed it, is
// not drawn again: the picture drawn for it goes on. Whatever changed (the
// place, the opacity, the image, bytes written again into the same
// texture, which carry no such promise), the frame shows it at once; the
// pixels are always those of drawing the frame anew. A node that hands the
// picture on between keeps the promise with it; a canvas whose output a
// handler reads draws every frame.
TEST_F(CanvasFilterTest, AnUnchangingPictureIsDrawnOnceAndWhatChangesShowsAtOnce)
{
    const QSizeF canvasSize(13, 9);
    struct Step {
        const char* what;
        std::function<void(VEMetalImageInput&, VEMetalImageCanvasFilter&)> change;
        // What is expected while the canvas feeds a node; the layout read by a handler overrides
        // it.
        bool reused;
    };
    const QRectF moved(5, 4, 6, 4);
    // The steps build on one another: each starts from the state the one before left, so their
    // order matters. The last expects a new drawing although nothing changed, because its texture
    // was written from bytes.
    const std::vector<Step> steps = {
        {"the first frame", [](VEMetalImageInput&, VEMetalImageCanvasFilter&) {}, false},
        {"the same frame again", [](VEMetalImageInput&, VEMetalImageCanvasFilter&) {}, true},
        {"the frame moved", [&](VEMetalImageInput&, VEMetalImageCanvasFilter& c) { c.setFrame(moved); }, false},
        {"the moved frame again", [](VEMetalImageInput&, VEMetalImageCanvasFilter&) {}, true},
        {"another opacity", [](VEMetalImageInput&, VEMetalImageCanvasFilter& c) { c.setAlpha(0.4f); }, false},
        {"another image", [](VEMetalImageInput& in, VEMetalImageCanvasFilter&) { in.loadTextureWithImage(canvasStillPicture(6, 4, 7)); },
         false},
        {"that image again", [](VEMetalImageInput&, VEMetalImageCanvasFilter&) {}, true},
        {"bytes into a texture of the source", [](VEMetalImageInput& in, VEMetalImageCanvasFilter&) { in.loadTextureSize(QSizeF(6, 4), canvasRGBABytes(6, 4, 30)); },
         false},
        {"other bytes into that texture", [](VEMetalImageInput& in, VEMetalImageCanvasFilter&) { in.loadTextureSize(QSizeF(6, 4), canvasRGBABytes(6, 4, 220)); },
         false},
        {"those bytes again", [](VEMetalImageInput&, VEMetalImageCanvasFilter&) {}, false},
    };
    for (const int layout : {0, 1, 2}) {
        const bool through = layout == 1, handlerReads = layout == 2;
        SCOPED_TRACE(through ? "through a node that hands the picture on"
                     : handlerReads ? "the handler reads the canvas" : "the canvas feeds a node");
        auto input = VEMetalImageInput::initWithImage(canvasStillPicture(6, 4, 0));
        auto canvas = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
        canvas->setProjectSize(canvasSize);
        canvas->setRenderTransform(QTransform());
        canvas->setAnchor(QPointF(0.5, 0.5));
        canvas->setAlpha(0.8f);
        canvas->setIsFill(true);
        canvas->setFrame(QRectF(1, 2, 6, 4));
        std::shared_ptr<VEMetalImageOutput> head = canvas;
        if (through) {
            auto crop = VEMetalImageOutput::create<VEMetalImageTailoringFilter>();
            crop->addTarget(canvas);
            head = crop;
        }
        input->addTarget(head);
        auto end = VEMetalImageOutput::create<InputRecorder>();
        end->setAutoSize(false);
        end->updateOutputSize(canvasSize);
        if (!handlerReads)
            canvas->addTarget(end);
        gpu::TexturePtr kept;
        for (const Step& step : steps) {
            SCOPED_TRACE(step.what);
            step.change(*input, *canvas);
            // A node refuses a frame while one is in flight, so earlier work has to end first.
            drainGPU();
            FrameWaiter frame;
            input->processImageWithHander(frame.hander());
            ASSERT_TRUE(frame.wait());
            drainGPU();
            const bool reused = step.reused && !handlerReads;
            EXPECT_EQ(canvas->reusedDrawing(), reused);
            if (!handlerReads) {
                // Reuse means the very same texture as in the frame directly before, not just
                // equal pixels.
                if (reused)
                    EXPECT_EQ(end->received(), kept);
                kept = end->received();
            }
            // The same frame drawn by a node of its own.
            auto fresh = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
            fresh->setProjectSize(canvasSize);
            fresh->setRenderTransform(QTransform());
            fresh->setAnchor(QPointF(0.5, 0.5));
            // Opacity and place are read back from the canvas since the steps change them.
            fresh->setAlpha(canvas->alpha());
            fresh->setIsFill(true);
            fresh->setFrame(canvas->frame());
            FrameWaiter reference;
            ASSERT_TRUE(renderOnce(fresh, input->imageTexture(), reference));
            // Checked for reused frames too: an old drawing must still be what a new one would
            // give.
            EXPECT_EQ(frame.bytes(), reference.bytes());
        }
    }
}

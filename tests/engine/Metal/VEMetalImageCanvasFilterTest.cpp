#include "MetalTestSupport.h"

#include "Core/Metal/VEMetalImageCanvasFilter.h"

#include "platform/gpu/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace metaltest;

namespace {

std::vector<float> floats(const gpu::BufferPtr& buffer, size_t count)
{
    std::vector<float> v(count);
    std::memcpy(v.data(), buffer->contents(), count * 4);
    return v;
}

class CanvasFilterTest : public ::testing::Test {
protected:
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
    gpu::TexturePtr picture = makeTexture(8, 8, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(x * 20 + 10), uint8_t(y * 20 + 10), 100, 255};
    });
};

TEST_F(CanvasFilterTest, FilledFrameOverTheCanvasCopiesThePicture)
{
    EXPECT_EQ(render(picture), readTexture(picture));
    const auto v = floats(node->vertexBuffer(), 32);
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
    const float tex[4][2] = {{1, 1}, {1, 0}, {0, 1}, {0, 0}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_FLOAT_EQ(v[i * 8 + 4], tex[i][0]);
        EXPECT_FLOAT_EQ(v[i * 8 + 5], tex[i][1]);
    }
    float rotation;
    std::memcpy(&rotation, static_cast<uint8_t*>(node->paramsBuffer()->contents()) + 24, 4);
    EXPECT_EQ(rotation, 1.5707963705062866f);
    node->clearRenderCache();
    // Mirrored both ways and turned a quarter clockwise: output (x, y) shows
    // input (7 − y, x) at half opacity.
    const auto in = readTexture(picture);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            const Pixel src = pixelAt(in, 8, 7 - y, x);
            const Pixel got = pixelAt(out, 8, x, y);
            for (int c = 0; c < 4; ++c)
                EXPECT_NEAR(got[c], src[c] * 0.5, 1.0) << x << "," << y;
        }
}

TEST_F(CanvasFilterTest, ProjectSizeRoundsUpAndFixesTheOutput)
{
    node->setAutoSize(true);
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
    EXPECT_FALSE(node->isFrameInFlight());
}

} // namespace

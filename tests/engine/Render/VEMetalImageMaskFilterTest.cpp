#include "engine/Metal/MetalTestSupport.h"

#include "Core/Metal/VEGaussianMPSFilter.h"
#include "Core/Metal/VEMetalImageOutlineFilter.h"
#include "Core/Render/VEMetalImageMaskFilter.h"

#include "platform/gpu/Buffer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>
#include <future>

using namespace metaltest;

namespace {

constexpr int W = 12, H = 8;

// White and opaque on the left five columns, transparent on the right.
QImage halfMask()
{
    QImage image(W, H, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < 5; ++x)
            image.setPixel(x, y, qRgba(255, 255, 255, 255));
    return image;
}

template <class T>
T valueIn(const gpu::BufferPtr& buffer)
{
    T v{};
    if (buffer && buffer->length() >= sizeof(T))
        std::memcpy(&v, buffer->contents(), sizeof(T));
    return v;
}

class MaskFilterTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        drainGPU();
        node = VEMetalImageOutput::create<VEMetalImageMaskFilter>();
        ASSERT_TRUE(node);
    }
    void TearDown() override { drainGPU(); }
    // Waits until a chain run has replaced the look-up texture `before`.
    bool newLookUp(const gpu::TexturePtr& before)
    {
        return waitUntil([&] { return node->lookUpTexture() && node->lookUpTexture() != before; });
    }
    std::shared_ptr<VEMetalImageMaskFilter> node;
};

TEST_F(MaskFilterTest, ChainRunsOncePerChangeAndItsResultCutsThePicture)
{
    // The bundle's default shape until a mask is set.
    const auto initial = node->lookUpTexture();
    EXPECT_TRUE(initial);
    EXPECT_EQ(node->lookUpArray().size(), 5);
    const QImage mask = halfMask();
    node->setMaskImage(mask);
    node->setMaskImage(mask);
    EXPECT_EQ(node->chainRuns(), 1);
    ASSERT_TRUE(newLookUp(initial));

    // Strength moves of 0.001 or less start nothing.
    node->setBlurStrength(2.0f);
    EXPECT_EQ(node->chainRuns(), 2);
    node->setBlurStrength(2.0005f);
    EXPECT_EQ(node->chainRuns(), 2);
    node->setBlurStrength(2.002f);
    EXPECT_EQ(node->chainRuns(), 3);
    EXPECT_FLOAT_EQ(node->mpsFilter()->blurRadius(), 2.002f);
    node->setBlurStrength(0);
    EXPECT_EQ(node->chainRuns(), 4);
    drainGPU();
    EXPECT_FLOAT_EQ(node->mpsFilter()->gaussianEncoder()->sigma(), 0);

    const auto picture = solidTexture(W, H, {40, 90, 160, 255});
    node->updateOutputSize(QSizeF(W, H));
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, picture, waiter));
    const auto out = waiter.bytes();
    EXPECT_EQ(valueIn<uint8_t>(node->invertTaskBuffer()), 0);
    for (int y = 0; y < H; ++y) {
        // Inside the shape the picture stays; well outside it is cut away.
        for (int x = 0; x < 4; ++x)
            ASSERT_EQ(pixelAt(out, W, x, y), (Pixel{40, 90, 160, 255})) << x << "," << y;
        for (int x = 7; x < W; ++x)
            ASSERT_EQ(pixelAt(out, W, x, y), (Pixel{0, 0, 0, 0})) << x << "," << y;
    }

    node->setInvertMask(true);
    FrameWaiter inverted;
    ASSERT_TRUE(renderOnce(node, picture, inverted));
    EXPECT_EQ(valueIn<uint8_t>(node->invertTaskBuffer()), 1);
    EXPECT_EQ(pixelAt(inverted.bytes(), W, 1, 3), (Pixel{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(inverted.bytes(), W, 10, 3), (Pixel{40, 90, 160, 255}));

    // No image: no textures and no run.
    node->setMaskImage(QImage());
    EXPECT_FALSE(node->maskTexture());
    EXPECT_FALSE(node->lookUpTexture());
    EXPECT_EQ(node->chainRuns(), 4);
}

TEST_F(MaskFilterTest, PlacementAndScaleReachTheKernel)
{
    node->setMaskImage(halfMask());
    ASSERT_TRUE(newLookUp(nullptr));
    drainGPU();
    // Half the picture's width, its centre a quarter of the shape's width
    // left of the middle: mask column m lands on output column
    // ((m + 0.5) / 12 + 0.25) · 6 + 0.75 … the white columns 0 to 4 on
    // output columns 2 and 3 (4 borders the outline), nothing at 0 or right of 4.
    node->setScaleX(0.5f);
    node->setX(-0.25f);
    node->updateOutputSize(QSizeF(W, H));
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, solidTexture(W, H, {40, 90, 160, 255}), waiter));
    EXPECT_FLOAT_EQ(valueIn<float>(node->scaleXBuffer()), 0.5f);
    EXPECT_FLOAT_EQ(valueIn<float>(node->xBuffer()), -0.25f);
    const auto out = waiter.bytes();
    for (int x : {0, 5, 6, 7, 8, 9, 10, 11})
        EXPECT_EQ(pixelAt(out, W, x, 4)[3], 0) << x;
    for (int x : {2, 3})
        EXPECT_EQ(pixelAt(out, W, x, 4), (Pixel{40, 90, 160, 255})) << x;
}

TEST_F(MaskFilterTest, AFailedRunReleasesTheNextOne)
{
    // The outline node cannot render at a size that cannot be drawn, so the
    // run ends without its completion.
    auto outline = node->outlineFilter();
    outline->setAutoSize(false);
    outline->updateOutputSize(QSizeF(-1, 4));
    LogCapture log;
    node->setMaskImage(halfMask());
    EXPECT_TRUE(log.contains(QStringLiteral("VEMetalImageOutlineFilter 渲染失败")));
    // The next change is not held by the run that never completes.
    auto next = std::async(std::launch::async, [this] { node->setBlurStrength(3); });
    ASSERT_EQ(next.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    EXPECT_EQ(node->chainRuns(), 2);
}

} // namespace

#include "engine/Metal/MetalTestSupport.h"

#include "Core/Render/VEMetalImageTwoMergeFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace metaltest;

namespace {

using Merge = VEMetalImageTwoMergeFilter;

constexpr uint32_t kW = 48, kH = 20;

class MergeTest : public ::testing::Test {
protected:
    void SetUp() override { drainGPU(); }
    void TearDown() override { drainGPU(); }
    std::shared_ptr<Merge> makeNode()
    {
        auto node = Merge::create<Merge>();
        node->setAutoSize(false);
        node->updateOutputSize(QSizeF(kW, kH));
        node->enableFirstFrameCheck();
        node->enableSecondFrameCheck();
        node->disableThirdFrameCheck();
        return node;
    }
    // Premultiplied "over", as the test computes it.
    static Pixel over(const Pixel& lower, const Pixel& upper)
    {
        Pixel p;
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(std::lround(upper[i] + lower[i] * (1 - upper[3] / 255.0)));
        return p;
    }
};

TEST_F(MergeTest, LaysTheUpperPictureOverTheLowerByItsAlpha)
{
    auto node = makeNode();
    // Lower: a horizontal ramp; upper: opaque on the left third, half
    // transparent in the middle, clear on the right.
    auto lower = makeTexture(kW, kH, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(x * 5), uint8_t(y * 12), 180, 255};
    });
    auto upperPixel = [](uint32_t x) {
        return x < kW / 3 ? Pixel{30, 60, 90, 255} : x < 2 * kW / 3 ? Pixel{20, 0, 100, 128} : Pixel{0, 0, 0, 0};
    };
    auto upper = makeTexture(kW, kH, [&](uint32_t x, uint32_t) { return upperPixel(x); });
    FrameWaiter waiter;
    node->setInputTexture(lower, 0, nullptr);
    auto fence = VEMetalShared::sharedDevice()->newFence();
    EXPECT_TRUE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{fence}, uint64_t(0),
                                            waiter.hander())
                    .empty());
    EXPECT_EQ(node->inputFences(), gpu::Fences{fence});
    node->setInputTexture(upper, 1, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), waiter.hander());
    ASSERT_TRUE(waiter.wait());
    const auto bytes = waiter.bytes();
    const auto lowerBytes = readTexture(lower);
    for (uint32_t y : {0u, kH - 1})
        for (uint32_t x = 0; x < kW; x += 7) {
            const Pixel expected = over(pixelAt(lowerBytes, kW, x, y), upperPixel(x));
            const Pixel got = pixelAt(bytes, kW, x, y);
            for (int i = 0; i < 4; ++i)
                EXPECT_NEAR(got[i], expected[i], 1) << x << "," << y << " channel " << i;
        }
    drainGPU();
    EXPECT_EQ(waiter.calls(), 1);
}

TEST_F(MergeTest, InputsOfAnotherSizeAreSampledToTheOutput)
{
    auto node = makeNode();
    FrameWaiter waiter;
    node->setInputTexture(solidTexture(kW / 2, kH / 2, Pixel{200, 100, 50, 255}), 0, nullptr);
    node->setInputTexture(solidTexture(kW * 2, kH * 2, Pixel{0, 0, 64, 64}), 1, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), waiter.hander());
    ASSERT_TRUE(waiter.wait());
    ASSERT_EQ(waiter.texture()->width(), kW);
    const Pixel expected = over(Pixel{200, 100, 50, 255}, Pixel{0, 0, 64, 64});
    const Pixel got = pixelAt(waiter.bytes(), kW, kW - 1, kH - 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], expected[i], 1) << i;
}

TEST_F(MergeTest, AMissingUpperPictureLeavesTheLowerOneWhenItsCheckIsOff)
{
    auto node = makeNode();
    node->disableSecondFrameCheck();
    auto lower = makeTexture(kW, kH, [](uint32_t x, uint32_t y) { return Pixel{uint8_t(x), uint8_t(y), 7, 255}; });
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, lower, waiter));
    EXPECT_EQ(waiter.bytes(), readTexture(lower));
    auto fresh = makeNode();
    EXPECT_EQ(fresh->nextAvailableTextureIndex(), 0);
    fresh->setInputTexture(lower, 0, nullptr);
    EXPECT_EQ(fresh->nextAvailableTextureIndex(), 1);
}

TEST_F(MergeTest, OutputGoesBackToThePoolOnceTheFrameIsDone)
{
    auto* pool = VEMetalTextureCache::defaultTextureCache();
    auto node = makeNode();
    node->disableSecondFrameCheck();
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, solidTexture(kW, kH, Pixel{1, 2, 3, 255}), waiter));
    drainGPU();
    // No main-queue timer is needed: nothing runs the main loop here.
    EXPECT_TRUE(waitUntil([&] { return pool->isTextureParked(waiter.texture()); }));
}

TEST_F(MergeTest, OverAClearLowerPictureTheUpperGoesOnAsItIs)
{
    auto node = makeNode();
    node->setLowerIsClear(true);
    auto end = VEMetalImageOutput::create<InputRecorder>();
    end->setAutoSize(false);
    end->updateOutputSize(QSizeF(kW, kH));
    node->addTarget(end);
    auto upper = makeTexture(kW, kH, [](uint32_t x, uint32_t y) {
        return x < 10 ? Pixel{0, 0, 0, 0} : Pixel{uint8_t(x * 4), uint8_t(y * 9), 60, 200};
    });
    FrameWaiter waiter;
    node->setInputTexture(solidTexture(kW, kH, Pixel{0, 0, 0, 0}), 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
    node->setInputTexture(upper, 1, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), waiter.hander());
    ASSERT_TRUE(waiter.wait());
    EXPECT_EQ(end->received(), upper);
    EXPECT_EQ(waiter.bytes(), readTexture(upper));

    // Told otherwise, it composes a picture of its own.
    node->setLowerIsClear(false);
    FrameWaiter composed;
    node->setInputTexture(solidTexture(kW, kH, Pixel{0, 0, 0, 0}), 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), composed.hander());
    node->setInputTexture(upper, 1, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), composed.hander());
    ASSERT_TRUE(composed.wait());
    EXPECT_NE(end->received(), upper);
    const Pixel got = pixelAt(composed.bytes(), kW, 30, 7), want = pixelAt(readTexture(upper), kW, 30, 7);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 1) << i;
}

} // namespace

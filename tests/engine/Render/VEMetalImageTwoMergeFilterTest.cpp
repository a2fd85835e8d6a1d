/*
 * Checks the node that lays an upper picture over a lower one by premultiplied alpha. The lower
 * picture goes to input 0 and the upper to input 1; with both checks on, the frame is rendered
 * once the second arrives. Two shortcuts are covered: handing the upper picture on untouched when
 * the lower is declared clear, and drawing only the covered area into a lower picture that its
 * producer has given up. For these the tests compare texture identity as well as pixels, since
 * equal pixels alone would not show which path was taken.
 */
#include "engine/Metal/MetalTestSupport.h"

#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Render/VEMetalImageTransitionFilter.h"
#include "Core/Render/VEMetalImageTwoMergeFilter.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace metaltest;

namespace {

using Merge = VEMetalImageTwoMergeFilter;

// 48 divides by three, so the thirds used below are exact, 16 columns each, and both sides halve
// evenly for the input of another size.
constexpr uint32_t kMergeW = 48, kMergeH = 20;

class MergeTest : public ::testing::Test {
protected:
    void SetUp() override { drainGPU(); }
    void TearDown() override { drainGPU(); }
    std::shared_ptr<Merge> makeNode()
    {
        auto node = Merge::create<Merge>();
        node->setAutoSize(false);
        node->updateOutputSize(QSizeF(kMergeW, kMergeH));
        node->enableFirstFrameCheck();
        node->enableSecondFrameCheck();
        node->disableThirdFrameCheck();
        return node;
    }
    // Premultiplied "over", as the test computes it.
    static Pixel over(const Pixel& lower, const Pixel& upper)
    {
        // The upper colour is added as it is because its alpha is already multiplied in. A lower
        // 200 under an upper 0 with alpha 64 gives 0 + 200 × (1 − 64/255) = 149.8, rounded to 150.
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
    auto lower = makeTexture(kMergeW, kMergeH, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(x * 5), uint8_t(y * 12), 180, 255};
    });
    auto upperPixel = [](uint32_t x) {
        return x < kMergeW / 3 ? Pixel{30, 60, 90, 255} : x < 2 * kMergeW / 3 ? Pixel{20, 0, 100, 128} : Pixel{0, 0, 0, 0};
    };
    auto upper = makeTexture(kMergeW, kMergeH, [&](uint32_t x, uint32_t) { return upperPixel(x); });
    FrameWaiter waiter;
    node->setInputTexture(lower, 0, nullptr);
    // This fence belongs to the lower picture, which arrives first; the node has to hold on to it
    // until the upper one lets the pass start.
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
    // First and last row, with columns 0, 7 and 14 under the opaque third, 21 and 28 under the
    // half transparent one and 35 and 42 under the clear one.
    for (uint32_t y : {0u, kMergeH - 1})
        for (uint32_t x = 0; x < kMergeW; x += 7) {
            const Pixel expected = over(pixelAt(lowerBytes, kMergeW, x, y), upperPixel(x));
            const Pixel got = pixelAt(bytes, kMergeW, x, y);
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
    // The lower is 24 × 10 and the upper 96 × 40. The last output pixel is the one compared: read
    // by output coordinates instead of sampled, (47, 19) would lie outside the lower picture.
    node->setInputTexture(solidTexture(kMergeW / 2, kMergeH / 2, Pixel{200, 100, 50, 255}), 0, nullptr);
    node->setInputTexture(solidTexture(kMergeW * 2, kMergeH * 2, Pixel{0, 0, 64, 64}), 1, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), waiter.hander());
    ASSERT_TRUE(waiter.wait());
    ASSERT_EQ(waiter.texture()->width(), kMergeW);
    const Pixel expected = over(Pixel{200, 100, 50, 255}, Pixel{0, 0, 64, 64});
    const Pixel got = pixelAt(waiter.bytes(), kMergeW, kMergeW - 1, kMergeH - 1);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], expected[i], 1) << i;
}

TEST_F(MergeTest, AMissingUpperPictureLeavesTheLowerOneWhenItsCheckIsOff)
{
    auto node = makeNode();
    node->disableSecondFrameCheck();
    auto lower = makeTexture(kMergeW, kMergeH, [](uint32_t x, uint32_t y) { return Pixel{uint8_t(x), uint8_t(y), 7, 255}; });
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
    ASSERT_TRUE(renderOnce(node, solidTexture(kMergeW, kMergeH, Pixel{1, 2, 3, 255}), waiter));
    // The return to the pool may come a little after the completion, so the test polls for it
    // instead of checking once.
    drainGPU();
    // No main-queue timer is needed: nothing runs the main loop here.
    EXPECT_TRUE(waitUntil([&] { return pool->isTextureParked(waiter.texture()); }));
}

TEST_F(MergeTest, OverAClearLowerPictureTheUpperGoesOnAsItIs)
{
    auto node = makeNode();
    // The caller's word that input 0 is transparent; the node then gives its target the upper
    // texture itself. Input 0 must still be fed, as its check is on.
    node->setLowerIsClear(true);
    auto end = VEMetalImageOutput::create<InputRecorder>();
    end->setAutoSize(false);
    end->updateOutputSize(QSizeF(kMergeW, kMergeH));
    node->addTarget(end);
    auto upper = makeTexture(kMergeW, kMergeH, [](uint32_t x, uint32_t y) {
        return x < 10 ? Pixel{0, 0, 0, 0} : Pixel{uint8_t(x * 4), uint8_t(y * 9), 60, 200};
    });
    FrameWaiter waiter;
    node->setInputTexture(solidTexture(kMergeW, kMergeH, Pixel{0, 0, 0, 0}), 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
    node->setInputTexture(upper, 1, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), waiter.hander());
    ASSERT_TRUE(waiter.wait());
    // Compares the texture object: a composed copy would have the same pixels and pass the next
    // check.
    EXPECT_EQ(end->received(), upper);
    EXPECT_EQ(waiter.bytes(), readTexture(upper));

    // Told otherwise, it composes a picture of its own.
    node->setLowerIsClear(false);
    FrameWaiter composed;
    node->setInputTexture(solidTexture(kMergeW, kMergeH, Pixel{0, 0, 0, 0}), 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), composed.hander());
    node->setInputTexture(upper, 1, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), composed.hander());
    ASSERT_TRUE(composed.wait());
    EXPECT_NE(end->received(), upper);
    // At (30, 7) the upper is B 120, G 63, R 60, A 200; over a clear lower nothing is added, so
    // composing must give the same within rounding.
    const Pixel got = pixelAt(composed.bytes(), kMergeW, 30, 7), want = pixelAt(readTexture(upper), kMergeW, 30, 7);
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(got[i], want[i], 1) << i;
}

// A merge that keeps the lower picture of its last frame.
class LowerRecorder : public Merge {
public:
    gpu::TexturePtr lower()
    {
        std::lock_guard<std::recursive_mutex> lock(nodeLock());
        return lower_;
    }

protected:
    void updateTextureToRender() override
    {
        // The base does its step first; then the lower input is noted, so the test can tell later
        // whether the frame was drawn into that very texture.
        Merge::updateTextureToRender();
        lower_ = pTexture1_;
    }

private:
    gpu::TexturePtr lower_;
};

// The layers of a frame as the project render wires them: a colour-adjusted
// picture under a smaller one placed on the canvas by its canvas node. The
// canvas pass says where it drew and the adjust node hands its output over,
// so the merge lays only that area over the lower picture, in place; the
// pixels are those of merging the two finished pictures, and a picture the
// adjust node also gives another target is left as it is.
TEST_F(MergeTest, ACanvasPictureIsLaidOverAHandedOverPictureInPlaceWithTheSamePixels)
{
    auto lowerPicture = makeTexture(kMergeW, kMergeH, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(x * 5), uint8_t(y * 12), uint8_t(180 - x), 255};
    });
    // 16 × 10 pixels with an opaque left half and a see-through right half, so both kinds of upper
    // pixel are laid in place.
    auto upperPicture = makeTexture(16, 10, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(x * 9), uint8_t(200 - y * 7), 90, uint8_t(x < 8 ? 255 : 120)};
    });
    auto makeAdjust = [] {
        auto adjust = VEMetalImageOutput::create<VEMetalImageAdjustFilter>();
        adjust->setAutoSize(false);
        adjust->updateOutputSize(QSizeF(kMergeW, kMergeH));
        adjust->adjustSaturation(1.4f);
        adjust->setBrightness(0.05);
        return adjust;
    };
    auto makeCanvas = [] {
        auto canvas = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
        canvas->setProjectSize(QSizeF(kMergeW, kMergeH));
        canvas->setRenderTransform(QTransform());
        canvas->setAnchor(QPointF(0.5, 0.5));
        canvas->setAlpha(0.6f);
        canvas->setIsFill(true);
        // The frame spans x 29 to 42 and y 3 to 12 on the 48 × 20 canvas, so most of the lower
        // picture stays uncovered.
        canvas->setFrame(QRectF(29, 3, 13, 9));
        return canvas;
    };
    // The finished pictures, each from a node of its own.
    FrameWaiter adjusted, placed;
    ASSERT_TRUE(renderOnce(makeAdjust(), lowerPicture, adjusted));
    ASSERT_TRUE(renderOnce(makeCanvas(), upperPicture, placed));
    // Their textures went back to the pool: copies of what they held.
    auto copyOf = [](const std::vector<uint8_t>& bytes) {
        return makeTexture(kMergeW, kMergeH, [&](uint32_t x, uint32_t y) { return pixelAt(bytes, kMergeW, x, y); });
    };
    // The reference merges plain copies, which come from no adjust or canvas node, so neither a
    // drawn area nor a handed-over output comes with them and the whole picture is composed anew.
    FrameWaiter reference;
    auto plain = makeNode();
    plain->setInputTexture(copyOf(adjusted.bytes()), 0, nullptr);
    plain->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), reference.hander());
    plain->setInputTexture(copyOf(placed.bytes()), 1, nullptr);
    plain->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), reference.hander());
    ASSERT_TRUE(reference.wait());
    // The upper picture covers a part of the canvas only.
    ASSERT_NE(pixelAt(placed.bytes(), kMergeW, 35, 10)[3], 0);
    ASSERT_EQ(pixelAt(placed.bytes(), kMergeW, 10, 10)[3], 0);

    // "No transition" nodes between, as a layer has them, hand the pictures on.
    auto noTransition = [] {
        // Type 0, a canvas-filling placement and no background colour are the conditions under
        // which this node passes its input on without a pass, so the pictures reach the merge as
        // the adjust and canvas nodes made them.
        auto node = VEMetalImageOutput::create<VEMetalImageTransitionFilter>();
        node->updateOutputSize(QSizeF(kMergeW, kMergeH));
        node->setFirstImageCenter(QPointF(0.5, 0.5));
        node->setFirstImageSize(QSizeF(1, 1));
        node->setTransitionType(0);
        node->enableFirstFrameCheck();
        node->disableSecondFrameCheck();
        node->disableThirdFrameCheck();
        return node;
    };
    // Layout 0 joins the two nodes to the merge directly, 1 puts a pass-on node in each branch,
    // and 2 gives the adjusted picture a second reader.
    for (const int layout : {0, 1, 2}) {
        const bool alsoElsewhere = layout == 2, through = layout == 1;
        SCOPED_TRACE(alsoElsewhere ? "the adjusted picture has a second target"
                     : through     ? "through nodes that hand the pictures on"
                                   : "the merge alone");
        drainGPU();
        std::shared_ptr<VEMetalImageOutput> adjust = makeAdjust(), canvas = makeCanvas();
        std::shared_ptr<VEMetalImageOutput> lowerEnd = adjust, upperEnd = canvas;
        if (through) {
            lowerEnd = noTransition();
            upperEnd = noTransition();
            adjust->addTarget(lowerEnd, 0);
            canvas->addTarget(upperEnd, 0);
        }
        auto merge = Merge::create<LowerRecorder>();
        merge->setAutoSize(false);
        merge->updateOutputSize(QSizeF(kMergeW, kMergeH));
        merge->enableFirstFrameCheck();
        merge->enableSecondFrameCheck();
        merge->disableThirdFrameCheck();
        lowerEnd->addTarget(merge, 0);
        auto other = VEMetalImageOutput::create<InputRecorder>();
        other->setAutoSize(false);
        other->updateOutputSize(QSizeF(kMergeW, kMergeH));
        other->setAutoRender(false);
        if (alsoElsewhere)
            adjust->addTarget(other, 0);
        upperEnd->addTarget(merge, 1);
        // Both branches get this one waiter; the picture it sees is the merged one, finished after
        // the upper branch has delivered too.
        FrameWaiter composed;
        adjust->setInputTexture(lowerPicture, 0, nullptr);
        adjust->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), composed.hander());
        canvas->setInputTexture(upperPicture, 0, nullptr);
        canvas->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), composed.hander());
        ASSERT_TRUE(composed.wait());
        drainGPU();
        // No tolerance: drawing in place must round exactly as the full merge does.
        EXPECT_EQ(composed.bytes(), reference.bytes());
        // The same object means the merge wrote into the lower picture. With a second target it
        // must write elsewhere, or that target would see the overlay in its picture.
        EXPECT_EQ(composed.texture() == merge->lower(), !alsoElsewhere);
        if (alsoElsewhere) {
            // The other target's picture is still the adjusted one.
            ASSERT_TRUE(other->inputTexture1());
            EXPECT_EQ(readTexture(other->inputTexture1()), adjusted.bytes());
        }
    }
}

} // namespace

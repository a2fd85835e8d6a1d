/*
 * Checks the blur nodes in three ways: the tap tables and counts they compute, the values they put
 * into their GPU buffers, and the pixels of a rendered frame. For new settings the buffer tests
 * set a property, call updateParams and then read raw bytes at fixed offsets, so they pin the
 * memory layout as well as the values. The pixel tests render small made-up textures: a white
 * column on black, whose blurred row shows the weights directly, and flat pictures, which stay
 * flat if the weights sum to one and the borders add no other colour. Each test creates its own
 * nodes, so no setting carries over from one test to another.
 */
#include "MetalTestSupport.h"

#include "Core/Metal/VEMetalImageBlurAnimationFilter.h"
#include "Core/Metal/VEMetalImageGaussianBlurFilter.h"
#include "Core/Metal/VEMetalImageGaussianBlurFilter2.h"
#include "Core/Metal/VEMetalImageGaussianLinearBlurFilter.h"
#include "Core/Metal/VEMetalImageHorizentalBlurAnimationFilter.h"
#include "Core/Metal/VEMetalImageLinearBlurFilter.h"
#include "Core/Metal/VEMetalImageRadialBlurFilter.h"

#include "platform/gpu/Buffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numeric>

using namespace metaltest;

namespace {

// Reads a T at a byte offset, not an element index. The copy through memcpy works for any
// alignment and type punning, but nothing checks the range: offset + sizeof(T) must lie inside the
// buffer.
template <class T>
T valueAt(const gpu::BufferPtr& buffer, size_t offset)
{
    T v;
    std::memcpy(&v, static_cast<uint8_t*>(buffer->contents()) + offset, sizeof(T));
    return v;
}

// The output size is set before the frame so that the result has the size the caller indexes with.
// The check is an EXPECT because an ASSERT can't be used in a function that returns a value; after
// a failed render the caller still gets whatever bytes the waiter holds.
template <class Node>
std::vector<uint8_t> renderAt(const std::shared_ptr<Node>& node, const gpu::TexturePtr& input, QSizeF size)
{
    node->updateOutputSize(size);
    FrameWaiter waiter;
    EXPECT_TRUE(renderOnce(node, input, waiter));
    return waiter.bytes();
}

// A black row with one white column in the middle (x = 8 of 17).
gpu::TexturePtr lineTexture()
{
    return makeTexture(17, 5, [](uint32_t x, uint32_t) {
        return x == 8 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255};
    });
}

TEST(GaussianBlurNodeTest, SampleRadiusAndRounding)
{
    // The radius is even in each case and grows more slowly than sigma: sigma 1 reaches 4 pixels,
    // four times sigma, while sigma 12 reaches 24, twice sigma. Sigma 0.5 gives 0, which means no
    // blur.
    const std::pair<double, int> cases[] = {{0.5, 0}, {1, 4}, {2, 6}, {3, 8}, {5, 12}, {12, 24}};
    for (const auto& [sigma, radius] : cases)
        EXPECT_EQ(VEMetalImageGaussianBlurFilter::sampleRadius(sigma), radius) << sigma;
    auto node = VEMetalImageOutput::create<VEMetalImageGaussianBlurFilter>();
    ASSERT_TRUE(node);
    // The setter rounds to a whole number, so 2.5 reads back as 3 and 0.4 as 0.
    node->setBlurRadiusInPixels(2.5);
    EXPECT_EQ(node->blurRadiusInPixels(), 3);
    node->setBlurRadiusInPixels(0.4);
    EXPECT_EQ(node->blurRadiusInPixels(), 0);
    node->setBlurRadiusInPixels(5);
    node->updateParams();
    // The buffer starts with the sample radius as an int32, followed at byte 4 by sigma as a
    // float.
    EXPECT_EQ(valueAt<int32_t>(node->buffer(), 0), 12);
    EXPECT_FLOAT_EQ(valueAt<float>(node->buffer(), 4), 5);
}

TEST(GaussianBlurNodeTest, BlursWithTheNormalWeights)
{
    auto node = VEMetalImageOutput::create<VEMetalImageGaussianBlurFilter>();
    node->setBlurRadiusInPixels(1);  // sample radius 4
    const auto out = renderAt(node, lineTexture(), QSizeF(17, 5));
    // The nine weights are divided by their own sum, about 2.507, so that the cut-off tails darken
    // nothing. The white column then gives 255 / 2.507 = 101.7 at x = 8 and 61.7 one pixel away.
    double sum = 0;
    for (int i = -4; i <= 4; ++i)
        sum += std::exp(-i * i / 2.0);
    // All rows of the input are alike, so blurring along y changes nothing and the one-dimensional
    // weights are enough to predict row 2. Alpha must stay 255 even at x = 0, where the taps reach
    // to x = -4: samples past the border may not count as transparent.
    for (int x = 0; x < 17; ++x) {
        const int d = std::abs(x - 8);
        const double expected = d <= 4 ? 255 * std::exp(-d * d / 2.0) / sum : 0;
        EXPECT_NEAR(pixelAt(out, 17, uint32_t(x), 2)[0], expected, 1.0) << x;
        EXPECT_EQ(pixelAt(out, 17, uint32_t(x), 2)[3], 255);
    }
    // Sigma below 1 leaves the picture as it is.
    node->setBlurRadiusInPixels(0);
    EXPECT_EQ(renderAt(node, lineTexture(), QSizeF(17, 5)), readTexture(lineTexture()));
}

TEST(GaussianLinearBlurNodeTest, WeightBlockAndDirection)
{
    auto node = VEMetalImageOutput::create<VEMetalImageGaussianLinearBlurFilter>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->outputSize(), QSizeF(300, 300));
    EXPECT_FALSE(node->autoSize());
    // A new node holds radius 0 and a first weight of 1, so it passes the picture through. The
    // block is 50 float weights (200 bytes), then the radius as an int32 at 200 and the direction
    // as one byte at 204.
    EXPECT_EQ(valueAt<int32_t>(node->linearBuffer(), 200), 0);
    EXPECT_FLOAT_EQ(valueAt<float>(node->linearBuffer(), 0), 1);
    node->setBlurRadius(1);
    node->updateParams();
    EXPECT_EQ(valueAt<int32_t>(node->linearBuffer(), 200), 2);
    EXPECT_EQ(valueAt<uint8_t>(node->linearBuffer(), 204), 1);
    float w[50];
    std::memcpy(w, node->linearBuffer()->contents(), sizeof(w));
    // The table lists the centre twice, so radius 2 takes 2 * (2 + 1) = 6 entries. The total has
    // to count the centre twice as well, or the expected weights would come out too large.
    const int offsets[6] = {-2, -1, 0, 0, 1, 2};
    float total = 0;
    for (int i = 0; i < 6; ++i)
        total += node->calcuWeight(float(offsets[i]));
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(w[i], node->calcuWeight(float(offsets[i])) / total, 1e-6);
    EXPECT_EQ(w[6], 0);
    // A radius past the block's 50 taps is held at 24.5 (radius 24): nothing written past the table.
    node->setBlurRadius(100);
    node->updateParams();
    // Radius 24 needs 2 * (24 + 1) = 50 entries, which fills the table exactly; the last one,
    // index 49, must therefore hold a real weight.
    EXPECT_EQ(valueAt<int32_t>(node->linearBuffer(), 200), 24);
    EXPECT_GT(valueAt<float>(node->linearBuffer(), 49 * 4), 0);

    // Vertical: a horizontal line stays sharp across, spreads along y.
    node->setBlurRadius(1);
    // The white column is constant along y, so a vertical blur gives it back unchanged. A blur
    // still running horizontally would leak white into x = 7.
    node->setIsHorizental(false);
    const auto out = renderAt(node, lineTexture(), QSizeF(17, 5));
    EXPECT_EQ(pixelAt(out, 17, 7, 2)[0], 0);
    EXPECT_NEAR(pixelAt(out, 17, 8, 2)[0], 255, 1);
}

TEST(BlurNodesTest, RadialAndLinearHandTheirValues)
{
    auto radial = VEMetalImageOutput::create<VEMetalImageRadialBlurFilter>();
    ASSERT_TRUE(radial);
    // No property is set on the radial node, so these are its defaults; the centre's x really is
    // 0.505 and not 0.5. For the linear node the strength of 60 is likewise a default, while angle
    // and width were set above.
    radial->updateParams();
    EXPECT_FLOAT_EQ(valueAt<float>(radial->centerBuffer(), 0), 0.505f);
    EXPECT_FLOAT_EQ(valueAt<float>(radial->centerBuffer(), 4), 0.5f);
    EXPECT_EQ(valueAt<int32_t>(radial->strengthBuffer(), 0), 50);
    auto linear = VEMetalImageOutput::create<VEMetalImageLinearBlurFilter>();
    ASSERT_TRUE(linear);
    linear->setAngle(45);
    linear->setWidth(0.3f);
    linear->updateParams();
    EXPECT_FLOAT_EQ(valueAt<float>(linear->angleBuffer(), 0), 45);
    EXPECT_FLOAT_EQ(valueAt<float>(linear->widthBuffer(), 0), 0.3f);
    EXPECT_EQ(valueAt<int32_t>(linear->strengthBuffer(), 0), 60);
    // A flat picture stays flat through both.
    auto flat = solidTexture(8, 8, {90, 90, 90, 255});
    // The bytes are checked without regard to channel: 90 is a colour and 255 the alpha. ASSERT
    // ends the test at the first wrong byte instead of reporting each one.
    for (uint8_t b : renderAt(radial, flat, QSizeF(8, 8)))
        ASSERT_TRUE(b == 90 || b == 255);
    for (uint8_t b : renderAt(linear, flat, QSizeF(8, 8)))
        ASSERT_TRUE(b == 90 || b == 255);
}

TEST(BackgroundBlurNodeTest, TapsCountsAndClamp)
{
    // The offsets run from -5 * radius to 5 * radius in steps of 1 on both axes, so radius 1 gives
    // 11 * 11 = 121 taps.
    auto taps = VEMetalImageGaussianBlurFilter2::buildKernel(1);
    ASSERT_EQ(taps.size(), 121u);
    EXPECT_FLOAT_EQ(taps.front().u, -5);
    EXPECT_FLOAT_EQ(taps[1].v, -4);  // the second offset runs fastest
    float sum = 0;
    for (const auto& t : taps)
        sum += t.weight;
    EXPECT_NEAR(sum, 1, 1e-5);
    // The steps start at -1.25 and the next one after 0.75 would pass 1.25, so there are three per
    // axis and they do not lie evenly around 0.
    taps = VEMetalImageGaussianBlurFilter2::buildKernel(0.25f);
    ASSERT_EQ(taps.size(), 9u);
    EXPECT_FLOAT_EQ(taps[0].v, -1.25f);
    EXPECT_FLOAT_EQ(taps[1].v, -0.25f);
    EXPECT_FLOAT_EQ(taps[2].v, 0.75f);
    // Beyond the table's 10000 taps the radius is held.
    EXPECT_LE(VEMetalImageGaussianBlurFilter2::buildKernel(40).size(), 10000u);
    // A negative radius has no offsets at all and gives an empty table, not an error.
    EXPECT_TRUE(VEMetalImageGaussianBlurFilter2::buildKernel(-1).empty());

    auto node = VEMetalImageOutput::create<VEMetalImageGaussianBlurFilter2>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->outputSize(), QSizeF(300, 300));
    node->setBlurRadius(1);
    // Setting the same radius again must not make a new buffer; comparing the pointers shows that.
    auto firstBuffer = node->buffer2();
    node->setBlurRadius(1);
    EXPECT_EQ(node->buffer2(), firstBuffer);
    node->updateParams();
    EXPECT_EQ(node->lastNum(), 121);
    node->setBlurRadius(2);
    node->updateParams();
    // Radius 2 runs from -10 to 10, so 21 * 21 = 441 taps. The count is also written to buffer3.
    EXPECT_EQ(node->lastNum(), 441);
    EXPECT_EQ(valueAt<int32_t>(node->buffer3(), 0), 441);
}

TEST(BackgroundBlurNodeTest, AspectFillCropAndTransitionLocations)
{
    auto node = VEMetalImageOutput::create<VEMetalImageGaussianBlurFilter2>();
    node->setContainerSize(QSizeF(1920, 1080));
    auto portrait = VEMetalTextureCache::defaultTextureCache()->fetchTextureForSize(QSizeF(1080, 1920),
                                                                                  gpu::PixelFormat::BGRA8Unorm, 7);
    node->setInputTexture(portrait, 0, nullptr);
    // To fill 1920 x 1080 a 1080 x 1920 picture is scaled by 1920 / 1080 to a height of 3413.3. Of
    // that 1080 / 3413.3 = 0.3164 is visible, centred at (1 - 0.3164) / 2 = 0.3418.
    const QRectF crop = node->clipRect();
    EXPECT_NEAR(crop.x(), 0, 1e-6);
    EXPECT_NEAR(crop.y(), 0.3418, 1e-4);
    EXPECT_NEAR(crop.width(), 1, 1e-6);
    EXPECT_NEAR(crop.height(), 0.3164, 1e-4);
    // The node lets go of the texture before it is unlocked, so it no longer holds one that the
    // cache may hand out again.
    node->clearAllTextures();
    VEMetalTextureCache::defaultTextureCache()->unlockTexture(portrait);
    // With a container side of 1 the crop is left as it was set. An aspect fill of the square
    // picture would have cut the width to 1 / 500.
    node->setContainerSize(QSizeF(1, 500));
    node->setClipRect(QRectF(0, 0, 1, 1));
    node->setInputTexture(solidTexture(4, 4, {0, 0, 0, 255}), 0, nullptr);
    EXPECT_EQ(node->clipRect(), QRectF(0, 0, 1, 1));

    struct TransitionStandIn : VEMetalImageOutput {
        bool isTransitionFilter() const override { return true; }
    };
    auto transition = VEMetalImageOutput::create<TransitionStandIn>();
    node->setIsBlurBackground(true);
    // The location passed to addTarget is 0, but a transition gets the blurred background at 2 or
    // 3, depending on whether this node feeds its first picture. The flag is changed while the
    // target is detached.
    node->setIsFirstTexture(false);
    node->addTarget(transition, 0);
    EXPECT_EQ(node->textureLocationForTarget(transition), 3);
    node->removeTarget(transition);
    node->setIsFirstTexture(true);
    node->addTarget(transition, 0);
    EXPECT_EQ(node->textureLocationForTarget(transition), 2);
}

TEST(BackgroundBlurNodeTest, MirrorsCropsAndBlurs)
{
    auto node = VEMetalImageOutput::create<VEMetalImageGaussianBlurFilter2>();
    node->updateOutputSize(QSizeF(8, 8));
    // Radius 0 leaves the pixels unmixed, so the mirroring can be compared exactly: x = 0 must
    // show the source's x = 7, which is 210.
    node->setBlurRadius(0);
    node->setIsHorizontalMirror(true);
    auto input = makeTexture(8, 8, [](uint32_t x, uint32_t) { return Pixel{uint8_t(x * 30), 0, 0, 255}; });
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, input, waiter));
    const auto out = waiter.bytes();
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(pixelAt(out, 8, x, 3)[0], (7 - x) * 30);
    // A flat picture stays flat under any blur.
    node->setIsHorizontalMirror(false);
    node->setBlurRadius(0.6f);
    FrameWaiter flat;
    ASSERT_TRUE(renderOnce(node, solidTexture(8, 8, {40, 80, 120, 255}), flat));
    for (uint32_t i = 0; i < 64; ++i)
        ASSERT_EQ(pixelAt(flat.bytes(), 8, i % 8, i / 8), (Pixel{40, 80, 120, 255}));
}

TEST(BlurAnimationNodeTest, SampleTables)
{
    auto table = VEMetalImageBlurAnimationFilter::sampleTable(1);
    ASSERT_EQ(table.size(), 121u);
    float sum = 0, centre = 0, largest = 0;
    for (const auto& s : table) {
        sum += s.weight;
        largest = std::max(largest, s.weight);
        // The offsets are -5 plus whole steps, which floats hold exactly, so comparing with 0
        // finds the centre.
        if (s.u == 0 && s.v == 0)
            centre = s.weight;
    }
    EXPECT_NEAR(sum, 1, 1e-5);
    EXPECT_EQ(centre, largest);
    // Radius 0.5 runs from -2.5 to 2.5: six steps per axis and none at 0.
    EXPECT_EQ(VEMetalImageBlurAnimationFilter::sampleTable(0.5f).size(), 36u);
    EXPECT_EQ(VEMetalImageBlurAnimationFilter::sampleTable(0).size(), 1u);
    EXPECT_LE(VEMetalImageBlurAnimationFilter::sampleTable(50).size(), 10000u);
    const auto small = VEMetalImageBlurAnimationFilter::sampleTable(0.2f);
    ASSERT_EQ(small.size(), 9u);
    // Entry 0 is a corner, 1 an edge and 4 the centre of a 3 x 3 table. Four corners, four edges
    // and the centre add up to 1 within rounding.
    EXPECT_NEAR(small[0].weight, 0.0751, 1e-4);
    EXPECT_NEAR(small[1].weight, 0.1238, 1e-4);
    EXPECT_NEAR(small[4].weight, 0.2042, 1e-4);

    auto node = VEMetalImageOutput::create<VEMetalImageBlurAnimationFilter>();
    ASSERT_TRUE(node);
    node->setBlurRadius(0.2f);
    node->updateParams();
    auto buffer = node->buffer2();
    // Radius 0.21 still gives three steps per axis (-1.05, -0.05, 0.95), and the buffer stays.
    // Radius 0.3 gives four, so 16 entries of 16 bytes need a new buffer of 256.
    node->setBlurRadius(0.21f);
    node->updateParams();
    EXPECT_EQ(node->buffer2(), buffer);
    node->setBlurRadius(0.3f);
    node->updateParams();
    EXPECT_NE(node->buffer2(), buffer);
    EXPECT_EQ(node->buffer2()->length(), 256u);
    EXPECT_EQ(node->lastNum(), 16);

    // The blur spreads a line over the table's width.
    node->setBlurRadius(0.2f);
    const auto out = renderAt(node, lineTexture(), QSizeF(17, 5));
    // The line covers one column of the table, so each pixel gets the sum of that column: about
    // 115 on the line, 70 beside it and nothing two pixels away.
    EXPECT_NEAR(pixelAt(out, 17, 8, 2)[0], 255 * (0.1238 + 0.2042 + 0.1238), 2);
    EXPECT_NEAR(pixelAt(out, 17, 7, 2)[0], 255 * (0.0751 + 0.1238 + 0.0751), 2);
    EXPECT_EQ(pixelAt(out, 17, 6, 2)[0], 0);
}

TEST(BlurAnimationNodeTest, HorizontalBlurFadesWithProgress)
{
    auto node = VEMetalImageOutput::create<VEMetalImageHorizentalBlurAnimationFilter>();
    ASSERT_TRUE(node);
    node->setBlurRadius(0);
    // Halfway through, colour and alpha are both halved: 200 becomes 100 and 255 becomes 128, as a
    // premultiplied fade needs.
    node->setProgress(-0.5f);
    const auto out = renderAt(node, solidTexture(4, 4, {200, 200, 200, 255}), QSizeF(4, 4));
    EXPECT_NEAR(out[0], 100, 1);
    EXPECT_NEAR(out[3], 128, 1);
}

} // namespace

/*
 * Renders small synthetic pictures through effect nodes and node groups, and compares pixels,
 * parameter buffers and links with values worked out by hand. The helper renderEffectNode gives a
 * node the size of its input and returns the rendered bytes, so input and output can be compared
 * at the same coordinates. Tests of multiple inputs or of delivery to targets call setInputTexture
 * and renderToTextureAtTime themselves and wait on a FrameWaiter. Parameter buffers are read on
 * the CPU, after updateParams or a render.
 */
#include "MetalTestSupport.h"

#include "Core/Metal/VEMetalImageAlphaAnimationFilter.h"
#include "Core/Metal/VEMetalImageBeautifyCombineFilter.h"
#include "Core/Metal/VEMetalImageBeautifyFilter.h"
#include "Core/Metal/VEMetalImageBilateralFilter.h"
#include "Core/Metal/VEMetalImageCustomFilter01.h"
#include "Core/Metal/VEMetalImageEnlargeAnimationFilter.h"
#include "Core/Metal/VEMetalImageFlipFilter.h"
#include "Core/Metal/VEMetalImageGaussianBlurFilter2.h"
#include "Core/Metal/VEMetalImageGlitchFilter.h"
#include "Core/Metal/VEMetalImageGrayscaleFilter.h"
#include "Core/Metal/VEMetalImageHSBFilter.h"
#include "Core/Metal/VEMetalImageHVFlipFilter.h"
#include "Core/Metal/VEMetalImageMaskFilter2.h"
#include "Core/Metal/VEMetalImageMaximumSuppressionFilter.h"
#include "Core/Metal/VEMetalImageMosaicFilter.h"
#include "Core/Metal/VEMetalImageNearbyTexelSamplingFilter.h"
#include "Core/Metal/VEMetalImageOutlineFilter.h"
#include "Core/Metal/VEMetalImageOpening02.h"
#include "Core/Metal/VEMetalImageParticleFilter.h"
#include "Core/Metal/VEMetalImageScrollRightAnimationFilter.h"
#include "Core/Metal/VEMetalImageSingleGaussianBlurFilter.h"
#include "Core/Metal/VEMetalImageTVWallFilter.h"
#include "Core/Metal/VEMetalImageVerticleOpeningFilter.h"

#include "platform/gpu/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>

using namespace metaltest;

namespace {

// The offset counts bytes, not elements of T. Copying with memcpy avoids alignment and aliasing
// trouble when a value sits at an arbitrary offset; T must be trivially copyable, and the caller
// must keep offset + sizeof(T) inside the buffer.
template <class T>
T valueInBuffer(const gpu::BufferPtr& buffer, size_t offset = 0)
{
    T v;
    std::memcpy(&v, static_cast<uint8_t*>(buffer->contents()) + offset, sizeof(T));
    return v;
}

// The output size is set before rendering and equals the input size, which the pixel comparisons
// rely on. A failed render is recorded with EXPECT_TRUE, because ASSERT macros cannot be used in a
// function that returns a value; the caller still gets whatever bytes the waiter holds.
template <class Node>
std::vector<uint8_t> renderEffectNode(const std::shared_ptr<Node>& node, const gpu::TexturePtr& input)
{
    node->updateOutputSize(QSizeF(input->width(), input->height()));
    FrameWaiter waiter;
    EXPECT_TRUE(renderOnce(node, input, waiter));
    return waiter.bytes();
}

// Each pixel has its own colour, so a moved pixel can be traced to its source. The largest channel
// value is 7 * 32 = 224, which still fits a byte.
gpu::TexturePtr gradient()
{
    return makeTexture(8, 8, [](uint32_t x, uint32_t y) { return Pixel{uint8_t(x * 32), uint8_t(y * 32), 77, 255}; });
}

TEST(EffectNodesTest, GeometricEffectsMoveThePixels)
{
    auto input = gradient();
    const auto in = readTexture(input);
    auto flip = VEMetalImageOutput::create<VEMetalImageFlipFilter>();
    ASSERT_TRUE(flip);
    const auto flipped = renderEffectNode(flip, input);
    auto wall = VEMetalImageOutput::create<VEMetalImageTVWallFilter>();
    ASSERT_TRUE(wall);
    const auto walled = renderEffectNode(wall, makeTexture(6, 6, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(x * 40), uint8_t(y * 40), 0, 255};
    }));
    auto hv = VEMetalImageOutput::create<VEMetalImageHVFlipFilter>();
    hv->setIsVerticleMirror(true);
    const auto upsideDown = renderEffectNode(hv, input);
    // Both flags are read as single bytes. Only the vertical one was set, so the horizontal one
    // must still be 0.
    EXPECT_EQ(valueInBuffer<uint8_t>(hv->verticleBuffer()), 1);
    EXPECT_EQ(valueInBuffer<uint8_t>(hv->horizentalBuffer()), 0);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x) {
            ASSERT_EQ(pixelAt(flipped, 8, x, y), pixelAt(in, 8, 7 - x, y));
            ASSERT_EQ(pixelAt(upsideDown, 8, x, y), pixelAt(in, 8, x, 7 - y));
        }
    // Three by three copies of a 6 × 6 picture: each 2 × 2 tile samples it at half resolution.
    EXPECT_EQ(pixelAt(walled, 6, 0, 0), pixelAt(walled, 6, 2, 2));
    // Pixel 5, 4 lies at 5 % 2 = 1, 4 % 2 = 0 within its tile, the same place as pixel 1, 0 in the
    // first tile.
    EXPECT_EQ(pixelAt(walled, 6, 1, 0), pixelAt(walled, 6, 5, 4));
}

TEST(EffectNodesTest, GlitchStepsFollowTheRenderIndex)
{
    auto node = VEMetalImageOutput::create<VEMetalImageGlitchFilter>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->pointOffset(), QPointF(0, 0));
    node->setRenderIndex(10);
    // The expected value is the float 0.965 widened to double. The double literal 0.965 differs
    // from it by far more than EXPECT_DOUBLE_EQ allows.
    EXPECT_DOUBLE_EQ(node->pointOffset().y(), double(0.965f));
    EXPECT_FLOAT_EQ(node->colorOffset(), 0.03f);
    node->setRenderIndex(9);
    EXPECT_DOUBLE_EQ(node->pointOffset().y(), 1.0);
    EXPECT_FLOAT_EQ(node->colorOffset(), 0);
    // Step 0 shifts by a whole picture and splits nothing: the picture itself.
    auto input = gradient();
    EXPECT_EQ(renderEffectNode(node, input), readTexture(input));
}

TEST(EffectNodesTest, ParticlePictureStaysDeliveredAndMovesItsLock)
{
    auto node = VEMetalImageOutput::create<VEMetalImageParticleFilter>();
    ASSERT_TRUE(node);
    auto* pool = VEMetalTextureCache::defaultTextureCache();
    // The fetch itself leaves one lock, held by this test until the unlockTexture call at the end.
    // The node adds a second for as long as it keeps the picture.
    auto particles = pool->fetchTextureForSize(QSizeF(4, 4), gpu::PixelFormat::BGRA8Unorm, 7);
    const std::vector<uint8_t> white(4 * 4 * 4, 255);
    particles->replaceRegion(gpu::Region::make2D(0, 0, 4, 4), 0, white.data(), 16);
    node->setInputTexture(particles, 3, nullptr);
    EXPECT_EQ(pool->lockCountForTexture(particles), 2);
    // Delivering the same texture again must not add a lock, or the count would never return to 1
    // once the node is gone.
    node->setInputTexture(particles, 3, nullptr);
    EXPECT_EQ(pool->lockCountForTexture(particles), 2);
    EXPECT_FALSE(node->hasReceivedThirdFrame());
    node->setOpacity(0.5f);
    const auto out = renderEffectNode(node, solidTexture(4, 4, {0, 0, 0, 255}));
    // White at opacity 0.5 over black gives 255 * 0.5 = 127.5, so either rounding is accepted.
    EXPECT_NEAR(out[0], 128, 1);
    EXPECT_EQ(out[3], 255);
    EXPECT_EQ(node->particleTexture(), particles);
    node.reset();
    // Submitted work is allowed to finish before the count is read; what remains then is the
    // test's own lock.
    drainGPU();
    EXPECT_EQ(pool->lockCountForTexture(particles), 1);
    pool->unlockTexture(particles);
}

TEST(AnimationNodesTest, ProgressDrivesTheKinds)
{
    auto fade = VEMetalImageOutput::create<VEMetalImageAlphaAnimationFilter>();
    ASSERT_TRUE(fade);
    auto input = solidTexture(8, 8, {100, 100, 100, 255});
    // A new node renders at progress 0: the picture as it is.
    EXPECT_EQ(renderEffectNode(fade, input), readTexture(input));
    EXPECT_FLOAT_EQ(valueInBuffer<float>(fade->progressBuffer()), 0);
    fade->setProgress(-0.5f);
    const auto half = renderEffectNode(fade, input);
    // Progress -0.5 halves colour and alpha together: 100 becomes 50 and 255 becomes 127.5. The
    // output is therefore premultiplied.
    EXPECT_NEAR(half[0], 50, 1);
    EXPECT_NEAR(half[3], 128, 1);

    auto grow = VEMetalImageOutput::create<VEMetalImageEnlargeAnimationFilter>();
    ASSERT_TRUE(grow);
    grow->setProgress(-0.5f);
    // The placement node draws the growth from the animation transform; the
    // animation node leaves the picture whole, so it grows once.
    EXPECT_EQ(renderEffectNode(grow, input), readTexture(input));

    auto scroll = VEMetalImageOutput::create<VEMetalImageScrollRightAnimationFilter>();
    scroll->setProgress(-0.5f);
    const auto moved = renderEffectNode(scroll, gradient());
    const auto in = readTexture(gradient());
    // Half-way in from the left: its right half shows on the left half.
    EXPECT_EQ(pixelAt(moved, 8, 1, 3), pixelAt(in, 8, 5, 3));
    // The picture is shifted left by half of 8 pixels, so output column x shows input column x +
    // 4. Column 1 shows column 5, while column 6 would need column 10, which does not exist, and
    // stays transparent.
    EXPECT_EQ(pixelAt(moved, 8, 6, 3)[3], 0);
}

TEST(AnimationNodesTest, OpeningsRevealFromTheCentre)
{
    auto opening = VEMetalImageOutput::create<VEMetalImageOpening02>();
    auto vertical = VEMetalImageOutput::create<VEMetalImageVerticleOpeningFilter>();
    ASSERT_TRUE(opening && vertical);
    EXPECT_FLOAT_EQ(vertical->aspectRatio(), 0.001f);
    EXPECT_TRUE(opening->autoSize());
    opening->setAspectRatio(0.5f);
    const auto out = renderEffectNode(opening, solidTexture(8, 8, {9, 9, 9, 255}));
    // A ratio of 0.5 opens 8 * 0.5 = 4 columns, centred: 2 to 5 are opaque and two on either side
    // stay transparent.
    for (uint32_t x = 0; x < 8; ++x)
        EXPECT_EQ(pixelAt(out, 8, x, 0)[3], (x >= 2 && x < 6) ? 255 : 0) << x;
}

TEST(MosaicNodeTest, ValuesAndPixelationInsideTheRegion)
{
    auto node = VEMetalImageOutput::create<VEMetalImageMosaicFilter>();
    ASSERT_TRUE(node);
    node->setRotation(90);
    // Writes the current values to the buffers without a render, so they can be checked on their
    // own.
    node->updateParams();
    const auto buffers = node->buffers();
    EXPECT_FLOAT_EQ(valueInBuffer<float>(buffers[0]), 18);
    EXPECT_FLOAT_EQ(valueInBuffer<float>(buffers[1]), 100);
    EXPECT_FLOAT_EQ(valueInBuffer<float>(buffers[2]), 0.1f);
    // The rotation is set in degrees but stored in radians: 90 * pi / 180 = 1.5707964.
    EXPECT_FLOAT_EQ(valueInBuffer<float>(buffers[6]), 1.5707964f);
    EXPECT_EQ(valueInBuffer<int32_t>(buffers[7]), 0);

    node->setRotation(0);
    node->setStartX(0.5f);
    node->setStartY(0);
    node->setWidth(0.5f);
    node->setHeight(1);
    node->setStrength(8);  // 4-pixel cells
    auto input = makeTexture(16, 8, [](uint32_t x, uint32_t y) { return Pixel{uint8_t(x * 15), uint8_t(y * 30), 5, 255}; });
    const auto in = readTexture(input);
    const auto out = renderEffectNode(node, input);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            // The region starts at 0.5 * 16 = 8, so columns 0 to 7 must be untouched. Beyond that,
            // integer division finds the first pixel of the cell: for 13, 6 it is 8 + 5 / 4 * 4 =
            // 12 and 6 / 4 * 4 = 4.
            if (x < 8) {
                ASSERT_EQ(pixelAt(out, 16, x, y), pixelAt(in, 16, x, y));
            } else {
                // Every pixel of a 4 × 4 cell takes the cell's colour.
                ASSERT_EQ(pixelAt(out, 16, x, y), pixelAt(out, 16, 8 + (x - 8) / 4 * 4, y / 4 * 4)) << x << "," << y;
            }
        }
    // Neighbouring cells must differ; a region filled with one flat colour would pass the loop
    // above.
    EXPECT_NE(pixelAt(out, 16, 8, 0), pixelAt(out, 16, 12, 0));
}

TEST(MosaicNodeTest, RoundHexagonAndGrainyStylesDrawTheirOwnPatterns)
{
    // 4-pixel cells over the whole picture; blue rises by 15 a pixel along x, green by 30 along y.
    auto input = makeTexture(16, 8, [](uint32_t x, uint32_t y) { return Pixel{uint8_t(x * 15), uint8_t(y * 30), 5, 255}; });
    const auto in = readTexture(input);
    std::map<int, std::vector<uint8_t>> outs;
    for (int style : {1, 2, 3, 4}) {
        auto node = VEMetalImageOutput::create<VEMetalImageMosaicFilter>();
        ASSERT_TRUE(node);
        node->setStartX(0);
        node->setStartY(0);
        node->setWidth(1);
        node->setHeight(1);
        node->setStrength(8);
        node->setMosaicType(style);
        outs[style] = renderEffectNode(node, input);
        if (style == 4) {
            EXPECT_EQ(renderEffectNode(node, input), outs[4]);  // the grain is fixed per pixel
        }
    }
    // Compares each unordered pair of styles once, six in all, so two styles that fall back to the
    // same pattern are caught.
    for (int a : {1, 2, 3, 4})
        for (int b : {1, 2, 3, 4})
            if (a < b) {
                EXPECT_NE(outs[a], outs[b]) << a << " and " << b;
            }

    // Round: a disc of radius 2 about each cell's centre takes the centre's
    // colour (the picture at pixel position 2, 2: blue 22.5, green 45); the cell's corners keep the picture.
    const auto& round = outs[1];
    // These four pixels have centres about 0.71 from the cell centre, well inside the disc.
    // Position 2, 2 lies midway between pixels 1 and 2 on both axes, hence blue (15 + 30) / 2 =
    // 22.5 and green (30 + 60) / 2 = 45.
    for (auto [x, y] : {std::pair{1, 1}, {2, 2}, {1, 2}, {2, 1}}) {
        EXPECT_NEAR(pixelAt(round, 16, x, y)[0], 22.5, 1) << x << "," << y;
        EXPECT_NEAR(pixelAt(round, 16, x, y)[1], 45, 1) << x << "," << y;
    }
    // The centre of a corner pixel is 1.5 away on both axes, a distance of about 2.12, just
    // outside the radius of 2.
    EXPECT_EQ(pixelAt(round, 16, 0, 0), pixelAt(in, 16, 0, 0));
    EXPECT_EQ(pixelAt(round, 16, 3, 3), pixelAt(in, 16, 3, 3));

    // Hexagon: next to a centre of the lattice (0, 0), (3.46, 6), ... the centre's colour.
    const auto& hex = outs[2];
    EXPECT_EQ(pixelAt(hex, 16, 0, 0), pixelAt(hex, 16, 1, 0));
    // Pixels 3, 5 and 3, 6 have their centres at 3.5, 5.5 and 3.5, 6.5, on either side of the
    // lattice centre 3.46, 6.
    EXPECT_EQ(pixelAt(hex, 16, 3, 5), pixelAt(hex, 16, 3, 6));
    EXPECT_NE(pixelAt(hex, 16, 0, 0), pixelAt(hex, 16, 3, 6));

    // Grainy: every pixel from within half a cell of itself.
    const auto& grainy = outs[4];
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 16; ++x) {
            // Half a cell is 2 pixels, so blue may differ by 2 * 15 = 30 and green by 2 * 30 = 60,
            // each with one more for rounding.
            ASSERT_LE(std::abs(int(pixelAt(grainy, 16, x, y)[0]) - int(pixelAt(in, 16, x, y)[0])), 31) << x << "," << y;
            ASSERT_LE(std::abs(int(pixelAt(grainy, 16, x, y)[1]) - int(pixelAt(in, 16, x, y)[1])), 61) << x << "," << y;
        }
    // An unchanged picture would also meet the limits above, so some change is required as well.
    EXPECT_NE(grainy, in);
}

TEST(MaskNodeTest, BlockMaskAndBlurStrength)
{
    auto node = VEMetalImageOutput::create<VEMetalImageMaskFilter2>();
    ASSERT_TRUE(node);
    EXPECT_EQ(node->filterArray().size(), 4u);
    EXPECT_EQ(node->lastFilter(), node->gaussianBlurFilter());
    EXPECT_EQ(node->grayscaleFilter()->textureLocationForTarget(node->outlineFilter()), 0);
    node->setCenter(QPointF(0.25, 0.75));
    node->setScale(QPointF(0.5, 0.5));
    node->setStrength(3);
    node->setInvert(true);
    node->updateParams();
    // The buffer holds five consecutive floats in this order, centre, scale and strength, at bytes
    // 0 to 19; the invert flag follows as one byte at offset 20.
    const float expected[5] = {0.25f, 0.75f, 0.5f, 0.5f, 3.0f};
    for (int i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(valueInBuffer<float>(node->buffer(), 4 * i), expected[i]);
    EXPECT_EQ(valueInBuffer<uint8_t>(node->buffer(), 20), 1);

    node->setBlurStrength(3);
    EXPECT_FLOAT_EQ(node->gaussianBlurFilter()->blurRadius(), 0);  // same value: the blur node is not touched
    node->setBlurStrength(2);
    // A changed value is passed on to the blur member at once, without updateParams or a render.
    EXPECT_FLOAT_EQ(node->gaussianBlurFilter()->blurRadius(), 2);

    QImage mask(4, 4, QImage::Format_ARGB32);
    mask.fill(Qt::white);
    node->setMaskImage(mask);
    auto texture = node->maskTexture();
    ASSERT_TRUE(texture);
    // The copy has equal pixels but its own storage, so keeping the texture cannot depend on the
    // two images sharing data.
    node->setMaskImage(mask.copy());
    EXPECT_EQ(node->maskTexture(), texture);

    // A white mask over the whole picture, not inverted: the picture passes.
    node->setInvert(false);
    node->setStrength(0);
    node->setCenter(QPointF(0, 0));
    node->setScale(QPointF(1, 1));
    auto input = gradient();
    EXPECT_EQ(renderEffectNode(node, input), readTexture(input));
    // Inverting the white mask hides everything. Alpha must be 0 too, so the result is transparent
    // rather than opaque black.
    node->setInvert(true);
    for (uint8_t b : renderEffectNode(node, input))
        ASSERT_EQ(b, 0);
}

TEST(BeautyGroupTest, MembersLinksAndForwarding)
{
    auto group = VEMetalImageOutput::create<VEMetalImageBeautifyCombineFilter>();
    ASSERT_TRUE(group);
    EXPECT_EQ(group->filterArray().size(), 11u);
    EXPECT_EQ(group->lastFilter(), group->hsbFilter());
    EXPECT_EQ(group->inputTarget()->textureLocationForTarget(group->beautifyFilter()), 2);
    EXPECT_EQ(group->nearbyFilter()->textureLocationForTarget(group->beautifyFilter()), 1);
    auto target = VEMetalImageOutput::create<VEMetalImageOutput>();
    // A target added to the group is attached to its last member, and asking the group for the
    // location gives the same answer as asking that member.
    group->addTarget(target, 0);
    EXPECT_EQ(group->hsbFilter()->textureLocationForTarget(target), 0);
    EXPECT_EQ(group->textureLocationForTarget(target), 0);
    group->disableFirstFrameCheck();
    // The setting reaches the entry node and not the last one. The static cast is unchecked and
    // relies on the entry node being a VEMetalImageOutput.
    EXPECT_TRUE(std::static_pointer_cast<VEMetalImageOutput>(group->inputTarget())->firstFrameCheckDisabled());
    EXPECT_FALSE(group->hsbFilter()->firstFrameCheckDisabled());
    group->enableFirstFrameCheck();

    // Step offsets are fractions of the output size, so the size is set first. A step of 4 pixels
    // over a width of 1920 is 4 / 1920, about 0.00208; the tolerance of 1e-12 is finer than float
    // precision at that magnitude.
    group->updateOutputSize(QSizeF(1920, 1080));
    EXPECT_NEAR(group->firstBilateraFilter()->stepOffset().x(), 4.0 / 1920, 1e-12);
    EXPECT_NEAR(group->secondBilateraFilter()->stepOffset().y(), 4.0 / 1080, 1e-12);
    EXPECT_NEAR(group->blurFilter1()->stepOffset().x(), 1.0 / 1920, 1e-12);
    // The second blur pass runs vertically.
    EXPECT_EQ(group->blurFilter2()->stepOffset().x(), 0);
    EXPECT_NEAR(group->blurFilter2()->stepOffset().y(), 1.0 / 1080, 1e-12);
}

TEST(BeautyGroupTest, OneFrameReachesTheTargetsOnce)
{
    auto group = VEMetalImageOutput::create<VEMetalImageBeautifyCombineFilter>();
    auto target = VEMetalImageOutput::create<VEMetalImageOutput>();
    group->addTarget(target, 0);
    group->updateOutputSize(QSizeF(16, 16));
    auto input = solidTexture(16, 16, {60, 90, 160, 255});
    group->setInputTexture(input, 0, nullptr);
    FrameWaiter waiter;
    group->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
    ASSERT_TRUE(waiter.wait(1));
    // The wait can end at the first delivery. Draining the GPU before counting gives a second,
    // unwanted delivery the chance to show up.
    drainGPU();
    EXPECT_EQ(waiter.calls(), 1);
    EXPECT_EQ(waiter.node(), target);
    // A flat picture has no edges: smoothing changes nothing, then brightness and saturation rise by a tenth.
    const auto out = waiter.bytes();
    // Stops the test on a short result before pixelAt indexes into it.
    ASSERT_EQ(out.size(), 16u * 16 * 4);
    const Pixel p = pixelAt(out, 16, 8, 8);
    EXPECT_GT(p[2], 160);
    EXPECT_EQ(p[3], 255);
    EXPECT_FALSE(group->beautifyFilter()->isFrameInFlight());
}

TEST(BeautyGroupTest, BlendNodeKeepsFencesUntilItsThirdInput)
{
    auto blend = VEMetalImageOutput::create<VEMetalImageBeautifyFilter>();
    ASSERT_TRUE(blend);
    EXPECT_EQ(blend->nextAvailableTextureIndex(), 0);
    blend->updateOutputSize(QSizeF(4, 4));
    auto fence = VEMetalShared::sharedDevice()->newFence();
    auto input = solidTexture(4, 4, {1, 2, 3, 255});
    FrameWaiter waiter;
    blend->setInputTexture(input, 0, nullptr);
    EXPECT_EQ(blend->nextAvailableTextureIndex(), 1);
    // With inputs still outstanding the call returns no fences and keeps the ones it was given.
    EXPECT_TRUE(blend->renderToTextureAtTime(foundation::MediaTime::invalid(), {fence}, uint64_t(0), waiter.hander()).empty());
    blend->setInputTexture(input, 1, nullptr);
    EXPECT_EQ(blend->nextAvailableTextureIndex(), 2);
    EXPECT_TRUE(blend->renderToTextureAtTime(foundation::MediaTime::invalid(), {fence}, uint64_t(1), waiter.hander()).empty());
    // The same fence was passed in twice but is held once.
    EXPECT_EQ(blend->inputFences().size(), 1u);
    blend->setInputTexture(input, 2, nullptr);
    // The third input completes the set: this call returns fences even though none were passed in,
    // and the held ones are cleared.
    EXPECT_FALSE(blend->renderToTextureAtTime(foundation::MediaTime::invalid(), {}, uint64_t(2), waiter.hander()).empty());
    EXPECT_TRUE(blend->inputFences().empty());
    ASSERT_TRUE(waiter.wait(1));
    // All three inputs are the same flat picture, so the blend must give its colour back exactly.
    EXPECT_EQ(pixelAt(waiter.bytes(), 4, 1, 1), (Pixel{1, 2, 3, 255}));
}

TEST(LookBaseTest, PreviewRectangleLimitsTheLook)
{
    auto look = VEMetalImageOutput::create<VEMetalImageCustomFilter01>();
    ASSERT_TRUE(look);
    look->updateParams();
    float rect[4];
    std::memcpy(rect, look->preViewRectBuffer()->contents(), 16);
    // The rectangle is stored as four floats, 16 bytes; the third is 1 until a preview rectangle
    // is set.
    EXPECT_EQ(rect[2], 1);
    look->setPreviewRect(QRectF(0, 0, 0.5, 1));
    auto input = solidTexture(8, 2, {100, 100, 100, 255});
    const auto out = renderEffectNode(look, input);
    // A width of 0.5 covers 0.5 * 8 = 4 columns, so column 1 gets the look and column 6 keeps the
    // input colour.
    EXPECT_NE(pixelAt(out, 8, 1, 0), (Pixel{100, 100, 100, 255}));
    EXPECT_EQ(pixelAt(out, 8, 6, 0), (Pixel{100, 100, 100, 255}));
}

} // namespace

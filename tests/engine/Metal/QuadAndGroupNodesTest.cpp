// The render-pipeline nodes (sharpen, the quad Gaussian), the blur appended
// by the MPS node and the skin-smoothing group builder.

#include "MetalTestSupport.h"

#include "Core/Metal/VEGaussianMPSFilter.h"
#include "Core/Metal/VEMetalImageBeautifyFilter.h"
#include "Core/Metal/VEMetalImageBeautifyFilterGroup.h"
#include "Core/Metal/VEMetalImageBilateralFilter.h"
#include "Core/Metal/VEMetalImageGrayscaleFilter.h"
#include "Core/Metal/VEMetalImageHSBFilter.h"
#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Metal/VEMetalImageNearbyTexelSamplingFilter.h"
#include "Core/Metal/VEMetalImageOptimizedGaussianFilter.h"
#include "Core/Metal/VEMetalImageSharpenFilter.h"

#include "platform/gpu/Buffer.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <set>

using namespace metaltest;

namespace {

// The two sides differ, so a result with its axes exchanged cannot match the expected picture.
constexpr int W = 10, H = 7;

// A missing buffer, or one under four bytes, reads as 0, so a check against a nonzero value fails
// instead of crashing.
float floatIn(const gpu::BufferPtr& buffer)
{
    float v = 0;
    if (buffer && buffer->length() >= 4)
        std::memcpy(&v, buffer->contents(), 4);
    return v;
}

// Channel 0 rises with x and channel 1 falls with y, so a mirrored or flipped picture shows up as
// a mismatch. On 10 × 7 they run from 30 to 201 and from 72 to 210, and channel 2 stays within 40
// to 219, so nothing wraps. In a 16 wide frame x = 15 gives 315, which wraps to 59.
Pixel colourAt(uint32_t x, uint32_t y)
{
    return Pixel{uint8_t(30 + x * 19), uint8_t(210 - y * 23), uint8_t((x * 41 + y * 67) % 180 + 40), 255};
}

template <class Node>
std::vector<uint8_t> renderNode(const std::shared_ptr<Node>& node, const gpu::TexturePtr& input)
{
    node->updateOutputSize(QSizeF(input->width(), input->height()));
    FrameWaiter waiter;
    // EXPECT and not ASSERT: the fatal form returns without a value, which a function with a
    // result cannot do.
    EXPECT_TRUE(renderOnce(node, input, waiter));
    return waiter.bytes();
}

// Repeats the edge pixel: with n = 10, index -1 gives 0 and index 10 gives 9.
int clampIndex(int v, int n)
{
    return std::min(std::max(v, 0), n - 1);
}

TEST(QuadNodesTest, SharpenPushesPixelsFromTheirNeighboursAndKeepsTheFirstSize)
{
    auto node = VEMetalImageOutput::create<VEMetalImageSharpenFilter>();
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->rps());
    EXPECT_FALSE(node->cps());
    ASSERT_EQ(node->vertex_buffer()->length(), 128u);
    const auto input = makeTexture(W, H, colourAt);
    const auto in = readTexture(input);
    // No sharpness: the picture as it is, the right way up.
    EXPECT_EQ(renderNode(node, input), in);
    EXPECT_FLOAT_EQ(floatIn(node->imageWidth_buffer()), W);
    EXPECT_FLOAT_EQ(floatIn(node->imageHeight_buffer()), H);
    EXPECT_EQ(node->rpd().colorAttachments[0].loadAction, gpu::LoadAction::Clear);

    node->setSharpenNess(0.4f);
    const auto out = renderNode(node, input);
    EXPECT_FLOAT_EQ(floatIn(node->sharpenNess_buffer()), 0.4f);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 3; ++c) {
                auto at = [&](int i, int j) { return float(pixelAt(in, W, clampIndex(x + i, W), clampIndex(y + j, H))[c]); };
                // The centre weighs 1 + 4 × 0.4 = 2.6 and the four neighbours take 0.4 each away,
                // so the weights sum to 1 and an even slope stays as it is. Channel 0 at x = 1: 49
                // × 2.6 - (30 + 68 + 49 + 49) × 0.4 = 49. At x = 0 the edge repeats: 30 × 2.6 -
                // (30 + 49 + 30 + 30) × 0.4 = 22.4.
                const float want = std::clamp(at(0, 0) * 2.6f - (at(-1, 0) + at(1, 0) + at(0, -1) + at(0, 1)) * 0.4f, 0.0f, 255.0f);
                ASSERT_NEAR(pixelAt(out, W, x, y)[c], want, 1.01) << x << "," << y << " channel " << c;
            }

    // A larger frame later: the buffers keep the first frame's size.
    renderNode(node, makeTexture(16, 9, colourAt));
    EXPECT_FLOAT_EQ(floatIn(node->imageWidth_buffer()), W);
    EXPECT_FLOAT_EQ(floatIn(node->imageHeight_buffer()), H);
}

TEST(QuadNodesTest, QuadGaussianCopiesWithoutStepsAndAveragesItsTaps)
{
    auto node = VEMetalImageOutput::create<VEMetalImageOptimizedGaussianFilter>();
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->cps());
    ASSERT_EQ(node->vertex_buffer()->length(), 320u);
    const auto input = makeTexture(W, H, colourAt);
    const auto in = readTexture(input);
    // With both steps zero the taps land on the same texel, and since their weights sum to 1 the
    // result is a copy, give or take one level of rounding.
    EXPECT_EQ(node->blurRadiusOffset(), QRectF());
    const auto copied = renderNode(node, input);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(copied[i], in[i], 1) << i;
    // One texel along x, one along y.
    node->setBlurRadiusOffset(QRectF(1.0 / W, 0, 0, 1.0 / H));
    // The rectangle carries two steps: x and y hold the first, (0.1, 0), and width and height the
    // second, (0, 1/7).
    const auto out = renderNode(node, input);
    const float weights[7] = {1, 6, 15, 20, 15, 6, 1};
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int c = 0; c < 4; ++c) {
                float sum = 0;
                // Both directions are summed in one pass, a cross and not a square, so diagonal
                // neighbours add nothing. The weights sum to 64, and dividing by 128 lets the two
                // arms together come to 1; the centre texel counts in both, 40/128.
                for (int k = -3; k <= 3; ++k)
                    sum += weights[k + 3] / 128.0f
                         * (pixelAt(in, W, clampIndex(x + k, W), y)[c] + pixelAt(in, W, x, clampIndex(y + k, H))[c]);
                ASSERT_NEAR(pixelAt(out, W, x, y)[c], sum, 1.01) << x << "," << y;
            }
}

// The MPS node's blur: separable Gaussian taps out to 3 sigma, transparent outside.
std::vector<float> gaussianBlur(const std::vector<uint8_t>& in, int w, int h, float sigma)
{
    // Sigma 1.5 gives ceil(4.5) = 5, so 11 taps. A sigma of 0 would divide by zero below, so this
    // helper needs a positive one.
    const int r = int(std::ceil(3 * sigma));
    std::vector<float> k(size_t(2 * r + 1));
    float sum = 0;
    for (int i = -r; i <= r; ++i)
        sum += k[size_t(i + r)] = std::exp(-float(i * i) / (2 * sigma * sigma));
    for (float& v : k)
        v /= sum;
    // The first pass stays in floats, so the expected picture carries no rounding to bytes between
    // the passes.
    std::vector<float> rows(in.size()), out(in.size());
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                float s = 0;
                // Taps outside are skipped but their weight is not shared out again, so borders
                // darken and alpha falls with them. With sigma 1.5 the column x = 0 keeps about
                // 0.63 of its weight: an alpha of 255 becomes about 161 after this pass.
                for (int i = -r; i <= r; ++i)
                    if (x + i >= 0 && x + i < w)
                        s += k[size_t(i + r)] * in[(size_t(y) * w + x + i) * 4 + c];
                rows[(size_t(y) * w + x) * 4 + c] = s;
            }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c) {
                float s = 0;
                for (int j = -r; j <= r; ++j)
                    if (y + j >= 0 && y + j < h)
                        s += k[size_t(j + r)] * rows[(size_t(y + j) * w + x) * 4 + c];
                out[(size_t(y) * w + x) * 4 + c] = s;
            }
    return out;
}

TEST(MPSBlurNodeTest, BlursAtTheEndOfAChainAndBeforeATarget)
{
    const auto input = makeTexture(W, H, colourAt);
    const auto in = readTexture(input);
    const auto want = gaussianBlur(in, W, H, 1.5f);
    // A failed ASSERT in here leaves the lambda alone; the test itself goes on.
    auto check = [&](const std::vector<uint8_t>& out) {
        ASSERT_EQ(out.size(), want.size());
        for (size_t i = 0; i < out.size(); ++i)
            ASSERT_NEAR(out[i], want[i], 1.01) << i;
    };

    auto last = VEMetalImageOutput::create<VEGaussianMPSFilter>();
    ASSERT_TRUE(last);
    last->setBlurRadius(1.5f);
    EXPECT_FLOAT_EQ(last->gaussianEncoder()->sigma(), 1.5f);
    check(renderNode(last, input));

    auto middle = VEMetalImageOutput::create<VEGaussianMPSFilter>();
    auto after = VEMetalImageOutput::create<VEMetalImageOutput>();
    ASSERT_TRUE(middle && after);
    middle->setBlurRadius(1.5f);
    middle->updateOutputSize(QSizeF(W, H));
    middle->addTarget(after, 0);
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(middle, input, waiter));
    // The frame is reported by the node at the end of the chain, and that plain node must hand the
    // blur on unchanged.
    EXPECT_EQ(waiter.node(), after);
    check(waiter.bytes());

    // A strength of 0 gives sigma 0: the copy.
    middle->setBlurRadius(0);
    EXPECT_FLOAT_EQ(middle->gaussianEncoder()->sigma(), 0);
}

TEST(BeautifyGroupTest, WiresTheThreeBranchesAndRendersThroughToTheEnd)
{
    VEMetalImageBeautifyFilterGroup group;
    ASSERT_TRUE(group.isValid());
    const auto& all = group.filterArray();
    ASSERT_EQ(all.size(), 10u);
    // Ten distinct pointers in the set prove that no node is listed twice.
    EXPECT_EQ(std::set<VEMetalImageOutputPtr>(all.begin(), all.end()).size(), 10u);
    EXPECT_EQ(group.lastFilter(), VEMetalImageOutputPtr(group.hsbFilter()));

    QImage picture(W, H, QImage::Format_ARGB32);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const Pixel p = colourAt(uint32_t(x), uint32_t(y));
            // Pixel has blue first while qRgb takes red first, hence the reversed order. qRgb also
            // sets alpha to 255.
            picture.setPixel(x, y, qRgb(p[2], p[1], p[0]));
        }
    auto source = VEMetalImageInput::initWithImage(picture);
    ASSERT_TRUE(source);
    // The source is passed to the group, which then hooks its own branches behind it; the location
    // checks below depend on this call.
    group.setTarget(source);
    // The blend node's three places: smoothed, edges, unfiltered.
    auto beautify = group.beautifyFilter();
    EXPECT_EQ(group.secondBilateraFilter()->textureLocationForTarget(beautify), 0);
    EXPECT_EQ(group.nearbyFilter()->textureLocationForTarget(beautify), 1);
    // The texture source keeps one target a location: a plain node after it feeds the branches.
    std::vector<VEMetalImageOutputPtr> fed = source->targets();
    ASSERT_EQ(fed.size(), 1u);
    EXPECT_EQ(fed[0]->textureLocationForTarget(beautify), 2);
    EXPECT_EQ(fed[0]->textureLocationForTarget(group.firstBilateraFilter()), 0);
    EXPECT_EQ(fed[0]->textureLocationForTarget(group.grayScaleFilter()), 0);

    drainGPU();
    FrameWaiter waiter;
    source->processImageWithHander(waiter.hander());
    ASSERT_TRUE(waiter.wait());
    EXPECT_EQ(waiter.node(), group.lastFilter());
    ASSERT_TRUE(waiter.texture());
    EXPECT_EQ(waiter.texture()->width(), uint32_t(W));
    EXPECT_EQ(waiter.texture()->height(), uint32_t(H));
}

} // namespace

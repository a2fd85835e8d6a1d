/*
 * Checks the node that lays an overlay over a picture and a background colour, and gives the
 * result as one colour texture or as luma and chroma planes. A frame starts with setInputTexture
 * and renderToTextureAtTime on an input index; the completion handler then reads pixels from the
 * texture, or from the planes when the output is planar and the texture is null. drainGPU marks
 * the points where earlier work must have finished, between tests and between frames of one test.
 * The colour space tests compare the planes with YCbCr values worked out on the CPU.
 */
#include "engine/Metal/MetalTestSupport.h"

#include "Core/Metal/VEMetalTextureCache.h"
#include "Core/Render/VEMetalImageTrackMixFilter.h"

#include "platform/gpu/Texture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <thread>

using namespace metaltest;

namespace {

using Mix = VEMetalImageTrackMixFilter;

class TrackMixTest : public ::testing::Test {
protected:
    void SetUp() override { drainGPU(); }
    void TearDown() override { drainGPU(); }
    // Turns on the checks for inputs 0 and 1 and leaves the third off, so a frame waits for two
    // pictures. Tests that feed only input 0 must call disableSecondFrameCheck on the result, or
    // their completion would not run.
    std::shared_ptr<Mix> makeNode(const QSizeF& size, bool yuv)
    {
        auto node = Mix::create<Mix>();
        node->setAutoSize(false);
        node->updateOutputSize(size);
        node->setIsYUVOutput(yuv);
        node->enableFirstFrameCheck();
        node->enableSecondFrameCheck();
        node->disableThirdFrameCheck();
        return node;
    }
};

TEST_F(TrackMixTest, MakesAndDropsItsPlanesWithTheOutputKind)
{
    auto node = Mix::create<Mix>();
    ASSERT_TRUE(node);
    EXPECT_TRUE(node->isYUVOutput());
    EXPECT_EQ(Mix::colorComponents(node->backgroundColor()), (std::array<float, 4>{0, 0, 0, 0}));
    // Fractions are cut off, not rounded: 1920.5 × 1080.5 becomes 1920 × 1080. The chroma planes
    // are half that each way, 960 × 540.
    node->updateOutputSize(QSizeF(1920.5, 1080.5));
    EXPECT_EQ(node->outputSize(), QSizeF(1920, 1080));
    ASSERT_TRUE(node->yTexture());
    const auto y = node->yTexture();
    EXPECT_EQ(y->width(), 1920u);
    EXPECT_EQ(node->uTexture()->width(), 960u);
    EXPECT_EQ(node->vTexture()->height(), 540u);
    EXPECT_EQ(node->uvTexture()->height(), 540u);
    node->updateOutputSize(QSizeF(1920, 1080));
    EXPECT_EQ(node->yTexture(), y);
    node->setIsYUVOutput(false);
    EXPECT_FALSE(node->yTexture());
    node->setIsYUVOutput(true);
    EXPECT_TRUE(node->yTexture());
}

TEST_F(TrackMixTest, ColoursAndThreadgroupsAsTheKernelsReadThem)
{
    EXPECT_EQ(Mix::colorComponents(QColor::fromRgbF(1, 1, 1, 1)), (std::array<float, 4>{1, 1, 1, 1}));
    const auto c = Mix::colorComponents(QColor::fromRgbF(0.25f, 0.5f, 0.75f));
    EXPECT_NEAR(c[2], 0.75f, 1e-4);
    EXPECT_FLOAT_EQ(c[3], 1.0f);
    // An invalid colour gives four zeros, alpha included, so a node with no background colour
    // stays clear instead of opaque black.
    EXPECT_EQ(Mix::colorComponents(QColor()), (std::array<float, 4>{0, 0, 0, 0}));
    EXPECT_EQ(Mix::threadgroupSize(32, 1024), (std::array<uint32_t, 2>{16, 64}));
    EXPECT_EQ(Mix::threadgroupSize(1, 1024), (std::array<uint32_t, 2>{1, 1024}));
    // A 960 × 540 chroma plane: 60 × 9 groups.
    EXPECT_EQ((960 + 15) / 16, 60);
    // The group count rounds up: 540 rows are 8.4 groups of 64, and eight groups would leave rows
    // 512 to 539 unwritten.
    EXPECT_EQ((540 + 63) / 64, 9);
}

TEST_F(TrackMixTest, WaitsForBothInputsAndLaysTheOverlayOverThePicture)
{
    const uint32_t w = 30, h = 12;
    auto node = makeNode(QSizeF(w, h), false);
    auto picture = solidTexture(w, h, Pixel{40, 80, 120, 255});
    // The overlay: opaque on the left half, clear on the right.
    auto overlay = makeTexture(w, h, [](uint32_t x, uint32_t) { return x < 15 ? Pixel{200, 10, 30, 255} : Pixel{0, 0, 0, 0}; });
    FrameWaiter waiter;
    node->setInputTexture(picture, 0, nullptr);
    EXPECT_TRUE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander())
                    .empty());
    // Waiting for the GPU first gives the zero its meaning: a pass submitted too early would have
    // completed and been counted by now.
    drainGPU();
    EXPECT_EQ(waiter.calls(), 0);
    node->setInputTexture(overlay, 1, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), waiter.hander());
    ASSERT_TRUE(waiter.wait());
    const auto bytes = waiter.bytes();
    EXPECT_EQ(pixelAt(bytes, w, 3, 5), (Pixel{200, 10, 30, 255}));
    EXPECT_EQ(pixelAt(bytes, w, 25, 5), (Pixel{40, 80, 120, 255}));
}

TEST_F(TrackMixTest, ThePlanesReadInACompletionAreThatFrames)
{
    const uint32_t w = 16, h = 10;
    auto node = makeNode(QSizeF(w, h), true);
    node->disableSecondFrameCheck();
    std::vector<int> lumas;
    std::mutex m;
    auto hander = [&](const VEMetalImageOutputPtr& end, const gpu::TexturePtr& texture) {
        EXPECT_FALSE(texture);
        const QByteArray y = end->yData();
        std::lock_guard<std::mutex> lock(m);
        lumas.push_back(y.size() == int(w * h) ? uint8_t(y[0]) : -1);
    };
    // Two frames, each read in its own completion.
    node->setInputTexture(solidTexture(w, h, Pixel{0, 0, 0, 255}), 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
    // The first frame's completion has to run before the second frame is set, so that lumas holds
    // the frames in order.
    drainGPU();
    node->setInputTexture(solidTexture(w, h, Pixel{255, 255, 255, 255}), 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
    drainGPU();
    ASSERT_EQ(lumas.size(), 2u);
    // Black at 0 and white at 255 also show that a node left alone uses full range; video range
    // would give 16 and 235.
    EXPECT_NEAR(lumas[0], 0, 2);
    EXPECT_NEAR(lumas[1], 255, 2);
}

// A lease taken in a frame's completion keeps that frame's planes after the
// completion has returned: the next frame waits for it to go.
TEST_F(TrackMixTest, ALeaseKeepsAFramesPlanesUntilItGoes)
{
    const uint32_t w = 16, h = 10;
    auto node = makeNode(QSizeF(w, h), true);
    node->disableSecondFrameCheck();
    // Declared outside the handler so that it lives on after the completion returns; reset() below
    // is what gives the planes back.
    std::shared_ptr<void> lease;
    std::atomic<int> completions{0};
    auto hander = [&](const VEMetalImageOutputPtr&, const gpu::TexturePtr&) {
        if (completions++ == 0)
            lease = node->planesLease();
    };
    node->setInputTexture(solidTexture(w, h, Pixel{0, 0, 0, 255}), 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
    drainGPU();
    ASSERT_TRUE(lease);
    EXPECT_FALSE(node->planesLease()); // only in a completion

    node->setInputTexture(solidTexture(w, h, Pixel{255, 255, 255, 255}), 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
    // A fixed wait stands in for drainGPU, since the second frame is meant to be held back here.
    // Its completion must not have run within these 100 ms, and the luma plane must still be the
    // black one.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(completions.load(), 1);
    EXPECT_NEAR(uint8_t(node->yData()[0]), 0, 2); // still the first frame's

    lease.reset();
    drainGPU();
    EXPECT_EQ(completions.load(), 2);
    EXPECT_NEAR(uint8_t(node->yData()[0]), 255, 2);
}

// The planes of a picture grey on the left six columns and orange on the
// right, in the colour space asked for; seven rows, so the last chroma row
// has one picture row.
struct Planes {
    // Sizes for the 14 × 7 picture: y has 98 bytes, u and v 28 each for 7 × 4 samples, and uv 56,
    // the same samples interleaved with Cb first.
    QByteArray y, u, v, uv;
};

Planes mixPlanes(const std::shared_ptr<Mix>& node, const VEYUVColorSpace& space)
{
    const uint32_t w = 14, h = 7;
    node->setYUVColorSpace(space);
    node->disableSecondFrameCheck();
    // The colour changes at column 6, an even one, so no 2 × 2 chroma block mixes grey and orange:
    // chroma columns 0 to 2 are grey and 3 to 6 orange.
    auto picture = makeTexture(w, h, [](uint32_t x, uint32_t) {
        return x < 6 ? Pixel{128, 128, 128, 255} : Pixel{30, 60, 200, 255}; // BGRA: R 200, G 60, B 30
    });
    Planes planes;
    std::mutex m;
    auto hander = [&](const VEMetalImageOutputPtr& end, const gpu::TexturePtr&) {
        std::lock_guard<std::mutex> lock(m);
        planes = Planes{end->yData(), end->uData(), end->vData(), node->uvData()};
    };
    node->setInputTexture(picture, 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
    // The handler writes to planes and m through references to these locals, so it has to be done
    // before the function returns.
    drainGPU();
    return planes;
}

struct Expected {
    int y, cb, cr;
};

// 8-bit YCbCr of an RGB colour from the matrix's luma weights.
Expected ycbcr(double r, double g, double b, double kr, double kb, bool fullRange)
{
    const double luma = kr * r + (1 - kr - kb) * g + kb * b;
    // The divisors bring both differences to half the byte range either way. For R 200, G 60, B 30
    // with the BT.709 weights luma is 87.6, cb is (30 − 87.6) / 1.8556 = −31.0 and cr is (200 −
    // 87.6) / 1.5748 = 71.4.
    const double cb = (b - luma) / (2 * (1 - kb)), cr = (r - luma) / (2 * (1 - kr));
    if (fullRange)
        return Expected{int(std::lround(luma)), int(std::lround(128 + cb)), int(std::lround(128 + cr))};
    // Video range squeezes luma into 16 to 235 and chroma into 224 steps around 128: the same
    // orange becomes Y 91, Cb 101, Cr 191.
    return Expected{int(std::lround(16 + luma * 219 / 255)), int(std::lround(128 + cb * 224 / 255)),
                    int(std::lround(128 + cr * 224 / 255))};
}

void expectPlanes(const Planes& planes, const Expected& grey, const Expected& colour)
{
    const int w = 14, h = 7, cw = 7, ch = 4;
    // Rows are packed with no padding, which the row * w + column indexing below relies on. Seven
    // rows give four chroma rows because the half is rounded up.
    ASSERT_EQ(planes.y.size(), w * h);
    ASSERT_EQ(planes.u.size(), cw * ch);
    ASSERT_EQ(planes.uv.size(), 2 * cw * ch);
    for (int row = 0; row < h; ++row) {
        EXPECT_NEAR(uint8_t(planes.y[row * w + 2]), grey.y, 1) << row;
        EXPECT_NEAR(uint8_t(planes.y[row * w + 11]), colour.y, 1) << row;
    }
    for (int row = 0; row < ch; ++row) {
        EXPECT_NEAR(uint8_t(planes.u[row * cw + 1]), grey.cb, 1) << row;
        EXPECT_NEAR(uint8_t(planes.v[row * cw + 1]), grey.cr, 1) << row;
        EXPECT_NEAR(uint8_t(planes.u[row * cw + 5]), colour.cb, 1) << row;
        EXPECT_NEAR(uint8_t(planes.v[row * cw + 5]), colour.cr, 1) << row;
        EXPECT_NEAR(uint8_t(planes.uv[2 * (row * cw + 5)]), colour.cb, 1) << row;
        EXPECT_NEAR(uint8_t(planes.uv[2 * (row * cw + 5) + 1]), colour.cr, 1) << row;
    }
}

// Opaque rows of the picture hide the background colour laid under it; the
// rows where the picture lets it through show it, in both output kinds.
TEST_F(TrackMixTest, TheBackgroundColourShowsOnlyWhereThePictureLetsItThrough)
{
    const uint32_t w = 14, h = 7;
    // Rows 0 to 3 opaque but for the last pixel of row 2; rows 4 to 6 a third covered.
    auto picture = makeTexture(w, h, [](uint32_t x, uint32_t y) {
        if (y >= 4)
            return Pixel{20, 30, 40, 85};
        // One see-through pixel at the very end of row 2 is enough to let the background show, so
        // a row that is opaque up to there must not be taken as covered.
        if (y == 2 && x == w - 1)
            return Pixel{10, 10, 10, 200};
        return Pixel{uint8_t(x * 17), uint8_t(y * 50), 120, 255};
    });
    for (const bool yuv : {true, false}) {
        SCOPED_TRACE(yuv ? "planes" : "colour");
        auto mix = [&](const QColor& background) {
            auto node = makeNode(QSizeF(w, h), yuv);
            node->disableSecondFrameCheck();
            node->setBackgroundColor(background);
            QByteArray out;
            std::mutex m;
            auto hander = [&](const VEMetalImageOutputPtr& end, const gpu::TexturePtr& texture) {
                const std::vector<uint8_t> bytes = texture ? readTexture(texture) : std::vector<uint8_t>();
                std::lock_guard<std::mutex> lock(m);
                out = yuv ? end->yData() : QByteArray(reinterpret_cast<const char*>(bytes.data()), int(bytes.size()));
            };
            node->setInputTexture(picture, 0, nullptr);
            node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), hander);
            drainGPU();
            return out;
        };
        const QByteArray over = mix(QColor(200, 150, 10)), alone = mix(QColor(0, 0, 0, 0));
        const int rowBytes = int(yuv ? w : w * 4);
        ASSERT_EQ(over.size(), rowBytes * int(h));
        ASSERT_EQ(alone.size(), over.size());
        // Rows 0, 1 and 3 must be the same with and without the background; row 2, through its
        // last pixel, and rows 4 to 6 must differ.
        for (uint32_t y = 0; y < h; ++y)
            EXPECT_EQ(over.mid(int(y) * rowBytes, rowBytes) == alone.mid(int(y) * rowBytes, rowBytes), y < 4 && y != 2)
                << y;
    }
}

TEST_F(TrackMixTest, VideoRangePlanesKeepTheLumaOffsetAndTheRangeScale)
{
    auto node = makeNode(QSizeF(14, 7), true);
    const Planes planes = mixPlanes(node, VEYUVColorSpace{VEYUVColorSpace::BT709, false});
    // Grey 128: Y 126, chroma centred; orange through BT.709 at video range.
    expectPlanes(planes, Expected{126, 128, 128}, ycbcr(200, 60, 30, 0.2126, 0.0722, false));
}

TEST_F(TrackMixTest, FullRangePlanesSpanTheWholeByte)
{
    auto node = makeNode(QSizeF(14, 7), true);
    // The orange works out at Y 98, Cb 89, Cr 200 here; grey keeps its 128, with no offset or
    // scale applied to luma.
    const Planes planes = mixPlanes(node, VEYUVColorSpace{VEYUVColorSpace::BT601, true});
    expectPlanes(planes, Expected{128, 128, 128}, ycbcr(200, 60, 30, 0.299, 0.114, true));
}

TEST_F(TrackMixTest, ColourFramesTakeTheirOutputUnclearedFromThePool)
{
    // The colour kernel writes every pixel, so a reused output is not cleared
    // first (the planar kernel's flag does not speak for it); nothing of the
    // frame before shows through.
    const uint32_t w = 26, h = 14;
    auto node = makeNode(QSizeF(w, h), false);
    // Frame 0 has an opaque overlay on its left columns; the later ones none.
    auto covering = makeTexture(w, h, [](uint32_t x, uint32_t) { return x < 9 ? Pixel{200, 10, 30, 255} : Pixel{0, 0, 0, 0}; });
    auto clear = solidTexture(w, h, Pixel{0, 0, 0, 0});
    const Pixel pictures[] = {{40, 80, 120, 255}, {90, 20, 160, 255}, {15, 140, 70, 255}};
    auto* pool = VEMetalTextureCache::defaultTextureCache();
    int64_t before = 0;
    for (int frame = 0; frame < 3; ++frame) {
        if (frame == 1)
            before = pool->clearedTextureCount(); // the first frame made the texture the others reuse
        FrameWaiter waiter;
        node->setInputTexture(solidTexture(w, h, pictures[frame]), 0, nullptr);
        node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
        node->setInputTexture(frame == 0 ? covering : clear, 1, nullptr);
        node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), waiter.hander());
        ASSERT_TRUE(waiter.wait()) << frame;
        const auto bytes = waiter.bytes();
        // Column 2 had the opaque overlay in frame 0 and a clear one afterwards, so a leftover in
        // the reused texture would show here.
        EXPECT_EQ(pixelAt(bytes, w, 2, 0), frame == 0 ? (Pixel{200, 10, 30, 255}) : pictures[frame]) << frame;
        EXPECT_EQ(pixelAt(bytes, w, w - 1, h - 1), pictures[frame]) << frame;
        // The output must be back in the pool before the next frame asks for one, or that frame
        // could need another texture.
        drainGPU();
    }
    EXPECT_EQ(pool->clearedTextureCount(), before);
}

TEST_F(TrackMixTest, TheBlendNodeAlwaysRendersColour)
{
    auto node = VEMetalBlendFilter::create<VEMetalBlendFilter>();
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->isYUVOutput());
    node->updateOutputSize(QSizeF(8, 6));
    EXPECT_FALSE(node->yTexture());
}

} // namespace

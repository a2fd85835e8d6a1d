/*
 * Checks the conversion between RGB pictures and YUV planes in both directions against plain
 * double arithmetic. encode and decode give the expected levels for a matrix and range, and
 * blockColour supplies pictures whose 2 × 2 blocks are uniform, so halving the chroma loses
 * nothing. encodeFrame leaves the planes in the encoder node, where the tests read them;
 * decodeFrame attaches a converter to a texture source and reads the pixels. The round trip feeds
 * the encoder's planes back through the source. Pixels are in blue, green, red, alpha order, while
 * encode and decode use red, green, blue.
 */
#include "MetalTestSupport.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Metal/VEMetalImageRGB2YUVFilter.h"
#include "Core/Metal/VEMetalImageYUV2RGBFilter.h"

#include "platform/gpu/Buffer.h"
#include "platform/media/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace metaltest;

namespace {

// The weights of red and blue in luma. Green's is 1 − kr − kb, which is 0.587 for 0.299 and 0.114.
struct Coefficients {
    double kr, kb;
};

// A matrix that is neither BT709 nor BT2020 gets the BT601 weights.
Coefficients coefficients(VEYUVColorSpace::Matrix m)
{
    if (m == VEYUVColorSpace::BT709)
        return {0.2126, 0.0722};
    if (m == VEYUVColorSpace::BT2020)
        return {0.2627, 0.0593};
    return {0.299, 0.114};
}

// Y, Cb, Cr levels (0...255) of an RGB colour, as the standards give them.
std::array<double, 3> encode(const VEYUVColorSpace& cs, double r, double g, double b)
{
    const Coefficients k = coefficients(cs.matrix);
    const double kg = 1 - k.kr - k.kb;
    const double y = (k.kr * r + kg * g + k.kb * b) / 255;
    // The divisors bring both differences into −0.5...0.5. For pure blue in BT601, y is 0.114 and
    // cb is 0.886 / 1.772 = 0.5.
    const double cb = (b / 255 - y) / (2 * (1 - k.kb)), cr = (r / 255 - y) / (2 * (1 - k.kr));
    if (cs.fullRange)
        return {y * 255, 128 + cb * 255, 128 + cr * 255};
    // Video range puts luma in 16...235 and chroma in 16...240, so white gives 235, 128, 128.
    // Results are neither rounded nor clamped; the tests' tolerances take that up.
    return {16 + y * 219, 128 + cb * 224, 128 + cr * 224};
}

// The RGB colour (0...255) of Y, Cb, Cr levels.
std::array<double, 3> decode(const VEYUVColorSpace& cs, double y, double cb, double cr)
{
    const Coefficients k = coefficients(cs.matrix);
    const double kg = 1 - k.kr - k.kb;
    // Undoes the range first, so that Y runs from 0 to 1 and Cb and Cr from −0.5 to 0.5 before the
    // matrix is applied.
    const double Y = cs.fullRange ? y / 255 : (y - 16) / 219;
    const double Cb = cs.fullRange ? (cb - 128) / 255 : (cb - 128) / 224;
    const double Cr = cs.fullRange ? (cr - 128) / 255 : (cr - 128) / 224;
    const double r = Y + 2 * (1 - k.kr) * Cr;
    const double b = Y + 2 * (1 - k.kb) * Cb;
    // Green comes from the luma equation solved for g, which is why r and b must be worked out
    // first and unclamped.
    const double g = (Y - k.kr * r - k.kb * b) / kg;
    // Levels can name colours outside RGB. In BT601 video range, Y 60 with Cb 70 gives blue 0.201
    // − 0.459 = −0.258, which becomes 0.
    auto c = [](double v) { return std::clamp(v, 0.0, 1.0) * 255; };
    return {c(r), c(g), c(b)};
}

// Colours of 2 × 2 blocks, chroma far from the centre.
Pixel blockColour(uint32_t x, uint32_t y)
{
    static const Pixel colours[] = {
        {30, 40, 220, 255},   // red
        {210, 60, 20, 255},   // blue
        {40, 200, 90, 255},   // green
        {230, 220, 240, 255}, // near white
        {20, 180, 230, 255},  // orange
    };
    // One block to the right moves on 3 entries and one block down 2, so blocks that share a side
    // differ. Pixel (7, 3) gives (3 × 3 + 1 × 2) % 5 = 1, the blue entry.
    return colours[((x / 2) * 3 + (y / 2) * 2) % 5];
}

QByteArray widen(const QByteArray& bytes)
{
    // Eight-bit levels in the high byte of 16-bit samples.
    QByteArray wide(bytes.size() * 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        // Multiplying by 257 puts the level in both bytes, 0xAB to 0xABAB, so v × 257 / 65535
        // equals v / 255 and the normalized sample is unchanged. The cast to uint8_t keeps bytes
        // above 127 from turning negative. An empty array stays empty, which the two-plane cases
        // rely on.
        const uint16_t v = uint16_t(uint8_t(bytes[i]) * 257);
        std::memcpy(wide.data() + i * 2, &v, 2);
    }
    return wide;
}

std::shared_ptr<VEMetalImageRGB2YUVFilter> encoder(const VEYUVColorSpace& cs, const QSizeF& size)
{
    auto node = VEMetalImageOutput::create<VEMetalImageRGB2YUVFilter>();
    node->setYUVColorSpace(cs);
    node->updateOutputSize(size);
    return node;
}

// The planes stay in the node, so callers must see true before they read them. With no target the
// node ends the chain and passes the handler a null texture; getting a texture counts as failure.
bool encodeFrame(const std::shared_ptr<VEMetalImageRGB2YUVFilter>& node, const gpu::TexturePtr& picture)
{
    FrameWaiter waiter;
    // Earlier work has to be done, since a node with a frame in flight would refuse this one.
    drainGPU();
    node->setInputTexture(picture, 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
    return waiter.wait() && waiter.texture() == nullptr;
}

std::vector<uint8_t> decodeFrame(const std::shared_ptr<VEMetalImageInput>& input)
{
    auto converter = VEMetalImageOutput::create<VEMetalImageYUV2RGBFilter>();
    input->addTarget(converter);
    FrameWaiter waiter;
    input->processImageWithHander(waiter.hander());
    EXPECT_TRUE(waiter.wait());
    input->removeTarget(converter);
    return waiter.bytes();
}

TEST(YUVToRGBFilterTest, MatrixBufferHoldsTheNineValues)
{
    auto node = VEMetalImageOutput::create<VEMetalImageYUV2RGBFilter>();
    ASSERT_TRUE(node);
    // Three columns of three values, each padded to four floats, hence c * 4 on the left and c * 3
    // on the right; the padding is not compared. Columns belong to Y, Cb and Cr, so red is Y + 1.4
    // Cr.
    float m[12];
    std::memcpy(m, node->colorConversionMatrix()->contents(), sizeof(m));
    const float expected[9] = {1, 1, 1, 0, -0.343f, 1.765f, 1.4f, -0.711f, 0};
    for (int c = 0; c < 3; ++c)
        for (int r = 0; r < 3; ++r)
            EXPECT_FLOAT_EQ(m[c * 4 + r], expected[c * 3 + r]);
    EXPECT_EQ(node->nextAvailableTextureIndex(), 0);
}

TEST(YUVToRGBFilterTest, DecodesEachLayoutWithItsRangeAndMatrix)
{
    // One 2 × 2 block per chroma sample: Y rises across, Cb and Cr differ per block.
    const int w = 7, h = 5, cw = 4, ch = 3;
    // The factors keep the levels within a byte: luma ends at 60 + 120 + 28 = 208, Cb at 208, and
    // Cr falls to 88.
    auto lumaAt = [](int x, int y) { return uint8_t(60 + x * 20 + y * 7); };
    auto cbAt = [](int cx, int cy) { return uint8_t(70 + cx * 40 + cy * 9); };
    auto crAt = [](int cx, int cy) { return uint8_t(200 - cx * 30 - cy * 11); };
    QByteArray y(w * h, 0), u(cw * ch, 0), v(cw * ch, 0), uv(cw * ch * 2, 0);
    for (int row = 0; row < h; ++row)
        for (int x = 0; x < w; ++x)
            y[row * w + x] = char(lumaAt(x, row));
    for (int cy = 0; cy < ch; ++cy)
        for (int cx = 0; cx < cw; ++cx) {
            u[cy * cw + cx] = char(cbAt(cx, cy));
            v[cy * cw + cx] = char(crAt(cx, cy));
            // Two-plane chroma interleaves Cb, then Cr; the sample at (1, 0) takes bytes 2 and 3.
            uv[(cy * cw + cx) * 2] = char(cbAt(cx, cy));
            uv[(cy * cw + cx) * 2 + 1] = char(crAt(cx, cy));
        }
    const struct {
        VEYUVColorSpace cs;
        bool planar, sixteen;
    } cases[] = {
        {{VEYUVColorSpace::BT601, false}, false, false}, {{VEYUVColorSpace::BT601, true}, true, false},
        {{VEYUVColorSpace::BT709, false}, true, true},   {{VEYUVColorSpace::BT709, true}, false, true},
        {{VEYUVColorSpace::BT2020, false}, true, false}, {{VEYUVColorSpace::BT2020, true}, false, false},
    };
    for (const auto& c : cases) {
        auto input = VEMetalImageInput::init();
        // An empty third plane marks chroma as interleaved. The 16-bit data is the same levels
        // widened, so both depths share the expected colours.
        if (c.sixteen)
            input->loadTextureTextureSize(QSizeF(w, h), widen(y), widen(c.planar ? u : uv),
                                          c.planar ? widen(v) : QByteArray(), c.cs);
        else
            input->loadTextureTextureSize(QSizeF(w, h), y, c.planar ? u : uv, c.planar ? v : QByteArray(), c.cs);
        const auto out = decodeFrame(input);
        ASSERT_EQ(out.size(), size_t(w * h * 4));
        for (int row = 0; row < h; ++row)
            for (int x = 0; x < w; ++x) {
                // Integer halving gives both pixels of a pair the same chroma sample, so the test
                // expects no blending between samples: pixel (6, 4) uses sample (3, 2).
                const auto rgb = decode(c.cs, lumaAt(x, row), cbAt(x / 2, row / 2), crAt(x / 2, row / 2));
                const Pixel p = pixelAt(out, w, x, row);
                const auto where = testing::Message() << c.cs.matrix << (c.cs.fullRange ? " full" : " video")
                                                      << (c.planar ? " 3 planes" : " 2 planes")
                                                      << (c.sixteen ? " 16-bit" : " 8-bit") << " at " << x << ","
                                                      << row;
                EXPECT_NEAR(p[2], rgb[0], 3) << where;
                EXPECT_NEAR(p[1], rgb[1], 3) << where;
                EXPECT_NEAR(p[0], rgb[2], 3) << where;
                EXPECT_EQ(p[3], 255) << where;
            }
    }
}

TEST(YUVToRGBFilterTest, WithoutAColourSpaceUsesTheBoundMatrix)
{
    auto node = VEMetalImageOutput::create<VEMetalImageYUV2RGBFilter>();
    node->updateOutputSize(QSizeF(4, 2));
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::R8Unorm, 4, 2, false);
    auto luma = VEMetalShared::sharedDevice()->newTexture(d);
    std::vector<uint8_t> ones(8, 100);
    luma->replaceRegion(gpu::Region::make2D(0, 0, 4, 2), 0, ones.data(), 4);
    d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::RG8Unorm, 2, 1, false);
    auto chroma = VEMetalShared::sharedDevice()->newTexture(d);
    // Two Cb, Cr pairs: the left sample has Cr at 228, the right one Cb at 28, each with the other
    // value at the centre, 128.
    const uint8_t pairs[4] = {128, 228, 28, 128};
    chroma->replaceRegion(gpu::Region::make2D(0, 0, 2, 1), 0, pairs, 4);
    // Chroma goes in first and does not start a render; renderOnce then delivers luma and renders
    // with both.
    node->setInputTexture(chroma, 1, nullptr);
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, luma, waiter));
    const auto out = waiter.bytes();
    // Left: Cr 100 levels above the centre, R = Y + 1.4 Cr; right: Cb 100 below, B = Y + 1.765 Cb.
    EXPECT_NEAR(pixelAt(out, 4, 0, 0)[2], 100 + 1.4 * 100, 1.5);
    EXPECT_NEAR(pixelAt(out, 4, 1, 1)[1], 100 - 0.711 * 100, 1.5);
    // 100 − 1.765 × 100 is −76.5, which comes out as 0.
    EXPECT_NEAR(pixelAt(out, 4, 3, 0)[0], 0, 1.5);
    EXPECT_NEAR(pixelAt(out, 4, 2, 1)[1], 100 + 0.343 * 100, 1.5);
}

TEST(RGBToYUVFilterTest, EncodesToTheStandardsLevels)
{
    const uint32_t w = 10, h = 6;
    const auto picture = makeTexture(w, h, blockColour);
    for (const VEYUVColorSpace cs : {VEYUVColorSpace{VEYUVColorSpace::BT601, true},
                                     VEYUVColorSpace{VEYUVColorSpace::BT601, false},
                                     VEYUVColorSpace{VEYUVColorSpace::BT709, false},
                                     VEYUVColorSpace{VEYUVColorSpace::BT2020, true}}) {
        auto node = encoder(cs, QSizeF(w, h));
        ASSERT_TRUE(encodeFrame(node, picture));
        const QByteArray Y = node->yData(), U = node->uData(), V = node->vData(), UV = node->uvData();
        ASSERT_EQ(Y.size(), qsizetype(w * h));
        ASSERT_EQ(U.size(), qsizetype(w * h / 4));
        ASSERT_EQ(UV.size(), qsizetype(w * h / 2));
        for (uint32_t y = 0; y < h; ++y)
            for (uint32_t x = 0; x < w; ++x) {
                const Pixel p = blockColour(x, y);
                const auto e = encode(cs, p[2], p[1], p[0]);
                const auto where = testing::Message() << cs.matrix << (cs.fullRange ? " full" : " video") << " at "
                                                      << x << "," << y;
                EXPECT_NEAR(uint8_t(Y[y * w + x]), e[0], 1.5) << where;
                // The block is uniform, so its top-left pixel stands for the chroma of the four.
                // Pixel (4, 2) maps to sample 1 × 5 + 2 = 7.
                if (x % 2 == 0 && y % 2 == 0) {
                    const uint32_t c = (y / 2) * (w / 2) + x / 2;
                    EXPECT_NEAR(uint8_t(U[c]), e[1], 2) << where;
                    EXPECT_NEAR(uint8_t(V[c]), e[2], 2) << where;
                    // The interleaved plane must match the separate ones byte for byte, so no
                    // tolerance is allowed.
                    EXPECT_EQ(UV[c * 2], U[c]);
                    EXPECT_EQ(UV[c * 2 + 1], V[c]);
                }
            }
    }
}

TEST(RGBToYUVFilterTest, RoundTripsThroughTheTextureSource)
{
    // 2- and 3-plane, 8- and 16-bit, video and full range, even and odd sides.
    const struct {
        VEYUVColorSpace cs;
        bool planar, sixteen;
        uint32_t w, h;
    } cases[] = {
        {{VEYUVColorSpace::BT601, false}, false, false, 10, 6}, {{VEYUVColorSpace::BT601, true}, true, false, 9, 5},
        {{VEYUVColorSpace::BT709, false}, true, true, 14, 4},   {{VEYUVColorSpace::BT709, true}, false, true, 11, 7},
        {{VEYUVColorSpace::BT2020, false}, false, true, 8, 6},  {{VEYUVColorSpace::BT601, true}, true, true, 12, 10},
        {{VEYUVColorSpace::BT709, true}, true, false, 13, 3},   {{VEYUVColorSpace::BT601, false}, false, true, 5, 9},
    };
    for (const auto& c : cases) {
        const auto picture = makeTexture(c.w, c.h, blockColour);
        auto node = encoder(c.cs, QSizeF(c.w, c.h));
        ASSERT_TRUE(encodeFrame(node, picture));
        const QByteArray Y = node->yData();
        const QByteArray first = c.planar ? node->uData() : node->uvData();
        const QByteArray second = c.planar ? node->vData() : QByteArray();
        auto input = VEMetalImageInput::init();
        if (c.sixteen)
            input->loadTextureTextureSize(QSizeF(c.w, c.h), widen(Y), widen(first), widen(second), c.cs);
        else
            input->loadTextureTextureSize(QSizeF(c.w, c.h), Y, first, second, c.cs);
        ASSERT_TRUE(input->isYUVTexture());
        const auto out = decodeFrame(input);
        ASSERT_EQ(out.size(), size_t(c.w) * c.h * 4);
        for (uint32_t y = 0; y < c.h; ++y)
            for (uint32_t x = 0; x < c.w; ++x) {
                // The levels have been rounded to bytes twice, once as YUV and once as RGB, which
                // the tolerance of 4 has to cover.
                const Pixel want = blockColour(x, y), got = pixelAt(out, c.w, x, y);
                for (int k = 0; k < 3; ++k)
                    EXPECT_NEAR(got[k], want[k], 4)
                        << c.cs.matrix << (c.cs.fullRange ? " full" : " video") << (c.planar ? " 3p" : " 2p")
                        << (c.sixteen ? " 16" : " 8") << " " << c.w << "x" << c.h << " at " << x << "," << y
                        << " channel " << k;
            }
    }
}

TEST(RGBToYUVFilterTest, PlanesFollowTheOutputSize)
{
    auto node = VEMetalImageOutput::create<VEMetalImageRGB2YUVFilter>();
    ASSERT_TRUE(node);
    EXPECT_FALSE(node->yTexture());
    node->updateOutputSize(QSizeF(1920.4, 1080.6));
    EXPECT_EQ(node->outputSize(), QSizeF(1920, 1081));
    // Halves round to even: 2.5 to 2 and 3.5 to 4.
    node->updateOutputSize(QSizeF(2.5, 3.5));
    EXPECT_EQ(node->outputSize(), QSizeF(2, 4));
    // An odd side keeps its last chroma column and row.
    node->updateOutputSize(QSizeF(1921, 1081));
    ASSERT_TRUE(node->yTexture());
    EXPECT_EQ(node->yTexture()->width(), 1921u);
    EXPECT_EQ(node->uTexture()->width(), 961u);
    EXPECT_EQ(node->vTexture()->height(), 541u);
    EXPECT_EQ(node->uvTexture()->pixelFormat(), gpu::PixelFormat::RG8Unorm);
    EXPECT_EQ(node->uData().size(), 961 * 541);
    EXPECT_EQ(node->uvData().size(), 961 * 541 * 2);
    // Holding the old planes keeps their addresses in use, so the later comparisons cannot mistake
    // a new texture for an old one.
    const auto y = node->yTexture(), u = node->uTexture(), v = node->vTexture(), uv = node->uvTexture();
    node->updateOutputSize(QSizeF(1921, 1081));
    EXPECT_EQ(node->yTexture(), y);
    EXPECT_EQ(node->uvTexture(), uv);
    node->updateOutputSize(QSizeF(640, 360));
    EXPECT_NE(node->yTexture(), y);
    EXPECT_NE(node->uTexture(), u);
    EXPECT_NE(node->vTexture(), v);
    EXPECT_NE(node->uvTexture(), uv);

    // Auto-sizing targets hear the size every time, changed or not.
    class SizeCounter : public VEMetalImageOutput {
    public:
        void updateOutputSize(const QSizeF& size) override
        {
            ++calls;
            VEMetalImageOutput::updateOutputSize(size);
        }
        int calls = 0;
    };
    auto target = VEMetalImageOutput::create<SizeCounter>();
    node->addTarget(target);
    // Read after addTarget, so that a size passed on while attaching is not counted.
    const int before = target->calls;
    node->updateOutputSize(QSizeF(640, 360));
    node->updateOutputSize(QSizeF(640, 360));
    EXPECT_EQ(target->calls, before + 2);
    EXPECT_EQ(target->outputSize(), QSizeF(640, 360));
}

TEST(RGBToYUVFilterTest, HandsPlanesOnOrEndsTheChain)
{
    auto node = encoder(VEYUVColorSpace{VEYUVColorSpace::BT601, true}, QSizeF(6, 4));
    // An empty input: logged, no fences.
    {
        LogCapture log;
        gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, 0, 4, false);
        node->setInputTexture(VEMetalShared::sharedDevice()->newTexture(d), 0, nullptr);
        // The failed frame must also leave the node free, since the same node renders again
        // further down.
        EXPECT_TRUE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), nullptr)
                        .empty());
        EXPECT_TRUE(log.contains(QStringLiteral("VEMetalImageRGB2YUVFilter 渲染失败")));
    }
    // A target at 0 receives Y, U, V at 0, 1, 2 and renders; the node does not call the handler itself.
    class PlaneTarget : public VEMetalImageOutput {
    public:
        void setInputTexture(const gpu::TexturePtr& t, uint64_t index, VEMetalImageOutputProtocal* from) override
        {
            // Keyed by slot, so the checks can ask which plane arrived where, whatever the order
            // of delivery.
            got[index] = t;
            VEMetalImageOutput::setInputTexture(t, index, from);
        }
        std::map<uint64_t, gpu::TexturePtr> got;
    };
    auto target = VEMetalImageOutput::create<PlaneTarget>();
    node->addTarget(target, 0);
    FrameWaiter waiter;
    drainGPU();
    node->setInputTexture(solidTexture(6, 4, {10, 20, 30, 255}), 0, nullptr);
    node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
    ASSERT_TRUE(waiter.wait());
    EXPECT_EQ(waiter.node(), target);  // the end of the chain called it
    EXPECT_EQ(target->got[0], node->yTexture());
    EXPECT_EQ(target->got[1], node->uTexture());
    EXPECT_EQ(target->got[2], node->vTexture());
    drainGPU();
    EXPECT_EQ(waiter.calls(), 1);
}

TEST(RGBToYUVFilterTest, BiPlanarBufferCarriesRangeAndMatrix)
{
    const uint32_t w = 10, h = 6;
    auto node = encoder(VEYUVColorSpace{VEYUVColorSpace::BT709, false}, QSizeF(w, h));
    ASSERT_TRUE(encodeFrame(node, makeTexture(w, h, blockColour)));
    auto buffer = node->YUVPixelBuffer();
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->pixelFormatType(), media::PixelFormatType::NV12VideoRange);
    EXPECT_EQ(buffer->yCbCrMatrix(), media::YCbCrMatrix::ITU_R_709);
    const QByteArray Y = node->yData(), UV = node->uvData();
    // Compared row by row, because the buffer's rows may be longer than the w bytes in use.
    for (uint32_t y = 0; y < h; ++y)
        ASSERT_EQ(std::memcmp(buffer->baseAddressOfPlane(0) + y * buffer->bytesPerRowOfPlane(0),
                              Y.constData() + y * w, w), 0);
    for (uint32_t y = 0; y < h / 2; ++y)
        ASSERT_EQ(std::memcmp(buffer->baseAddressOfPlane(1) + y * buffer->bytesPerRowOfPlane(1),
                              UV.constData() + y * w, w), 0);
    // Read back through the texture source, the buffer gives the picture again.
    auto input = VEMetalImageInput::initWithCVPixBuffer(buffer);
    const auto out = decodeFrame(input);
    const Pixel want = blockColour(7, 3), got = pixelAt(out, w, 7, 3);
    for (int k = 0; k < 3; ++k)
        EXPECT_NEAR(got[k], want[k], 4);

    // No new frame is encoded: changing the colour space alone alters the buffer's format and the
    // matrix.
    node->setYUVColorSpace(VEYUVColorSpace{VEYUVColorSpace::BT601, true});
    EXPECT_EQ(node->YUVPixelBuffer()->pixelFormatType(), media::PixelFormatType::NV12FullRange);
    float m[12];
    std::memcpy(m, node->colorConversionMatrix()->contents(), sizeof(m));
    // m[0] and m[1] are red's shares in Y and Cb, the latter −0.299 / 1.772 = −0.16874. m[10],
    // third column and third row, is blue's share in Cr, −0.114 / 1.402 = −0.08131.
    EXPECT_FLOAT_EQ(m[0], 0.299f);
    EXPECT_FLOAT_EQ(m[1], -0.16874f);
    EXPECT_FLOAT_EQ(m[10], -0.08131f);
}

} // namespace

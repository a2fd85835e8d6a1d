// The later preset looks, the neon look, the iOS-style blur, the brightness,
// highlight-and-shadow and two-picture mix nodes, the video effects and the
// animation kinds the placement node moves. Expected pixels are worked out
// here from the fixtures.

#include "MetalTestSupport.h"

#include "Core/Metal/VEColorMatrix.h"
#include "Core/Metal/VEMetalImageAlphaBlendFilter.h"
#include "Core/Metal/VEMetalImageBrightnessFilter.h"
#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Metal/VEMetalImageCustomFilter04.h"
#include "Core/Metal/VEMetalImageCustomFilter05.h"
#include "Core/Metal/VEMetalImageCustomFilter06.h"
#include "Core/Metal/VEMetalImageCustomFilter07.h"
#include "Core/Metal/VEMetalImageCustomFilter09.h"
#include "Core/Metal/VEMetalImageCustomFilter10.h"
#include "Core/Metal/VEMetalImageEnlargeAnimationFilter.h"
#include "Core/Metal/VEMetalImageGhostFilter.h"
#include "Core/Metal/VEMetalImageHeartbeatAnimationFilter.h"
#include "Core/Metal/VEMetalImageHighLightShadowFilter.h"
#include "Core/Metal/VEMetalImageHorizontalClosing.h"
#include "Core/Metal/VEMetalImageJumpUpAnimationFilter.h"
#include "Core/Metal/VEMetalImageLookupFilter.h"
#include "Core/Metal/VEMetalImageNeonFilter.h"
#include "Core/Metal/VEMetalImageOpening01.h"
#include "Core/Metal/VEMetalImagePositiveRotateZAnimationFilter.h"
#include "Core/Metal/VEMetalImageReliefFilter.h"
#include "Core/Metal/VEMetalImageRemoveBackgroundFilter.h"
#include "Core/Metal/VEMetalImageReverseRotateZAnimationFilter.h"
#include "Core/Metal/VEMetalImageRotateXAnimationFilter.h"
#include "Core/Metal/VEMetalImageRotateYAnimationFilter.h"
#include "Core/Metal/VEMetalImageSeesawAnimationFilter.h"
#include "Core/Metal/VEMetalImageShakeAnimationFilter.h"
#include "Core/Metal/VEMetalImageShakeFilter.h"
#include "Core/Metal/VEMetalImageShrinkAnimationFilter.h"
#include "Core/Metal/VEMetalImageSwingAnimationFilter.h"
#include "Core/Metal/VEMetalImageToDownAnimationFilter.h"
#include "Core/Metal/VEMetalImageToLeftAnimationFilter.h"
#include "Core/Metal/VEMetalImageToRightAnimationFilter.h"
#include "Core/Metal/VEMetalImageToUpAnimationFilter.h"
#include "Core/Metal/VEMetalImageWaterRippleFilter.h"
#include "Core/Metal/VEMetalImageWhirlpoolFilter.h"
#include "Core/Metal/VEMetalImageiOSBlurFilter.h"

#include "platform/foundation/AppFolders.h"
#include "platform/gpu/Buffer.h"

#include <QImage>
#include <QTransform>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

using namespace metaltest;

namespace {

// Renders small known pictures through one node at a time and compares the bytes with colours
// computed on the CPU. The ramp serves nodes that move pixels, because its colour tells where a
// sample came from; the varied colours serve nodes that recolour. A test sets a node's parameters,
// draws a frame through renderLookNode or the waiter helpers, then checks pixels and often the raw
// parameter buffer. Width and height differ so that swapped axes show, and they are small enough
// that the fixture formulas stay below 256.
constexpr uint32_t W = 10, H = 8;

template <class T>
T valueOfBuffer(const gpu::BufferPtr& buffer, size_t offset = 0)
{
    // A null buffer, or one that ends before offset + sizeof(T), gives T's zero value instead of a
    // read past the end. The copy by memcpy lets a float or an integer be read at a plain byte
    // offset.
    T v{};
    if (buffer && buffer->length() >= offset + sizeof(T))
        std::memcpy(&v, static_cast<uint8_t*>(buffer->contents()) + offset, sizeof(T));
    return v;
}

template <class Node>
std::vector<uint8_t> renderLookNode(const std::shared_ptr<Node>& node, const gpu::TexturePtr& input)
{
    // The output takes the input's size, so output pixel (x, y) faces input pixel (x, y) and a
    // node that moves nothing samples at texel centres.
    node->updateOutputSize(QSizeF(input->width(), input->height()));
    FrameWaiter waiter;
    // EXPECT rather than ASSERT, since ASSERT's bare return does not compile in a function that
    // returns a value. The bytes returned are those copied when the handler ran.
    EXPECT_TRUE(renderOnce(node, input, waiter));
    return waiter.bytes();
}

// Blue and green rise by 20 a pixel along x and y: bilinear sampling of it
// is exact, so a moved point's colour is known.
Pixel rampAt(uint32_t x, uint32_t y)
{
    return Pixel{uint8_t(10 + 20 * x), uint8_t(10 + 20 * y), 100, 255};
}
gpu::TexturePtr ramp()
{
    return makeTexture(W, H, rampAt);
}

// Varied opaque colours, far from grey.
Pixel colourAt(uint32_t x, uint32_t y)
{
    return Pixel{uint8_t(20 + x * 21), uint8_t(230 - y * 25), uint8_t((x * 37 + y * 53) % 200 + 30), 255};
}
gpu::TexturePtr lookColours()
{
    return makeTexture(W, H, colourAt);
}

// The ramp read at normalised (u, v): the texel position clamped to the picture.
std::array<float, 2> rampSample(float u, float v)
{
    // Texel centres sit at half positions, hence the −0.5: u = 0.25 gives 0.25 · 10 − 0.5 = 2, so
    // blue 50. The clamp acts as an edge-clamping sampler does: u = 0.02 gives −0.3, which reads
    // column 0.
    const float x = std::clamp(u * W - 0.5f, 0.0f, float(W - 1)), y = std::clamp(v * H - 0.5f, 0.0f, float(H - 1));
    return {10 + 20 * x, 10 + 20 * y};
}

// Checks each pixel of a remapped ramp against the source point `map` gives.
template <class Map>
void expectRemappedRamp(const std::vector<uint8_t>& out, Map map)
{
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            // Normalised centre of the output pixel. The map changes both values in place, and one
            // it leaves alone stands for an axis that does not move.
            float su = (x + 0.5f) / W, sv = (y + 0.5f) / H;
            map(su, sv);
            const auto want = rampSample(su, sv);
            const Pixel got = pixelAt(out, W, x, y);
            // One level for rounding plus a little float slack. ASSERT leaves only this helper at
            // the first wrong pixel; the calling test goes on.
            ASSERT_NEAR(got[0], want[0], 1.01) << x << "," << y;
            ASSERT_NEAR(got[1], want[1], 1.01) << x << "," << y;
        }
}

float toUnit(uint8_t v)
{
    return v / 255.0f;
}

// The colour-matrix look on straight colour: matrix, then brightness and
// contrast as an offset and a scale about mid grey.
std::array<float, 3> matrixLook(const VEColorMatrix& m, float brightness, float contrast, const Pixel& p)
{
    // Pixels are stored B, G, R, A, while the matrix works on R, G, B, so the channels are picked
    // in reverse.
    const float c[3] = {toUnit(p[2]), toUnit(p[1]), toUnit(p[0])};
    std::array<float, 3> out{};
    for (int j = 0; j < 3; ++j) {
        // The colour is a row vector: the first index of at() is the input channel, the second the
        // output channel, and row 3 holds the offsets.
        const float v = c[0] * m.at(0, j) + c[1] * m.at(1, j) + c[2] * m.at(2, j) + m.at(3, j);
        // Brightness goes in before the scale, so contrast enlarges it too. With v = 0.6,
        // brightness 20/255 and contrast 40/255: (0.6 + 0.078 − 0.5) · 1.157 + 0.5 ≈ 0.706.
        out[j] = std::clamp((v + brightness - 0.5f) * (1 + contrast) + 0.5f, 0.0f, 1.0f);
    }
    return out;
}

void expectRgb(const Pixel& got, const std::array<float, 3>& rgb, double tolerance, const char* what)
{
    // The expected colour is R, G, B in 0–1 and the pixel B, G, R, A in bytes, so the indices run
    // opposite ways. Alpha is not compared here.
    EXPECT_NEAR(got[2], rgb[0] * 255, tolerance) << what;
    EXPECT_NEAR(got[1], rgb[1] * 255, tolerance) << what;
    EXPECT_NEAR(got[0], rgb[2] * 255, tolerance) << what;
}

TEST(LookNodesTest, PresetLooksHoldTheirValuesAndRenderThem)
{
    // One preset with the values it must start with. The nodes are held through the look class
    // they share; saturation is not read from the node but used to build the matrix expected in
    // its buffer.
    struct Case {
        std::shared_ptr<VEMetalImageCustomFilter02> node;
        double brightness, contrast;
        float saturation;
    };
    const Case cases[] = {
        {VEMetalImageOutput::create<VEMetalImageCustomFilter04>(), 20.0 / 255, 40.0 / 255, 1.2f},
        {VEMetalImageOutput::create<VEMetalImageCustomFilter05>(), -10.0 / 255, 70.0 / 255, 1.5f},
        {VEMetalImageOutput::create<VEMetalImageCustomFilter07>(), 80.0 / 255, 20.0 / 255, 1.4f},
    };
    const auto input = lookColours();
    const auto in = readTexture(input);
    for (const auto& c : cases) {
        ASSERT_TRUE(c.node);
        // The block exists from creation, before any frame.
        ASSERT_TRUE(c.node->buffer());
        // Brightness at 0, contrast at 4, then the matrix from 16: 16 + 64 = 80 bytes.
        EXPECT_EQ(c.node->buffer()->length(), 80u);
        EXPECT_DOUBLE_EQ(c.node->brightness(), c.brightness);
        EXPECT_DOUBLE_EQ(c.node->contrast(), c.contrast);
        EXPECT_FLOAT_EQ(c.node->intensity(), 1);
        VEColorMatrix m;
        m.adjustSaturation(c.saturation);
        const auto out = renderLookNode(c.node, input);
        EXPECT_FLOAT_EQ(valueOfBuffer<float>(c.node->buffer(), 0), float(c.brightness));
        EXPECT_FLOAT_EQ(valueOfBuffer<float>(c.node->buffer(), 4), float(c.contrast));
        EXPECT_FLOAT_EQ(valueOfBuffer<float>(c.node->buffer(), 16), m.at(0, 0));
        // Offset 20, the float right after at(0, 0), holds at(1, 0): the first index runs fastest
        // in the buffer, so the factors for one output channel lie side by side.
        EXPECT_FLOAT_EQ(valueOfBuffer<float>(c.node->buffer(), 20), m.at(1, 0));
        // Steps of 3 visit columns 0, 3, 6, 9 and rows 0, 3, 6, which takes in both side edges.
        for (uint32_t y = 0; y < H; y += 3)
            for (uint32_t x = 0; x < W; x += 3)
                expectRgb(pixelAt(out, W, x, y),
                          matrixLook(m, float(c.brightness), float(c.contrast), pixelAt(in, W, x, y)), 1.5, "look");
    }
}

TEST(LookNodesTest, LookSixDarkensThroughItsMaskByMix)
{
    auto node = VEMetalImageOutput::create<VEMetalImageCustomFilter06>();
    ASSERT_TRUE(node);
    EXPECT_DOUBLE_EQ(node->brightness(), 14.0 / 255);
    EXPECT_DOUBLE_EQ(node->mix(), 1);
    // The bundle's shadow mask is loaded at creation.
    EXPECT_TRUE(node->maskTexture());
    // A neutral look, so that only the mask acts: black on the left 4 columns, white elsewhere.
    node->reset();
    // Set by hand after the reset, because the comparison below needs both at exactly zero: the
    // unmasked part must equal the input.
    node->setBrightness(0);
    node->setContrast(0);
    // The mask has the picture's own size, so a pixel meets the centre of one mask texel and the
    // border between columns 3 and 4 stays sharp, with no blended column to allow for.
    QImage mask(W, H, QImage::Format_ARGB32);
    mask.fill(Qt::white);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            mask.setPixel(x, y, qRgb(0, 0, 0));
    node->setMaskImage(mask);
    const auto input = lookColours();
    const auto in = readTexture(input);
    // Full mix alone could not tell a weighted mask from a plain multiply; the half mix can.
    for (double mix : {1.0, 0.5}) {
        node->setMix(mix);
        const auto out = renderLookNode(node, input);
        // The 80 bytes of the other looks, then the mix at offset 80; the block is rounded up to
        // 96, a multiple of 16.
        ASSERT_EQ(node->buffer()->length(), 96u);
        EXPECT_FLOAT_EQ(valueOfBuffer<float>(node->buffer(), 80), float(mix));
        for (uint32_t y = 0; y < H; ++y)
            for (uint32_t x = 0; x < W; ++x) {
                // Under the black columns a share of 1 − mix survives: at mix 0.5 a blue of 20
                // becomes 10, at mix 1 it becomes 0. White multiplies by one, so the mix has no
                // effect there.
                const double keep = x < 4 ? 1 - mix : 1;
                const Pixel got = pixelAt(out, W, x, y), want = pixelAt(in, W, x, y);
                for (int c = 0; c < 3; ++c)
                    ASSERT_NEAR(got[c], want[c] * keep, 1.01) << x << "," << y << " mix " << mix;
                // The mask darkens colour only; the picture stays opaque.
                ASSERT_EQ(got[3], 255);
            }
    }
    // A path without a file keeps the mask; the same path twice loads once.
    const auto held = node->maskTexture();
    node->setMaskImagePath(QStringLiteral("/nonexistent/mask.png"));
    // Compares the pointers, not the contents. The copy in `held` keeps the old texture alive, so
    // a newly loaded one could not turn up at the same address and pass for it.
    EXPECT_EQ(node->maskTexture(), held);
}

TEST(LookNodesTest, BlurAndGrassLooks)
{
    auto blur = VEMetalImageOutput::create<VEMetalImageCustomFilter09>();
    ASSERT_TRUE(blur);
    EXPECT_DOUBLE_EQ(blur->blurRadiusInPixels(), 5);
    // The returned pixels are dropped; the frame is drawn so that the block is read after a
    // render. Its first slot is a 32-bit integer and the second a float, so the type used to read
    // each matters.
    renderLookNode(blur, lookColours());
    EXPECT_EQ(valueOfBuffer<int32_t>(blur->buffer(), 0), 12);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(blur->buffer(), 4), 5);

    auto grass = VEMetalImageOutput::create<VEMetalImageCustomFilter10>();
    ASSERT_TRUE(grass);
    // Half intensity makes both the untouched picture and the matrix colour count; at 0 or 1 one
    // of them would drop out of the check.
    grass->setIntensity(0.5f);
    const auto input = lookColours();
    const auto in = readTexture(input);
    const auto out = renderLookNode(grass, input);
    VEColorMatrix m;
    m.adjustSaturation(1.7f);
    // This block is the matrix alone, without brightness and contrast, so the matrix starts at
    // offset 0. The intensity travels in a buffer of its own.
    ASSERT_EQ(grass->buffer()->length(), 64u);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(grass->buffer(), 0), m.at(0, 0));
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(grass->intensityBuffer(), 0), 0.5f);
    for (uint32_t y = 0; y < H; y += 2)
        for (uint32_t x = 0; x < W; x += 2) {
            const Pixel p = pixelAt(in, W, x, y);
            // Half way between the picture and its matrix colour.
            const float c[3] = {toUnit(p[2]), toUnit(p[1]), toUnit(p[0])};
            std::array<float, 3> half{};
            for (int j = 0; j < 3; ++j) {
                // No offset row here, unlike matrixLook: the matrix holds nothing but a saturation
                // change.
                const float v = c[0] * m.at(0, j) + c[1] * m.at(1, j) + c[2] * m.at(2, j);
                // The clamp comes after the mix, so matrix values outside 0–1 still count in full:
                // c = 0.8 and v = 1.3 give 1.05, then 1. Clamping v first would give 0.9.
                half[j] = std::clamp(c[j] + (v - c[j]) * 0.5f, 0.0f, 1.0f);
            }
            expectRgb(pixelAt(out, W, x, y), half, 1.5, "grass");
        }
}

TEST(LookNodesTest, NeonIsTheLookupTableWithItsOwnIntensitySlot)
{
    EXPECT_EQ(VEMetalImageNeonFilter::tableNameForIndex(0), QStringLiteral("lookup_Basalt"));
    EXPECT_EQ(VEMetalImageNeonFilter::tableNameForIndex(10), QStringLiteral("lookup_Basalt"));
    // Indices wrap round the ten tables: 10 leads back to table 0 and 13 to table 3.
    EXPECT_EQ(VEMetalImageNeonFilter::tableNameForIndex(13), QStringLiteral("lookup_Gymnopedies"));
    // As an unsigned number, −1 is 2^64 − 1, whose remainder is 5.
    EXPECT_EQ(VEMetalImageNeonFilter::tableNameForIndex(-1), QStringLiteral("lookup_Licorice"));

    auto neon = VEMetalImageOutput::create<VEMetalImageNeonFilter>();
    ASSERT_TRUE(neon);
    ASSERT_TRUE(neon->lookUpTexture());
    EXPECT_EQ(neon->lookUpArray().size(), 10);
    neon->setIntensity(0.6f);
    // The neon node was given no index, so a match with this table also shows that it starts at
    // index 0.
    const QString basalt = foundation::Resources::pathForResource(QStringLiteral("VadadIRESource.bundle/lookup_Basalt"),
                                                                  QStringLiteral("png"));
    auto lookup = VEMetalImageLookupFilter::initWithLookupImage(QImage(basalt));
    ASSERT_TRUE(lookup);
    lookup->setIntensity(0.6f);
    const auto input = lookColours();
    const auto fromNeon = renderLookNode(neon, input);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(neon->intensityBuffer(), 0), 0.6f);
    // Compared byte for byte, without a tolerance: given the same table and intensity, both nodes
    // must do the same arithmetic.
    EXPECT_EQ(fromNeon, renderLookNode(lookup, input));
    // Two nodes that merely handed the picture on would also agree with each other; this rules
    // that out.
    EXPECT_NE(fromNeon, readTexture(input));
}

TEST(BlurNodesTest, IOSBlurDesaturatesAndNarrowsTheRange)
{
    auto node = VEMetalImageOutput::create<VEMetalImageiOSBlurFilter>();
    ASSERT_TRUE(node);
    const Pixel colour{40, 120, 200, 255};
    const auto out = renderLookNode(node, solidTexture(W, 6, colour));
    // Six slots of four bytes: an integer, then five floats.
    ASSERT_EQ(node->buffer()->length(), 24u);
    EXPECT_EQ(valueOfBuffer<int32_t>(node->buffer(), 0), 24);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(node->buffer(), 4), 12);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(node->buffer(), 8), 1);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(node->buffer(), 12), 1);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(node->buffer(), 16), 0.8f);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(node->buffer(), 20), 0.6f);
    // A flat picture stays flat under the blur; the colour step then moves it.
    const float c[3] = {toUnit(colour[2]), toUnit(colour[1]), toUnit(colour[0])};
    // The luminance that the saturation step pulls towards. For this colour it is about 0.515,
    // just above the middle.
    const float l = 0.2125f * c[0] + 0.7154f * c[1] + 0.0721f * c[2];
    std::array<float, 3> want{};
    // Saturation 0.8 shrinks the distance from the luminance, then 0.6 of the way from the
    // luminance to 0.5 is added to the three channels alike. Red goes from 200 to about 184 and
    // blue from 40 to about 56.
    for (int j = 0; j < 3; ++j)
        want[j] = std::clamp(l + (c[j] - l) * 0.8f + (0.5f - l) * 0.6f, 0.0f, 1.0f);
    // The first and last rows, with both side columns: there the blur reaches beyond the picture
    // and would show a dark rim if the outside counted as black.
    for (uint32_t y = 0; y < 6; y += 5)
        for (uint32_t x = 0; x < W; x += 3)
            expectRgb(pixelAt(out, W, x, y), want, 1.5, "ios blur");
}

TEST(ColourNodesTest, BrightnessAndHighlightShadowNodes)
{
    const auto input = lookColours();
    const auto in = readTexture(input);

    auto bright = VEMetalImageOutput::create<VEMetalImageBrightnessFilter>();
    ASSERT_TRUE(bright);
    EXPECT_EQ(renderLookNode(bright, input), in);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(bright->buffer()), 0);
    // 0.1 is 25.5 levels. Only the top row's green, 230 + 25.5, goes past 255 and needs the
    // minimum below.
    bright->setBrightness(0.1);
    const auto brighter = renderLookNode(bright, input);
    for (size_t i = 0; i < in.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(brighter[i + c], std::min(255.0, in[i + c] + 25.5), 1.01) << i;

    auto tones = VEMetalImageOutput::create<VEMetalImageHighLightShadowFilter>();
    ASSERT_TRUE(tones);
    // Shadows 0 and highlights 1 leave the picture as it is.
    const auto neutral = renderLookNode(tones, input);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(tones->shadowBuffer()), 0);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(tones->highLightBuffer()), 1);
    for (size_t i = 0; i < in.size(); ++i)
        ASSERT_NEAR(neutral[i], in[i], 1) << i;
    tones->setShadows(0.7f);
    tones->setHighlights(0.3f);
    const auto toned = renderLookNode(tones, input);
    // Both exponents come out the same: 1 / (1 + 0.7) for the shadows and 1 / (2 − 0.3) for the
    // highlights. At the neutral settings 0 and 1 they are both 1, and the clamps below then bring
    // the two corrections to zero.
    const float se = 1 / 1.7f, he = 1 / 1.7f;
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            const Pixel p = pixelAt(in, W, x, y);
            const float c[3] = {toUnit(p[2]), toUnit(p[1]), toUnit(p[0])};
            // These weights differ from the usual luminance ones used for the blur and the relief,
            // but they also add up to 1.
            const float l = 0.3f * c[0] + 0.3f * c[1] + 0.4f * c[2];
            // Clamped at zero from below, so shadows can only lighten. For l = 0.25: 0.442 − 0.149
            // − 0.25 ≈ 0.044.
            const float shadow = std::clamp(std::pow(l, se) - 0.76f * std::pow(l, 2 * se) - l, 0.0f, 1.0f);
            // Clamped at zero from above, so highlights can only darken. For l = 0.8: 1 − (0.388 −
            // 0.120) − 0.8 ≈ −0.068; for l = 0.25 the result is positive and becomes 0.
            const float highlight = std::clamp(
                1 - (std::pow(1 - l, he) - 0.8f * std::pow(1 - l, 2 * he)) - l, -1.0f, 0.0f);
            // One factor for the three channels keeps their proportions: l = 0.25 gives about
            // 1.17. The fixture has no black pixel, so l is never zero in this division.
            const float k = (l + shadow + highlight) / l;
            expectRgb(pixelAt(toned, W, x, y), {std::min(1.0f, c[0] * k), std::min(1.0f, c[1] * k), std::min(1.0f, c[2] * k)},
                      1.5, "tones");
        }
}

TEST(AlphaBlendNodeTest, MixesTheSecondPictureAndKeepsEarlyFences)
{
    auto node = VEMetalImageOutput::create<VEMetalImageAlphaBlendFilter>();
    ASSERT_TRUE(node);
    EXPECT_DOUBLE_EQ(node->mix(), 0);
    EXPECT_EQ(node->nextAvailableTextureIndex(), 0);
    node->updateOutputSize(QSizeF(W, H));
    const auto first = lookColours();
    // Half-transparent premultiplied second picture.
    const auto second = makeTexture(W, H, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(60 + x), uint8_t(20 + y), 100, 128};
    });
    node->setMix(0.25);
    // A node with a frame in flight drops a new one, so earlier work has to finish before these
    // direct calls, which do not go through renderOnce.
    drainGPU();
    FrameWaiter waiter;
    auto device = VEMetalShared::sharedDevice();
    // Two distinct fences, one for each input, so that what the node holds can be told apart.
    auto a = device->newFence(), b = device->newFence();
    node->setInputTexture(first, 0, nullptr);
    EXPECT_EQ(node->nextAvailableTextureIndex(), 1);
    // With one picture of two there is nothing to draw: the call returns no fence, and the node
    // keeps `a` for the frame to come.
    EXPECT_TRUE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{a}, 0, waiter.hander()).empty());
    // The same input again with the same fence keeps it once.
    node->setInputTexture(first, 0, nullptr);
    EXPECT_TRUE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{a}, 0, waiter.hander()).empty());
    EXPECT_EQ(node->inputFences(), gpu::Fences{a});
    node->setInputTexture(second, 1, nullptr);
    // The second picture completes the pair. The frame is drawn and returns its own fence, and the
    // fences held until now are let go.
    EXPECT_EQ(node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{b}, 1, waiter.hander()).size(), 1u);
    EXPECT_TRUE(node->inputFences().empty());
    ASSERT_TRUE(waiter.wait());
    const auto out = waiter.bytes();
    const auto p = readTexture(first), q = readTexture(second);
    // A straight mix of premultiplied bytes, alpha included: 255 + (128 − 255) · 0.25 = 223.25.
    // The differences are computed as int, so a negative one does not wrap.
    for (size_t i = 0; i < p.size(); ++i)
        ASSERT_NEAR(out[i], p[i] + (q[i] - p[i]) * 0.25, 1.01) << i;
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(node->buffer()), 0.25f);

    // With its check off the second input is not waited for: the first passes.
    node->disableSecondFrameCheck();
    // Removes the second picture left from the frame above, so that the node really has only the
    // first.
    node->clearTextureAtIndex(1);
    // A fresh waiter: the other has already counted a call, so its wait would return at once with
    // the old picture.
    FrameWaiter alone;
    EXPECT_TRUE(renderOnce(node, first, alone));
    // Equal to the first picture although the mix is still 0.25: with no second picture nothing is
    // blended in.
    EXPECT_EQ(alone.bytes(), p);

    // A size that cannot be drawn: the failure is logged and nothing is handed on.
    LogCapture log;
    auto empty = VEMetalImageOutput::create<VEMetalImageAlphaBlendFilter>();
    ASSERT_TRUE(empty);
    // Without this the node would wait for its second picture, and the empty result below would
    // not show a failed draw.
    empty->disableSecondFrameCheck();
    empty->updateOutputSize(QSizeF(-1, 4));
    drainGPU();
    empty->setInputTexture(first, 0, nullptr);
    FrameWaiter never;
    EXPECT_TRUE(empty->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, 0, never.hander()).empty());
    EXPECT_TRUE(log.contains(QStringLiteral("VEMetalImageAlphaBlendFilter 渲染失败")));
    // The failure is logged within the call itself, so the count can be read without waiting.
    EXPECT_EQ(never.calls(), 0);
}

TEST(VideoEffectNodesTest, WipeDownClosingAndShakeFollowTheirProgress)
{
    auto wipe = VEMetalImageOutput::create<VEMetalImageOpening01>();
    auto closing = VEMetalImageOutput::create<VEMetalImageHorizontalClosing>();
    auto shake = VEMetalImageOutput::create<VEMetalImageShakeFilter>();
    ASSERT_TRUE(wipe && closing && shake);
    EXPECT_TRUE(wipe->autoSize() && closing->autoSize() && shake->autoSize());
    const auto input = ramp();
    const auto in = readTexture(input);

    // On these nodes the aspect ratio carries the effect's progress from 0 to 1, not a shape.
    wipe->setAspectRatio(0.5f);
    const auto wiped = renderLookNode(wipe, input);
    // 0.4 of the width closes, half from each side: 0.2 · 10 = 2 columns on the left and 2 on the
    // right.
    closing->setAspectRatio(0.4f);
    const auto closed = renderLookNode(closing, input);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            // Rows 0–3 of 8 shown at half way; at 0.4 closed, columns 2–7 of 10 remain.
            EXPECT_EQ(pixelAt(wiped, W, x, y), (y < 4 ? pixelAt(in, W, x, y) : Pixel{0, 0, 0, 0})) << x << "," << y;
            EXPECT_EQ(pixelAt(closed, W, x, y), ((x >= 2 && x <= 7) ? pixelAt(in, W, x, y) : Pixel{0, 0, 0, 0}))
                << x << "," << y;
        }

    // At progress 1/16 the shake is at its widest: 3% of the width.
    shake->setAspectRatio(1.0f / 16);
    const auto shaken = renderLookNode(shake, input);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(shake->horizentalBuffer()), 1.0f);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(shake->aspectRatioBuffer()), 1.0f / 16);
    // 0.03 of 10 columns is 0.3 pixels, so blue falls by 6 levels and green stays. In column 0 the
    // sample lands left of the first centre and keeps its edge colour.
    expectRemappedRamp(shaken, [](float& u, float&) { u = std::clamp(u - 0.03f, 0.0f, 1.0f); });
    shake->setIsHorizental(false);
    const auto vertical = renderLookNode(shake, input);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(shake->horizentalBuffer()), 0.0f);
    // The same share of 8 rows is 0.24 pixels, or 4.8 levels of green; now blue must not move.
    expectRemappedRamp(vertical, [](float&, float& v) { v = std::clamp(v - 0.03f, 0.0f, 1.0f); });
}

TEST(VideoEffectNodesTest, PictureEffectsMoveAndRecolourAsWorkedOut)
{
    const auto input = ramp();

    auto whirl = VEMetalImageOutput::create<VEMetalImageWhirlpoolFilter>();
    ASSERT_TRUE(whirl);
    expectRemappedRamp(renderLookNode(whirl, input), [](float& u, float& v) {
        // The horizontal distance is scaled by 10 / 8 so that the whirl is a circle in pixels and
        // not an ellipse; the result is divided by it again before use as u.
        const float aspect = float(W) / H, dx = (u - 0.5f) * aspect, dy = v - 0.5f;
        const float r = std::sqrt(dx * dx + dy * dy);
        if (r < 0.5f) {
            // Half a turn at the centre, falling with the square to nothing at radius 0.5, so the
            // picture joins up at the rim. At r = 0.25, t is 0.5 and the angle 45 degrees.
            const float t = 1 - r / 0.5f, angle = 3.14159265f * t * t;
            u = 0.5f + (dx * std::cos(angle) - dy * std::sin(angle)) / aspect;
            v = 0.5f + dx * std::sin(angle) + dy * std::cos(angle);
        }
    });

    auto ripple = VEMetalImageOutput::create<VEMetalImageWaterRippleFilter>();
    ASSERT_TRUE(ripple);
    ripple->setTime(0.5f);
    const auto rippled = renderLookNode(ripple, input);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(ripple->timeBuffer()), 0.5f);
    expectRemappedRamp(rippled, [](float& u, float& v) {
        // Both shifts are computed from the original point. Without the copies, the second line
        // would use the u that the first has already moved.
        const float u0 = u, v0 = v;
        // The shift is at most 0.1 pixels, or 2 levels of blue, still above the tolerance. The
        // phase of 3.0 belongs to the time of 0.5 set above.
        u = std::clamp(u0 + 0.01f * std::sin(v0 * 30.0f + 3.0f), 0.0f, 1.0f);
        v = std::clamp(v0 + 0.01f * std::cos(u0 * 30.0f + 3.0f), 0.0f, 1.0f);
    });

    // Relief: grey from the difference of the neighbours down-right and up-left.
    auto relief = VEMetalImageOutput::create<VEMetalImageReliefFilter>();
    ASSERT_TRUE(relief);
    const auto picture = lookColours();
    const auto in = readTexture(picture);
    const auto relieved = renderLookNode(relief, picture);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            // Neighbours beyond the picture are replaced by the nearest edge pixel. The test for
            // zero comes before the subtraction because the coordinates are unsigned and 0 − 1
            // would wrap.
            const Pixel up = pixelAt(in, W, x ? x - 1 : 0, y ? y - 1 : 0);
            const Pixel down = pixelAt(in, W, std::min(x + 1, W - 1), std::min(y + 1, H - 1));
            const float d = 0.2125f * (down[2] - up[2]) + 0.7154f * (down[1] - up[1]) + 0.0721f * (down[0] - up[0]);
            // Equal neighbours give mid grey; a brighter lower right lightens and a darker one
            // darkens.
            const float g = std::clamp(0.5f + d / 255.0f, 0.0f, 1.0f) * 255;
            const Pixel got = pixelAt(relieved, W, x, y);
            for (int c = 0; c < 3; ++c)
                ASSERT_NEAR(got[c], g, 1.01) << x << "," << y;
        }

    // Ghost: index 5 works as 1, a copy 4% of the width (0.4 pixels) to the right at 40%.
    auto ghost = VEMetalImageOutput::create<VEMetalImageGhostFilter>();
    ASSERT_TRUE(ghost);
    renderLookNode(ghost, input);
    EXPECT_EQ(valueOfBuffer<int32_t>(ghost->indexBuffer()), 0);
    ghost->setIndex(6);
    renderLookNode(ghost, input);
    // The buffer receives the index already wrapped to four kinds: 6 becomes 2.
    EXPECT_EQ(valueOfBuffer<int32_t>(ghost->indexBuffer()), 2);
    ghost->setIndex(5);
    const auto ghosted = renderLookNode(ghost, input);
    for (uint32_t y = 0; y < H; ++y)
        for (uint32_t x = 0; x < W; ++x) {
            // The copy is read 0.4 pixels to the left, 8 levels lower, except in column 0, where
            // the sample clamps to the edge. At x = 3: 0.6 · 70 + 0.4 · 62 = 66.8.
            const float here = 10 + 20.0f * x, copy = x == 0 ? here : here - 0.4f * 20;
            ASSERT_NEAR(pixelAt(ghosted, W, x, y)[0], 0.6f * here + 0.4f * copy, 1.01) << x;
            // The copy moves along x only, so green must come through unchanged.
            ASSERT_EQ(pixelAt(ghosted, W, x, y)[1], rampAt(x, y)[1]);
        }
}

TEST(VideoEffectNodesTest, RemoveBackgroundClearsTheKeyColour)
{
    // Qt keeps sixteen bits a channel.
    const auto grey = VEMetalImageRemoveBackgroundFilter::keyComponents(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    for (int i = 0; i < 4; ++i)
        EXPECT_NEAR(grey[i], i < 3 ? 0.5f : 1.0f, 1e-4) << i;
    EXPECT_EQ(VEMetalImageRemoveBackgroundFilter::keyComponents(QColor(0, 0, 0, 0)),
              (std::array<float, 4>{0, 0, 0, 0}));
    auto node = VEMetalImageOutput::create<VEMetalImageRemoveBackgroundFilter>();
    ASSERT_TRUE(node);
    // Key grey, a colour at a distance inside the ramp, and a far colour.
    const auto input = makeTexture(3, 2, [](uint32_t x, uint32_t) {
        return x == 0 ? Pixel{128, 128, 128, 255} : x == 1 ? Pixel{128, 128, 166, 255} : Pixel{50, 50, 200, 255};
    });
    // Read back once as the reference for the pixels that must not change.
    const auto in = readTexture(input);
    // The default clear key removes nothing.
    EXPECT_EQ(renderLookNode(node, input), in);
    node->setColor(QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1.0f));
    const auto out = renderLookNode(node, input);
    EXPECT_FLOAT_EQ(valueOfBuffer<float>(node->colorBuffer(), 12), 1.0f);
    EXPECT_EQ(pixelAt(out, 3, 0, 1), (Pixel{0, 0, 0, 0}));
    // Distance in R, G, B from the key: red is 166/255 and the other two 128/255, which gives
    // about 0.151.
    const float d = std::sqrt(std::pow(166 / 255.0f - 0.5f, 2.0f) + 2 * std::pow(128 / 255.0f - 0.5f, 2.0f));
    // Up to a distance of 0.1 a pixel vanishes, from 0.2 on it stays whole, with a straight ramp
    // between: 0.151 keeps about 0.51.
    const float keep = std::clamp((d - 0.1f) / 0.1f, 0.0f, 1.0f);
    // Makes sure the middle pixel really lies on the ramp; near either end the checks below would
    // not test partial removal.
    ASSERT_GT(keep, 0.1f);
    ASSERT_LT(keep, 0.9f);
    const Pixel partial = pixelAt(out, 3, 1, 0);
    // Colour is scaled together with alpha, as premultiplied pixels need: red 166 becomes about 85
    // and alpha 255 about 130.
    EXPECT_NEAR(partial[2], 166 * keep, 1.01);
    EXPECT_NEAR(partial[3], 255 * keep, 1.01);
    EXPECT_EQ(pixelAt(out, 3, 2, 1), pixelAt(in, 3, 2, 1));
}

template <class Node>
std::shared_ptr<VEMetalImageAlphaAnimationFilter> makeAnimation()
{
    // Returned as the shared animation base, so that different kinds fit into one list and go
    // through the same loop.
    return VEMetalImageOutput::create<Node>();
}

TEST(AnimationNodesTest, KindsThePlacementMovesOnlyFadeOrPassThrough)
{
    const std::vector<std::shared_ptr<VEMetalImageAlphaAnimationFilter>> still = {
        makeAnimation<VEMetalImageEnlargeAnimationFilter>(),         makeAnimation<VEMetalImageJumpUpAnimationFilter>(),
        makeAnimation<VEMetalImagePositiveRotateZAnimationFilter>(), makeAnimation<VEMetalImageReverseRotateZAnimationFilter>(),
        makeAnimation<VEMetalImageRotateYAnimationFilter>(),         makeAnimation<VEMetalImageRotateXAnimationFilter>(),
        makeAnimation<VEMetalImageSeesawAnimationFilter>(),          makeAnimation<VEMetalImageShakeAnimationFilter>(),
        makeAnimation<VEMetalImageHeartbeatAnimationFilter>(),       makeAnimation<VEMetalImageSwingAnimationFilter>(),
    };
    const std::vector<std::shared_ptr<VEMetalImageAlphaAnimationFilter>> fading = {
        makeAnimation<VEMetalImageShrinkAnimationFilter>(), makeAnimation<VEMetalImageToRightAnimationFilter>(),
        makeAnimation<VEMetalImageToLeftAnimationFilter>(), makeAnimation<VEMetalImageToUpAnimationFilter>(),
        makeAnimation<VEMetalImageToDownAnimationFilter>(),
    };
    const auto input = ramp();
    const auto in = readTexture(input);
    for (const auto& node : still) {
        ASSERT_TRUE(node);
        node->setProgress(0.3f);
        // An exact match: at a progress other than zero these kinds must leave every byte alone,
        // since the movement is the placement node's work.
        EXPECT_EQ(renderLookNode(node, input), in);
    }
    for (const auto& node : fading) {
        ASSERT_TRUE(node);
        // At −0.25 three quarters of the picture remain. Alpha fades with the colour, 255 to about
        // 191, because the pixels are premultiplied.
        node->setProgress(-0.25f);
        const auto out = renderLookNode(node, input);
        for (size_t i = 0; i < in.size(); ++i)
            ASSERT_NEAR(out[i], in[i] * 0.75, 1.01) << i;
    }
}

TEST(AnimationNodesTest, QuarterTurnBeforePlacementTurnsOnce)
{
    // The placement node turned a quarter by the animation transform, alone
    // and behind the turning animation node at a quarter of its cycle.
    auto place = [] {
        // A new node at each call, so the reference run and the chained runs share no textures or
        // targets.
        auto canvas = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
        canvas->setProjectSize(QSizeF(8, 8));
        canvas->setAnchor(QPointF(0.5, 0.5));
        canvas->setAlpha(1);
        canvas->setIsFill(true);
        canvas->setFrame(QRectF(0, 0, 8, 8));
        // QTransform applies the last call to a point first: the centre (4, 4) moves to the
        // origin, the turn follows, then the way back. A turn about the corner would carry the
        // picture out of its frame.
        canvas->setRenderTransform(QTransform().translate(4, 4).rotate(90).translate(-4, -4));
        canvas->updateOutputSize(QSizeF(8, 8));
        return canvas;
    };
    const auto picture = makeTexture(8, 8, [](uint32_t x, uint32_t y) {
        // Blue gives the column and green the row, so no two pixels are alike and a single corner
        // is enough to tell the direction.
        return Pixel{uint8_t(x * 30 + 5), uint8_t(y * 30 + 5), uint8_t(x * y), 255};
    });
    auto alone = place();
    ASSERT_TRUE(alone);
    FrameWaiter reference;
    ASSERT_TRUE(renderOnce(alone, picture, reference));
    const auto turned = reference.bytes();
    const auto in = readTexture(picture);
    // A quarter turn one way or the other: the first row becomes a column.
    const bool clockwise = pixelAt(turned, 8, 7, 0) == pixelAt(in, 8, 0, 0);
    const bool anticlockwise = pixelAt(turned, 8, 0, 7) == pixelAt(in, 8, 0, 0);
    ASSERT_TRUE(clockwise || anticlockwise);
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(pixelAt(turned, 8, clockwise ? 7 - y : y, clockwise ? x : 7 - x), pixelAt(in, 8, x, y));

    for (float progress : {0.25f, -0.25f}) {
        auto spin = makeAnimation<VEMetalImagePositiveRotateZAnimationFilter>();
        auto canvas = place();
        ASSERT_TRUE(spin && canvas);
        // If the animation node turned the picture as well, the two quarter turns would add up to
        // a half turn or cancel out, and the bytes would differ from the reference.
        spin->setProgress(progress);
        spin->updateOutputSize(QSizeF(8, 8));
        spin->addTarget(canvas, 0);
        FrameWaiter chained;
        ASSERT_TRUE(renderOnce(spin, picture, chained));
        // The handler travels down the chain and is called with the last node, not with the one
        // the frame was started on.
        EXPECT_EQ(chained.node(), canvas);
        EXPECT_EQ(chained.bytes(), turned) << "progress " << progress;
    }
}

} // namespace

/*
 * Checks the nodes that change colour, crop or placement, each against values worked out on the
 * CPU from the input's bytes. Parameter tests read the nodes' buffers after updateParams; picture
 * tests send small textures through renderNode or renderOnce and allow a few levels of rounding.
 * The longest test wires canvas, adjust, lookup and blur into a chain and compares its bytes with
 * those of the nodes rendered one by one, and it also checks which nodes share a texture. Bytes
 * are in the order blue, green, red, alpha, so index i + 2 is red throughout.
 */
#include "MetalTestSupport.h"

#include "Core/Metal/VEColorMatrix.h"
#include "Core/Metal/VEMetalImageAdjustFilter.h"
#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Metal/VEMetalImageContrastFilter.h"
#include "Core/Metal/VEMetalImageCustomFilter03.h"
#include "Core/Metal/VEMetalImageCustomFilter08.h"
#include "Core/Metal/VEMetalImageGaussianBlurFilter.h"
#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Metal/VEMetalImageHSBFilter.h"
#include "Core/Metal/VEMetalImageLookupFilter.h"
#include "Core/Metal/VEMetalImageTailoringFilter.h"
#include "Core/Metal/VEMetalImageWhiteBalanceFilter.h"

#include "platform/gpu/Buffer.h"

#include <QDir>

#include <gtest/gtest.h>

#include <cstring>

using namespace metaltest;

namespace {

// The offset is in bytes and unchecked; memcpy keeps the read valid whatever the alignment.
float floatAt(const gpu::BufferPtr& buffer, size_t offset)
{
    float v;
    std::memcpy(&v, static_cast<uint8_t*>(buffer->contents()) + offset, 4);
    return v;
}

// The output takes the size of the input, so byte i of the result belongs to byte i of the input
// and the tests can compare them directly.
template <class Node>
std::vector<uint8_t> renderNode(const std::shared_ptr<Node>& node, const gpu::TexturePtr& input)
{
    node->updateOutputSize(QSizeF(input->width(), input->height()));
    FrameWaiter waiter;
    EXPECT_TRUE(renderOnce(node, input, waiter));
    return waiter.bytes();
}

// An 8 × 8 picture of varied opaque colours.
gpu::TexturePtr colours()
{
    // Every channel keeps within a byte (blue ends at 205, green falls to 60), so the comparisons
    // start from known values and not from wrapped ones, apart from red, which wraps on purpose
    // through the modulo.
    return makeTexture(8, 8, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(30 + x * 25), uint8_t(200 - y * 20), uint8_t((x * y * 7) % 256), 255};
    });
}

// The sizes are compared first so that the loop can't index past the shorter vector. A failed
// ASSERT leaves this helper but not the test that called it.
void expectNear(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want, int tolerance)
{
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
        ASSERT_NEAR(got[i], want[i], tolerance) << "byte " << i;
}

TEST(ColorMatrixTest, OperationsComposeInCallOrder)
{
    VEColorMatrix m;
    // With no saturation every output channel becomes the luminance, so each column holds the same
    // three weights. This also fixes the convention: rows are the input channels and columns the
    // output channels.
    m.adjustSaturation(0);
    const float grey[3] = {0.3f, 0.59f, 0.11f};
    for (int row = 0; row < 3; ++row)
        for (int col = 0; col < 3; ++col)
            EXPECT_NEAR(m.at(row, col), grey[row], 1e-6);
    VEColorMatrix twice, once;
    // Saturation factors multiply, so 1.1 applied twice equals 1.1 * 1.1 = 1.21 applied once. This
    // holds only if each call composes with the matrix so far instead of replacing it.
    twice.adjustSaturation(1.1f);
    twice.adjustSaturation(1.1f);
    once.adjustSaturation(1.21f);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(twice.at(i, j), once.at(i, j), 1e-5);
    VEColorMatrix hue;
    hue.rotateHue(60);
    // Each column sums to 1 (0.41 - 0.11 + 0.7 in the first), which is what leaves greys unchanged
    // by a hue turn.
    const float rows[3][3] = {{0.41f, 0.41f, -0.59f}, {-0.11f, 0.89f, 0.89f}, {0.7f, -0.3f, 0.7f}};
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j)
            EXPECT_NEAR(hue.at(i, j), rows[i][j], 1e-4);
    VEColorMatrix full;
    full.rotateHue(360);
    for (int i = 0; i < 4; ++i)
        for (int j = 0; j < 4; ++j)
            EXPECT_NEAR(full.at(i, j), i == j ? 1 : 0, 1e-5);
    // Luminance is kept by any hue rotation.
    VEColorMatrix turn;
    turn.rotateHue(137);
    const float c[3] = {0.8f, 0.2f, 0.5f};
    float out[3];
    // A colour is a row vector multiplied from the left, matching the row and column convention
    // checked above.
    for (int j = 0; j < 3; ++j)
        out[j] = c[0] * turn.at(0, j) + c[1] * turn.at(1, j) + c[2] * turn.at(2, j);
    EXPECT_NEAR(0.3f * out[0] + 0.59f * out[1] + 0.11f * out[2], 0.3f * c[0] + 0.59f * c[1] + 0.11f * c[2], 1e-5);
}

TEST(ColourNodesTest, AdjustNodeAppliesMatrixBrightnessAndContrast)
{
    auto node = VEMetalImageOutput::create<VEMetalImageAdjustFilter>();
    ASSERT_TRUE(node);
    // The preset of a new node.
    EXPECT_DOUBLE_EQ(node->brightness(), 20.0 / 255.0);
    EXPECT_DOUBLE_EQ(node->contrast(), 40.0 / 255.0);
    // A new node is not neutral because of its preset, so it is reset and both values are set to 0
    // before the picture can be expected to pass unchanged.
    node->reset();
    node->setBrightness(0);
    node->setContrast(0);
    auto input = colours();
    expectNear(renderNode(node, input), readTexture(input), 1);
    // The matrix starts at byte 16 of the buffer.
    EXPECT_FLOAT_EQ(floatAt(node->buffer(), 16), 1);  // identity's first column starts with 1

    node->adjustSaturation(0);
    node->setBrightness(0.1);
    node->setContrast(1);  // doubles the distance from middle grey
    const auto out = renderNode(node, input);
    const auto in = readTexture(input);
    for (size_t i = 0; i < in.size(); i += 4) {
        const float grey = (0.3f * in[i + 2] + 0.59f * in[i + 1] + 0.11f * in[i]) / 255.0f;
        // Brightness is added before the contrast stretch, and the stretch factor is 1 + contrast.
        // A grey of 0.5 becomes (0.5 + 0.1 - 0.5) * 2 + 0.5 = 0.7. In the other order it would be
        // 0.6.
        const float expected = std::clamp((grey + 0.1f - 0.5f) * 2 + 0.5f, 0.0f, 1.0f) * 255;
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(out[i + c], expected, 1.5) << i;
        ASSERT_EQ(out[i + 3], 255);
    }
}

TEST(ColourNodesTest, AdjustNodeWorksOnStraightColourOfTranslucentPixels)
{
    auto node = VEMetalImageOutput::create<VEMetalImageAdjustFilter>();
    ASSERT_TRUE(node);
    node->reset();
    node->setBrightness(0.1);
    node->setContrast(0.5);
    // Premultiplied pixels with varied alpha, including fully transparent ones.
    auto input = makeTexture(8, 8, [](uint32_t x, uint32_t y) {
        // Alpha runs from 0 in the first column to 7 * 36 = 252 in the last, so no pixel is fully
        // opaque and the node can't get by with a path for opaque pixels.
        const uint8_t alpha = uint8_t(x * 36);
        // Adding 127 before the division rounds to the nearest level instead of cutting down,
        // which keeps the stored colour as close as a byte allows.
        auto premul = [&](int straight) { return uint8_t((straight * alpha + 127) / 255); };
        return Pixel{premul(40 + int(y) * 25), premul(120), premul(230 - int(x) * 20), alpha};
    });
    const auto in = readTexture(input);
    const auto out = renderNode(node, input);
    for (size_t i = 0; i < in.size(); i += 4) {
        const float alpha = in[i + 3] / 255.0f;
        ASSERT_EQ(out[i + 3], in[i + 3]) << i;
        for (int c = 0; c < 3; ++c) {
            // The grading applies to the colour divided by its alpha, and the result is multiplied
            // by alpha again. Where alpha is 0 the division is skipped; the expected colour is
            // then 0 whatever the grading adds, so brightness may not light up transparent pixels.
            const float straight = alpha > 0 ? in[i + c] / 255.0f / alpha : 0.0f;
            const float graded = std::clamp((straight + 0.1f - 0.5f) * 1.5f + 0.5f, 0.0f, 1.0f);
            // Premultiplied bytes carry less precision the lower the alpha.
            ASSERT_NEAR(out[i + c], graded * alpha * 255.0f, 2.0) << i << " channel " << c;
        }
    }
}

TEST(ColourNodesTest, HsbNodeRotatesHueKeepingLuminance)
{
    auto node = VEMetalImageOutput::create<VEMetalImageHSBFilter>();
    ASSERT_TRUE(node);
    node->rotateHue(120);
    auto input = solidTexture(4, 4, {40, 100, 220, 255});  // B, G, R
    const auto out = renderNode(node, input);
    // The input's luminance is 66 + 59 + 4.4 = 129.4. The tolerance covers the rounding of three
    // output bytes.
    const float lumIn = 0.3f * 220 + 0.59f * 100 + 0.11f * 40;
    const float lumOut = 0.3f * out[2] + 0.59f * out[1] + 0.11f * out[0];
    EXPECT_NEAR(lumOut, lumIn, 1.5);
    EXPECT_GT(out[1], 150);  // red turned towards green
}

TEST(ColourNodesTest, WhiteBalanceBuffersAndNeutralPass)
{
    auto node = VEMetalImageOutput::create<VEMetalImageWhiteBalanceFilter>();
    ASSERT_TRUE(node);
    struct Case {
        float temperature;
        // The scale has two slopes around the neutral 5000: 1000 below gives -0.4, while 2000
        // above gives just 0.12. A temperature of 0 counts as not set and gives 0, where the lower
        // slope would have given -2.
        float expected;
    } cases[] = {{5000, 0}, {0, 0}, {4000, -0.4f}, {7000, 0.12f}};
    for (const auto& c : cases) {
        node->setTemperature(c.temperature);
        node->updateParams();
        EXPECT_NEAR(floatAt(node->temperatureBuffer(), 0), c.expected, 1e-6) << c.temperature;
    }
    node->setTint(50);
    node->updateParams();
    // The tint is divided by 100 on its way to the buffer.
    EXPECT_FLOAT_EQ(floatAt(node->tintBuffer(), 0), 0.5f);
    // Both values go back to neutral first, as the tint of 50 from above would otherwise colour
    // the picture.
    node->setTint(0);
    node->setTemperature(5000);
    auto input = colours();
    expectNear(renderNode(node, input), readTexture(input), 2);
    node->setTemperature(7000);
    const auto warm = renderNode(node, solidTexture(4, 4, {128, 128, 128, 255}));
    EXPECT_GT(warm[2], warm[0]);  // red above blue
}

TEST(ColourNodesTest, ContrastNodeStretchesAboutMiddleGrey)
{
    auto node = VEMetalImageOutput::create<VEMetalImageContrastFilter>();
    ASSERT_TRUE(node);
    // Here the contrast is the factor itself, so 1 would be neutral, unlike the adjust node, where
    // 0 is. 100 becomes (100 - 127.5) * 1.5 + 127.5 = 86.25 and 200 becomes 236.25; nothing is
    // clipped.
    node->setContrast(1.5);
    const auto out = renderNode(node, solidTexture(2, 2, {100, 150, 200, 255}));
    const int expected[3] = {100, 150, 200};
    for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(out[c], std::clamp((expected[c] / 255.0 - 0.5) * 1.5 + 0.5, 0.0, 1.0) * 255, 1.0);
}

TEST(ColourNodesTest, LooksHoldTheirPresetValues)
{
    auto sky = VEMetalImageOutput::create<VEMetalImageCustomFilter08>();
    ASSERT_TRUE(sky);
    sky->updateParams();
    EXPECT_FLOAT_EQ(floatAt(sky->buffer(), 0), float(10.0 / 255.0));
    EXPECT_FLOAT_EQ(floatAt(sky->buffer(), 4), float(15.0 / 255.0));
    VEColorMatrix expected;
    // The expected matrix repeats the look's steps in the same order, because each call composes
    // with the ones before it.
    expected.rotateHue(-20);
    expected.adjustSaturation(1.2f);
    expected.adjustBrightness(0.95f);
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            EXPECT_FLOAT_EQ(floatAt(sky->buffer(), 16 + 16 * j + 4 * i), expected.at(i, j));
    EXPECT_FLOAT_EQ(floatAt(sky->intensityBuffer(), 0), 1);
    EXPECT_FLOAT_EQ(floatAt(sky->preViewRectBuffer(), 8), 1);

    auto bw = VEMetalImageOutput::create<VEMetalImageCustomFilter03>();
    ASSERT_TRUE(bw);
    bw->updateParams();
    // The values are 20 / 255 and 40 / 255 as floats, compared exactly.
    EXPECT_EQ(floatAt(bw->buffer(), 0), 0.078431375f);
    EXPECT_EQ(floatAt(bw->buffer(), 4), 0.15686275f);
    // Intensity 0 leaves the picture as it is; the look greys it.
    bw->setIntensity(0);
    auto input = colours();
    expectNear(renderNode(bw, input), readTexture(input), 1);
    bw->setIntensity(1);
    const auto grey = renderNode(bw, input);
    for (size_t i = 0; i < grey.size(); i += 4) {
        // Equal channels show the grey without fixing its level, so the test doesn't depend on the
        // look's curve.
        EXPECT_EQ(grey[i], grey[i + 1]);
        EXPECT_EQ(grey[i + 1], grey[i + 2]);
    }
}

// A 512 × 512 table of 8 × 8 tiles; `f` maps the identity colour.
QImage lookupTable(const std::function<QRgb(int r, int g, int b)>& f)
{
    QImage image(512, 512, QImage::Format_ARGB32);
    for (int by = 0; by < 8; ++by)
        for (int bx = 0; bx < 8; ++bx)
            for (int g = 0; g < 64; ++g)
                for (int r = 0; r < 64; ++r) {
                    // Blue selects the tile, red runs across it and green down it. Blue step 10 is
                    // the tile in row 1, column 2, whose corner is at (128, 64). Multiplying by
                    // 255 / 63 spreads the 64 steps over the whole byte range, so step 63 reaches
                    // 255.
                    const int blue = by * 8 + bx;
                    image.setPixel(bx * 64 + r, by * 64 + g, f(r * 255 / 63, g * 255 / 63, blue * 255 / 63));
                }
    return image;
}

TEST(ColourNodesTest, LookupTableRecoloursThePicture)
{
    // An inverting table makes a missing lookup obvious, as hardly any colour is its own inverse.
    auto node = VEMetalImageLookupFilter::initWithLookupImage(
        lookupTable([](int r, int g, int b) { return qRgb(255 - r, 255 - g, 255 - b); }));
    ASSERT_TRUE(node);
    ASSERT_TRUE(node->lookupTexture());
    auto input = colours();
    const auto in = readTexture(input);
    auto out = renderNode(node, input);
    for (size_t i = 0; i < in.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(out[i + c], 255 - in[i + c], 3) << i;
    // At half intensity a value and its inverse average to 127.5 whatever the input was, so the
    // red channel must become flat.
    node->setIntensity(0.5f);
    out = renderNode(node, input);
    for (size_t i = 0; i < in.size(); i += 4)
        ASSERT_NEAR(out[i + 2], (in[i + 2] + (255 - in[i + 2])) / 2.0, 3);
}

TEST(ColourNodesTest, LookupTableGivenBetweenFramesRecoloursTheNext)
{
    // Rows of opaque pixels long enough for the kernel's runs, which read the
    // node's own re-laying of its table.
    auto input = makeTexture(37, 5, [](uint32_t x, uint32_t y) {
        return Pixel{uint8_t(7 + x * 6), uint8_t(250 - y * 45), uint8_t((x * 11 + y * 29) % 256), 255};
    });
    const auto in = readTexture(input);
    auto node = VEMetalImageLookupFilter::initWithLookupImage(
        lookupTable([](int r, int g, int b) { return qRgb(255 - r, 255 - g, 255 - b); }));
    ASSERT_TRUE(node);
    auto out = renderNode(node, input);
    for (size_t i = 0; i < in.size(); i += 4)
        for (int c = 0; c < 3; ++c)
            ASSERT_NEAR(out[i + c], 255 - in[i + c], 3) << "first table, byte " << i + c;
    // Red from blue, green from red, blue from green.
    node->setLoogupImage(lookupTable([](int r, int g, int b) { return qRgb(b, r, g); }));
    out = renderNode(node, input);
    for (size_t i = 0; i < in.size(); i += 4) {
        ASSERT_NEAR(out[i + 2], in[i + 0], 3) << "second table, pixel " << i / 4;
        ASSERT_NEAR(out[i + 1], in[i + 2], 3) << "second table, pixel " << i / 4;
        ASSERT_NEAR(out[i + 0], in[i + 1], 3) << "second table, pixel " << i / 4;
    }
}

// A node of the kind that keeps the first picture of its last frame.
template <class Node>
class InputKept : public Node {
public:
    // The picture is stored while a frame is being rendered, possibly on another thread, so it is
    // read under the node's own lock.
    gpu::TexturePtr received()
    {
        std::lock_guard<std::recursive_mutex> lock(this->nodeLock());
        return received_;
    }

protected:
    // The base class runs first and the picture is taken from what it leaves in pTexture1_. Node
    // depends on the template parameter, so the inherited members need this-> to be found.
    void updateTextureToRender() override
    {
        Node::updateTextureToRender();
        received_ = this->pTexture1_;
    }

private:
    // Holding a reference keeps the texture alive after the frame. The tests compare these
    // pointers, and the address of a freed texture could turn up again for a different one.
    gpu::TexturePtr received_;
};

// A clip's chain as the project render wires it: placed on the canvas,
// adjusted, recoloured by a table, blurred. The placed picture is handed
// over, so the adjust and the table write their outputs into it; the blur,
// which reads neighbours, writes a picture of its own. The bytes are those
// of each node rendered alone from the one before's finished picture; an
// adjusted picture that another node also takes is not written over, nor
// the picture the canvas keeps for a still source.
TEST(ColourNodesTest, AChainOfColourNodesWritesIntoThePlacedPictureWithTheSameBytes)
{
    constexpr uint32_t kW = 64, kH = 24;
    // Opaque on the left and translucent on the right, for the kernels' two
    // kinds of run (the opaque part placed wider than their longest).
    QImage picture(30, 18, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) {
            // The format is premultiplied, so each channel is scaled by a / 255 before it is
            // stored and can't exceed alpha.
            const int a = x < 20 ? 255 : 150;
            picture.setPixel(x, y, qRgba((x * 13 + y * 5) % 200 * a / 255, (230 - y * 11) * a / 255,
                                         (20 + x * 7) * a / 255, a));
        }
    const gpu::TexturePtr input = VEMetalImageInput::initWithImage(picture)->imageTexture();
    ASSERT_TRUE(input);
    // The nodes come from factories so that those rendered alone and those in the chain have
    // exactly the same settings; any difference in the bytes then comes from the wiring.
    auto makeCanvas = [] {
        auto canvas = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
        canvas->setProjectSize(QSizeF(kW, kH));
        canvas->setRenderTransform(QTransform());
        canvas->setAnchor(QPointF(0.5, 0.5));
        canvas->setAlpha(1);
        canvas->setIsFill(true);
        // The half-pixel position and the turn of 9 degrees give the placed picture partly covered
        // edges and a transparent margin, so the later nodes meet more than plain opaque rows.
        canvas->setFrame(QRectF(3.5, 2, 55, 19));
        canvas->setRotate(9);
        return canvas;
    };
    auto makeAdjust = [] {
        auto adjust = VEMetalImageOutput::create<InputKept<VEMetalImageAdjustFilter>>();
        adjust->reset();
        adjust->rotateHue(25);
        adjust->adjustSaturation(1.3f);
        adjust->setBrightness(0.04);
        adjust->setContrast(0.2);
        return adjust;
    };
    const QImage table = lookupTable([](int r, int g, int b) { return qRgb(b, 255 - r, (g + r) / 2); });
    auto makeLookup = [&] {
        auto lookup = VEMetalImageOutput::create<InputKept<VEMetalImageLookupFilter>>();
        lookup->setLoogupImage(table);
        lookup->setIntensity(0.7f);
        return lookup;
    };
    auto makeBlur = [] {
        auto blur = VEMetalImageOutput::create<InputKept<VEMetalImageGaussianBlurFilter>>();
        // 1.5 is rounded to 2, so the blur reads up to 6 pixels to each side. Writing into its own
        // input would make it read pixels it had already blurred.
        blur->setBlurRadiusInPixels(1.5);
        return blur;
    };
    // Each node alone, from a copy of the picture the one before finished.
    auto copyOf = [](const std::vector<uint8_t>& bytes) {
        return makeTexture(kW, kH, [&](uint32_t x, uint32_t y) { return pixelAt(bytes, kW, x, y); });
    };
    FrameWaiter placed, adjusted, looked, blurred;
    ASSERT_TRUE(renderOnce(makeCanvas(), input, placed));
    // The reference results are built one step at a time, each from the finished bytes of the step
    // before. Every node is given the canvas size, so the pictures match pixel for pixel.
    std::shared_ptr<VEMetalImageOutput> alone = makeAdjust();
    alone->updateOutputSize(QSizeF(kW, kH));
    ASSERT_TRUE(renderOnce(alone, copyOf(placed.bytes()), adjusted));
    alone = makeLookup();
    alone->updateOutputSize(QSizeF(kW, kH));
    ASSERT_TRUE(renderOnce(alone, copyOf(adjusted.bytes()), looked));
    alone = makeBlur();
    alone->updateOutputSize(QSizeF(kW, kH));
    ASSERT_TRUE(renderOnce(alone, copyOf(looked.bytes()), blurred));
    // The placed picture leaves a clear margin, and the nodes change what they get.
    ASSERT_EQ(pixelAt(placed.bytes(), kW, 0, 0)[3], 0);
    ASSERT_NE(adjusted.bytes(), placed.bytes());
    ASSERT_NE(looked.bytes(), adjusted.bytes());
    ASSERT_NE(blurred.bytes(), looked.bytes());

    // Layout 0 is the chain alone, layout 1 gives the adjusted picture a second target, and layout
    // 2 feeds the chain from a still image for two frames.
    for (const int layout : {0, 1, 2}) {
        const bool adjustedElsewhere = layout == 1, still = layout == 2;
        SCOPED_TRACE(adjustedElsewhere ? "the adjusted picture has a second target"
                     : still           ? "a still picture, frame after frame"
                                       : "a lone chain");
        drainGPU();
        // New nodes for each layout, so no target, kept picture or received texture is left from
        // the one before.
        auto canvas = makeCanvas();
        auto adjust = makeAdjust();
        auto lookup = makeLookup();
        auto blur = makeBlur();
        canvas->addTarget(adjust, 0);
        adjust->addTarget(lookup, 0);
        lookup->addTarget(blur, 0);
        auto other = VEMetalImageOutput::create<InputRecorder>();
        // The second target does not render by itself; its input is read after the frame to see
        // whether the adjusted picture survived.
        other->setAutoRender(false);
        if (adjustedElsewhere)
            adjust->addTarget(other, 0);
        if (still) {
            // The canvas keeps the picture it drew for an unchanging source
            // and gives it again: nobody may write into that one.
            auto source = VEMetalImageInput::initWithImage(picture);
            source->addTarget(canvas);
            // Two frames are needed: the first draws the placed picture and the second reuses it.
            // Had the adjust written into the kept picture, the second frame would be adjusted
            // twice and its bytes would differ.
            for (const int frame : {1, 2}) {
                SCOPED_TRACE(frame);
                drainGPU();
                FrameWaiter chained;
                source->processImageWithHander(chained.hander());
                ASSERT_TRUE(chained.wait());
                drainGPU();
                EXPECT_EQ(chained.bytes(), blurred.bytes());
                EXPECT_EQ(canvas->reusedDrawing(), frame == 2);
            }
            // The adjust was given the kept picture and had to write elsewhere, so the lookup sees
            // another texture. That one belongs to nobody else, so the lookup writes into it and
            // the blur receives the same texture.
            EXPECT_NE(lookup->received(), adjust->received());
            EXPECT_EQ(blur->received(), lookup->received());
            continue;
        }
        FrameWaiter chained;
        ASSERT_TRUE(renderOnce(canvas, input, chained));
        // The frame's work must be finished before the received textures and their bytes are
        // compared.
        drainGPU();
        EXPECT_EQ(chained.bytes(), blurred.bytes());
        // The adjust wrote into the placed picture either way; the table too where it alone took it.
        ASSERT_TRUE(adjust->received());
        // The same texture at both nodes means that the adjust wrote its result over its input.
        EXPECT_EQ(lookup->received(), adjust->received());
        // In the lone chain one texture goes from the canvas through adjust and lookup to the
        // blur. With a second target on the adjust, the lookup has to leave that texture alone and
        // the two pointers differ.
        EXPECT_EQ(blur->received() == adjust->received(), !adjustedElsewhere);
        EXPECT_NE(blur->received(), chained.texture());
        if (adjustedElsewhere) {
            // The table's output is a picture of its own; the other target's is still the adjusted one.
            EXPECT_NE(blur->received(), lookup->received());
            ASSERT_TRUE(other->inputTexture1());
            // The pointer alone would not show an overwrite, so the bytes are compared too: they
            // must still be the adjusted picture, not the recoloured one.
            EXPECT_EQ(readTexture(other->inputTexture1()), adjusted.bytes());
        }
    }
}

TEST(ColourNodesTest, LookupPathIsLoadedOnceAndKeptWhenMissing)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/lookup-test");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/table.png");
    // An identity table, so that rendering with it later should give the input back.
    ASSERT_TRUE(lookupTable([](int r, int g, int b) { return qRgb(r, g, b); }).save(path));
    auto node = VEMetalImageOutput::create<VEMetalImageLookupFilter>();
    node->setLoogupImagePath(path);
    auto texture = node->lookupTexture();
    ASSERT_TRUE(texture);
    // The same pointer after the same path shows that the file was not loaded into a new texture.
    node->setLoogupImagePath(path);
    EXPECT_EQ(node->lookupTexture(), texture);
    node->setLoogupImagePath(folder + QStringLiteral("/missing.png"));
    // A path that can't be loaded leaves the earlier table in use, and the render below shows that
    // it still works.
    EXPECT_EQ(node->lookupTexture(), texture);
    auto input = colours();
    // The table has 64 steps per channel and its entries are whole numbers, so even an identity
    // lookup may be off by a few levels.
    expectNear(renderNode(node, input), readTexture(input), 3);
    QDir(folder).removeRecursively();
}

TEST(TailoringNodeTest, CropsAndTurnsThePictureUpright)
{
    auto node = VEMetalImageOutput::create<VEMetalImageTailoringFilter>();
    ASSERT_TRUE(node);
    node->updateParams();
    EXPECT_FLOAT_EQ(floatAt(node->cropRectBuffer(), 12), 1);  // default (0, 0, 1, 1)
    node->setCropRect(QRectF(0.25, 0.1, 0.5, 0.6));
    node->updateParams();
    // The buffer counts y from the other side: 1 - 0.1 - 0.6 = 0.3. The other three values go in
    // as they are.
    const float crop[4] = {0.25f, 0.3f, 0.5f, 0.6f};
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(floatAt(node->cropRectBuffer(), 4 * i), crop[i]);

    auto input = makeTexture(8, 4, [](uint32_t x, uint32_t y) { return Pixel{uint8_t(x * 30), uint8_t(y * 60), 0, 255}; });
    const auto in = readTexture(input);
    // The whole picture again, as the crop from the buffer check would otherwise apply to the
    // renders below.
    node->setCropRect(QRectF(0, 0, 1, 1));
    // Orientation 2 is a half turn: output pixel (0, 0) comes from (7, 3).
    node->setOrientation(2);
    auto out = renderNode(node, input);
    for (uint32_t y = 0; y < 4; ++y)
        for (uint32_t x = 0; x < 8; ++x)
            ASSERT_EQ(pixelAt(out, 8, x, y), pixelAt(in, 8, 7 - x, 3 - y));

    // A quarter turn swaps the output's sides.
    node->setOrientation(3);
    // The size is given as the source lies, 8 x 4; the node swaps the sides itself and delivers 4
    // x 8.
    node->updateOutputSize(QSizeF(8, 4));
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, input, waiter));
    ASSERT_EQ(waiter.texture()->width(), 4u);
    ASSERT_EQ(waiter.texture()->height(), 8u);
    out = waiter.bytes();
    for (uint32_t y = 0; y < 8; ++y)
        for (uint32_t x = 0; x < 4; ++x)
            ASSERT_EQ(pixelAt(out, 4, x, y), pixelAt(in, 8, y, 3 - x));

    // The right half, upright: the kept part fills the output.
    node->setOrientation(1);
    node->setCropRect(QRectF(0.5, 0, 0.5, 1));
    // The kept half is 4 x 4 pixels, the same as the output, so each pixel is copied without
    // mixing. Any black in the result would mean that the crop reached across the border at x = 4.
    node->updateOutputSize(QSizeF(4, 4));
    FrameWaiter half;
    ASSERT_TRUE(renderOnce(node, makeTexture(8, 4, [](uint32_t x, uint32_t) {
        return x < 4 ? Pixel{0, 0, 0, 255} : Pixel{255, 255, 255, 255};
    }), half));
    out = half.bytes();
    ASSERT_EQ(out.size(), 64u);
    for (uint32_t i = 0; i < 16; ++i)
        ASSERT_EQ(out[i * 4], 255);
}

TEST(TailoringNodeTest, AnUprightWholePictureGoesOnWithoutACopy)
{
    auto node = VEMetalImageOutput::create<VEMetalImageTailoringFilter>();
    auto end = VEMetalImageOutput::create<InputRecorder>();
    node->updateOutputSize(QSizeF(8, 4));
    node->addTarget(end);
    auto input = makeTexture(8, 4, [](uint32_t x, uint32_t y) { return Pixel{uint8_t(x * 30), uint8_t(y * 60), 9, 255}; });
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, input, waiter));
    // The pointers are equal, so the next node got the source texture itself and not a copy with
    // the same bytes.
    EXPECT_EQ(end->received(), input);
    // The handler travels on with the picture and is answered by the last node.
    EXPECT_EQ(waiter.node(), VEMetalImageOutputPtr(end));
    EXPECT_EQ(waiter.bytes(), readTexture(input));
    // Skipping the drawing must still end the node's frame, or it would look busy for the next
    // one.
    EXPECT_FALSE(node->isFrameInFlight());

    // A crop makes its own picture again.
    node->setCropRect(QRectF(0, 0, 0.5, 1));
    // Four source columns now fill eight. Output column 7 has its centre at 7.5 * 4 / 8 = 3.75,
    // which is 3.25 counted from pixel centres, so its blue is 90 + 0.25 * 30 = 97.5.
    FrameWaiter cropped;
    ASSERT_TRUE(renderOnce(node, input, cropped));
    EXPECT_NE(end->received(), input);
    // The last column samples the source at x 3.25: between 90 and 120.
    EXPECT_NEAR(pixelAt(cropped.bytes(), 8, 7, 3)[0], 97, 10);

    // As the last node it renders, so its handler gets a picture of its own.
    node->removeAllTargets();
    // The crop is the whole picture again, so the missing target is the one reason left to render.
    // The handler's texture must differ from the input while its bytes stay the same.
    node->setCropRect(QRectF(0, 0, 1, 1));
    FrameWaiter last;
    ASSERT_TRUE(renderOnce(node, input, last));
    EXPECT_NE(last.texture(), input);
    EXPECT_EQ(last.bytes(), readTexture(input));
}

} // namespace

/*
 * Checks the node that carries an outgoing picture over into an incoming one by a transition type
 * and a progress from 0 to 1. The tests set type, progress and placement, feed input 0 and then
 * input 1, and compare pixels of the finished frame with known values. Outside a transition the
 * node may hand input 0 straight to its targets, which a recording target makes visible. Others
 * cover mask pictures, the parameter buffer, fences kept while an input is awaited, and a frame
 * that fails for lack of an output size.
 */
#include "engine/Metal/MetalTestSupport.h"

#include "Core/Project/VESource.h"
#include "Core/Render/VEMetalImageTransitionFilter.h"

#include "platform/gpu/Buffer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace metaltest;

namespace {

using Transition = VEMetalImageTransitionFilter;

// A non-square canvas, so the shapes and placements show which axis is which.
constexpr uint32_t kW = 64, kH = 36;
const Pixel kOut{10, 40, 200, 255};  // B, G, R, A: a red outgoing picture
const Pixel kIn{240, 100, 20, 255};  // a blue incoming picture

class TransitionTest : public ::testing::Test {
protected:
    void SetUp() override { drainGPU(); }
    void TearDown() override { drainGPU(); }

    // Centres and sizes are fractions of the canvas, so centre 0.5, 0.5 with size 1 × 1 makes a
    // picture fill it. A bare node starts with size 0 × 0 for its first picture, which is why the
    // placement is set here.
    std::shared_ptr<Transition> makeNode()
    {
        auto node = Transition::create<Transition>();
        node->updateOutputSize(QSizeF(kW, kH));
        for (auto setCenter : {&Transition::setFirstImageCenter, &Transition::setSecondImageCenter})
            (node.get()->*setCenter)(QPointF(0.5, 0.5));
        node->setFirstImageSize(QSizeF(1, 1));
        node->setSecondImageSize(QSizeF(1, 1));
        return node;
    }
    // Both pictures at once; the frame's pixels.
    std::vector<uint8_t> renderPair(const std::shared_ptr<Transition>& node, int type, double progress)
    {
        // Tests reuse one node for many frames, so the frame before must be finished before the
        // type and progress change.
        drainGPU();
        node->setTransitionType(type);
        node->setAspect(progress);
        node->enableFirstFrameCheck();
        node->enableSecondFrameCheck();
        FrameWaiter waiter;
        node->setInputTexture(outgoing, 0, nullptr);
        node->setInputTexture(incoming, 1, nullptr);
        node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander());
        node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), waiter.hander());
        EXPECT_TRUE(waiter.wait());
        return waiter.bytes();
    }
    static bool near(const Pixel& a, const Pixel& b, int tolerance = 1)
    {
        for (int i = 0; i < 4; ++i)
            if (std::abs(int(a[i]) - int(b[i])) > tolerance)
                return false;
        return true;
    }

    gpu::TexturePtr outgoing = solidTexture(kW, kH, kOut);
    gpu::TexturePtr incoming = solidTexture(kW, kH, kIn);
};

TEST_F(TransitionTest, ProgressIsClampedAndTheInitialValuesAreSet)
{
    auto node = makeNode();
    EXPECT_EQ(node->transitionType(), 0);
    EXPECT_FALSE(node->autoSize());
    // Progress beyond either end is held at it: 1.7 is stored as 1 and −0.2 as 0.
    for (auto [given, stored] : {std::pair{1.7, 1.0}, {-0.2, 0.0}, {0.25, 0.25}}) {
        node->setAspect(given);
        EXPECT_DOUBLE_EQ(node->aspect(), stored) << given;
    }
    auto fresh = Transition::create<Transition>();
    EXPECT_EQ(fresh->firstImageSize(), QSizeF(0, 0));
    EXPECT_DOUBLE_EQ(fresh->secondAlpha(), 1.0);
    EXPECT_FALSE(fresh->firstColor().isValid());
}

TEST_F(TransitionTest, MaskPictureFollowsTheType)
{
    auto node = makeNode();
    node->setTransitionType(48);
    ASSERT_TRUE(node->transitionMaskTexture());
    // Going from one masked type to another must replace the mask, so the texture is fetched again
    // and compared with the picture file read on its own.
    node->setTransitionType(47);
    const auto mask47 = node->transitionMaskTexture();
    ASSERT_TRUE(mask47);
    const QImage expected(Transition::transitionMaskPathForType(47));
    ASSERT_FALSE(expected.isNull());
    EXPECT_EQ(mask47->width(), uint32_t(expected.width()));
    // The first pixel of the texture is the picture's top-left pixel.
    EXPECT_EQ(readTexture(mask47)[0], qBlue(expected.pixel(0, 0)));
    node->setTransitionType(3);
    EXPECT_FALSE(node->transitionMaskTexture());
    node->setTransitionType(3);
    EXPECT_FALSE(node->transitionMaskTexture());
    EXPECT_TRUE(Transition::transitionMaskPathForType(50).isEmpty());
}

TEST_F(TransitionTest, ParameterBlockHoldsTypeProgressAndBothSides)
{
    auto node = makeNode();
    node->setTransitionType(34);
    node->setAspect(0.375);
    node->setFirstImageCenter(QPointF(0.25, 0.75));
    node->setFirstImageSize(QSizeF(0.5, 0.125));
    node->setFirstColor(QColor::fromRgbF(1.0f, 0.5f, 0.25f, 0.5f));
    node->setFirstAlpha(0.5);
    node->setSecondColor(QColor::fromRgbF(0.0f, 1.0f, 0.0f, 1.0f));
    // Writes the block without a render, so the buffer can be read at once. Type is an int32 at
    // byte 0, progress a float at 4, the first side's centre and size start at 16 and its colour
    // at 32; the second side's colour is at 64.
    node->updateParams();
    auto floats = [&](size_t offset, int count) {
        std::vector<float> v(static_cast<size_t>(count));
        std::memcpy(v.data(), static_cast<uint8_t*>(node->buffer()->contents()) + offset, size_t(count) * 4);
        return v;
    };
    int32_t type = 0;
    std::memcpy(&type, node->buffer()->contents(), 4);
    EXPECT_EQ(type, 34);
    EXPECT_EQ(floats(4, 1), std::vector<float>({0.375f}));
    // The colours pass through QColor's 16-bit channels, so 0.5 is not exact and needs a
    // tolerance; the placement fractions are exact in binary and are compared for equality.
    auto near = [](const std::vector<float>& got, const std::vector<float>& expected) {
        for (size_t i = 0; i < expected.size(); ++i)
            if (std::fabs(got[i] - expected[i]) > 1e-4f)
                return false;
        return true;
    };
    EXPECT_EQ(floats(16, 4), std::vector<float>({0.25f, 0.75f, 0.5f, 0.125f}));
    EXPECT_TRUE(near(floats(32, 4), {1.0f, 0.5f, 0.25f, 0.25f}));  // alpha × first alpha
    EXPECT_TRUE(near(floats(64, 4), {0.0f, 1.0f, 0.0f, 1.0f}));
    // A side that loses its colour loses its background too.
    node->setFirstColor(QColor());
    node->updateParams();
    EXPECT_EQ(floats(32, 4), std::vector<float>({0, 0, 0, 0}));
}

TEST_F(TransitionTest, EveryTypeStartsOnTheOutgoingPictureAndBlendsEndOnTheIncomingOne)
{
    auto node = makeNode();
    const Pixel black{0, 0, 0, 255};
    // One node runs through 61 types at both ends, 122 frames, so anything a type leaves behind
    // for the next can show too.
    for (int type = 0; type <= 60; ++type) {
        const auto start = renderPair(node, type, 0);
        const auto end = renderPair(node, type, 1);
        // Single-picture types are back on their picture at 1; the iris is closed.
        const Pixel expectedEnd = VESource::isBlendTransition(type) ? kIn : type == 10 ? black : kOut;
        // A corner, the right edge, the bottom edge and an inner point, (0, 0), (63, 18), (32, 35)
        // and (21, 12), catch a type that is off only along one side.
        for (auto [x, y] : {std::pair{0u, 0u}, {kW - 1, kH / 2}, {kW / 2, kH - 1}, {kW / 3, kH / 3}}) {
            EXPECT_TRUE(near(pixelAt(start, kW, x, y), kOut)) << "type " << type << " at 0, pixel " << x << "," << y;
            EXPECT_TRUE(near(pixelAt(end, kW, x, y), expectedEnd)) << "type " << type << " at 1, pixel " << x << "," << y;
        }
    }
}

TEST_F(TransitionTest, ShapesAndMixesAtAKnownProgress)
{
    auto node = makeNode();
    // Bytes promote to int before the subtraction, so falling channels work: red from 200 to 20 at
    // 0.5 is 200 − 90 = 110.
    auto mix = [](const Pixel& a, const Pixel& b, double t) {
        Pixel p;
        for (int i = 0; i < 4; ++i)
            p[i] = uint8_t(std::lround(a[i] + (b[i] - a[i]) * t));
        return p;
    };
    struct Case {
        int type;
        double progress;
        uint32_t x, y;
        Pixel expected;
    };
    const Pixel black{0, 0, 0, 255}, white{255, 255, 255, 255};
    // Wipe points are kept off the moving edge, where a rounding difference could flip the
    // picture: at progress 0.25 the LinearWipe edge is at column 16, between samples 8 and 24, and
    // at 0.5 LinearWipeDown's is at row 18, between 8 and 27.
    const Case cases[] = {
        {3, 0.5, 5, 7, mix(kOut, kIn, 0.5)},             // Cross
        {3, 0.25, 40, 30, mix(kOut, kIn, 0.25)},
        {34, 0.25, 8, 18, kIn},                          // LinearWipe: the left quarter is in
        {34, 0.25, 24, 18, kOut},
        {35, 0.5, 40, 8, kIn},                           // LinearWipeDown: the top half
        {35, 0.5, 40, 27, kOut},
        {36, 0.25, 60, 5, kIn},                          // LinearWipeRight: the right quarter
        {23, 0.5, 32, 3, kIn},                           // ColSplit: the middle columns
        {23, 0.5, 2, 3, kOut},
        {42, 0.5, 2, 18, kIn},                           // RowSplit: the middle rows
        {42, 0.5, 2, 1, kOut},
        {54, 0.5, 32, 18, kIn},                          // RoundZoomOut: the middle first
        {54, 0.5, 0, 0, kOut},
        {55, 0.5, 32, 18, kOut},                         // Round Zoom In: the corners first
        {55, 0.5, 0, 0, kIn},
        {56, 0.25, 9, 9, mix(kOut, black, 0.5)},         // Fade: through black
        {56, 0.75, 9, 9, mix(kIn, black, 0.5)},
        {1, 0.25, 9, 9, mix(kOut, white, 0.5)},          // FadeWhite peaks at the half
        {2, 0.5, 9, 9, black},                           // FadeBlack
        {2, 0.75, 9, 9, mix(kOut, black, 0.5)},
        {5, 0.5, 10, 10, kOut},                          // LeftTranslate: in from the right
        {5, 0.5, 50, 10, kIn},
        {6, 0.5, 50, 10, kOut},                          // RightTranslate: in from the left
        {6, 0.5, 10, 10, kIn},
    };
    for (const Case& c : cases) {
        const auto bytes = renderPair(node, c.type, c.progress);
        const Pixel got = pixelAt(bytes, kW, c.x, c.y);
        EXPECT_TRUE(near(got, c.expected, 2))
            << "type " << c.type << " at " << c.progress << " pixel " << c.x << "," << c.y << ": " << int(got[0])
            << " " << int(got[1]) << " " << int(got[2]) << " " << int(got[3]);
    }
}

TEST_F(TransitionTest, SidesArePlacedAndLaidOverTheirColour)
{
    auto node = makeNode();
    // The first picture, half transparent grey, squeezed into the left half
    // over a half-opaque red background faded by the side's opacity.
    node->setFirstImageCenter(QPointF(0.25, 0.5));
    // Half the width around 0.25 gives columns 0 to 31, so column 10 is inside the picture and
    // column 50 outside.
    node->setFirstImageSize(QSizeF(0.5, 1));
    node->setFirstColor(QColor::fromRgbF(1, 0, 0, 0.5f));
    node->setFirstAlpha(0.5);
    node->disableSecondFrameCheck();
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, solidTexture(kW, kH, Pixel{64, 64, 64, 128}), waiter));
    // The background's alpha is 0.5 × 0.5 = 0.25, and the picture lets 127/255 of it through: red
    // 64 + 31.75 and alpha 128 + 31.75 round to 96 and 160, while blue and green stay 64.
    const auto bytes = waiter.bytes();
    // 64 + 255 × 0.25 × (1 − 128/255) in red; alpha 128 + 64 × (1 − 128/255).
    EXPECT_TRUE(near(pixelAt(bytes, kW, 10, 10), Pixel{64, 64, 96, 160}, 1));
    // The side's colour fills its own rectangle only; beyond it the canvas stays clear.
    EXPECT_EQ(pixelAt(bytes, kW, 50, 10), (Pixel{0, 0, 0, 0}));
}

TEST_F(TransitionTest, WaitsForBothInputsWhenBothChecksAreOn)
{
    auto node = makeNode();
    node->setTransitionType(3);
    node->setAspect(0.5);
    node->enableFirstFrameCheck();
    node->enableSecondFrameCheck();
    FrameWaiter waiter;
    // A real fence shows what becomes of the first input's wait: the node keeps it while input 1
    // is missing and has none left once the frame is done.
    auto fence = VEMetalShared::sharedDevice()->newFence();
    node->setInputTexture(outgoing, 0, nullptr);
    EXPECT_TRUE(node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{fence}, uint64_t(0),
                                            waiter.hander())
                    .empty());
    EXPECT_EQ(node->inputFences(), gpu::Fences{fence});
    drainGPU();
    EXPECT_EQ(waiter.calls(), 0);
    node->setInputTexture(incoming, 1, nullptr);
    EXPECT_FALSE(
        node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(1), waiter.hander())
            .empty());
    ASSERT_TRUE(waiter.wait());
    EXPECT_TRUE(node->inputFences().empty());
    // A second drain before the count, so a completion delivered twice would be seen.
    drainGPU();
    EXPECT_EQ(waiter.calls(), 1);
}

TEST_F(TransitionTest, RendersFromTheFirstInputAloneWhenTheSecondCheckIsOff)
{
    auto node = makeNode();
    node->disableSecondFrameCheck();
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, outgoing, waiter));
    EXPECT_EQ(waiter.bytes(), readTexture(outgoing));
    // A source added without a location takes input 0 first, then input 1.
    auto fresh = makeNode();
    EXPECT_EQ(fresh->nextAvailableTextureIndex(), 0);
    fresh->setInputTexture(outgoing, 0, nullptr);
    EXPECT_EQ(fresh->nextAvailableTextureIndex(), 1);
}

// A target that keeps the textures it is handed.
class Recorder : public VEMetalImageOutput {
public:
    // Records before handing on to the base, which still does the target's normal work, so the
    // frame runs through to its completion.
    void setInputTexture(const gpu::TexturePtr& texture, uint64_t index, VEMetalImageOutputProtocal* sender) override
    {
        received.push_back(texture);
        VEMetalImageOutput::setInputTexture(texture, index, sender);
    }
    std::vector<gpu::TexturePtr> received;
};

TEST_F(TransitionTest, OutsideATransitionThePictureGoesOnWithoutAPass)
{
    auto node = makeNode();
    node->disableSecondFrameCheck();
    auto target = Transition::create<Recorder>();
    node->addTarget(target);
    FrameWaiter waiter;
    ASSERT_TRUE(renderOnce(node, outgoing, waiter));
    EXPECT_EQ(waiter.node(), target);
    ASSERT_EQ(target->received.size(), 1u);
    // The same texture object arrives, not a copy with equal pixels. This holds for type 0 with a
    // canvas-filling picture and no background colour.
    EXPECT_EQ(target->received[0], outgoing);
    EXPECT_EQ(waiter.bytes(), readTexture(outgoing));
    // A background colour needs the pass.
    node->setFirstColor(QColor(255, 0, 0));
    FrameWaiter second;
    ASSERT_TRUE(renderOnce(node, outgoing, second));
    ASSERT_EQ(target->received.size(), 2u);
    // The opaque picture hides the red completely, yet a valid colour alone is enough to make the
    // node render a texture of its own.
    EXPECT_NE(target->received[1], outgoing);
}

TEST_F(TransitionTest, ZeroOutputSizeFailsTheFrameWithoutCompletion)
{
    auto node = Transition::create<Transition>();
    node->disableSecondFrameCheck();
    // One zero side fails the frame. The empty fences returned are the same as for a frame still
    // awaiting an input, so the logged message is what tells the two apart here.
    node->updateOutputSize(QSizeF(0, 36));
    LogCapture log;
    FrameWaiter waiter;
    node->setInputTexture(outgoing, 0, nullptr);
    EXPECT_TRUE(
        node->renderToTextureAtTime(foundation::MediaTime::invalid(), gpu::Fences{}, uint64_t(0), waiter.hander())
            .empty());
    drainGPU();
    EXPECT_TRUE(log.contains(QStringLiteral("渲染失败")));
    EXPECT_EQ(waiter.calls(), 0);
}

} // namespace

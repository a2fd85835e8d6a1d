// A video clip drawn smaller than its pictures, pixel for pixel into a
// frame on whole pixels, gets its pictures converted at that size; the
// pixels stay within a few levels of drawing the full-size picture there.
// A clip drawn otherwise keeps pictures of the full size.

#include "engine/Render/RealMediaSupport.h"

#include "Core/Metal/VEMetalImageCanvasFilter.h"
#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Render/VELayerRender.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VESourceReader.h"
#include "Core/Render/VESourceRender.h"
#include "Core/Render/VETimeMarker.h"

#include "platform/media/Player.h"

#include "support/MediaFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace rendertest;

namespace {

const QSizeF kShownCanvas(120, 68);

class ShownPictureSizeTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        metaltest::drainGPU();
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
    }
    void TearDown() override { metaltest::drainGPU(); }
};

// The test pattern's bars and chroma edge, 180 × 100: sharp edges both ways.
QString shownPatternClip()
{
    mediafixture::Options o;
    o.width = 180;
    o.height = 100;
    o.frames = 10;
    o.audio = false;
    o.videoCodec = mediafixture::VideoCodec::H264;
    return mediafixture::make(QStringLiteral("pattern"), QStringLiteral("mp4"), o);
}

// The full-size picture shown at `t`, drawn by a canvas node of its own at the frame (y up).
std::vector<uint8_t> fullSizeShownDrawing(const QString& path, double t, const QRectF& frame, float rotate)
{
    auto player = media::Player::create(path);
    double shown = 0;
    const auto buffer = player ? player->copyPixelBufferForItemTime(t, &shown) : nullptr;
    if (!buffer)
        return {};
    EXPECT_EQ(buffer->width(), 180);
    auto input = VEMetalImageInput::initWithCVPixBuffer(buffer);
    auto canvas = VEMetalImageOutput::create<VEMetalImageCanvasFilter>();
    canvas->setProjectSize(kShownCanvas);
    canvas->setRenderTransform(QTransform());
    canvas->setAnchor(QPointF(0.5, 0.5));
    canvas->setAlpha(1);
    canvas->setIsFill(true);
    canvas->setRotate(rotate);
    canvas->setFrame(frame);
    metaltest::FrameWaiter drawn;
    return metaltest::renderOnce(canvas, input->imageTexture(), drawn) ? drawn.bytes() : std::vector<uint8_t>();
}

TEST_F(ShownPictureSizeTest, APictureDrawnSmallerPixelForPixelIsConvertedAtThatSize)
{
    if (!mediafixture::canEncode(mediafixture::VideoCodec::H264))
        GTEST_SKIP() << "no H.264 encoder";
    const QString path = shownPatternClip();
    ASSERT_FALSE(path.isEmpty());
    struct Case {
        const char* what;
        QRectF frame;
        float rotate;
        QSizeF picture; // the size the clip's pictures come in
    };
    const Case cases[] = {
        {"a third of the width, a little over a third of the height", QRectF(60, 0, 60, 34), 0, QSizeF(60, 34)},
        {"half of each side", QRectF(10, 18, 90, 50), 0, QSizeF(90, 50)},
        {"turned", QRectF(60, 0, 60, 34), 10, QSizeF(180, 100)},
        {"edges between pixels", QRectF(60.5, 0, 59, 34), 0, QSizeF(180, 100)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        realmedia::Placed clip;
        clip.path = path;
        clip.length = 0.4;
        clip.frame = c.frame;
        auto project = realmedia::openedProjectOf({clip}, kShownCanvas);
        ASSERT_TRUE(project);
        {
            VEProject::EditLock edit(*project);
            const VESourceList clips = project->fetchSourcesAtTrackIndex(0);
            ASSERT_FALSE(clips.empty());
            clips.front()->transformParameter()->setRotate(c.rotate);
        }
        realmedia::FrameProbe probe(project, kShownCanvas, 25);
        ASSERT_TRUE(probe.showFirst());
        // The first pictures were converted before the chain said how it draws them.
        CompletionWaiter frame;
        const double t = 0.2;
        for (double at = 0; at < t; at += 0.04) {
            CompletionWaiter earlier;
            ASSERT_TRUE(probe.render(at, earlier));
        }
        ASSERT_TRUE(probe.render(t, frame));
        metaltest::drainGPU();
        const auto layers = probe.projectRender()->layerRenders();
        ASSERT_FALSE(layers.empty());
        const auto reader = layers.front()->currentRender() ? layers.front()->currentRender()->sourceReader() : nullptr;
        ASSERT_TRUE(reader && reader->localInput());
        EXPECT_EQ(reader->localInput()->outputSize(), c.picture);

        const std::vector<uint8_t> reference = fullSizeShownDrawing(path, t, c.frame, c.rotate);
        ASSERT_EQ(reference.size(), size_t(kShownCanvas.width() * kShownCanvas.height() * 4));
        // Inside the frame (rows from the top) the picture covers the
        // background; a turned one away from its turned corners.
        const int inset = c.rotate != 0 ? 9 : 1;
        const int x0 = int(std::ceil(c.frame.left())) + inset, x1 = int(std::floor(c.frame.right())) - inset;
        const int y0 = int(kShownCanvas.height() - c.frame.bottom()) + inset;
        const int y1 = int(kShownCanvas.height() - c.frame.top()) - inset;
        int worst = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
                const Pixel got = frame.pixel(uint32_t(x), uint32_t(y));
                const Pixel want = metaltest::pixelAt(reference, uint32_t(kShownCanvas.width()), uint32_t(x), uint32_t(y));
                for (int k = 0; k < 4; ++k)
                    worst = std::max(worst, std::abs(int(got[k]) - int(want[k])));
            }
        // Two bilinear samplers of one picture, rounded each its own way.
        EXPECT_LE(worst, 4);
    }
}

} // namespace

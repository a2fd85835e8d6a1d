// A turned clip's picture, as the render composes it, lies where its handle
// on the canvas lies: the same angle turns both the same way, about the
// same point.

#include "engine/Render/RenderTestSupport.h"

#include "Core/Player/VEAssetHandleView.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VETimeMarker.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace rendertest;

namespace {

// 5 : 3, so a picture turned the wrong way or with rows for columns shows.
const QSizeF kCanvas(160, 96);
const QColor kBackground(10, 20, 30);
const QColor kClip(230, 60, 20);

// How far a point lies inside the convex quadrilateral (corners in turn
// order, y up): the least distance to its four edges, negative outside.
double depthInside(const QPointF& p, const std::vector<QPointF>& quad)
{
    // The turn order's sign, so either order works.
    const QPointF a = quad[1] - quad[0], b = quad[2] - quad[1];
    const double turn = a.x() * b.y() - a.y() * b.x() > 0 ? 1 : -1;
    double depth = 1e9;
    for (size_t i = 0; i < quad.size(); ++i) {
        const QPointF from = quad[i], to = quad[(i + 1) % quad.size()];
        const QPointF edge = to - from, off = p - from;
        const double length = std::hypot(edge.x(), edge.y());
        depth = std::min(depth, turn * (edge.x() * off.y() - edge.y() * off.x()) / length);
    }
    return depth;
}

TEST(CanvasRotation, ATurnedPictureLiesUnderItsHandle)
{
    struct Row {
        float degrees;
        QPointF anchor;
    };
    const Row rows[] = {
        {30, {0.5, 0.5}},
        {30, {0, 0}},     // a clip's own anchor does not move the pivot
        {300, {0.5, 1}},
    };
    // The handle layer's picture: 2 points per canvas pixel, off the origin.
    const QRectF preview(10, 6, 320, 192);
    const float scale = 2;
    const QRectF frame(44, 30, 64, 28);
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.degrees << " degrees, anchor " << r.anchor.x() << ", " << r.anchor.y());
        metaltest::drainGPU();
        VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
        auto project = VEProject::init();
        project->setVideoSize(kCanvas);
        project->setBackgroundColor(kBackground);
        auto clip = imageClip(project, solidPicture(12, 5, kClip), 0, 4, 0, frame);
        clip->transformParameter()->setRotate(r.degrees);
        clip->transformParameter()->setAnchorPoint(r.anchor);

        auto end = VEMetalImageOutput::create<VEMetalImageOutput>();
        end->setAutoSize(false);
        end->updateOutputSize(kCanvas);
        auto render = VEProjectRender::renderForProject(project, end, kCanvas);
        CompletionWaiter rendered;
        render->encoderForTime(1.5, nullptr, false, rendered.complention());
        ASSERT_TRUE(rendered.wait());
        ASSERT_EQ(rendered.width(), uint32_t(kCanvas.width()));

        VEAssetHandleView view;
        view.setPreviewRect(preview);
        view.setSource(clip);
        view.setScale(scale);
        view.updateWithTime(1.5);
        // The handle's content corners in turn order, on the canvas.
        const QRectF content = view.contentView()->frame();
        std::vector<QPointF> handle;
        for (const QPointF& local : {content.topLeft(), content.topRight(), content.bottomRight(), content.bottomLeft()})
            handle.push_back((view.mapToScene(local) - preview.topLeft()) / scale);
        const QPointF handleMiddle = (handle[0] + handle[1] + handle[2] + handle[3]) / 4;
        EXPECT_LT(std::hypot(handleMiddle.x() - frame.center().x(), handleMiddle.y() - frame.center().y()), 1e-6);

        // Every pixel whose centre lies a pixel or more inside the handle
        // shows the clip, every one a pixel or more outside does not; the
        // clip's pixels have their middle at the frame's centre.
        const Pixel colour{uint8_t(kClip.blue()), uint8_t(kClip.green()), uint8_t(kClip.red()), 255};
        int wrong = 0, shown = 0;
        QPointF middle, firstWrong(-1, -1);
        for (uint32_t row = 0; row < rendered.height(); ++row)
            for (uint32_t col = 0; col < rendered.width(); ++col) {
                const QPointF centre(col + 0.5, kCanvas.height() - row - 0.5);
                const bool isClip = near(rendered.pixel(col, row), colour, 8);
                if (isClip) {
                    ++shown;
                    middle += centre;
                }
                const double depth = depthInside(centre, handle);
                if ((depth >= 1 && !isClip) || (depth <= -1 && isClip)) {
                    if (wrong++ == 0)
                        firstWrong = centre;
                }
            }
        EXPECT_EQ(wrong, 0) << "first at " << firstWrong.x() << ", " << firstWrong.y();
        ASSERT_GT(shown, 0);
        middle /= shown;
        EXPECT_LT(std::hypot(middle.x() - frame.center().x(), middle.y() - frame.center().y()), 0.5)
            << middle.x() << ", " << middle.y();
        render.reset();
        metaltest::drainGPU();
    }
    VETimeMarker::shared().clearMark(VEProjectRender::kUpdateRenderForTime);
}

} // namespace

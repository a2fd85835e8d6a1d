/*
 * Checks where a transform view ends up on a y-up canvas once its base frame, zoom, insets,
 * anchor, rotation and flips are set. The tests call setters, then read back the frames, the child
 * views' frames or points mapped to the scene, and compare them with worked numbers. The content
 * grows with the zoom while the insets around it keep their size in the item's frame, and the
 * expected rectangles build on that. Zero, negative and infinite inputs must neither spread into
 * the geometry nor leave an old rotation behind.
 */
#include "Core/Player/VEBaseTransformView.h"
#include "Core/Player/VESourceoOperateView.h"

#include <QGraphicsScene>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Pi, so half of it is the quarter turn used below and radian * 180 / kHalfTurn gives degrees.
constexpr double kHalfTurn = 3.141592653589793;

void expectRectNear(const QRectF& actual, const QRectF& expected, double tolerance = 1e-9)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// A point of the view's own coordinates where the scene shows it (y up).
QPointF onScreen(const VEBaseTransformView& view, const QPointF& local)
{
    return view.mapToScene(local);
}

// The content's anchor point where the scene shows it.
QPointF anchorOnScreen(const VEBaseTransformView& view)
{
    const QMarginsF in = view.contentEdgeInsets();
    // With y up, the low-y side of the bounds is the bottom, so the bottom inset moves the first
    // edge and the top inset the second. Swapping them would go unnoticed with equal insets.
    const QRectF content = view.bounds().adjusted(in.left(), in.bottom(), -in.right(), -in.top());
    return onScreen(view, QPointF(content.x() + content.width() * view.anchorPoint().x(),
                                  content.y() + content.height() * view.anchorPoint().y()));
}

// Counts layouts.
class CountingView : public VEBaseTransformView {
public:
    int layouts = 0;
    void updateShowFrame() override
    {
        // Counted before handing on to the base class, so the real layout still runs and the
        // geometry stays valid.
        ++layouts;
        VEBaseTransformView::updateShowFrame();
    }
};

} // namespace

TEST(VEBaseTransformView, DefaultsAndTheShowFrameAtHalfScale)
{
    QGraphicsScene scene;
    auto* view = new VEBaseTransformView;
    // The scene takes ownership of the item and deletes it, hence the plain new.
    scene.addItem(view);
    EXPECT_EQ(view->anchorPos(), 4);
    EXPECT_EQ(view->anchorPoint(), QPointF(0.5, 0.5));
    EXPECT_EQ(view->contentEdgeInsets(), QMarginsF(5, 5, 5, 5));
    EXPECT_FLOAT_EQ(view->scale(), 1);

    view->setScale(0.5);
    view->setBaseFrame(QRectF(100, 100, 200, 100));
    // The show frame is in unzoomed units: 100 - 5 = 95 for the origin and 200 + 2 * 5 = 210 for
    // the width.
    expectRectNear(view->showFrame(), QRectF(95, 95, 210, 110));
    // The item's frame zooms the content only: 100 * 0.5 - 5 = 45, 200 * 0.5 + 10 = 110 and 100 *
    // 0.5 + 10 = 60.
    expectRectNear(view->frame(), QRectF(45, 45, 110, 60));
    EXPECT_EQ(view->frameRotation(), 0);
    // The item sits at the frame, in the scene's y-up coordinates.
    EXPECT_EQ(view->pos(), QPointF(45, 45));
    expectRectNear(view->operateView()->frame(), QRectF(0, 0, 110, 60));
    expectRectNear(view->contentView()->frame(), QRectF(5, 5, 100, 50));

    view->setPreviewRect(QRectF(30, 12, 640, 360));
    // Only the preview rectangle's origin counts here: 45 + 30 = 75 and 45 + 12 = 57, with the
    // size unchanged.
    expectRectNear(view->frame(), QRectF(75, 57, 110, 60));
}

TEST(VEBaseTransformView, AnchorPositionsOutsideTheGridAreTheCentre)
{
    // Positions run up each column, then on to the next: x is (pos / 3) / 2 and y is (pos % 3) /
    // 2, so 7 is column 2, row 1, or (1, 0.5). Position 4 is covered by the defaults test.
    const struct {
        int pos;
        QPointF point;
    } cases[] = {{0, {0, 0}}, {1, {0, 0.5}}, {2, {0, 1}}, {3, {0.5, 0}}, {5, {0.5, 1}}, {6, {1, 0}},
                 {7, {1, 0.5}}, {8, {1, 1}}, {9, {0.5, 0.5}}, {-1, {0.5, 0.5}}};
    for (const auto& c : cases)
        EXPECT_EQ(VEBaseTransformView::anchorPointForAnchorPos(c.pos), c.point) << c.pos;
}

TEST(VEBaseTransformView, TheAnchorStaysPutUnderRotation)
{
    QGraphicsScene scene;
    auto* view = new VEBaseTransformView;
    scene.addItem(view);
    view->setScale(0.75f);
    view->setPreviewRect(QRectF(20, 10, 800, 450));
    view->setBaseFrame(QRectF(130, 70, 320, 180));
    for (int anchor : {4, 0, 7}) {
        view->setAnchorPos(anchor);
        // The reference point is taken unrotated, otherwise the angle left by the previous
        // anchor's last round would be part of it.
        view->setRadian(0);
        const QPointF fixed = anchorOnScreen(*view);
        for (double radian : {kHalfTurn / 2, 0.5235987755982988, 2.4, -1.1}) {
            view->setRadian(radian);
            EXPECT_NEAR(view->frameRotation(), radian * 180 / kHalfTurn, 1e-9);
            const QPointF now = anchorOnScreen(*view);
            EXPECT_NEAR(now.x(), fixed.x(), 1e-6) << anchor << " " << radian;
            EXPECT_NEAR(now.y(), fixed.y(), 1e-6) << anchor << " " << radian;
        }
    }
    // A quarter turn about the centre is counter-clockwise on the y-up canvas:
    // the content's right middle goes to the top.
    view->setAnchorPos(4);
    view->setRadian(0);
    const QPointF centre = anchorOnScreen(*view);
    view->setRadian(kHalfTurn / 2);
    const QMarginsF in = view->contentEdgeInsets();
    const QRectF content = view->bounds().adjusted(in.left(), in.bottom(), -in.right(), -in.top());
    const QPointF rightMiddle = onScreen(*view, QPointF(content.right(), content.center().y()));
    EXPECT_NEAR(rightMiddle.x(), centre.x(), 1e-6);
    // The content is 320 * 0.75 = 240 wide, so its right middle ends 120 above the centre. A
    // clockwise turn would put it 120 below.
    EXPECT_NEAR(rightMiddle.y(), centre.y() + content.width() / 2, 1e-6);
}

TEST(VEBaseTransformView, EqualValuesDoNotLayOutAgain)
{
    CountingView view;
    view.setBaseFrame(QRectF(10, 20, 300, 150));
    view.setPreviewRect(QRectF(4, 6, 100, 50));
    // The setup calls above lay out too, so counting starts here.
    view.layouts = 0;
    view.setAnchorPos(4);
    view.setPreviewRect(QRectF(4, 6, 100, 50));
    view.setContentEdgeInsets(QMarginsF(5, 5, 5, 5));
    EXPECT_EQ(view.layouts, 0);
    view.setIsReset(true);
    // The same insets as before, but with the reset flag raised the two calls together give
    // exactly one layout.
    view.setContentEdgeInsets(QMarginsF(5, 5, 5, 5));
    EXPECT_EQ(view.layouts, 1);
}

TEST(VEBaseTransformView, NewInsetsKeepTheCanvasPlacement)
{
    VEBaseTransformView view;
    view.setBaseFrame(QRectF(40, 60, 300, 150));
    // left 8, top 20, right 6, bottom 2
    view.setContentEdgeInsets(QMarginsF(8, 20, 6, 2));
    expectRectNear(view.baseFrame(), QRectF(40, 60, 300, 150));
    // Four different insets show up any mix-up of sides: x 40 - 8, y 60 - 2 since the bottom is
    // the low side, width 300 + 8 + 6, height 150 + 20 + 2.
    expectRectNear(view.showFrame(), QRectF(32, 58, 314, 172));
    expectRectNear(view.contentView()->frame(), QRectF(8, 2, 300, 150));
    EXPECT_EQ(view.operateView()->contentEdgeInsets(), QMarginsF(8, 20, 6, 2));
}

TEST(VEBaseTransformView, ConversionsRoundTrip)
{
    VEBaseTransformView view;
    view.setContentEdgeInsets(QMarginsF(3, 7, 11, 2));
    view.setScale(0.4f);
    const QRectF base(123.5, -40, 640, 250);
    expectRectNear(view.baseFrameWithShowFrame(view.showFrameWithBaseFrame(base)), base);
    expectRectNear(view.baseFrameWithPreviewFrame(view.previewFrameWithBaseFrame(base)), base, 1e-6);
    const QRectF show = view.showFrameWithBaseFrame(base);
    expectRectNear(view.showFrameWithPreviewFrame(view.previewFrameWithShowFrame(show)), show, 1e-6);
    // Both routes to the preview frame, straight from the base or by way of the show frame, must
    // agree.
    expectRectNear(view.previewFrameWithShowFrame(show), view.previewFrameWithBaseFrame(base), 1e-6);
}

TEST(VEBaseTransformView, ScalingAboutACornerKeepsTheCorner)
{
    VEBaseTransformView view;
    view.setScale(0.5f);
    view.setBaseFrame(QRectF(100, 100, 200, 100));
    // Anchor 0 is the corner at the content's origin, so 100, 100 stays while 200 x 100 doubles.
    // The insets take no part in the factor.
    const QSizeF applied = view.updateScale(QSizeF(2, 2), 0);
    EXPECT_NEAR(applied.width(), 2, 1e-9);
    EXPECT_NEAR(applied.height(), 2, 1e-9);
    expectRectNear(view.baseFrame(), QRectF(100, 100, 400, 200));

    // Zero factors change nothing.
    const QSizeF refused = view.updateScale(QSizeF(0, 1), 0);
    // One zero side refuses the whole change, and factors of 1 report that nothing was applied.
    EXPECT_EQ(refused, QSizeF(1, 1));
    expectRectNear(view.baseFrame(), QRectF(100, 100, 400, 200));

    // Rotated, the anchored corner stays where it is on the canvas.
    view.setAnchorPos(4);
    // The rotation turns about the centre while the resize below holds corner 0, so the resize has
    // to move the frame as well.
    view.setRadian(0.7);
    const QMarginsF in = view.contentEdgeInsets();
    // Anchor 0 in the view's own coordinates; the lambda maps it anew on each call, before and
    // after the resize.
    auto cornerOnScreen = [&] { return view.mapToScene(QPointF(in.left(), in.bottom())); };
    const QPointF before = cornerOnScreen();
    view.updateContentSize(QSizeF(250, 90), 0);
    // Only the size is compared: with the pivot at the centre, the origin has to shift to hold the
    // rotated corner.
    expectRectNear(QRectF(QPointF(), view.baseFrame().size()), QRectF(0, 0, 250, 90), 1e-6);
    const QPointF after = cornerOnScreen();
    EXPECT_NEAR(after.x(), before.x(), 1e-6);
    EXPECT_NEAR(after.y(), before.y(), 1e-6);
}

TEST(VEBaseTransformView, ScalingAZeroSizedClipOrAtZeroZoomWritesNothingInfinite)
{
    VEBaseTransformView view;
    view.setBaseFrame(QRectF(10, 10, 0, 0));
    // A factor of 50 / 0 would be infinite, yet the clip must still reach the wanted size.
    const QSizeF factors = view.updateContentSize(QSizeF(50, 30), 4);
    EXPECT_TRUE(std::isfinite(factors.width()) && std::isfinite(factors.height()));
    EXPECT_NEAR(view.baseFrame().width(), 50, 1e-9);

    view.setScale(0);
    // At zoom 0 neither kind of scaling can be worked out, so both are refused with factors of 1.
    EXPECT_EQ(view.updateScale(QSizeF(2, 2), 4), QSizeF(1, 1));
    EXPECT_EQ(view.updateContentSize(QSizeF(80, 40), 4), QSizeF(1, 1));
    EXPECT_TRUE(std::isfinite(view.showFrame().x()) && std::isfinite(view.showFrame().width()));
}

TEST(VEBaseTransformView, UnsoundFramesAreNotApplied)
{
    VEBaseTransformView view;
    view.setBaseFrame(QRectF(0, 0, 100, 40));
    // A rotation is set first so that the checks for 0 below prove it was dropped.
    view.setRadian(0.3);
    const QRectF good = view.frame();
    // The view would be 0.5 points wide: it stays where it was, unrotated.
    view.setBaseFrame(QRectF(0, 0, -9.5, 40));
    expectRectNear(view.frame(), good);
    EXPECT_EQ(view.frameRotation(), 0);
    view.setBaseFrame(QRectF(0, 0, 100, 40));
    // An infinite angle is dropped like an unsound frame: no rotation, and the size stays 110 x
    // 50.
    view.setRadian(std::numeric_limits<double>::infinity());
    EXPECT_EQ(view.frameRotation(), 0);
    EXPECT_EQ(view.frame().size(), good.size());
}

TEST(VEBaseTransformView, FlipsMirrorTheContentAboutItsCentre)
{
    VEBaseTransformView view;
    view.setBaseFrame(QRectF(0, 0, 120, 40));
    view.setFlip({true, true});
    const QTransform t = view.contentView()->transform();
    // At zoom 1 the content is 120 x 40, so a double flip maps (x, y) to (120 - x, 40 - y) and
    // leaves the centre (60, 20) in place.
    EXPECT_EQ(t.map(QPointF(0, 0)), QPointF(120, 40));
    EXPECT_EQ(t.map(QPointF(60, 20)), QPointF(60, 20));
    view.setFlip({true, false});
    // The first flag mirrors x alone: 120 - 10 = 110, with y still 5.
    EXPECT_EQ(view.contentView()->transform().map(QPointF(10, 5)), QPointF(110, 5));
    view.setFlip({});
    EXPECT_TRUE(view.contentView()->transform().isIdentity());
}

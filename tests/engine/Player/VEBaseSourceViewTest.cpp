/*
 * Builds clip handles, sends them presses, drags and releases, and checks the operation a press
 * chose, the frame or angle that follows and the hooks called. Many tests call the view_mouse
 * methods with points in the view's own coordinates; others go through a Canvas with scene points.
 * With makeView's numbers the clip's content is (5, 5, 100, 50) inside the view, and one point
 * there is two canvas pixels. An operation is one bit: 2 moves, 4 scales, 8 rotates, 16 selects,
 * and 30 allows all four.
 */
#include "Core/Player/VEBaseSourceView.h"
#include "Core/Player/VESourceoOperateView.h"

#include "engine/Player/CanvasTestSupport.h"


#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

void expectRect(const QRectF& actual, const QRectF& expected, double tolerance = 1e-6)
{
    EXPECT_NEAR(actual.x(), expected.x(), tolerance);
    EXPECT_NEAR(actual.y(), expected.y(), tolerance);
    EXPECT_NEAR(actual.width(), expected.width(), tolerance);
    EXPECT_NEAR(actual.height(), expected.height(), tolerance);
}

// A handle that records its hooks and stands on a chosen track.
class RecordingView : public VEBaseSourceView {
public:
    int64_t track = 1;
    int moves = 0, scales = 0, rotates = 0, endMoves = 0, endScales = 0, endRotates = 0, endSelects = 0;
    QList<QPointF> scaleFactors;
    int64_t sourceTrackIndex() const override { return track; }
    void viewDidMove(const QPointF& offset) override
    {
        ++moves;
        VEBaseSourceView::viewDidMove(offset);
    }
    void viewDidScale(const QPointF& factors) override
    {
        ++scales;
        scaleFactors.append(factors);
        VEBaseSourceView::viewDidScale(factors);
    }
    void viewDidRotate(float radian) override
    {
        ++rotates;
        VEBaseSourceView::viewDidRotate(radian);
    }
    // The end hooks only count; unlike the three hooks above, they do not pass the call on to the
    // base class.
    void viewEndMove(const QPointF&) override { ++endMoves; }
    void viewEndScale(const QPointF&) override { ++endScales; }
    void viewEndRotate(float) override { ++endRotates; }
    void viewEndSelect(bool) override { ++endSelects; }
};

// base (100, 100, 200, 100) at scale 0.5: the view frame is (45, 45, 110, 60).
RecordingView* makeView(QGraphicsScene* scene = nullptr, bool select = true)
{
    // With a scene, the scene owns the view; without one, the caller must delete it.
    auto* view = new RecordingView;
    if (scene)
        scene->addItem(view);
    view->setScale(0.5f);
    view->setBaseFrame(QRectF(100, 100, 200, 100));
    // The model type comes before the selection, because selecting picks the operations by it.
    view->setModelType(1);
    if (select) {
        view->setSelected(true);
        // The first selection ran the visibility rule before the operations were set.
        view->setModelType(1);
    }
    return view;
}

QPointF centreOf(const VETransformPlainItem* item)
{
    return item->frame().center();
}

using canvastest::Canvas;

} // namespace

TEST(VEBaseSourceView, TheCanvasShowsTheSceneYUp)
{
    Canvas canvas;
    const QPoint shown = canvas.view.mapFromScene(QPointF(10, 20));
    // The y of 20 counts from the bottom of the 360 high scene, so it is shown at 360 - 20 = 340
    // from the top.
    EXPECT_EQ(shown, QPoint(10, 340));
}

TEST(VEBaseSourceView, SelectingSetsTheOperationsByModelType)
{
    // Types 1 and 2 replace the 0 they start with: 30 is all four operations, 22 is 2 + 4 + 16, so
    // no rotation. Types 0 and 3 leave the value as it was.
    const struct {
        int64_t modelType;
        int64_t before;
        int64_t after;
    } cases[] = {{1, 0, 30}, {2, 0, 22}, {0, 6, 6}, {3, 18, 18}};
    for (const auto& c : cases) {
        VEBaseSourceView view;
        view.setModelType(c.modelType);
        view.setAvailableOperateType(c.before);
        view.setSelected(true);
        EXPECT_EQ(view.availableOperateType(), c.after) << c.modelType;
        EXPECT_TRUE(view.operateView()->isSelect());
    }
}

TEST(VEBaseSourceView, TheRotateHandleFollowsTheVisibilityRule)
{
    VEBaseSourceView view;
    view.setBaseFrame(QRectF(0, 0, 300, 200));
    view.setModelType(1);
    view.setSelected(true);
    // The rule ran before the operations were set.
    EXPECT_FALSE(view.rotateView()->isVisible());
    EXPECT_TRUE(view.rtMoveView()->isVisible());
    // Setting the same type again is not idle: it runs the rule once more, now with rotation among
    // the operations.
    view.setModelType(1);
    EXPECT_TRUE(view.rotateView()->isVisible());
    view.setModelType(2);
    EXPECT_FALSE(view.rotateView()->isVisible());
    view.setSelected(false);
    EXPECT_FALSE(view.lbMoveView()->isVisible());
}

TEST(VEBaseSourceView, HandlesSitOnTheCornersAndEdgeMiddles)
{
    std::unique_ptr<RecordingView> view(makeView());
    // Each 10 x 10 handle is centred on its point of the content: the bottom-left corner is at (5,
    // 5), so the frame starts at (0, 0); the top-right corner is at (105, 55), so it starts at
    // (100, 50).
    expectRect(view->lbMoveView()->frame(), QRectF(0, 0, 10, 10));
    expectRect(view->lMoveView()->frame(), QRectF(0, 25, 10, 10));
    expectRect(view->ltMoveView()->frame(), QRectF(0, 50, 10, 10));
    expectRect(view->tMoveView()->frame(), QRectF(50, 50, 10, 10));
    expectRect(view->rtMoveView()->frame(), QRectF(100, 50, 10, 10));
    expectRect(view->rMoveView()->frame(), QRectF(100, 25, 10, 10));
    expectRect(view->bMoveView()->frame(), QRectF(50, 0, 10, 10));
    expectRect(view->rotateView()->frame(), QRectF(48, 18, 15, 24));
    view->setRotationPostionType(2);
    expectRect(view->rotateView()->frame(), QRectF(48, 50, 15, 24));
    // The content point is the middle of the handle, in view coordinates; a null handle gives (0,
    // 0).
    EXPECT_EQ(view->contentPointForView(view->rtMoveView()), QPointF(105, 55));
    EXPECT_EQ(view->contentPointForView(view->lMoveView()), QPointF(5, 30));
    EXPECT_EQ(view->contentPointForView(nullptr), QPointF());
}

TEST(VEBaseSourceView, ALockedCornerScaleGrowsAboutTheAnchor)
{
    std::unique_ptr<RecordingView> view(makeView());
    const QPointF grab = centreOf(view->rtMoveView());
    ASSERT_TRUE(view->view_mouseDown(grab));
    EXPECT_EQ(view->operateType(), 4);
    // Positions count up each column from the bottom left: 0 to 2 on the left, 3 to 5 in the
    // middle, 6 to 8 on the right. So 4 is the centre, the default origin of a scale.
    EXPECT_EQ(view->originAnchorPos(), 4);
    // The origin is the clip's centre (200, 150) times the scale 0.5, and the offset is half of
    // the 100 x 50 shown size.
    EXPECT_EQ(view->scaleOrigin(), QPointF(100, 75));
    EXPECT_EQ(view->originOffsetSize(), QSizeF(50, 25));
    view->view_mouseDrag(grab + QPointF(20, 10));
    // The drag is added to the whole shown size, not to its half: 100 + 20 is a factor of 1.2, so
    // the width becomes 240. The centre stays at (200, 150), which puts the left edge at 200 - 120
    // = 80.
    expectRect(view->baseFrame(), QRectF(80, 90, 240, 120));
    ASSERT_EQ(view->scaleFactors.size(), 1);
    EXPECT_NEAR(view->scaleFactors[0].x(), 1.2, 1e-9);
    EXPECT_NEAR(view->scaleFactors[0].y(), 1.2, 1e-9);
    EXPECT_TRUE(view->view_mouseUp(grab + QPointF(20, 10)));
    EXPECT_EQ(view->endScales, 1);
    EXPECT_EQ(view->operateType(), 0);
}

TEST(VEBaseSourceView, WithTheLockSomeCornerDragsDoNotGrow)
{
    const struct {
        int grid;
        QPointF by;
        bool grows;
    } cases[] = {{8, {30, 0}, false}, {0, {-30, 0}, true}, {2, {0, 25}, false}, {6, {0, -25}, false}};
    for (const auto& c : cases) {
        std::unique_ptr<RecordingView> view(makeView());
        // The scale now starts from the corner opposite the grabbed one instead of the centre.
        view->setScaleWithAnchorPos(false);
        // The index is the position number; slot 4, the centre, has no handle and no case uses it.
        VETransformPlainItem* handles[9] = {view->lbMoveView(), view->lMoveView(), view->ltMoveView(),
                                            view->bMoveView(),  nullptr,           view->tMoveView(),
                                            view->rbMoveView(), view->rMoveView(), view->rtMoveView()};
        const QPointF grab = centreOf(handles[c.grid]);
        // Control turns the scale back to the centre, so the modifiers are stored as none before
        // the press.
        view->storeModifiers(Qt::NoModifier);
        ASSERT_TRUE(view->view_mouseDown(grab)) << c.grid;
        view->view_mouseDrag(grab + c.by);
        // The start width is 200; the half pixel keeps rounding from counting as growth.
        const bool grew = view->baseFrame().width() > 200.5;
        EXPECT_EQ(grew, c.grows) << c.grid;
    }
}

TEST(VEBaseSourceView, DraggingACornerPastTheAnchorMirrorsAndFlips)
{
    std::unique_ptr<RecordingView> view(makeView());
    view->setScaleWithAnchorPos(false);
    // Without the aspect lock the two axes scale apart, so a sideways drag can flip x alone.
    view->setLockAspectRadio(false);
    view->storeModifiers(Qt::NoModifier);
    const QPointF grab = centreOf(view->rtMoveView());
    ASSERT_TRUE(view->view_mouseDown(grab));
    EXPECT_EQ(view->originAnchorPos(), 0);
    // From the top-right to 40 points left of the bottom-left corner.
    view->view_mouseDrag(grab + QPointF(-140, 0));
    EXPECT_TRUE(view->flip().flipX);
    EXPECT_FALSE(view->flip().flipY);
    // The anchor corner (the bottom-left of the start) is now the right edge.
    EXPECT_NEAR(view->baseFrame().right(), 100, 1e-6);
    // The shown width of 100 less 140 is -40: the sign becomes the flip, and 40 / 0.5 gives 80
    // canvas pixels.
    EXPECT_NEAR(view->baseFrame().width(), 80, 1e-6);
    view->view_mouseUp(grab + QPointF(-140, 0));
}

TEST(VEBaseSourceView, AScaleStepOntoTheAnchorDividesByNothing)
{
    std::unique_ptr<RecordingView> view(makeView());
    view->setScaleWithAnchorPos(false);
    view->setLockAspectRadio(false);
    view->storeModifiers(Qt::NoModifier);
    const QPointF grab = centreOf(view->rtMoveView());
    ASSERT_TRUE(view->view_mouseDown(grab));
    // Exactly onto the anchor's vertical: the width would be zero.
    view->view_mouseDrag(grab + QPointF(-100, -20));
    // This step starts from the zero width and ends 100 - 60 = 40 points wide; its factor must be
    // finite too.
    view->view_mouseDrag(grab + QPointF(-60, -20));
    for (const QPointF& f : view->scaleFactors)
        EXPECT_TRUE(std::isfinite(f.x()) && std::isfinite(f.y()));
    // The loop would pass with no factors at all, so the frame is checked as well.
    EXPECT_TRUE(std::isfinite(view->baseFrame().width()) && view->baseFrame().width() > 0);
}

TEST(VEBaseSourceView, CtrlMidDragSwitchesTheScaleToTheAnchorAndBack)
{
    std::unique_ptr<RecordingView> view(makeView());
    view->setScaleWithAnchorPos(false);
    view->storeModifiers(Qt::NoModifier);
    const QPointF grab = centreOf(view->rtMoveView());
    ASSERT_TRUE(view->view_mouseDown(grab));
    EXPECT_EQ(view->originAnchorPos(), 0);
    const QPointF at = grab + QPointF(2, 1);
    view->view_mouseDrag(at);
    // The handle has moved with the drag, so its centre is read again for each change of
    // modifiers.
    view->updateModifiers(Qt::ControlModifier, centreOf(view->rtMoveView()));
    EXPECT_EQ(view->originAnchorPos(), 4);
    view->updateModifiers(Qt::NoModifier, centreOf(view->rtMoveView()));
    EXPECT_EQ(view->originAnchorPos(), 0);
}

TEST(VEBaseSourceView, RotationSnapsToTheEnabledFamilies)
{
    // Families are bits. Bit 4 adds 45 degrees: 40 stays with 3 but becomes 45 with 7. With 2
    // alone 268 stays, while with 3 the turn of -87, which is 273, goes to 270. A turn just short
    // of a full circle ends at 360, not 0.
    const struct {
        double degrees;
        int32_t families;
        double expected;
    } cases[] = {{8, 3, 0}, {95, 3, 90}, {186, 3, 180}, {355, 3, 360}, {40, 3, 40}, {40, 7, 45}, {268, 2, 268},
                 {-87, 3, 270}};
    for (const auto& c : cases) {
        std::unique_ptr<RecordingView> view(makeView());
        view->setRotateAdsorbentType(c.families);
        // The anchor is the content centre (55, 30); press straight above it.
        const QPointF anchor(55, 30);
        // The press at (55, 40) is still on the rotate handle, whose frame (48, 18, 15, 24) ends
        // at y = 42.
        const QPointF press = anchor + QPointF(0, 10);
        view->view_mouseDown(press);
        // The rotate handle is over the centre: start from there.
        ASSERT_EQ(view->operateType(), 8) << c.degrees;
        // The press lies at 90 degrees from the anchor, so a turn of c.degrees puts the pointer at
        // c.degrees + 90. For 8 that is 98 degrees, which reads as a turn of 8 and snaps to 0. The
        // distance grows from 10 to 20 points, which must not affect the angle.
        const double a = (c.degrees + 90) * kPi / 180;
        view->view_mouseDrag(anchor + QPointF(20 * std::cos(a), 20 * std::sin(a)));
        EXPECT_NEAR(view->radian() * 180 / kPi, c.expected, 1e-3) << c.degrees;
        EXPECT_EQ(view->rotates, 1);
    }
}

TEST(VEBaseSourceView, AngleCalibrationToQuarterTurns)
{
    // The reach is not the same on both sides: 5.9 goes down to 0, but 84.9 stays although 90 is
    // only 5.1 away, and 85 goes up. Negative angles keep their sign, so -87 becomes -90 and not
    // 270.
    const struct {
        double in;
        double out;
    } cases[] = {{3.7, 0},  {5.9, 0},   {6, 6},      {84.9, 84.9}, {85, 90},
                 {95, 90},  {-87, -90}, {359, 360}, {-3, 0},      {-84, -84}};
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(VEBaseSourceView::rotateAutomaticCalibration(c.in), c.out) << c.in;
}

TEST(VEBaseSourceView, APressWithoutADragChangesNothing)
{
    std::unique_ptr<RecordingView> view(makeView());
    const QRectF before = view->baseFrame();
    // This point is on the content but clear of every handle, so the press starts a move.
    const QPointF inside(30, 40);
    ASSERT_TRUE(view->view_mouseDown(inside));
    EXPECT_EQ(view->operateType(), 2);
    EXPECT_TRUE(view->view_mouseUp(inside));
    EXPECT_EQ(view->moves, 0);
    // The end hook runs even when nothing moved; gestureDidChange is what tells the two cases
    // apart.
    EXPECT_EQ(view->endMoves, 1);
    EXPECT_FALSE(view->gestureDidChange());
    EXPECT_EQ(view->baseFrame(), before);
}

TEST(VEBaseSourceView, ALockStopsGesturesButNotASelectingClick)
{
    std::unique_ptr<RecordingView> view(makeView(nullptr, false));
    // An unselected view has not been given its operations, so the test sets them itself.
    view->setAvailableOperateType(30);
    view->setIsLock(true);
    const QPointF inside(30, 40);
    view->view_mouseDown(inside);
    // Under the lock the press is taken as a select, not as the move this point would otherwise
    // start.
    EXPECT_EQ(view->operateType(), 16);
    view->view_mouseUp(inside + QPointF(3, -2));
    EXPECT_TRUE(view->selected());
    EXPECT_EQ(view->endSelects, 1);
    ASSERT_TRUE(view->view_mouseDown(inside));
    // The clip is selected by now, so this press and release would end a move if the lock let one
    // begin.
    view->view_mouseUp(inside + QPointF(20, 0));
    EXPECT_EQ(view->endMoves, 0);
    EXPECT_EQ(view->baseFrame(), QRectF(100, 100, 200, 100));
}

TEST(VEBaseSourceView, AClickThatTravelsTenPointsDoesNotSelect)
{
    for (const QPointF& travel : {QPointF(10, 0), QPointF(0, -10), QPointF(9.5, 9.5)}) {
        std::unique_ptr<RecordingView> view(makeView(nullptr, false));
        view->setAvailableOperateType(30);
        view->view_mouseDown(QPointF(30, 40));
        view->view_mouseUp(QPointF(30, 40) + travel);
        // Each axis is judged alone: (9.5, 9.5) is more than 13 points in a straight line but
        // still selects, while 10 points along one axis do not. The expression covers just the
        // directions listed here.
        EXPECT_EQ(view->selected(), travel.x() < 10 && travel.y() > -10) << travel.x() << "," << travel.y();
    }
}

TEST(VEBaseSourceView, AMoveNearThePictureCentreSnapsToIt)
{
    std::unique_ptr<RecordingView> view(makeView());
    view->setPreviewRect(QRectF(0, 0, 640, 360));
    // The clip centre at scale 0.5: (100, 75); the picture's centre (320, 180).
    int64_t reported = -1;
    // The show frame is in canvas pixels, so the shift is halved on screen: 100 + 218 = 318 and 75
    // + 103 = 178, two points short of the picture's centre on each axis.
    const QRectF show = view->showFrame().translated(436, 206); // centre (318, 178) on screen
    const QRectF snapped = view->moveAutomaticCalibration(show, [&](int64_t o) { reported = o; });
    EXPECT_EQ(reported, 6);
    EXPECT_EQ(view->adsorptionOptions(), 6);
    // The snapped centre is (320, 180) / 0.5 = (640, 360), so the 200 x 100 frame starts at (540,
    // 310).
    expectRect(view->baseFrameWithShowFrame(snapped), QRectF(540, 310, 200, 100));
    // A frame already on the centre has nothing to correct: it comes back unchanged and the
    // options return to 0. The callback may be left out.
    const QRectF again = view->moveAutomaticCalibration(snapped);
    EXPECT_EQ(again, snapped);
    EXPECT_EQ(view->adsorptionOptions(), 0);
}

TEST(VEBaseSourceView, InTheSceneADragMovesInCanvasPixelsWhateverTheRotation)
{
    Canvas canvas;
    auto* view = makeView(&canvas.scene);
    view->setRadian(kPi / 6);
    const QRectF before = view->baseFrame();
    // An x of 40 is left of the rotate handle, which begins at 48, so the press starts a move.
    const QPointF press = view->mapToScene(QPointF(40, 30));
    canvas.press(press);
    EXPECT_EQ(view->operateType(), 2);
    canvas.drag(press + QPointF(15, -10));
    // The offsets are whole points, so the press and the drags round to pixels alike and the
    // distance between them is kept.
    canvas.drag(press + QPointF(30, -20));
    canvas.release(press + QPointF(30, -20));
    // The whole way counts, along the scene's axes and not the turned clip's: (30, -20) / 0.5 =
    // (60, -40).
    EXPECT_NEAR(view->baseFrame().x() - before.x(), 60, 0.01);
    EXPECT_NEAR(view->baseFrame().y() - before.y(), -40, 0.01);
    EXPECT_EQ(view->endMoves, 1);
}

TEST(VEBaseSourceView, TheHighestTrackUnderAClickTakesItTrackZeroIncluded)
{
    Canvas canvas;
    auto* low = makeView(&canvas.scene, false);
    low->track = 0;
    low->setAvailableOperateType(30);
    // Alone, the clip on track 0 takes the click.
    const QPointF onLow = low->mapToScene(QPointF(30, 30));
    canvas.press(onLow);
    canvas.release(onLow);
    EXPECT_TRUE(low->selected());

    // Both clips have the same frame, so the point on the lower one is on this one too.
    auto* high = makeView(&canvas.scene, false);
    high->track = 2;
    high->setAvailableOperateType(30);
    // Stacked below the track-0 clip, the clip on track 2 still wins.
    high->setZValue(-1);
    // The first click selected the low clip; clearing that lets the last check show that the
    // second click did not reach it.
    low->setSelected(false);
    canvas.press(onLow);
    canvas.release(onLow);
    EXPECT_TRUE(high->selected());
    EXPECT_FALSE(low->selected());
}

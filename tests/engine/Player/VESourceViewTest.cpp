/*
 * Checks how handle views follow a clip and write pointer edits back to it. In one direction a
 * view takes its source, scale, mode and player time and derives a frame, angle and insets from
 * the clip. In the other, a press, drag and release end up in the clip's base frame, a transform
 * keyframe, the crop window or a filter's own region, depending on the mode and the clip. Some
 * tests send the pointer through a real scene, while others call the mouse methods directly with
 * view coordinates. Clip frames are in canvas pixels and the views mostly run at scale 0.5, so 10
 * points of pointer movement are 20 canvas pixels.
 */
#include "engine/Player/CanvasTestSupport.h"
#include "engine/Render/RenderTestSupport.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Player/VEAssetHandleView.h"
#include "Core/Player/VEMaskHandleView.h"
#include "Core/Player/VEMosaicHandleView.h"
#include "Core/Player/VEStickerHandleView.h"
#include "Core/Player/VETextHandleView.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETransformParameter.h"

#include <gtest/gtest.h>

#include <cmath>

using canvastest::Canvas;
using namespace rendertest;

namespace {

constexpr double kPi = 3.141592653589793;

std::shared_ptr<VEProject> projectOf(QSizeF size)
{
    auto project = VEProject::init();
    project->setVideoSize(size);
    return project;
}

// A keyframe holding a transform at a clip time.
void addTransformKeyframe(VESource& clip, double time, const QPointF& position, const QPointF& scale, double rotate)
{
    // Opacity, anchor and tailor get the same values in each point, so two keyframes made here
    // differ just in time, position, scale and rotation, and evaluating between them changes
    // nothing else.
    auto point = std::make_shared<VEKeyFramesPoint>();
    point->transform()->position = position;
    point->transform()->scale = scale;
    point->transform()->rotate = rotate;
    point->transform()->opacity = 1;
    point->transform()->anchor = QPointF(0, 0);
    point->tailor()->tailor = QRectF(0, 0, 1, 1);
    KeyValuesModel::setKeyFrameParameterTime(time, clip, KeyValuesModel::kTransformKeyframe, point, true);
}

// Snapshot for comparing a clip before and after an action. The keyframe dictionary is part of it,
// so an added or altered keyframe shows up as a difference. A clip without a crop filter records
// an empty rectangle. Region values of the mosaic and mask filters are not included and have to be
// compared separately.
QVariantMap stateOf(const VESource& clip)
{
    QVariantMap state;
    state["base"] = clip.baseFrame();
    state["anchor"] = clip.transformParameter()->anchorPoint();
    state["scale"] = clip.transformParameter()->scalePoint();
    state["rotate"] = clip.transformParameter()->rotate();
    state["keyframes"] = clip.keyFramesParameter()->dictionaryOfParameter();
    state["crop"] = clip.renderParameter()->cropFilter() ? clip.renderParameter()->cropFilter()->cropRect() : QRectF();
    return state;
}

} // namespace

TEST(VESourceView, PlacesItselfFromTheClipAtThePlayerTime)
{
    auto project = projectOf({1280, 720});
    auto clip = imageClip(project, solidPicture(16, 9, Qt::red), 1, 4, 0, QRectF(100, 50, 400, 200));
    clip->transformParameter()->setScalePoint(QPointF(0.5, 1.5));
    clip->transformParameter()->setRotate(30);
    clip->transformParameter()->setOpacity(0.25f);
    VEAssetHandleView view;
    view.setSource(clip);
    view.setScale(0.5f);
    view.updateWithTime(2.5);
    // The frame stays in canvas pixels: the clip's own scale gives 400 × 0.5 = 200 and 200 × 1.5 =
    // 300, while the view's scale of 0.5 does not enter.
    EXPECT_EQ(view.baseFrame(), QRectF(100, 50, 200, 300));
    // The clip stores degrees clockwise and the view holds radians the other way round, so 30
    // becomes 360 - 30 = 330 degrees.
    EXPECT_NEAR(view.radian(), 330 * kPi / 180, 1e-9);
    EXPECT_NEAR(view.contentView()->opacity(), 0.25, 1e-6);
    EXPECT_EQ(view.anchorPos(), 4);
    EXPECT_EQ(view.contentEdgeInsets(), QMarginsF(10, 10, 10, 10));

    // A crop: the handle frames only the visible part.
    clip->renderParameter()->cropFilter()->setCropType(2);
    clip->renderParameter()->cropFilter()->setCropRect(QRectF(0.25, 0.5, 0.5, 0.25));
    view.updateWithTime(2.5);
    // The crop fractions apply to the scaled size of 200 × 300: the left edge is 100 + 50 = 150,
    // the other 50 + 150 = 200, and the size is 200 × 0.5 = 100 by 300 × 0.25 = 75.
    EXPECT_EQ(view.baseFrame(), QRectF(100 + 0.5 * 400 * 0.25, 50 + 1.5 * 200 * 0.5, 100, 75));
}

TEST(VESourceView, ShowingAHandleNeverChangesItsClip)
{
    auto project = projectOf({1280, 720});
    auto image = imageClip(project, solidPicture(16, 9, Qt::red), 0, 4, 0, QRectF(100, 50, 400, 200));
    image->setSubType(2);
    auto mosaic = std::make_shared<VEMosaicFilter>();
    mosaic->setProject(project);
    mosaic->setBaseFrame(QRectF(300, 200, 160, 90));
    auto mask = std::make_shared<VEMaskFilter>();
    mask->setProject(project);
    mask->setBaseFrame(QRectF(20, 40, 320, 180));
    const std::shared_ptr<VESource> clips[] = {image, mosaic, mask};
    for (const auto& clip : clips) {
        // Set before the snapshot, so the anchor belongs to the starting state and any later
        // change to it counts against the view.
        clip->transformParameter()->setAnchorPoint(QPointF(0, 0));
        const QVariantMap before = stateOf(*clip);
        // Both filters' region values are read in each round, so a handle that wrote to a filter
        // it does not show would be noticed too.
        const float mosaicStart = mosaic->startX();
        const float maskScale = mask->scaleX();
        std::unique_ptr<VESourceView> view;
        if (clip == image)
            view = std::make_unique<VEStickerHandleView>();
        else if (clip == mosaic)
            view = std::make_unique<VEMosaicHandleView>();
        else
            view = std::make_unique<VEMaskHandleView>();
        // The whole set-up is run through, including a time update and the selection, because each
        // of these steps reads the clip and could write something back.
        view->setPreviewRect(QRectF(0, 0, 640, 360));
        view->setSource(clip);
        view->setScale(0.5f);
        view->setHandleModelState(2);
        view->updateWithTime(1);
        view->setSelected(true);
        EXPECT_EQ(stateOf(*clip), before);
        EXPECT_EQ(mosaic->startX(), mosaicStart);
        EXPECT_EQ(mask->scaleX(), maskScale);
    }
}

// The model type follows the mode alone: 3 gives 2, 2 gives 1 and 1 gives 0. The operations also
// depend on the clip: in mode 2 the image gets 30, which is 22 with the bit of value 8 added,
// while the mosaic stays at 22 in both of its modes.
TEST(VESourceView, OperationSetsFollowTheModeAndTheRole)
{
    auto project = projectOf({1280, 720});
    auto image = imageClip(project, solidPicture(16, 9, Qt::red), 0, 4);
    auto mosaic = std::make_shared<VEMosaicFilter>();
    mosaic->setSubType(8);
    const struct {
        std::shared_ptr<VESource> clip;
        int64_t mode;
        int64_t operations;
        int64_t modelType;
    } cases[] = {{image, 3, 22, 2}, {image, 2, 30, 1}, {image, 1, 0, 0}, {mosaic, 2, 22, 1}, {mosaic, 3, 22, 2}};
    for (const auto& c : cases) {
        VESourceView view;
        view.setSource(c.clip);
        view.setHandleModelState(c.mode);
        view.setSelected(true);
        EXPECT_EQ(view.availableOperateType(), c.operations) << c.mode;
        EXPECT_EQ(view.modelType(), c.modelType) << c.mode;
    }
}

TEST(VESourceView, InsetsByClipKind)
{
    auto project = projectOf({1280, 720});
    // Builds a text with a cycle animation. The first two rows differ just in the frame they pass,
    // 300 × 100 and 100 × 120, so their different insets come from the frame's shape or size and
    // not from the animation.
    auto cycle = [&](QRectF frame) {
        auto text = std::make_shared<VETextSource>();
        text->setProject(project);
        text->setBaseFrame(frame);
        text->animation()->setAnimationType(2);
        text->animation()->setAnimationTypeCycleType(3);
        return text;
    };
    auto plainText = std::make_shared<VETextSource>();
    plainText->setProject(project);
    plainText->setBaseFrame(QRectF(0, 0, 300, 100));
    auto sticker = imageClip(project, solidPicture(16, 9, Qt::red), 0, 4);
    sticker->setSubType(2);
    const struct {
        std::shared_ptr<VESource> clip;
        QMarginsF insets; // left, top, right, bottom
    } cases[] = {{cycle(QRectF(0, 0, 300, 100)), QMarginsF(10, 50, 10, 50)},
                 {cycle(QRectF(0, 0, 100, 120)), QMarginsF(20, 20, 10, 10)},
                 {plainText, QMarginsF(10, 20, 10, 10)},
                 {sticker, QMarginsF(10, 20, 10, 10)}};
    for (const auto& c : cases) {
        // One view class serves all rows, even the sticker, so the differences come from the clip.
        // No time update follows, so setting the scale and the source has to be enough to settle
        // the insets.
        VETextHandleView view;
        view.setScale(0.5f);
        view.setSource(c.clip);
        EXPECT_EQ(view.contentEdgeInsets(), c.insets) << c.clip->sourceType();
    }
}

TEST(VESourceView, RotationIsStoredClockwiseInDegrees)
{
    auto project = projectOf({1280, 720});
    auto clip = imageClip(project, solidPicture(16, 9, Qt::red), 0, 4, 0, QRectF(100, 50, 400, 200));
    VEAssetHandleView view;
    view.setSource(clip);
    view.setHandleModelState(2);
    // The stored value is 360 minus the view's angle in degrees: a quarter turn gives 270, and no
    // turn gives 360 rather than 0. Code that compares stored rotations has to expect the full
    // turn.
    for (const auto& [radian, degrees] : {std::pair{0.0, 360.0}, std::pair{kPi / 2, 270.0}}) {
        view.setRadian(radian);
        view.viewDidRotate(static_cast<float>(radian));
        EXPECT_NEAR(clip->transformParameter()->rotate(), degrees, 1e-4);
    }
}

// The pointer, in canvas points, moved by `screen` over a clip turned 30°.
TEST(VESourceView, InTheSceneADragAndACornerScaleOnARotatedClipWriteItsKeyframes)
{
    auto project = projectOf({1280, 720});
    auto clip = imageClip(project, solidPicture(16, 9, Qt::red), 0, 4, 0, QRectF(100, 50, 400, 200));
    // Keyframes at 0 s and 2 s, the clip turned 30° counter-clockwise on screen (330° clockwise).
    addTransformKeyframe(*clip, 0, QPointF(100, 50), QPointF(1, 1), 330);
    addTransformKeyframe(*clip, 2, QPointF(300, 150), QPointF(1, 1), 330);
    Canvas canvas;
    // The scene takes ownership of an added item, so the view is allocated on the heap and not
    // deleted here.
    auto* view = new VEAssetHandleView;
    canvas.scene.addItem(view);
    view->setPreviewRect(QRectF(0, 0, 640, 360));
    view->setSource(clip);
    view->setScale(0.5f);
    view->setHandleModelState(2);
    view->updateWithTime(1.0); // evaluated position (200, 100)
    view->setSelected(true);
    ASSERT_NEAR(view->radian(), kPi / 6, 1e-6);
    // Counted before any edit: the move is expected to add one keyframe at 1 s, and the corner
    // scale after it to reuse that one.
    const size_t pointsBefore = clip->keyFramesParameter()->keyframePoints().size();

    // Mapping from view coordinates takes the 30° turn into account, so the press lands inside the
    // content wherever the clip sits in the scene.
    const QPointF press = view->mapToScene(QPointF(60, 40));
    canvas.press(press);
    ASSERT_EQ(view->operateType(), 2);
    // Away from the picture centre, so no snapping.
    canvas.drag(press + QPointF(-20, 7));
    // Both drags are given from the press point, not from each other. The whole movement is
    // therefore (-40, 14) points, or (-80, 28) canvas pixels at scale 0.5, which takes the
    // evaluated position (200, 100) to (120, 128).
    canvas.drag(press + QPointF(-40, 14));
    canvas.release(press + QPointF(-40, 14));
    auto at = clip->keyFramesParameter()->fetchKeyframePointWithTime(1.0, 10);
    ASSERT_TRUE(at);
    EXPECT_EQ(clip->keyFramesParameter()->keyframePoints().size(), pointsBefore + 1);
    EXPECT_NEAR(at->transform()->position.x(), 200 - 80, 0.05);
    EXPECT_NEAR(at->transform()->position.y(), 100 + 28, 0.05);
    // Tests just the lowest bit, so other bits of the point type may be set as well.
    EXPECT_EQ(at->keyFramesPointType() & 1, 1);

    // A corner drag out along the clip's own axes grows the clip about its
    // centre by the smaller of the two pointer movements (the aspect kept):
    // the corner follows the pointer across, and the release adds nothing.
    // The window delivers whole pixels, so the movement is measured from the
    // points it delivers.
    view->updateWithTime(1.0);
    // Taken after the move and a fresh time update, so the expected positions below start from the
    // moved frame and not from the original (200, 100).
    const QRectF frameBefore = view->baseFrame();
    auto delivered = [&](const QPointF& p) { return canvas.view.mapToScene(canvas.view.mapFromScene(p)); };
    const QPointF corner = view->mapToScene(view->rtMoveView()->frame().center());
    const double c = std::cos(kPi / 6), s = std::sin(kPi / 6);
    // The step (6, 9) along the clip's axes, turned by 30° into scene directions: about (0.70,
    // 10.79). Mapped back into the view it is (6, 9) again, apart from pixel rounding, so the
    // smaller movement is close to 6.
    const QPointF along(6 * c - 9 * s, 6 * s + 9 * c);
    const QPointF moved = view->mapFromScene(delivered(corner + along)) - view->mapFromScene(delivered(corner));
    const double d = std::min(moved.x(), moved.y());
    // Guards the test itself: if rounding ate up most of the movement, the scale checks below
    // would prove little.
    ASSERT_GT(d, 4);
    canvas.press(corner);
    ASSERT_EQ(view->operateType(), 4);
    canvas.drag(corner + along);
    canvas.release(corner + along);
    at = clip->keyFramesParameter()->fetchKeyframePointWithTime(1.0, 10);
    ASSERT_TRUE(at);
    // Half the content is 100 points wide: a corner d points further out is a factor (100 + d) / 100.
    EXPECT_NEAR(at->transform()->scale.x(), (100 + d) / 100, 1e-6);
    EXPECT_NEAR(at->transform()->scale.y(), (100 + d) / 100, 1e-6);
    // The centre stays: each side grows by d points, 2d canvas pixels (d vertically, at the 2:1 aspect).
    EXPECT_NEAR(at->transform()->position.x(), frameBefore.x() - 2 * d, 1e-4);
    // With d = 6 the factor is 1.06 and the 400 × 200 frame becomes 424 × 212. Keeping the centre
    // then moves the frame's origin by 12 and 6, which is 2d and d.
    EXPECT_NEAR(at->transform()->position.y(), frameBefore.y() - d, 1e-4);
    EXPECT_EQ(clip->keyFramesParameter()->keyframePoints().size(), pointsBefore + 1);
}

TEST(VESourceView, APressWithoutADragWritesNoKeyframe)
{
    auto project = projectOf({1280, 720});
    auto clip = imageClip(project, solidPicture(16, 9, Qt::red), 0, 4, 0, QRectF(100, 50, 400, 200));
    addTransformKeyframe(*clip, 0, QPointF(100, 50), QPointF(1, 1), 360);
    addTransformKeyframe(*clip, 2, QPointF(300, 150), QPointF(1, 1), 360);
    Canvas canvas;
    auto* view = new VEAssetHandleView;
    canvas.scene.addItem(view);
    view->setSource(clip);
    view->setScale(0.5f);
    view->setHandleModelState(2);
    view->updateWithTime(1.0);
    view->setSelected(true);
    const QVariantMap before = stateOf(*clip);
    // One press lands on the content and one on a corner node, so both the move and the scale are
    // tried. The player stands between two keyframes, where a careless release would add a third.
    for (const QPointF& local : {QPointF(60, 40), view->rtMoveView()->frame().center()}) {
        const QPointF at = view->mapToScene(local);
        canvas.press(at);
        // Shows that the press took hold of something; otherwise the unchanged clip below could
        // simply mean that the pointer missed.
        EXPECT_NE(view->operateType(), 0);
        canvas.release(at);
    }
    EXPECT_EQ(stateOf(*clip), before);
}

TEST(VESourceView, AClipWithoutKeyframesMovesItsBaseFrameOnly)
{
    auto project = projectOf({1280, 720});
    auto clip = imageClip(project, solidPicture(16, 9, Qt::red), 0, 4, 0, QRectF(100, 50, 400, 200));
    VEAssetHandleView view;
    view.setSource(clip);
    view.setScale(0.5f);
    view.setHandleModelState(2);
    view.setSelected(true);
    ASSERT_TRUE(view.view_mouseDown(QPointF(60, 40)));
    view.view_mouseDrag(QPointF(70, 45));
    // The handle moved under the pointer: the release is where the press was.
    view.view_mouseUp(QPointF(60, 40));
    // The drag of (10, 5) points becomes (20, 10) canvas pixels. The size is untouched and no
    // keyframe appears, because the clip had none to begin with.
    EXPECT_EQ(clip->baseFrame(), QRectF(120, 60, 400, 200));
    EXPECT_TRUE(clip->keyFramesParameter()->keyframePoints().empty());
}

TEST(VESourceView, CropModeKeepsTheWindowOnTheClip)
{
    auto project = projectOf({1280, 720});
    auto clip = imageClip(project, solidPicture(16, 9, Qt::red), 0, 4, 0, QRectF(100, 50, 400, 200));
    clip->renderParameter()->cropFilter()->setCropType(2);
    clip->renderParameter()->cropFilter()->setCropRect(QRectF(0.25, 0.25, 0.5, 0.5));
    VEAssetHandleView view;
    view.setSource(clip);
    view.setScale(0.5f);
    view.setHandleModelState(3);
    view.setSelected(true);
    // The window (200, 100, 200, 100) dragged 300 canvas pixels left stops at the clip's left edge.
    const QPointF inside(40, 30);
    ASSERT_TRUE(view.view_mouseDown(inside));
    view.view_mouseDrag(inside + QPointF(-150, 0));
    view.view_mouseUp(inside);
    // The window starts 0.25 × 400 = 100 pixels inside the clip, so just 100 of the 300 dragged
    // pixels can be used and the fraction ends at 0.
    EXPECT_NEAR(clip->renderParameter()->cropFilter()->cropRect().x(), 0, 1e-9);
    EXPECT_NEAR(clip->renderParameter()->cropFilter()->cropRect().y(), 0.25, 1e-9);
    EXPECT_EQ(clip->baseFrame(), QRectF(100, 50, 400, 200)) << "the clip stays";
}

TEST(VESourceView, FilterHandlesWriteTheirRegionsWhenMoved)
{
    auto project = projectOf({1280, 720});
    auto mosaic = std::make_shared<VEMosaicFilter>();
    mosaic->setSubType(8);
    mosaic->setProject(project);
    mosaic->setBaseFrame(QRectF(320, 180, 640, 360));
    VEMosaicHandleView view;
    view.setPreviewRect(QRectF(0, 0, 640, 360));
    view.setSource(mosaic);
    view.setScale(0.5f);
    view.setHandleModelState(2);
    view.setSelected(true);
    EXPECT_EQ(view.availableOperateType(), 22);
    ASSERT_TRUE(view.view_mouseDown(QPointF(60, 40)));
    view.view_mouseDrag(QPointF(100, 20)); // 80 canvas pixels right, 40 down
    view.view_mouseUp(QPointF(60, 40));
    // The frame has moved to (400, 140, 640, 360). The region is stored as fractions of the
    // preview, so 400 × 0.5 / 640 gives 0.3125.
    EXPECT_NEAR(mosaic->startX(), 400 * 0.5 / 640, 1e-6);
    EXPECT_NEAR(mosaic->width(), 0.5, 1e-6);
    EXPECT_NEAR(mosaic->height(), 0.5, 1e-6);
    // The vertical start is counted from the opposite edge to the frame's y, so both the offset
    // and the height are taken from 1: 1 - 0.194 - 0.5 is about 0.306.
    EXPECT_NEAR(mosaic->startY(), 1 - 0.5 * 140 / 360 - 0.5, 1e-6);

    auto mask = std::make_shared<VEMaskFilter>();
    mask->setSubType(9);
    mask->setProject(project);
    mask->setBaseFrame(QRectF(0, 0, 320, 180));
    VEMaskHandleView maskView;
    maskView.setPreviewRect(QRectF(0, 0, 640, 360));
    maskView.setSource(mask);
    maskView.setScale(0.5f);
    maskView.setHandleModelState(2);
    maskView.setSelected(true);
    ASSERT_TRUE(maskView.view_mouseDown(QPointF(60, 40)));
    maskView.view_mouseDrag(QPointF(80, 50));
    maskView.view_mouseUp(QPointF(60, 40));
    // The frame (40, 20, 320, 180): a quarter of the picture, centred 0.25 × 1280 + ... off.
    EXPECT_NEAR(mask->scaleX(), 0.25, 1e-6);
    EXPECT_NEAR(mask->scaleY(), 0.25, 1e-6);
    // A mask stores its centre's distance from the picture's centre, divided by its scale: (200 -
    // 640) / 1280 is -0.34375, and over 0.25 that makes -1.375. Unlike the mosaic's start, the
    // vertical value is not flipped.
    EXPECT_NEAR(mask->x(), ((160 + 40 - 640) / 1280.0) / 0.25, 1e-5);
    EXPECT_NEAR(mask->y(), ((90 + 20 - 360) / 720.0) / 0.25, 1e-5);
}

TEST(VETextHandleView, TheEditingStateAddsOneTextViewAndLeavingItTakesTheHandleOff)
{
    auto text = std::make_shared<VETextSource>();
    text->setBaseFrame(QRectF(0, 0, 300, 100));
    QGraphicsScene scene;
    auto* view = new VETextHandleView;
    scene.addItem(view);
    view->setSource(text);
    EXPECT_EQ(view->rotationPostionType(), 2);
    view->setSourceHandleState(2);
    VETextView* first = view->textView();
    ASSERT_TRUE(first);
    EXPECT_TRUE(first->selected());
    // Entering the same state twice must keep the existing text view, since a second one would
    // replace or cover the one in use.
    view->setSourceHandleState(2);
    EXPECT_EQ(view->textView(), first);
    view->setSourceHandleState(0);
    EXPECT_FALSE(view->textView());
    EXPECT_EQ(view->scene(), nullptr);
    // Once off the scene, the handle is no longer owned by it and has to be deleted here.
    delete view;
}

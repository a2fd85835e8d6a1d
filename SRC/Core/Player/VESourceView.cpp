/*
 * Places the handle over its clip from the clip's keyed values, and turns gestures back into
 * keyframe values. Reading runs through sourceFrameTransform, which passes frame and angle to the
 * base view. Writing runs the other way: a gesture hook lets the base view take the step first,
 * then hands the base frame or angle to a change function. That function takes the project's edit
 * hold, writes one point at the clip time and lets go of the hold; the position, scale and
 * rotation writers then save in state 3. Crop moves and crop limits rely on the begin values
 * captured at the press.
 */
#include "Core/Player/VESourceView.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Player/VESourceoOperateView.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETransformParameter.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kPi = 3.141592653589793;

bool finite(const QPointF& p)
{
    return std::isfinite(p.x()) && std::isfinite(p.y());
}

bool finite(const QRectF& r)
{
    return std::isfinite(r.x()) && std::isfinite(r.y()) && std::isfinite(r.width()) && std::isfinite(r.height());
}

// Null when the clip has no render parameter or that parameter has no crop filter, so callers need
// to test just one pointer.
std::shared_ptr<VECropFilter> cropFilterOf(const VESource& source)
{
    const auto parameter = source.renderParameter();
    return parameter ? parameter->cropFilter() : nullptr;
}

// Only source type 4 with animation type 2 and cycle type 2 or 3 passes; applyInsets gives these
// clips margins that depend on their size.
bool hasCycleAnimation(const VESource& source)
{
    if (source.sourceType() != 4)
        return false;
    const auto animation = source.animation();
    return animation && animation->animationType() == 2
           && (animation->animationTypeCycleType() == 2 || animation->animationTypeCycleType() == 3);
}

} // namespace

VESourceView::VESourceView(QGraphicsItem* parent) : VEBaseSourceView(parent) {}

VESourceView::~VESourceView() = default;

// ---- Clip and placement ---------------------------------------------------------------------

void VESourceView::setSource(const std::shared_ptr<VESource>& source)
{
    // The view turns about the content's centre whatever the clip's own
    // anchor; the clip is not written merely because it is shown.
    m_source = source;
    // The clip must be bound before this point, because applyInsets and sourceFrameTransform both
    // return early without one. Binding null therefore leaves the last placement standing.
    setRotationPostionType(1);
    sourceFrameTransform();
}

void VESourceView::updateWithTime(double time)
{
    m_currentTime = time;
    sourceFrameTransform();
}

// Keyframes are read on the clip's own clock: a player time of 12 and a clip start of 10 give 2.
// The result is negative before the clip starts.
double VESourceView::clipTime() const
{
    return m_source ? m_currentTime - m_source->startTime() : 0;
}

bool VESourceView::supportsTransform() const
{
    return m_source && m_source->transformParameter() && m_source->transformParameter()->isSupportTransform();
}

void VESourceView::sourceFrameTransform()
{
    if (!m_source)
        return;
    const VESource& source = *m_source;
    const double t = clipTime();
    QRectF f = KeyValuesModel::fetchBeforeRotatePointWithSource(source, t, false);
    const double rotate = KeyValuesModel::fetchKeyValue(source, KeyValuesModel::kRotation, t);
    const double opacity = KeyValuesModel::fetchKeyValue(source, KeyValuesModel::kOpacity, t);
    const auto crop = cropFilterOf(source);
    // The crop window is in fractions of the clip, so its corner is multiplied by clip size and
    // scale while the frame shrinks by the window's size. A frame at (0, 0) of 200 x 100, from a
    // 100 x 50 clip at scale 2 with window (0.25, 0.5, 0.5, 0.5), becomes (50, 50) of 100 x 50.
    if (crop && crop->cropType() != 0) {
        const QPointF sc = KeyValuesModel::fetchKeyValuePoint(source, KeyValuesModel::kScale, t);
        const QRectF c = KeyValuesModel::fetchKeyValueRect(source, KeyValuesModel::kCropRect, t);
        const QSizeF size = source.baseFrame().size();
        f = QRectF(f.x() + sc.x() * size.width() * c.x(), f.y() + sc.y() * size.height() * c.y(),
                   f.width() * c.width(), f.height() * c.height());
    }
    m_anchorPos = 4;
    m_anchorPoint = QPointF(0.5, 0.5);
    // Keyed rotation is in degrees and turns opposite to the view's radians: 90 becomes 270
    // degrees, about 4.71. viewDidRotate applies the inverse, so the two formulas must change
    // together.
    const double radian = (360 - rotate) / 180 * kPi;
    // A NaN or infinite keyed value must not reach the view's geometry. The last good frame and
    // angle stay, and opacity is still applied on its own.
    if (finite(f) && std::isfinite(radian))
        resetWithBaseFrame(f, radian);
    if (m_contentView && std::isfinite(opacity))
        m_contentView->setOpacity(std::clamp(opacity, 0.0, 1.0));
}

// Crop mode offers no rotation, and in move mode subtypes 8 and 9 lose it too. A state other than
// 2 or 3 clears all gestures, selection included.
void VESourceView::setHandleModelState(int64_t state)
{
    m_handleModelState = state;
    m_operateView->setHandleModelState(state);
    const int32_t role = m_source ? m_source->subType() : 0;
    if (state == 3) {
        setAvailableOperateType(OperateMove | OperateScale | OperateSelect);
        setModelType(2);
    } else if (state == 2) {
        setAvailableOperateType((role == 8 || role == 9) ? OperateMove | OperateScale | OperateSelect
                                                           : OperateMove | OperateScale | OperateRotate | OperateSelect);
        setModelType(1);
    } else {
        setAvailableOperateType(0);
        setModelType(0);
    }
}

void VESourceView::setSelected(bool selected)
{
    VEBaseSourceView::setSelected(selected);
    // Applied after the base class, so the allowed gestures and the model type follow the mode
    // again whatever the selection change did to them.
    setHandleModelState(m_handleModelState);
}

void VESourceView::setRotationPostionType(int64_t type)
{
    VEBaseSourceView::setRotationPostionType(type);
    // Insets are worked out with each call, even for an unchanged type, which is why other methods
    // pass the current type back in to refresh them.
    applyInsets();
}

void VESourceView::applyInsets()
{
    if (!m_source)
        return;
    const VESource& source = *m_source;
    // QMarginsF takes left, top, right, bottom.
    QMarginsF insets(10, 10, 10, 10);
    if (hasCycleAnimation(source)) {
        const QSizeF size = KeyValuesModel::fetchBeforeRotatePointWithSource(source, clipTime(), false).size();
        const double s = m_scale;
        // A cycling clip is padded towards a square, half the difference of its sides going to
        // each edge of the short direction. At 300 x 100 and view scale 1, m is 100, so top and
        // bottom get 100 and the sides 10. For a nearly square clip the minimums of 20 and 10 take
        // over.
        if (size.width() > size.height()) {
            const double m = (size.width() * s - size.height() * s) * 0.5;
            insets = QMarginsF(10, std::max(m, 20.0), 10, std::max(m, 10.0));
        } else {
            const double m = (size.height() * s - size.width() * s) * 0.5;
            insets = QMarginsF(std::max(m, 20.0), 20, std::max(m, 10.0), 10);
        }
    } else if (source.sourceType() == 4 || (source.sourceType() == 2 && source.subType() == 2)) {
        insets = QMarginsF(10, 20, 10, 10);
    }
    // std::max passes a NaN first argument through, so a bad clip size would get past the minimums
    // above without this test.
    if (std::isfinite(insets.left()) && std::isfinite(insets.top()) && std::isfinite(insets.right())
        && std::isfinite(insets.bottom()))
        setContentEdgeInsets(insets);
}

void VESourceView::setFrame(const QRectF& frame)
{
    if (!finite(frame) || !(frame.width() > 1) || !(frame.height() > 1))
        return;
    applyFrame(frame, m_frameRotation);
}

void VESourceView::update()
{
    // Other clips have fixed margins, so a change of size gives them nothing to work out again.
    if (!m_source || !hasCycleAnimation(*m_source))
        return;
    setIsReset(true);
    setRotationPostionType(rotationPostionType());
    setRotationPostionType(rotationPostionType());
    setIsReset(false);
}

int64_t VESourceView::sourceTrackIndex() const
{
    return m_source ? m_source->trackIndex() : 0;
}

// ---- Keyframe writers -----------------------------------------------------------------------

std::shared_ptr<VEKeyFramesPoint> VESourceView::pointAt(int kind) const
{
    // Needs a bound clip. A point already keyed at this time is preferred; otherwise
    // KeyValuesModel supplies one. Both halves are filled in when absent, so callers may use
    // transform and tailor without testing them.
    const double t = clipTime();
    std::shared_ptr<VEKeyFramesPoint> point;
    if (const auto keyframes = m_source->keyFramesParameter())
        point = keyframes->fetchKeyframePointWithTime(t, kind);
    if (!point)
        point = KeyValuesModel::fetchKeyFramesWithSource(*m_source, t);
    if (!point->transform())
        point->setTransform(std::make_shared<VEKeyFramesTransform>());
    if (!point->tailor())
        point->setTailor(std::make_shared<VEKeyFramesTailor>());
    return point;
}

QPointF VESourceView::transformScaleAt() const
{
    return pointAt(VEKeyFramesParameter::kKindTransform)->transform()->scale;
}

// The two lookups can land on different points. The window that limits a crop resize comes from
// the transform kind, while the scale a crop move divides by comes from the all kind.
void VESourceView::captureBegin()
{
    m_beginCropFrame = pointAt(VEKeyFramesParameter::kKindTransform)->tailor()->tailor;
    const auto any = pointAt(VEKeyFramesParameter::kKindAll);
    m_beginCropRect = any->tailor()->tailor;
    m_beginScale = any->transform()->scale;
}

// The caller has to keep the result in a named local, since a discarded one ends the hold at once.
// It is empty when the clip has no project.
std::optional<VEProject::EditLock> VESourceView::holdProject() const
{
    const auto project = m_source ? m_source->project() : nullptr;
    if (!project)
        return std::nullopt;
    return std::optional<VEProject::EditLock>(std::in_place, *project);
}

void VESourceView::saveProject()
{
    if (m_source)
        if (const auto project = m_source->project())
            project->save();
}

void VESourceView::changePositionKeyframe(const QRectF& r, int64_t state)
{
    if (!m_source)
        return;
    {
        // The inner block ends the hold before saveProject runs, so the save is not made under
        // this edit lock.
        const auto hold = holdProject();
        // The gesture hooks capture at the press and pass only 2 or 3; this serves a caller that
        // begins with state 1.
        if (state == 1)
            captureBegin();
        const double t = clipTime();
        const auto point = pointAt(VEKeyFramesParameter::kKindAll);
        const QRectF c = point->tailor()->tailor;
        const QSizeF size = m_source->baseFrame().size();
        if (m_handleModelState == 2) {
            // r is the visible, cropped frame, but the stored position belongs to the whole
            // picture, so the scaled window corner is taken off again. With r.x 50, a clip 100
            // wide, scale 2 and window x 0.25, the position x is 0.
            const QPointF sc = point->transform()->scale;
            const QPointF position(r.x() - size.width() * c.x() * sc.x(), r.y() - size.height() * c.y() * sc.y());
            if (finite(position)) {
                point->transform()->position = position;
                KeyValuesModel::setKeyFrameParameterTime(t, *m_source, KeyValuesModel::kTransformKeyframe, point,
                                                         false);
            }
        } else if (m_handleModelState == 3) {
            const QRectF base = m_source->baseFrame();
            // No window is derived from a zero scale or an empty clip.
            if (m_beginScale.x() != 0 && m_beginScale.y() != 0 && size.width() != 0 && size.height() != 0) {
                // Crop mode moves the window and leaves the position alone. The distance from the
                // base corner becomes a fraction of the clip, and the window keeps its size: r.x
                // 50, base x 0, begin scale 2 and clip width 100 give a window x of 0.25.
                const QRectF n((r.x() - base.x()) / m_beginScale.x() / size.width(),
                               (r.y() - base.y()) / m_beginScale.y() / size.height(), c.width(), c.height());
                const auto crop = cropFilterOf(*m_source);
                if (finite(n) && crop && supportsTransform()) {
                    crop->setCropType(2);
                    crop->setCropRect(n);
                    // The filter has received the window as computed, while the keyframe takes it
                    // through frameLimitWithRect, which returns it unchanged unless a subclass
                    // overrides it.
                    point->tailor()->tailor = frameLimitWithRect(n);
                    KeyValuesModel::setKeyFrameParameterTime(t, *m_source, KeyValuesModel::kCropKeyframe, point, false);
                }
            }
        }
    }
    if (state == 3)
        saveProject();
}

void VESourceView::changeScaleKeyframe(const QRectF& r, int64_t state)
{
    if (!m_source)
        return;
    {
        const auto hold = holdProject();
        const double t = clipTime();
        // Neither side is written smaller than 50 times the view scale: at scale 0.5, a width of
        // 10 counts as 25.
        const double m = m_scale * 50.0;
        const double w = std::max(m, r.width());
        const double h = std::max(m, r.height());
        const auto point = pointAt(VEKeyFramesParameter::kKindTransform);
        const QSizeF size = m_source->baseFrame().size();
        // Crop mode keeps the picture's scale and solves for the window; the other modes keep the
        // window and solve for the scale. A width of 100 over a clip 100 wide means a window width
        // of 0.5 at scale 2, or a scale of 2 behind a window width of 0.5.
        if (m_handleModelState == 3) {
            const QPointF sc = point->transform()->scale;
            const auto crop = cropFilterOf(*m_source);
            if (sc.x() != 0 && sc.y() != 0 && size.width() != 0 && size.height() != 0 && crop && supportsTransform()) {
                // Held by reference, so assigning n below changes the point that is then written.
                QRectF& tailor = point->tailor()->tailor;
                const QRectF n(tailor.x(), tailor.y(), w / sc.x() / size.width(), h / sc.y() / size.height());
                if (finite(n)) {
                    crop->setCropType(2);
                    tailor = n;
                    KeyValuesModel::setKeyFrameParameterTime(t, *m_source, KeyValuesModel::kCropKeyframe, point, false);
                }
            }
        } else {
            const QRectF c = point->tailor()->tailor;
            // An empty window or clip would make the division infinite, so nothing is written and
            // the old scale stays.
            if (c.width() != 0 && c.height() != 0 && size.width() != 0 && size.height() != 0) {
                const QPointF scale(w / c.width() / size.width(), h / c.height() / size.height());
                if (finite(scale)) {
                    point->transform()->scale = scale;
                    KeyValuesModel::setKeyFrameParameterTime(t, *m_source, KeyValuesModel::kTransformKeyframe, point,
                                                             false);
                }
            }
        }
    }
    if (state == 3)
        saveProject();
}

void VESourceView::changeRotateKeyframe(double degrees, int64_t state)
{
    if (!m_source)
        return;
    {
        const auto hold = holdProject();
        // A non-finite angle is skipped, yet state 3 still saves what earlier steps of the gesture
        // wrote.
        if (std::isfinite(degrees)) {
            const auto point = pointAt(VEKeyFramesParameter::kKindTransform);
            point->transform()->rotate = degrees;
            KeyValuesModel::setKeyFrameParameterTime(clipTime(), *m_source, KeyValuesModel::kTransformKeyframe, point,
                                                     false);
        }
    }
    if (state == 3)
        saveProject();
}

// Takes no state and does not save; storing the project is left to the caller.
void VESourceView::changeAnchorKeyframe(const QPointF& anchor)
{
    if (!m_source || !finite(anchor))
        return;
    const auto hold = holdProject();
    const auto point = pointAt(VEKeyFramesParameter::kKindTransform);
    point->transform()->anchor = anchor;
    KeyValuesModel::setKeyFrameParameterTime(clipTime(), *m_source, KeyValuesModel::kTransformKeyframe, point, false);
}

// ---- Frame hooks ----------------------------------------------------------------------------

QRectF VESourceView::viewFrameDidChange(const QRectF& frame)
{
    if (m_handleModelState != 3 || !m_source)
        return moveAutomaticCalibration(frame);
    // The limits are tested in base coordinates, so the frame is converted, clamped and converted
    // back.
    QRectF b = baseFrameWithShowFrame(frame);
    const QPointF sc = transformScaleAt();
    const QRectF base = m_source->baseFrame();
    const double spanX = base.width() * sc.x();
    const double spanY = base.height() * sc.y();
    // Keeps the crop window on the scaled picture. With base x 0, a span of 200 and a window 80
    // wide, x is held between 0 and 120. The far edge is tested last, so it wins when the window
    // is larger than the span. moveLeft and moveTop keep the size, which setX and setY would
    // change.
    if (b.x() < base.x())
        b.moveLeft(base.x());
    if (b.y() < base.y())
        b.moveTop(base.y());
    if (b.x() - base.x() + b.width() > spanX)
        b.moveLeft(spanX - b.width() + base.x());
    if (b.y() - base.y() + b.height() > spanY)
        b.moveTop(spanY - b.height() + base.y());
    return showFrameWithBaseFrame(b);
}

QSizeF VESourceView::viewScaleDidChange(const QSizeF& size)
{
    if (m_handleModelState != 3 || !m_source)
        return size;
    const double s = m_scale;
    const QPointF sc = transformScaleAt();
    const QSizeF clip = m_source->baseFrame().size();
    const double dx = size.width();
    const double dy = size.height();
    // Nothing can be divided by a zero scale or clip side, so the size goes through unlimited.
    if (s == 0 || sc.x() == 0 || sc.y() == 0 || clip.width() == 0 || clip.height() == 0)
        return size;
    // The signed half sizes are doubled and brought down to fractions of the clip, to compare
    // directly with the window captured at the press.
    const double fw = std::abs(2 * dx / sc.x() / s / clip.width());
    const double fh = std::abs(2 * dy / sc.y() / s / clip.height());
    const QRectF b = m_beginCropFrame;
    // The window grows about its centre, so the nearer picture edge sets the limit: x 0.1 and
    // width 0.5 allow 0.7 on the left and 1.3 on the right, and 0.7 holds. On a clip 200 wide with
    // both scales 1, a dx of 80 asks for 0.8 and comes back as 70.
    const double maxW = std::min(2 * b.x() + b.width(), 2 * (1 - b.x() - b.width()) + b.width());
    const double maxH = std::min(2 * b.y() + b.height(), 2 * (1 - b.y() - b.height()) + b.height());
    if (fw > maxW || fh > maxH) {
        const double w = std::min(fw, maxW) * clip.width() * sc.x() * s * 0.5;
        const double h = std::min(fh, maxH) * clip.height() * sc.y() * s * 0.5;
        // The fractions were made absolute, so the direction of the drag is put back here.
        return {std::copysign(w, dx), std::copysign(h, dy)};
    }
    return size;
}

// ---- Gesture hooks --------------------------------------------------------------------------

bool VESourceView::viewShouldStartMove(const QPointF& p)
{
    m_handleState = 1;
    // Copied before any write and sent with all three phases, so the delegate still has the
    // unedited clip when the gesture ends.
    m_originSource = m_source ? m_source->copy() : nullptr;
    // The begin values of the gesture are taken; nothing is written until
    // the pointer moves.
    if (m_source)
        captureBegin();
    // Reported before the base class answers, so the delegate hears phase 1 even if the base class
    // refuses the move.
    reportMove(1);
    return VEBaseSourceView::viewShouldStartMove(p);
}

void VESourceView::viewDidMove(const QPointF& offset)
{
    m_handleState = 2;
    // Has to come before the write, which takes its input from m_baseFrame.
    VEBaseSourceView::viewDidMove(offset);
    changePositionKeyframe(m_baseFrame, 2);
    sourceFrameDidChange();
    reportMove(2);
}

void VESourceView::viewEndMove(const QPointF& offset)
{
    m_handleState = 3;
    VEBaseSourceView::viewEndMove(offset);
    // Keeps a press without a drag from writing a keyframe or saving; phase 3 is reported either
    // way.
    if (gestureDidChange()) {
        changePositionKeyframe(m_baseFrame, 3);
        sourceFrameDidChange();
    }
    reportMove(3);
}

bool VESourceView::viewShouldStartScale(const QPointF& p)
{
    m_handleState = 1;
    m_originSource = m_source ? m_source->copy() : nullptr;
    if (m_source)
        captureBegin();
    reportScale(1);
    return VEBaseSourceView::viewShouldStartScale(p);
}

void VESourceView::viewDidScale(const QPointF& factors)
{
    m_handleState = 2;
    VEBaseSourceView::viewDidScale(factors);
    // In crop mode this call writes the window's corner and keeps its size, and the next one does
    // the reverse, so a resize needs both.
    changePositionKeyframe(m_baseFrame, 2);
    changeScaleKeyframe(m_baseFrame, 2);
    sourceFrameDidChange();
    reportScale(2);
}

void VESourceView::viewEndScale(const QPointF& factors)
{
    m_handleState = 3;
    VEBaseSourceView::viewEndScale(factors);
    if (gestureDidChange()) {
        // Only the last writer saves: one save for the gesture.
        changePositionKeyframe(m_baseFrame, 2);
        changeScaleKeyframe(m_baseFrame, 3);
        sourceFrameDidChange();
    }
    // A cycling clip's margins follow its size, so they are worked out again after the final scale
    // is written.
    setRotationPostionType(rotationPostionType());
    reportScale(3);
}

bool VESourceView::viewShouldStartRotate(const QPointF& p)
{
    m_handleState = 1;
    // No begin values are captured, since the rotation writer uses neither the crop window nor the
    // begin scale.
    m_originSource = m_source ? m_source->copy() : nullptr;
    reportRotate(1);
    return VEBaseSourceView::viewShouldStartRotate(p);
}

void VESourceView::viewDidRotate(float radian)
{
    m_handleState = 2;
    VEBaseSourceView::viewDidRotate(radian);
    // Back from the view's radians to the clip's degrees: pi / 2 gives 270. Nothing is wrapped
    // here, so -pi / 2 gives 450.
    changeRotateKeyframe(m_radian * -57.29577951308232 + 360, 2);
    reportRotate(2);
}

void VESourceView::viewEndRotate(float radian)
{
    m_handleState = 3;
    VEBaseSourceView::viewEndRotate(radian);
    if (gestureDidChange())
        changeRotateKeyframe(m_radian * -57.29577951308232 + 360, 3);
    reportRotate(3);
}

bool VESourceView::viewShouldStartSelect(const QPointF& p)
{
    m_handleState = 1;
    m_originSource = m_source ? m_source->copy() : nullptr;
    reportSelect(1);
    return VEBaseSourceView::viewShouldStartSelect(p);
}

// Selecting involves no keyframe writer and no save here; the hook tracks the phase and passes it
// on.
void VESourceView::viewDidSelect(bool selected)
{
    m_handleState = 2;
    VEBaseSourceView::viewDidSelect(selected);
    reportSelect(2);
}

void VESourceView::viewEndSelect(bool selected)
{
    m_handleState = 3;
    VEBaseSourceView::viewEndSelect(selected);
    reportSelect(3);
}

void VESourceView::reportMove(int64_t state)
{
    if (m_delegate)
        m_delegate->sourceViewMoveSource(this, m_source, m_originSource, state);
}

void VESourceView::reportScale(int64_t state)
{
    if (m_delegate)
        m_delegate->sourceViewScaleSource(this, m_source, m_originSource, state);
}

void VESourceView::reportRotate(int64_t state)
{
    if (m_delegate)
        m_delegate->sourceViewRotateSource(this, m_source, m_originSource, state);
}

void VESourceView::reportSelect(int64_t state)
{
    if (m_delegate)
        m_delegate->sourceViewDidSelectSource(this, m_source, state);
}

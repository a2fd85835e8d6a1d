/*
 * Turns the controls of a clip's transform rows into callbacks, and turns the clip's placement
 * back into control values. Going out, a control's report passes through stateOf, which opens or
 * closes the shared gesture and lets gestureStart pick the target, then through the matching
 * ...Reported method to either the static or the keyframe handler. Coming back, setCurrentTime
 * reads the clip at the playhead and fills the fields and sliders. setSource decides which rows
 * and sections a clip gets but does not refresh the numbers, so setCurrentTime has to follow it.
 * The gesture fields hold one gesture at a time, whichever control started it.
 */
#include "inspector/VideoEdit_TransformView.h"

#include "inspector/EditViewsType.h"
#include "inspector/InspectorButtons.h"
#include "inspector/VideoEdit_TailInfoView.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETransformParameter.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/BottomLeftFrame.h"
#include "uikit/Localized.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

namespace {

using inspectorbuttons::imageButton;
using inspectorbuttons::setButtonImage;

constexpr int kTransformMargin = 14;
constexpr int kTransformRowHeight = 36;
// The title line and its 24 pixel buttons, placed at y 8, end at 32, above the first row.
constexpr int kFirstRowTop = 40;
constexpr int kTransformLabelWidth = 70;

QLabel* transformLabel(QWidget* parent, bool title)
{
    auto* result = new QLabel(parent);
    result->setFont(uikit::fontWithNameOrSystem(title ? QStringLiteral("SFProText-Bold") : QStringLiteral("SFProText-Regular"),
                                                13, title ? QFont::Bold : QFont::Normal));
    result->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(title ? 222 : 153));
    return result;
}

QString lockImage(bool on)
{
    return on ? QStringLiteral("ic_checker_lock_on") : QStringLiteral("ic_checker_lock_off");
}

// The limits are in the unit the field shows: pixels from the centred place for positions, a
// factor for zoom, degrees for rotation, percent for opacity. Opacity therefore needs the factor
// 100 wherever it meets the clip's 0 to 1.
SizeInputView* field(QWidget* parent, double min, double max, unsigned format)
{
    auto* result = new SizeInputView(parent);
    result->setValueFormat(format);
    result->setMinSize(min);
    result->setMaxSize(max);
    return result;
}

} // namespace

// Members are initialised in the order the class declares them, and each row's contents take the
// row widget as parent. A row therefore has to be declared before its label, fields and buttons,
// or they would be built on an uninitialised pointer. Qt's parent ownership deletes them all with
// the panel.
VideoEdit_TransformView::VideoEdit_TransformView(QWidget* parent)
    : QWidget(parent)
    , transformLbl_(transformLabel(this, true))
    , locationView_(new QWidget(this))
    , locationLbl_(transformLabel(locationView_, false))
    , locationX_DragView_(field(locationView_, -1000, 9000, 2))
    , locationLockBtn_(imageButton(locationView_, lockImage(false)))
    , locationY_DragView_(field(locationView_, -1000, 9000, 2))
    , zoomView_(new QWidget(this))
    , zoomLbl_(transformLabel(zoomView_, false))
    , zoomW_DragView_(field(zoomView_, 0.1, 10, 3))
    , zoomLockBtn_(imageButton(zoomView_, lockImage(true)))
    , zoomH_DragView_(field(zoomView_, 0.1, 10, 3))
    , rotateView_(new QWidget(this))
    , rotateLbl_(transformLabel(rotateView_, false))
    , rotateProgressView_(new ProgressView(rotateView_))
    , rotateInputView_(field(rotateView_, 0, 360, 1))
    , opacityView_(new QWidget(this))
    , opacityLbl_(transformLabel(opacityView_, false))
    , opacityProgressView_(new ProgressView(opacityView_))
    , opacityInputView_(field(opacityView_, 0, 100, 1))
    , flipView_(new QWidget(this))
    , flipLbl_(transformLabel(flipView_, false))
    , leftRightFlipBtn_(imageButton(flipView_, QStringLiteral("ic_checker_filp_orso_nor")))
    , upDownFlipBtn_(imageButton(flipView_, QStringLiteral("ic_checker_filp_upside_nor")))
    , transformKeyFrameBtn_(imageButton(this, QStringLiteral("ic_checker_mark_nor")))
    , transformRebackBtn_(imageButton(this, QStringLiteral("ic_inspector_reset")))
    , locationRebackBtn_(imageButton(locationView_, QStringLiteral("ic_inspector_reset")))
    , zoomRebackBtn_(imageButton(zoomView_, QStringLiteral("ic_inspector_reset")))
    , rotateRebackBtn_(imageButton(rotateView_, QStringLiteral("ic_inspector_reset")))
    , opacityRebackBtn_(imageButton(opacityView_, QStringLiteral("ic_inspector_reset")))
{
    resize(300, kOwnHeight);
    for (SizeInputView* position : {locationX_DragView_, locationY_DragView_}) {
        position->setPercentValue(1);
        position->setEditOptions(62);
    }
    for (SizeInputView* zoom : {zoomW_DragView_, zoomH_DragView_})
        zoom->setEditOptions(62);
    rotateInputView_->setEditOptions(30);
    opacityInputView_->setEditOptions(30);

    locationX_DragView_->setValueHandle([this](SizeInputView*, unsigned phase) { locationReported(true, phase); });
    locationY_DragView_->setValueHandle([this](SizeInputView*, unsigned phase) { locationReported(false, phase); });
    zoomW_DragView_->setValueHandle([this](SizeInputView*, unsigned phase) { zoomReported(true, phase); });
    zoomH_DragView_->setValueHandle([this](SizeInputView*, unsigned phase) { zoomReported(false, phase); });
    // The slider runs from 0 to 1, so 0.25 becomes 90 degrees. The field is brought in line first.
    // stateOf is evaluated as an argument, so the gesture's target is settled before
    // rotateReported runs. The capture is empty because rotation needs no start value of its own.
    rotateProgressView_->setValueHander([this](int phase, float value) {
        const double degrees = double(value) * 360;
        rotateInputView_->setSize(degrees);
        rotateReported(degrees, stateOf(unsigned(phase), [] {}));
    });
    rotateInputView_->setValueHandle([this](SizeInputView* input, unsigned phase) {
        // Exactly 45 degrees stands as 45.01, in the field and in the report.
        if (input->size() == 45)
            input->setSize(45.01);
        // The inverse of the slider's conversion, so both controls show one angle: 90 in the field
        // puts the slider at 0.25.
        rotateProgressView_->setCurrentValue(float(input->size() / 360));
        rotateReported(input->size(), stateOf(phase, [] {}));
    });
    opacityProgressView_->setValueHander([this](int phase, float value) {
        opacityInputView_->setSize(double(value) * 100);
        opacityReported(value, stateOf(unsigned(phase), [] {}));
    });
    // The field counts in percent and the report in fractions: 40 moves the slider to 0.4 and is
    // reported as 0.4.
    opacityInputView_->setValueHandle([this](SizeInputView* input, unsigned phase) {
        opacityProgressView_->setCurrentValue(float(input->size() / 100));
        opacityReported(input->size() / 100, stateOf(phase, [] {}));
    });
    // Toggling a lock leaves the two values alone; it counts from the next report of either field.
    connect(locationLockBtn_, &QPushButton::clicked, this, [this] { setLocationLocked(!isLocationLocked_); });
    connect(zoomLockBtn_, &QPushButton::clicked, this, [this] {
        // While the lock is fixed the click is ignored, so the pair stays locked for the clips
        // that setSource marks.
        if (!zoomLockFixed_)
            setZoomLocked(!isZoomLocked_);
    });
    // The buttons show what the handler left in the clip, never a state of their own.
    connect(leftRightFlipBtn_, &QPushButton::clicked, this, [this] {
        if (horizontalMirrorChangeBlock)
            horizontalMirrorChangeBlock(this);
        showFlips();
    });
    connect(upDownFlipBtn_, &QPushButton::clicked, this, [this] {
        if (verticalMirrorChangeBlock)
            verticalMirrorChangeBlock(this);
        showFlips();
    });
    connect(transformKeyFrameBtn_, &QPushButton::clicked, this, [this] { keyFrameBtnClicked(); });
    connect(transformRebackBtn_, &QPushButton::clicked, this, [this] { rebackBtnClicked(kRebackAll); });
    connect(locationRebackBtn_, &QPushButton::clicked, this, [this] { rebackBtnClicked(kRebackLocation); });
    connect(zoomRebackBtn_, &QPushButton::clicked, this, [this] { rebackBtnClicked(kRebackZoom); });
    connect(rotateRebackBtn_, &QPushButton::clicked, this, [this] { rebackBtnClicked(kRebackRotate); });
    connect(opacityRebackBtn_, &QPushButton::clicked, this, [this] { rebackBtnClicked(kRebackOpacity); });
    // Both rows and fields are watched, because a row's reset depends on whether the pointer is
    // over the row itself or over one of its fields.
    for (QWidget* watched : std::initializer_list<QWidget*>{
             locationView_, zoomView_, rotateView_, opacityView_, locationX_DragView_, locationY_DragView_,
             zoomW_DragView_, zoomH_DragView_, rotateInputView_, opacityInputView_})
        watched->installEventFilter(this);
    showRowResets();
    transformKeyFrameBtn_->setEnabled(false);
    // The observer is registered with this panel as owner, which is what the destructor uses to
    // remove it.
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    // The labels were created without text; this first call fills them.
    updateLanguage();
}

VideoEdit_TransformView::~VideoEdit_TransformView()
{
    // The observer's lambda holds a bare pointer to the panel, so it must be gone before the panel
    // is, or a later language change would call into freed memory.
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

// Shares ownership of the clip and fits the panel to its kind. Null is accepted: it shows the same
// rows as an ordinary clip, with no sections below and both flips unlit.
void VideoEdit_TransformView::setSource(std::shared_ptr<VESource> source)
{
    source_ = std::move(source);
    // A cast from null yields null, so an empty source counts as not being a filter.
    const bool filter = dynamic_cast<VEFilterSource*>(source_.get()) != nullptr;
    rotateView_->setVisible(!filter);
    opacityView_->setVisible(!filter);
    transformKeyFrameBtn_->setVisible(!filter);
    bool flips = !filter;
    // Frees the lock button from a previous clip's constraint. The lock state itself carries over
    // from that clip.
    zoomLockFixed_ = false;
    if (source_ && source_->sourceType() == VESourceTypeText)
        flips = false;
    if (source_ && source_->sourceType() == VESourceTypeImage && source_->subType() == 2) {
        // A GIF or sticker keeps its aspect.
        flips = false;
        // The lock is switched on before it is fixed, so a pair the user had unlocked on another
        // clip cannot stay that way here.
        setZoomLocked(true);
        zoomLockFixed_ = true;
    }
    flipView_->setVisible(flips);
    showFlips();
    // The crop section for clip sources, and for video clips the speed section below it.
    if (source_ && source_->isClipSource()) {
        // The section has to exist before the clip is handed to tailInfoView_, which is null when
        // the previous source had no crop section.
        addTailInfoView();
        if (source_->sourceType() == VESourceTypeVideo)
            addSpeedInfoView();
        else
            removeSpeedInfoView();
        tailInfoView_->setSource(source_);
        tailInfoView_->show();
    } else {
        removeTailInfoView();
        removeSpeedInfoView();
    }
}

// Reads both mirror flags from the clip, so it must run after the flip handlers have had their
// chance to change them. Without a clip both icons show the normal state.
void VideoEdit_TransformView::showFlips()
{
    const bool horizontal = source_ && source_->renderParameter()->isHorizontalMirror();
    const bool vertical = source_ && source_->renderParameter()->isVerticalMirror();
    setButtonImage(leftRightFlipBtn_,
                   horizontal ? QStringLiteral("ic_checker_filp_orso_sel") : QStringLiteral("ic_checker_filp_orso_nor"));
    setButtonImage(upDownFlipBtn_,
                   vertical ? QStringLiteral("ic_checker_filp_upside_sel") : QStringLiteral("ic_checker_filp_upside_nor"));
}

void VideoEdit_TransformView::setLocationLocked(bool locked)
{
    isLocationLocked_ = locked;
    setButtonImage(locationLockBtn_, lockImage(locked));
}

void VideoEdit_TransformView::setZoomLocked(bool locked)
{
    isZoomLocked_ = locked;
    setButtonImage(zoomLockBtn_, lockImage(locked));
}

QSizeF VideoEdit_TransformView::sizeWithCenterPoint() const
{
    return sizeWithCenterPointWithVEKeyFramesPoint(nullptr);
}

// Half of what the zoomed picture leaves free on each axis. With a 1920 x 1080 canvas and a 960 x
// 540 base frame, zoom 1 gives (480, 270), zoom 2 gives (0, 0) and zoom 3 gives (-480, -270). A
// negative value is valid: the picture then reaches past the canvas.
QSizeF VideoEdit_TransformView::sizeWithCenterPointWithVEKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point) const
{
    if (!source_)
        return {};
    const auto project = source_->project();
    const QSizeF canvas = project ? project->videoSize() : QSizeF();
    // A point without a transform part, for instance one holding another kind of keyframe, falls
    // back to the clip's static zoom.
    const QPointF zoom = point && point->transform() ? point->transform()->scale : source_->transformParameter()->scalePoint();
    const QRectF frame = source_->baseFrame();
    return {(canvas.width() - zoom.x() * frame.width()) / 2, (canvas.height() - zoom.y() * frame.height()) / 2};
}

// Converts the panel's time into time within the clip. Both ends are excluded: for a clip from 2
// to 5, time 3.5 gives 1.5, while exactly 2 or 5 counts as outside. clipTime is left untouched
// when the result is false.
bool VideoEdit_TransformView::underPlayhead(double& clipTime) const
{
    if (!source_ || !(source_->startTime() < currentTime_ && currentTime_ < source_->endTime()))
        return false;
    clipTime = currentTime_ - source_->startTime();
    return true;
}

// Stores the time even without a clip, so it is there for the next one. Inside the clip the values
// come from the keyframe model, outside it from the static transform.
void VideoEdit_TransformView::setCurrentTime(double seconds)
{
    currentTime_ = seconds;
    if (!source_)
        return;
    double clipTime = 0;
    double rotate = 0;
    double opacity = 0;
    QPointF zoom;
    if (underPlayhead(clipTime)) {
        const auto point = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
        const QSizeF centre = sizeWithCenterPointWithVEKeyFramesPoint(point);
        // The stored position is the picture's origin in the canvas; the field shows its distance
        // from the centred origin. Position 500.6 with centre 480.3 gives 500.6 - 480 = 20.6,
        // shown as 20. floor goes downwards, so -0.5 would show as -1.
        offsetXValue_ = std::floor(point->transform()->position.x() - std::nearbyint(centre.width()));
        offsetYValue_ = std::floor(point->transform()->position.y() - std::nearbyint(centre.height()));
        zoom = point->transform()->scale;
        rotate = point->transform()->rotate;
        opacity = point->transform()->opacity;
        transformKeyFrameBtn_->setEnabled(true);
        // The point fetched above is there for a time between keyframes as well, so a separate
        // lookup tells whether a transform keyframe really lies at this time.
        setDidAddKeyFrame(
            source_->keyFramesParameter()->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindTransform)
            != nullptr);
    } else {
        const QSizeF centre = sizeWithCenterPoint();
        offsetXValue_ = std::floor(source_->baseFrame().x() - centre.width());
        offsetYValue_ = std::floor(source_->baseFrame().y() - centre.height());
        zoom = source_->transformParameter()->scalePoint();
        rotate = source_->transformParameter()->rotate();
        opacity = source_->transformParameter()->opacity();
        // No keyframe can be placed outside the clip, so the button is disabled and its mark
        // cleared.
        transformKeyFrameBtn_->setEnabled(false);
        setDidAddKeyFrame(false);
    }
    locationX_DragView_->setSize(offsetXValue_);
    locationY_DragView_->setSize(offsetYValue_);
    zoomW_DragView_->setSize(zoom.x());
    zoomH_DragView_->setSize(zoom.y());
    // The sign is dropped for display: a rotation of -90 shows as 90, with the slider at 0.25.
    rotateProgressView_->setCurrentValue(float(std::abs(rotate) / 360));
    rotateInputView_->setSize(std::abs(rotate));
    opacityProgressView_->setCurrentValue(float(opacity));
    opacityInputView_->setSize(opacity * 100);
    if (tailInfoView_)
        tailInfoView_->setCurrentTime(currentTime_);
}

// Settles the target for the whole gesture. Without transform keyframes it is the static
// transform. With them it is keyframePoint_, which stays null when the playhead is outside the
// clip; the flag and the null together mean that nothing may be sent.
void VideoEdit_TransformView::gestureStart()
{
    // Cleared before any early return, so a gesture never inherits the keyframe of the one before
    // it.
    keyframePoint_.reset();
    isAddNewKeyframePoint_ = false;
    hasTransformKeyFrame_ = false;
    if (!source_)
        return;
    const auto& points = source_->keyFramesParameter()->keyframePoints();
    hasTransformKeyFrame_ = std::any_of(points.begin(), points.end(), [](const auto& point) {
        // The type is a set of bits, as one point can carry several parts. Points without the
        // transform bit don't count, so a clip that has other keyframes alone is still edited
        // statically.
        return point && (point->keyFramesPointType() & VEKeyFramesParameter::kPartTransform);
    });
    double clipTime = 0;
    if (!hasTransformKeyFrame_ || !underPlayhead(clipTime))
        return;
    keyframePoint_ = source_->keyFramesParameter()->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindTransform);
    if (!keyframePoint_) {
        keyframePoint_ = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
        // Adds the transform bit to whatever bits the point already has.
        keyframePoint_->setKeyFramesPointType(keyframePoint_->keyFramesPointType() | VEKeyFramesParameter::kPartTransform);
        isAddNewKeyframePoint_ = true;
    }
    keyframePoint_->setSource(source_);
}

// Maps phases 0, 1 and 2 to began, changed and ended, and any other phase in an open gesture to
// none. A drag reporting 0, 1, 1, 2 gives began, changed, changed, ended. Call it once per report,
// since it also opens and closes the gesture.
int VideoEdit_TransformView::stateOf(unsigned phase, const std::function<void()>& capture)
{
    // Typing brings no press: a field's first report starts its gesture, on
    // the clip and at the playhead shown now, and reports the value from before.
    if (phase == 0 || !gestureOpen_) {
        // The captures read the values a gesture is measured from and run before gestureStart, so
        // they cannot rely on keyframePoint_, which still belongs to the last gesture.
        capture();
        gestureStart();
        // A gesture whose first report is also its last is not left open, so the next report
        // starts a new one.
        gestureOpen_ = phase != 2;
        return phase == 2 ? EditDragStateEnded : EditDragStateBegan;
    }
    if (phase == 2) {
        gestureOpen_ = false;
        return EditDragStateEnded;
    }
    return phase == 1 ? EditDragStateChanged : EditDragStateNone;
}

bool VideoEdit_TransformView::keyframeStep(int state)
{
    if (!keyframePoint_)
        return false; // the playhead lies away from the clip: nothing is sent
    if (isAddNewKeyframePoint_ && state == EditDragStateBegan && addKeyFrameHandle)
        addKeyFrameHandle(this, keyframePoint_);
    return true;
}

// Works from the values at the gesture's start, not from the previous report, so rounding in the
// fields cannot build up over a long drag.
void VideoEdit_TransformView::locationReported(bool xMoved, unsigned phase)
{
    const int state = stateOf(phase, [this] {
        locationXBegin_ = locationX_DragView_->size();
        locationYBegin_ = locationY_DragView_->size();
    });
    SizeInputView* moved = xMoved ? locationX_DragView_ : locationY_DragView_;
    SizeInputView* other = xMoved ? locationY_DragView_ : locationX_DragView_;
    const double movedBegin = xMoved ? locationXBegin_ : locationYBegin_;
    const double otherBegin = xMoved ? locationYBegin_ : locationXBegin_;
    // When locked, the other axis moves by the same distance: from X 100 and Y 40, dragging X to
    // 130 sets Y to 70. When unlocked, Y is put back to 40.
    other->setSize(isLocationLocked_ ? otherBegin + (moved->size() - movedBegin) : otherBegin);
    offsetXValue_ = locationX_DragView_->size();
    offsetYValue_ = locationY_DragView_->size();
    // The fields show the keyframe's place relative to the centre for its own
    // zoom, so the origin sent back uses that zoom too; the clip's static zoom
    // would move the picture by the difference.
    const QSizeF centre = hasTransformKeyFrame_ && keyframePoint_ ? sizeWithCenterPointWithVEKeyFramesPoint(keyframePoint_)
                                                                  : sizeWithCenterPoint();
    // Reverses the subtraction made for display: an offset of 20 with a centred origin of 480 is
    // sent as 500.
    const double x = offsetXValue_ + centre.width();
    const double y = offsetYValue_ + centre.height();
    if (hasTransformKeyFrame_) {
        // keyframeStep comes first, so a new keyframe can be announced before a value is sent for
        // it. The negated flag tells the receiver whether the point existed before the gesture.
        if (keyframeStep(state) && locationKeyFrameUpdateHandle)
            locationKeyFrameUpdateHandle(this, keyframePoint_, !isAddNewKeyframePoint_, state, x, y);
    } else if (locationUpdateHandle) {
        locationUpdateHandle(this, state, x, y);
    }
}

// Derives the other axis from the lock, then moves the origin so that the picture grows or shrinks
// around its centre. Since the origin changes along with the zoom, the position fields are
// rewritten too.
void VideoEdit_TransformView::zoomReported(bool widthMoved, unsigned phase)
{
    const int state = stateOf(phase, [this] {
        widthBegin_ = zoomW_DragView_->size();
        heightBegin_ = zoomH_DragView_->size();
        originalScalePoint_ = source_ ? source_->transformParameter()->scalePoint() : QPointF(1, 1);
        originalBaseFrame_ = source_ ? source_->baseFrame() : QRectF();
    });
    // The keyframe is not known inside the capture above, so a gesture that begins on one takes
    // its starting zoom and position here.
    if (state == EditDragStateBegan && keyframePoint_) {
        originalScalePoint_ = keyframePoint_->transform()->scale;
        originalLocation_ = keyframePoint_->transform()->position;
    }
    double w = zoomW_DragView_->size();
    double h = zoomH_DragView_->size();
    // The lock keeps the starting ratio, not equal factors. From 2 by 1, a width of 3 gives 1 + (3
    // - 2) / 2 = 1.5; from the other side, a height of 1.5 gives 2 + 2 * 0.5 = 3. The test for a
    // start above 0 keeps the division away from a zero divisor.
    if (widthMoved)
        h = isZoomLocked_ && widthBegin_ > 0 ? heightBegin_ + (w - widthBegin_) / (widthBegin_ / heightBegin_) : heightBegin_;
    else
        w = isZoomLocked_ && heightBegin_ > 0 ? widthBegin_ + (widthBegin_ / heightBegin_) * (h - heightBegin_) : widthBegin_;
    (widthMoved ? zoomH_DragView_ : zoomW_DragView_)->setSize(widthMoved ? h : w);
    // The picture's centre stays where it was.
    const QSizeF size = originalBaseFrame_.size();
    // The base frame is unzoomed, so zooming a 400 x 200 frame from 1 to 2 adds 400 x 200 on
    // screen. Half of that is taken off the origin, a shift of (-200, -100), which leaves the
    // centre in place.
    const QPointF shift((originalScalePoint_.x() - w) * size.width() / 2, (originalScalePoint_.y() - h) * size.height() / 2);
    if (hasTransformKeyFrame_) {
        // With keyframes but the playhead outside the clip there is no point to write into, and no
        // handler is called.
        if (keyframePoint_) {
            keyframePoint_->transform()->scale = QPointF(w, h);
            // Set from the starting position plus the whole shift. Adding to the current position
            // would apply the shift again with every report.
            keyframePoint_->transform()->position = originalLocation_ + shift;
            const QSizeF centre = sizeWithCenterPointWithVEKeyFramesPoint(keyframePoint_);
            offsetXValue_ = keyframePoint_->transform()->position.x() - centre.width();
            offsetYValue_ = keyframePoint_->transform()->position.y() - centre.height();
            locationX_DragView_->setSize(offsetXValue_);
            locationY_DragView_->setSize(offsetYValue_);
            // The point already carries the new zoom, so the handler is given the starting pair,
            // which can no longer be read from the point.
            if (keyframeStep(state) && scaleKeyFrameUpdateHandle)
                scaleKeyFrameUpdateHandle(this, keyframePoint_, !isAddNewKeyframePoint_, state, widthBegin_, heightBegin_);
        }
    } else {
        // Only the origin moves. The frame keeps its unzoomed size, and the zoom travels beside it
        // as w and h.
        QRectF frame = originalBaseFrame_;
        frame.moveTopLeft(frame.topLeft() + shift);
        const QSizeF centre = sizeWithCenterPoint();
        offsetXValue_ = frame.x() - centre.width();
        offsetYValue_ = frame.y() - centre.height();
        if (widthMoved) {
            offsetXValue_ = std::floor(offsetXValue_);
            offsetYValue_ = std::floor(offsetYValue_);
        }
        locationX_DragView_->setSize(offsetXValue_);
        locationY_DragView_->setSize(offsetYValue_);
        if (scaleUpdateHandle)
            scaleUpdateHandle(this, state, w, h, frame);
    }
    // Runs after the handlers, so the fields finish on what the clip now holds rather than on
    // values computed during the drag. It also brings back the real zoom when nothing could be
    // sent.
    if (state == EditDragStateEnded)
        setCurrentTime(currentTime_);
}

// Serves both the slider and the field. It takes a finished state rather than a phase, because the
// caller has already run stateOf for this report.
void VideoEdit_TransformView::rotateReported(double degrees, int state)
{
    if (hasTransformKeyFrame_) {
        if (keyframeStep(state) && rotateKeyFrameUpdateHandle)
            rotateKeyFrameUpdateHandle(this, keyframePoint_, !isAddNewKeyframePoint_, state, degrees);
    } else if (rotateUpdateHandle) {
        rotateUpdateHandle(this, state, degrees);
    }
}

// Expects a fraction from 0 to 1; the percent field's handler divides before calling.
void VideoEdit_TransformView::opacityReported(double opacity, int state)
{
    if (hasTransformKeyFrame_) {
        if (keyframeStep(state) && opacityKeyFrameUpdateHandle)
            opacityKeyFrameUpdateHandle(this, keyframePoint_, !isAddNewKeyframePoint_, state, opacity);
    } else if (opacityUpdateHandle) {
        opacityUpdateHandle(this, state, opacity);
    }
}

// The English words are the lookup keys, so changing one here also needs a matching entry in the
// translations. The colon is added after the lookup and is not part of the key.
void VideoEdit_TransformView::updateLanguage()
{
    auto titled = [](const char* word) { return uikit::localizedString(QString::fromLatin1(word)) + QStringLiteral(":"); };
    transformLbl_->setText(titled("Transform"));
    locationLbl_->setText(titled("Position"));
    zoomLbl_->setText(titled("Zoom"));
    rotateLbl_->setText(titled("Rotate"));
    opacityLbl_->setText(titled("Opacity"));
    flipLbl_->setText(titled("Flip"));
    transformKeyFrameBtn_->setToolTip(uikit::localizedString(QStringLiteral("Add Key Frame")));
    transformRebackBtn_->setToolTip(uikit::localizedString(QStringLiteral("Reset All")));
    for (QPushButton* reset : {locationRebackBtn_, zoomRebackBtn_, rotateRebackBtn_, opacityRebackBtn_})
        reset->setToolTip(uikit::localizedString(QStringLiteral("Reset")));
}

// Rows are placed in the panel's coordinates and their contents in the row's own, which is why
// every row can reuse the same small y values. Row tops run 40, 76, 112, 148, then 184 for the
// flips. A hidden row keeps its slot, so the rows below it do not move up.
void VideoEdit_TransformView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    // At width 300 the title covers 14 to 230, the reset 234 to 258 and the key-frame button 262
    // to 286.
    transformLbl_->setGeometry(kTransformMargin, 10, w - 2 * kTransformMargin - 56, 20);
    transformKeyFrameBtn_->setGeometry(w - kTransformMargin - 24, 8, 24, 24);
    transformRebackBtn_->setGeometry(w - kTransformMargin - 52, 8, 24, 24);
    const int fieldsLeft = kTransformMargin + kTransformLabelWidth;
    // Room at the right edge of every row for its reset.
    const int resetLeft = w - kTransformMargin - 20;
    const int rowRight = resetLeft - 4;
    // 28 pixels between the fields hold the 24 pixel lock with 2 on either side. At width 300 the
    // row runs from 84 to 262, so each field gets (262 - 84 - 28) / 2 = 75 and the second ends
    // exactly at 262. The minimum of 50 keeps fields usable in a narrow panel, where they may then
    // run past the row's right limit.
    const int fieldWidth = std::max(50, (rowRight - fieldsLeft - 28) / 2);
    int top = kFirstRowTop;
    for (auto [row, name, first, lock, second] :
         {std::tuple{locationView_, locationLbl_, locationX_DragView_, locationLockBtn_, locationY_DragView_},
          std::tuple{zoomView_, zoomLbl_, zoomW_DragView_, zoomLockBtn_, zoomH_DragView_}}) {
        row->setGeometry(0, top, w, kTransformRowHeight);
        name->setGeometry(kTransformMargin, 6, kTransformLabelWidth, 24);
        first->setGeometry(fieldsLeft, 6, fieldWidth, 24);
        lock->setGeometry(fieldsLeft + fieldWidth + 2, 6, 24, 24);
        second->setGeometry(fieldsLeft + fieldWidth + 28, 6, fieldWidth, 24);
        top += kTransformRowHeight;
    }
    for (auto [row, name, slider, input] : {std::tuple{rotateView_, rotateLbl_, rotateProgressView_, rotateInputView_},
                                            std::tuple{opacityView_, opacityLbl_, opacityProgressView_, opacityInputView_}}) {
        row->setGeometry(0, top, w, kTransformRowHeight);
        name->setGeometry(kTransformMargin, 6, kTransformLabelWidth, 24);
        // The 66 are the 60 pixel field plus a gap of 6. At width 300 the slider spans 84 to 196
        // and the field 202 to 262.
        slider->setGeometry(fieldsLeft, 6, std::max(40, rowRight - fieldsLeft - 66), 24);
        input->setGeometry(rowRight - 60, 6, 60, 24);
        top += kTransformRowHeight;
    }
    for (auto [row, reset] : {std::pair{locationView_, locationRebackBtn_}, std::pair{zoomView_, zoomRebackBtn_},
                              std::pair{rotateView_, rotateRebackBtn_}, std::pair{opacityView_, opacityRebackBtn_}})
        reset->setGeometry(resetLeft, 8, 20, 20);
    flipView_->setGeometry(0, top, w, kTransformRowHeight);
    flipLbl_->setGeometry(kTransformMargin, 6, kTransformLabelWidth, 24);
    leftRightFlipBtn_->setGeometry(fieldsLeft, 6, 24, 24);
    upDownFlipBtn_->setGeometry(fieldsLeft + 32, 6, 24, 24);
    // Has to come last: the crop section is placed relative to the flip row's bottom edge, which
    // is set just above.
    placeSections();
}

/*
 * Shows a clip's crop as four margin fields and turns edits of them into crop rectangles or key
 * frame points for the host. Data comes in through setSource() and setCurrentTime(), which picks
 * the crop to show from the playhead and the clip's key frames. Edits go out from fieldReported(),
 * keyframeClicked() and rebackBtnClicked() through the callbacks. A margin gesture chooses its
 * target once, when it begins, and keeps it in keyFramePoint_ and hadCropKeyFrames_, so later
 * steps go to the same place even if the clip has gained key frames since.
 */
#include "inspector/VideoEdit_TailInfoView.h"

#include "inspector/EditViewsType.h"
#include "inspector/InspectorButtons.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESource.h"
#include "platform/foundation/NotificationCenter.h"
#include "uikit/Localized.h"
#include "uikit/SizeInputView.h"
#include "uikit/SystemFontManager.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

using inspectorbuttons::imageButton;
using inspectorbuttons::setButtonImage;

constexpr int kTailMargin = 14;

QLabel* tailLabel(QWidget* parent, bool title)
{
    auto* result = new QLabel(parent);
    result->setFont(uikit::fontWithNameOrSystem(title ? QStringLiteral("SFProText-Bold") : QStringLiteral("SFProText-Regular"),
                                                13, title ? QFont::Bold : QFont::Normal));
    result->setStyleSheet(
        QStringLiteral("color: rgba(255, 255, 255, %1); background: transparent;").arg(title ? 222 : 153));
    return result;
}

constexpr qint64 kFieldOptions = 58; // typing and dragging across the field, no arrows

} // namespace

VideoEdit_TailInfoView::Margins VideoEdit_TailInfoView::marginsOfRect(const QRectF& rect)
{
    // A rectangle at (0.1, 0.2) sized 0.6 × 0.5 gives left 0.1, right 0.3, bottom 0.2 and top 0.3.
    // The clamp also absorbs tiny negative results of floating-point subtraction.
    Margins m;
    m.left = std::max(0.0, rect.x());
    m.right = std::max(0.0, 1 - rect.width() - rect.x());
    m.bottom = std::max(0.0, rect.y());
    m.top = std::max(0.0, 1 - rect.height() - rect.y());
    return m;
}

QRectF VideoEdit_TailInfoView::rectOfMargins(const Margins& m)
{
    // Undoes marginsOfRect() for a rectangle inside the unit square. One that sticks out comes
    // back cut to the square: x −0.1 with width 0.5 gives left 0 and right 0.6, so the width
    // returns as 0.4.
    return QRectF(m.left, m.bottom, 1 - m.left - m.right, 1 - m.top - m.bottom);
}

VideoEdit_TailInfoView::VideoEdit_TailInfoView(QWidget* parent)
    : QWidget(parent)
    , tailorLbl_(tailLabel(this, true))
    , tailLockBtn_(imageButton(this, QStringLiteral("ic_checker_lock_on")))
    , keyFrameBtn_(imageButton(this, QStringLiteral("ic_checker_mark_nor")))
    , rebackBtn_(imageButton(this, QStringLiteral("ic_inspector_reset")))
{
    resize(300, kOwnHeight);
    // The loop index is the Edge value. Fields, captions and the edge number captured by each
    // handler share that order, and opposite() relies on it: 0 pairs with 2, 1 with 3.
    for (int edge = 0; edge < 4; ++edge) {
        captions_[edge] = tailLabel(this, false);
        auto* field = new SizeInputView(this);
        field->setMinSize(0);
        field->setMaxSize(kMaxCut);
        field->setValueFormat(2);
        field->setEditOptions(kFieldOptions);
        field->setValueHandle([this, edge](SizeInputView*, unsigned phase) { fieldReported(edge, phase); });
        fields_[edge] = field;
    }
    connect(tailLockBtn_, &QPushButton::clicked, this, [this] { setIsTailLocked(!isTailLocked_); });
    connect(keyFrameBtn_, &QPushButton::clicked, this, [this] { keyframeClicked(); });
    connect(rebackBtn_, &QPushButton::clicked, this, [this] { rebackBtnClicked(); });
    rebackBtn_->hide();
    setMouseTracking(true);
    foundation::NotificationCenter::defaultCenter().addObserver(
        QString::fromLatin1(uikit::kLocalizedLanguageUpdateNotificationKey),
        [this](const foundation::Notification&) { updateLanguage(); }, nullptr, this);
    updateLanguage();
}

VideoEdit_TailInfoView::~VideoEdit_TailInfoView()
{
    foundation::NotificationCenter::defaultCenter().removeObserversOwnedBy(this);
}

void VideoEdit_TailInfoView::setSource(std::shared_ptr<VESource> source)
{
    source_ = std::move(source);
    double clipTime = 0;
    // With no clip, or the playhead on or outside its ends, the fields keep what they showed until
    // the next setCurrentTime().
    if (playheadClipTime(clipTime))
        setCurrentTime(currentTime_);
}

bool VideoEdit_TailInfoView::playheadClipTime(double& clipTime) const
{
    // Both ends are excluded. For a clip from 2 to 5, time 2 fails while 2.5 succeeds with
    // clipTime 0.5. On failure clipTime is left untouched.
    if (!source_ || !(source_->startTime() < currentTime_ && currentTime_ < source_->endTime()))
        return false;
    clipTime = currentTime_ - source_->startTime();
    return true;
}

bool VideoEdit_TailInfoView::hasCropKeyFrames() const
{
    if (!source_ || !source_->keyFramesParameter())
        return false;
    const auto& points = source_->keyFramesParameter()->keyframePoints();
    // A point's type is a set of part bits, so a point that holds other parts but no crop does not
    // count.
    return std::any_of(points.begin(), points.end(), [](const auto& point) {
        return point && (point->keyFramesPointType() & VEKeyFramesParameter::kPartCrop);
    });
}

void VideoEdit_TailInfoView::showRect(const QRectF& rect)
{
    const Margins m = marginsOfRect(rect);
    fields_[kTop]->setSize(m.top);
    fields_[kLeft]->setSize(m.left);
    fields_[kBottom]->setSize(m.bottom);
    fields_[kRight]->setSize(m.right);
}

VideoEdit_TailInfoView::Margins VideoEdit_TailInfoView::shownMargins() const
{
    // The order must follow the fields of Margins: top, left, bottom, right.
    return {fields_[kTop]->size(), fields_[kLeft]->size(), fields_[kBottom]->size(), fields_[kRight]->size()};
}

void VideoEdit_TailInfoView::setCurrentTime(double seconds)
{
    // Stored even without a clip, so that a later setSource() can show the crop at this time.
    currentTime_ = seconds;
    for (SizeInputView* field : fields_)
        field->setEditOptions(kFieldOptions);
    if (!source_)
        return;
    double clipTime = 0;
    const bool inside = playheadClipTime(clipTime);
    keyFrameBtn_->setEnabled(inside);
    if (inside) {
        // The rectangle shown comes from the values computed for this time, which need no stored
        // point there. The button below asks for a stored crop point instead, so it can be off
        // while the crop is key-framed.
        const auto point = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
        showRect(point && point->tailor() ? point->tailor()->tailor : QRectF(0, 0, 1, 1));
        setDidAddKeyFrame(source_->keyFramesParameter()->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindCrop)
                          != nullptr);
        return;
    }
    setDidAddKeyFrame(false);
    if (hasCropKeyFrames()) {
        // The static crop of a key-framed clip is not what the picture shows:
        // the fields show the crop applied at the nearer end of the clip.
        const double end = std::max(0.0, source_->duration());
        // For a clip that starts at 2 and lasts 3, time 7 is held to 3 and time 1 to 0. The lower
        // bound of 0 on end keeps the range valid, as std::clamp requires.
        const double held = std::clamp(currentTime_ - source_->startTime(), 0.0, end);
        const auto point = KeyValuesModel::fetchKeyFramesWithSource(*source_, held);
        showRect(point && point->tailor() ? point->tailor()->tailor : QRectF(0, 0, 1, 1));
        return;
    }
    const auto crop = source_->renderParameter() ? source_->renderParameter()->cropFilter() : nullptr;
    showRect(crop ? crop->cropRect() : QRectF(0, 0, 1, 1));
}

void VideoEdit_TailInfoView::setIsTailLocked(bool locked)
{
    isTailLocked_ = locked;
    setButtonImage(tailLockBtn_, locked ? QStringLiteral("ic_checker_lock_on") : QStringLiteral("ic_checker_lock_off"));
}

void VideoEdit_TailInfoView::setDidAddKeyFrame(bool exists)
{
    didAddKeyFrame_ = exists;
    setButtonImage(keyFrameBtn_, exists ? QStringLiteral("ic_checker_mark") : QStringLiteral("ic_checker_mark_nor"));
}

void VideoEdit_TailInfoView::fieldReported(int edge, unsigned phase)
{
    SizeInputView* field = fields_[edge];
    SizeInputView* other = fields_[opposite(edge)];
    // A change or end without its beginning starts the gesture there, so no
    // point found by an earlier gesture is edited again.
    const bool begins = phase == 0 || !gestureOpen_;
    // Phase 0 begins a gesture, 1 changes it and 2 ends it. A change that arrives with no open
    // gesture is passed on as a beginning; a lone end keeps its end state and leaves no gesture
    // open.
    int state = dragStateFromPhase(phase);
    if (begins && phase == 1)
        state = EditDragStateBegan;
    if (begins) {
        gestureOpen_ = phase != 2;
        keyFramePoint_.reset();
        isAddNewKeyframePoint_ = false;
        hadCropKeyFrames_ = hasCropKeyFrames();
        double clipTime = 0;
        if (hadCropKeyFrames_ && playheadClipTime(clipTime)) {
            // A crop point stored at the playhead is edited in place. Otherwise a new one is made
            // from the values at that time and marked as holding a crop; it reaches the clip
            // through addKeyFrameHandle further down.
            keyFramePoint_ =
                source_->keyFramesParameter()->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindCrop);
            if (!keyFramePoint_) {
                keyFramePoint_ = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
                keyFramePoint_->setKeyFramesPointType(keyFramePoint_->keyFramesPointType() | VEKeyFramesParameter::kPartCrop);
                isAddNewKeyframePoint_ = true;
            }
            keyFramePoint_->setSource(source_);
        }
        if (isTailLocked_) {
            staticDragValue_ = field->size();
            staticDragOppositeValue_ = other->size();
            // Both margins will grow by the same amount, so the field gets half of the room left.
            // From 0.1 and 0.2 the limit is 0.1 + (0.9 − 0.3) × 0.5 = 0.4; the opposite then
            // reaches 0.5, together 0.9.
            field->setMaxSize(staticDragValue_ + (kMaxCut - staticDragValue_ - staticDragOppositeValue_) * 0.5);
        } else {
            field->setMaxSize(kMaxCut - other->size());
        }
    } else if (phase == 2) {
        gestureOpen_ = false;
    }
    // The opposite is worked out from the values at the start of the gesture, not from the last
    // step. If it was stopped at 0 on the way down, it therefore returns to its old distance when
    // the field goes up again. It has to move before the rectangle is read from the fields.
    if (isTailLocked_)
        other->setSize(std::max(0.0, field->size() - staticDragValue_ + staticDragOppositeValue_));
    const QRectF rect = rectOfMargins(shownMargins());
    if (!hadCropKeyFrames_) {
        if (cropRectUpdateHandle)
            cropRectUpdateHandle(this, state, rect);
        return;
    }
    if (!keyFramePoint_)
        return; // the playhead was outside the clip when the gesture began
    // A new point takes the crop before it is announced; once announced it is
    // the clip's own, and only the receiver writes it (under the edit lock).
    if (isAddNewKeyframePoint_ && begins) {
        keyFramePoint_->tailor()->tailor = rect;
        if (addKeyFrameHandle)
            addKeyFrameHandle(this, keyFramePoint_);
    }
    if (updateKeyFrameBlock)
        updateKeyFrameBlock(this, keyFramePoint_, state, rect);
}

void VideoEdit_TailInfoView::keyframeClicked()
{
    double clipTime = 0;
    if (!playheadClipTime(clipTime))
        return;
    // The flag is flipped first, so the branch below tests the new state: on adds a crop, off
    // deletes it.
    setDidAddKeyFrame(!didAddKeyFrame_);
    const auto keyframes = source_->keyFramesParameter();
    if (didAddKeyFrame_) {
        // Looks for a point with whatever parts at this time, so the crop joins an existing point
        // instead of making a second one.
        auto point = keyframes->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindAll);
        if (!point)
            point = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
        // A part bit is set, never added: a point that already holds a crop keeps its other parts.
        point->setKeyFramesPointType(point->keyFramesPointType() | VEKeyFramesParameter::kPartCrop);
        // A point made for other parts may hold no crop object yet.
        if (!point->tailor())
            point->setTailor(std::make_shared<VEKeyFramesTailor>());
        point->tailor()->tailor = rectOfMargins(shownMargins());
        point->setSource(source_);
        if (addKeyFrameHandle)
            addKeyFrameHandle(this, point);
        return;
    }
    auto point = keyframes->fetchKeyframePointWithTime(clipTime);
    if (deleteKeyFrameHandle)
        deleteKeyFrameHandle(this, point);
    // The deletion is already applied, so this shows the crop that now holds at the playhead and
    // sets the button to match.
    setCurrentTime(currentTime_);
}

void VideoEdit_TailInfoView::rebackBtnClicked()
{
    if (!source_)
        return;
    if (hasCropKeyFrames()) {
        const double clipTime = currentTime_ - source_->startTime();
        auto point = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
        point->tailor()->tailor = QRectF(0, 0, 1, 1);
        point->setSource(source_);
        if (keyFrameResetHandle)
            keyFrameResetHandle(this, point);
    } else if (cropRectResetHandle) {
        cropRectResetHandle(this);
    }
    // Reads back what the receiver made of the reset; the fields are not set to zero here.
    setCurrentTime(currentTime_);
}

void VideoEdit_TailInfoView::updateLanguage()
{
    tailorLbl_->setText(uikit::localizedString(QStringLiteral("Customize")));
    const char* captions[] = {"T", "L", "B", "R"};
    for (int edge = 0; edge < 4; ++edge)
        captions_[edge]->setText(uikit::localizedString(QString::fromLatin1(captions[edge])));
    keyFrameBtn_->setToolTip(uikit::localizedString(QStringLiteral("Add Key Frame")));
    rebackBtn_->setToolTip(uikit::localizedString(QStringLiteral("Reset")));
}

void VideoEdit_TailInfoView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    rebackBtn_->show();
}

void VideoEdit_TailInfoView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    rebackBtn_->hide();
}

void VideoEdit_TailInfoView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    tailorLbl_->setGeometry(kTailMargin, 10, w - 2 * kTailMargin - 60, 20);
    keyFrameBtn_->setGeometry(w - kTailMargin - 24, 8, 24, 24);
    rebackBtn_->setGeometry(w - kTailMargin - 52, 8, 24, 24);
    // T and B on the first row, L and R on the second, the lock between the rows.
    const int fieldWidth = std::max(50, (w - 2 * kTailMargin - 2 * 24 - 30) / 2);
    const int rows[4] = {48, 100, 48, 100};
    const int columns[4] = {kTailMargin + 20, kTailMargin + 20, kTailMargin + 20 + fieldWidth + 30 + 20,
                            kTailMargin + 20 + fieldWidth + 30 + 20};
    const int order[4] = {kTop, kLeft, kBottom, kRight};
    for (int i = 0; i < 4; ++i) {
        const int edge = order[i];
        captions_[edge]->setGeometry(columns[i] - 20, rows[i], 18, 24);
        fields_[edge]->setGeometry(columns[i], rows[i], fieldWidth, 24);
    }
    tailLockBtn_->setGeometry(kTailMargin + 20 + fieldWidth + 3, 74, 24, 24);
}

// The transform panel's header buttons (key frame, "Reset All"), its row
// resets and their hover, and the crop and speed sections it hosts.
#include "inspector/VideoEdit_TransformView.h"

#include "inspector/InspectorButtons.h"
#include "inspector/VideoEdit_SpeedView.h"
#include "inspector/VideoEdit_TailInfoView.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETransformParameter.h"
#include "uikit/ProgressView.h"
#include "uikit/SizeInputView.h"

#include <QEvent>
#include <QPointer>
#include <QPushButton>

#include <optional>

namespace {

// The edit lock of the clip's project, held while the panel writes the clip
// or one of its own keyframe objects.
struct ClipWrite {
    // Holds a lock only when needed is true and the clip has a project; otherwise the caller's
    // writes go ahead without one. The lock lasts until the end of the caller's block.
    ClipWrite(const std::shared_ptr<VESource>& clip, bool needed = true)
    {
        if (const auto project = needed && clip ? clip->project() : nullptr)
            lock.emplace(*project);
    }
    std::optional<VEProject::EditLock> lock;
};

} // namespace

void VideoEdit_TransformView::setDidAddKeyFrame(bool exists)
{
    didAddKeyFrame_ = exists;
    inspectorbuttons::setButtonImage(transformKeyFrameBtn_,
                                     exists ? QStringLiteral("ic_checker_mark") : QStringLiteral("ic_checker_mark_nor"));
}

// Toggles the transform keyframe under the playhead. The panel deletes nothing itself: it hands
// the point to a handler, and when adding it first fills the point from the values its controls
// show.
void VideoEdit_TransformView::keyFrameBtnClicked()
{
    double clipTime = 0;
    // The code below uses source_ without a null test, so this check has to stay first.
    if (!underPlayhead(clipTime))
        return;
    // The flag flips before it is tested, so from here on false means a keyframe was there and is
    // to be deleted, true that one is to be added.
    setDidAddKeyFrame(!didAddKeyFrame_);
    const auto keyframes = source_->keyFramesParameter();
    if (!didAddKeyFrame_) {
        if (const auto point = keyframes->fetchKeyframePointWithTime(clipTime); point && deleteKeyFrameHandle)
            deleteKeyFrameHandle(this, point, VEKeyFramesParameter::kKindTransform);
        return;
    }
    // A crop or volume keyframe already on this frame takes the transform part too.
    auto point = keyframes->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindAll);
    // A point that is already the clip's own is written under the edit lock; one just obtained
    // from KeyValuesModel is filled without it.
    const bool existing = point != nullptr;
    if (!point)
        point = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
    {
        ClipWrite write(source_, existing);
        point->setKeyFramesPointType(point->keyFramesPointType() | VEKeyFramesParameter::kPartTransform);
        // Starting from a copy keeps any field not set below, and the point's own transform stays
        // whole until setTransform replaces it.
        auto transform = point->transform() ? point->transform()->copy() : std::make_shared<VEKeyFramesTransform>();
        transform->scale = QPointF(zoomW_DragView_->size(), zoomH_DragView_->size());
        // The shown place is relative to the centre for the shown zoom.
        auto shown = std::make_shared<VEKeyFramesPoint>();
        // The scale must be set before this step, because the centre is worked out for it. With a
        // centre of (100, 50) and shown offsets of (20, -10), the stored position is (120, 40).
        shown->setTransform(transform);
        const QSizeF centre = sizeWithCenterPointWithVEKeyFramesPoint(shown);
        transform->position = QPointF(offsetXValue_ + centre.width(), offsetYValue_ + centre.height());
        // The slider gives a fraction of a turn and the stored angle has the opposite sign: 0.25
        // becomes -90 degrees.
        transform->rotate = -360.0 * double(rotateProgressView_->currentValue());
        transform->opacity = double(opacityProgressView_->currentValue());
        point->setTransform(transform);
        point->setSource(source_);
    }
    // Called once the block above has released the lock, and also for a point that already existed
    // and only gained the transform part.
    if (addKeyFrameHandle)
        addKeyFrameHandle(this, point);
}

// Resets one row or all of them. If no point of the clip has a transform part, the static
// transform changes and updateHandle gets the old values. One such point anywhere in the clip is
// enough to send the change to the keyframe at the playhead instead, which is created if there is
// none.
void VideoEdit_TransformView::rebackBtnClicked(RebackButton button)
{
    if (!source_)
        return;
    const auto project = source_->project();
    const QSizeF canvas = project ? project->videoSize() : QSizeF();
    const QSizeF picture = source_->baseFrame().size();
    // Gives the top-left position that centres the zoomed picture on the canvas. A 960 x 540
    // picture on 1920 x 1080 gives (480, 270) at zoom 1 and (0, 0) at zoom 2.
    auto centred = [&](QPointF zoom) {
        return QPointF((canvas.width() - picture.width() * zoom.x()) / 2,
                       (canvas.height() - picture.height() * zoom.y()) / 2);
    };
    const auto& points = source_->keyFramesParameter()->keyframePoints();
    const bool keyframeMode = std::any_of(points.begin(), points.end(), [](const auto& point) {
        return point && (point->keyFramesPointType() & VEKeyFramesParameter::kPartTransform);
    });
    if (!keyframeMode) {
        const auto transform = source_->transformParameter();
        const StaticTransform before{source_->baseFrame(), transform->scalePoint(), transform->rotate(),
                                     transform->opacity()};
        {
            ClipWrite write(source_);
            QRectF frame = source_->baseFrame();
            switch (button) {
            case kRebackAll:
                frame.moveTopLeft(centred(QPointF(1, 1)));
                source_->setBaseFrame(frame);
                transform->setScalePoint(QPointF(1, 1));
                transform->setRotate(0);
                transform->setOpacity(1);
                break;
            case kRebackLocation:
                frame.moveTopLeft(centred(transform->scalePoint()));
                source_->setBaseFrame(frame);
                break;
            case kRebackZoom:
                // The origin stays: the picture grows or shrinks from its corner.
                transform->setScalePoint(QPointF(1, 1));
                break;
            case kRebackRotate: transform->setRotate(0); break;
            case kRebackOpacity: transform->setOpacity(1); break;
            }
        }
        setCurrentTime(currentTime_);
        if (updateHandle)
            updateHandle(this, before);
        return;
    }
    // Keyframe times count from the clip's start: a playhead at 12 on a clip starting at 10 looks
    // up time 2.
    const double clipTime = currentTime_ - source_->startTime();
    auto target = source_->keyFramesParameter()->fetchKeyframePointWithTime(clipTime, VEKeyFramesParameter::kKindTransform);
    const bool existing = target != nullptr;
    if (!target) {
        target = KeyValuesModel::fetchKeyFramesWithSource(*source_, clipTime);
        target->setKeyFramesPointType(target->keyFramesPointType() | VEKeyFramesParameter::kPartTransform);
    }
    target->setSource(source_);
    // This has to be a copy, made now, because the switch below writes into the keyframe's own
    // transform. A new keyframe has no earlier state to report.
    const auto before = existing ? target->copy() : nullptr;
    {
        ClipWrite write(source_, existing);
        const auto& transform = target->transform();
        switch (button) {
        // For a 960 x 540 picture at zoom 2 on a 1920 x 1080 canvas the position becomes (0, 0)
        // and stays there at zoom 1, where the static path gives (480, 270).
        case kRebackAll:
            // Centred for the zoom it had, then zoom 1: a position reset followed by a zoom reset.
            transform->position = centred(transform->scale);
            transform->scale = QPointF(1, 1);
            transform->rotate = 0;
            transform->opacity = 1;
            break;
        case kRebackLocation: transform->position = centred(transform->scale); break;
        case kRebackZoom: transform->scale = QPointF(1, 1); break;
        case kRebackRotate: transform->rotate = 0; break;
        case kRebackOpacity: transform->opacity = 1; break;
        }
    }
    if (existing) {
        if (updateKeyFrameHandle)
            updateKeyFrameHandle(this, target, VEKeyFramesParameter::kKindTransform, 3, before);
    } else if (addKeyFrameHandle) {
        addKeyFrameHandle(this, target);
    }
    setCurrentTime(currentTime_);
}

// ---- Row resets under the pointer -------------------------------------------------------------

bool VideoEdit_TransformView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        auto* widget = static_cast<QWidget*>(watched);
        const bool entered = event->type() == QEvent::Enter;
        const bool row = widget == locationView_ || widget == zoomView_ || widget == rotateView_ || widget == opacityView_;
        // Rows and the other watched widgets are tracked in separate members, so a row stays noted
        // while a field is hovered too. A Leave clears the member only if it still names this
        // widget, so a late Leave can't wipe out the widget entered since.
        QWidget*& slot = row ? hoveredRow_ : hoveredField_;
        if (entered)
            slot = widget;
        else if (slot == widget)
            slot = nullptr;
        showRowResets();
    }
    return QWidget::eventFilter(watched, event);
}

// Shows at most one reset button, that of the hovered row, and none while a field is hovered.
void VideoEdit_TransformView::showRowResets()
{
    for (auto [row, reset] : {std::pair{locationView_, locationRebackBtn_}, std::pair{zoomView_, zoomRebackBtn_},
                              std::pair{rotateView_, rotateRebackBtn_}, std::pair{opacityView_, opacityRebackBtn_}})
        reset->setVisible(row == hoveredRow_ && !hoveredField_);
}

// ---- The crop and speed sections ----------------------------------------------------------------

void VideoEdit_TransformView::updateSourceCropInfo()
{
    if (tailInfoView_)
        tailInfoView_->setCurrentTime(currentTime_);
}

// Builds the crop section on the first call and reuses it afterwards, setting its handlers anew
// each time. They look up the panel's own handler when the event comes, so one assigned later
// still takes effect.
void VideoEdit_TransformView::addTailInfoView()
{
    if (!tailInfoView_)
        tailInfoView_ = new VideoEdit_TailInfoView(this);
    tailInfoView_->setEditEnabled(true);
    // A QPointer turns null when the panel is destroyed, which makes the callbacks do nothing
    // instead of using a dead panel.
    QPointer<VideoEdit_TransformView> self(this);
    tailInfoView_->cropRectUpdateHandle = [self](VideoEdit_TailInfoView*, int state, const QRectF& rect) {
        if (self && self->cropRectUpdateBlock)
            self->cropRectUpdateBlock(self, state, rect);
    };
    tailInfoView_->cropRectResetHandle = [self](VideoEdit_TailInfoView*) {
        if (self && self->cropRectResetBlock)
            self->cropRectResetBlock(self);
    };
    tailInfoView_->addKeyFrameHandle = [self](VideoEdit_TailInfoView*, const Point& point) {
        if (self && self->addTailorKeyFrameHandle)
            self->addTailorKeyFrameHandle(self, point);
    };
    tailInfoView_->keyFrameResetHandle = [self](VideoEdit_TailInfoView*, const Point& point) {
        if (self && self->tailorKeyFrameResetHandle)
            self->tailorKeyFrameResetHandle(self, point);
    };
    // Shares its handler with the transform keyframes, told apart by the kind. The last argument,
    // the earlier state, is null for a crop change, so the receiver has to accept that.
    tailInfoView_->updateKeyFrameHandle = [self](VideoEdit_TailInfoView*, const Point& point, int state) {
        if (self && self->updateKeyFrameHandle)
            self->updateKeyFrameHandle(self, point, VEKeyFramesParameter::kKindCrop, state, nullptr);
    };
    tailInfoView_->deleteKeyFrameHandle = [self](VideoEdit_TailInfoView*, const Point& point) {
        if (self && self->deleteKeyFrameHandle)
            self->deleteKeyFrameHandle(self, point, VEKeyFramesParameter::kKindCrop);
    };
    tailInfoView_->updateKeyFrameBlock = [self](VideoEdit_TailInfoView*, const Point& point, int state,
                                                const QRectF& rect) {
        if (self && self->tailorKeyFrameUpdateHandle)
            self->tailorKeyFrameUpdateHandle(self, point, state, rect);
    };
    placeSections();
}

void VideoEdit_TransformView::removeTailInfoView()
{
    // Deleting null does nothing, so a second call has no effect. The pointer must be cleared
    // because the other methods test it.
    delete tailInfoView_;
    tailInfoView_ = nullptr;
}

void VideoEdit_TransformView::addSpeedInfoView()
{
    if (!speedInfoView_)
        speedInfoView_ = new VideoEdit_SpeedView(this);
    speedInfoView_->setSpeedValueArr(VideoEdit_SpeedView::defaultSpeedValues());
    // A source of another type, or no source, leaves the section's speed as it was.
    if (const auto* playback = dynamic_cast<const VEPlaybackSource*>(source_.get()))
        speedInfoView_->setSpeed(playback->speed());
    speedInfoView_->setSourceDuration(source_ ? source_->duration() : 0);
    QPointer<VideoEdit_TransformView> self(this);
    // One choice is a whole gesture.
    speedInfoView_->updateHandle = [self](VideoEdit_SpeedView*, double speed) {
        if (!self || !self->speedUpdateHandle)
            return;
        // This call may destroy the panel or clear the handler, so both are tested again before
        // the second one.
        self->speedUpdateHandle(self, 1, speed);
        if (self && self->speedUpdateHandle)
            self->speedUpdateHandle(self, 3, speed);
    };
    speedInfoView_->show();
    placeSections();
}

void VideoEdit_TransformView::removeSpeedInfoView()
{
    delete speedInfoView_;
    speedInfoView_ = nullptr;
}

// QRect::bottom() is the last row inside the rectangle, hence the added 1: a flip row at y 100 and
// 24 high has bottom() 123 and ends at 124.
void VideoEdit_TransformView::placeSections()
{
    // 24 points under the flip row, also while that row is hidden.
    const int top = flipView_->geometry().bottom() + 1 + kSectionGap;
    if (tailInfoView_)
        tailInfoView_->setGeometry(0, top, width(), VideoEdit_TailInfoView::kOwnHeight);
    // The crop section's height is left free even when that section is absent, so the speed
    // section keeps its place.
    if (speedInfoView_)
        speedInfoView_->setGeometry(0, top + VideoEdit_TailInfoView::kOwnHeight, width(), VideoEdit_SpeedView::kOwnHeight);
}

// The editor window's side of the gestures on the viewer: speed and volume
// pop-overs, in and out marks, move, scale, rotate and crop on the canvas,
// and the project volume. Each gesture applies live and records one undo
// step at its end, holding the value from its beginning.

#include "editor/EditViewController.h"

#include "editor/EditInspectorPane.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditViewerPane.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "editing/VEUndoRedoManager.h"

namespace {
// Puts the clip again where it is, so the project resolves what its new length overlaps.
QVariantMap replaceInPlace(VEProject& project, const std::shared_ptr<VESource>& clip)
{
    QVariantMap changes;
    // Start time and track are the clip's own, so only its changed length can create an overlap.
    // The callback fills a local by reference, so its result counts only if it runs before
    // moveSource returns; if it never runs, the map stays empty.
    project.moveSource(clip, clip->startTime(), clip->trackIndex(), clip->trackIndex(),
                       VEProject::kHandleTypeOverwrite, true,
                       [&changes](const SourceChangeList& added, const SourceChangeList& removed,
                                  const SourceChangeList& changed) {
                           SourceChangeSet set;
                           set.merge(added, removed, changed);
                           changes = set.dictionary();
                       });
    return changes;
}
} // namespace

// Kind 512 carries speed and 1024 carries volume. State 1 opens a gesture and 3 closes it. Speed
// is written to the clip only at the close, while volume is written on every report.
void EditViewController::sourceInfoChange(const std::shared_ptr<VESource>& source, int64_t kind, int64_t state,
                                          double value)
{
    auto clip = std::dynamic_pointer_cast<VEPlaybackSource>(source);
    if (!clip || !project_)
        return;
    VEUndoRedoManager& undo = VEUndoRedoManager::shareInstance();
    if (kind == 512) {
        // Both kinds share this field, so a gesture has to report state 1 before its state 3;
        // otherwise the comparison and the undo step use a value left from an earlier one.
        if (state == 1)
            gestureBeginValue_ = clip->speed();
        bool changed = false;
        QVariantMap changes;
        // A gesture from 1 to 2 sets speed 2 and hands 1 to the undo step. One that ends where it
        // began skips the lock, the move and the step.
        if (state == 3 && value != gestureBeginValue_) {
            // Written while no frame or sound block reads the clip.
            VEProject::EditLock edit(*project_);
            changed = clip->setSpeed(value);
            if (changed)
                changes = replaceInPlace(*project_, clip);
        }
        // The edit lock has gone out of scope by here, so the redraw and the undo step run without
        // holding it.
        if (changed) {
            // The clip itself is redrawn at its new length with the clips it displaced.
            timelineEdits_->changeSourceState(clip, changes, false);
            undo.changeSpeed(clip, gestureBeginValue_, changes);
        }
        if (inspectorPane_)
            inspectorPane_->updateSourceState(3);
        updateProjectTotalTime();
    } else if (kind == 1024) {
        std::shared_ptr<VEAudioRenderParameter> audio = clip->audioRenderParameter();
        if (!audio)
            return;
        if (state == 1)
            gestureBeginValue_ = audio->volume();
        // The begin value is passed in because the clip already holds the last dragged volume:
        // with 1 at the press, 0.6 in the drag and 0.5 at release, the step gets 1 while the clip
        // still has 0.6.
        if (state == 3)
            undo.changeSourceVolume(clip, float(gestureBeginValue_));
        {
            // The inner braces release the lock before the timeline redraws.
            VEProject::EditLock edit(*project_);
            audio->setVolume(float(value));
        }
        timelinePane_->updateSources({clip});
    }
}

void EditViewController::sourceVolumeKeyframeChange(const std::shared_ptr<VESource>& source,
                                                    const std::shared_ptr<VEKeyFramesPoint>& point)
{
    if (!source || !point || !point->audio() || !project_)
        return;
    // Keyframe times count from the clip's start: a playhead at 12 on a clip starting at 10 gives
    // 2.
    const double time = currentTime_ - source->startTime();
    // A volume keyframe already on this frame takes the new volume as one
    // gesture; otherwise the point is added.
    std::shared_ptr<VEKeyFramesParameter> keys = source->keyFramesParameter();
    if (std::shared_ptr<VEKeyFramesPoint> found = keys ? keys->fetchKeyframePointWithTime(time, 30, 12) : nullptr) {
        found->setSource(source);
        // Read before the calls below can alter the keyframe. One without audio values has no old
        // volume, so the new one stands in and both calls carry the same number.
        const double before = found->audio() ? found->audio()->volume : point->audio()->volume;
        inspectorEdits_->videoEditsViewDidUpdateKeyFramesPointVolumeInfo(found, before, true, 1);
        inspectorEdits_->videoEditsViewDidUpdateKeyFramesPointVolumeInfo(found, point->audio()->volume, true, 3);
        return;
    }
    point->setSource(source);
    inspectorEdits_->videoEditsViewDidAddVolumeKeyFramesPoint(point);
}

// Trim and duration are written on every report, the timeline is redrawn during the drag (state
// 2), and neighbouring clips are resolved only at the end (state 3).
void EditViewController::sourceInOutChange(const std::shared_ptr<VESource>& source,
                                           const std::shared_ptr<VESource>& beginSource, int64_t state, double inTime,
                                           double outTime)
{
    if (!source || !project_)
        return;
    auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(source);
    const double speed = playback ? playback->speed() : 1;
    // The in and out times are at playing speed, while the trim is in the media's own time. At
    // speed 2, in 3 and out 8 give a trim of 6 and a duration of 5.
    source->setTrimLocation(speed * inTime);
    source->setDuration(outTime - inTime);
    if (state == 2)
        timelinePane_->updateSources({source});
    if (state != 3)
        return;
    // Has to follow setDuration, since the overlap is worked out from the new length.
    const QVariantMap changes = replaceInPlace(*project_, source);
    VEUndoRedoManager::shareInstance().changeSourceInOut(source, beginSource ? beginSource->trimLocation() : 0,
                                                         beginSource ? beginSource->duration() : 0, changes);
    timelineEdits_->changeSourceState(source, changes, true);
    viewerPane_->updateSources({source});
}

// Only records and redraws: the new transform is not written here, and the old one is read from
// originSource.
void EditViewController::previewViewSourceTransform(const std::shared_ptr<VESource>& source,
                                                    const std::shared_ptr<VESource>& originSource, int64_t state)
{
    if (state != 3 || !source || !originSource)
        return;
    if (inspectorPane_)
        inspectorPane_->updateSourceState(3);
    const double time = currentTime_ - originSource->startTime();
    std::shared_ptr<VEKeyFramesParameter> keys = originSource->keyFramesParameter();
    const bool hasKeyframe = keys && keys->fetchKeyframePointWithTime(time, 30, 10);
    // These neutral values go into the undo step when no transform is found at the playhead.
    QPointF scale(1, 1), position;
    double rotation = 0;
    if (std::shared_ptr<VEKeyFramesPoint> values = KeyValuesModel::fetchKeyFramesWithSource(*originSource, time)) {
        if (const auto& transform = values->transform()) {
            scale = transform->scale;
            position = transform->position;
            rotation = transform->rotate;
        }
    }
    // One gesture, one step: the transform the clip had at the playhead when it began.
    VEUndoRedoManager::shareInstance().changeSourceTransiform(source, time, scale, position, rotation, hasKeyframe);
    timelinePane_->updateSources({source});
}

void EditViewController::previewViewCropChange(const std::shared_ptr<VESource>& source,
                                               const std::shared_ptr<VECropFilter>& originCrop,
                                               const std::shared_ptr<VECropFilter>& crop, int64_t state)
{
    if (state != 3 || !source || !crop)
        return;
    const double time = currentTime_ - source->startTime();
    // Recorded before the new crop is written below. With no earlier crop, the step holds the
    // whole frame as a unit rectangle.
    VEUndoRedoManager::shareInstance().changeCropFilter(source, time,
                                                        originCrop ? originCrop->cropRect() : QRectF(0, 0, 1, 1));
    std::shared_ptr<VEKeyFramesParameter> keys = source->keyFramesParameter();
    // A clip with keyframes takes the crop in a point at the playhead; one without takes it in its
    // render parameter.
    if (keys && !keys->keyframePoints().empty()) {
        std::shared_ptr<VEKeyFramesPoint> point = keys->fetchKeyframePointWithTime(time, 11);
        // With no keyframe at this time, the values fetched for the clip here become the point
        // that carries the crop.
        if (!point)
            point = KeyValuesModel::fetchKeyFramesWithSource(*source, time);
        if (point) {
            if (!point->tailor())
                point->setTailor(std::make_shared<VEKeyFramesTailor>());
            point->tailor()->tailor = crop->cropRect();
            KeyValuesModel::setKeyFrameParameterTime(time, *source, 11, point, true);
        }
        timelinePane_->updateSources({source});
    } else if (std::shared_ptr<VERenderParameter> render = source->renderParameter()) {
        if (render->cropFilter())
            render->cropFilter()->setCropRect(crop->cropRect());
    }
}

void EditViewController::projectVolumeChange(double beginValue, double value, int64_t state)
{
    if (!project_)
        return;
    // The viewer's slider reports as its begin value where its press put
    // the thumb, not the volume from before: the step keeps the project's
    // own volume from the press.
    if (state == 1)
        volumeBeforeGesture_ = project_->volume();
    // If the project's volume is 0.8 and the press puts the thumb at 0.3, the step keeps 0.8.
    // beginValue serves only when no press was seen, and the reset stops a later gesture from
    // reusing this one's volume.
    if (state == 3) {
        VEUndoRedoManager::shareInstance().changeProjectVolume(project_, float(volumeBeforeGesture_.value_or(beginValue)));
        volumeBeforeGesture_.reset();
    }
    // Runs for every state, the press included, so the old volume has to be read above first.
    project_->setVolume(float(value));
    recording_->voiceOverVolumeDidChange(value);
}

/*
 * Turns changes in the inspector's controls into edits of the clip, redraws of the viewer and
 * timeline, and undo steps. A gesture reports state 1 at its begin, 2 while it moves and 3 at its
 * end. gestureBegins decides when the value from before is put into the staticEdit fields, and the
 * end hands that value to the undo manager. The handlers share these fields and one open flag, so
 * a gesture has to end before another begins. Single edits such as toggles and resets skip the
 * states and do the whole path in one call.
 */
#include "editor/EditInspectorController.h"

#include "editor/EditViewController.h"
#include "shell/TLMediaModel.h"
#include "editing/ClipEditLock.h"

#include "editor/EditInspectorPane.h"
#include "editor/EditTimelinePane.h"
#include "editor/EditViewerPane.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEEffectManager.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/SourceChangeModel.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETransitionParameter.h"
#include "editing/ToolUsage.h"
#include "editing/VEUndoRedoManager.h"
#include "editing/VEUndoRedoModel.h"
#include "timeline/EditorSelectManager.h"
#include "uikit/TimeMarker.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace {

// Steps closer than this to the last accepted one under the same key are skipped. Of steps at
// 0.00, 0.04, 0.08 and 0.12, the first and the last get through.
constexpr double kKeyframeThrottle = 0.1;
const QString kTransformKey = QStringLiteral("updateKeyframeTimeKey");
const QString kTailorKey = QStringLiteral("updateKeyframeTailorKey");
const QString kCropKey = QStringLiteral("sourCecropRectKey");

std::shared_ptr<VEAudioRenderParameter> audioOf(const std::shared_ptr<VESource>& source)
{
    // A dynamic_cast of a null pointer gives null, so a missing source and a clip that is no
    // playback source, such as a text, both come out as null. Callers test the result.
    auto* playback = dynamic_cast<VEPlaybackSource*>(source.get());
    return playback ? playback->audioRenderParameter() : nullptr;
}

VEPlaybackSource* playbackOf(const std::shared_ptr<VESource>& source)
{
    return dynamic_cast<VEPlaybackSource*>(source.get());
}

bool throttled(const QString& key)
{
    // Answering false also sets the mark, so asking is not free: ask once per step, and only when
    // the work follows if the answer is false.
    TimeMarker& marks = TimeMarker::shareTimeMarker();
    if (marks.timeIntervalSinceLastMark(key) < kKeyframeThrottle)
        return true;
    marks.markWithKey(key);
    return false;
}

// The equaliser's last custom curve, kept while the program runs.
std::array<float, 10>& customGains()
{
    // Ten gains, all zero until a custom curve is set. There is one array for the whole program,
    // so a curve made on one clip is offered on the next.
    static std::array<float, 10> gains{};
    return gains;
}

// The preset number for the user's own curve; its gains come from customGains() and not from the
// effect catalogue.
constexpr int32_t kCustomPreset = 11;

} // namespace

// ---- The shared gesture steps --------------------------------------------------------------

void EditInspectorController::beginGesture()
{
    // Cleared first, so a flag left from an earlier gesture cannot start playback at the end of
    // this one. It becomes true only when the player was running and this call paused it.
    editor().setActionAutoPlay(false);
    if (context_.player() && context_.player()->playerState() == 1) {
        editor().previewViewPause();
        editor().setActionAutoPlay(true);
    }
}

void EditInspectorController::endGesture()
{
    // Playback resumes only if beginGesture stopped it; a viewer that was already paused stays
    // paused.
    if (editor().actionAutoPlay()) {
        editor().previewViewPlay();
        editor().setActionAutoPlay(false);
    }
}

// Tells a handler whether to keep the old value now. States 1, 2, 3 answer true, false, false; a 3
// with no 1 before it, as from a typed value, answers true. Handlers must ask before they write,
// or the kept value would already be the new one.
bool EditInspectorController::gestureBegins(int state)
{
    // An end without its begin keeps the value from before its own change.
    const bool begins = state == 1 || (state == 3 && !gestureOpen_);
    if (state == 1)
        gestureOpen_ = true;
    else if (state == 3)
        gestureOpen_ = false;
    return begins;
}

// Call this after the edit's lock has closed. The two flags choose the viewer and the timeline
// separately, and a null source is ignored, so callers need not test it.
void EditInspectorController::refreshSource(const std::shared_ptr<VESource>& source, bool viewer, bool timeline)
{
    if (!source)
        return;
    if (viewer && context_.player())
        context_.player()->updateSources({source});
    if (timeline && editor().timeline())
        editor().timeline()->updateSources({source});
}

void EditInspectorController::seekState(int state)
{
    // Seeks to where the playhead already stands: the time does not move, but the frame is drawn
    // again with the values just written. The gesture state goes along to the player.
    if (context_.player())
        context_.player()->seekToTime(context_.playhead(), state, false);
}

std::shared_ptr<VESource> EditInspectorController::keyframeSource(const std::shared_ptr<VEKeyFramesPoint>& point) const
{
    // A point that knows its clip decides; one without a clip is taken to belong to the clip the
    // inspector shows. The answer can still be null, for example with no inspector.
    if (point && point->source())
        return point->source();
    return editor().inspector() ? editor().inspector()->source() : nullptr;
}

void EditInspectorController::writeKeyframe(const std::shared_ptr<VEKeyFramesPoint>& point,
                                       const std::shared_ptr<VESource>& source, int part, const QString& throttleKey)
{
    if (!point || !source)
        return;
    // An empty key means no throttling. The null test comes first, so a call that could write
    // nothing does not use up the interval.
    if (!throttleKey.isEmpty() && throttled(throttleKey))
        return;
    ClipEditLock write(source, context_.project());
    // The keyframe is filed under the point's own time, so callers set that time before they call.
    KeyValuesModel::setKeyFrameParameterTime(point->time(), *source, part, point, true);
}

void EditInspectorController::saveProjectInfo()
{
    if (context_.project())
        context_.project()->save(true);
}

// ---- Transform ------------------------------------------------------------------------------

void EditInspectorController::videoEditsViewDidUpdateSourceLocationInfo(const std::shared_ptr<VESource>& source,
                                                                   QPointF location, int state)
{
    if (gestureBegins(state)) {
        // The whole frame is kept although only its corner moves, because undo type 2 takes a
        // frame.
        staticEditRect_ = source ? source->baseFrame() : QRectF();
        if (state == 1)
            beginGesture();
    }
    if (source) {
        ClipEditLock write(source, context_.project());
        QRectF frame = source->baseFrame();
        // Moves without resizing: a frame at (10, 20) of 100 x 50 sent to (30, 40) is still 100 x
        // 50.
        frame.moveTopLeft(location);
        source->setBaseFrame(frame);
    }
    refreshSource(source, true, false);
    if (state == 3) {
        endGesture();
        VEUndoRedoManager::shareInstance().updateSource(source, 2, staticEditRect_);
    }
}

void EditInspectorController::videoEditsViewDidUpdateSourceScalePoint(const std::shared_ptr<VESource>& source,
                                                                      QPointF scale, const QRectF& baseFrame, int state)
{
    if (gestureBegins(state)) {
        // The first call brings the value from mouse-down; a lone end keeps the clip's own.
        staticEditPoint_ = state == 1 || !source ? scale : source->transformParameter()->scalePoint();
        staticEditRect_ = source ? source->baseFrame() : QRectF();
        if (state == 1)
            beginGesture();
    }
    if (source) {
        ClipEditLock write(source, context_.project());
        source->transformParameter()->setScalePoint(scale);
        source->setBaseFrame(baseFrame);
    }
    refreshSource(source, true, false);
    if (state != 3)
        return;
    // Keyframes are timed from the start of the clip: with the playhead at 12 s and the clip
    // starting at 10 s this is 2 s.
    const double time = context_.playhead() - (source ? source->startTime() : 0);
    std::shared_ptr<VEKeyFramesPoint> point =
        source ? source->keyFramesParameter()->fetchKeyframePointWithTime(time, VEKeyFramesParameter::kKindTransform)
               : nullptr;
    // Noted before the fallback below fills `point`, so the undo step can tell a real transform
    // keyframe from one fetched just to learn the rotation.
    const bool hasKeyframe = point != nullptr;
    if (!point && source)
        point = KeyValuesModel::fetchKeyFramesWithSource(*source, time);
    endGesture();
    const double rotation = point && point->transform() ? point->transform()->rotate : 0;
    VEUndoRedoManager::shareInstance().changeSourceTransiform(source, time, staticEditPoint_, staticEditRect_.topLeft(),
                                                              rotation, hasKeyframe);
}

void EditInspectorController::videoEditsViewDidUpdateSourceRotateInfo(const std::shared_ptr<VESource>& source,
                                                                      double rotate, int state)
{
    if (gestureBegins(state)) {
        // This is the stored angle, with its sign as stored, so undo can put it back without
        // turning it round. An inspector value of 30 is stored as -30.
        staticEditValue_ = source ? source->transformParameter()->rotate() : 0;
        if (state == 1)
            beginGesture();
    }
    if (source) {
        // The inspector shows the negative of the stored angle.
        ClipEditLock write(source, context_.project());
        source->transformParameter()->setRotate(float(-rotate));
    }
    refreshSource(source, true, false);
    if (state == 3) {
        endGesture();
        VEUndoRedoManager::shareInstance().updateSource(source, 3, staticEditValue_);
    }
}

void EditInspectorController::videoEditsViewDidUpdateSourceOpacityInfo(const std::shared_ptr<VESource>& source,
                                                                  double opacity, int state)
{
    if (gestureBegins(state)) {
        staticEditValue_ = source ? source->transformParameter()->opacity() : 0;
        if (state == 1)
            beginGesture();
    }
    if (source) {
        ClipEditLock write(source, context_.project());
        source->transformParameter()->setOpacity(float(opacity));
    }
    // While the slider moves, a seek is enough to redraw the clip; the viewer's source is
    // refreshed once, at the end.
    seekState(state);
    if (state == 3) {
        refreshSource(source, true, false);
        endGesture();
        VEUndoRedoManager::shareInstance().updateSource(source, 4, staticEditValue_);
    }
}

void EditInspectorController::videoEditsViewDidUpdateKeyFramesPointLocationInfo(
    const std::shared_ptr<VEKeyFramesPoint>& point, QPointF location, bool needUndo, int state)
{
    const auto source = keyframeSource(point);
    if (gestureBegins(state))
        staticEditPoint_ = state == 1 || !point ? location : point->transform()->position;
    // The lock covers the change of the point and closes before writeKeyframe, which takes its
    // own.
    if (point && source) {
        {
            ClipEditLock write(source, context_.project());
            point->transform()->position = location;
            // The keyframe follows the playhead: at 7.5 s, in a clip that starts at 5 s, it is set
            // to 2.5 s.
            point->setTime(context_.playhead() - source->startTime());
        }
        // The last step always reaches the keyframe: a typed value ends its
        // gesture within the throttle's interval of the keystrokes before it.
        writeKeyframe(point, source, VEKeyFramesParameter::kKindTransform, state == 3 ? QString() : kTransformKey);
    }
    if (state == 3) {
        if (needUndo)
            VEUndoRedoManager::shareInstance().updateSource(source, point, 17, staticEditPoint_);
        // Saved at each end, also when the caller asked for no undo step.
        saveProjectInfo();
    }
    seekState(state);
}

void EditInspectorController::videoEditsViewDidUpdateKeyFramesPointScalePoint(
    const std::shared_ptr<VEKeyFramesPoint>& point, QPointF scale, bool needUndo, int state)
{
    if (gestureBegins(state))
        staticEditPoint_ = state == 1 || !point ? scale : point->transform()->scale;
    if (state == 3 && needUndo)
        VEUndoRedoManager::shareInstance().updateSource(keyframeSource(point), point, 18, staticEditPoint_);
    seekState(state);
}

void EditInspectorController::videoEditsViewDidUpdateRotateKeyPoint(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                               double rotate, bool needUndo, int state)
{
    // Negated like the clip's own rotation. The number 19 is both the undo type and what tells
    // keyframeValueGesture to keep the old angle.
    keyframeValueGesture(point, state, needUndo, 19, [&] { point->transform()->rotate = -rotate; });
}

void EditInspectorController::videoEditsViewDidUpdateOpacityKeyPoint(const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                double opacity, bool needUndo, int state)
{
    keyframeValueGesture(point, state, needUndo, 20, [&] { point->transform()->opacity = opacity; });
}

void EditInspectorController::keyframeValueGesture(const std::shared_ptr<VEKeyFramesPoint>& point, int state,
                                                   bool needUndo, int64_t type, const std::function<void()>& apply)
{
    const auto source = keyframeSource(point);
    if (gestureBegins(state)) {
        // Type 19 keeps the rotation, and any other type keeps the opacity. A further value sent
        // through here needs a branch of its own, or undo would put back the wrong number.
        staticEditValue_ = point ? (type == 19 ? point->transform()->rotate : point->transform()->opacity) : 0;
        if (state == 1)
            beginGesture();
    }
    if (point && source) {
        ClipEditLock write(source, context_.project());
        point->setTime(context_.playhead() - source->startTime());
        // Runs under the lock and only with a point and a clip present, which is why the callers'
        // lambdas use the point without testing it.
        apply();
    }
    seekState(state);
    if (state == 3) {
        // The end is written without throttling, so the final value reaches the clip even if a
        // moving step was written just before. Moving steps go through the throttle below, and a
        // begin writes no keyframe.
        writeKeyframe(point, source, VEKeyFramesParameter::kKindTransform, QString());
        refreshSource(source, true, false);
        endGesture();
        if (needUndo)
            VEUndoRedoManager::shareInstance().updateSource(source, point, type, staticEditValue_);
        saveProjectInfo();
    } else if (state == 2) {
        writeKeyframe(point, source, VEKeyFramesParameter::kKindTransform, kTransformKey);
    }
}

void EditInspectorController::videoEditsViewDidTransfromHorizontalMirrorChanged(const std::shared_ptr<VESource>& source)
{
    if (!source)
        return;
    // Declared outside the block because the undo step needs it after the lock has closed. `now`
    // is the flag after the flip, so `!now` is the value to go back to.
    bool now = false;
    {
        ClipEditLock write(source, context_.project());
        now = !source->renderParameter()->isHorizontalMirror();
        source->renderParameter()->setIsHorizontalMirror(now);
    }
    seekState(3);
    VEUndoRedoManager::shareInstance().updateSource(source, 9, !now);
}

void EditInspectorController::videoEditsViewDidTransfromVerticalMirrorChanged(const std::shared_ptr<VESource>& source)
{
    if (!source)
        return;
    // Same path as the horizontal mirror, with undo type 10 in place of 9.
    bool now = false;
    {
        ClipEditLock write(source, context_.project());
        now = !source->renderParameter()->isVerticalMirror();
        source->renderParameter()->setIsVerticalMirror(now);
    }
    seekState(3);
    VEUndoRedoManager::shareInstance().updateSource(source, 10, !now);
}

void EditInspectorController::videoEditsViewEditSourceAddNewKeyframePoint(const std::shared_ptr<VESource>& source,
                                                                     const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                     int type)
{
    // Nothing is written to the clip here: the new point is shown in viewer and timeline, recorded
    // and saved.
    refreshSource(source, true, true);
    seekState(3);
    VEUndoRedoManager::shareInstance().addKeyframe(source, point, type);
    saveProjectInfo();
}

void EditInspectorController::videoEditsViewEditSourceRemoveKeyframePoint(const std::shared_ptr<VESource>& source,
                                                                     const std::shared_ptr<VEKeyFramesPoint>& point,
                                                                     int type)
{
    // The caller's shared pointer keeps the point alive after it leaves the clip, so the undo step
    // below can still take it.
    if (source && point) {
        ClipEditLock write(source, context_.project());
        source->keyFramesParameter()->removeKeyframePoint(point, type);
    }
    refreshSource(source, true, true);
    seekState(3);
    VEUndoRedoManager::shareInstance().removeKeyframe(source, point, type);
    saveProjectInfo();
}

// ---- Crop ------------------------------------------------------------------------------------

void EditInspectorController::applyCropTypeRule(const std::shared_ptr<VESource>& source, bool keyframeGesture)
{
    if (!source || !context_.player())
        return;
    // The player's handle state picks the crop type. In state 3 a keyframe gesture sets type 0; in
    // states 1 and 2 either kind of gesture sets type 2. A plain crop gesture in state 3, or any
    // other state, leaves the type as it is.
    const int64_t mode = context_.player()->handleModelState();
    ClipEditLock write(source, context_.project());
    const auto crop = source->renderParameter()->cropFilter();
    if (!crop)
        return;
    if (mode == 3 && keyframeGesture)
        crop->setCropType(0);
    else if (mode == 1 || mode == 2)
        crop->setCropType(2);
}

void EditInspectorController::videoEditsViewDidUpdateSourceCropRect(const std::shared_ptr<VESource>& source,
                                                               const QRectF& rect, int state)
{
    const auto crop = source ? source->renderParameter()->cropFilter() : nullptr;
    if (gestureBegins(state)) {
        // At a begin the incoming rectangle is kept as the old one; a lone end takes the clip's
        // crop, which has not been written yet at this point.
        staticEditRect_ = state == 1 || !crop ? rect : crop->cropRect();
        if (state == 1) {
            // The crop type is set and shown before the rectangle changes, so the first redraw of
            // the drag already uses it.
            applyCropTypeRule(source, false);
            refreshSource(source, true, false);
            beginGesture();
        }
    }
    if (crop) {
        ClipEditLock write(source, context_.project());
        crop->setCropRect(rect);
    }
    // Each step writes the crop, and only the redraw is throttled. The end seeks again below, so a
    // last step that falls within the interval is still drawn.
    if (!throttled(kCropKey)) {
        refreshSource(source, true, false);
        seekState(state);
    }
    if (state == 3) {
        seekState(3);
        endGesture();
        VEUndoRedoManager::shareInstance().updateSource(source, 7, staticEditRect_);
    }
}

void EditInspectorController::videoEditsViewDidResetSourceCropRect(const std::shared_ptr<VESource>& source)
{
    if (const auto crop = source ? source->renderParameter()->cropFilter() : nullptr) {
        // A copy taken before the write. The unit rectangle is the crop that leaves the whole
        // picture, so a clip that already has it files no undo step.
        const QRectF before = crop->cropRect();
        {
            ClipEditLock write(source, context_.project());
            crop->setCropRect(QRectF(0, 0, 1, 1));
        }
        // The reset is a step of its own, undone to the crop it replaced.
        if (before != QRectF(0, 0, 1, 1))
            VEUndoRedoManager::shareInstance().updateSource(source, 7, before);
    }
    refreshSource(source, true, false);
    seekState(3);
}

void EditInspectorController::videoEditsViewDidUpdateTailorKeyFramesPoint(
    const std::shared_ptr<VEKeyFramesPoint>& point, const QRectF& rect, int state)
{
    const auto source = keyframeSource(point);
    // Taken from the point even at a begin, before this call writes its rectangle. A point without
    // a crop part gives an empty one.
    if (gestureBegins(state))
        staticEditRect_ = point && point->tailor() ? point->tailor()->tailor : QRectF();
    if (point && point->tailor()) {
        {
            ClipEditLock write(source, context_.project());
            point->tailor()->tailor = rect;
        }
        // As for the position: the last step always reaches the keyframe.
        writeKeyframe(point, source, VEKeyFramesParameter::kKindCrop, state == 3 ? QString() : kTailorKey);
    }
    seekState(3);
    // One undo step for the whole drag, going back to the crop from before its first step.
    if (state == 3) {
        VEUndoRedoManager::shareInstance().updateSource(source, point, 21, staticEditRect_);
        if (editor().inspector())
            editor().inspector()->updateSourceState(0);
        saveProjectInfo();
    }
}

void EditInspectorController::videoEditsViewDidAddedTailorKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    const auto source = keyframeSource(point);
    if (point && source) {
        // The time is set before the write because writeKeyframe files the keyframe under it.
        point->setTime(context_.playhead() - source->startTime());
        writeKeyframe(point, source, VEKeyFramesParameter::kKindCrop, QString());
        VEUndoRedoManager::shareInstance().addKeyframe(source, point, VEKeyFramesParameter::kKindCrop);
    }
    refreshSource(source, true, true);
    seekState(3);
    saveProjectInfo();
}

void EditInspectorController::videoEditsViewDidResetTailorKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    const auto source = keyframeSource(point);
    if (point && source) {
        const double time = context_.playhead() - source->startTime();
        point->setTime(time);
        // The keyframe already on this frame takes the reset crop; its crop
        // from before, or the crop part the reset added, is the undo step.
        const auto found = source->keyFramesParameter()->fetchKeyframePointWithTime(time);
        // Both the crop flag and the crop data must be there. A keyframe that holds just a
        // position has no crop to go back to, so the reset counts as adding one.
        const bool hadCrop = found && (found->keyFramesPointType() & VEKeyFramesParameter::kPartCrop) && found->tailor();
        // Copied before writeKeyframe, which can overwrite the crop of the keyframe found on this
        // frame.
        const QRectF before = hadCrop ? found->tailor()->tailor : QRectF();
        writeKeyframe(point, source, VEKeyFramesParameter::kKindCrop, QString());
        // Three cases: a keyframe with a crop goes back to that crop; one without loses the crop
        // part again on undo; with no keyframe on this frame the new point itself is the added
        // one.
        if (hadCrop)
            VEUndoRedoManager::shareInstance().updateSource(source, found, 21, before);
        else
            VEUndoRedoManager::shareInstance().addKeyframe(source, found ? found : point,
                                                           VEKeyFramesParameter::kKindCrop);
    }
    refreshSource(source, true, true);
    seekState(3);
    saveProjectInfo();
}

void EditInspectorController::videoEditsViewDidUpdateTailorRect(const std::shared_ptr<VESource>& source, int state)
{
    // Only the begin matters here: it sets the crop type for the keyframe gesture, and later steps
    // change nothing.
    if (state != 1)
        return;
    applyCropTypeRule(source, true);
    refreshSource(source, true, false);
}

void EditInspectorController::videoEditsViewDidUpdateSourceKeyFramePointsInfo(const std::shared_ptr<VESource>& source,
                                                                         int state)
{
    // The begin pauses playback, moving steps repaint the player only in handle state 3, and the
    // end refreshes the timeline, where the clip's keyframes may have changed. All states then
    // redraw the frame.
    if (state == 1) {
        applyCropTypeRule(source, true);
        beginGesture();
    } else if (state == 2 && context_.player() && context_.player()->handleModelState() == 3) {
        context_.player()->update();
    } else if (state == 3) {
        refreshSource(source, false, true);
        endGesture();
    }
    seekState(state);
}

void EditInspectorController::videoEditsViewDidUpdateSourceTransformInfo(const std::shared_ptr<VESource>&, int state)
{
    seekState(state);
    if (!context_.player())
        return;
    if (state == 1) {
        beginGesture();
        // The handles stay as they are when playback was running, or when state 3 is already set;
        // in both cases cropModeShown_ remains unset.
        if (editor().actionAutoPlay() || context_.player()->handleModelState() == 3)
            return;
        // This gesture's own saved mode, handed back at its end.
        gestureHandleMode_ = context_.player()->handleModelState();
        savedHandleMode_ = int(gestureHandleMode_);
        context_.player()->setHandleModelState(3);
        // Marks that this gesture switched the handles. A stopped viewer in state 1 goes to 3 for
        // the drag and back to 1 at the end.
        cropModeShown_ = true;
    } else if (state == 3) {
        // Playback was running at the begin, so the handles were not switched and resuming is all
        // there is to do.
        if (editor().actionAutoPlay()) {
            endGesture();
            return;
        }
        // Without this test an end whose begin did not switch would set the handle state kept from
        // an earlier gesture.
        if (cropModeShown_) {
            context_.player()->setHandleModelState(gestureHandleMode_);
            cropModeShown_ = false;
        }
    }
}

// ---- Sound -----------------------------------------------------------------------------------

void EditInspectorController::videoEditsViewDidUpdateSourceVolume(const std::shared_ptr<VESource>& source,
                                                                  double volume, int state)
{
    const auto audio = audioOf(source);
    // Read before the write below. It is held as a double and compared at the end as a float, the
    // type the volume is set in, so rounding alone does not count as a change.
    if (gestureBegins(state))
        staticEditValue_ = audio ? audio->volume() : 0;
    if (audio) {
        ClipEditLock write(source, context_.project());
        audio->setVolume(float(volume));
    }
    // An entry that ends where it began (a field left again without a change) files no step,
    // which an undo would spend on nothing.
    if (state == 3 && audio && audio->volume() != float(staticEditValue_))
        VEUndoRedoManager::shareInstance().updateSource(source, 5, staticEditValue_);
}

void EditInspectorController::keepAudioDictionary(const std::shared_ptr<VESource>& source)
{
    const auto audio = audioOf(source);
    // Keeps the complete set of sound parameters, so one undo type, 11, can put back the
    // equaliser, the noise reduction or the pitch. A clip without sound gives an empty map.
    staticEditDict_ = audio ? audio->dictionaryOfParameter() : QVariantMap();
}

void EditInspectorController::videoEditsViewDidUpdateSourceGainInfo(const std::shared_ptr<VESource>& source, int band,
                                                               double fraction, int state)
{
    const auto audio = audioOf(source);
    if (gestureBegins(state)) {
        // Taken before the switch to the custom preset, so undo brings back the old preset
        // together with its gains.
        keepAudioDictionary(source);
        if (audio && audio->audioPeakEffectType() != kCustomPreset) {
            ClipEditLock write(source, context_.project());
            audio->setAudioPeakEffectType(kCustomPreset);
        }
    }
    // A band outside 0 to 9 changes no gain; the end of the gesture still files its step.
    if (audio && band >= 0 && band < 10) {
        ClipEditLock write(source, context_.project());
        std::array<float, 10> gains = audio->gains();
        // Maps the slider's 0 to 1 onto -20 to 20: 0.5 gives 0 and 0.75 gives 10. The other nine
        // bands are carried over in the copied array.
        gains[size_t(band)] = float(fraction * 40 - 20);
        audio->setGains(gains);
    }
    if (state == 3) {
        // The finished curve is remembered here, and choosing preset 11 later brings it back, also
        // on another clip.
        if (audio)
            customGains() = audio->gains();
        VEUndoRedoManager::shareInstance().updateSource(source, 11, staticEditDict_);
    }
}

void EditInspectorController::videoEditsViewDidUpdateSourceFadeTime(const std::shared_ptr<VESource>& source,
                                                                    double seconds, int status, int state)
{
    // Status 0 is the fade at the head and 1 the one at the tail; other numbers have no fade and
    // are dropped.
    if (status != 0 && status != 1)
        return;
    auto* playback = playbackOf(source);
    if (gestureBegins(state))
        staticEditValue_ = !playback ? 0
                           : status == 0 ? playback->audioHeadTransitionDuration()
                                         : playback->audioTailTransitionDuration();
    if (playback) {
        // A fade lasts no longer than the clip leaves beside the other fade.
        const double other =
            status == 0 ? playback->audioTailTransitionDuration() : playback->audioHeadTransitionDuration();
        // On a clip of 5 s with a tail fade of 2 s, the head fade can be 3 s at most, so a request
        // for 4 s becomes 3. The outer max keeps the limit from going below 0 when the other fade
        // is longer than the clip.
        const double limit = std::max(0.0, source->duration() - other);
        // NaN and infinity become 0 before the clamp, which has no useful answer for NaN.
        const double value = std::isfinite(seconds) ? std::clamp(seconds, 0.0, limit) : 0.0;
        ClipEditLock write(source, context_.project());
        // A fade that is switched off keeps its stored length; the new one is not written.
        if (status == 0 && playback->audioHeadTransitionEnabled())
            playback->setAudioHeadTransitionDuration(float(value));
        else if (status == 1 && playback->audioTailTransitionEnabled())
            playback->setAudioTailTransitionDuration(float(value));
    }
    // Undo type 14 is the head's length and 15 the tail's, matching the length kept at the begin.
    if (state == 3)
        VEUndoRedoManager::shareInstance().updateSource(source, status == 0 ? 14 : 15, staticEditValue_);
}

void EditInspectorController::videoEditsViewDidUpdateSourceBackNoiceLevel(const std::shared_ptr<VESource>& source,
                                                                          int level, int state)
{
    const auto audio = audioOf(source);
    // The level has no undo type of its own; the map kept here puts it back with the rest of the
    // sound parameters.
    if (gestureBegins(state))
        keepAudioDictionary(source);
    if (audio) {
        ClipEditLock write(source, context_.project());
        audio->setDenoiseLevel(level);
    }
    if (state == 3)
        VEUndoRedoManager::shareInstance().updateSource(source, 11, staticEditDict_);
}

void EditInspectorController::videoEditsViewDidUpdateSourcePitchValue(const std::shared_ptr<VESource>& source,
                                                                 double fraction, int state)
{
    const auto audio = audioOf(source);
    if (gestureBegins(state))
        keepAudioDictionary(source);
    if (audio) {
        ClipEditLock write(source, context_.project());
        // The slider's 0 to 1 covers -12 to 12: 0.5 means no shift and 0.75 raises the pitch by 6.
        audio->setShiftDegree(float(fraction * 24 - 12));
    }
    if (state == 3)
        VEUndoRedoManager::shareInstance().updateSource(source, 11, staticEditDict_);
}

void EditInspectorController::videoEditsViewDidUpdateKeyFramesPointVolumeInfo(
    const std::shared_ptr<VEKeyFramesPoint>& point, double volume, bool needUndo, int state)
{
    const auto source = keyframeSource(point);
    if (gestureBegins(state))
        staticEditValue_ = point && point->audio() ? point->audio()->volume : 0;
    // A point without a sound part is left alone: there is no volume to write.
    if (point && point->audio() && source) {
        {
            ClipEditLock write(source, context_.project());
            point->audio()->volume = volume;
            point->setTime(context_.playhead() - source->startTime());
        }
        // The empty key switches throttling off, so each step of the volume drag reaches the
        // keyframe.
        writeKeyframe(point, source, VEKeyFramesParameter::kKindAudio, QString());
    }
    refreshSource(source, true, true);
    seekState(state);
    if (state == 3 && needUndo)
        VEUndoRedoManager::shareInstance().updateSource(source, point, 22, staticEditValue_);
}

void EditInspectorController::videoEditsViewDidUpdateSourceGainType(const std::shared_ptr<VESource>& source, int preset)
{
    const auto audio = audioOf(source);
    // Kept before the new preset is written, since there is no gesture here whose begin would do
    // it.
    keepAudioDictionary(source);
    if (audio) {
        // The gains come from one of three places: the remembered curve for preset 11, the
        // catalogue for a preset it knows, and ten zeros for one it does not.
        const auto catalogue = VEEffectManager::defaultManager().paramsWithEffectType(preset);
        const std::array<float, 10> gains =
            preset == kCustomPreset ? customGains() : (catalogue ? catalogue->gains() : std::array<float, 10>{});
        ClipEditLock write(source, context_.project());
        // Preset number and gains are written under one lock, so they change together.
        audio->setAudioPeakEffectType(preset);
        audio->setGains(gains);
    }
    VEUndoRedoManager::shareInstance().updateSource(source, 11, staticEditDict_);
}

void EditInspectorController::videoEditsViewDidUpdateSourceFadeStatus(const std::shared_ptr<VESource>& source,
                                                                      int status)
{
    if (status != 0 && status != 1)
        return;
    auto* playback = playbackOf(source);
    bool now = false;
    if (playback) {
        ClipEditLock write(source, context_.project());
        if (status == 0) {
            // `now` holds the flag after the flip, so the step filed below takes its opposite, the
            // flag from before.
            now = !playback->audioHeadTransitionEnabled();
            playback->setAudioHeadTransitionEnabled(now);
        } else {
            now = !playback->audioTailTransitionEnabled();
            playback->setAudioTailTransitionEnabled(now);
        }
    }
    VEUndoRedoManager::shareInstance().updateSource(source, status == 0 ? 12 : 13, !now);
}

void EditInspectorController::videoEditsViewDidUpdateSourceBackNoice(const std::shared_ptr<VESource>& source)
{
    const auto audio = audioOf(source);
    // The map is read before the switch is flipped, so it holds the old setting for undo type 11.
    keepAudioDictionary(source);
    if (audio) {
        ClipEditLock write(source, context_.project());
        audio->setEnableDenoise(!audio->enableDenoise());
    }
    // The use is counted on each click, whether it turns the noise reduction on or off.
    trackTool("Denoise");
    VEUndoRedoManager::shareInstance().updateSource(source, 11, staticEditDict_);
}

void EditInspectorController::videoEditsViewDidUpdateSourcePitchStatus(const std::shared_ptr<VESource>& source)
{
    const auto audio = audioOf(source);
    keepAudioDictionary(source);
    if (audio) {
        // The pitch switch works like the noise reduction: flipped under the lock, then recorded
        // from the map kept above.
        ClipEditLock write(source, context_.project());
        audio->setEnablePitchShift(!audio->enablePitchShift());
    }
    trackTool("Tone");
    VEUndoRedoManager::shareInstance().updateSource(source, 11, staticEditDict_);
}

void EditInspectorController::videoEditsViewDidAddVolumeKeyFramesPoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    trackTool("Keyframe");
    const auto source = keyframeSource(point);
    if (point && source) {
        // Set before writeKeyframe, which uses the point's time to place it.
        point->setTime(context_.playhead() - source->startTime());
        writeKeyframe(point, source, VEKeyFramesParameter::kKindAudio, QString());
        VEUndoRedoManager::shareInstance().addKeyframe(source, point, VEKeyFramesParameter::kKindAudio);
    }
    refreshSource(source, true, true);
    seekState(3);
}

void EditInspectorController::videoEditsViewDidRemoveVolumeKeyFramesPoint(
    const std::shared_ptr<VEKeyFramesPoint>& point)
{
    const auto source = keyframeSource(point);
    // Recorded while the point is still in the clip.
    VEUndoRedoManager::shareInstance().removeKeyframe(source, point, VEKeyFramesParameter::kKindAudio);
    // By now the step is on record, so the point can leave the clip; the redraws below then show
    // it gone.
    if (point && source) {
        ClipEditLock write(source, context_.project());
        source->keyFramesParameter()->removeKeyframePoint(point, VEKeyFramesParameter::kKindAudio);
    }
    refreshSource(source, true, true);
    seekState(3);
}

// ---- Speed -------------------------------------------------------------------------------------

void EditInspectorController::videoEditsViewDidUpdateSourceSpeed(const std::shared_ptr<VESource>& source, double speed,
                                                            int state)
{
    auto* playback = playbackOf(source);
    if (gestureBegins(state)) {
        // The old speed is kept here, but moving steps change nothing on the clip: the begin
        // pauses playback and the new speed is applied once, at the end.
        staticEditValue_ = playback ? playback->speed() : 0;
        if (state == 1)
            beginGesture();
    }
    if (state != 3)
        return;
    // Only a positive, finite speed is a speed; anything else changes nothing and records nothing.
    const bool usable = std::isfinite(speed) && speed > 0;
    if (playback && context_.project() && usable && speed != staticEditValue_) {
        SourceChangeSet set;
        {
            ClipEditLock write(source, context_.project());
            playback->setSpeed(speed);
            // The clip is placed again at its own start and track, so the project settles the
            // neighbours for the length it has at the new speed. What was added, removed or
            // changed is gathered in `set`.
            context_.project()->moveSource(source, source->startTime(), source->trackIndex(), source->trackIndex(),
                                 VEProject::kHandleTypeOverwrite, true,
                                 [&set](const SourceChangeList& added, const SourceChangeList& removed,
                                        const SourceChangeList& changed) { set.merge(added, removed, changed); });
        }
        // The same change map goes to the undo step and to the timeline, so both work from one
        // account of what moved.
        const QVariantMap changes = set.dictionary();
        VEUndoRedoManager::shareInstance().changeSpeed(source, staticEditValue_, changes);
        editor().timelineEdits().changeSourceState(source, changes, false);
    }
    editor().updateProjectTotalTime();
    // Runs for a refused or unchanged speed too, so the inspector reads the clip again and does
    // not go on showing a number that was not applied.
    if (editor().inspector())
        editor().inspector()->setSource(source);
    // When playback resumes, the player draws new frames by itself; a paused viewer has to be
    // refreshed and made to redraw.
    if (editor().actionAutoPlay()) {
        endGesture();
    } else {
        refreshSource(source, true, false);
        seekState(3);
    }
}

// ---- Resets, text box, mosaic ---------------------------------------------------------------------

void EditInspectorController::fitTextBox(const std::shared_ptr<VESource>& source)
{
    auto text = std::dynamic_pointer_cast<VETextSource>(source);
    if (!text || !context_.project())
        return;
    // Falls back to 1 when the project's scale is zero or negative, since the measured size is
    // divided by it below.
    const double scale = context_.project()->scale() > 0 ? context_.project()->scale() : 1.0;
    const QSizeF size = text->textSizeWithScale(scale);
    // The text is measured at the project's scale and brought back to unscaled units: at scale 2 a
    // measured 300 x 80 becomes a box of 150 x 40.
    const double width = size.width() / scale;
    const double height = size.height() / scale;
    ClipEditLock write(source, context_.project());
    // With y = 100 and height 50 the fixed edge is at 150; a new height of 80 moves y to 70, and
    // 70 + 80 is 150 again. The left edge stays and the width follows the text.
    QRectF frame = text->baseFrame();
    // The bottom edge stays; the box grows or shrinks toward the top.
    frame = QRectF(frame.x(), frame.y() + frame.height() - height, width, height);
    text->setBaseFrame(frame);
}

void EditInspectorController::videoEditsViewDidUpdateSourceRebackWithType(const std::shared_ptr<VESource>& source,
                                                                          int type)
{
    const auto audio = audioOf(source);
    auto* playback = playbackOf(source);
    auto text = std::dynamic_pointer_cast<VETextSource>(source);
    const auto style = text ? text->textParameter() : nullptr;
    // This local pointer keeps the default clip alive while `defaults` refers into it.
    const auto defaultText = TLMediaModel::defaultTextSource();
    const VETextParameter& defaults = *defaultText->textParameter();
    // A text reset is one step back to the style (and box) from before it, when it changed anything.
    const QVariantMap styleBefore = style ? style->dictionaryOfParameter() : QVariantMap();
    const QRectF boxBefore = text ? text->baseFrame() : QRectF();
    {
        ClipEditLock write(source, context_.project());
        // The number says what to reset: 1 to 5 are sound, 6 to 14 are text style. A number that
        // does not suit the clip, such as 3 on a text, changes nothing and just redraws.
        if (type >= 1 && type <= 5 && playback && audio) {
            switch (type) {
            case 1: {
                audio->setAudioPeakEffectType(0);
                // Preset 0 supplies the gains for the reset; if the catalogue does not have it,
                // ten zeros are used.
                const auto flat = VEEffectManager::defaultManager().paramsWithEffectType(0);
                audio->setGains(flat ? flat->gains() : std::array<float, 10>{});
                break;
            }
            case 2:
                // Type 2 clears both fades at once; 3 and 4 below clear the head and the tail
                // alone.
                playback->setAudioHeadTransitionDuration(0);
                playback->setAudioTailTransitionDuration(0);
                break;
            case 3: playback->setAudioHeadTransitionDuration(0); break;
            case 4: playback->setAudioTailTransitionDuration(0); break;
            case 5: audio->setShiftDegree(0); break;
            default: break;
            }
        } else if (type >= 6 && type <= 14 && style) {
            // 6 resets colour, font, letter and line spacing together, and 7 to 10 do so one by
            // one. 11 resets the outline's colour and thickness, which 12 and 13 split, and 14
            // clears the background.
            switch (type) {
            case 6:
                style->setTextColor(defaults.textColor());
                style->setTextFont(defaults.textFont());
                style->setKern(defaults.kern());
                style->setLineSpacing(defaults.lineSpacing());
                break;
            case 7: style->setTextColor(defaults.textColor()); break;
            case 8: style->setTextFont(defaults.textFont()); break;
            case 9: style->setLineSpacing(defaults.lineSpacing()); break;
            case 10: style->setKern(defaults.kern()); break;
            case 11:
                style->setOutlineColor(Qt::black);
                style->setThickness(2);
                break;
            case 12: style->setOutlineColor(Qt::black); break;
            case 13: style->setThickness(2); break;
            case 14: style->setFieldColor(Qt::transparent); break;
            default: break;
            }
        }
    }
    // Done after the block above, because fitTextBox takes its own lock. The box from before was
    // read earlier, so the undo step can still give it back.
    if (type == 6 && text)
        fitTextBox(source);
    seekState(3);
    // The style maps are compared, so a reset of something already at its default files no step.
    if (type >= 6 && type <= 14 && style && style->dictionaryOfParameter() != styleBefore)
        recordTextStyle(text, styleBefore, boxBefore);
}

void EditInspectorController::videoEditsViewDidTextSourceUpdated(const std::shared_ptr<VESource>&, int state)
{
    // Only playback and the redraw are handled here; the clip is not read or written and no undo
    // step is filed.
    if (state == 1)
        beginGesture();
    seekState(state);
    if (state == 3)
        endGesture();
}

void EditInspectorController::videoEditsViewDidUpdateTextSourceString(const std::shared_ptr<VESource>& source, int)
{
    // Typing pauses the viewer and leaves it paused.
    if (context_.player() && context_.player()->playerState() == 1)
        editor().previewViewPause();
    // New words change the size of the text, so the box is fitted before viewer and timeline are
    // refreshed.
    fitTextBox(source);
    refreshSource(source, true, true);
}

void EditInspectorController::videoEditsViewDidUpdateMosaicSourceStrength(const std::shared_ptr<VEMosaicFilter>& source,
                                                                     double strength, int state)
{
    if (gestureBegins(state)) {
        // Read before the write below; a missing mosaic gives 0.
        staticEditValue_ = source ? source->strength() : 0;
        if (state == 1)
            beginGesture();
    }
    if (source) {
        ClipEditLock write(source, context_.project());
        source->setStrength(float(strength));
    }
    refreshSource(source, false, true);
    refreshSource(source, true, false);
    seekState(state);
    if (state == 3) {
        endGesture();
        VEUndoRedoManager::shareInstance().updateSource(source, 37, staticEditValue_);
    }
}

void EditInspectorController::videoEditsViewDidUpdateMosaicSourceType(const std::shared_ptr<VEMosaicFilter>& source,
                                                                 int mosaicType)
{
    // Read before the type is overwritten, for undo type 38.
    const int32_t old = source ? source->mosaicType() : 0;
    if (source) {
        {
            ClipEditLock write(source, context_.project());
            source->setMosaicType(mosaicType);
        }
        refreshSource(source, false, true);
        refreshSource(source, true, false);
    }
    seekState(3);
    VEUndoRedoManager::shareInstance().updateSource(source, 38, old);
}

// ---- Colour adjustments ----

namespace {

// A colour row's value from its slider position, and the setter and getter of its adjustment.
struct ColourRow {
    // The stored value is scale x fraction + offset. At the slider's middle, 0.5, brightness is
    // 200 x 0.5 - 100 = 0 and colour temperature is 8000 x 0.5 + 1000 = 5000.
    double scale;
    double offset;
    // Getter and setter must belong to the same property: the old value for undo is read through
    // one and the new value is written through the other.
    double (VERenderParameter::*get)() const;
    void (VERenderParameter::*set)(double);
};

const ColourRow* colourRow(int row)
{
    // The order is fixed by the row numbers: the entry at index 0 is row 2, the one at index 7 is
    // row 9. Moving an entry would make a slider edit another property and would shift its undo
    // number as well.
    static const ColourRow rows[] = {
        {200, -100, &VERenderParameter::brightness, &VERenderParameter::setBrightness},
        {4, 0, &VERenderParameter::contrast, &VERenderParameter::setContrast},
        {200, -100, &VERenderParameter::saturation, &VERenderParameter::setSaturation},
        {8, -4, &VERenderParameter::sharpen, &VERenderParameter::setSharpen},
        {1, 0, &VERenderParameter::highlight, &VERenderParameter::setHighlight},
        {1, 0, &VERenderParameter::shadow, &VERenderParameter::setShadow},
        {8000, 1000, &VERenderParameter::colorTemp, &VERenderParameter::setColorTemp},
        // The "Hue" row edits the tint.
        {2000, -1000, &VERenderParameter::tint, &VERenderParameter::setTint},
    };
    // The range test must match the table: rows 2 to 9 use its eight entries, and another row
    // gives null, which callers take as no such slider.
    return row >= 2 && row <= 9 ? &rows[row - 2] : nullptr;
}

} // namespace

void EditInspectorController::videoEditsViewDidUpdateSourceRenderParameterInfo(const std::shared_ptr<VESource>& source,
                                                                          int row, double fraction, int state)
{
    const ColourRow* entry = colourRow(row);
    const auto render = source ? source->renderParameter() : nullptr;
    // An unknown row or a missing clip skips the gesture bookkeeping too, so the open flag is not
    // touched; the frame is still redrawn.
    if (entry && render) {
        if (gestureBegins(state))
            staticEditValue_ = (render.get()->*entry->get)();
        {
            ClipEditLock write(source, context_.project());
            (render.get()->*entry->set)(entry->scale * fraction + entry->offset);
        }
        // Rows 2 to 9 become undo types 39 to 46, between the mosaic's 37 and 38 and the
        // transition length's 47.
        if (state == 3)
            VEUndoRedoManager::shareInstance().updateSource(source, row + 37, staticEditValue_);
    }
    seekState(state);
}

void EditInspectorController::videoEditsViewDidRebackSourceRenderParameterInfo(const std::shared_ptr<VESource>& source,
                                                                          int row)
{
    const auto render = source ? source->renderParameter() : nullptr;
    // Row 1 has no slider in the table; here it stands for resetting them all.
    if (render && (row == 1 || colourRow(row))) {
        const auto defaults = VERenderParameter::defaultRenderParameter();
        ClipEditLock write(source, context_.project());
        // Copies the default through the same getter and setter pairs that the sliders use. Row 1
        // takes all eight entries, another row just its own.
        for (int each = 2; each <= 9; ++each)
            if (row == 1 || row == each)
                (render.get()->*colourRow(each)->set)((defaults.get()->*colourRow(each)->get)());
        // The table has no entry for the hue, as row 9 edits the tint, so the full reset puts it
        // back separately.
        if (row == 1)
            render->setHue(defaults->hue());
    }
    seekState(3);
}

// ---- Transitions on the timeline ----

namespace {

// A transition whose clips fit its place: two for one between clips, one or more for an end.
bool holdsItsClips(const VETrackTransition& transition)
{
    // After a true answer the list is not empty and holds no null, which is what lets callers use
    // front() and back() without testing them.
    const size_t needed = transition.transitionLocationType == VETrackTransition::kBetweenSources ? 2 : 1;
    return transition.transitionSources.size() >= needed &&
           std::all_of(transition.transitionSources.begin(), transition.transitionSources.end(),
                       [](const auto& clip) { return clip != nullptr; });
}

std::shared_ptr<VETransition> headOf(const std::shared_ptr<VESource>& clip)
{
    // Null at any step, be it no clip, no transition parameter or no head transition, gives null.
    return clip && clip->transitionParameter() ? clip->transitionParameter()->headTransition() : nullptr;
}

std::shared_ptr<VETransition> tailOf(const std::shared_ptr<VESource>& clip)
{
    return clip && clip->transitionParameter() ? clip->transitionParameter()->tailTransition() : nullptr;
}

} // namespace

void EditInspectorController::rebuildTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int32_t type)
{
    // Needs a transition that passed holdsItsClips, as front() is read here. The clips' halves are
    // rebuilt from the kind given and the transition as it stands, so callers change its duration
    // before calling.
    ClipEditLock write(transition->transitionSources.front(), context_.project());
    editor().changeTrackTransition(transition, type, transition->transitionLocationType);
}

void EditInspectorController::videoEditsViewDidDeleteTransition(const std::shared_ptr<VETrackTransition>& transition)
{
    if (!transition || !holdsItsClips(*transition))
        return;
    // The step keeps the kind; the clips keep halves of kind 0 with their split duration.
    const int32_t kind = transition->transitionType;
    rebuildTrackTransition(transition, 0);
    if (editor().timeline())
        editor().timeline()->updateSources({transition->transitionSources.front()});
    seekState(3);
    // The transition that was selected is gone, so the selection is emptied.
    EditorSelectManager::manager().setSelectedData(std::monostate{});
    // Setting the clip already shown makes the inspector load it again without the transition.
    if (editor().inspector())
        editor().inspector()->setSource(editor().inspector()->source());
    VEUndoRedoManager::shareInstance().removeTrackTransition(transition, kind);
}

void EditInspectorController::videoEditsViewDidTransitionVisiableStatusUpdate(
    const std::shared_ptr<VETrackTransition>& transition)
{
    if (!transition || !holdsItsClips(*transition))
        return;
    const auto& clips = transition->transitionSources;
    {
        ClipEditLock write(clips.front(), context_.project());
        if (transition->transitionLocationType == VETrackTransition::kBetweenSources) {
            // For a pair the tail of the first clip leads: if it is hidden and the head of the
            // second is not, both end up shown. Without a tail, neither half changes.
            const auto tail = tailOf(clips.front());
            if (tail) {
                tail->setHidden(!tail->isHidden());
                // The two halves agree afterwards, whatever they were.
                if (const auto head = headOf(clips.back()))
                    head->setHidden(tail->isHidden());
            }
        } else if (const auto half = transition->transitionLocationType == VETrackTransition::kTail
                       ? tailOf(clips.back())
                       : headOf(clips.front())) {
            // At an end of the track there is one half to flip: the last clip's tail for a tail
            // transition, the first clip's head otherwise.
            half->setHidden(!half->isHidden());
        }
    }
    seekState(3);
    if (editor().inspector())
        editor().inspector()->updateSourceState(3);
}

void EditInspectorController::videoEditsViewDidTransitionDurationChanged(
    const std::shared_ptr<VETrackTransition>& transition, double duration, int state)
{
    // Written as !(duration > 0) so that NaN is refused together with zero and negative lengths.
    if (!transition || !holdsItsClips(*transition) || !(duration > 0))
        return;
    if (gestureBegins(state))
        staticEditValue_ = transition->duration;
    // The transition's own length is set first, because the rebuild takes it from there for the
    // clips' halves. The old one was kept just above.
    transition->duration = duration;
    rebuildTrackTransition(transition, transition->transitionType);
    seekState(state);
    if (editor().inspector())
        editor().inspector()->updateSourceState(state);
    // Filed only when the length really differs; type 47 is the number replayTrackTransitionStep
    // looks for.
    if (state == 3 && duration != staticEditValue_)
        VEUndoRedoManager::shareInstance().updateTrackTransition(transition, 47, staticEditValue_);
}

double EditInspectorController::transitionResetDuration(const VETrackTransition& transition)
{
    // 1 s, but never longer than the clips it lies on.
    double bound = 1.0;
    // Clips of 0.6 s and 4 s give 0.6 s, and two clips of 3 s give 1 s. A missing clip or one
    // without length is passed over, as it would bring the bound down to 0.
    for (const auto& clip : transition.transitionSources)
        if (clip && clip->duration() > 0)
            bound = std::min(bound, clip->duration());
    return bound;
}

void EditInspectorController::videoEditsViewDidTransitionDurationReback(
    const std::shared_ptr<VETrackTransition>& transition)
{
    if (!transition || !holdsItsClips(*transition))
        return;
    // Same two steps as a change by hand: the length first, then the rebuild with the kind
    // unchanged.
    transition->duration = transitionResetDuration(*transition);
    rebuildTrackTransition(transition, transition->transitionType);
    seekState(3);
    if (editor().inspector())
        editor().inspector()->updateSourceState(3);
}

// ---- A clip's own transitions, from its Effects tab ----

namespace {

// The clip's head (side 1) or tail (side 2) transition; none for another side or a clip without it.
std::shared_ptr<VETransition> sideOf(const std::shared_ptr<VESource>& clip, int64_t side)
{
    return side == 1 ? headOf(clip) : side == 2 ? tailOf(clip) : nullptr;
}

} // namespace

// These act on the one clip: the neighbour's half of a pair keeps its kind, length and flag.
void EditInspectorController::videoEditsViewDidUpdateSourceTransitionDuration(const std::shared_ptr<VESource>& clip,
                                                                         unsigned side, double seconds, int state)
{
    // Null for a side other than 1 or 2 and for a clip without that transition, so one test covers
    // both.
    const auto transition = sideOf(clip, side);
    if (!transition || !(seconds > 0))
        return;
    if (gestureBegins(state))
        staticEditValue_ = transition->duration();
    {
        ClipEditLock write(clip, context_.project());
        transition->setDuration(seconds);
    }
    seekState(3);
    // Undo type 30 belongs to the head and 31 to the tail. A drag that comes back to its first
    // length files nothing.
    if (state == 3 && seconds != staticEditValue_)
        VEUndoRedoManager::shareInstance().updateSource(clip, side == 1 ? 30 : 31, staticEditValue_);
}

void EditInspectorController::videoEditsViewDidDeleteSourceTransition(int64_t side)
{
    // The call brings no clip, so it acts on the one the inspector shows.
    const auto clip = editor().inspector() ? editor().inspector()->source() : nullptr;
    if (const auto transition = sideOf(clip, side)) {
        ClipEditLock write(clip, context_.project());
        // Kind 0 stands for no transition; the object stays on the clip with its length.
        transition->setTransitionType(0);
    }
    if (clip && editor().timeline())
        editor().timeline()->updateSources({clip});
    seekState(3);
}

void EditInspectorController::videoEditsViewDidSourceTransitionVisiableStatusUpdated(
    const std::shared_ptr<VESource>& clip, bool tail)
{
    // The flag becomes the side number that sideOf expects, 2 for the tail and 1 for the head.
    const auto transition = sideOf(clip, tail ? 2 : 1);
    if (!transition)
        return;
    // The tab has flipped the flag; the step goes back to the value before the flip.
    VEUndoRedoManager::shareInstance().updateSource(clip, tail ? 33 : 32, !transition->isHidden());
    seekState(3);
}

void EditInspectorController::replayTrackTransitionStep(const VEUndoRedoModel& model)
{
    // The history put the timeline transition's kind or length back; its clips follow here.
    const bool kind = model.undoRedoModelSourceHandleType == VEUndoRedoModel::kTrackTransition;
    // The number 47 must match the one filed when the transition's length changes, or an undone
    // length would not reach the clips.
    const bool length = model.undoRedoModelSourceHandleType == VEUndoRedoModel::kValue && model.undoRedoModelSourceInfoHandleType == 47;
    // Steps of another kind, and those whose model type is not 1, are not about a timeline
    // transition and end here.
    if (model.undoRedoModelType != 1 || !(kind || length))
        return;
    const auto transition = model.dataAs<std::shared_ptr<VETrackTransition>>();
    if (!transition || !holdsItsClips(*transition))
        return;
    // By now the transition holds the restored kind and length, so rebuilding it with its own kind
    // passes both on to the clips.
    rebuildTrackTransition(transition, transition->transitionType);
    if (context_.player())
        context_.player()->updateSources(transition->transitionSources);
    if (editor().timeline())
        editor().timeline()->updateSources(transition->transitionSources);
}

// ---- Text style ----

void EditInspectorController::recordTextStyle(const std::shared_ptr<VETextSource>& text, const QVariantMap& style,
                                         const QRectF& frame)
{
    // One step gives back the style and the box it was laid out in.
    VEUndoRedoManager::shareInstance().updateSource(text, 1, style);
    // A change that leaves the box alone, such as a colour, files the style and no frame.
    if (text->baseFrame() != frame)
        VEUndoRedoManager::shareInstance().updateSource(text, 2, frame);
}

void EditInspectorController::textStyleEdit(const std::shared_ptr<VETextSource>& text,
                                       const std::function<void(VETextParameter&)>& change, bool fit)
{
    const auto style = text ? text->textParameter() : nullptr;
    if (!style)
        return;
    // Style and box are both read before the change, since afterwards the old ones could not be
    // recovered for the undo step.
    const QVariantMap before = style->dictionaryOfParameter();
    const QRectF frame = text->baseFrame();
    {
        ClipEditLock write(text, context_.project());
        change(*style);
    }
    // Called once the lock above has closed, because fitTextBox takes its own. It comes before the
    // redraw, so the viewer shows the text in its new box.
    if (fit)
        fitTextBox(text);
    seekState(3);
    // Files a step without checking whether the style changed; a caller that can be given the
    // present value has to test for it first.
    recordTextStyle(text, before, frame);
}

void EditInspectorController::textStyleGesture(const std::shared_ptr<VETextSource>& text, int state,
                                          const std::function<double(const VETextParameter&)>& read,
                                          const std::function<void(VETextParameter&)>& change, bool fit)
{
    const auto style = text ? text->textParameter() : nullptr;
    if (!style)
        return;
    if (gestureBegins(state)) {
        // Three things are kept: the number that tells whether the drag changed anything, the full
        // style for undo, and the box, which the fit can alter at each step.
        staticEditValue_ = read(*style);
        staticEditDict_ = style->dictionaryOfParameter();
        staticEditRect_ = text->baseFrame();
    }
    {
        ClipEditLock write(text, context_.project());
        change(*style);
    }
    if (fit)
        fitTextBox(text);
    // Moving steps redraw with their own state, so the viewer is told when the drag has ended.
    seekState(state);
    // A drag that ends where it began records nothing.
    if (state == 3 && read(*style) != staticEditValue_)
        recordTextStyle(text, staticEditDict_, staticEditRect_);
}

void EditInspectorController::videoEditsViewDidUpdateTextSource(const std::shared_ptr<VETextSource>& text,
                                                           const QVariantMap& originalStyle)
{
    // The style has already been changed when this is called, which is why the old one comes in as
    // an argument; the box is still the old one until the fit below.
    const auto style = text ? text->textParameter() : nullptr;
    if (!style)
        return;
    // Bold, italic and underline change the face: its words need the box
    // fitted to them as after any other change of font, or the wider ones
    // wrap below the box and are not drawn.
    const QRectF box = text->baseFrame();
    fitTextBox(text);
    seekState(3);
    // An empty map means the caller has no earlier style to go back to, so nothing is filed; the
    // same holds when the style ended up equal.
    if (!originalStyle.isEmpty() && style->dictionaryOfParameter() != originalStyle)
        recordTextStyle(text, originalStyle, box);
}

void EditInspectorController::videoEditsViewDidUpdateTextStrokeEnabled(const std::shared_ptr<VETextSource>& text,
                                                                  const QColor& color, double thickness)
{
    textStyleEdit(
        text,
        [color, thickness](VETextParameter& style) {
            // One click flips the outline. Switching on takes the colour and thickness passed in;
            // switching off makes the colour transparent and the thickness 0. The earlier values
            // survive in the undo step, not in the style.
            const bool on = !style.textStrokeEnabled();
            style.setTextStrokeEnabled(on);
            style.setOutlineColor(on ? color : QColor(Qt::transparent));
            style.setThickness(on ? thickness : 0);
        },
        false);
}

void EditInspectorController::videoEditsViewDidUpdateTextBackEnabled(const std::shared_ptr<VETextSource>& text,
                                                                const QColor& color)
{
    textStyleEdit(
        text,
        [color](VETextParameter& style) {
            // The background flips in the same way as the outline: the given colour when on,
            // transparent when off.
            const bool on = !style.textBackgroundEnabled();
            style.setTextBackgroundEnabled(on);
            style.setFieldColor(on ? color : QColor(Qt::transparent));
        },
        false);
}

void EditInspectorController::videoEditsViewDidUpdateSourceWithTextAlignment(const std::shared_ptr<VETextSource>& text,
                                                                        int64_t alignment)
{
    textStyleEdit(text, [alignment](VETextParameter& style) { style.setTextAligment(alignment); }, false);
}

void EditInspectorController::videoEditsViewDidSelectTextColor(const std::shared_ptr<VETextSource>& text,
                                                          const QColor& color)
{
    // Choosing the colour the text already has stops here, as textStyleEdit would file a step that
    // changes nothing.
    if (!text || !text->textParameter() || text->textParameter()->textColor() == color)
        return;
    textStyleEdit(text, [color](VETextParameter& style) { style.setTextColor(color); }, false);
}

void EditInspectorController::videoEditsViewDidUpdateSourceTextStrokeColor(const std::shared_ptr<VETextSource>& text,
                                                                      const QColor& color)
{
    textStyleEdit(text, [color](VETextParameter& style) { style.setOutlineColor(color); }, false);
}

void EditInspectorController::videoEditsViewDidUpdateSourceTextBackgroundColor(
    const std::shared_ptr<VETextSource>& text, const QColor& color)
{
    textStyleEdit(text, [color](VETextParameter& style) { style.setFieldColor(color); }, false);
}

void EditInspectorController::videoEditsViewDidUpdateSourceTextLineHeight(const std::shared_ptr<VETextSource>& text,
                                                                     double spacing, int state)
{
    // The first lambda reads the value that decides whether the drag changed anything, the second
    // writes it. The final true refits the box, since line spacing changes the height of the text.
    textStyleGesture(
        text, state, [](const VETextParameter& style) { return style.lineSpacing(); },
        [spacing](VETextParameter& style) { style.setLineSpacing(spacing); }, true);
}

void EditInspectorController::videoEditsViewDidUpdateSourceTextKern(const std::shared_ptr<VETextSource>& text,
                                                                    double kern, int state)
{
    // Letter spacing changes the width of the text, so the box is refitted at each step here too.
    textStyleGesture(
        text, state, [](const VETextParameter& style) { return style.kern(); },
        [kern](VETextParameter& style) { style.setKern(kern); }, true);
}

void EditInspectorController::videoEditsViewDidUpdateSourceTextStrokeSize(const std::shared_ptr<VETextSource>& text,
                                                                     double thickness, int state)
{
    // The outline's thickness does not refit the box, so the end files a style step without a
    // frame.
    textStyleGesture(
        text, state, [](const VETextParameter& style) { return style.thickness(); },
        [thickness](VETextParameter& style) { style.setThickness(thickness); }, false);
}

void EditInspectorController::videoEditsViewDidUpdateSourceChangeTextFont(const std::shared_ptr<VETextSource>& text,
                                                                     const std::optional<QVariantMap>& originalStyle,
                                                                     int state)
{
    if (!text)
        return;
    // The tab has set the font already; the box before this gesture's first fit is the one to give back.
    if (gestureBegins(state))
        staticEditRect_ = text->baseFrame();
    // Fitted on each step, as every font tried can need another size; undo goes back to the box
    // kept at the begin.
    fitTextBox(text);
    seekState(state);
    // Without an earlier style from the tab the font still shows, but no undo step is filed.
    if (state == 3 && originalStyle)
        recordTextStyle(text, *originalStyle, staticEditRect_);
}

// The history's steps that change what a clip looks or sounds like. Almost
// every inverse puts the old value back itself; the editor only redraws.
// Everything the render and audio threads read is written under the
// project's edit lock, and parameter objects are replaced, never freed
// under a reader.
#include "editing/VEUndoRedoManager.h"
#include "editing/ClipEditLock.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETransitionParameter.h"

#include <algorithm>
#include <optional>

namespace {

// A null animation yields a default-constructed VEAnimation, so callers always get an object of
// their own and can store it in a clip without checking.
std::shared_ptr<VEAnimation> animationCopy(const std::shared_ptr<VEAnimation>& animation)
{
    return animation ? animation->copy() : std::make_shared<VEAnimation>();
}

constexpr int kTransform = VEKeyFramesParameter::kKindTransform;
constexpr int kCrop = VEKeyFramesParameter::kKindCrop;
constexpr int kAudio = VEKeyFramesParameter::kKindAudio;

// A clip without a keyframe parameter counts the same as one whose point list is empty. The
// placement and crop steps use this to choose between writing into a point and writing into the
// clip itself.
bool hasKeyframes(const VESource& source)
{
    return source.keyFramesParameter() && !source.keyFramesParameter()->keyframePoints().empty();
}

} // namespace

// The last stage of nearly every inverse here: it describes what was just changed in a model and
// posts it. The values travel as std::any, so a reader must cast to the exact type stored, for
// instance a shared_ptr to VESource for a clip step but a shared_ptr to VETrackTransition for a
// track transition step. The model is filled before post() and the status refreshed after it.
void VEUndoRedoManager::postClipStep(int64_t handle, std::any data, std::any parameter, std::any data2)
{
    auto model = record(1);
    model->undoRedoModelSourceHandleType = handle;
    model->data = std::move(data);
    model->data2 = std::move(data2);
    model->parameter = std::move(parameter);
    post(model);
    updateStatus();
}

// ---- Placement and crop --------------------------------------------------------------------

void VEUndoRedoManager::changeSourceTransiform(const std::shared_ptr<VESource>& source, double time,
                                               const QPointF& scaleSize, const QPointF& position, double rotation,
                                               bool isContainKeyframe)
{
    // The arguments are written back on undo, so the caller passes the state to return to, not the
    // new one. Capturing by value copies what the reference parameters refer to and shares
    // ownership of the clip, which keeps it alive for as long as the step exists.
    registerUndo([=] {
        shareInstance().backChangeSourceTransiform(source, time, scaleSize, position, rotation, isContainKeyframe);
    });
    updateStatus();
}

// Runs for undo and redo alike: it reads the present placement, registers itself with those values
// as the opposite step, then writes the values it was given. isContainKeyframe tells, for a clip
// with keyframes, whether a transform point should exist at this time afterwards; true writes one,
// false removes it.
void VEUndoRedoManager::backChangeSourceTransiform(const std::shared_ptr<VESource>& source, double time,
                                                   const QPointF& scaleSize, const QPointF& position,
                                                   double rotation, bool isContainKeyframe)
{
    if (!source) {
        // Even without a clip an opposite step is registered, so undo and redo stay paired.
        // Nothing is posted in this case.
        registerUndo([=] { shareInstance().backChangeSourceTransiform(nullptr, time, {}, {}, 0, false); });
        updateStatus();
        return;
    }
    ClipEditLock edit(source);
    if (hasKeyframes(*source)) {
        const auto keyframes = source->keyFramesParameter();
        auto point = keyframes->fetchKeyframePointWithTime(time, kTransform);
        // Decides what the opposite step does. Writing over an existing point gives true, so the
        // old values are written back; writing where no point was gives false, so the new point is
        // removed again; removing gives true, so the point is put back.
        const bool opposite = isContainKeyframe ? point != nullptr : true;
        if (!point)
            point = KeyValuesModel::fetchKeyFramesWithSource(*source, time);
        // The three values are copied out before anything is written, because the point may be the
        // clip's own and the lines below change its transform in place. Holding on to the
        // transform pointer would make the opposite step see the new values.
        const auto& present = point->transform();
        const QPointF presentScale = present ? present->scale : QPointF();
        const QPointF presentPosition = present ? present->position : QPointF();
        const double presentRotation = present ? present->rotate : 0;
        registerUndo([=] {
            shareInstance().backChangeSourceTransiform(source, time, presentScale, presentPosition, presentRotation,
                                                       opposite);
        });
        if (isContainKeyframe) {
            // A point can exist without a transform part, for instance when it only carries a
            // crop, so the part is created before it is filled.
            if (!point->transform())
                point->setTransform(std::make_shared<VEKeyFramesTransform>());
            point->transform()->position = position;
            point->transform()->scale = scaleSize;
            point->transform()->rotate = rotation;
            KeyValuesModel::setKeyFrameParameterTime(time, *source, kTransform, point, true);
        } else {
            keyframes->removeKeyframePoint(point, kTransform);
        }
    } else {
        // With no keyframes the values still come from the same lookup as above, so both branches
        // record scale, position and rotation in the same terms.
        const auto present = KeyValuesModel::fetchKeyFramesWithSource(*source, time);
        const QPointF presentScale = present->transform() ? present->transform()->scale : QPointF();
        const QPointF presentPosition = present->transform() ? present->transform()->position : QPointF();
        const double presentRotation = present->transform() ? present->transform()->rotate : 0;
        registerUndo([=] {
            shareInstance().backChangeSourceTransiform(source, time, presentScale, presentPosition, presentRotation,
                                                       false);
        });
        source->transformParameter()->setScalePoint(scaleSize);
        // Position is the top left corner of the base frame. moveTopLeft keeps the size, so a
        // frame at (0, 0) of 100 by 50 moved to (20, 10) is still 100 by 50.
        QRectF frame = source->baseFrame();
        frame.moveTopLeft(position);
        source->setBaseFrame(frame);
        source->transformParameter()->setRotate(static_cast<float>(rotation));
    }
    // The lock is given up before posting, so that whatever reacts to the step does not run while
    // this method still holds the clip.
    edit.lock.reset();
    postClipStep(VEUndoRedoModel::kTransform, source);
}

// Whether a crop point exists is looked up now, when the edit is recorded, and kept in the step.
// If one is there, undo writes cropRect into it; if not, undo on a clip with keyframes removes the
// crop point at that time.
void VEUndoRedoManager::changeCropFilter(const std::shared_ptr<VESource>& source, double time, const QRectF& cropRect)
{
    const bool contains = source && source->keyFramesParameter()
        && source->keyFramesParameter()->fetchKeyframePointWithTime(time, kCrop) != nullptr;
    registerUndo([=] { shareInstance().backChangeCropFilter(source, time, cropRect, contains); });
    updateStatus();
}

// The crop counterpart of backChangeSourceTransiform, with the same meaning of isContainKeyframe.
// A null clip is not turned away early here: it falls into the branch without keyframes, writes
// nothing, and still registers its opposite and posts.
void VEUndoRedoManager::backChangeCropFilter(const std::shared_ptr<VESource>& source, double time,
                                             const QRectF& cropRect, bool isContainKeyframe)
{
    // Optional because the clip may be null, and because the lock has to end before the step is
    // posted at the bottom while covering both branches.
    std::optional<ClipEditLock> edit;
    if (source)
        edit.emplace(source);
    const auto crop = source ? source->renderParameter()->cropFilter() : nullptr;
    if (source && hasKeyframes(*source)) {
        const auto keyframes = source->keyFramesParameter();
        auto point = keyframes->fetchKeyframePointWithTime(time, kCrop);
        // Same rule as for placement: with isContainKeyframe true and no crop point at this time,
        // the opposite is false and takes the new point out again.
        const bool opposite = isContainKeyframe ? point != nullptr : true;
        if (!point)
            point = KeyValuesModel::fetchKeyFramesWithSource(*source, time);
        // The rectangle is copied before the point is changed in place below. A point without a
        // crop part is recorded as a null rectangle.
        const QRectF present = point->tailor() ? point->tailor()->tailor : QRectF();
        registerUndo([=] { shareInstance().backChangeCropFilter(source, time, present, opposite); });
        if (isContainKeyframe) {
            if (!point->tailor())
                point->setTailor(std::make_shared<VEKeyFramesTailor>());
            point->tailor()->tailor = cropRect;
            KeyValuesModel::setKeyFrameParameterTime(time, *source, kCrop, point, true);
        } else {
            keyframes->removeKeyframePoint(point, kCrop);
        }
    } else {
        // Without a crop filter there is nothing to write: a null rectangle is recorded, and the
        // step is still registered and posted so that the history keeps its order.
        const QRectF present = crop ? crop->cropRect() : QRectF();
        registerUndo([=] { shareInstance().backChangeCropFilter(source, time, present, false); });
        if (crop)
            crop->setCropRect(cropRect);
    }
    edit.reset();
    postClipStep(VEUndoRedoModel::kCrop, source);
}

// ---- Transitions --------------------------------------------------------------------------

void VEUndoRedoManager::addTrackTransition(const std::shared_ptr<VETrackTransition>& transition,
                                           int32_t transitionType)
{
    // transitionType is the type that undo puts back, so it has to be the one from before the
    // edit.
    registerUndo([=] { shareInstance().backAddTrackTransition(transition, transitionType); });
    updateStatus();
}

// Swaps the stored type with the given one. If the transition now has type 7 and the step carries
// 0, the step writes 0 and registers 7 for the way back.
void VEUndoRedoManager::backAddTrackTransition(const std::shared_ptr<VETrackTransition>& transition,
                                               int32_t transitionType)
{
    const int32_t present = transition ? transition->transitionType : 0;
    registerUndo([=] { shareInstance().backAddTrackTransition(transition, present); });
    if (transition)
        transition->transitionType = transitionType;
    // The cast fixes the type held in the std::any: a reader has to ask for uint32_t, since asking
    // for int32_t would fail.
    postClipStep(VEUndoRedoModel::kTrackTransition, transition, static_cast<uint32_t>(transitionType));
}

void VEUndoRedoManager::removeTrackTransition(const std::shared_ptr<VETrackTransition>& transition,
                                              int32_t transitionType)
{
    registerUndo([=] { shareInstance().backRemoveTrackTransition(transition, transitionType); });
    updateStatus();
}

// Unlike backAddTrackTransition, this leaves the transition object untouched and only hands the
// type on in the posted step, so whoever handles the step has to apply it.
void VEUndoRedoManager::backRemoveTrackTransition(const std::shared_ptr<VETrackTransition>& transition,
                                                  int32_t transitionType)
{
    // Alternates between the type and 0. A step carrying 5 registers 0; when that one runs, it
    // registers whatever type the transition object holds at that moment. A null transition gives
    // 0.
    const int32_t opposite = transitionType != 0 ? 0 : (transition ? transition->transitionType : 0);
    registerUndo([=] { shareInstance().backRemoveTrackTransition(transition, opposite); });
    postClipStep(VEUndoRedoModel::kTrackTransition, transition, static_cast<uint32_t>(transitionType));
}

// Adds a step only while a group is open and no undo or redo is running. During a replay
// backClearTransitionHalves registers its own opposite, so recording here as well would add a
// second step for the same halves.
void VEUndoRedoManager::clearTransitionHalves(const HalfList& before)
{
    // Only as part of the edit that parted the clips.
    if (before.empty() || m_open.empty() || m_replay != Replay::None)
        return;
    registerUndo([before] { shareInstance().backClearTransitionHalves(before); });
}

// Puts back the type and duration of each listed transition side. The work is handed to
// afterGroupSteps rather than done at once, so the list is captured by value to outlive this call.
void VEUndoRedoManager::backClearTransitionHalves(const HalfList& halves)
{
    afterGroupSteps([halves] {
        HalfList present;
        std::shared_ptr<VEProject> project;
        for (const TransitionHalf& half : halves) {
            const auto transitions = half.source ? half.source->transitionParameter() : nullptr;
            const auto end = !transitions ? nullptr : half.isHead ? transitions->headTransition() : transitions->tailTransition();
            // A clip that is null, has no transition parameter or lacks this side is skipped, and
            // is also left out of the opposite step.
            if (!end)
                continue;
            // The present values are saved before they are overwritten. A half now at type 0 that
            // gets type 4 back is kept here as 0, so the opposite step sets it to 0 again.
            present.push_back({half.source, half.isHead, end->transitionType(), end->duration()});
            ClipEditLock edit(half.source);
            end->setTransitionType(half.transitionType);
            end->setDuration(half.duration);
            // One project is enough for the save below; it comes from the first changed half that
            // has one.
            if (!project)
                project = half.source->project();
        }
        // Registered inside the deferred work because the present values are known only once it
        // runs.
        shareInstance().registerUndo([present] { shareInstance().backClearTransitionHalves(present); });
        // Saved once, after all halves are written and each clip's lock has been released.
        if (project)
            project->save(true);
        shareInstance().updateStatus();
    });
}

namespace {

// Puts a new transition made from the kept copy on one side of the clip,
// keeping the side's present location; the copy itself stays the step's.
std::shared_ptr<VETransition> restored(const std::shared_ptr<VETransition>& kept, int32_t type,
                                       const std::shared_ptr<VETransition>& present)
{
    auto transition = std::make_shared<VETransition>();
    transition->setDuration(kept->duration());
    transition->setTransitionType(type);
    if (present)
        transition->setSourceLocationType(present->sourceLocationType());
    return transition;
}

// A null head or tail leaves that side as it is, so a removal that touched one side cannot disturb
// the other. The transition parameter is created when the clip has none, since both setters need
// it.
void putTransitions(const std::shared_ptr<VESource>& source, const std::shared_ptr<VETransition>& head,
                    int32_t headType, const std::shared_ptr<VETransition>& tail, int32_t tailType)
{
    if (!source)
        return;
    ClipEditLock edit(source);
    auto parameter = source->transitionParameter();
    if (!parameter) {
        parameter = std::make_shared<VETransitionParameter>();
        source->setTransitionParameter(parameter);
    }
    if (head)
        parameter->setHeadTransition(restored(head, headType, parameter->headTransition()));
    if (tail)
        parameter->setTailTransition(restored(tail, tailType, parameter->tailTransition()));
}

} // namespace

// The transitions handed in are kept as patterns for the whole life of the step. They must still
// hold their original type and duration whenever undo or redo runs, because backAddSource reads
// the type from them again.
void VEUndoRedoManager::removeSource(const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VETransition>& headTransition, int32_t headTransitionType,
                                     const std::shared_ptr<VETransition>& tailTransition, int32_t tailTransitionType)
{
    registerUndo([=] {
        shareInstance().backRemoveSource(source, headTransition, headTransitionType, tailTransition,
                                         tailTransitionType);
    });
    updateStatus();
}

// Undoes the removal by giving the clip transitions of the stored types. The opposite uses the
// same patterns with type 0 for both sides, which is how redo clears them while leaving the
// durations equal.
void VEUndoRedoManager::backRemoveSource(const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VETransition>& headTransition,
                                         int32_t headTransitionType,
                                         const std::shared_ptr<VETransition>& tailTransition,
                                         int32_t tailTransitionType)
{
    registerUndo([=] { shareInstance().backAddSource(source, headTransition, 0, tailTransition, 0); });
    putTransitions(source, headTransition, headTransitionType, tailTransition, tailTransitionType);
    postClipStep(VEUndoRedoModel::kOwnTransitions, source);
}

// The redo side of backRemoveSource. With a head pattern of type 3 and 0 passed in, the clip gets
// a head of type 0, and the registered step reads 3 back from the pattern. This works because the
// clip receives new objects and the pattern is never written.
void VEUndoRedoManager::backAddSource(const std::shared_ptr<VESource>& source,
                                      const std::shared_ptr<VETransition>& headTransition, int32_t headTransitionType,
                                      const std::shared_ptr<VETransition>& tailTransition, int32_t tailTransitionType)
{
    registerUndo([=] {
        shareInstance().backRemoveSource(source, headTransition,
                                         headTransition ? headTransition->transitionType() : 0, tailTransition,
                                         tailTransition ? tailTransition->transitionType() : 0);
    });
    putTransitions(source, headTransition, headTransitionType, tailTransition, tailTransitionType);
    postClipStep(VEUndoRedoModel::kOwnTransitions, source);
}

void VEUndoRedoManager::changeTrackTransitionDuration(const std::shared_ptr<VETrackTransition>& transition,
                                                      double duration)
{
    registerUndo([=] { shareInstance().backChangeTrackTransitionDuration(transition, duration); });
    updateStatus();
}

// Exchanges the given duration with the present one, so a single method serves both directions. A
// null transition records 0 and writes nothing, but is still posted.
void VEUndoRedoManager::backChangeTrackTransitionDuration(const std::shared_ptr<VETrackTransition>& transition,
                                                          double duration)
{
    const double present = transition ? transition->duration : 0;
    registerUndo([=] { shareInstance().backChangeTrackTransitionDuration(transition, present); });
    if (transition)
        transition->duration = duration;
    postClipStep(VEUndoRedoModel::kTrackTransitionDuration, transition);
}

// ---- Filters ----------------------------------------------------------------------------

void VEUndoRedoManager::addFilter(const std::shared_ptr<VESource>& source, const FilterList& filters)
{
    const FilterList kept = filters;
    registerUndo([=] { shareInstance().backAddFilter(source, kept); });
    updateStatus();
}

// The filters listed are the ones undo will append to the clip again, so the same objects have to
// be passed that were taken out.
void VEUndoRedoManager::removeFilter(const std::shared_ptr<VESource>& source, const FilterList& filters)
{
    const FilterList kept = filters;
    registerUndo([=] { shareInstance().backRemoveFilter(source, kept); });
    updateStatus();
}

// The name refers to the edit being undone, so this one takes filters out. They are matched by
// pointer, not by content, and every occurrence goes: an equal filter held in another object
// stays.
void VEUndoRedoManager::backAddFilter(const std::shared_ptr<VESource>& source, const FilterList& filters)
{
    const FilterList kept = filters;
    registerUndo([=] { shareInstance().backRemoveFilter(source, kept); });
    if (source) {
        ClipEditLock edit(source);
        auto& list = source->renderParameter()->filters();
        for (const auto& filter : filters)
            list.erase(std::remove(list.begin(), list.end(), filter), list.end());
    }
    postClipStep(VEUndoRedoModel::kFilter, source);
}

// Undoes a removal by appending the same filter objects in the order of the list. Sharing the
// objects instead of copying them is what lets backAddFilter find them again by pointer.
void VEUndoRedoManager::backRemoveFilter(const std::shared_ptr<VESource>& source, const FilterList& filters)
{
    const FilterList kept = filters;
    registerUndo([=] { shareInstance().backAddFilter(source, kept); });
    if (source) {
        ClipEditLock edit(source);
        auto& list = source->renderParameter()->filters();
        for (const auto& filter : filters) {
            if (filter)
                list.push_back(filter);
        }
    }
    postClipStep(VEUndoRedoModel::kFilter, source);
}

void VEUndoRedoManager::changeFilterIntensity(const std::shared_ptr<VESource>& source,
                                              const std::shared_ptr<VEFilterSource>& filter)
{
    registerUndo([=] { shareInstance().backChangeFilterIntensity(source, filter); });
    updateStatus();
}

// Works on the clip's first filter only, using the passed filter as a carrier for the other
// intensity. With the clip at 0.8 and the carrier at 0.3, the clip becomes 0.3 and the carrier
// 0.8, so the same step run again reverses it. The carrier must be a different object from the
// clip's first filter, or the exchange changes nothing.
void VEUndoRedoManager::backChangeFilterIntensity(const std::shared_ptr<VESource>& source,
                                                  const std::shared_ptr<VEFilterSource>& filter)
{
    if (source && filter && !source->renderParameter()->filters().empty()) {
        ClipEditLock edit(source);
        const auto& first = source->renderParameter()->filters().front();
        const float present = first->intensity();
        first->setIntensity(filter->intensity());
        filter->setIntensity(present);
    }
    registerUndo([=] { shareInstance().backChangeFilterIntensity(source, filter); });
    postClipStep(VEUndoRedoModel::kFilter, source);
}

void VEUndoRedoManager::replaceSource(const std::shared_ptr<VESource>& source,
                                      const std::shared_ptr<VEFilterSource>& withFilter,
                                      const std::shared_ptr<VEFilterSource>& originalFilter)
{
    registerUndo([=] { shareInstance().backReplaceSource(source, withFilter, originalFilter); });
    updateStatus();
}

// Takes withFilter out by pointer and appends originalFilter; the opposite is the same method with
// the two swapped. Either may be null, which turns the step into a plain removal or a plain
// addition.
void VEUndoRedoManager::backReplaceSource(const std::shared_ptr<VESource>& source,
                                          const std::shared_ptr<VEFilterSource>& withFilter,
                                          const std::shared_ptr<VEFilterSource>& originalFilter)
{
    if (source) {
        ClipEditLock edit(source);
        auto& list = source->renderParameter()->filters();
        if (withFilter)
            list.erase(std::remove(list.begin(), list.end(), withFilter), list.end());
        if (originalFilter)
            list.push_back(originalFilter);
    }
    registerUndo([=] { shareInstance().backReplaceSource(source, originalFilter, withFilter); });
    postClipStep(VEUndoRedoModel::kFilter, source);
}

// ---- Animations, speed, volume ------------------------------------------------------------

namespace {

// The clip takes a copy of the kept animation; the one it had goes to the
// opposite step, which no later edit of the clip reaches any more.
std::shared_ptr<VEAnimation> swapAnimation(const std::shared_ptr<VESource>& source,
                                           const std::shared_ptr<VEAnimation>& animation)
{
    if (!source)
        return nullptr;
    ClipEditLock edit(source);
    auto present = source->animation();
    // The clip gets a copy so that later edits of its animation cannot reach the object held by
    // the step. A null animation becomes a default one, so a clip that had none ends up with an
    // empty object instead of null.
    source->setAnimation(animationCopy(animation));
    return present;
}

} // namespace

void VEUndoRedoManager::addAnimation(const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VEAnimation>& animation)
{
    registerUndo([=] { shareInstance().backAddAnimation(source, animation); });
    updateStatus();
}

void VEUndoRedoManager::removeAnimation(const std::shared_ptr<VESource>& source,
                                        const std::shared_ptr<VEAnimation>& animation)
{
    registerUndo([=] { shareInstance().backRemoveAnimation(source, animation); });
    updateStatus();
}

void VEUndoRedoManager::changeAnimationDuration(const std::shared_ptr<VESource>& source,
                                                const std::shared_ptr<VEAnimation>& animation)
{
    registerUndo([=] { shareInstance().backChangeAnimationDuration(source, animation); });
    updateStatus();
}

// The swap has to come before registerUndo, since the opposite step carries the animation it
// returns. Running the method again with that animation brings back the other state.
void VEUndoRedoManager::backAddAnimation(const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VEAnimation>& animation)
{
    const auto present = swapAnimation(source, animation);
    registerUndo([=] { shareInstance().backAddAnimation(source, present); });
    postClipStep(VEUndoRedoModel::kAnimation, source);
}

void VEUndoRedoManager::backRemoveAnimation(const std::shared_ptr<VESource>& source,
                                            const std::shared_ptr<VEAnimation>& animation)
{
    const auto present = swapAnimation(source, animation);
    registerUndo([=] { shareInstance().backRemoveAnimation(source, present); });
    postClipStep(VEUndoRedoModel::kAnimation, source);
}

// Exchanges the whole animation, not just its duration. It differs from the add and remove steps
// in posting kAnimationDuration, which lets the receiver tell the two kinds apart.
void VEUndoRedoManager::backChangeAnimationDuration(const std::shared_ptr<VESource>& source,
                                                    const std::shared_ptr<VEAnimation>& animation)
{
    const auto present = swapAnimation(source, animation);
    registerUndo([=] { shareInstance().backChangeAnimationDuration(source, present); });
    postClipStep(VEUndoRedoModel::kAnimationDuration, source);
}

void VEUndoRedoManager::changeSpeed(const std::shared_ptr<VESource>& source, double speed,
                                    const QVariantMap& parameter)
{
    registerUndo([=] { shareInstance().backChangeSpeed(source, speed, parameter); });
    updateStatus();
}

// parameter describes the change being taken back, not the one to make, so it is reversed before
// use. The reversed set is both posted for this run and registered, and the next run reverses it
// once more to get the first direction again.
void VEUndoRedoManager::backChangeSpeed(const std::shared_ptr<VESource>& source, double speed,
                                        const QVariantMap& parameter)
{
    const QVariantMap reversed = reversedChangeSet(parameter);
    auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(source);
    // A source that is not a VEPlaybackSource has no speed: 0 is recorded as a placeholder and no
    // later run writes it, because the same cast fails there too.
    const double present = playback ? playback->speed() : 0;
    registerUndo([=] { shareInstance().backChangeSpeed(source, present, reversed); });
    if (playback) {
        ClipEditLock edit(source);
        playback->setSpeed(speed);
    }
    postClipStep(VEUndoRedoModel::kSpeed, source, reversed);
}

void VEUndoRedoManager::changeSourceVolume(const std::shared_ptr<VESource>& source, float volume)
{
    registerUndo([=] { shareInstance().backChangeSourceVolume(source, volume); });
    updateStatus();
}

// Exchanges the given volume with the present one. A source without audio parameters records 0 and
// is left alone, but the step is still registered and posted.
void VEUndoRedoManager::backChangeSourceVolume(const std::shared_ptr<VESource>& source, float volume)
{
    auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(source);
    const auto sound = playback ? playback->audioRenderParameter() : nullptr;
    const float present = sound ? sound->volume() : 0.0F;
    registerUndo([=] { shareInstance().backChangeSourceVolume(source, present); });
    if (sound) {
        ClipEditLock edit(source);
        sound->setVolume(volume);
    }
    postClipStep(VEUndoRedoModel::kVolume, source);
}

// ---- Keyframes ----------------------------------------------------------------------------

void VEUndoRedoManager::removeKeyframe(const std::shared_ptr<VESource>& source, const KeyframeList& keyframePoints)
{
    registerUndo([=] { shareInstance().backAddKeyframe(source, keyframePoints); });
    updateStatus();
}

// Puts every point of the list back at its own time. The same point objects go on to the opposite
// step, which hands them to removeKeyframePoint.
void VEUndoRedoManager::backAddKeyframe(const std::shared_ptr<VESource>& source, const KeyframeList& keyframePoints)
{
    registerUndo([=] { shareInstance().backRemoveKeyframe(source, keyframePoints); });
    if (source) {
        ClipEditLock edit(source);
        for (const auto& point : keyframePoints) {
            if (!point)
                continue;
            // A bit mask of the parts a point carries, each written under its own kind. A value of
            // 5 is 1 plus 4, so the transform and audio parts are set and the crop is left out.
            const int64_t parts = point->keyFramesPointType();
            if (parts & 1)
                KeyValuesModel::setKeyFrameParameterTime(point->time(), *source, kTransform, point, true);
            if (parts & 2)
                KeyValuesModel::setKeyFrameParameterTime(point->time(), *source, kCrop, point, true);
            if (parts & 4)
                KeyValuesModel::setKeyFrameParameterTime(point->time(), *source, kAudio, point, true);
        }
    }
    postClipStep(VEUndoRedoModel::kKeyframes, source);
}

// Calls removeKeyframePoint without a kind, where the overload for a single point names one. It
// posts kKeyframesRemoved, so a receiver can tell it from the step that puts points back.
void VEUndoRedoManager::backRemoveKeyframe(const std::shared_ptr<VESource>& source,
                                           const KeyframeList& keyframePoints)
{
    registerUndo([=] { shareInstance().backAddKeyframe(source, keyframePoints); });
    if (source && source->keyFramesParameter()) {
        ClipEditLock edit(source);
        for (const auto& point : keyframePoints) {
            if (point)
                source->keyFramesParameter()->removeKeyframePoint(point);
        }
    }
    postClipStep(VEUndoRedoModel::kKeyframesRemoved, source);
}

void VEUndoRedoManager::addKeyframe(const std::shared_ptr<VESource>& source,
                                    const std::shared_ptr<VEKeyFramesPoint>& keyframePoint, int type)
{
    registerUndo([=] { shareInstance().backAddKeyframe(source, keyframePoint, type); });
    updateStatus();
}

void VEUndoRedoManager::removeKeyframe(const std::shared_ptr<VESource>& source,
                                       const std::shared_ptr<VEKeyFramesPoint>& keyframePoint, int type)
{
    registerUndo([=] { shareInstance().backRemoveKeyframe(source, keyframePoint, type); });
    updateStatus();
}

// Undoes the adding of one point, so here this name means removal, and only for the given kind. A
// clip without a keyframe parameter has nothing to remove, yet the step is still registered and
// posted.
void VEUndoRedoManager::backAddKeyframe(const std::shared_ptr<VESource>& source,
                                        const std::shared_ptr<VEKeyFramesPoint>& keyframePoint, int type)
{
    registerUndo([=] { shareInstance().backRemoveKeyframe(source, keyframePoint, type); });
    if (source && keyframePoint && source->keyFramesParameter()) {
        ClipEditLock edit(source);
        source->keyFramesParameter()->removeKeyframePoint(keyframePoint, type);
    }
    postClipStep(VEUndoRedoModel::kKeyframes, source);
}

// Writes the point back at the time it holds itself, for one kind only. Its time must therefore
// still be the one it had when the step was recorded.
void VEUndoRedoManager::backRemoveKeyframe(const std::shared_ptr<VESource>& source,
                                           const std::shared_ptr<VEKeyFramesPoint>& keyframePoint, int type)
{
    registerUndo([=] { shareInstance().backAddKeyframe(source, keyframePoint, type); });
    if (source && keyframePoint) {
        ClipEditLock edit(source);
        KeyValuesModel::setKeyFrameParameterTime(keyframePoint->time(), *source, type, keyframePoint, true);
    }
    postClipStep(VEUndoRedoModel::kKeyframes, source);
}

// ---- All effects at once ------------------------------------------------------------------

void VEUndoRedoManager::removeSourceEffect(const std::shared_ptr<VESource>& source, const FilterList& filters,
                                           const QVariantMap& animation)
{
    registerUndo([=] { shareInstance().backRemoveSourceEffect(source, filters, animation); });
    updateStatus();
}

// Replaces the clip's filter list as a whole, so filters present at this moment are dropped rather
// than merged. The animation is built anew from its dictionary on each run, so the clip never
// shares an animation object with the step.
void VEUndoRedoManager::backRemoveSourceEffect(const std::shared_ptr<VESource>& source, const FilterList& filters,
                                               const QVariantMap& animation)
{
    registerUndo([=] { shareInstance().backAddSourceEffect(source, filters, animation); });
    if (source) {
        ClipEditLock edit(source);
        source->renderParameter()->setFilters(filters);
        source->setAnimation(VEAnimation::initWithParameterDictionary(animation));
    }
    postClipStep(VEUndoRedoModel::kSourceEffect, source);
}

// The redo side: clears filters and animation. It passes on the filters and dictionary it was
// given instead of reading the clip, so repeated undo and redo keep returning to the same recorded
// state.
void VEUndoRedoManager::backAddSourceEffect(const std::shared_ptr<VESource>& source, const FilterList& filters,
                                            const QVariantMap& animation)
{
    registerUndo([=] { shareInstance().backRemoveSourceEffect(source, filters, animation); });
    if (source) {
        ClipEditLock edit(source);
        source->renderParameter()->setFilters({});
        // A new animation object: the render thread may hold the present one.
        auto cleared = animationCopy(source->animation());
        // Only the four type fields are set to 0; whatever else the copy took from the present
        // animation stays as it was. The object is finished before setAnimation, so a reader never
        // meets it half cleared.
        cleared->setAnimationTypeCycleType(0);
        cleared->setAnimationType(0);
        cleared->setInAnimationTypeBaseType(0);
        cleared->setOutAnimationTypeBaseType(0);
        source->setAnimation(cleared);
    }
    postClipStep(VEUndoRedoModel::kSourceEffect, source);
}

// The history's generic steps for single clip settings, named by a value
// kind. Each replay reads the present value, files itself with it and writes
// the kept one, so undo and redo alternate between the two values.
#include "editing/VEUndoRedoManager.h"
#include "editing/ClipEditLock.h"

#include "Core/Parameters/KeyValuesModel.h"
#include "Core/Parameters/VEAnimation.h"
#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VEMaskFilter.h"
#include "Core/Parameters/VEMosaicFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEPlaybackSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETextParameter.h"
#include "Core/Project/VETextSource.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETransitionParameter.h"

#include <optional>

namespace {

// Null when the clip has no transition parameter as well as when that end has no transition, so
// callers need a single check.
std::shared_ptr<VETransition> transition(VESource& source, bool tail)
{
    const auto parameter = source.transitionParameter();
    if (!parameter)
        return nullptr;
    return tail ? parameter->tailTransition() : parameter->headTransition();
}

// The numeric settings: what each kind reads (0 for a kind it does not
// know or a clip that lacks the setting) and writes (nothing then).
double readNumber(VESource& source, int64_t type)
{
    // The casts give null for a clip of another class, which is how a kind that does not fit the
    // clip ends up reading as 0.
    auto* playback = dynamic_cast<VEPlaybackSource*>(&source);
    auto* filter = dynamic_cast<VEFilterSource*>(&source);
    const auto render = source.renderParameter();
    const auto animation = source.animation();
    // The kind numbers form one series shared by all the value overloads: 9 and 10 are booleans,
    // 38 an integer, 17 to 22 keyframe values. A new kind needs a number unused in any of them,
    // and the same case in both the reader and the writer, or undo would keep a 0 and redo would
    // write it.
    switch (type) {
    case 3: return source.transformParameter()->rotate();
    case 4: return source.transformParameter()->opacity();
    case 5: return playback && playback->audioRenderParameter() ? playback->audioRenderParameter()->volume() : 0;
    case 6: return playback ? playback->speed() : 0;
    case 8: return filter ? filter->intensity() : 0;
    case 14: return playback ? playback->audioHeadTransitionDuration() : 0;
    case 15: return playback ? playback->audioTailTransitionDuration() : 0;
    case 16: return render && render->backgroundFilter() ? render->backgroundFilter()->blurRadius() : 0;
    case 24: return dynamic_cast<VEMaskFilter*>(&source) ? static_cast<VEMaskFilter&>(source).blurStrength() : 0;
    case 27: return animation ? animation->inAnimationDuration() : 0;
    case 28: return animation ? animation->outAnimationDuration() : 0;
    case 29: return animation ? animation->cycleAnimationDuration() : 0;
    case 30: return transition(source, false) ? transition(source, false)->duration() : 0;
    case 31: return transition(source, true) ? transition(source, true)->duration() : 0;
    case 37: return dynamic_cast<VEMosaicFilter*>(&source) ? static_cast<VEMosaicFilter&>(source).strength() : 0;
    case 39: return render ? render->brightness() : 0;
    case 40: return render ? render->contrast() : 0;
    case 41: return render ? render->saturation() : 0;
    case 42: return render ? render->sharpen() : 0;
    case 43: return render ? render->highlight() : 0;
    case 44: return render ? render->shadow() : 0;
    case 45: return render ? render->colorTemp() : 0;
    case 46: return render ? render->tint() : 0;
    default: return 0;
    }
}

void writeNumber(VESource& source, int64_t type, double value)
{
    auto* playback = dynamic_cast<VEPlaybackSource*>(&source);
    auto* filter = dynamic_cast<VEFilterSource*>(&source);
    auto* mask = dynamic_cast<VEMaskFilter*>(&source);
    auto* mosaic = dynamic_cast<VEMosaicFilter*>(&source);
    const auto render = source.renderParameter();
    const auto animation = source.animation();
    // Some setters get this narrowed value and the others the full double. A setting that was a
    // float when read survives the trip through double unchanged.
    const auto single = static_cast<float>(value);
    switch (type) {
    case 3: source.transformParameter()->setRotate(single); break;
    case 4: source.transformParameter()->setOpacity(single); break;
    case 5:
        if (playback && playback->audioRenderParameter())
            playback->audioRenderParameter()->setVolume(single);
        break;
    case 6:
        if (playback)
            playback->setSpeed(value);
        break;
    case 8:
        if (filter)
            filter->setIntensity(single);
        break;
    case 14:
        if (playback)
            playback->setAudioHeadTransitionDuration(single);
        break;
    case 15:
        if (playback)
            playback->setAudioTailTransitionDuration(single);
        break;
    case 16:
        if (render && render->backgroundFilter())
            render->backgroundFilter()->setBlurRadius(value);
        break;
    case 24:
        if (mask)
            mask->setBlurStrength(single);
        break;
    case 27:
        if (animation)
            animation->setInAnimationDuration(value);
        break;
    case 28:
        if (animation)
            animation->setOutAnimationDuration(value);
        break;
    case 29:
        if (animation)
            animation->setCycleAnimationDuration(value);
        break;
    case 30:
    case 31:
        // Both ends share this branch: 30 makes the comparison false and picks the head, 31 makes
        // it true and picks the tail, matching readNumber.
        if (const auto t = transition(source, type == 31))
            t->setDuration(value);
        break;
    case 37:
        if (mosaic)
            mosaic->setStrength(single);
        break;
    case 39: if (render) render->setBrightness(value); break;
    case 40: if (render) render->setContrast(value); break;
    case 41: if (render) render->setSaturation(value); break;
    case 42: if (render) render->setSharpen(value); break;
    case 43: if (render) render->setHighlight(value); break;
    case 44: if (render) render->setShadow(value); break;
    case 45: if (render) render->setColorTemp(value); break;
    case 46: if (render) render->setTint(value); break;
    default: break;
    }
}

// False stands both for a setting that is off and for one the clip lacks. The two need no telling
// apart, since writeBool does nothing where the object is missing.
bool readBool(VESource& source, int64_t type)
{
    auto* playback = dynamic_cast<VEPlaybackSource*>(&source);
    const auto render = source.renderParameter();
    const auto animation = source.animation();
    switch (type) {
    case 9: return render && render->isHorizontalMirror();
    case 10: return render && render->isVerticalMirror();
    case 12: return playback && playback->audioHeadTransitionEnabled();
    case 13: return playback && playback->audioTailTransitionEnabled();
    case 23: return dynamic_cast<VEFilterSource*>(&source) && static_cast<VEFilterSource&>(source).isFilterHidden();
    case 25: return dynamic_cast<VEMaskFilter*>(&source) && static_cast<VEMaskFilter&>(source).invertMask();
    case 32: return transition(source, false) && transition(source, false)->isHidden();
    case 33: return transition(source, true) && transition(source, true)->isHidden();
    case 34: return animation && animation->isHiddenInAnimation();
    case 35: return animation && animation->isHiddenOutAnimation();
    case 36: return animation && animation->isHiddenCycleType();
    default: return false;
    }
}

// Must cover the same kinds as readBool, through the same objects, so that the value filed by a
// replay can be written by the next one.
void writeBool(VESource& source, int64_t type, bool value)
{
    auto* playback = dynamic_cast<VEPlaybackSource*>(&source);
    const auto render = source.renderParameter();
    const auto animation = source.animation();
    switch (type) {
    case 9: if (render) render->setIsHorizontalMirror(value); break;
    case 10: if (render) render->setIsVerticalMirror(value); break;
    case 12: if (playback) playback->setAudioHeadTransitionEnabled(value); break;
    case 13: if (playback) playback->setAudioTailTransitionEnabled(value); break;
    case 23:
        if (auto* filter = dynamic_cast<VEFilterSource*>(&source))
            filter->setFilterHidden(value);
        break;
    case 25:
        if (auto* mask = dynamic_cast<VEMaskFilter*>(&source))
            mask->setInvertMask(value);
        break;
    case 32:
    case 33:
        // 32 picks the head transition and 33 the tail, as in readBool.
        if (const auto t = transition(source, type == 33))
            t->setHidden(value);
        break;
    case 34: if (animation) animation->setHiddenInAnimation(value); break;
    case 35: if (animation) animation->setHiddenOutAnimation(value); break;
    case 36: if (animation) animation->setHiddenCycleAnimation(value); break;
    default: break;
    }
}

constexpr int kTransformKind = VEKeyFramesParameter::kKindTransform;

} // namespace

// The shared last part of the value steps. What the data holds depends on the kind: the clip as a
// shared pointer to VESource, or for kind 47 a shared pointer to VETrackTransition. std::any gives
// a value back just for its exact type, so a reader has to look at the kind first, and callers
// must not pass a derived pointer such as one to VETextSource.
void VEUndoRedoManager::postValueStep(int64_t type, std::any data)
{
    auto model = record(1);
    model->undoRedoModelSourceHandleType = VEUndoRedoModel::kValue;
    model->undoRedoModelSourceInfoHandleType = type;
    model->data = std::move(data);
    post(model);
}

// ---- Numbers, booleans, integers ---------------------------------------------------------

void VEUndoRedoManager::updateSource(const std::shared_ptr<VESource>& source, int64_t type, double oldFloatValue)
{
    // Capturing by copy takes a shared pointer to the clip, not the caller's reference, so the
    // clip outlives its removal from the project while the step is kept.
    registerUndo([=] { shareInstance().backUpdateSource(source, type, oldFloatValue); });
    updateStatus();
}

// With volume changed from 1.0 to 0.5, the step is filed with 1.0. Undo reads 0.5, files that and
// writes 1.0; redo reads 1.0, files that and writes 0.5.
void VEUndoRedoManager::backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, double oldFloatValue)
{
    // Has to be read before the write below, or the opposite step would be filed with the value
    // just put back and redo would change nothing.
    const double present = source ? readNumber(*source, type) : 0;
    registerUndo([=] { shareInstance().backUpdateSource(source, type, present); });
    if (source) {
        {
            // The inner braces end the lock before the step is posted, so nothing that posting
            // sets off runs while this lock is held.
            ClipEditLock edit(source);
            writeNumber(*source, type, oldFloatValue);
        }
        postValueStep(type, source);
    }
    updateStatus();
}

void VEUndoRedoManager::updateSource(const std::shared_ptr<VESource>& source, int64_t type, bool oldBoolValue)
{
    registerUndo([=] { shareInstance().backUpdateSource(source, type, oldBoolValue); });
    updateStatus();
}

void VEUndoRedoManager::backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, bool oldBoolValue)
{
    // A missing clip reads as false. The step is then still filed, but nothing is written or
    // posted.
    const bool present = source && readBool(*source, type);
    registerUndo([=] { shareInstance().backUpdateSource(source, type, present); });
    if (source) {
        {
            ClipEditLock edit(source);
            writeBool(*source, type, oldBoolValue);
        }
        postValueStep(type, source);
    }
    updateStatus();
}

void VEUndoRedoManager::updateSource(const std::shared_ptr<VESource>& source, int64_t type, int32_t oldIntValue)
{
    registerUndo([=] { shareInstance().backUpdateSource(source, type, oldIntValue); });
    updateStatus();
}

// Kind 38 is the one integer setting. For another kind, or a clip that is not a mosaic, 0 is filed
// and nothing is written, yet the step is still posted when there is a clip.
void VEUndoRedoManager::backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, int32_t oldIntValue)
{
    auto* mosaic = dynamic_cast<VEMosaicFilter*>(source.get());
    // The condition groups as (mosaic && type == 38), so the pointer is not followed when the cast
    // failed. A null clip is covered too, since casting a null pointer gives null.
    const int32_t present = mosaic && type == 38 ? mosaic->mosaicType() : 0;
    registerUndo([=] { shareInstance().backUpdateSource(source, type, present); });
    if (source) {
        if (mosaic && type == 38) {
            ClipEditLock edit(source);
            mosaic->setMosaicType(oldIntValue);
        }
        postValueStep(type, source);
    }
    updateStatus();
}

// ---- Dictionaries, rectangles, value lists ------------------------------------------------

namespace {

// A text clip's style put back from its dictionary form. The form names the
// font only; a family the machine lacks and only draws through another can
// read back as missing, and would redraw the words in the small fallback
// font. Where the clip drew them in that very font, it gets it again, at the
// size put back; a font that was missing already stays missing.
std::shared_ptr<VETextParameter> restoredTextStyle(const VETextParameter* present, const QVariantMap& dict)
{
    // Read first without the clip's help; the rest of the method matters just when this style
    // comes back with no font.
    auto style = VETextParameter::initWithParameterDictionary(dict);
    const QString name = dict.value(QStringLiteral("textFontName")).toString();
    // A missing or unreadable entry gives 0, which the size test below turns away.
    const double size = dict.value(QStringLiteral("textFontSize")).toDouble();
    const std::optional<QFont> own = present ? present->textFont() : std::nullopt;
    // The clip's own font is lent when four things hold: it has one, the form names a font, the
    // size is above 0, and the PostScript names match exactly. Written as !(size > 0), the size
    // test also rejects a NaN, and QFont needs a point size above zero.
    if (style->textFont() || !own || name.isEmpty() || !(size > 0) || VETextParameter::postScriptNameOfFont(*own) != name)
        return style;
    // Works on a copy, so the style still on the clip keeps its size. If the clip draws at 60 and
    // the form says 40, the restored style gets the same font at 40.
    QFont font = *own;
    font.setPointSizeF(size);
    style->setTextFont(font);
    return style;
}

} // namespace

void VEUndoRedoManager::updateSource(const std::shared_ptr<VESource>& source, int64_t type, const QVariantMap& oldDict)
{
    registerUndo([=] { shareInstance().backUpdateSource(source, type, oldDict); });
    updateStatus();
}

void VEUndoRedoManager::backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type,
                                         const QVariantMap& oldDict)
{
    auto text = std::dynamic_pointer_cast<VETextSource>(source);
    auto playback = std::dynamic_pointer_cast<VEPlaybackSource>(source);
    // Stays empty for a kind other than 1 or 11, or when the clip has no such parameter, and is
    // filed like that.
    QVariantMap present;
    if (type == 1 && text && text->textParameter())
        present = text->textParameter()->dictionaryOfParameter();
    else if (type == 11 && playback && playback->audioRenderParameter())
        present = playback->audioRenderParameter()->dictionaryOfParameter();
    // Every kind files its opposite, so a redo after the undo is there.
    registerUndo([=] { shareInstance().backUpdateSource(source, type, present); });
    if (source) {
        {
            // A new parameter object in place of the old one, swapped while
            // no frame or buffer is being read.
            ClipEditLock edit(source);
            // The style still on the clip is read here as the possible lender of its font, so it
            // has to be looked at before setTextParameter replaces it.
            if (type == 1 && text)
                text->setTextParameter(restoredTextStyle(text->textParameter().get(), oldDict));
            else if (type == 11 && playback)
                playback->setAudioRenderParameter(VEAudioRenderParameter::initWithParameterDictionary(oldDict));
        }
        postValueStep(type, source);
    }
    updateStatus();
}

void VEUndoRedoManager::updateSource(const std::shared_ptr<VESource>& source, int64_t type, const QRectF& oldRect)
{
    registerUndo([=] { shareInstance().backUpdateSource(source, type, oldRect); });
    updateStatus();
}

void VEUndoRedoManager::backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type, const QRectF& oldRect)
{
    // Fetched once, so the rectangle read for the opposite step and the one written below belong
    // to the same crop filter. Null for a missing clip, which both uses test.
    const auto crop = source ? source->renderParameter()->cropFilter() : nullptr;
    QRectF present;
    // Kind 7 is the crop rectangle and kind 2 the base frame. Another kind files an empty
    // rectangle and writes nothing.
    if (type == 7 && crop)
        present = crop->cropRect();
    else if (type == 2 && source)
        present = source->baseFrame();
    // Filed whatever the present value is: a zero rectangle is a value too.
    registerUndo([=] { shareInstance().backUpdateSource(source, type, present); });
    if (source) {
        {
            ClipEditLock edit(source);
            if (type == 7 && crop)
                crop->setCropRect(oldRect);
            else if (type == 2)
                source->setBaseFrame(oldRect);
        }
        postValueStep(type, source);
    }
    updateStatus();
}

void VEUndoRedoManager::updateSource(const std::shared_ptr<VESource>& source, int64_t type,
                                     const QVariantList& oldValueArr)
{
    registerUndo([=] { shareInstance().backUpdateSource(source, type, oldValueArr); });
    updateStatus();
}

// Unlike the other overloads this one reads and writes no value: it files the same list again and
// posts the kind with the clip.
void VEUndoRedoManager::backUpdateSource(const std::shared_ptr<VESource>& source, int64_t type,
                                         const QVariantList& oldValueArr)
{
    registerUndo([=] { shareInstance().backUpdateSource(source, type, oldValueArr); });
    if (source)
        postValueStep(type, source);
    updateStatus();
}

// ---- Keyframe values ---------------------------------------------------------------------

namespace {

// Sets the point back into the clip's keyframes at its own time.
void storePoint(VESource& source, const std::shared_ptr<VEKeyFramesPoint>& point, int part)
{
    // The time comes from the point and not from the playhead, so the value lands where the
    // keyframe sits. The part must name the group that was changed: transform, audio or crop.
    KeyValuesModel::setKeyFrameParameterTime(point->time(), source, part, point, true);
}

} // namespace

void VEUndoRedoManager::updateSource(const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VEKeyFramesPoint>& keyframe, int64_t type,
                                     double oldFloatValue)
{
    // The step keeps the keyframe point itself as well as the clip, so each replay works on the
    // same point object.
    registerUndo([=] { shareInstance().backUpdateSource(source, keyframe, type, oldFloatValue); });
    updateStatus();
}

void VEUndoRedoManager::backUpdateSource(const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VEKeyFramesPoint>& keyframe, int64_t type,
                                         double oldFloatValue)
{
    // These point into the keyframe, so writing through them changes the point itself. Either is
    // null when the point has no values of that group, and the kinds that need it then read 0 and
    // write nothing.
    const auto transform = keyframe ? keyframe->transform() : nullptr;
    const auto audio = keyframe ? keyframe->audio() : nullptr;
    double present = 0;
    if (type == 19 && transform)
        present = transform->rotate;
    else if (type == 20 && transform)
        present = transform->opacity;
    else if (type == 22 && audio)
        present = audio->volume;
    // Filed before the point is changed: taking the rotation of a point from 30 back to 10 files
    // 30 for the redo.
    registerUndo([=] { shareInstance().backUpdateSource(source, keyframe, type, present); });
    if (keyframe && source) {
        ClipEditLock edit(source);
        // The conditional picks the field to assign to, which works because both fields are of one
        // type. Changing the point is half the work; storePoint then hands it to the clip under
        // the same lock.
        if ((type == 19 || type == 20) && transform) {
            (type == 19 ? transform->rotate : transform->opacity) = oldFloatValue;
            storePoint(*source, keyframe, kTransformKind);
        } else if (type == 22 && audio) {
            audio->volume = oldFloatValue;
            storePoint(*source, keyframe, VEKeyFramesParameter::kKindAudio);
        }
    }
    // Tests the keyframe and not the clip, so the step is posted with a null clip too. The lock
    // belongs to the block above and is released by now.
    if (keyframe)
        postValueStep(type, source);
    updateStatus();
}

void VEUndoRedoManager::updateSource(const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VEKeyFramesPoint>& keyframe, int64_t type,
                                     const QRectF& oldRectValue)
{
    registerUndo([=] { shareInstance().backUpdateSource(source, keyframe, type, oldRectValue); });
    updateStatus();
}

void VEUndoRedoManager::backUpdateSource(const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VEKeyFramesPoint>& keyframe, int64_t type,
                                         const QRectF& oldRectValue)
{
    const auto tailor = keyframe ? keyframe->tailor() : nullptr;
    // Groups as (type == 21 && tailor); in the other case an empty rectangle is filed and the
    // write below is skipped by the same two tests.
    const QRectF present = type == 21 && tailor ? tailor->tailor : QRectF();
    registerUndo([=] { shareInstance().backUpdateSource(source, keyframe, type, present); });
    if (keyframe && source && type == 21 && tailor) {
        ClipEditLock edit(source);
        tailor->tailor = oldRectValue;
        // The crop kind has to go with the tailor values changed above, as the transform and audio
        // kinds do with theirs.
        storePoint(*source, keyframe, VEKeyFramesParameter::kKindCrop);
    }
    if (keyframe)
        postValueStep(type, source);
    updateStatus();
}

void VEUndoRedoManager::updateSource(const std::shared_ptr<VESource>& source,
                                     const std::shared_ptr<VEKeyFramesPoint>& keyframe, int64_t type,
                                     const QPointF& oldPointValue)
{
    registerUndo([=] { shareInstance().backUpdateSource(source, keyframe, type, oldPointValue); });
    updateStatus();
}

// Covers the two paired values of a keyframe, 17 for position and 18 for scale. Both sit in the
// transform group, so one store call serves either.
void VEUndoRedoManager::backUpdateSource(const std::shared_ptr<VESource>& source,
                                         const std::shared_ptr<VEKeyFramesPoint>& keyframe, int64_t type,
                                         const QPointF& oldPointValue)
{
    const auto transform = keyframe ? keyframe->transform() : nullptr;
    QPointF present;
    if (type == 17 && transform)
        present = transform->position;
    else if (type == 18 && transform)
        present = transform->scale;
    registerUndo([=] { shareInstance().backUpdateSource(source, keyframe, type, present); });
    // The kind is tested again here, since the assignment below treats whatever is not 17 as
    // scale.
    if (keyframe && source && transform && (type == 17 || type == 18)) {
        ClipEditLock edit(source);
        (type == 17 ? transform->position : transform->scale) = oldPointValue;
        storePoint(*source, keyframe, kTransformKind);
    }
    if (keyframe)
        postValueStep(type, source);
    updateStatus();
}

// ---- Transition length and mask placement -------------------------------------------------

void VEUndoRedoManager::updateTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int64_t type,
                                              double oldFloatValue)
{
    registerUndo([=] { shareInstance().backUpdateTrackTransition(transition, type, oldFloatValue); });
    updateStatus();
}

void VEUndoRedoManager::backUpdateTrackTransition(const std::shared_ptr<VETrackTransition>& transition, int64_t type,
                                                  double oldFloatValue)
{
    // Groups as (transition && type == 47), so a null transition files 0 without being followed.
    const double present = transition && type == 47 ? transition->duration : 0;
    registerUndo([=] { shareInstance().backUpdateTrackTransition(transition, type, present); });
    if (transition) {
        if (type == 47)
            transition->duration = oldFloatValue;
        // Here the data is the track transition, not a clip, which is what sets kind 47 apart for
        // whoever reads the model.
        postValueStep(type, transition);
    }
    updateStatus();
}

// Frame, scale and mask values go into one step, so a single undo puts all of them back together.
void VEUndoRedoManager::changeMaskSourceTransform(const std::shared_ptr<VESource>& source,
                                                  const QRectF& oldBaseFrame, const QPointF& sourceScale,
                                                  const QRectF& oldMaskRect)
{
    registerUndo([=] { shareInstance().backChangeMaskSourceTransform(source, oldBaseFrame, sourceScale, oldMaskRect); });
    updateStatus();
}

void VEUndoRedoManager::backChangeMaskSourceTransform(const std::shared_ptr<VESource>& source,
                                                      const QRectF& oldBaseFrame, const QPointF& sourceScale,
                                                      const QRectF& oldMaskRect)
{
    auto* mask = dynamic_cast<VEMaskFilter*>(source.get());
    // Leaves before anything is filed, posted or refreshed, so a clip that is not a mask gets no
    // opposite step. Following the clip pointer is fine at this point: a null one would have
    // failed the cast and ended the test.
    if (!mask || source->subType() != VESourceSubTypeMask)
        return;
    // A QRectF used as a carrier for four numbers: x and y hold the mask's position, width and
    // height its two scales. A mask at (0.5, 0.5) scaled 2 by 1 becomes (0.5, 0.5, 2, 1), so do
    // not normalise, intersect or move it like a real rectangle.
    const QRectF presentMask(mask->x(), mask->y(), mask->scaleX(), mask->scaleY());
    const QRectF presentFrame = source->baseFrame();
    const QPointF presentScale = source->transformParameter()->scalePoint();
    // All three present values are read by now, and in the order the parameters expect: frame,
    // scale, mask.
    registerUndo([=] { shareInstance().backChangeMaskSourceTransform(source, presentFrame, presentScale, presentMask); });
    {
        // One lock spans all the setters, so the old frame is not drawn with the new mask values
        // halfway through.
        ClipEditLock edit(source);
        source->setBaseFrame(oldBaseFrame);
        source->transformParameter()->setScalePoint(sourceScale);
        mask->setX(static_cast<float>(oldMaskRect.x()));
        mask->setY(static_cast<float>(oldMaskRect.y()));
        // Unpacks in the order used above: width is the horizontal scale and height the vertical
        // one. The mask setters take floats, hence the casts.
        mask->setScaleX(static_cast<float>(oldMaskRect.width()));
        mask->setScaleY(static_cast<float>(oldMaskRect.height()));
    }
    // The kind is fixed at 26, which none of the value readers or writers above handles; these
    // values travel through this step alone.
    postValueStep(26, source);
    updateStatus();
}

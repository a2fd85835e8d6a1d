#include "Core/Parameters/KeyValuesModel.h"

#include "Core/Parameters/VEAudioRenderParameter.h"
#include "Core/Parameters/VECropFilter.h"
#include "Core/Parameters/VEKeyFramesParameter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/NSStringGeometry.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VEVideoSource.h"

#include <algorithm>
#include <cmath>

namespace {

// The sound settings of a clip that has sound: video and audio clips.
struct Sound {
    std::shared_ptr<VEAudioRenderParameter> parameter;
    bool headEnabled = false;
    bool tailEnabled = false;
    float headDuration = 0;
    float tailDuration = 0;
};

template <typename Clip>
Sound soundOf(const Clip& clip)
{
    return {clip.audioRenderParameter(), clip.audioHeadTransitionEnabled(), clip.audioTailTransitionEnabled(),
            clip.audioHeadTransitionDuration(), clip.audioTailTransitionDuration()};
}

std::optional<Sound> soundOf(const VESource& source)
{
    if (const auto* video = dynamic_cast<const VEVideoSource*>(&source))
        return soundOf(*video);
    if (const auto* audio = dynamic_cast<const VEAudioSource*>(&source))
        return soundOf(*audio);
    return std::nullopt;
}

double interpolate(double v0, double v1, double x, double t0, double t1)
{
    return v0 + (x - t0) * (v1 - v0) / (t1 - t0);
}

QPointF interpolate(const QPointF& v0, const QPointF& v1, double x, double t0, double t1)
{
    return {interpolate(v0.x(), v1.x(), x, t0, t1), interpolate(v0.y(), v1.y(), x, t0, t1)};
}

QRectF interpolate(const QRectF& v0, const QRectF& v1, double x, double t0, double t1)
{
    return {interpolate(v0.x(), v1.x(), x, t0, t1), interpolate(v0.y(), v1.y(), x, t0, t1),
            interpolate(v0.width(), v1.width(), x, t0, t1), interpolate(v0.height(), v1.height(), x, t0, t1)};
}

double sampleValue(const VEKeyFramesPoint& point, double*) { return point.value(); }
QPointF sampleValue(const VEKeyFramesPoint& point, QPointF*) { return point.valuePoint(); }
QRectF sampleValue(const VEKeyFramesPoint& point, QRectF*) { return point.valueRect(); }

template <typename T>
T valueOf(const VEKeyFramesPoint& point)
{
    return sampleValue(point, static_cast<T*>(nullptr));
}

// The value of a non-empty sample list at x: a sample sharing x's tenth text
// gives its own value; otherwise held at the ends and linear in between.
template <typename T>
T listValue(const VEKeyFramesPointList& list, double x)
{
    if (const auto at = VEKeyFramesParameter::currentParameterWithCurrentTime(x, list))
        return valueOf<T>(*at);
    const size_t n = list.size();
    if (n < 2)
        return valueOf<T>(*list.front());
    T result{};
    for (size_t i = 0; i < n; ++i) {
        const double ti = list[i]->time();
        if (x > ti && i + 1 < n) {
            const double next = list[i + 1]->time();
            if (x < next)
                result = interpolate(valueOf<T>(*list[i]), valueOf<T>(*list[i + 1]), x, ti, next);
        } else {
            if (i == 0 && x <= ti)
                result = valueOf<T>(*list[0]);
            if (i == n - 1 && x >= ti)
                result = valueOf<T>(*list[n - 1]);
        }
    }
    return result;
}

bool isCropState(const VESource& source)
{
    const auto project = source.project();
    return project && project->isCropState();
}

VEKeyFramesPointList* sampleList(VEKeyFramesParameter& keyframes, int type)
{
    switch (type) {
    case KeyValuesModel::kAnchor:
        return &keyframes.anchorPointArray();
    case KeyValuesModel::kPosition:
        return &keyframes.positionArray();
    case KeyValuesModel::kScale:
        return &keyframes.scaleArray();
    case KeyValuesModel::kRotation:
        return &keyframes.rotateArray();
    case KeyValuesModel::kOpacity:
        return &keyframes.opacityArray();
    case KeyValuesModel::kAudioLevel:
        return &keyframes.audioLevelArray();
    case KeyValuesModel::kCropRect:
        return &keyframes.tailorArray();
    default:
        return nullptr;
    }
}

QRectF staticCropRect(const VESource& source)
{
    const auto crop = source.renderParameter()->cropFilter();
    return crop ? crop->cropRect() : QRectF();
}

} // namespace

double KeyValuesModel::audioFadeFactor(const VESource& source, double x)
{
    const auto sound = soundOf(source);
    if (!sound)
        return 1;
    const float h = sound->headDuration;
    const float d = sound->tailDuration;
    if (sound->headEnabled && h != 0 && x < h)
        return x * (1.0f / h);
    const double remaining = source.duration() - x;
    if (sound->tailEnabled && d > 0 && remaining < d)
        return remaining * (1.0f / d);
    return 1;
}

double KeyValuesModel::fetchKeyValue(const VESource& source, int type, double x)
{
    const auto keyframes = source.keyFramesParameter();
    switch (type) {
    case kRotation:
        if (isCropState(source))
            return 0;
        if (!keyframes->rotateArray().empty())
            return listValue<double>(keyframes->rotateArray(), x);
        return source.transformParameter()->rotate();
    case kOpacity:
        if (!keyframes->opacityArray().empty())
            return listValue<double>(keyframes->opacityArray(), x);
        return source.transformParameter()->opacity();
    case kAudioLevel: {
        const auto sound = soundOf(source);
        const auto& levels = keyframes->audioLevelArray();
        if (levels.empty())
            return sound ? sound->parameter->volume() * audioFadeFactor(source, x) : 1.0;
        // A level keyframe inside a fade is faded as well, so the sound does
        // not jump to the keyframe's full value while the time shares its text.
        const double level = listValue<double>(levels, x);
        return sound ? level * audioFadeFactor(source, x) : level;
    }
    default:
        return 0;
    }
}

QPointF KeyValuesModel::fetchKeyValuePoint(const VESource& source, int type, double x)
{
    const auto keyframes = source.keyFramesParameter();
    switch (type) {
    case kAnchor:
        if (!keyframes->anchorPointArray().empty())
            return listValue<QPointF>(keyframes->anchorPointArray(), x);
        return source.transformParameter()->anchorPoint();
    case kPosition:
        if (!keyframes->positionArray().empty())
            return listValue<QPointF>(keyframes->positionArray(), x);
        return source.baseFrame().topLeft();
    case kScale:
        if (!keyframes->scaleArray().empty())
            return listValue<QPointF>(keyframes->scaleArray(), x);
        return source.transformParameter()->scalePoint();
    default:
        return {};
    }
}

QRectF KeyValuesModel::fetchKeyValueRect(const VESource& source, int type, double x)
{
    if (type != kCropRect)
        return {};
    const auto keyframes = source.keyFramesParameter();
    if (!keyframes->tailorArray().empty())
        return listValue<QRectF>(keyframes->tailorArray(), x);
    return staticCropRect(source);
}

std::shared_ptr<VEKeyFramesPoint> KeyValuesModel::fetchKeyFramesWithSource(const VESource& source, double x)
{
    auto point = std::make_shared<VEKeyFramesPoint>();
    auto& transform = *point->transform();
    transform.anchor = fetchKeyValuePoint(source, kAnchor, x);
    transform.position = fetchKeyValuePoint(source, kPosition, x);
    transform.scale = fetchKeyValuePoint(source, kScale, x);
    transform.rotate = fetchKeyValue(source, kRotation, x);
    transform.opacity = fetchKeyValue(source, kOpacity, x);
    point->audio()->volume = fetchKeyValue(source, kAudioLevel, x);
    point->tailor()->tailor = fetchKeyValueRect(source, kCropRect, x);
    return point;
}

QVariantMap KeyValuesModel::fetchKeySource(const VESource& source, double x)
{
    return {
        {QStringLiteral("anchorPoint"), valueFromPoint(fetchKeyValuePoint(source, kAnchor, x))},
        {QStringLiteral("position"), valueFromPoint(fetchKeyValuePoint(source, kPosition, x))},
        {QStringLiteral("scale"), valueFromPoint(fetchKeyValuePoint(source, kScale, x))},
        {QStringLiteral("rotation"), fetchKeyValue(source, kRotation, x)},
        {QStringLiteral("opacity"), fetchKeyValue(source, kOpacity, x)},
        {QStringLiteral("volume"), fetchKeyValue(source, kAudioLevel, x)},
    };
}

QRectF KeyValuesModel::fetchBeforeRotatePointWithSource(const VESource& source, double x, bool isContainAnchor)
{
    QRectF frame = source.baseFrame();
    const auto transform = source.transformParameter();
    if (!transform->isSupportTransform())
        return frame;
    const auto keyframes = source.keyFramesParameter();
    if (!keyframes->positionArray().empty())
        frame.moveTopLeft(fetchKeyValuePoint(source, kPosition, x));
    if (isContainAnchor)
        frame.moveTopLeft(frame.topLeft() - fetchKeyValuePoint(source, kAnchor, x));
    const QPointF scale = keyframes->scaleArray().empty() ? transform->scalePoint()
                                                          : fetchKeyValuePoint(source, kScale, x);
    frame.setWidth(frame.width() * scale.x());
    frame.setHeight(frame.height() * scale.y());
    return frame;
}

std::shared_ptr<VEKeyFramesPoint> KeyValuesModel::setKeyFrameParameterWithValue(const QVariant& value,
                                                                               VESource& source, int type,
                                                                               double time, bool isForcedAdd)
{
    auto point = std::make_shared<VEKeyFramesPoint>();
    const auto transform = source.transformParameter();
    VEKeyFramesPointList* list = sampleList(*source.keyFramesParameter(), type);
    if (!transform->isSupportTransform() || !list)
        return point;

    if (isForcedAdd || !list->empty()) {
        const auto found = VEKeyFramesParameter::currentParameterWithCurrentTime(time, *list);
        switch (type) {
        case kAnchor:
        case kPosition:
        case kScale:
            point->setValuePoint(value.toPointF());
            break;
        case kCropRect:
            point->setValueRect(value.isValid() ? value.toRectF() : QRectF());
            break;
        default:
            point->setValue(static_cast<float>(value.toDouble()));
            break;
        }
        point->setTime(time);
        if (found)
            *std::find(list->begin(), list->end(), found) = point;
        else
            list->push_back(point);
        VEKeyFramesParameter::sortByTime(*list);
        return point;
    }

    // No samples of this property: the edit changes the static value.
    switch (type) {
    case kAnchor:
        transform->setAnchorPoint(value.toPointF());
        break;
    case kPosition: {
        QRectF frame = source.baseFrame();
        frame.moveTopLeft(value.toPointF());
        source.setBaseFrame(frame);
        break;
    }
    case kScale:
        transform->setScalePoint(value.toPointF());
        break;
    case kRotation:
        transform->setRotate(static_cast<float>(value.toDouble()));
        break;
    case kOpacity:
        transform->setOpacity(static_cast<float>(value.toDouble()));
        break;
    case kAudioLevel:
        if (const auto sound = soundOf(source))
            sound->parameter->setVolume(static_cast<float>(value.toDouble()));
        break;
    case kCropRect:
        if (const auto crop = source.renderParameter()->cropFilter())
            crop->setCropRect(value.isValid() ? value.toRectF() : QRectF());
        break;
    default:
        break;
    }
    return point;
}

void KeyValuesModel::setKeyFrameParameterTime(double time, VESource& source, int type,
                                              const std::shared_ptr<VEKeyFramesPoint>& keyframesPoint,
                                              bool isForcedAdd)
{
    const bool accepted = (type >= kAnchor && type <= kAudioLevel) || type == kTransformKeyframe
                          || type == kCropKeyframe || type == kAudioKeyframe;
    if (!accepted || !keyframesPoint || !source.transformParameter()->isSupportTransform())
        return;
    const auto& part = keyframesPoint->transform();
    const auto write = [&](int kind, const QVariant& value) {
        setKeyFrameParameterWithValue(value, source, kind, time, isForcedAdd);
    };
    switch (type) {
    case kTransformKeyframe:
        if (part) {
            write(kAnchor, part->anchor);
            write(kPosition, part->position);
            write(kRotation, part->rotate);
            write(kScale, part->scale);
            write(kOpacity, part->opacity);
        }
        break;
    case kAnchor:
        if (part)
            write(kAnchor, part->anchor);
        break;
    case kPosition:
        if (part)
            write(kPosition, part->position);
        break;
    case kScale:
        if (part)
            write(kScale, part->scale);
        break;
    case kRotation:
        if (part)
            write(kRotation, part->rotate);
        break;
    case kOpacity:
        if (part)
            write(kOpacity, part->opacity);
        break;
    case kAudioLevel:
    case kAudioKeyframe:
        if (keyframesPoint->audio())
            write(kAudioLevel, keyframesPoint->audio()->volume);
        break;
    case kCropKeyframe:
        if (keyframesPoint->tailor())
            write(kCropRect, keyframesPoint->tailor()->tailor);
        break;
    default:
        break;
    }

    const auto keyframes = source.keyFramesParameter();
    auto& composites = keyframes->keyframePoints();
    if (!isForcedAdd && composites.empty())
        return;
    const auto found = VEKeyFramesParameter::currentParameterWithCurrentTime(time, composites);
    if (found) {
        switch (type) {
        case kTransformKeyframe:
            found->setTransform(keyframesPoint->transform());
            found->setKeyFramesPointType(found->keyFramesPointType() | VEKeyFramesParameter::kPartTransform);
            break;
        case kCropKeyframe:
            found->setTailor(keyframesPoint->tailor());
            found->setKeyFramesPointType(found->keyFramesPointType() | VEKeyFramesParameter::kPartCrop);
            break;
        case kAudioKeyframe:
            found->setAudio(keyframesPoint->audio());
            found->setKeyFramesPointType(found->keyFramesPointType() | VEKeyFramesParameter::kPartAudio);
            break;
        default:
            break;
        }
    } else {
        if (type == kTransformKeyframe)
            keyframesPoint->setKeyFramesPointType(VEKeyFramesParameter::kPartTransform);
        else if (type == kCropKeyframe)
            keyframesPoint->setKeyFramesPointType(VEKeyFramesParameter::kPartCrop);
        else if (type == kAudioKeyframe)
            keyframesPoint->setKeyFramesPointType(VEKeyFramesParameter::kPartAudio);
        keyframesPoint->setTime(time);
        composites.push_back(keyframesPoint);
    }
    VEKeyFramesParameter::sortByTime(composites);
}

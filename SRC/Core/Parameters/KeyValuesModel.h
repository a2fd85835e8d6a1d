#pragma once
// What an animated property of a clip is at a clip time (seconds from the
// clip's start), and the writing of keyframes: one value sample, or a whole
// composite keyframe with its samples. Stateless; every operation reads or
// writes the clip's keyframe, transform, render and audio parameters on the
// calling thread.
//
// Property kinds: 1 anchor, 2 position, 3 scale, 4 rotation (degrees),
// 5 opacity, 6 audio level, 9 crop rectangle; composite kinds 10 transform
// (1 to 5), 11 crop (9), 12 audio (6).

#include <QPointF>
#include <QRectF>
#include <QVariant>
#include <QVariantMap>

#include <memory>

class VEKeyFramesPoint;
class VESource;

class KeyValuesModel {
public:
    enum Kind {
        kAnchor = 1,
        kPosition = 2,
        kScale = 3,
        kRotation = 4,
        kOpacity = 5,
        kAudioLevel = 6,
        kCropRect = 9,
        kTransformKeyframe = 10,
        kCropKeyframe = 11,
        kAudioKeyframe = 12,
    };

    // Kinds 4, 5, 6; any other gives 0.
    static double fetchKeyValue(const VESource& source, int type, double currentTime);
    // Kinds 1, 2, 3; any other gives the zero point.
    static QPointF fetchKeyValuePoint(const VESource& source, int type, double currentTime);
    // Kind 9; any other gives the zero rectangle.
    static QRectF fetchKeyValueRect(const VESource& source, int type, double currentTime);
    // A new point (time 0, type 0) holding every property at the time.
    static std::shared_ptr<VEKeyFramesPoint> fetchKeyFramesWithSource(const VESource& source, double currentTime);
    // "anchorPoint", "position", "scale" (point values), "rotation", "opacity", "volume".
    static QVariantMap fetchKeySource(const VESource& source, double currentTime);
    // The clip's frame at the time before rotation: keyframed origin (less
    // the anchor when asked) and scaled size.
    static QRectF fetchBeforeRotatePointWithSource(const VESource& source, double currentTime, bool isContainAnchor);

    // Writes one value: into the kind's sample list when it has samples or
    // when forced, else into the static value. Answers the new sample point
    // (also when nothing was stored). `value` holds a QPointF for kinds 1 to
    // 3, a QRectF for kind 9 and a number for kinds 4 to 6.
    static std::shared_ptr<VEKeyFramesPoint> setKeyFrameParameterWithValue(const QVariant& value, VESource& source,
                                                                          int type, double time, bool isForcedAdd);
    // Writes a composite keyframe's values (kinds 1 to 6, 10, 11, 12) and,
    // when forced or the clip already has composite keyframes, the keyframe.
    static void setKeyFrameParameterTime(double time, VESource& source, int type,
                                         const std::shared_ptr<VEKeyFramesPoint>& keyframesPoint, bool isForcedAdd);

    // The head and tail fade of a video or audio clip's sound at the time
    // (1 outside the fades and for every other clip).
    static double audioFadeFactor(const VESource& source, double currentTime);
};

#pragma once
// One timed entry of a clip's keyframes. As a composite keyframe it carries a
// part bit set (1 transform, 2 crop, 4 audio) and the three parts; as a value
// sample of one property list it carries a time and one value (`value`,
// `valuePoint` or `valueRect`, by list). The class only holds values.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QPointF>
#include <QRectF>
#include <QVariantMap>

#include <cstdint>
#include <memory>
#include <optional>

class VESource;

// The transform part of a composite keyframe. A new part is all zero (scale
// and opacity included); every writer fills all five values.
class VEKeyFramesTransform {
public:
    VEKeyFramesTransform() = default;
    static std::shared_ptr<VEKeyFramesTransform> initWithParameterDictionary(
        const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VEKeyFramesTransform> copy() const;

    QPointF anchor;
    QPointF position; // the clip frame's origin, canvas pixels
    QPointF scale;    // horizontal and vertical factor, 1 = unscaled
    double rotate = 0;  // degrees
    double opacity = 0; // 0 to 1
};

// The crop part: the crop rectangle in the units of the clip's crop filter.
class VEKeyFramesTailor {
public:
    VEKeyFramesTailor() = default;
    static std::shared_ptr<VEKeyFramesTailor> initWithParameterDictionary(
        const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VEKeyFramesTailor> copy() const;

    QRectF tailor;
};

// The audio part: a volume factor, 1 = unchanged.
class VEKeyFramesAudio {
public:
    VEKeyFramesAudio() = default;
    static std::shared_ptr<VEKeyFramesAudio> initWithParameterDictionary(
        const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VEKeyFramesAudio> copy() const;

    double volume = 0;
};

class VEKeyFramesPoint {
public:
    // Time 0, zero values, type 0 and three new zero parts.
    VEKeyFramesPoint();

    // A missing key reads as zero; the three parts are always made, each from
    // its sub-dictionary. Numbers are read in single precision, as stored
    // projects always were.
    static std::shared_ptr<VEKeyFramesPoint> initWithParameterDictionary(
        const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    // The copy holds its own transform, crop and audio parts, so editing a
    // copied clip's keyframes never reaches the clip it came from. `source`
    // is left unset.
    std::shared_ptr<VEKeyFramesPoint> copy() const;

    double time() const { return m_time; }
    void setTime(double value) { m_time = value; }
    QRectF valueRect() const { return m_valueRect; }
    void setValueRect(const QRectF& value) { m_valueRect = value; }
    QPointF valuePoint() const { return m_valuePoint; }
    void setValuePoint(const QPointF& value) { m_valuePoint = value; }
    double value() const { return m_value; }
    void setValue(double value) { m_value = value; }
    int64_t keyFramesPointType() const { return m_keyFramesPointType; }
    void setKeyFramesPointType(int64_t value) { m_keyFramesPointType = value; }

    const std::shared_ptr<VEKeyFramesTransform>& transform() const { return m_transform; }
    void setTransform(std::shared_ptr<VEKeyFramesTransform> value) { m_transform = std::move(value); }
    const std::shared_ptr<VEKeyFramesTailor>& tailor() const { return m_tailor; }
    void setTailor(std::shared_ptr<VEKeyFramesTailor> value) { m_tailor = std::move(value); }
    const std::shared_ptr<VEKeyFramesAudio>& audio() const { return m_audio; }
    void setAudio(std::shared_ptr<VEKeyFramesAudio> value) { m_audio = std::move(value); }

    // The clip the keyframe belongs to; not owned, not saved, not copied.
    std::shared_ptr<VESource> source() const { return m_source.lock(); }
    void setSource(const std::shared_ptr<VESource>& value) { m_source = value; }

private:
    double m_time = 0;
    QRectF m_valueRect;
    QPointF m_valuePoint;
    double m_value = 0;
    int64_t m_keyFramesPointType = 0;
    std::shared_ptr<VEKeyFramesTransform> m_transform;
    std::shared_ptr<VEKeyFramesTailor> m_tailor;
    std::shared_ptr<VEKeyFramesAudio> m_audio;
    std::weak_ptr<VESource> m_source;
};

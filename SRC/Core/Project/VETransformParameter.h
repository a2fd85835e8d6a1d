#pragma once
// A clip's static transform: scale, anchor, rotation and opacity, used
// whenever the clip has no keyframe samples for a property. The position is
// the origin of the clip's base frame, not a field here.

#include "platform/foundation/PlistDictWriter.h"
#include "platform/foundation/PlistView.h"
#include <QPointF>
#include <QVariantMap>

#include <memory>
#include <optional>

class VETransformParameter {
public:
    // Scale {1, 1}, anchor {0, 0}, rotation 0, opacity 1, transform on.
    VETransformParameter() = default;

    // Starts from the defaults; with a dictionary every field comes from its
    // key, and a missing key reads as zero or off.
    static std::shared_ptr<VETransformParameter> initWithParameterDictionary(
        const std::optional<foundation::PlistDictView>& dictionary);
    QVariantMap dictionaryOfParameter() const;
    // The same, put as it is made (written straight into a file).
    void putParameters(foundation::PlistDictWriter& d) const;
    std::shared_ptr<VETransformParameter> copy() const;

    QPointF scalePoint() const { return m_scalePoint; }
    void setScalePoint(const QPointF& value) { m_scalePoint = value; }
    QPointF anchorPoint() const { return m_anchorPoint; }
    void setAnchorPoint(const QPointF& value) { m_anchorPoint = value; }
    float rotate() const { return m_rotate; }
    void setRotate(float value) { m_rotate = value; }
    float opacity() const { return m_opacity; }
    void setOpacity(float value) { m_opacity = value; }
    // Off makes the clip's transform and keyframes read-only to the keyframe editing.
    bool isSupportTransform() const { return m_supportTransform; }
    void setSupportTransform(bool value) { m_supportTransform = value; }

private:
    QPointF m_scalePoint{1, 1};
    QPointF m_anchorPoint{0, 0};
    float m_rotate = 0;
    float m_opacity = 1;
    bool m_supportTransform = true;
};

/*
 * Declares a clip filter that stores a centre, angle, width and strength beside the render node
 * they drive. The stored fields are the source of truth; the node is only refreshed from them.
 */
#pragma once
// Filter number 24: a directional blur along an angle through a centre.

#include "Core/Parameters/VEFilterSource.h"

#include <QPointF>

// A shared_ptr member needs no full type, but code that passes the node on as a VEMetalImageOutput
// must include its header.
class VEMetalImageLinearBlurFilter;

class VELinearBlurFilter : public VEFilterSource {
public:
    VELinearBlurFilter();

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& dictionary) override;
    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    QVariantList customParameters() const override;

    // Copies the clip's values onto a linear-blur node; other nodes are left alone.
    void applyTo(const std::shared_ptr<VEMetalImageOutput>& node) const;

    QPointF center() const { return m_center; }
    void setCenter(const QPointF& value) { m_center = value; }
    float angle() const { return m_angle; }
    void setAngle(float value) { m_angle = value; }
    float width() const { return m_width; }
    void setWidth(float value) { m_width = value; }
    int32_t strength() const { return m_strength; }
    void setStrength(int32_t value) { m_strength = value; }
    // Null until fetchFilterObject has run once.
    const std::shared_ptr<VEMetalImageLinearBlurFilter>& blurFilter() const { return m_blurFilter; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;
    void copyFilterFieldsTo(VEFilterSource& target) const override;

private:
    // The middle of the 0 to 1 range that customParameters gives both coordinates.
    QPointF m_center{0.5, 0.5};
    float m_angle = 0;
    float m_width = 0;
    int32_t m_strength = 60;
    std::shared_ptr<VEMetalImageLinearBlurFilter> m_blurFilter;
};

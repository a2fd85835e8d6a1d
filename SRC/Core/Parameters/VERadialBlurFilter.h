/*
 * Declares a clip filter holding a centre, radius and strength, plus the node that
 * fetchFilterObject fills from them. Changing a field does not touch the node by itself.
 */
#pragma once
// Filter number 23: a blur around a centre.

#include "Core/Parameters/VEFilterSource.h"

#include <QPointF>

class VEMetalImageRadialBlurFilter;

class VERadialBlurFilter : public VEFilterSource {
public:
    VERadialBlurFilter();

    QVariantMap filterParameter() const override;
    void readParameter(const QVariantMap& dictionary) override;
    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    QVariantList customParameters() const override;

    QPointF center() const { return m_center; }
    void setCenter(const QPointF& value) { m_center = value; }
    float radius() const { return m_radius; }
    void setRadius(float value) { m_radius = value; }
    int32_t strength() const { return m_strength; }
    void setStrength(int32_t value) { m_strength = value; }
    // Null before the first fetch; the reference is to the member itself, so it must not outlive
    // this filter.
    const std::shared_ptr<VEMetalImageRadialBlurFilter>& blurFilter() const { return m_blurFilter; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;
    void copyFilterFieldsTo(VEFilterSource& target) const override;

private:
    // Halfway along both 0 to 1 ranges in customParameters.
    QPointF m_center{0.5, 0.5};
    float m_radius = 0;
    int32_t m_strength = 60;
    std::shared_ptr<VEMetalImageRadialBlurFilter> m_blurFilter;
};

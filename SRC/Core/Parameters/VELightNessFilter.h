#pragma once
// Filter number 39: a brightness change through the adjust node. The value
// is copied with the clip but not saved.

#include "Core/Parameters/VEFilterSource.h"

class VEMetalImageAdjustFilter;

class VELightNessFilter : public VEFilterSource {
public:
    VELightNessFilter();

    std::shared_ptr<VEMetalImageOutput> fetchFilterObject() override;
    QVariantList customParameters() const override;
    // Sets an adjust node to the clip's lightness; other nodes are left alone.
    void applyTo(const std::shared_ptr<VEMetalImageOutput>& node) const;

    float lightness() const { return m_lightness; }
    void setLightness(float value) { m_lightness = value; }
    const std::shared_ptr<VEMetalImageAdjustFilter>& adjustFilter() const { return m_adjustFilter; }

protected:
    std::shared_ptr<VEFilterSource> newInstance() const override;
    void copyFilterFieldsTo(VEFilterSource& target) const override;

private:
    float m_lightness = 1.0f;
    std::shared_ptr<VEMetalImageAdjustFilter> m_adjustFilter;
};

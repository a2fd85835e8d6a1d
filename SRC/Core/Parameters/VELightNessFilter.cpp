#include "Core/Parameters/VELightNessFilter.h"
#include "Core/Metal/VEMetalImageAdjustFilter.h"

VELightNessFilter::VELightNessFilter() = default;

QVariantList VELightNessFilter::customParameters() const
{
    return {customParameterEntry("lightness", -1, 1, m_lightness)};
}

std::shared_ptr<VEFilterSource> VELightNessFilter::newInstance() const
{
    return std::make_shared<VELightNessFilter>();
}

void VELightNessFilter::copyFilterFieldsTo(VEFilterSource& target) const
{
    VEFilterSource::copyFilterFieldsTo(target);
    static_cast<VELightNessFilter&>(target).m_lightness = m_lightness;
}

// ---- Node ----------------------------------------------------------------------

std::shared_ptr<VEMetalImageOutput> VELightNessFilter::fetchFilterObject()
{
    if (!m_adjustFilter)
        m_adjustFilter = VEMetalImageOutput::create<VEMetalImageAdjustFilter>();
    applyTo(m_adjustFilter);
    setFilterObj(m_adjustFilter);
    return m_adjustFilter;
}

void VELightNessFilter::applyTo(const std::shared_ptr<VEMetalImageOutput>& node) const
{
    auto* adjust = dynamic_cast<VEMetalImageAdjustFilter*>(node.get());
    if (!adjust)
        return;
    // The brightness composes onto the node's colour matrix, so the matrix is
    // reset first: a reused node would otherwise brighten a little more with
    // every frame.
    adjust->reset();
    // Only the lightness changes the picture; a new node's preset
    // brightness and contrast would brighten it beside.
    adjust->setBrightness(0);
    adjust->setContrast(0);
    adjust->adjustBrightness(m_lightness);
}

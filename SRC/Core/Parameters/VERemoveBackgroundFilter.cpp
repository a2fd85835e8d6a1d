/*
 * Gives the colour-key holder its numeric settings as a list, a default-built new instance, and
 * the copying of those settings into another holder.
 */
#include "Core/Parameters/VERemoveBackgroundFilter.h"

QVariantList VERemoveBackgroundFilter::customParameters() const
{
    return {
        customParameterEntry("offset", -1, 1, m_offset),
        customParameterEntry("tolerance", -1, 1, m_tolerance),
        customParameterEntry("edgeThickNess", 0, 1, m_edgeThickNess),
        customParameterEntry("edgeFeather", 0, 1, m_edgeFeather),
        customParameterEntry("alphaChannel", 0, 1, m_alphaChannel ? 1 : 0),
    };
}

std::shared_ptr<VEFilterSource> VERemoveBackgroundFilter::newInstance() const
{
    return std::make_shared<VERemoveBackgroundFilter>();
}

void VERemoveBackgroundFilter::copyFilterFieldsTo(VEFilterSource& target) const
{
    VEFilterSource::copyFilterFieldsTo(target);
    // The cast is unchecked, so target must be a VERemoveBackgroundFilter, which is the class
    // newInstance() makes. The base fields are copied first, by the call above.
    auto& other = static_cast<VERemoveBackgroundFilter&>(target);
    other.m_offset = m_offset;
    other.m_tolerance = m_tolerance;
    other.m_edgeThickNess = m_edgeThickNess;
    other.m_edgeFeather = m_edgeFeather;
    other.m_alphaChannel = m_alphaChannel;
}

/*
 * Gives the base class a new crop filter and fills in its crop fields.
 */
#include "Core/Parameters/VECropFilter.h"

std::shared_ptr<VEFilterSource> VECropFilter::newInstance() const
{
    return std::make_shared<VECropFilter>();
}

void VECropFilter::copyFilterFieldsTo(VEFilterSource& target) const
{
    VEFilterSource::copyFilterFieldsTo(target);
    // Unchecked cast: target must be a VECropFilter.
    auto& crop = static_cast<VECropFilter&>(target);
    crop.m_cropRect = m_cropRect;
    crop.m_cropType = m_cropType;
}

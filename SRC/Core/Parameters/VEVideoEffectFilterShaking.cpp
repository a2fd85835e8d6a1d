/*
 * Supplies the effect's GPU node, created once and given the current progress each time it is
 * fetched.
 */
#include "Core/Parameters/VEVideoEffectFilterShaking.h"

#include "Core/Metal/VEMetalImageShakeFilter.h"

std::shared_ptr<VEFilterSource> VEVideoEffectFilterShaking::newInstance() const
{
    return std::make_shared<VEVideoEffectFilterShaking>();
}

std::shared_ptr<VEMetalImageOutput> VEVideoEffectFilterShaking::fetchFilterObject()
{
    if (!m_shakingFilter)
        m_shakingFilter = VEMetalImageOutput::create<VEMetalImageShakeFilter>();
    if (m_shakingFilter)
        m_shakingFilter->setAspectRatio(aspectRatio());
    // The base class gets the same node that the caller receives, so both refer to one object.
    setFilterObj(m_shakingFilter);
    return m_shakingFilter;
}

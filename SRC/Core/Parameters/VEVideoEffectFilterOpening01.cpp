/*
 * Fetching yields the same GPU node each time once it exists, set to the progress held at that
 * moment.
 */
#include "Core/Parameters/VEVideoEffectFilterOpening01.h"

#include "Core/Metal/VEMetalImageOpening01.h"

std::shared_ptr<VEFilterSource> VEVideoEffectFilterOpening01::newInstance() const
{
    return std::make_shared<VEVideoEffectFilterOpening01>();
}

std::shared_ptr<VEMetalImageOutput> VEVideoEffectFilterOpening01::fetchFilterObject()
{
    if (!m_opening01)
        m_opening01 = VEMetalImageOutput::create<VEMetalImageOpening01>();
    // Progress set after this point reaches the node at the next fetch.
    if (m_opening01)
        m_opening01->setAspectRatio(aspectRatio());
    setFilterObj(m_opening01);
    return m_opening01;
}

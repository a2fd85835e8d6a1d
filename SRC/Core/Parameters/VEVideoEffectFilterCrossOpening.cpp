/*
 * Keeps one GPU node for the effect and brings its progress up to date whenever the node is
 * fetched.
 */
#include "Core/Parameters/VEVideoEffectFilterCrossOpening.h"

#include "Core/Metal/VEMetalImageVerticleOpeningFilter.h"

std::shared_ptr<VEFilterSource> VEVideoEffectFilterCrossOpening::newInstance() const
{
    // The new object has no node yet and starts at progress 0; nothing is copied from this one
    // here.
    return std::make_shared<VEVideoEffectFilterCrossOpening>();
}

std::shared_ptr<VEMetalImageOutput> VEVideoEffectFilterCrossOpening::fetchFilterObject()
{
    if (!m_verticalOpeningFilter)
        m_verticalOpeningFilter = VEMetalImageOutput::create<VEMetalImageVerticleOpeningFilter>();
    if (m_verticalOpeningFilter)
        m_verticalOpeningFilter->setAspectRatio(aspectRatio());
    setFilterObj(m_verticalOpeningFilter);
    return m_verticalOpeningFilter;
}

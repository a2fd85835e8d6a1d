/*
 * Creates the effect's GPU node on the first fetch and hands it the current progress on each
 * fetch.
 */
#include "Core/Parameters/VEVideoEffectFilterClosing.h"

#include "Core/Metal/VEMetalImageHorizontalClosing.h"

std::shared_ptr<VEFilterSource> VEVideoEffectFilterClosing::newInstance() const
{
    return std::make_shared<VEVideoEffectFilterClosing>();
}

std::shared_ptr<VEMetalImageOutput> VEVideoEffectFilterClosing::fetchFilterObject()
{
    if (!m_closingFilter)
        m_closingFilter = VEMetalImageOutput::create<VEMetalImageHorizontalClosing>();
    // A failed creation leaves the pointer null; null is then returned and the next fetch tries
    // again.
    if (m_closingFilter)
        m_closingFilter->setAspectRatio(aspectRatio());
    setFilterObj(m_closingFilter);
    return m_closingFilter;
}

/*
 * Builds the effect's GPU node when it is first asked for, then passes on the progress at every
 * fetch.
 */
#include "Core/Parameters/VEVideoEffectFilterOpening02.h"

#include "Core/Metal/VEMetalImageOpening02.h"

std::shared_ptr<VEFilterSource> VEVideoEffectFilterOpening02::newInstance() const
{
    return std::make_shared<VEVideoEffectFilterOpening02>();
}

std::shared_ptr<VEMetalImageOutput> VEVideoEffectFilterOpening02::fetchFilterObject()
{
    if (!m_opening02)
        m_opening02 = VEMetalImageOutput::create<VEMetalImageOpening02>();
    if (m_opening02)
        m_opening02->setAspectRatio(aspectRatio());
    // Registered on every fetch, even when creation failed and the pointer is null.
    setFilterObj(m_opening02);
    return m_opening02;
}

#include "Core/Parameters/VEVideoEffectFilterOpening01.h"

std::shared_ptr<VEFilterSource> VEVideoEffectFilterOpening01::newInstance() const
{
    return std::make_shared<VEVideoEffectFilterOpening01>();
}

// The effect's node is not yet part of the engine's GPU pipeline: until it
// is, the clip answers no node and the render pipeline leaves it out.
std::shared_ptr<VEMetalImageOutput> VEVideoEffectFilterOpening01::fetchFilterObject()
{
    return filterObj();
}

#include "Core/Parameters/VEVideoEffectFilterShaking.h"

std::shared_ptr<VEFilterSource> VEVideoEffectFilterShaking::newInstance() const
{
    return std::make_shared<VEVideoEffectFilterShaking>();
}

// The effect's node is not yet part of the engine's GPU pipeline: until it
// is, the clip answers no node and the render pipeline leaves it out.
std::shared_ptr<VEMetalImageOutput> VEVideoEffectFilterShaking::fetchFilterObject()
{
    return filterObj();
}

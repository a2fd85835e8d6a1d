#include "Core/Parameters/VEVideoEffectFilterClosing.h"

std::shared_ptr<VEFilterSource> VEVideoEffectFilterClosing::newInstance() const
{
    return std::make_shared<VEVideoEffectFilterClosing>();
}

// The effect's node is not yet part of the engine's GPU pipeline: until it
// is, the clip answers no node and the render pipeline leaves it out.
std::shared_ptr<VEMetalImageOutput> VEVideoEffectFilterClosing::fetchFilterObject()
{
    return filterObj();
}

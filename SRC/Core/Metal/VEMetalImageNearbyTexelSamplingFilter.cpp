/*
 * Loads its kernel with false as makeComputePipeline's second argument and turns autoSize_ on.
 */
#include "VEMetalImageNearbyTexelSamplingFilter.h"

bool VEMetalImageNearbyTexelSamplingFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("kNearbyTexelSamplingFilter"), false);
    autoSize_ = true;
    return made;
}

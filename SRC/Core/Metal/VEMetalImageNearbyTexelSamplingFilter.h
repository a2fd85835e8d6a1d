#pragma once
// The texel-sampling step of the skin-smoothing graph: spreads the edge map
// over each pixel's neighbours.

#include "VEMetalImageOutput.h"

class VEMetalImageNearbyTexelSamplingFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
};

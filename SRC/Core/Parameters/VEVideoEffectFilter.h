#pragma once
// The common part of the video effects (filter numbers 47 to 51): their
// `aspectRatio` is the effect's progress from 0 to 1, which the render
// pipeline sets before each frame and the fetch hands to the kind's node.

#include "Core/Parameters/VEFilterSource.h"

class VEVideoEffectFilter : public VEFilterSource {
public:
    VEVideoEffectFilter();

    void updateVideoEffectAspectRatio(float aspectRatio) override { setAspectRatio(aspectRatio); }
};

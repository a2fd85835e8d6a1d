#pragma once
// Look 09, "Blur": the Gaussian blur at a radius of 5 pixels; it takes no intensity.

#include "VEMetalImageGaussianBlurFilter.h"

class VEMetalImageCustomFilter09 : public VEMetalImageGaussianBlurFilter {
public:
    bool loadCPS() override
    {
        if (!VEMetalImageGaussianBlurFilter::loadCPS())
            return false;
        setBlurRadiusInPixels(5);
        return true;
    }
};

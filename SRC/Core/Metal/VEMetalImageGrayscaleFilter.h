#pragma once
// Turns the picture to grey by its luminance.

#include "VEMetalImageOutput.h"

class VEMetalImageGrayscaleFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
};

#pragma once
// Edge strength of the picture's luminance (Sobel).

#include "VEMetalImageOutput.h"

class VEMetalImageSobelEdgeDetectionFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
};

#pragma once
// The outline of a mask: bright where the picture's brightness changes.

#include "VEMetalImageOutput.h"

class VEMetalImageOutlineFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
};

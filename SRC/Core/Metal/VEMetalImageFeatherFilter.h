#pragma once
// Feathers a mask: softens its edges with a small box average.

#include "VEMetalImageOutput.h"

class VEMetalImageFeatherFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
};

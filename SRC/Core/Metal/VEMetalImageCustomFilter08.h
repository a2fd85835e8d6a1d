#pragma once
// The "Sky" look: a colour-matrix look with its own kernel and values.

#include "VEMetalImageCustomFilter02.h"

class VEMetalImageCustomFilter08 : public VEMetalImageCustomFilter02 {
public:
    bool loadCPS() override;
};

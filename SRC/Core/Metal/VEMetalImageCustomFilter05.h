#pragma once
// Look 05: the colour-matrix look with its own preset (brightness −10/255,
// contrast 70/255, saturation 1.5); its parameter block is made at creation.

#include "VEMetalImageCustomFilter02.h"

class VEMetalImageCustomFilter05 : public VEMetalImageCustomFilter02 {
public:
    bool loadCPS() override
    {
        return loadPreset(QStringLiteral("MetalImageCustomFilter05"), -0.0392156862745098, 0.27450980392156865, 1.5f);
    }
};

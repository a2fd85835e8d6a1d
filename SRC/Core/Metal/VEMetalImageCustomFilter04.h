#pragma once
// Look 04: the colour-matrix look with its own preset (brightness 20/255,
// contrast 40/255, saturation 1.2); its parameter block is made at creation.

#include "VEMetalImageCustomFilter02.h"

class VEMetalImageCustomFilter04 : public VEMetalImageCustomFilter02 {
public:
    bool loadCPS() override
    {
        return loadPreset(QStringLiteral("MetalImageCustomFilter04"), 0.0784313725490196, 0.1568627450980392, 1.2f);
    }
};

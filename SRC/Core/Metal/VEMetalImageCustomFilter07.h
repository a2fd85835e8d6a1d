#pragma once
// Look 07: the colour-matrix look with its own preset (brightness 80/255,
// contrast 20/255, saturation 1.4); its parameter block is made at creation.

#include "VEMetalImageCustomFilter02.h"

class VEMetalImageCustomFilter07 : public VEMetalImageCustomFilter02 {
public:
    bool loadCPS() override
    {
        return loadPreset(QStringLiteral("MetalImageCustomFilter07"), 0.3137254901960784, 0.0784313725490196, 1.4f);
    }
};

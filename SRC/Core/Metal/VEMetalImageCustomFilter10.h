#pragma once
// Look 10, "Grass": the HSB node's colour matrix with saturation 1.7, mixed
// with the picture by the intensity (buffer 7).

#include "VEMetalImageHSBFilter.h"

class VEMetalImageCustomFilter10 : public VEMetalImageHSBFilter {
public:
    bool loadCPS() override;
    float intensity() { return getLocked(intensity_); }
    void setIntensity(float intensity) { setLocked(intensity_, intensity); }

    void updateParams() override;
    static void initialize1();

private:
    float intensity_ = 1;
};

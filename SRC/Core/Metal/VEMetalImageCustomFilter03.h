#pragma once
// The "B&W" look: brightness and contrast (8 bytes at buffer 0) on the base look.

#include "VEMetalImageCustomFilter01.h"

class VEMetalImageCustomFilter03 : public VEMetalImageCustomFilter01 {
public:
    bool loadCPS() override;
    double brightness() { return getLocked(brightness_); }
    void setBrightness(double brightness) { setLocked(brightness_, brightness); }
    double contrast() { return getLocked(contrast_); }
    void setContrast(double contrast) { setLocked(contrast_, contrast); }

    void updateParams() override;

private:
    double brightness_ = 0;
    double contrast_ = 1;
};

#pragma once
// The colour-matrix look: brightness, contrast and a colour matrix in an
// 80-byte block (brightness, contrast, 8 bytes, the matrix's columns).

#include "VEColorMatrix.h"
#include "VEMetalImageCustomFilter01.h"

class VEMetalImageCustomFilter02 : public VEMetalImageCustomFilter01 {
public:
    bool loadCPS() override;
    void reset();
    void rotateHue(float degrees);
    void adjustSaturation(float factor);
    void adjustBrightness(float factor);
    double brightness() { return getLocked(brightness_); }
    void setBrightness(double brightness) { setLocked(brightness_, brightness); }
    double contrast() { return getLocked(contrast_); }
    void setContrast(double contrast) { setLocked(contrast_, contrast); }
    VEColorMatrix matrix() { return getLocked(matrix_); }

    void updateParams() override;

protected:
    // Makes the pipeline of the kernel and sets the base look's starting values
    // (brightness 0, contrast 1, intensity 1, identity matrix).
    bool loadLook(const QString& kernelName);
    // loadLook, the 80-byte block made at once, then the brightness, the
    // contrast and the saturation of a preset.
    bool loadPreset(const QString& kernelName, double brightness, double contrast, float saturation);
    VEColorMatrix matrix_;
    double brightness_ = 0;
    double contrast_ = 1;
};

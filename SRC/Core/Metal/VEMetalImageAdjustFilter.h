#pragma once
// The colour-matrix adjust node: a brightness offset, a contrast and a 4 × 4
// colour matrix (hue rotation, saturation, brightness scale) in one pass.

#include "VEColorMatrix.h"
#include "VEMetalImageOutput.h"

class VEMetalImageAdjustFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    void reset();
    void rotateHue(float degrees);
    void adjustBrightness(float factor);
    void adjustSaturation(float factor);
    double brightness() { return getLocked(brightness_); }
    void setBrightness(double brightness) { setLocked(brightness_, brightness); }
    double contrast() { return getLocked(contrast_); }
    void setContrast(double contrast) { setLocked(contrast_, contrast); }
    VEColorMatrix matrix() { return getLocked(matrix_); }
    gpu::BufferPtr buffer() { return getLocked(buffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    bool handsOutputOver() override { return true; }
    // The pass reads each pixel only to write that pixel: a handed-over
    // picture takes its output.
    gpu::TexturePtr outputInPlace() override { return pixelwiseOutputInPlace(); }

private:
    VEColorMatrix matrix_;
    double brightness_ = 0;
    double contrast_ = 1;
    gpu::BufferPtr buffer_;
};

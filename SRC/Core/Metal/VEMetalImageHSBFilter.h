#pragma once
// The colour-matrix node of hue, saturation and brightness (64-byte matrix at buffer 0).

#include "VEColorMatrix.h"
#include "VEMetalImageOutput.h"

class VEMetalImageHSBFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    void reset();
    void rotateHue(float degrees);
    void adjustSaturation(float factor);
    void adjustBrightness(float factor);
    VEColorMatrix matrix() { return getLocked(matrix_); }
    gpu::BufferPtr buffer() { return getLocked(buffer_); }
    gpu::BufferPtr intensityBuffer() { return getLocked(intensityBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    VEColorMatrix matrix_;
    gpu::BufferPtr buffer_;
    gpu::BufferPtr intensityBuffer_;  // made only by the looks built on this node
};

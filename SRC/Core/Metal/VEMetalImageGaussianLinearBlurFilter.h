#pragma once
// One pass of a separable Gaussian blur along one axis (horizontal when
// isHorizental). The weight table holds 50 taps, so the effective radius
// (2.4 × blurRadius) is capped at 24.5.

#include "VEMetalImageOutput.h"

class VEMetalImageGaussianLinearBlurFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    bool isHorizental() { return getLocked(isHorizental_); }
    void setIsHorizental(bool horizontal) { setLocked(isHorizental_, horizontal); }
    float blurRadius() { return getLocked(blurRadius_); }
    void setBlurRadius(float radius) { setLocked(blurRadius_, radius); }
    gpu::BufferPtr linearBuffer() { return getLocked(linearBuffer_); }
    // The weight of one tap at offset x: the normal density with deviation 2 at x / 10.
    float calcuWeight(float x);

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    bool isHorizental_ = true;
    float blurRadius_ = 0;
    gpu::BufferPtr linearBuffer_;
};

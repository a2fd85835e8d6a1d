#pragma once
// The pass-through node with a Gaussian blur of sigma blurRadius appended to
// its frame: the output holds the blurred input once the frame completes
// (when input and output sizes differ, the plain copy).

#include "GaussianBlurEncoder.h"
#include "VEMetalImageOutput.h"

class VEGaussianMPSFilter : public VEMetalImageOutput {
public:
    float blurRadius() { return getLocked(blurRadius_); }
    // Stores the radius and gives it to the encoder as its sigma.
    void setBlurRadius(float radius);
    // Made on first use.
    std::shared_ptr<GaussianBlurEncoder> gaussianEncoder();

protected:
    void encodeAfterPass(const gpu::CommandBufferPtr& buffer, const gpu::TexturePtr& output) override;

private:
    float blurRadius_ = 0;
    std::shared_ptr<GaussianBlurEncoder> gaussianEncoder_;
};

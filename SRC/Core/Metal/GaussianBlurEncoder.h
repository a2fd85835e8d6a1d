#pragma once
// Appends a separable Gaussian blur of a given sigma (in pixels) to a
// caller's command buffer, from a source texture into a destination of the
// same size. Made with clamped edges; a new sigma gives a kernel whose edges
// read as transparent black.

#include "platform/gpu/GPUTypes.h"

class GaussianBlurEncoder {
public:
    GaussianBlurEncoder();
    float sigma() const { return sigma_; }
    void setSigma(float sigma);

    struct Kernel {
        float sigma = 0;
        bool clampEdges = true;
        gpu::ComputePipelineStatePtr pipeline;
    };
    std::shared_ptr<Kernel> gaussianBlurKernel() const { return gaussianBlurKernel_; }
    void setGaussianBlurKernel(const std::shared_ptr<Kernel>& kernel) { gaussianBlurKernel_ = kernel; }

    // Checks the arguments (logging "invalid commandBuffer", "invalid texture"
    // or "invalid size for blending") and encodes the blur.
    void encodeToCommandBuffer(const gpu::CommandBufferPtr& commandBuffer, const gpu::TexturePtr& srcTexture,
                               const gpu::TexturePtr& dstTexture);

private:
    static std::shared_ptr<Kernel> makeKernel(float sigma, bool clampEdges);
    float sigma_ = 0;
    std::shared_ptr<Kernel> gaussianBlurKernel_;
};

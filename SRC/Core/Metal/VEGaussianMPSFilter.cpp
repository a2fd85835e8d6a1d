/*
 * Appends a Gaussian blur from pTexture1_ into the output, using one encoder made on demand whose
 * sigma follows the radius.
 */
#include "VEGaussianMPSFilter.h"

void VEGaussianMPSFilter::setBlurRadius(float radius)
{
    // The mutex must be recursive: gaussianEncoder() locks it again on the same thread.
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    blurRadius_ = radius;
    gaussianEncoder()->setSigma(radius);
}

std::shared_ptr<GaussianBlurEncoder> VEGaussianMPSFilter::gaussianEncoder()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (!gaussianEncoder_)
        gaussianEncoder_ = std::make_shared<GaussianBlurEncoder>();
    return gaussianEncoder_;
}

void VEGaussianMPSFilter::encodeAfterPass(const gpu::CommandBufferPtr& buffer, const gpu::TexturePtr& output)
{
    gaussianEncoder()->encodeToCommandBuffer(buffer, pTexture1_, output);
}

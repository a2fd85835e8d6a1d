/*
 * Runs one animation kernel, picked by the virtual kernelName, over the input picture, with the
 * progress value as its only parameter buffer.
 */
#include "VEMetalImageAlphaAnimationFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageAlphaAnimationFilter::loadCPS()
{
    const bool made = makeComputePipeline(kernelName(), true);
    progress_ = 0;
    return made;
}

void VEMetalImageAlphaAnimationFilter::updateParams()
{
    upload(progressBuffer_, progress_);
}

void VEMetalImageAlphaAnimationFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                              const gpu::TexturePtr& outputTexture)
{
    // Binds everything itself without calling the base, so these slots must match those of every
    // kernel kernelName can return.
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setBuffer(progressBuffer_, 0, 0);
    encoder->setSamplerState(sampler_, 0);
}

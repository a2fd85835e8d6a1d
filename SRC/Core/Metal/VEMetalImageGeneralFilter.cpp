/*
 * Loads the kernel named by the subclass and binds the output, pTexture1_ and sampler itself,
 * without calling the base's version of updateParamsForEncoder.
 */
#include "VEMetalImageGeneralFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageGeneralFilter::loadCPS()
{
    return makeComputePipeline(kernelName(), true);
}

void VEMetalImageGeneralFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                       const gpu::TexturePtr& outputTexture)
{
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setSamplerState(sampler_, 0);
}

/*
 * Runs a timed effect whose kernel and starting progress come from the subclass; updateParams()
 * uploads the progress, and updateParamsForEncoder() binds it with the inputs.
 */
#include "VEMetalImageProgressEffectFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageProgressEffectFilter::loadCPS()
{
    const bool made = makeComputePipeline(kernelName());
    autoSize_ = true;
    // Replaces any progress set before loading, whether or not the pipeline was made.
    aspectRatio_ = startValue();
    return made;
}

void VEMetalImageProgressEffectFilter::updateParams()
{
    upload(aspectRatioBuffer_, aspectRatio_);
}

void VEMetalImageProgressEffectFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                              const gpu::TexturePtr& outputTexture)
{
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setTexture(pTexture2_, 2);
    encoder->setTexture(pTexture3_, 3);
    encoder->setBuffer(aspectRatioBuffer_, 0, 0);
    encoder->setSamplerState(sampler_, 0);
}

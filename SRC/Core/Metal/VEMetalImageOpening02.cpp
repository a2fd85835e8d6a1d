/*
 * Uploads the progress value and binds it with up to three input textures for the opening kernel;
 * loadCPS sets the progress back to 0.
 */
#include "VEMetalImageOpening02.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageOpening02::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("VEMetalImageOpening02"));
    autoSize_ = true;
    aspectRatio_ = 0;
    return made;
}

void VEMetalImageOpening02::updateParams()
{
    upload(aspectRatioBuffer_, aspectRatio_);
}

void VEMetalImageOpening02::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture)
{
    // All bindings are made here without a call to the base class: output at 0, inputs at 1 to 3.
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setTexture(pTexture2_, 2);
    encoder->setTexture(pTexture3_, 3);
    encoder->setBuffer(aspectRatioBuffer_, 0, 0);
    encoder->setSamplerState(sampler_, 0);
}

/*
 * Drives the vertical opening kernel with one progress value and up to three input textures.
 */
#include "VEMetalImageVerticleOpeningFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageVerticleOpeningFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("VEMetalImageVerticleOpeningFilter"));
    autoSize_ = true;
    // The same starting value as startValue(), so the progress begins just above zero.
    aspectRatio_ = 0.001f;
    return made;
}

void VEMetalImageVerticleOpeningFilter::updateParams()
{
    upload(aspectRatioBuffer_, aspectRatio_);
}

void VEMetalImageVerticleOpeningFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture)
{
    // Binds every texture, buffer and sampler itself without calling a base, so a new kernel
    // argument must be bound here too.
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setTexture(pTexture2_, 2);
    encoder->setTexture(pTexture3_, 3);
    encoder->setBuffer(aspectRatioBuffer_, 0, 0);
    encoder->setSamplerState(sampler_, 0);
}

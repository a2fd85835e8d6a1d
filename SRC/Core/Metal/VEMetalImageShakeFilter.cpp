/*
 * Feeds the shake kernel its direction flag and its progress. The pipeline comes from the progress
 * effect base, and loading sets the direction back to horizontal.
 */
#include "VEMetalImageShakeFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageShakeFilter::loadCPS()
{
    const bool made = VEMetalImageProgressEffectFilter::loadCPS();
    isHorizental_ = true;
    return made;
}

void VEMetalImageShakeFilter::updateParams()
{
    upload(horizentalBuffer_, isHorizental_ ? 1.0f : 0.0f);
    upload(aspectRatioBuffer_, aspectRatio_);
}

void VEMetalImageShakeFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                     const gpu::TexturePtr& outputTexture)
{
    // The base binds first, so the two buffers below hold indices 0 and 1 whatever it put there.
    VEMetalImageProgressEffectFilter::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(horizentalBuffer_, 0, 0);
    encoder->setBuffer(aspectRatioBuffer_, 0, 1);
}

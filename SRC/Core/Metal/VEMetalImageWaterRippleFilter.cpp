/*
 * Passes a time value to the water ripple kernel, uploaded by updateParams and bound at buffer 0
 * after the base's own bindings.
 */
#include "VEMetalImageWaterRippleFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageWaterRippleFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageWaterRippleFilter"));
    // Loading starts the waves at zero again, so set the time afterwards.
    time_ = 0;
    return made;
}

void VEMetalImageWaterRippleFilter::updateParams()
{
    upload(timeBuffer_, time_);
}

void VEMetalImageWaterRippleFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                           const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(timeBuffer_, 0, 0);
}

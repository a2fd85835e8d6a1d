/*
 * Compute node with a single float parameter. loadCPS makes the pipeline, updateParams uploads the
 * brightness narrowed to a float, and updateParamsForEncoder binds that buffer at index 0 once the
 * base has made its own bindings.
 */
#include "VEMetalImageBrightnessFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageBrightnessFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageBrightnessFilter"), true);
    brightness_ = 0;
    return made;
}

void VEMetalImageBrightnessFilter::updateParams()
{
    upload(buffer_, float(brightness_));
}

void VEMetalImageBrightnessFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                          const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(buffer_, 0, 0);
}

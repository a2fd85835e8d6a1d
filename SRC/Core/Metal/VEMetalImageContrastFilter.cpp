/*
 * Compute node whose one parameter is the contrast: loadCPS makes the pipeline and sets 1,
 * updateParams uploads the value as a float, and updateParamsForEncoder binds it at index 0 after
 * the base's bindings. initialize1 needs no node; its kernel name has to match the one in loadCPS.
 */
#include "VEMetalImageContrastFilter.h"

#include "VEMetalShared.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"

bool VEMetalImageContrastFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageContrastFilter"), true);
    contrast_ = 1.0;
    return made;
}

void VEMetalImageContrastFilter::updateParams()
{
    upload(buffer_, float(contrast_));
}

void VEMetalImageContrastFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                        const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(buffer_, 0, 0);
}

void VEMetalImageContrastFilter::initialize1()
{
    warmUpKernel(QStringLiteral("MetalImageContrastFilter"));
}

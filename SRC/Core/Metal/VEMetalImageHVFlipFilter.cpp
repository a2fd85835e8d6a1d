/*
 * Passes the two mirror flags to the kernel as single bytes, vertical at buffer 0 and horizontal
 * at 1.
 */
#include "VEMetalImageHVFlipFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageHVFlipFilter::loadCPS()
{
    return makeComputePipeline(QStringLiteral("VEMetalImageHVFlipFilter"));
}

void VEMetalImageHVFlipFilter::updateParams()
{
    // Written as an explicit 1 or 0, so the kernel reads a byte of known value.
    upload(verticleBuffer_, uint8_t(isVerticleMirror_ ? 1 : 0));
    upload(horizentalBuffer_, uint8_t(isHorizentalMirror_ ? 1 : 0));
}

void VEMetalImageHVFlipFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                      const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(verticleBuffer_, 0, 0);
    encoder->setBuffer(horizentalBuffer_, 0, 1);
}

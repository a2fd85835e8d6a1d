/*
 * Reduces the index to one of four steps and passes it to the kernel; updateParams refreshes the
 * buffer that updateParamsForEncoder binds.
 */
#include "VEMetalImageGhostFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageGhostFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageFilterGhost"));
    index_ = 0;
    return made;
}

void VEMetalImageGhostFilter::updateParams()
{
    // The remainder keeps the sign of the index; the kernel takes 0 to 3.
    int32_t rest = int32_t(index_ % 4);
    // Index -1 leaves -1 and becomes 3; -4 leaves 0 and needs no shift.
    if (rest < 0)
        rest += 4;
    upload(indexBuffer_, rest);
}

void VEMetalImageGhostFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                     const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(indexBuffer_, 0, 0);
}

/*
 * Sends a shadow and a highlight amount to the kernel as separate buffers, refreshed by
 * updateParams. Loading puts them back to 0 and 1.
 */
#include "VEMetalImageHighLightShadowFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageHighLightShadowFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("VEMetalImageHighLightShadowFilter"));
    shadows_ = 0;
    highlights_ = 1;
    return made;
}

void VEMetalImageHighLightShadowFilter::updateParams()
{
    upload(highLightBuffer_, highlights_);
    upload(shadowBuffer_, shadows_);
}

void VEMetalImageHighLightShadowFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                               const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    // The shadow goes first here, the reverse of the upload order; swapping the slots would
    // exchange the two amounts.
    encoder->setBuffer(shadowBuffer_, 0, 0);
    encoder->setBuffer(highLightBuffer_, 0, 1);
}

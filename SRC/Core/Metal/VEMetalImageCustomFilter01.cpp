/*
 * Feeds an intensity and a preview rectangle to a compute kernel. updateParams fills the two
 * buffers, and updateParamsForEncoder binds the textures, the sampler and whichever buffers exist.
 * Nothing here creates buffer_, so index 0 stays unbound unless a derived look supplies it.
 */
#include "VEMetalImageCustomFilter01.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageCustomFilter01::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageCustomFilter01"), true);
    intensity_ = 1;
    return made;
}

void VEMetalImageCustomFilter01::updateParams()
{
    upload(intensityBuffer_, intensity_);
    const float rect[4] = {float(previewRect_.x()), float(previewRect_.y()), float(previewRect_.width()),
                           float(previewRect_.height())};
    // Sixteen bytes hold x, y, width and height as floats, in that order.
    if (!preViewRectBuffer_)
        preViewRectBuffer_ = newBuffer(16);
    write(preViewRectBuffer_, 0, rect);
}

void VEMetalImageCustomFilter01::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                        const gpu::TexturePtr& outputTexture)
{
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    if (buffer_)
        encoder->setBuffer(buffer_, 0, 0);
    if (preViewRectBuffer_)
        encoder->setBuffer(preViewRectBuffer_, 0, 1);
    if (intensityBuffer_)
        encoder->setBuffer(intensityBuffer_, 0, 7);
    encoder->setSamplerState(sampler_, 0);
}

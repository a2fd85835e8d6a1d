/*
 * Blends two pictures in one pass that is held back until both have arrived. updateParams uploads
 * the mix weight, and updateParamsForEncoder adds the second picture and that weight to the base's
 * bindings.
 */
#include "VEMetalImageAlphaBlendFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Texture.h"

bool VEMetalImageAlphaBlendFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageAlphaBlendFilter"), true);
    mix_ = 0;
    return made;
}

int64_t VEMetalImageAlphaBlendFilter::nextAvailableTextureIndex()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    return hasSetFirstTexture_ ? 1 : 0;
}

gpu::Fences VEMetalImageAlphaBlendFilter::renderToTextureAtTime(const foundation::MediaTime& time,
                                                                const gpu::Fences& fences, uint64_t textureIndex,
                                                                const VEMetalImageHander& hander)
{
    // The 2 is the number of inputs to wait for.
    return renderWhenInputsArrive(2, time, fences, textureIndex, hander);
}

bool VEMetalImageAlphaBlendFilter::hasUsableInputs()
{
    // A disabled check lets its input pass even when missing: with the first check off and no
    // first texture, only the second picture decides.
    auto usable = [](const gpu::TexturePtr& t) { return t && t->width() > 0 && t->height() > 0; };
    return (pFirstFrameCheckDisabled_ || usable(pTexture1_)) && (pSecondFrameCheckDisabled_ || usable(pTexture2_));
}

void VEMetalImageAlphaBlendFilter::updateParams()
{
    upload(buffer_, float(mix_));
}

void VEMetalImageAlphaBlendFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                          const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setTexture(pTexture2_, 2);
    encoder->setBuffer(buffer_, 0, 0);
}

void VEMetalImageAlphaBlendFilter::initialize1()
{
    // The name must stay the same as in loadCPS, or the warm-up prepares a different kernel from
    // the one rendered.
    warmUpKernel(QStringLiteral("MetalImageAlphaBlendFilter"));
}

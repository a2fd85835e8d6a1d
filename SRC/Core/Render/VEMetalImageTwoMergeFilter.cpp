#include "Core/Render/VEMetalImageTwoMergeFilter.h"

#include "Core/Render/VETwoInputFrame.h"

#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Texture.h"

bool VEMetalImageTwoMergeFilter::loadCPS()
{
    return makeComputePipeline(QStringLiteral("MetalImageTwoMergeFilter"));
}

int64_t VEMetalImageTwoMergeFilter::nextAvailableTextureIndex()
{
    return hasSetFirstTexture() ? 1 : 0;
}

void VEMetalImageTwoMergeFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                        const gpu::TexturePtr& outputTexture)
{
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setTexture(pTexture2_, 2);
    encoder->setTexture(pTexture3_, 3);
    // Where the upper picture's pass drew, when the node that made it says.
    if (const gpu::BufferPtr area = pTexture2_ ? pInputDrawnArea(1) : nullptr)
        encoder->setBuffer(area, 0, 0);
    encoder->setSamplerState(sampler(), 0);
}

bool VEMetalImageTwoMergeFilter::hasUsableInputs()
{
    return vetwoinput::usableInputs(pTexture1_, pFirstFrameCheckDisabled_, pTexture2_, pSecondFrameCheckDisabled_);
}

gpu::TexturePtr VEMetalImageTwoMergeFilter::inputPassedOn()
{
    // "Over" a transparent picture is the upper picture itself.
    return lowerIsClear_ ? pTexture2_ : nullptr;
}

gpu::TexturePtr VEMetalImageTwoMergeFilter::outputInPlace()
{
    // Only an upper picture read pixel for pixel too: the kernel's
    // resampling path reads neighbours, which an output in place overwrites.
    const gpu::TexturePtr lower = handedOverInputToWrite();
    if (!lower || (pTexture2_ && !isPixelForPixel(pTexture2_)))
        return nullptr;
    return lower;
}

gpu::Fences VEMetalImageTwoMergeFilter::renderToTextureAtTime(const foundation::MediaTime& time,
                                                              const gpu::Fences& fences, uint64_t textureIndex,
                                                              const VEMetalImageHander& hander)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (!canRenderTwoInputForTextureIndex(textureIndex)) {
        vetwoinput::addOnce(inputFences_, fences);
        return {};
    }
    gpu::Fences collected;
    collected.swap(inputFences_);
    // The output goes back to the pool as soon as the targets hold it: a
    // release timed on the main queue would never come in a headless export.
    return renderComputePass(time, fences, hander, collected, true);
}

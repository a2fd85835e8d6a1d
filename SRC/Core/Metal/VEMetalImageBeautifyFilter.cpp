/*
 * Blends three pictures in one pass, weighted by a smoothing degree. A render call is held until
 * three inputs have arrived, then hasUsableInputs vets them, and the encoder gets the output, the
 * inputs and the degree.
 */
#include "VEMetalImageBeautifyFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Texture.h"


bool VEMetalImageBeautifyFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("kBeautifyFilter"));
    smoothDegree_ = 0.5f;
    autoSize_ = true;
    return made;
}

int64_t VEMetalImageBeautifyFilter::nextAvailableTextureIndex()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    // The second input is tested first, so the answer is 2 once it is set, even while the first is
    // still empty.
    if (hasSetSecondTexture_)
        return 2;
    return hasSetFirstTexture_ ? 1 : 0;
}

gpu::Fences VEMetalImageBeautifyFilter::renderToTextureAtTime(const foundation::MediaTime& time,
                                                              const gpu::Fences& fences, uint64_t textureIndex,
                                                              const VEMetalImageHander& hander)
{
    return renderWhenInputsArrive(3, time, fences, textureIndex, hander);
}

bool VEMetalImageBeautifyFilter::hasUsableInputs()
{
    // Unlike the alpha blend, this ignores the frame-check switches: one missing or zero-sized
    // picture is enough to reject the frame.
    for (const auto& t : {pTexture1_, pTexture2_, pTexture3_})
        if (!t || t->width() == 0 || t->height() == 0)
            return false;
    return true;
}

void VEMetalImageBeautifyFilter::updateParams()
{
    upload(smoothBuffer_, smoothDegree_);
}

void VEMetalImageBeautifyFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                        const gpu::TexturePtr& outputTexture)
{
    // Input n goes to texture slot n + 1, as slot 0 holds the output.
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setTexture(pTexture2_, 2);
    encoder->setTexture(pTexture3_, 3);
    encoder->setBuffer(smoothBuffer_, 0, 0);
    encoder->setSamplerState(sampler_, 0);
}

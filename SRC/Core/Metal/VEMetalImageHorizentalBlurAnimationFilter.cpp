/*
 * Supplies the GPU inputs of a blur pass: the sample table, its length and the animation progress,
 * each in a buffer of its own. setBlurRadius only stores its value; updateParams turns the stored
 * values into buffer contents and updateParamsForEncoder binds them, so a change reaches the
 * kernel once both have run in that order.
 */
#include "VEMetalImageHorizentalBlurAnimationFilter.h"

#include "VEMetalImageBlurAnimationFilter.h"
#include "VEMetalShared.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/ComputeCommandEncoder.h"

#include <algorithm>
#include <cstring>

bool VEMetalImageHorizentalBlurAnimationFilter::loadCPS()
{
    const bool made = makeComputePipelineFromLibrary(VEMetalShared::sharedLibrary(), kernelName(), false);
    progress_ = 0;
    lastNum_ = 0;
    blurRadius_ = 0;
    return made;
}

void VEMetalImageHorizentalBlurAnimationFilter::setBlurRadius(float radius)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (radius != blurRadius_)
        blurRadius_ = radius;
}

void VEMetalImageHorizentalBlurAnimationFilter::updateParams()
{
    // The same table as the blur animation's.
    const auto samples = VEMetalImageBlurAnimationFilter::sampleTable(blurRadius_);
    const int32_t n = int32_t(samples.size());
    // A new radius that gives the same count rewrites the buffer in place. An empty table still
    // gets 16 bytes.
    if (!buffer2_ || n != lastNum_) {
        lastNum_ = n;
        buffer2_ = newBuffer(size_t(std::max(1, n)) * 16);
    }
    // Three floats fill 12 of an entry's 16 bytes; entry 2 starts at byte 32.
    for (int32_t i = 0; i < n; ++i) {
        const float values[3] = {samples[i].u, samples[i].v, samples[i].weight};
        std::memcpy(static_cast<uint8_t*>(buffer2_->contents()) + 16 * i, values, sizeof(values));
    }
    upload(buffer3_, n);
    upload(progressBuffer_, progress_);
}

void VEMetalImageHorizentalBlurAnimationFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                                       const gpu::TexturePtr& outputTexture)
{
    encoder->setTexture(outputTexture, 0);
    encoder->setTexture(pTexture1_, 1);
    encoder->setBuffer(progressBuffer_, 0, 0);
    encoder->setBuffer(buffer2_, 0, 1);
    encoder->setBuffer(buffer3_, 0, 2);
    encoder->setSamplerState(sampler_, 0);
}

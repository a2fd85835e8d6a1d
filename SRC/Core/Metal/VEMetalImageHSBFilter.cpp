/*
 * Keeps a colour matrix that callers adjust under the node lock and copies it to the kernel's
 * buffer in updateParams. An adjustment therefore shows only after the next updateParams.
 */
#include "VEMetalImageHSBFilter.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageHSBFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageHSBFilter"), true);
    // Loading drops earlier adjustments, so subclasses apply theirs after this call.
    matrix_.reset();
    return made;
}

void VEMetalImageHSBFilter::reset()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.reset();
}

void VEMetalImageHSBFilter::rotateHue(float degrees)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.rotateHue(degrees);
}

void VEMetalImageHSBFilter::adjustSaturation(float factor)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.adjustSaturation(factor);
}

void VEMetalImageHSBFilter::adjustBrightness(float factor)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.adjustBrightness(factor);
}

void VEMetalImageHSBFilter::updateParams()
{
    if (!buffer_)
        buffer_ = newBuffer(64);
    matrix_.writeColumns(buffer_->contents());
}

void VEMetalImageHSBFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                   const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    // Both bindings are skipped while their buffer is absent. This node never fills the intensity
    // buffer itself, so slot 7 is bound only for subclasses that do.
    if (buffer_)
        encoder->setBuffer(buffer_, 0, 0);
    if (intensityBuffer_)
        encoder->setBuffer(intensityBuffer_, 0, 7);
}

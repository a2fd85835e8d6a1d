/*
 * Feeds the colour-adjust kernel from one parameter buffer. The matrix methods and the header's
 * setters change only values held in the node, each under the node lock; updateParams copies these
 * values into the buffer and updateParamsForEncoder binds it, so a change reaches the kernel only
 * after updateParams has run again.
 */
#include "VEMetalImageAdjustFilter.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageAdjustFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageAdjustFilter"), true);
    brightness_ = 0;
    contrast_ = 1;
    matrix_.reset();
    // The preset a new node renders until its owner resets it.
    brightness_ = 0.0784313725490196;
    contrast_ = 0.1568627450980392;
    matrix_.adjustSaturation(1.15f);
    matrix_.adjustBrightness(1.15f);
    return made;
}

void VEMetalImageAdjustFilter::reset()
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    // Only the matrix goes back; brightness_ and contrast_ keep their values until setBrightness
    // or setContrast changes them.
    matrix_.reset();
}

void VEMetalImageAdjustFilter::rotateHue(float degrees)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.rotateHue(degrees);
}

void VEMetalImageAdjustFilter::adjustBrightness(float factor)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.adjustBrightness(factor);
}

void VEMetalImageAdjustFilter::adjustSaturation(float factor)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    matrix_.adjustSaturation(factor);
}

void VEMetalImageAdjustFilter::updateParams()
{
    // Made on the first call and reused. Brightness sits at byte 0, contrast at byte 4 and the
    // matrix from byte 16, which leaves 64 of the 80 bytes: sixteen floats.
    if (!buffer_)
        buffer_ = newBuffer(80);
    write(buffer_, 0, float(brightness_));
    write(buffer_, 4, float(contrast_));
    matrix_.writeColumns(static_cast<uint8_t*>(buffer_->contents()) + 16);
}

void VEMetalImageAdjustFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                      const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(buffer_, 0, 0);
}

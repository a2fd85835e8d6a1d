/*
 * Smooths along one axis with a step of 4 pixels, stored as a fraction of the picture size.
 * updateOutputSize derives the step, updateParams uploads it with the distance factor, and
 * updateParamsForEncoder binds both.
 */
#include "VEMetalImageBilateralFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageBilateralFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("kBilateralFilter"));
    distanceFactor_ = 2.0f;
    autoSize_ = true;
    return made;
}

void VEMetalImageBilateralFilter::updateOutputSize(const QSizeF& size)
{
    // The base goes first because outputSize_ may be needed as the fallback below.
    VEMetalImageOutput::updateOutputSize(size);
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    // From the size asked for; a size with no extent (the default frame) steps by the output's.
    const QSizeF step = size.width() > 0 && size.height() > 0 ? size : outputSize_;
    // For 1920 × 1080, layer 0 steps by (4/1920, 0), about 0.0021, and layer 1 by (0, 4/1080),
    // about 0.0037. A later setLayerIndex takes effect only at the next size update.
    stepOffset_ = layerIndex_ != 0 ? QPointF(0, 4.0 / step.height()) : QPointF(4.0 / step.width(), 0);
}

void VEMetalImageBilateralFilter::updateParams()
{
    const float offset[2] = {float(stepOffset_.x()), float(stepOffset_.y())};
    if (!offsetBuffer_)
        offsetBuffer_ = newBuffer(8);
    write(offsetBuffer_, 0, offset);
    upload(distanceBuffer_, distanceFactor_);
}

void VEMetalImageBilateralFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                         const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(offsetBuffer_, 0, 0);
    encoder->setBuffer(distanceBuffer_, 0, 1);
}

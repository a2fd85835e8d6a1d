/*
 * Feeds a compute kernel four parameters: updateParams copies the fields into buffers, and
 * updateParamsForEncoder binds those at indices 0 to 3 after the base class has bound its own
 * arguments.
 */
#include "VEMetalImageLinearBlurFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageLinearBlurFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageLinearBlueFilter"));
    // Loading puts the parameters back to their defaults, so values set before this call are lost.
    center_ = QPointF(0.5, 0.5);
    width_ = 0;
    angle_ = 0;
    strength_ = 60;
    return made;
}

void VEMetalImageLinearBlurFilter::updateParams()
{
    upload(angleBuffer_, angle_);
    upload(widthBuffer_, width_);
    const float center[2] = {float(center_.x()), float(center_.y())};
    // Two packed floats, 8 bytes; the buffer is made once and rewritten on later calls.
    if (!centerBuffer_)
        centerBuffer_ = newBuffer(8);
    write(centerBuffer_, 0, center);
    upload(strengthBuffer_, strength_);
}

void VEMetalImageLinearBlurFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                          const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(centerBuffer_, 0, 0);
    encoder->setBuffer(widthBuffer_, 0, 1);
    encoder->setBuffer(angleBuffer_, 0, 2);
    encoder->setBuffer(strengthBuffer_, 0, 3);
}

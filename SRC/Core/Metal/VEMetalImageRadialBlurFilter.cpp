/*
 * Blurs the input with a compute kernel that takes a centre, a radius and a strength, uploaded by
 * updateParams() and then bound at buffers 0 to 2.
 */
#include "VEMetalImageRadialBlurFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageRadialBlurFilter::loadCPS()
{
    // The library is searched for this exact spelling, which differs from the class name.
    const bool made = makeComputePipeline(QStringLiteral("MetalImageRadiaBlurFilter"));
    center_ = QPointF(0.5, 0.5);
    radius_ = 0;
    strength_ = 50;
    return made;
}

void VEMetalImageRadialBlurFilter::updateParams()
{
    const float center[2] = {float(center_.x() * 1.01), float(center_.y())};
    // Two floats of four bytes each; the buffer is made once and rewritten afterwards.
    if (!centerBuffer_)
        centerBuffer_ = newBuffer(8);
    write(centerBuffer_, 0, center);
    upload(radiusBuffer_, radius_);
    upload(strengthBuffer_, strength_);
}

void VEMetalImageRadialBlurFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                          const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(centerBuffer_, 0, 0);
    encoder->setBuffer(radiusBuffer_, 0, 1);
    encoder->setBuffer(strengthBuffer_, 0, 2);
}

/*
 * Adds a kernel and two floats to the Gaussian blur node, written behind the values the base class
 * puts in the shared buffer.
 */
#include "VEMetalImageiOSBlurFilter.h"

bool VEMetalImageiOSBlurFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageiOSBlurFilter"), true);
    // Loading resets all four settings, so values set before it are lost.
    blurRadiusInPixels_ = 12;
    texelSpacingMultiplier_ = 1;
    saturation_ = 0.8;
    rangeReductionFactor_ = 0.6;
    return made;
}

void VEMetalImageiOSBlurFilter::updateParams()
{
    // Allocated at 24 bytes up front to leave room for the floats at offsets 16 and 20.
    if (!buffer_)
        buffer_ = newBuffer(24);
    VEMetalImageGaussianBlurFilter::updateParams();
    write(buffer_, 16, float(saturation_));
    write(buffer_, 20, float(rangeReductionFactor_));
}

void VEMetalImageiOSBlurFilter::initialize1()
{
    warmUpKernel(QStringLiteral("MetalImageiOSBlurFilter"));
}

/*
 * Turns a blur radius, used as sigma, into a 16-byte block for the kernel. Loading puts back the
 * defaults, so a radius is set after loadCPS. updateParams fills the block and must run before
 * updateParamsForEncoder binds it.
 */
#include "VEMetalImageGaussianBlurFilter.h"

#include "VEMetalShared.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/ComputeCommandEncoder.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"

#include <cmath>

bool VEMetalImageGaussianBlurFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageGaussianBlurFilter"), true);
    blurRadiusInPixels_ = 2;
    texelSpacingMultiplier_ = 1;
    return made;
}

void VEMetalImageGaussianBlurFilter::setBlurRadiusInPixels(double radius)
{
    setLocked(blurRadiusInPixels_, std::round(radius));
}

int32_t VEMetalImageGaussianBlurFilter::sampleRadius(double sigma)
{
    // Written as a negation so that NaN also gives 0.
    if (!(sigma >= 1))
        return 0;
    // For sigma 2 the root is about 5.6, floored to 5 and then raised to the even 6.
    int32_t r = int32_t(std::floor(std::sqrt(-2 * sigma * sigma * std::log(std::sqrt(2 * M_PI * sigma * sigma) / 256))));
    if (r % 2)
        ++r;
    return r;
}

void VEMetalImageGaussianBlurFilter::updateParams()
{
    if (!buffer_)
        buffer_ = newBuffer(16);
    // Block layout: sample radius as int at 0, sigma as float at 4, spacing as two floats at 8.
    write(buffer_, 0, sampleRadius(blurRadiusInPixels_));
    write(buffer_, 4, float(blurRadiusInPixels_));
    const float spacing[2] = {float(texelSpacingMultiplier_), float(texelSpacingMultiplier_)};
    write(buffer_, 8, spacing);
}

void VEMetalImageGaussianBlurFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                            const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(buffer_, 0, 0);
}

void VEMetalImageGaussianBlurFilter::initialize1()
{
    warmUpKernel(QStringLiteral("MetalImageGaussianBlurFilter"));
}

/*
 * Works out a normalised row of weights and packs it with the radius and axis flag into one
 * 208-byte block. A successful load fills the block at once; later changes to the fields reach it
 * through updateParams.
 */
#include "VEMetalImageGaussianLinearBlurFilter.h"

#include "VEMetalShared.h"

#include "platform/gpu/ComputeCommandEncoder.h"

#include <algorithm>
#include <cmath>

bool VEMetalImageGaussianLinearBlurFilter::loadCPS()
{
    const bool made = makeComputePipelineFromLibrary(VEMetalShared::sharedLibrary(),
                                                     QStringLiteral("MetalImageGaussianLinearBlurFilter"), false);
    autoSize_ = false;
    outputSize_ = QSizeF(300, 300);
    blurRadius_ = 0;
    isHorizental_ = true;
    if (made)
        updateParams();
    return made;
}

float VEMetalImageGaussianLinearBlurFilter::calcuWeight(float x)
{
    // The curve is wide: at x = 24 the weight is still about half of the centre's.
    const double t = 0.1 * double(x);
    return float(std::exp(-t * t * 0.125) * 0.19947114020071635);
}

void VEMetalImageGaussianLinearBlurFilter::updateParams()
{
    // Fifty taps hold an effective radius of at most 24.5.
    const float r = std::clamp(blurRadius_ * 2.4f, 0.0f, 24.5f);
    float weights[50] = {};
    float sum = 0;
    int count = 0;
    for (int i = 0; float(i) < 2 * r + 1 && i < 50; ++i) {
        // The cast cuts towards zero: at r = 24.5 the offsets run from -24 to 24, with 0 taken
        // twice.
        weights[i] = calcuWeight(float(int(float(i) - r)));
        sum += weights[i];
        count = i + 1;
    }
    // The sum is never zero, since a radius of 0 still yields one tap, which becomes 1.
    for (int i = 0; i < count; ++i)
        weights[i] /= sum;
    if (!linearBuffer_)
        linearBuffer_ = newBuffer(208);
    write(linearBuffer_, 0, weights);
    // The 50 weights fill bytes 0 to 199; the capped radius is stored as 24.
    write(linearBuffer_, 200, int32_t(r));
    write(linearBuffer_, 204, uint8_t(isHorizental_ ? 1 : 0));
}

void VEMetalImageGaussianLinearBlurFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                                  const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(linearBuffer_, 0, 0);
}

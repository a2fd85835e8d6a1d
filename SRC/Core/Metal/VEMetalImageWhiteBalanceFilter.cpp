/*
 * Turns a colour temperature and a tint into the small shifts the white balance kernel takes, at
 * buffers 0 and 1.
 */
#include "VEMetalImageWhiteBalanceFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageWhiteBalanceFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("MetalImageWhiteBalanceFilter"));
    temperature_ = 5000;
    tint_ = 0;
    return made;
}

void VEMetalImageWhiteBalanceFilter::updateParams()
{
    // Zero counts as neutral and gives no shift. Otherwise 4000 gives -1000 × 0.0004 = -0.4, and
    // 10000 gives 5000 × 0.00006 = 0.3.
    const double t = temperature_ == 0 ? 5000.0 : double(temperature_);
    // Warmer and cooler take different slopes about the neutral 5000.
    const float shift = float(t < 5000 ? (t - 5000) * 0.0004 : (t - 5000) * 0.00006);
    upload(temperatureBuffer_, shift);
    // A tint of 50 is sent as 0.5.
    upload(tintBuffer_, float(tint_ / 100.0f));
}

void VEMetalImageWhiteBalanceFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                            const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    encoder->setBuffer(temperatureBuffer_, 0, 0);
    encoder->setBuffer(tintBuffer_, 0, 1);
}

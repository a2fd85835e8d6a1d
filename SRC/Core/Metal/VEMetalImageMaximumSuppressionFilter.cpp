/*
 * Runs the suppression kernel with two thresholds, which updateParams uploads and
 * updateParamsForEncoder binds.
 */
#include "VEMetalImageMaximumSuppressionFilter.h"

#include "platform/gpu/ComputeCommandEncoder.h"

bool VEMetalImageMaximumSuppressionFilter::loadCPS()
{
    const bool made = makeComputePipeline(QStringLiteral("kDirectionalNonmaximumSuppression"));
    // Thresholds set before loading are replaced by these defaults.
    lowerThreshold_ = 0.1f;
    upperThreshold_ = 0.4f;
    autoSize_ = true;
    return made;
}

void VEMetalImageMaximumSuppressionFilter::updateParams()
{
    upload(lowerThresholdBuffer_, lowerThreshold_);
    upload(upperThresholdBuffer_, upperThreshold_);
}

void VEMetalImageMaximumSuppressionFilter::updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder,
                                                                  const gpu::TexturePtr& outputTexture)
{
    VEMetalImageOutput::updateParamsForEncoder(encoder, outputTexture);
    // The upper threshold goes to index 0 and the lower to 1, the reverse of the upload order
    // above.
    encoder->setBuffer(upperThresholdBuffer_, 0, 0);
    encoder->setBuffer(lowerThresholdBuffer_, 0, 1);
}

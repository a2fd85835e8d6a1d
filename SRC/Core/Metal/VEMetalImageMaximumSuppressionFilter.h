#pragma once
// Thins an edge map: keeps the local maxima above the lower threshold and
// makes those above the upper threshold full strength.

#include "VEMetalImageOutput.h"

class VEMetalImageMaximumSuppressionFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float upperThreshold() { return getLocked(upperThreshold_); }
    void setUpperThreshold(float threshold) { setLocked(upperThreshold_, threshold); }
    float lowerThreshold() { return getLocked(lowerThreshold_); }
    void setLowerThreshold(float threshold) { setLocked(lowerThreshold_, threshold); }
    gpu::BufferPtr upperThresholdBuffer() { return getLocked(upperThresholdBuffer_); }
    gpu::BufferPtr lowerThresholdBuffer() { return getLocked(lowerThresholdBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    float upperThreshold_ = 0.4f;
    float lowerThreshold_ = 0.1f;
    gpu::BufferPtr upperThresholdBuffer_;
    gpu::BufferPtr lowerThresholdBuffer_;
};

#pragma once
// A Gaussian blur of the picture with sigma blurRadiusInPixels, the sample
// radius worked out where the weight falls to 1/256.

#include "VEMetalImageOutput.h"

class VEMetalImageGaussianBlurFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    double blurRadiusInPixels() { return getLocked(blurRadiusInPixels_); }
    // Stores the value rounded to the nearest whole number, halves away from zero.
    void setBlurRadiusInPixels(double radius);
    double texelSpacingMultiplier() { return getLocked(texelSpacingMultiplier_); }
    void setTexelSpacingMultiplier(double spacing) { setLocked(texelSpacingMultiplier_, spacing); }
    gpu::BufferPtr buffer() { return getLocked(buffer_); }
    // The sample radius for a sigma: 0 below 1, else the even distance where the weight reaches 1/256.
    static int32_t sampleRadius(double sigma);

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;
    static void initialize1();

protected:
    double blurRadiusInPixels_ = 2;
    double texelSpacingMultiplier_ = 1;
    gpu::BufferPtr buffer_;
};

#pragma once
// The iOS-style frosted blur: the Gaussian blur, then a saturation change
// and a luminance range reduction towards mid grey (24-byte buffer: the
// Gaussian's 16 bytes, saturation, range reduction).

#include "VEMetalImageGaussianBlurFilter.h"

class VEMetalImageiOSBlurFilter : public VEMetalImageGaussianBlurFilter {
public:
    bool loadCPS() override;
    double saturation() { return getLocked(saturation_); }
    void setSaturation(double saturation) { setLocked(saturation_, saturation); }
    double rangeReductionFactor() { return getLocked(rangeReductionFactor_); }
    void setRangeReductionFactor(double factor) { setLocked(rangeReductionFactor_, factor); }

    void updateParams() override;
    static void initialize1();

private:
    double saturation_ = 0.8;
    double rangeReductionFactor_ = 0.6;
};

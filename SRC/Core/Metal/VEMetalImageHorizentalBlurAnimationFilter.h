#pragma once
// The horizontal-blur animation: the blur animation's sample table, count and
// progress with a kernel of its own.

#include "VEMetalImageBlurAnimationFilter.h"

class VEMetalImageHorizentalBlurAnimationFilter : public VEMetalImageBlurAnimationFilter {
public:
    // Unlike the blur animation, a missing kernel is not logged.
    bool loadCPS() override { return loadTablePipeline(false); }

protected:
    QString kernelName() const override { return QStringLiteral("MetalImageHorizentalBlurAnimationFilter"); }
};

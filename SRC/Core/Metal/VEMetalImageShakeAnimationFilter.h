#pragma once
// The animation kind shaking from side to side, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageShakeAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageShakeAnimationFilter"); }
};

#pragma once
// The animation kind turning about the horizontal axis, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageRotateXAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageRotateXAnimationFilter"); }
};

#pragma once
// The animation kind turning clockwise in the picture plane, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageReverseRotateZAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageReverseRotateZAnimationFilter"); }
};

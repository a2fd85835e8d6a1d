#pragma once
// The animation kind turning anticlockwise in the picture plane, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImagePositiveRotateZAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImagePositiveRotateZAnimationFilter"); }
};

#pragma once
// The animation kind sliding out to the right, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageToRightAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageToRightAnimationFilter"); }
};

#pragma once
// The animation kind sliding out downwards, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageToDownAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageToDownAnimationFilter"); }
};

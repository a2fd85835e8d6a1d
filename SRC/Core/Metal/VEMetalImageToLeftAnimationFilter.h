#pragma once
// The animation kind sliding out to the left, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageToLeftAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageToLeftAnimationFilter"); }
};

#pragma once
// The animation kind sliding out upwards, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageToUpAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageToUpAnimationFilter"); }
};

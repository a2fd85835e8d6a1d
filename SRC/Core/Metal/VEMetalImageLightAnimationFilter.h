#pragma once
// The animation kind brightening in a flash, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageLightAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageLightAnimationFilter"); }
};

#pragma once
// The animation kind jumping up and falling back, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageJumpUpAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageJumpUpAnimationFilter"); }
};

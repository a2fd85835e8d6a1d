#pragma once
// The animation kind rocking about the bottom edge, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageSeesawAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageSeesawAnimationFilter"); }
};

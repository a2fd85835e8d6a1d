#pragma once
// The animation kind scrolling in from the left, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageScrollRightAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageScrollRightAnimationFilter"); }
};

#pragma once
// The animation kind scrolling in from above, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageScrollDownAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageScrollDownAnimationFilter"); }
};

#pragma once
// The animation kind scrolling in from the right, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageScrollLeftAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageScrollLeftAnimationFilter"); }
};

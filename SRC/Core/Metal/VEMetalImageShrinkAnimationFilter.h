#pragma once
// The animation kind leaving by shrinking to the centre, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageShrinkAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageShrinkAnimationFilter"); }
};

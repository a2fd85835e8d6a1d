#pragma once
// The animation kind entering by growing from the centre, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageEnlargeAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageEnlargeAnimationFilter"); }
};

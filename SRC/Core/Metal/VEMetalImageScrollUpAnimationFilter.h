#pragma once
// The animation kind scrolling in from below, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageScrollUpAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageScrollUpAnimationFilter"); }
};

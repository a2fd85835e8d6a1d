#pragma once
// The animation kind turning about the vertical axis, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageRotateYAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageRotateYAnimationFilter"); }
};

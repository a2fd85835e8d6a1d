#pragma once
// The animation kind swinging about the top edge, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageSwingAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageSwingAnimationFilter"); }
};

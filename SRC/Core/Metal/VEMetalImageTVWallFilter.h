#pragma once
// The effect that repeats the picture on a wall of 3 × 3 screens.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageTVWallFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageTVWallFilter"); }
};

#pragma once
// The effect that repeats the picture on a wall of 2 × 2 screens.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageVideoWallFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageVideoWallFilter"); }
};

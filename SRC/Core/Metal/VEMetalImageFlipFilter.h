#pragma once
// The effect that mirrors the picture left to right.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageFlipFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageFlipFilter"); }
};

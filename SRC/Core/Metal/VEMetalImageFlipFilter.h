#pragma once
// The effect that turns the picture upside down.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageFlipFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageFlipFilter"); }
};

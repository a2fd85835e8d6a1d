#pragma once
// The effect that bulges the picture like a fish-eye lens.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageFishEyeFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageFishEyeFilter"); }
};

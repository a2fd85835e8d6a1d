#pragma once
// The effect that ripples the picture in waves.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageWaveFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageWaveFilter"); }
};

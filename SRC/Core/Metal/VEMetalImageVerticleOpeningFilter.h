#pragma once
// A video effect that opens the picture vertically as its progress
// (aspectRatio) runs from 0 to 1; takes up to three inputs.

#include "VEMetalImageProgressEffectFilter.h"

class VEMetalImageVerticleOpeningFilter : public VEMetalImageProgressEffectFilter {
protected:
    QString kernelName() const override { return QStringLiteral("VEMetalImageVerticleOpeningFilter"); }
    float startValue() const override { return 0.001f; }
};

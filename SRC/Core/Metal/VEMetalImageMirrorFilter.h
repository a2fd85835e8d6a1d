#pragma once
// The effect that mirrors the left half onto the right.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageMirrorFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageMirrorFilter"); }
};

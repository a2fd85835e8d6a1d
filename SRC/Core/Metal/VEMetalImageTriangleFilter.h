#pragma once
// The effect that breaks the picture into triangles.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageTriangleFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageTriangleFilter"); }
};

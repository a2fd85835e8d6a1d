#pragma once
// The effect that shows the picture as a grey relief of its edges.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageReliefFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageReliefFilter"); }
};

#pragma once
// The effect that swirls the picture about its centre.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageSwirlFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageSwirlFilter"); }
};

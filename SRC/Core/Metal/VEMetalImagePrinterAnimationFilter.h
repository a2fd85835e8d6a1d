#pragma once
// The animation kind revealing row by row from the top, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImagePrinterAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImagePrinterAnimationFilter"); }
};

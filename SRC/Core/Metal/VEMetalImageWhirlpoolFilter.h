#pragma once
// The effect that turns the middle of the picture like water running out of a basin.

#include "VEMetalImageGeneralFilter.h"

class VEMetalImageWhirlpoolFilter : public VEMetalImageGeneralFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageWhirlpoolFilter"); }
};

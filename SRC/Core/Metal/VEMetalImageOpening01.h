#pragma once
// The "Wipe Down" video effect: the picture shows from the top down to its
// progress (aspectRatio, 0 to 1); takes up to three inputs.

#include "VEMetalImageProgressEffectFilter.h"

class VEMetalImageOpening01 : public VEMetalImageProgressEffectFilter {
protected:
    QString kernelName() const override { return QStringLiteral("VEMetalImageOpening01"); }
};

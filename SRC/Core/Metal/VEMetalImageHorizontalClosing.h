#pragma once
// The closing video effect: the picture narrows from both sides to its
// vertical centre line as its progress (aspectRatio) runs to 1.

#include "VEMetalImageProgressEffectFilter.h"

class VEMetalImageHorizontalClosing : public VEMetalImageProgressEffectFilter {
protected:
    QString kernelName() const override { return QStringLiteral("VEMetalImageVerticleClosingRotateFilter"); }
};

#pragma once
// A video effect that opens the picture from the centre outwards as its progress
// (aspectRatio) runs from 0 to 1; takes up to three inputs.

#include "VEMetalImageProgressEffectFilter.h"

class VEMetalImageOpening02 : public VEMetalImageProgressEffectFilter {
protected:
    QString kernelName() const override { return QStringLiteral("VEMetalImageOpening02"); }
};

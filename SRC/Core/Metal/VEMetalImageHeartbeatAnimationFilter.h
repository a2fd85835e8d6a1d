#pragma once
// The animation kind pulsing in size, on the fade node's progress.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageHeartbeatAnimationFilter : public VEMetalImageAlphaAnimationFilter {
protected:
    QString kernelName() const override { return QStringLiteral("MetalImageHeartbeatAnimationFilter"); }
};

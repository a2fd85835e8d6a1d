/*
 * Keeps two float parameters, temperature and tint, and a buffer for each, on a node that
 * overrides the base's pipeline and parameter steps. Outside access to the values and buffers goes
 * through the base's getLocked and setLocked, not straight to the fields.
 */
#pragma once
// Colour temperature (5000 neutral) and tint.

#include "VEMetalImageOutput.h"

class VEMetalImageWhiteBalanceFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float temperature() { return getLocked(temperature_); }
    void setTemperature(float temperature) { setLocked(temperature_, temperature); }
    float tint() { return getLocked(tint_); }
    void setTint(float tint) { setLocked(tint_, tint); }
    gpu::BufferPtr temperatureBuffer() { return getLocked(temperatureBuffer_); }
    gpu::BufferPtr tintBuffer() { return getLocked(tintBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    float temperature_ = 5000;
    float tint_ = 0;
    gpu::BufferPtr temperatureBuffer_;
    gpu::BufferPtr tintBuffer_;
};

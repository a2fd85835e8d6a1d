#pragma once
// The water-ripple effect, whose waves move with the time value (buffer 0).

#include "VEMetalImageOutput.h"

class VEMetalImageWaterRippleFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float time() { return getLocked(time_); }
    void setTime(float time) { setLocked(time_, time); }
    gpu::BufferPtr timeBuffer() { return getLocked(timeBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    float time_ = 0;
    gpu::BufferPtr timeBuffer_;
};

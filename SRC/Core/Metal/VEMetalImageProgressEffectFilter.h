#pragma once
// The base of the timed video effects: one progress value (aspectRatio, 0 to
// 1 through the effect) at buffer 0, and up to three inputs at textures 1 to
// 3 (only the first is connected in a clip's chain). The output follows the
// input's size. A kind names its kernel and the progress it starts from.

#include "VEMetalImageOutput.h"

class VEMetalImageProgressEffectFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float aspectRatio() { return getLocked(aspectRatio_); }
    void setAspectRatio(float aspectRatio) { setLocked(aspectRatio_, aspectRatio); }
    gpu::BufferPtr aspectRatioBuffer() { return getLocked(aspectRatioBuffer_); }
    void setAspectRatioBuffer(const gpu::BufferPtr& buffer) { setLocked(aspectRatioBuffer_, buffer); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    virtual QString kernelName() const = 0;
    virtual float startValue() const { return 0; }
    float aspectRatio_ = 0;
    gpu::BufferPtr aspectRatioBuffer_;
};

#pragma once
// The fade animation node and base of the alpha-animation family: one kernel
// per animation kind, driven by one progress value (−1 to 0 while entering,
// 0 to 1 while leaving or cycling). A kind differs only in its kernel.

#include "VEMetalImageOutput.h"

class VEMetalImageAlphaAnimationFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float progress() { return getLocked(progress_); }
    void setProgress(float progress) { setLocked(progress_, progress); }
    gpu::BufferPtr progressBuffer() { return getLocked(progressBuffer_); }
    void setProgressBuffer(const gpu::BufferPtr& buffer) { setLocked(progressBuffer_, buffer); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    // The kind's kernel; the class name without its prefix.
    virtual QString kernelName() const { return QStringLiteral("MetalImageAlphaAnimationFilter"); }
    float progress_ = 0;
    gpu::BufferPtr progressBuffer_;
};

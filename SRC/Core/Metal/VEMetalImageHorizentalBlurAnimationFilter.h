#pragma once
// The horizontal-blur animation: a fade-family node of the blur animation's
// shape (sample table, count, progress) with its own kernel.

#include "VEMetalImageAlphaAnimationFilter.h"

class VEMetalImageHorizentalBlurAnimationFilter : public VEMetalImageAlphaAnimationFilter {
public:
    bool loadCPS() override;
    bool needMipmapped() override { return false; }
    float blurRadius() { return getLocked(blurRadius_); }
    void setBlurRadius(float radius);
    int32_t lastNum() { return getLocked(lastNum_); }
    void setLastNum(int32_t count) { setLocked(lastNum_, count); }
    gpu::BufferPtr buffer2() { return getLocked(buffer2_); }
    gpu::BufferPtr buffer3() { return getLocked(buffer3_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    QString kernelName() const override { return QStringLiteral("MetalImageHorizentalBlurAnimationFilter"); }
    float blurRadius_ = 0;
    int32_t lastNum_ = 0;
    gpu::BufferPtr buffer2_;
    gpu::BufferPtr buffer3_;
};

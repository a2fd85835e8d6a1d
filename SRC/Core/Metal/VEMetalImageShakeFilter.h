#pragma once
// The shaking video effect: the picture moves to and fro along x (or y when
// isHorizental is off) with its progress; the flag at buffer 0 as 1.0 or 0.0,
// the progress at buffer 1.

#include "VEMetalImageProgressEffectFilter.h"

class VEMetalImageShakeFilter : public VEMetalImageProgressEffectFilter {
public:
    bool loadCPS() override;
    bool isHorizental() { return getLocked(isHorizental_); }
    void setIsHorizental(bool horizontal) { setLocked(isHorizental_, horizontal); }
    gpu::BufferPtr horizentalBuffer() { return getLocked(horizentalBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    QString kernelName() const override { return QStringLiteral("VEMetalImageShakeFilter"); }

private:
    bool isHorizental_ = true;
    gpu::BufferPtr horizentalBuffer_;
};

#pragma once
// A video effect that opens the picture from the centre outwards as its progress
// (aspectRatio) runs from 0 to 1; takes up to three inputs.

#include "VEMetalImageOutput.h"

class VEMetalImageOpening02 : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float aspectRatio() { return getLocked(aspectRatio_); }
    void setAspectRatio(float aspectRatio) { setLocked(aspectRatio_, aspectRatio); }
    gpu::BufferPtr aspectRatioBuffer() { return getLocked(aspectRatioBuffer_); }
    void setAspectRatioBuffer(const gpu::BufferPtr& buffer) { setLocked(aspectRatioBuffer_, buffer); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    float aspectRatio_ = 0;
    gpu::BufferPtr aspectRatioBuffer_;
};

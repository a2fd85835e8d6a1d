#pragma once
// The base of the preset looks: an intensity (buffer 7), the node's preview
// rectangle (buffer 1) and, in the looks built on it, a parameter block (buffer 0).

#include "VEMetalImageOutput.h"

class VEMetalImageCustomFilter01 : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float intensity() { return getLocked(intensity_); }
    void setIntensity(float intensity) { setLocked(intensity_, intensity); }
    gpu::BufferPtr buffer() { return getLocked(buffer_); }
    gpu::BufferPtr intensityBuffer() { return getLocked(intensityBuffer_); }
    gpu::BufferPtr preViewRectBuffer() { return getLocked(preViewRectBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    float intensity_ = 1;
    gpu::BufferPtr buffer_;
    gpu::BufferPtr intensityBuffer_;
    gpu::BufferPtr preViewRectBuffer_;
};

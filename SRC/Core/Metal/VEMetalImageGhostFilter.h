#pragma once
// The effect that lays a faint moved copy over the picture; the copy's
// distance follows the index (taken modulo 4, at buffer 0).

#include "VEMetalImageOutput.h"

class VEMetalImageGhostFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    int64_t index() { return getLocked(index_); }
    void setIndex(int64_t index) { setLocked(index_, index); }
    gpu::BufferPtr indexBuffer() { return getLocked(indexBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    int64_t index_ = 0;
    gpu::BufferPtr indexBuffer_;
};

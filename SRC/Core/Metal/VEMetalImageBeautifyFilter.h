#pragma once
// The three-input blend of skin smoothing: the smoothed picture (input 0),
// the edge map (input 1) and the unchanged picture (input 2), mixed by the
// smoothing degree; renders when all three have arrived.

#include "VEMetalImageOutput.h"

class VEMetalImageBeautifyFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    int64_t nextAvailableTextureIndex() override;
    float smoothDegree() { return getLocked(smoothDegree_); }
    void setSmoothDegree(float degree) { setLocked(smoothDegree_, degree); }
    gpu::BufferPtr smoothBuffer() { return getLocked(smoothBuffer_); }
    gpu::Fences inputFences() { return getLocked(inputFences_); }

    using VEMetalImageOutput::renderToTextureAtTime;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;
    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    bool hasUsableInputs() override;

private:
    float smoothDegree_ = 0.5f;
    gpu::BufferPtr smoothBuffer_;
};

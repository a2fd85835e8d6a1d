#pragma once
// Mixes a second picture (input 1) into the first (input 0) by `mix`, the
// weight of the second (buffer 0 as a float); renders once both inputs of a
// frame have arrived, waiting on the fences each brought.

#include "VEMetalImageOutput.h"

class VEMetalImageAlphaBlendFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // 0 until a texture is set at input 0, then 1.
    int64_t nextAvailableTextureIndex() override;
    double mix() { return getLocked(mix_); }
    void setMix(double mix) { setLocked(mix_, mix); }
    gpu::BufferPtr buffer() { return getLocked(buffer_); }
    gpu::Fences inputFences() { return getLocked(inputFences_); }
    gpu::FencePtr nextFence() { return getLocked(nextFence_); }
    void setNextFence(const gpu::FencePtr& fence) { setLocked(nextFence_, fence); }

    using VEMetalImageOutput::renderToTextureAtTime;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;
    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;
    static void initialize1();

protected:
    bool hasUsableInputs() override;

private:
    double mix_ = 0;
    gpu::BufferPtr buffer_;
    gpu::FencePtr nextFence_;
};

#pragma once
// Lays a particle picture, delivered at texture location 3 and kept from
// frame to frame, over the input with an opacity.

#include "VEMetalImageOutput.h"

class VEMetalImageParticleFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // Location 3 stores the particle picture (no arrival, no render); the others go to the base.
    void setInputTexture(const gpu::TexturePtr& texture, uint64_t index,
                         VEMetalImageOutputProtocal* previousTarget) override;
    float opacity() { return getLocked(opacity_); }
    void setOpacity(float opacity) { setLocked(opacity_, opacity); }
    gpu::BufferPtr buffer() { return getLocked(buffer_); }
    gpu::TexturePtr particleTexture() { return getLocked(particleTexture_); }
    gpu::TexturePtr pParticleTexture() { return getLocked(pParticleTexture_); }
    ~VEMetalImageParticleFilter() override;

    void updateTextureToRender() override;
    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    float opacity_ = 1;
    gpu::BufferPtr buffer_;
    gpu::TexturePtr particleTexture_;
    gpu::TexturePtr pParticleTexture_;
};

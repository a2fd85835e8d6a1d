#pragma once
// Lifts the shadows (0 neutral) and lowers the highlights (1 neutral) of the
// picture; shadows at buffer 0, highlights at buffer 1.

#include "VEMetalImageOutput.h"

class VEMetalImageHighLightShadowFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    float shadows() { return getLocked(shadows_); }
    void setShadows(float shadows) { setLocked(shadows_, shadows); }
    float highlights() { return getLocked(highlights_); }
    void setHighlights(float highlights) { setLocked(highlights_, highlights); }
    gpu::BufferPtr shadowBuffer() { return getLocked(shadowBuffer_); }
    gpu::BufferPtr highLightBuffer() { return getLocked(highLightBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    float shadows_ = 0;
    float highlights_ = 1;
    gpu::BufferPtr shadowBuffer_;
    gpu::BufferPtr highLightBuffer_;
};

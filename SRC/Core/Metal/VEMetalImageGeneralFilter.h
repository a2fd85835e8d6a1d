#pragma once
// The base of the parameterless kernel nodes: output at texture 0, input at
// 1, the sampler at 0; a kind names only its kernel.

#include "VEMetalImageOutput.h"

class VEMetalImageGeneralFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

protected:
    virtual QString kernelName() const { return QStringLiteral("MetalImageOutput"); }
};

#pragma once
// Lays the upper picture (input 1) over the lower one (input 0) by the upper
// picture's alpha, both sampled to the output size; a missing input counts
// as transparent. Kernel "MetalImageTwoMergeFilter": output at texture 0,
// inputs at 1 to 3; buffer 0, when the node that drew the upper picture hands
// one over, is where its pass drew (outside it the lower picture is copied).

#include "Core/Metal/VEMetalImageOutput.h"

class VEMetalImageTwoMergeFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    // 0 until the first input has been set, then 1.
    int64_t nextAvailableTextureIndex() override;

    gpu::Fences inputFences() { return getLocked(inputFences_); }
    // Set by the node's user when the lower picture is known to be fully
    // transparent (a clear background): the upper picture then goes on as
    // it is instead of being composed over nothing.
    bool lowerIsClear() { return getLocked(lowerIsClear_); }
    void setLowerIsClear(bool clear) { setLocked(lowerIsClear_, clear); }
    void setInputFences(const gpu::Fences& fences) { setLocked(inputFences_, fences); }

    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;
    using VEMetalImageOutput::renderToTextureAtTime;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;

protected:
    bool hasUsableInputs() override;
    gpu::TexturePtr inputPassedOn() override;
    bool handsOutputOver() override { return true; }
    // The lower picture, when it was handed over: "over" reads each pixel
    // before it writes it, and leaves alone what the upper picture's drawn
    // area does not reach.
    gpu::TexturePtr outputInPlace() override;

private:
    gpu::Fences inputFences_;
    bool lowerIsClear_ = false;
};

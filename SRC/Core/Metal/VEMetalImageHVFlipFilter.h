/*
 * Keeps two independent mirror flags, both off at first, behind locked accessors. A setter changes
 * only its flag; updateParams carries it into the buffer that updateParamsForEncoder binds.
 */
#pragma once
// Mirrors the picture left to right and/or top to bottom.

#include "VEMetalImageOutput.h"

class VEMetalImageHVFlipFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    bool isVerticleMirror() { return getLocked(isVerticleMirror_); }
    void setIsVerticleMirror(bool mirror) { setLocked(isVerticleMirror_, mirror); }
    bool isHorizentalMirror() { return getLocked(isHorizentalMirror_); }
    void setIsHorizentalMirror(bool mirror) { setLocked(isHorizentalMirror_, mirror); }
    gpu::BufferPtr verticleBuffer() { return getLocked(verticleBuffer_); }
    gpu::BufferPtr horizentalBuffer() { return getLocked(horizentalBuffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    bool isVerticleMirror_ = false;
    bool isHorizentalMirror_ = false;
    // Both buffers start empty and are handled in updateParams, so the getters can return null
    // before that.
    gpu::BufferPtr verticleBuffer_;
    gpu::BufferPtr horizentalBuffer_;
};

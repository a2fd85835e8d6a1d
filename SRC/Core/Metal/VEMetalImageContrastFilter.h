/*
 * Holds the contrast as a double and the buffer that carries it to the kernel; a value set before
 * loadCPS is lost, because loading puts 1 back.
 */
#pragma once
// Contrast about middle grey (1 leaves the picture unchanged).

#include "VEMetalImageOutput.h"

class VEMetalImageContrastFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    double contrast() { return getLocked(contrast_); }
    void setContrast(double contrast) { setLocked(contrast_, contrast); }
    gpu::BufferPtr buffer() { return getLocked(buffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;
    static void initialize1();

private:
    double contrast_ = 1.0;
    gpu::BufferPtr buffer_;
};

/*
 * Holds the brightness as a double, together with the buffer that carries it to the kernel;
 * loadCPS puts the value back to 0, so set a brightness after loading.
 */
#pragma once
// Adds a brightness to every colour channel (buffer 0 as a float).

#include "VEMetalImageOutput.h"

class VEMetalImageBrightnessFilter : public VEMetalImageOutput {
public:
    bool loadCPS() override;
    double brightness() { return getLocked(brightness_); }
    void setBrightness(double brightness) { setLocked(brightness_, brightness); }
    gpu::BufferPtr buffer() { return getLocked(buffer_); }

    void updateParams() override;
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

private:
    double brightness_ = 0;
    gpu::BufferPtr buffer_;
};

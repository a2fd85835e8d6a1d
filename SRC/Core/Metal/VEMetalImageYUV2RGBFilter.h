#pragma once
// Turns the planes of a YUV frame into a colour texture: the first node
// after a texture source holding plane textures (luma at location 0, the
// first or interleaved chroma plane at 1, the second chroma plane or none
// at 2). The source tells it the frame's range and matrix before each push;
// the kernel "MetalImageYUV2RGBFilter" converts with them, or with the
// matrix of `colorConversionMatrix` (full-range samples, chroma centred at
// 128/255) while no colour space is set.
//
// Bindings: output 0, luma 1, chroma 2, second chroma 3 (unbound for two
// planes); buffer 0 the matrix, buffer 1 the colour space; sampler 0.

#include "VEMetalImageOutput.h"
#include "VEYUVColorSpace.h"

class VEMetalImageYUV2RGBFilter : public VEMetalImageOutput {
public:
    bool init() override;
    bool loadCPS() override;
    int64_t nextAvailableTextureIndex() override { return 0; }
    void updateParamsForEncoder(gpu::ComputeCommandEncoder* encoder, const gpu::TexturePtr& outputTexture) override;

    // 48 bytes: columns (1, 1, 1), (0, −0.343, 1.765), (1.4, −0.711, 0), each in four floats.
    gpu::BufferPtr colorConversionMatrix();
    void setColorConversionMatrix(const gpu::BufferPtr& matrix);
    // The range and matrix of the frames to come; Unspecified uses `colorConversionMatrix`.
    VEYUVColorSpace yuvColorSpace();
    void setYUVColorSpace(const VEYUVColorSpace& colorSpace);

protected:
    // The luma and a chroma plane must be there.
    bool hasUsableInputs() override;

private:
    gpu::BufferPtr colorConversionMatrix_;
    gpu::BufferPtr colorSpaceBuffer_;
    VEYUVColorSpace colorSpace_;
};

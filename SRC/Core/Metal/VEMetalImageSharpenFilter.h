#pragma once
// Sharpens the picture: each pixel moves away from the mean of its four
// neighbours by SharpenNess. Drawn as a quad: vertex buffers 0 the vertices
// (four of 32 bytes: position, texture coordinate, 8 bytes unused), 1 the
// image width, 2 its height, 3 the sharpness; the input at fragment texture 0.
// The width and height are those of the first frame unless set.

#include "VEMetalImageQuadFilter.h"

class VEMetalImageSharpenFilter : public VEMetalImageQuadFilter {
public:
    bool loadRPS() override;
    float SharpenNess() { return getLocked(sharpenNess_); }
    void setSharpenNess(float sharpness) { setLocked(sharpenNess_, sharpness); }
    float imageWidth() { return getLocked(imageWidth_); }
    void setImageWidth(float width) { setLocked(imageWidth_, width); }
    float imageHeight() { return getLocked(imageHeight_); }
    void setImageHeight(float height) { setLocked(imageHeight_, height); }
    gpu::BufferPtr vertex_buffer() { return getLocked(vertexBuffer_); }
    gpu::BufferPtr imageWidth_buffer() { return getLocked(imageWidthBuffer_); }
    gpu::BufferPtr imageHeight_buffer() { return getLocked(imageHeightBuffer_); }
    gpu::BufferPtr sharpenNess_buffer() { return getLocked(sharpenNessBuffer_); }
    // Makes the vertex buffer of the full-target quad.
    void get_Vertex_Buffer();

    void updateParams() override;

protected:
    void encodeQuad(gpu::RenderCommandEncoder* encoder, const gpu::TexturePtr& output) override;

private:
    float sharpenNess_ = 0;
    float imageWidth_ = 0;
    float imageHeight_ = 0;
    gpu::BufferPtr vertexBuffer_;
    gpu::BufferPtr imageWidthBuffer_;
    gpu::BufferPtr imageHeightBuffer_;
    gpu::BufferPtr sharpenNessBuffer_;
};

#pragma once
// A Gaussian blur drawn as a quad: seven taps along the step (x, y) of
// blurRadiusOffset and seven along its step (width, height), in texture
// coordinates, weighted 1, 6, 15, 20, 15, 6, 1 and averaged; zero steps copy
// the picture. Vertex buffers 0 the vertices (four of 80 bytes: position and
// eight texture coordinates, the first set) and 1 the steps; the input at
// fragment texture 0; drawn premultiplied over the cleared target.

#include "VEMetalImageQuadFilter.h"

#include <QRectF>

class VEMetalImageOptimizedGaussianFilter : public VEMetalImageQuadFilter {
public:
    bool loadRPS() override;
    QRectF blurRadiusOffset() { return getLocked(blurRadiusOffset_); }
    void setBlurRadiusOffset(const QRectF& offset) { setLocked(blurRadiusOffset_, offset); }
    gpu::BufferPtr vertex_buffer() { return getLocked(vertexBuffer_); }
    gpu::BufferPtr blurOffset_Buffer() { return getLocked(blurOffsetBuffer_); }
    void update_Vertex_Buffer();

    void updateParams() override;

protected:
    void encodeQuad(gpu::RenderCommandEncoder* encoder, const gpu::TexturePtr& output) override;

private:
    QRectF blurRadiusOffset_;
    gpu::BufferPtr vertexBuffer_;
    gpu::BufferPtr blurOffsetBuffer_;
};

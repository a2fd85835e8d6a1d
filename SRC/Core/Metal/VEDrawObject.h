#pragma once
// One textured quadrilateral drawn onto a VECanvas: placed in a frame
// (canvas pixels, y up), fitted or filled, rotated anticlockwise about the
// anchor, mirrored and faded, composited premultiplied source-over.

#include "platform/gpu/GPUTypes.h"

#include <QPointF>
#include <QRectF>

class VECanvas;

class VEDrawObject {
public:
    VEDrawObject();

    gpu::TexturePtr texture() const { return texture_; }
    void setTexture(const gpu::TexturePtr& texture) { texture_ = texture; }
    std::shared_ptr<VECanvas> canvas() const { return canvas_; }
    void setCanvas(const std::shared_ptr<VECanvas>& canvas) { canvas_ = canvas; }
    QRectF frame() const { return frame_; }
    void setFrame(const QRectF& frame) { frame_ = frame; }
    QPointF anchor() const { return anchor_; }
    void setAnchor(const QPointF& anchor) { anchor_ = anchor; }
    float rotate() const { return rotate_; }
    // Stores the angle and computes the corners.
    void setRotate(float degrees);
    float alpha() const { return alpha_; }
    void setAlpha(float alpha) { alpha_ = alpha; }
    int64_t mirrorType() const { return mirrorType_; }
    void setMirrorType(int64_t mirrorType) { mirrorType_ = mirrorType; }
    bool isFill() const { return isFill_; }
    void setIsFill(bool fill) { isFill_ = fill; }
    gpu::RenderPipelineStatePtr rps() const { return rps_; }
    gpu::BufferPtr vertex_buffer() const { return vertex_buffer_; }
    gpu::BufferPtr alpha_buffer() const { return alpha_buffer_; }
    gpu::BufferPtr horizontalMirror_buffer() const { return horizontalMirror_buffer_; }
    gpu::BufferPtr verticalMirror_buffer() const { return verticalMirror_buffer_; }

    // Computes the vertex buffer from the frame, fill flag, anchor, rotation and sizes.
    void vertexBuffer();
    // A canvas point (pixels, y up) in normalised device coordinates.
    QPointF convertVectorPoint(const QPointF& point) const;
    void updataParams();
    // Encodes the quad into the canvas's pass and has the canvas commit.
    void render();

    // Whether a rectangle is drawable: x and y numbers, width and height finite and above 1.
    static bool isNormalRect(const QRectF& rect);

private:
    // The canvas has an output of some area to draw on.
    bool hasDrawableCanvas() const;

    gpu::TexturePtr texture_;
    std::shared_ptr<VECanvas> canvas_;
    QRectF frame_;
    QPointF anchor_;
    float rotate_ = 0;
    float alpha_ = 0;
    int64_t mirrorType_ = 0;
    bool isFill_ = false;
    gpu::RenderPipelineStatePtr rps_;
    gpu::BufferPtr vertex_buffer_;
    gpu::BufferPtr alpha_buffer_;
    gpu::BufferPtr horizontalMirror_buffer_;
    gpu::BufferPtr verticalMirror_buffer_;
    gpu::BufferPtr scale_buffer_;
    gpu::BufferPtr rotate_buffer_;
};

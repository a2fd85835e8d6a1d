#pragma once
// Places one clip's picture on the project canvas: draws its input as a
// textured quadrilateral into an output of the project's size, at the clip's
// frame, turned about the anchor, mirrored, faded by the opacity and, unless
// filled, fitted inside the frame with its aspect ratio kept. Everything
// outside the quadrilateral is transparent black.
//
// A picture whose contents stamp says it cannot change (a still image, a
// title's drawing), placed as the frame before placed it, is not drawn
// again: the node keeps the picture it drew for it and hands that on (to
// targets that render it at once; never handed over, so nobody writes it).

#include "VEMetalImageOutput.h"

#include "platform/gpu/GPUTypes.h"

#include <QPointF>
#include <QRectF>
#include <QTransform>

#include <cstring>

class VEMetalImageCanvasFilter : public VEMetalImageOutput {
public:
    ~VEMetalImageCanvasFilter() override;
    bool loadRPS() override;
    bool loadCPS() override { return false; }

    // The canvas size, each side rounded up; turns autoSize off and makes the
    // output that size (without telling the targets).
    void setProjectSize(const QSizeF& size);
    QSizeF projectSize();
    QRectF frame();
    void setFrame(const QRectF& frame);
    QPointF anchor();
    void setAnchor(const QPointF& anchor);
    float rotate();
    void setRotate(float degrees);
    bool isFill();
    void setIsFill(bool fill);
    QTransform renderTransform();
    void setRenderTransform(const QTransform& transform);
    float alpha();
    void setAlpha(float alpha);
    int64_t mirrorType();
    void setMirrorType(int64_t mirrorType);

    gpu::BufferPtr vertexBuffer() { return getLocked(vertexBuffer_); }
    void setVertexBuffer(const gpu::BufferPtr& buffer) { setLocked(vertexBuffer_, buffer); }
    gpu::BufferPtr paramsBuffer() { return getLocked(paramsBuffer_); }
    void setParamsBuffer(const gpu::BufferPtr& buffer) { setLocked(paramsBuffer_, buffer); }
    gpu::BufferPtr alphaBuffer() { return getLocked(alphaBuffer_); }
    void setAlphaBuffer(const gpu::BufferPtr& buffer) { setLocked(alphaBuffer_, buffer); }
    gpu::RenderPassDescriptor rpd() { return getLocked(rpd_); }
    void setRpd(const gpu::RenderPassDescriptor& rpd) { setLocked(rpd_, rpd); }

    // Fills the parameter and alpha buffers, then the vertices.
    void updateParams() override;
    // Fills the vertex buffer from the frame, the fit, the transform, the anchor and the mirror bits.
    void updateVertex();

    using VEMetalImageOutput::renderToTextureAtTime;
    gpu::Fences renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                      uint64_t textureIndex, const VEMetalImageHander& hander) override;

    // Whether the last frame handed on the picture kept from an earlier one.
    bool reusedDrawing() const { return getLocked(reused_); }

private:
    // What the pass reads: the parameters, the vertices and the opacity.
    struct Placement {
        float params[7] = {};
        float vertices[32] = {};
        float alpha = 0;
        bool operator==(const Placement& other) const
        {
            return std::memcmp(this, &other, sizeof(Placement)) == 0;
        }
    };
    Placement placement();
    // The picture drawn for an unchanging input, with what it was drawn from.
    struct Kept {
        gpu::TexturePtr texture;
        gpu::BufferPtr drawnArea;
        uint64_t stamp = 0;
        QSizeF size;
        Placement placement;
    };
    void dropKept();

    Kept kept_;
    bool reused_ = false;
    bool isFill_ = false;
    float rotate_ = 0;
    float alpha_ = 0;
    int64_t mirrorType_ = 0;
    gpu::BufferPtr vertexBuffer_;
    gpu::BufferPtr paramsBuffer_;
    gpu::BufferPtr alphaBuffer_;
    gpu::RenderPassDescriptor rpd_;
    QSizeF projectSize_ = QSizeF(0, 0);
    QPointF anchor_;
    QRectF frame_;
    QTransform renderTransform_ = QTransform(0, 0, 0, 0, 0, 0);
};

#pragma once
// An offscreen drawing surface of a fixed size onto which textures are drawn
// one after another, each placed by a frame (canvas pixels, y up), an anchor,
// a rotation, an opacity, a mirror setting and a fill flag, with 4×
// multisampling resolved into a plain output texture. Not a node; no lock:
// draws, clears and commits are made in turn from one thread.

#include "platform/gpu/GPUTypes.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

class VECanvas : public std::enable_shared_from_this<VECanvas> {
public:
    // The size cut to whole pixels; the multisample target and an all-zero output.
    static std::shared_ptr<VECanvas> initWithSize(const QSizeF& size);

    // Starts a new picture: clears the multisample target and the output to transparent black.
    void clear();
    void drawWithTexture(const gpu::TexturePtr& texture, const QPointF& anchor, const QRectF& frame, float rotate,
                         float alpha, int64_t mirrorType, bool isFill);
    // An encoder for one draw, loading what is already drawn and resolving into the output.
    std::shared_ptr<gpu::RenderCommandEncoder> prepareRender();
    // Commits the draws since the last commit and waits for them.
    void commit();

    gpu::TexturePtr outputTexture() const { return outputTexture_; }
    // The canvas's own coordinate space: (0, 0, width, height), y up.
    QRectF view() const { return view_; }
    gpu::CommandQueuePtr commandQueue() const { return commandQueue_; }
    gpu::CommandBufferPtr commandBuffer() const { return commandBuffer_; }
    std::shared_ptr<gpu::RenderCommandEncoder> encoder() const { return encoder_; }
    gpu::RenderPipelineStatePtr rps() const { return rps_; }
    void setRps(const gpu::RenderPipelineStatePtr& rps) { rps_ = rps; }
    gpu::TexturePtr texture() const { return texture_; }
    gpu::RenderPassDescriptor renderDescr() const { return renderDescr_; }
    QSizeF size() const { return size_; }

private:
    VECanvas() = default;
    void runClearPass();

    gpu::TexturePtr outputTexture_;
    QRectF view_;
    gpu::CommandQueuePtr commandQueue_;
    gpu::CommandBufferPtr commandBuffer_;
    std::shared_ptr<gpu::RenderCommandEncoder> encoder_;
    gpu::RenderPipelineStatePtr rps_;
    gpu::TexturePtr texture_;
    gpu::RenderPassDescriptor renderDescr_;
    QSizeF size_;
};

/*
 * Draws one input picture as a four-vertex strip into an output of the canvas size and hands it to
 * the targets. placement() turns the frame, fit, transform, anchor and mirror bits into the exact
 * numbers the pass reads, and updateParams writes them to the buffers. renderToTextureAtTime
 * compares those numbers, the input's stamp and the output size with the kept picture, then either
 * passes that picture on or draws a new one. A kept texture stays locked in the shared cache until
 * dropKept releases it.
 */
#include "VEMetalImageCanvasFilter.h"

#include "VEMetalShared.h"
#include "VEMetalTextureCache.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/ShaderModule.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/Texture.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Makes the state once; later calls find it and return true. Blending is off, so the quadrilateral
// replaces the cleared pixels, alpha included. Without a library, or when creation yields nothing,
// the result is false and the next call tries again.
bool VEMetalImageCanvasFilter::loadRPS()
{
    if (!rps_) {
        auto library = defaultLibrary_;
        if (!library)
            return false;
        gpu::RenderPipelineDescriptor d;
        d.vertexFunction = library->newFunctionWithName(QStringLiteral("MetalImageCanvasFilter_vertex_func"));
        d.fragmentFunction = library->newFunctionWithName(QStringLiteral("MetalImageCanvasFilter_fragment_func"));
        d.colorAttachments[0].pixelFormat = gpu::PixelFormat::BGRA8Unorm;
        d.colorAttachments[0].blendingEnabled = false;
        rps_ = sharedDevice()->newRenderPipelineState(d, nullptr);
    }
    return rps_ != nullptr;
}

// All three fields change under one lock, so a render, which takes the same lock, cannot see the
// new canvas with the old output size. A different size no longer equals kept_.size, which makes
// the next frame draw again.
void VEMetalImageCanvasFilter::setProjectSize(const QSizeF& size)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    projectSize_ = QSizeF(std::ceil(float(size.width())), std::ceil(float(size.height())));
    autoSize_ = false;
    outputSize_ = projectSize_;
}

QSizeF VEMetalImageCanvasFilter::projectSize() { return getLocked(projectSize_); }
QRectF VEMetalImageCanvasFilter::frame() { return getLocked(frame_); }
void VEMetalImageCanvasFilter::setFrame(const QRectF& frame) { setLocked(frame_, frame); }
QPointF VEMetalImageCanvasFilter::anchor() { return getLocked(anchor_); }
void VEMetalImageCanvasFilter::setAnchor(const QPointF& anchor) { setLocked(anchor_, anchor); }
float VEMetalImageCanvasFilter::rotate() { return getLocked(rotate_); }
void VEMetalImageCanvasFilter::setRotate(float degrees) { setLocked(rotate_, degrees); }
bool VEMetalImageCanvasFilter::isFill() { return getLocked(isFill_); }
void VEMetalImageCanvasFilter::setIsFill(bool fill) { setLocked(isFill_, fill); }
QTransform VEMetalImageCanvasFilter::renderTransform() { return getLocked(renderTransform_); }
void VEMetalImageCanvasFilter::setRenderTransform(const QTransform& transform) { setLocked(renderTransform_, transform); }
float VEMetalImageCanvasFilter::alpha() { return getLocked(alpha_); }
void VEMetalImageCanvasFilter::setAlpha(float alpha) { setLocked(alpha_, alpha); }
int64_t VEMetalImageCanvasFilter::mirrorType() { return getLocked(mirrorType_); }
void VEMetalImageCanvasFilter::setMirrorType(int64_t mirrorType) { setLocked(mirrorType_, mirrorType); }

VEMetalImageCanvasFilter::~VEMetalImageCanvasFilter()
{
    dropKept();
}

// Gives back the cache lock taken when the picture was kept. It has to happen before kept_ is
// overwritten, because afterwards nothing here remembers which texture to unlock.
void VEMetalImageCanvasFilter::dropKept()
{
    if (kept_.texture)
        VEMetalTextureCache::defaultTextureCache()->unlockTexture(kept_.texture);
    kept_ = Kept();
}

// Computes the numbers without touching a buffer, so they can be compared before anything is
// drawn. Expects a frame with sides above zero, since both are divisors.
VEMetalImageCanvasFilter::Placement VEMetalImageCanvasFilter::placement()
{
    Placement p;
    // Canvas size, frame size, the anchor as a point on the canvas, and the rotation in radians. A
    // frame with left 100 and width 400 and an anchor x of 0.5 gives 300; 90 degrees gives about
    // 1.5708.
    const float params[7] = {
        float(projectSize_.width()),
        float(projectSize_.height()),
        float(frame_.width()),
        float(frame_.height()),
        float(frame_.left() + anchor_.x() * frame_.width()),
        float(frame_.top() + anchor_.y() * frame_.height()),
        float(double(rotate_) / 180.0 * 3.141592653589793),
    };
    std::memcpy(p.params, params, sizeof params);
    p.alpha = alpha_;
    const double W = frame_.width(), H = frame_.height();
    float dx = 0, dy = 0;
    if (!isFill_ && pTexture1_) {
        // Fit the picture inside the frame, keeping its aspect ratio.
        const double w = pTexture1_->width(), h = pTexture1_->height();
        // The larger ratio wins, so both sides fit. A 1920×1080 picture in a 1000×1000 frame has k
        // = max(1.08, 1.92) = 1.92 and a fitted size of 1000×562.5; dx is 0 and dy 0.21875, so the
        // picture spans y from 218.75 to 781.25. The clamps keep rounding from producing a
        // negative margin.
        const double k = std::max(h / H, w / W);
        const double fw = w / k, fh = h / k;
        dx = float(std::clamp(1 - fw / W, 0.0, 1.0) * 0.5);
        dy = float(std::clamp(1 - fh / H, 0.0, 1.0) * 0.5);
    }
    const float x0 = float(W * dx), x1 = float(W * (1 - dx));
    const float y0 = float(H * dy), y1 = float(H * (1 - dy));
    // Strip order: the two triangles share the middle two corners. The t coordinate runs against
    // y, so the edge at y1 carries t = 0.
    struct Corner {
        float x, y, s, t;
    } corners[4] = {{x0, y1, 0, 0}, {x0, y0, 0, 1}, {x1, y1, 1, 0}, {x1, y0, 1, 1}};
    const QTransform& m = renderTransform_;
    for (int i = 0; i < 4; ++i) {
        const double x = corners[i].x, y = corners[i].y;
        const double tx = m.m11() * x + m.m21() * y + m.dx();
        const double ty = m.m12() * x + m.m22() * y + m.dy();
        // Eight floats per vertex: x, y, 0, 1, s, t and two that keep the zero from Placement's
        // initialiser. Leaving those two unset would make the bytewise comparison of placements
        // unreliable.
        float* v = p.vertices + i * 8;
        // Positions become fractions of the frame measured from the anchor: with W = 400 and an
        // anchor x of 0.5, tx = 0 gives -0.5 and tx = 400 gives 0.5. The anchor's own place on the
        // canvas travels in params.
        v[0] = float(tx / W - anchor_.x());
        v[1] = float(ty / H - anchor_.y());
        v[2] = 0;
        v[3] = 1;
        // Bit 0 mirrors along s and bit 1 along t; a value of 3 does both. The corners stay where
        // they are and just the texture coordinates swap.
        v[4] = (mirrorType_ & 1) ? 1 - corners[i].s : corners[i].s;
        v[5] = (mirrorType_ & 2) ? 1 - corners[i].t : corners[i].t;
    }
    return p;
}

// Buffers are made on first use and reused afterwards. The seven parameters take 28 of the 32
// bytes, and four vertices of 32 bytes fill the 128. One placement() call feeds all three, so they
// describe the same state.
void VEMetalImageCanvasFilter::updateParams()
{
    if (!paramsBuffer_)
        paramsBuffer_ = newBuffer(32);
    if (!alphaBuffer_)
        alphaBuffer_ = newBuffer(4);
    if (!vertexBuffer_)
        vertexBuffer_ = newBuffer(128);
    const Placement p = placement();
    write(paramsBuffer_, 0, p.params);
    write(alphaBuffer_, 0, p.alpha);
    write(vertexBuffer_, 0, p.vertices);
}

// Leaves the parameter and alpha buffers as they were. Those hold the frame's size and anchor
// point too, so a changed frame needs updateParams.
void VEMetalImageCanvasFilter::updateVertex()
{
    if (!vertexBuffer_)
        vertexBuffer_ = newBuffer(128);
    write(vertexBuffer_, 0, placement().vertices);
}

// Holds the node lock for the whole frame, the hand-over to the targets included. Returns the
// fences given to the targets, or none when nothing was handed on.
gpu::Fences VEMetalImageCanvasFilter::renderToTextureAtTime(const foundation::MediaTime& time,
                                                            const gpu::Fences& fences, uint64_t textureIndex,
                                                            const VEMetalImageHander& hander)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (!canRenderOneInputForTextureIndex(textureIndex))
        return {};
    updateTextureToRender();
    auto* pool = VEMetalTextureCache::defaultTextureCache();
    // An input that cannot change, placed as before, gives the picture drawn
    // before. Only for targets that render it at once: a handler reads what
    // a pass of this frame made. Command buffers run in commit order, so
    // the pass that drew the kept picture has run before any target's.
    const uint64_t stamp = pInputContentsStamp(0);
    const bool keeps = stamp != 0 && pTexture1_ && !needMipmapped() && anyTargetAutoRenders() && !isSyncCommit_;
    const Placement placed = keeps ? placement() : Placement();
    // Everything the pass reads has to match: a moved frame, a new opacity or a flipped mirror bit
    // changes the placement and forces a new drawing.
    reused_ = keeps && kept_.texture && kept_.stamp == stamp && kept_.size == outputSize_ && kept_.placement == placed;
    if (reused_) {
        // No pass runs on this path to wait for the incoming fences, so they go on to the targets
        // together with this node's own. The search keeps a fence from being listed twice.
        gpu::Fences passedOn = fences;
        for (const auto& f : waitFences_)
            if (std::find(passedOn.begin(), passedOn.end(), f) == passedOn.end())
                passedOn.push_back(f);
        outputDrawnArea_ = kept_.drawnArea;
        const gpu::TexturePtr texture = kept_.texture;
        waitFences_ = informTargetsAboutNewFrameAtTime(time, passedOn, texture, hander);
        outputDrawnArea_ = nullptr;
        clearRenderCache();
        return passedOn;
    }
    // Also reached when keeps is false, so a kept picture is released as soon as the input may
    // change or a target no longer renders at once.
    dropKept();
    const uint32_t usage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;
    // The pass clears the whole output itself.
    gpu::TexturePtr output = needMipmapped()
                                 ? pool->fetchTextureForSize(outputSize_, gpu::PixelFormat::BGRA8Unorm,
                                                             gpu::StorageMode::Managed, usage, true)
                                 : pool->fetchOverwrittenTextureForSize(outputSize_, gpu::PixelFormat::BGRA8Unorm,
                                                                        gpu::StorageMode::Managed, usage, false);
    gpu::Fences produced;
    rpd_ = gpu::RenderPassDescriptor();
    rpd_.colorAttachments[0].texture = output;
    rpd_.colorAttachments[0].loadAction = gpu::LoadAction::Clear;
    rpd_.colorAttachments[0].clearColor = gpu::ClearColor{0, 0, 0, 0};
    rpd_.colorAttachments[0].storeAction = gpu::StoreAction::Store;
    // The pass says where it drew, so a merge of this picture over another
    // copies the rest of the lower one instead of laying clear pixels over it.
    // A buffer of this frame's own: it says nothing until the pass has run.
    const gpu::BufferPtr drawnArea = newBuffer(sizeof(TavloDrawnArea));
    if (drawnArea)
        std::memset(bufferContents(drawnArea), 0, sizeof(TavloDrawnArea));
    rpd_.colorAttachments[0].drawnArea = drawnArea;
    rpd_.depthAttachment.loadAction = gpu::LoadAction::Clear;
    rpd_.stencilAttachment.loadAction = gpu::LoadAction::Clear;
    gpu::CommandBufferPtr buffer = commandQueue_ ? commandQueue_->commandBuffer() : nullptr;
    std::shared_ptr<gpu::RenderCommandEncoder> encoder = buffer && output ? buffer->renderCommandEncoder(rpd_) : nullptr;
    // Nothing reaches the targets on failure. The output's lock is given back, and an encoder that
    // was already opened still has to be ended before it is let go.
    if (!buffer || !encoder || !hasUsableInputs() || !output || output->width() == 0 || output->height() == 0) {
        pool->unlockTexture(output);
        logRenderFailure();
        if (encoder)
            encoder->endEncoding();
        clearRenderCache();
        return produced;
    }
    encoder->setRenderPipelineState(rps_);
    encoder->setViewport(gpu::Viewport{0, 0, double(output->width()), double(output->height()), 0, 0});
    // Reserves this buffer's place in the queue before the encoding starts.
    buffer->enqueue();
    // Has to precede the bindings below: on the first frame it is what creates the three buffers.
    updateParams();
    encoder->setVertexBuffer(vertexBuffer_, 0, 0);
    encoder->setVertexBuffer(paramsBuffer_, 0, 1);
    encoder->setFragmentBuffer(alphaBuffer_, 0, 2);
    encoder->setFragmentTexture(pTexture1_, 0);
    // Waiting at the vertex stage holds back the whole pass, including the fragment stage that
    // samples the input. The new fence is updated after the fragment stage, when the output has
    // been written.
    for (const auto& f : fences)
        encoder->waitForFence(f, gpu::RenderStageVertex);
    for (const auto& f : waitFences_)
        encoder->waitForFence(f, gpu::RenderStageVertex);
    auto fence = sharedDevice()->newFence();
    encoder->updateFence(fence, gpu::RenderStageFragment);
    produced.push_back(fence);
    encoder->drawPrimitives(gpu::PrimitiveType::TriangleStrip, 0, 4);
    encoder->endEncoding();
    // No handler reads the output then; a kept output is read again, never written.
    const bool handOver = anyTargetAutoRenders() && !isSyncCommit_ && !keeps;
    commitWithBuffer(buffer, encoder, output, hander);
    // Takes a further lock for kept_, so the unlock at the end finishes just this frame's use. The
    // node lock has been held since placed was worked out, so it still describes what updateParams
    // wrote.
    if (keeps && drawnArea)
        kept_ = Kept{pool->lockTexture(output), drawnArea, stamp, outputSize_, placed};
    // Both values describe this output alone, so they are set right before the targets are told
    // and cleared right after.
    outputDrawnArea_ = drawnArea;
    outputHandedOver_ = handOver;
    waitFences_ = informTargetsAboutNewFrameAtTime(time, produced, output, hander);
    outputDrawnArea_ = nullptr;
    outputHandedOver_ = false;
    pool->unlockTexture(output);
    return produced;
}

/*
 * Keeps a drawing surface made of a four-sample texture that is resolved into an ordinary output
 * texture at the end of each pass. Draws load the samples already there and add to them, so
 * pictures pile up until the canvas is cleared. Render passes from prepareRender gather in one
 * command buffer, which reaches the GPU when commit is called. Clearing uses a command buffer of
 * its own, while both kinds of pass share one render descriptor and set its load action each time.
 */
#include "VECanvas.h"

#include "VEDrawObject.h"
#include "VEMetalShared.h"

#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/Texture.h"

#include <cmath>
#include <vector>

namespace {

const uint32_t kUsage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;

} // namespace

// The size is cut to whole pixels, and negative values become 0 for the textures. Returns null
// when the multisample texture cannot be created.
std::shared_ptr<VECanvas> VECanvas::initWithSize(const QSizeF& size)
{
    std::shared_ptr<VECanvas> canvas(new VECanvas());
    canvas->size_ = QSizeF(std::trunc(size.width()), std::trunc(size.height()));
    const uint32_t w = uint32_t(std::max(0.0, canvas->size_.width()));
    const uint32_t h = uint32_t(std::max(0.0, canvas->size_.height()));
    auto device = VEMetalShared::sharedDevice();
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::BGRA8Unorm, w, h, false);
    d.textureType = gpu::TextureType::Type2DMultisample;
    d.sampleCount = 4;
    // Private storage is out of the CPU's reach, so this texture is cleared by a render pass and
    // not by uploading zeros.
    d.storageMode = gpu::StorageMode::Private;
    d.usage = kUsage;
    canvas->texture_ = device->newTexture(d);
    if (!canvas->texture_)
        return nullptr;
    canvas->renderDescr_.colorAttachments[0].texture = canvas->texture_;
    canvas->commandQueue_ = device->newCommandQueue();
    // The order matters: this first call creates the output texture, which the clear pass below
    // needs as its resolve target and for its viewport.
    canvas->clear();
    // The multisample target's contents are undefined when it is made; start it transparent too.
    canvas->runClearPass();
    canvas->view_ = QRectF(0, 0, w, h);
    return canvas;
}

// The first call creates the output texture and fills it with zeros from the CPU, leaving the
// samples alone. Later calls clear both textures through a render pass.
void VECanvas::clear()
{
    if (!outputTexture_) {
        gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(
            gpu::PixelFormat::BGRA8Unorm, texture_->width(), texture_->height(), false);
        d.usage = kUsage;
        outputTexture_ = VEMetalShared::sharedDevice()->newTexture(d);
        if (outputTexture_) {
            const size_t row = size_t(outputTexture_->width()) * 4;
            std::vector<uint8_t> zeros(row * outputTexture_->height(), 0);
            outputTexture_->replaceRegion(
                gpu::Region::make2D(0, 0, outputTexture_->width(), outputTexture_->height()), 0, zeros.data(), row);
        }
        renderDescr_.colorAttachments[0].resolveTexture = outputTexture_;
        return;
    }
    runClearPass();
}

// Draws nothing: the Clear load action empties the samples and the resolve carries that to the
// output. Its buffer is committed at once, ahead of draws still gathered in commandBuffer_, so
// commit those first if they are to be wiped. It does not wait for the GPU.
void VECanvas::runClearPass()
{
    renderDescr_.colorAttachments[0].texture = texture_;
    renderDescr_.colorAttachments[0].resolveTexture = outputTexture_;
    renderDescr_.colorAttachments[0].storeAction = gpu::StoreAction::StoreAndMultisampleResolve;
    renderDescr_.colorAttachments[0].loadAction = gpu::LoadAction::Clear;
    renderDescr_.colorAttachments[0].clearColor = gpu::ClearColor{0, 0, 0, 0};
    renderDescr_.depthAttachment.loadAction = gpu::LoadAction::Clear;
    renderDescr_.stencilAttachment.loadAction = gpu::LoadAction::Clear;
    gpu::CommandBufferPtr buffer = commandQueue_->commandBuffer();
    auto encoder = buffer->renderCommandEncoder(renderDescr_);
    encoder->setViewport(gpu::Viewport{0, 0, double(outputTexture_->width()), double(outputTexture_->height()), 0, 0});
    encoder->endEncoding();
    buffer->commit();
}

void VECanvas::drawWithTexture(const gpu::TexturePtr& texture, const QPointF& anchor, const QRectF& frame, float rotate,
                               float alpha, int64_t mirrorType, bool isFill)
{
    VEDrawObject object;
    object.setTexture(texture);
    // shared_from_this requires the canvas to be held by a shared_ptr, as initWithSize provides.
    object.setCanvas(shared_from_this());
    object.setIsFill(isFill);
    object.setAnchor(anchor);
    object.setFrame(frame);
    object.setRotate(rotate);
    object.setAlpha(alpha);
    object.setMirrorType(mirrorType);
    object.render();
}

// Opens a render pass on the pending command buffer, creating that buffer if there is none. The
// caller must end the returned encoder before another pass is opened or commit is called.
std::shared_ptr<gpu::RenderCommandEncoder> VECanvas::prepareRender()
{
    if (!commandBuffer_)
        commandBuffer_ = commandQueue_->commandBuffer();
    renderDescr_.colorAttachments[0].texture = texture_;
    renderDescr_.colorAttachments[0].resolveTexture = outputTexture_;
    // Keep the samples as well as resolving them, so the next draw loads what is there.
    renderDescr_.colorAttachments[0].storeAction = gpu::StoreAction::StoreAndMultisampleResolve;
    // Set on each call because runClearPass leaves Clear in the shared descriptor, which would
    // erase the earlier draws.
    renderDescr_.colorAttachments[0].loadAction = gpu::LoadAction::Load;
    encoder_ = commandBuffer_->renderCommandEncoder(renderDescr_);
    encoder_->setViewport(gpu::Viewport{0, 0, double(outputTexture_->width()), double(outputTexture_->height()), -1, 1});
    return encoder_;
}

// Blocks until the GPU has finished, so the output texture then holds the committed draws. Does
// nothing when no pass was prepared.
void VECanvas::commit()
{
    if (!commandBuffer_)
        return;
    commandBuffer_->commit();
    commandBuffer_->waitUntilCompleted();
    // A committed command buffer cannot be encoded into again; dropping it makes the next
    // prepareRender start a new one.
    commandBuffer_.reset();
}

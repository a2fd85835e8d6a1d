/*
 * Draws a node's input as a quad into a pooled texture and passes the result down the chain. Each
 * render takes its input, uploads parameters, fetches an output, encodes the draw, commits, and
 * then informs the targets. The node lock is held throughout, downstream rendering included.
 * Fences order the GPU work between nodes, so nothing here waits on the CPU for a frame to finish.
 */
#include "VEMetalImageQuadFilter.h"

#include "VEMetalTextureCache.h"

#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"
#include "platform/gpu/Library.h"
#include "platform/gpu/RenderCommandEncoder.h"
#include "platform/gpu/Texture.h"

bool VEMetalImageQuadFilter::makeRenderPipeline(const QString& vertex, const QString& fragment, bool keepDestination)
{
    if (!defaultLibrary_)
        return false;
    gpu::RenderPipelineDescriptor d;
    d.vertexFunction = defaultLibrary_->newFunctionWithName(vertex);
    d.fragmentFunction = defaultLibrary_->newFunctionWithName(fragment);
    if (!d.vertexFunction || !d.fragmentFunction)
        return false;
    auto& colour = d.colorAttachments[0];
    colour.pixelFormat = gpu::PixelFormat::BGRA8Unorm;
    colour.blendingEnabled = true;
    colour.sourceRGBBlendFactor = colour.sourceAlphaBlendFactor = gpu::BlendFactor::One;
    // The source is added unscaled, so the fragment function must return colour already multiplied
    // by alpha. With keepDestination, 0.25 at alpha 0.5 over 0.8 gives 0.25 + 0.8 × 0.5 = 0.65;
    // without it the result is just 0.25.
    colour.destinationRGBBlendFactor = colour.destinationAlphaBlendFactor =
        keepDestination ? gpu::BlendFactor::OneMinusSourceAlpha : gpu::BlendFactor::Zero;
    rps_ = sharedDevice()->newRenderPipelineState(d, nullptr);
    return rps_ != nullptr;
}

gpu::Fences VEMetalImageQuadFilter::renderToTextureAtTime(const foundation::MediaTime& time, const gpu::Fences& fences,
                                                          uint64_t textureIndex, const VEMetalImageHander& hander)
{
    std::lock_guard<std::recursive_mutex> lock(nodeLock());
    if (!canRenderOneInputForTextureIndex(textureIndex))
        return {};
    // Must run before the input check further down, which looks at the textures chosen for this
    // frame.
    updateTextureToRender();
    updateParams();
    auto* pool = VEMetalTextureCache::defaultTextureCache();
    const uint32_t usage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;
    // The pass clears the whole output itself; only mipmap levels below it need a cleared texture.
    gpu::TexturePtr output;
    // A size that is not visible leaves the output null, which the failure branch below picks up.
    if (isVisiable(outputSize_))
        output = needMipmapped() ? pool->fetchTextureForSize(outputSize_, gpu::PixelFormat::BGRA8Unorm,
                                                             gpu::StorageMode::Managed, usage, true)
                                 : pool->fetchOverwrittenTextureForSize(outputSize_, gpu::PixelFormat::BGRA8Unorm,
                                                                        gpu::StorageMode::Managed, usage, false);
    rpd_ = gpu::RenderPassDescriptor();
    rpd_.colorAttachments[0].texture = output;
    rpd_.colorAttachments[0].loadAction = gpu::LoadAction::Clear;
    rpd_.colorAttachments[0].clearColor = gpu::ClearColor{0, 0, 0, 0};
    rpd_.colorAttachments[0].storeAction = gpu::StoreAction::Store;
    rpd_.depthAttachment.loadAction = gpu::LoadAction::Clear;
    rpd_.stencilAttachment.loadAction = gpu::LoadAction::Clear;
    gpu::CommandBufferPtr buffer = commandQueue_ ? commandQueue_->commandBuffer() : nullptr;
    std::shared_ptr<gpu::RenderCommandEncoder> encoder = buffer && output ? buffer->renderCommandEncoder(rpd_) : nullptr;
    gpu::Fences produced;
    if (!buffer || !encoder || !rps_ || !hasUsableInputs() || !output || output->width() == 0 || output->height() == 0) {
        pool->unlockTexture(output);
        logRenderFailure();
        // An encoder that was opened has to be ended even though nothing was drawn.
        if (encoder)
            encoder->endEncoding();
        clearRenderCache();
        return produced;
    }
    encoder->setRenderPipelineState(rps_);
    encoder->setViewport(gpu::Viewport{0, 0, double(output->width()), double(output->height()), 0, 0});
    buffer->enqueue();
    encodeQuad(encoder.get(), output);
    // Both sets of waits go in before the draw, so the fragment stage cannot sample an input that
    // earlier work is still writing.
    for (const auto& f : fences)
        encoder->waitForFence(f, gpu::RenderStageFragment);
    for (const auto& f : waitFences_)
        encoder->waitForFence(f, gpu::RenderStageFragment);
    auto fence = sharedDevice()->newFence();
    encoder->updateFence(fence, gpu::RenderStageFragment);
    produced.push_back(fence);
    encoder->drawPrimitives(gpu::PrimitiveType::TriangleStrip, 0, 4);
    encoder->endEncoding();
    commitWithBuffer(buffer, encoder, output, hander);
    // The fences the targets answer with become this node's own waits for its next frame. The
    // output goes back to the pool only after the targets have been given it.
    waitFences_ = informTargetsAboutNewFrameAtTime(time, produced, output, hander);
    pool->unlockTexture(output);
    return produced;
}

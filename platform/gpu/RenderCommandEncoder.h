/*
 * Gathers the state of one render pass in plain members: a pipeline, a viewport, numbered slots
 * for buffers, textures and samplers, a list of draws and a list of fences. The inline setters
 * only overwrite a member, so the last value set replaces the one before. ended_ starts false and
 * hasEnded() reports it.
 */
#pragma once
// Encodes one render pass: the colour attachment is loaded or cleared, the
// draws are rasterised in order with the pipeline's blending, and the pass
// stores and resolves its multisample attachment as its descriptor says.

#include "platform/gpu/GPUTypes.h"

namespace gpu {

class RenderCommandEncoder {
public:
    RenderCommandEncoder(CommandBufferPtr buffer, const RenderPassDescriptor& descriptor);

    void setRenderPipelineState(const RenderPipelineStatePtr& state) { pipeline_ = state; }
    // The flag tells a viewport that was set from one that never was, since viewport_ alone cannot
    // show it.
    void setViewport(const Viewport& viewport) { viewport_ = viewport; hasViewport_ = true; }
    void setVertexBuffer(const BufferPtr& buffer, size_t offset, uint32_t index);
    void setVertexBytes(const void* bytes, size_t length, uint32_t index);
    void setFragmentBuffer(const BufferPtr& buffer, size_t offset, uint32_t index);
    void setFragmentBytes(const void* bytes, size_t length, uint32_t index);
    void setFragmentTexture(const TexturePtr& texture, uint32_t index);
    void setFragmentSamplerState(const SamplerStatePtr& sampler, uint32_t index);
    void waitForFence(const FencePtr& fence, uint32_t beforeStages);
    void updateFence(const FencePtr& fence, uint32_t afterStages);
    void drawPrimitives(PrimitiveType type, uint32_t vertexStart, uint32_t vertexCount);
    void endEncoding();
    bool hasEnded() const { return ended_; }

    // Only declared here; draws_ can still hold it, because a shared_ptr accepts an incomplete
    // type.
    struct Draw;

private:
    CommandBufferPtr buffer_;
    RenderPassDescriptor descriptor_;
    RenderPipelineStatePtr pipeline_;
    Viewport viewport_;
    bool hasViewport_ = false;
    // Each offset belongs to the buffer at the same index. The braces start every slot empty and
    // every offset at 0.
    std::array<BufferPtr, TAVLO_MAX_BUFFERS> vertexBuffers_{};
    std::array<size_t, TAVLO_MAX_BUFFERS> vertexOffsets_{};
    std::array<BufferPtr, TAVLO_MAX_BUFFERS> fragmentBuffers_{};
    std::array<size_t, TAVLO_MAX_BUFFERS> fragmentOffsets_{};
    std::array<TexturePtr, TAVLO_MAX_TEXTURES> fragmentTextures_{};
    std::array<SamplerStatePtr, TAVLO_MAX_SAMPLERS> fragmentSamplers_{};
    std::vector<std::shared_ptr<Draw>> draws_;
    std::vector<FencePtr> updatedFences_;
    bool ended_ = false;
};

} // namespace gpu

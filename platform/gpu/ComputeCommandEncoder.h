#pragma once
// Encodes kernel dispatches into a command buffer. Bindings stay in force
// for the dispatches that follow them, as on a GPU.

#include "platform/gpu/GPUTypes.h"

namespace gpu {

class ComputeCommandEncoder {
public:
    explicit ComputeCommandEncoder(CommandBufferPtr buffer) : buffer_(std::move(buffer)) {}

    void setComputePipelineState(const ComputePipelineStatePtr& state) { pipeline_ = state; }
    void setTexture(const TexturePtr& texture, uint32_t index);
    void setBuffer(const BufferPtr& buffer, size_t offset, uint32_t index);
    // Copies the bytes into a small buffer of its own.
    void setBytes(const void* bytes, size_t length, uint32_t index);
    void setSamplerState(const SamplerStatePtr& sampler, uint32_t index);
    void waitForFence(const FencePtr& fence);
    void updateFence(const FencePtr& fence);
    void dispatchThreadgroups(Threads threadgroups, Threads threadsPerThreadgroup);
    void dispatchThreads(Threads threads, Threads threadsPerThreadgroup);
    void endEncoding();
    bool hasEnded() const { return ended_; }

private:
    CommandBufferPtr buffer_;
    ComputePipelineStatePtr pipeline_;
    std::array<TexturePtr, TAVLO_MAX_TEXTURES> textures_{};
    std::array<BufferPtr, TAVLO_MAX_BUFFERS> buffers_{};
    std::array<size_t, TAVLO_MAX_BUFFERS> offsets_{};
    std::array<SamplerStatePtr, TAVLO_MAX_SAMPLERS> samplers_{};
    std::vector<FencePtr> updatedFences_;
    bool ended_ = false;
};

} // namespace gpu

#pragma once
// Encodes copies and synchronisations between textures and buffers.

#include "platform/gpu/GPUTypes.h"

#include <functional>

namespace gpu {

class BlitCommandEncoder {
public:
    explicit BlitCommandEncoder(CommandBufferPtr buffer) : buffer_(std::move(buffer)) {}

    // Makes a managed resource's GPU contents visible to the CPU; with one
    // memory for both there is nothing to copy, but the order is kept.
    void synchronizeResource(const TexturePtr& texture);
    void synchronizeTexture(const TexturePtr& texture, uint32_t slice, uint32_t level);
    void copyFromTexture(const TexturePtr& source, uint32_t sourceSlice, uint32_t sourceLevel, Origin sourceOrigin,
                         Size3 sourceSize, const TexturePtr& destination, uint32_t destinationSlice,
                         uint32_t destinationLevel, Origin destinationOrigin);
    void copyFromBuffer(const BufferPtr& source, size_t sourceOffset, size_t sourceBytesPerRow, Size3 sourceSize,
                        const TexturePtr& destination, uint32_t destinationSlice, uint32_t destinationLevel,
                        Origin destinationOrigin);
    void fillBuffer(const BufferPtr& buffer, size_t offset, size_t length, uint8_t value);
    // Fills levels 1 and up with 2 × 2 box averages of the level above.
    void generateMipmapsForTexture(const TexturePtr& texture);
    void waitForFence(const FencePtr& fence);
    void updateFence(const FencePtr& fence);
    void endEncoding();

private:
    void append(std::function<void()> command);
    CommandBufferPtr buffer_;
    std::vector<FencePtr> updatedFences_;
    bool ended_ = false;
};

} // namespace gpu

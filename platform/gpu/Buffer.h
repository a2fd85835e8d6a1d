#pragma once
// A buffer: a block of main memory shared by the CPU and the kernels.

#include "platform/gpu/GPUTypes.h"

#include <functional>

namespace gpu {

class Buffer : public std::enable_shared_from_this<Buffer> {
public:
    using Deallocator = std::function<void(void* bytes, size_t length)>;

    // A zero-filled buffer of `length` bytes, or a copy of `bytes` when given.
    Buffer(size_t length, const void* bytes, ResourceOptions options, DevicePtr device);
    // A buffer over memory someone else owns; `deallocator` runs when the buffer goes away.
    Buffer(void* bytes, size_t length, ResourceOptions options, Deallocator deallocator, DevicePtr device);
    ~Buffer();
    Buffer(const Buffer&) = delete;
    Buffer& operator=(const Buffer&) = delete;

    void* contents() const { return bytes_; }
    size_t length() const { return length_; }
    ResourceOptions resourceOptions() const { return options_; }
    DevicePtr device() const { return device_; }
    // Managed buffers: the CPU changed the range; nothing to do with one memory.
    void didModifyRange(size_t, size_t) {}

    // A texture over this buffer's memory (no copy), Metal's linear textures.
    TexturePtr newTexture(const TextureDescriptor& descriptor, size_t offset, size_t bytesPerRow);

private:
    uint8_t* bytes_ = nullptr;
    size_t length_ = 0;
    ResourceOptions options_;
    Deallocator deallocator_;
    std::unique_ptr<uint8_t[]> owned_;
    DevicePtr device_;
};

} // namespace gpu

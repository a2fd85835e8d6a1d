#pragma once
// A texture: pixels in main memory with the shape and rules of a GPU texture
// (format, size, mip levels, samples, storage mode, usage). Kernels read and
// write it through the layer; the CPU uses replaceRegion and getBytes.

#include "platform/gpu/GPUTypes.h"

#include <functional>

namespace gpu {

class Texture {
public:
    Texture(const TextureDescriptor& descriptor, DevicePtr device);
    // A texture over the memory of a buffer (no copy): rows of `bytesPerRow` from `offset`.
    Texture(const TextureDescriptor& descriptor, BufferPtr buffer, size_t offset, size_t bytesPerRow);
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    TextureType textureType() const { return descriptor_.textureType; }
    PixelFormat pixelFormat() const { return descriptor_.pixelFormat; }
    uint32_t width() const { return descriptor_.width; }
    uint32_t height() const { return descriptor_.height; }
    uint32_t depth() const { return 1; }
    uint32_t mipmapLevelCount() const { return descriptor_.mipmapLevelCount; }
    uint32_t sampleCount() const { return descriptor_.sampleCount; }
    uint32_t arrayLength() const { return 1; }
    StorageMode storageMode() const { return descriptor_.storageMode; }
    uint32_t usage() const { return descriptor_.usage; }
    DevicePtr device() const { return device_; }
    // The buffer a buffer-backed texture was made on, or none.
    BufferPtr buffer() const { return buffer_; }

    // An identity unique to this texture for the whole process; never reused,
    // unlike the object's address.
    uint64_t identity() const { return identity_; }
    // A hash of the texture, stable for its life.
    uint64_t hash() const;

    // Copies pixels into the region of a mip level (slice 0) from rows of `bytesPerRow` bytes.
    void replaceRegion(const Region& region, uint32_t mipmapLevel, const void* bytes, size_t bytesPerRow);
    // Copies the region of a mip level (slice 0) out into rows of `bytesPerRow` bytes.
    void getBytes(void* bytes, size_t bytesPerRow, const Region& region, uint32_t mipmapLevel) const;

    // The layer's access for kernels, blits and the rasteriser.
    uint8_t* contents(uint32_t mipmapLevel = 0) const;
    size_t bytesPerRow(uint32_t mipmapLevel = 0) const;
    uint32_t levelWidth(uint32_t mipmapLevel) const;
    uint32_t levelHeight(uint32_t mipmapLevel) const;
    uint32_t pixelBytes() const { return bytesPerPixel_; }
    TavloTexture binding() const;

private:
    bool regionFits(const Region& region, uint32_t mipmapLevel) const;

    TextureDescriptor descriptor_;
    DevicePtr device_;
    BufferPtr buffer_;
    uint64_t identity_;
    uint32_t bytesPerPixel_;
    struct Level {
        uint8_t* bytes = nullptr;
        size_t bytesPerRow = 0;
        uint32_t width = 0;
        uint32_t height = 0;
    };
    std::vector<Level> levels_;
    // The pixels: zero-filled memory of the texture's own, in large pages
    // where the texture is large (see Texture.cpp).
    struct Storage {
        void operator()(uint8_t* bytes) const;
        size_t length;
        bool mapped;
    };
    std::unique_ptr<uint8_t[], Storage> storage_;
};

} // namespace gpu

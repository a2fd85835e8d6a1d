#pragma once
// Wraps the planes of pixel buffers as textures over the buffers' own
// memory, without copying: each texture keeps its pixel buffer alive while
// anything holds the texture.

#include "platform/gpu/GPUTypes.h"

namespace media {
class PixelBuffer;
}

class VEPixelBufferTextureCache {
public:
    explicit VEPixelBufferTextureCache(gpu::DevicePtr device) : device_(std::move(device)) {}
    // A texture of the plane with the given pixel format and size, or none
    // when the plane does not exist or is smaller than that.
    gpu::TexturePtr createTextureFromImage(const std::shared_ptr<media::PixelBuffer>& pixelBuffer,
                                           gpu::PixelFormat format, uint32_t width, uint32_t height, int plane,
                                           uint32_t usage = gpu::TextureUsageShaderRead);
    // Nothing is kept between wraps, so there is nothing to flush.
    void flush() {}

private:
    gpu::DevicePtr device_;
};

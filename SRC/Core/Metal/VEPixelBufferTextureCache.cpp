/*
 * Lays a texture over one plane of a pixel buffer: the plane's memory is wrapped as a GPU buffer
 * without copying, and the texture is made on that buffer with the plane's own row length.
 * Requests the plane cannot cover get null before anything is wrapped.
 */
#include "VEPixelBufferTextureCache.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/Device.h"
#include "platform/media/PixelBuffer.h"

gpu::TexturePtr VEPixelBufferTextureCache::createTextureFromImage(const std::shared_ptr<media::PixelBuffer>& pixelBuffer,
                                                                  gpu::PixelFormat format, uint32_t width,
                                                                  uint32_t height, int plane, uint32_t usage)
{
    if (!pixelBuffer || plane < 0 || plane >= pixelBuffer->planeCount() || width == 0 || height == 0)
        return nullptr;
    const size_t row = pixelBuffer->bytesPerRowOfPlane(plane);
    // The row must hold the requested width: 1920 pixels of 4 bytes need 7680 bytes, so a row of
    // 7700 passes and one of 7600 does not.
    if (size_t(width) * gpu::bytesPerPixel(format) > row || int64_t(height) > pixelBuffer->heightOfPlane(plane))
        return nullptr;
    // Covers the whole plane with its row padding, even when fewer rows are asked for.
    const size_t length = row * size_t(pixelBuffer->heightOfPlane(plane));
    // The buffer keeps the pixel buffer, and so the plane's memory, alive.
    auto keep = std::make_shared<std::shared_ptr<media::PixelBuffer>>(pixelBuffer);
    gpu::BufferPtr buffer = device_->newBufferWithBytesNoCopy(pixelBuffer->baseAddressOfPlane(plane), length,
                                                              gpu::ResourceOptionsDefault,
                                                              [keep](void*, size_t) { keep->reset(); });
    if (!buffer)
        return nullptr;
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(format, width, height, false);
    d.usage = usage;
    return buffer->newTexture(d, 0, row);
}

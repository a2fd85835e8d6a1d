/*
 * Works out two figures textures are described by: the bytes one pixel takes and the number of
 * levels in a full mipmap chain.
 */
#include "platform/gpu/GPUTypes.h"

#include <algorithm>

namespace gpu {

uint32_t bytesPerPixel(PixelFormat format)
{
    switch (format) {
    case PixelFormat::A8Unorm:
    case PixelFormat::R8Unorm:
    case PixelFormat::R8Uint:
        return 1;
    case PixelFormat::RG8Unorm:
    case PixelFormat::RG8Uint:
    case PixelFormat::R16Unorm:
        return 2;
    case PixelFormat::R32Float:
    case PixelFormat::RG16Unorm:
    case PixelFormat::RGBA8Unorm:
    case PixelFormat::RGBA8Uint:
    case PixelFormat::BGRA8Unorm:
        return 4;
    case PixelFormat::RGBA32Float:
        return 16;
    // With no default label, compilers can warn about a format missing here. Invalid and numbers
    // outside the enum both end at the 0 below.
    case PixelFormat::Invalid:
        break;
    }
    return 0;
}

TextureDescriptor TextureDescriptor::texture2DDescriptor(PixelFormat format, uint32_t width, uint32_t height,
                                                         bool mipmapped)
{
    TextureDescriptor d;
    d.pixelFormat = format;
    d.width = width;
    d.height = height;
    if (mipmapped) {
        uint32_t levels = 1;
        // The longer side decides: 1920 × 1080 halves ten times, rounding down, giving 11 levels.
        for (uint32_t side = std::max(width, height); side > 1; side /= 2)
            ++levels;
        d.mipmapLevelCount = levels;
    }
    return d;
}

} // namespace gpu

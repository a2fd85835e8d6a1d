/*
 * Holds a block of bytes that is either allocated here or borrowed from a caller, and lays
 * textures over it without copying. Borrowed memory is handed to its deallocator on destruction;
 * allocated memory is freed by owned_.
 */
#include "platform/gpu/Buffer.h"

#include "platform/gpu/Texture.h"

#include <cstring>

namespace gpu {

Buffer::Buffer(size_t length, const void* bytes, ResourceOptions options, DevicePtr device)
    : length_(length), options_(options), device_(std::move(device))
{
    // The trailing parentheses zero the block, and a zero length still gets one byte.
    owned_.reset(new uint8_t[std::max<size_t>(length, 1)]());
    bytes_ = owned_.get();
    if (bytes && length)
        std::memcpy(bytes_, bytes, length);
}

Buffer::Buffer(void* bytes, size_t length, ResourceOptions options, Deallocator deallocator, DevicePtr device)
    : bytes_(static_cast<uint8_t*>(bytes)), length_(length), options_(options),
      deallocator_(std::move(deallocator)), device_(std::move(device))
{
}

Buffer::~Buffer()
{
    if (deallocator_)
        deallocator_(bytes_, length_);
}

TexturePtr Buffer::newTexture(const TextureDescriptor& descriptor, size_t offset, size_t bytesPerRow)
{
    const uint32_t bpp = bytesPerPixel(descriptor.pixelFormat);
    if (bpp == 0 || descriptor.width == 0 || descriptor.height == 0 || bytesPerRow < size_t(descriptor.width) * bpp)
        return nullptr;
    // The last row needs no padding; height is at least 1 here, so height - 1 cannot wrap.
    if (offset + bytesPerRow * (descriptor.height - 1) + size_t(descriptor.width) * bpp > length_)
        return nullptr;
    return std::make_shared<Texture>(descriptor, shared_from_this(), offset, bytesPerRow);
}

} // namespace gpu

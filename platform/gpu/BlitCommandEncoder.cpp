/*
 * Records copies, fills and mipmap generation as closures on a command buffer rather than doing
 * the work on the spot. Null resources are turned away at once, while ranges and formats are
 * checked when the closure runs, in the order it was appended. The closures hold their textures
 * and buffers by shared pointer, so these stay alive until the work is done. Fences gathered on
 * the way are marked by one last closure that endEncoding adds.
 */
#include "platform/gpu/BlitCommandEncoder.h"

#include "platform/gpu/Buffer.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/Fence.h"
#include "platform/gpu/Texture.h"

#include <algorithm>
#include <cstring>

namespace gpu {

void BlitCommandEncoder::append(std::function<void()> command)
{
    // Once the encoder has ended, a command is dropped without an error.
    if (!ended_)
        buffer_->appendCommand(std::move(command));
}

void BlitCommandEncoder::synchronizeResource(const TexturePtr& texture)
{
    synchronizeTexture(texture, 0, 0);
}

void BlitCommandEncoder::synchronizeTexture(const TexturePtr& texture, uint32_t, uint32_t)
{
    // One memory serves the CPU and the kernels; the command only keeps its place in the order.
    if (texture)
        append([texture] {});
}

void BlitCommandEncoder::copyFromTexture(const TexturePtr& source, uint32_t, uint32_t sourceLevel, Origin sourceOrigin,
                                         Size3 sourceSize, const TexturePtr& destination, uint32_t,
                                         uint32_t destinationLevel, Origin destinationOrigin)
{
    if (!source || !destination)
        return;
    // The command is stored in this buffer, so a raw pointer is enough; a shared one would let an
    // uncommitted buffer keep itself alive through its own command list.
    CommandBuffer* owner = buffer_.get();
    append([=] {
        if (source->sampleCount() > 1 || destination->sampleCount() > 1) {
            owner->failUnsupported(QStringLiteral("copying a multisample texture"));
            return;
        }
        if (source->pixelFormat() != destination->pixelFormat()) {
            // fail only records the reason: later commands still run, and the buffer takes the
            // Error state after the last one.
            owner->fail(QStringLiteral("a copy between textures of different pixel formats"));
            return;
        }
        const uint32_t w = sourceSize.width, h = sourceSize.height;
        if (sourceOrigin.x + w > source->levelWidth(sourceLevel) || sourceOrigin.y + h > source->levelHeight(sourceLevel)
            || destinationOrigin.x + w > destination->levelWidth(destinationLevel)
            || destinationOrigin.y + h > destination->levelHeight(destinationLevel)) {
            owner->fail(QStringLiteral("a copy outside a texture"));
            return;
        }
        const size_t px = source->pixelBytes();
        // Rows are copied one at a time because the two levels may have different strides.
        for (uint32_t row = 0; row < h; ++row)
            std::memmove(destination->contents(destinationLevel)
                             + (destinationOrigin.y + row) * destination->bytesPerRow(destinationLevel)
                             + destinationOrigin.x * px,
                         source->contents(sourceLevel) + (sourceOrigin.y + row) * source->bytesPerRow(sourceLevel)
                             + sourceOrigin.x * px,
                         w * px);
    });
}

void BlitCommandEncoder::copyFromBuffer(const BufferPtr& source, size_t sourceOffset, size_t sourceBytesPerRow,
                                        Size3 sourceSize, const TexturePtr& destination, uint32_t,
                                        uint32_t destinationLevel, Origin destinationOrigin)
{
    if (!source || !destination)
        return;
    CommandBuffer* owner = buffer_.get();
    append([=] {
        if (destination->sampleCount() > 1) {
            owner->failUnsupported(QStringLiteral("copying into a multisample texture"));
            return;
        }
        const size_t px = destination->pixelBytes();
        const size_t rowBytes = size_t(sourceSize.width) * px;
        // The last row needs only its pixels, not a full stride: 3 rows of 16 bytes with a stride
        // of 32 take 2 * 32 + 16 = 80 bytes. Height 0 is tested first because height - 1 would
        // wrap. A copy that does not fit is skipped and leaves the buffer's error unset.
        if (sourceSize.height == 0 || sourceOffset + sourceBytesPerRow * (sourceSize.height - 1) + rowBytes > source->length())
            return;
        destination->replaceRegion(Region::make2D(destinationOrigin.x, destinationOrigin.y, sourceSize.width, sourceSize.height),
                                   destinationLevel, static_cast<uint8_t*>(source->contents()) + sourceOffset,
                                   sourceBytesPerRow);
    });
}

void BlitCommandEncoder::fillBuffer(const BufferPtr& buffer, size_t offset, size_t length, uint8_t value)
{
    if (!buffer)
        return;
    append([=] {
        // The offset is tested first, as the subtraction below would wrap for a larger one. A fill
        // past the end is cut short: offset 90 and length 20 in 100 bytes set 10.
        if (offset <= buffer->length())
            std::memset(static_cast<uint8_t*>(buffer->contents()) + offset, value,
                        std::min(length, buffer->length() - offset));
    });
}

void BlitCommandEncoder::generateMipmapsForTexture(const TexturePtr& texture)
{
    if (!texture)
        return;
    CommandBuffer* owner = buffer_.get();
    append([texture, owner] {
        // Levels are averaged byte by byte: float formats and several samples are not.
        if (texture->pixelBytes() == 0 || texture->pixelFormat() == PixelFormat::R32Float
            || texture->pixelFormat() == PixelFormat::RGBA32Float || texture->sampleCount() > 1) {
            owner->failUnsupported(QStringLiteral("mipmaps of pixel format %1 with %2 samples")
                                       .arg(static_cast<uint32_t>(texture->pixelFormat()))
                                       .arg(texture->sampleCount()));
            return;
        }
        const uint32_t px = texture->pixelBytes();
        // Levels must go upwards, since each one is averaged from the level written just before
        // it.
        for (uint32_t level = 1; level < texture->mipmapLevelCount(); ++level) {
            const uint8_t* src = texture->contents(level - 1);
            const size_t srcRow = texture->bytesPerRow(level - 1);
            const uint32_t sw = texture->levelWidth(level - 1), sh = texture->levelHeight(level - 1);
            uint8_t* dst = texture->contents(level);
            const size_t dstRow = texture->bytesPerRow(level);
            for (uint32_t y = 0; y < texture->levelHeight(level); ++y)
                for (uint32_t x = 0; x < texture->levelWidth(level); ++x)
                    for (uint32_t c = 0; c < px; ++c) {
                        // The clamp repeats the last column when the level above has no second
                        // one: with sw = 1 and x = 0, both x0 and x1 are 0. Rows do the same.
                        const uint32_t x0 = std::min(sw - 1, 2 * x), x1 = std::min(sw - 1, 2 * x + 1);
                        const uint32_t y0 = std::min(sh - 1, 2 * y), y1 = std::min(sh - 1, 2 * y + 1);
                        const unsigned sum = src[y0 * srcRow + x0 * px + c] + src[y0 * srcRow + x1 * px + c]
                                           + src[y1 * srcRow + x0 * px + c] + src[y1 * srcRow + x1 * px + c];
                        // Adding 2 rounds to nearest: bytes 1, 2, 2, 2 sum to 7 and give 2, where
                        // plain division gives 1. Four bytes of 255 still give 255.
                        dst[y * dstRow + x * px + c] = uint8_t((sum + 2) / 4);
                    }
        }
    });
}

void BlitCommandEncoder::waitForFence(const FencePtr&)
{
    // Earlier buffers have run before this one starts.
}

void BlitCommandEncoder::updateFence(const FencePtr& fence)
{
    // Updated once the encoder's work has run.
    if (fence)
        updatedFences_.push_back(fence);
}

void BlitCommandEncoder::endEncoding()
{
    if (ended_)
        return;
    // The fence command goes in before ended_ is set, because append ignores anything later.
    if (!updatedFences_.empty())
        append([fences = std::move(updatedFences_)] {
            for (const auto& f : fences)
                f->markUpdated();
        });
    ended_ = true;
}

} // namespace gpu

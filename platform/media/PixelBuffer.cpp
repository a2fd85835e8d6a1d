/*
 * Works out how a picture's planes lie in one block of memory, then owns that block until the last
 * holder lets go. Both create() calls and bytesNeeded() go through layOut(), so a size asked for
 * beforehand matches the one a buffer later checks its memory against. A shape that layOut()
 * refuses gives no buffer, or 0 bytes. On destruction the block goes to the recycler if one was
 * given and is freed otherwise.
 */
#include "platform/media/PixelBuffer.h"

#include <cstring>

namespace media {

namespace {

// Takes any alignment above zero, not just powers of two: 120 with 16 gives (120 + 15) / 16 * 16 =
// 128.
size_t alignUp(size_t value, size_t alignment)
{
    return (value + alignment - 1) / alignment * alignment;
}

} // namespace

YCbCrMatrix untaggedYCbCrMatrix(int width, int height)
{
    // Either side is enough: 608x1080 gets BT.709 through its height alone, 720x576 gets BT.601.
    return width >= 1280 || height >= 720 ? YCbCrMatrix::ITU_R_709 : YCbCrMatrix::ITU_R_601;
}

// Can return false with some fields already set, so a caller must drop the object on failure.
bool PixelBuffer::layOut(int width, int height, PixelFormatType format, int bytesPerRowAlignment)
{
    if (width <= 0 || height <= 0 || width > 16384 || height > 16384)
        return false;
    // alignUp() divides by this, so it must not be zero.
    const size_t align = size_t(bytesPerRowAlignment < 1 ? 1 : bytesPerRowAlignment);
    width_ = width;
    height_ = height;
    format_ = format;
    switch (format) {
    case PixelFormatType::BGRA32:
    case PixelFormatType::ARGB32:
        planeCount_ = 1;
        planeWidth_ = {width, 0, 0};
        planeHeight_ = {height, 0, 0};
        planeBytesPerRow_ = {alignUp(size_t(width) * 4, align), 0, 0};
        break;
    case PixelFormatType::NV12VideoRange:
    case PixelFormatType::NV12FullRange:
    case PixelFormatType::P016VideoRange: {
        if (width % 2 || height % 2)
            return false;
        const size_t sample = format == PixelFormatType::P016VideoRange ? 2 : 1;
        planeCount_ = 2;
        planeWidth_ = {width, width / 2, 0};
        planeHeight_ = {height, height / 2, 0};
        // A chroma row holds width / 2 pairs of samples, as many bytes as a luma row.
        planeBytesPerRow_ = {alignUp(size_t(width) * sample, align), alignUp(size_t(width) * sample, align), 0};
        break;
    }
    case PixelFormatType::I420:
    case PixelFormatType::I420FullRange:
        if (width % 2 || height % 2)
            return false;
        planeCount_ = 3;
        planeWidth_ = {width, width / 2, width / 2};
        planeHeight_ = {height, height / 2, height / 2};
        planeBytesPerRow_ = {alignUp(size_t(width), align), alignUp(size_t(width / 2), align),
                             alignUp(size_t(width / 2), align)};
        break;
    default:
        return false;
    }
    // Planes start at multiples of 64 from the start of the block, and the total is rounded up
    // too. I420 at 6x2 with 16-byte rows: luma takes 32 bytes, the chroma planes start at 64 and
    // 128, and size_ is 192.
    size_t offset = 0;
    for (int p = 0; p < planeCount_; ++p) {
        planeOffset_[p] = offset;
        offset = alignUp(offset + planeBytesPerRow_[p] * size_t(planeHeight_[p]), 64);
    }
    size_ = offset;
    return true;
}

size_t PixelBuffer::bytesNeeded(int width, int height, PixelFormatType format, int bytesPerRowAlignment)
{
    PixelBuffer probe;
    return probe.layOut(width, height, format, bytesPerRowAlignment) ? probe.size_ : 0;
}

PixelBufferPtr PixelBuffer::create(int width, int height, PixelFormatType format, int bytesPerRowAlignment)
{
    PixelBufferPtr buffer(new PixelBuffer());
    if (!buffer->layOut(width, height, format, bytesPerRowAlignment))
        return nullptr;
    // The trailing () is what zeroes the block.
    buffer->memory_.reset(new uint8_t[buffer->size_]());
    buffer->capacity_ = buffer->size_;
    return buffer;
}

PixelBufferPtr PixelBuffer::create(int width, int height, PixelFormatType format, int bytesPerRowAlignment,
                                   std::unique_ptr<uint8_t[]> memory, size_t capacity, Recycler recycler)
{
    PixelBufferPtr buffer(new PixelBuffer());
    // The recycler is not installed yet, so on this return the memory passed in is freed, not
    // handed back.
    if (!buffer->layOut(width, height, format, bytesPerRowAlignment))
        return nullptr;
    if (!memory || capacity < buffer->size_) {
        // Not cleared: a pool's buffers are written whole by their users, as reused ones are.
        memory.reset(new uint8_t[buffer->size_]);
        capacity = buffer->size_;
    }
    buffer->memory_ = std::move(memory);
    buffer->capacity_ = capacity;
    buffer->recycler_ = std::move(recycler);
    return buffer;
}

bool PixelBuffer::isFullRange() const
{
    return format_ == PixelFormatType::NV12FullRange || format_ == PixelFormatType::I420FullRange;
}

PixelBuffer::~PixelBuffer()
{
    // Passes the block's capacity, which may exceed size_, so the receiver can judge what else
    // fits in it.
    if (recycler_)
        recycler_(std::move(memory_), capacity_);
}

int PixelBuffer::widthOfPlane(int plane) const
{
    return plane >= 0 && plane < planeCount_ ? planeWidth_[plane] : 0;
}

int PixelBuffer::heightOfPlane(int plane) const
{
    return plane >= 0 && plane < planeCount_ ? planeHeight_[plane] : 0;
}

size_t PixelBuffer::bytesPerRowOfPlane(int plane) const
{
    return plane >= 0 && plane < planeCount_ ? planeBytesPerRow_[plane] : 0;
}

uint8_t* PixelBuffer::baseAddressOfPlane(int plane) const
{
    return plane >= 0 && plane < planeCount_ ? memory_.get() + planeOffset_[plane] : nullptr;
}

void PixelBuffer::lockBaseAddress(uint32_t)
{
    // Only counts: it never blocks, and the flags are ignored.
    ++locks_;
}

void PixelBuffer::unlockBaseAddress(uint32_t)
{
    --locks_;
}

} // namespace media

#pragma once
// A pool of pixel buffers of one shape. Buffers made by the pool give their
// memory back to it when their last holder lets them go, so a steady stream
// of frames reuses the same few blocks of memory.

#include "platform/media/PixelBuffer.h"

#include <mutex>
#include <vector>

namespace media {

struct PixelBufferPoolAttributes {
    int width = 0;
    int height = 0;
    PixelFormatType pixelFormatType = PixelFormatType::BGRA32;
    int bytesPerRowAlignment = 16;
    // Blocks kept for reuse at most; more are freed when given back.
    int maximumBufferCount = 8;
};

class PixelBufferPool : public std::enable_shared_from_this<PixelBufferPool> {
public:
    // None when the attributes describe no valid buffer.
    static std::shared_ptr<PixelBufferPool> create(const PixelBufferPoolAttributes& attributes);

    // A buffer of the pool's shape, on reused memory when some is free. The
    // contents of a reused buffer are whatever its last user left; a new one is not cleared either.
    PixelBufferPtr createPixelBuffer();
    const PixelBufferPoolAttributes& attributes() const { return attributes_; }
    // Blocks waiting for reuse.
    int freeBufferCount() const;
    // Frees every waiting block.
    void flush();

private:
    explicit PixelBufferPool(const PixelBufferPoolAttributes& attributes);
    void recycle(std::unique_ptr<uint8_t[]> memory, size_t size);

    PixelBufferPoolAttributes attributes_;
    size_t bufferSize_ = 0;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<uint8_t[]>> free_;
};

} // namespace media

/*
 * Hands out buffers of one shape and keeps their memory blocks for reuse. A block leaves free_ in
 * createPixelBuffer(), travels inside the buffer, and returns through recycle() when that buffer
 * is destroyed, on whichever thread that happens; the mutex guards free_ for this reason.
 */
#include "platform/media/PixelBufferPool.h"

namespace media {

std::shared_ptr<PixelBufferPool> PixelBufferPool::create(const PixelBufferPoolAttributes& attributes)
{
    const size_t size = PixelBuffer::bytesNeeded(attributes.width, attributes.height, attributes.pixelFormatType,
                                                 attributes.bytesPerRowAlignment);
    if (size == 0)
        return nullptr;
    // Shared ownership from the start is what lets createPixelBuffer() use weak_from_this().
    std::shared_ptr<PixelBufferPool> pool(new PixelBufferPool(attributes));
    pool->bufferSize_ = size;
    return pool;
}

PixelBufferPool::PixelBufferPool(const PixelBufferPoolAttributes& attributes) : attributes_(attributes) {}

PixelBufferPtr PixelBufferPool::createPixelBuffer()
{
    std::unique_ptr<uint8_t[]> memory;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        if (!free_.empty()) {
            memory = std::move(free_.back());
            free_.pop_back();
        }
    }
    // The buffer holds the pool weakly: a pool that is gone simply lets the memory go.
    std::weak_ptr<PixelBufferPool> weak = weak_from_this();
    // Every block in free_ passed the size check in recycle(), so bufferSize_ is a capacity it
    // surely has; 0 makes create() allocate.
    const size_t capacity = memory ? bufferSize_ : 0;
    return PixelBuffer::create(attributes_.width, attributes_.height, attributes_.pixelFormatType,
                               attributes_.bytesPerRowAlignment, std::move(memory), capacity,
                               [weak](std::unique_ptr<uint8_t[]> block, size_t size) {
                                   // The locked pointer keeps the pool alive until recycle()
                                   // returns.
                                   if (auto pool = weak.lock())
                                       pool->recycle(std::move(block), size);
                               });
}

void PixelBufferPool::recycle(std::unique_ptr<uint8_t[]> memory, size_t size)
{
    std::lock_guard<std::mutex> lock(mutex_);
    // A refused block is freed with the parameter: with a maximum of 8 and 8 waiting, a ninth is
    // dropped.
    if (memory && size >= bufferSize_ && int(free_.size()) < attributes_.maximumBufferCount)
        free_.push_back(std::move(memory));
}

int PixelBufferPool::freeBufferCount() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return int(free_.size());
}

void PixelBufferPool::flush()
{
    std::lock_guard<std::mutex> lock(mutex_);
    free_.clear();
}

} // namespace media

#pragma once
// A process-wide pool of at most four spare pixel buffers, handed out again
// by exact format and size.

#include "recorders/devices/BufferObject.h"

#include <QSizeF>

#include <deque>
#include <memory>
#include <mutex>

class PixelBufferCache {
public:
    static PixelBufferCache& cache();

    void addPixelBuffer(const media::PixelBufferPtr& buffer);
    void addBufferObject(const std::shared_ptr<BufferObject>& object);
    // The oldest kept buffer of exactly this format and size, taken out of the pool; none without one.
    media::PixelBufferPtr newPixelBufferForType(int32_t format, const QSizeF& size);
    void clearAllObjects();
    size_t count() const;

private:
    static constexpr size_t kCapacity = 4;
    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<BufferObject>> m_objects;
};

#pragma once
// A few spare pixel buffers kept for reuse by pixel format and size: at most
// four, the oldest dropped when a fifth arrives. Adding, taking and clearing
// are serialised.

#include "Core/Export/VideoBufferObject.h"

#include <deque>
#include <mutex>

class VideoPixelBufferCache {
public:
    // The process-wide cache.
    static VideoPixelBufferCache& cache();

    void addPixelBuffer(const media::PixelBufferPtr& buffer);
    void addBufferObject(const VideoBufferObjectPtr& object);
    // A kept buffer of exactly this format and size, taken out of the cache;
    // none when no kept buffer matches (the caller then makes one).
    media::PixelBufferPtr newPixelBufferForType(uint32_t pixelFormat, const QSizeF& size);
    void clearAllObjects();
    int count() const;

private:
    mutable std::mutex m_mutex;
    std::deque<VideoBufferObjectPtr> m_objects;
};

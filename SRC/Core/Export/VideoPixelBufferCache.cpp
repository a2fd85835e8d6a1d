/*
 * Keeps spare pixel buffers in one process-wide queue behind a mutex: adding stamps the wrapper
 * with its buffer's format and size, and taking compares those stamps, so the wrapper's pixel
 * buffer must not be swapped while it waits here.
 */
#include "Core/Export/VideoPixelBufferCache.h"

VideoPixelBufferCache& VideoPixelBufferCache::cache()
{
    static VideoPixelBufferCache instance;
    return instance;
}

void VideoPixelBufferCache::addPixelBuffer(const media::PixelBufferPtr& buffer)
{
    if (buffer)
        addBufferObject(VideoBufferObject::objectForPixbuffer(buffer));
}

void VideoPixelBufferCache::addBufferObject(const VideoBufferObjectPtr& object)
{
    if (!object || !object->pixBuffer())
        return;
    const media::PixelBufferPtr& buffer = object->pixBuffer();
    object->setPixelFormartType(static_cast<uint32_t>(buffer->pixelFormatType()));
    object->setBufferSize(QSizeF(buffer->width(), buffer->height()));
    std::lock_guard lock(m_mutex);
    // Checked before the push, so four is the most ever held: with four waiting, the front one,
    // the oldest, goes first.
    if (m_objects.size() > 3)
        m_objects.pop_front();
    m_objects.push_back(object);
}

media::PixelBufferPtr VideoPixelBufferCache::newPixelBufferForType(uint32_t pixelFormat, const QSizeF& size)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        const VideoBufferObjectPtr& object = *it;
        if (object->pixelFormartType() == pixelFormat && object->bufferSize().width() == size.width() &&
            object->bufferSize().height() == size.height()) {
            // Copied out first: the erase destroys the queue entry that `object` refers to.
            media::PixelBufferPtr buffer = object->pixBuffer();
            m_objects.erase(it);
            return buffer;
        }
    }
    return nullptr;
}

void VideoPixelBufferCache::clearAllObjects()
{
    std::lock_guard lock(m_mutex);
    m_objects.clear();
}

int VideoPixelBufferCache::count() const
{
    std::lock_guard lock(m_mutex);
    return int(m_objects.size());
}

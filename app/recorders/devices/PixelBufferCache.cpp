/*
 * New entries join at the back and a search starts at the front, so a full pool drops its oldest
 * entry whatever its format. One mutex guards the queue in every method that touches it, and a
 * buffer handed out leaves the queue under that same lock, so two threads cannot take one entry.
 */
#include "recorders/devices/PixelBufferCache.h"

PixelBufferCache& PixelBufferCache::cache()
{
    static auto* shared = new PixelBufferCache; // kept for the process, as its users may run at exit
    return *shared;
}

void PixelBufferCache::addPixelBuffer(const media::PixelBufferPtr& buffer)
{
    if (buffer)
        addBufferObject(BufferObject::objectForPixbuffer(buffer));
}

void PixelBufferCache::addBufferObject(const std::shared_ptr<BufferObject>& object)
{
    if (!object || !object->pixBuffer())
        return;
    std::lock_guard lock(m_mutex);
    while (m_objects.size() >= kCapacity)
        m_objects.pop_front();
    m_objects.push_back(object);
}

media::PixelBufferPtr PixelBufferCache::newPixelBufferForType(int32_t format, const QSizeF& size)
{
    std::lock_guard lock(m_mutex);
    for (auto it = m_objects.begin(); it != m_objects.end(); ++it) {
        if ((*it)->pixelFormartType == format && (*it)->bufferSize == size) {
            // Copied out before the erase, which destroys the list entry `it` points at.
            media::PixelBufferPtr buffer = (*it)->pixBuffer();
            m_objects.erase(it);
            return buffer;
        }
    }
    return {};
}

void PixelBufferCache::clearAllObjects()
{
    std::lock_guard lock(m_mutex);
    m_objects.clear();
}

size_t PixelBufferCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_objects.size();
}

/*
 * Keeps the decoders of released readers in one list under one mutex, in the order they were
 * parked. addDecoder wraps a decoder with its path and rate, and decoderForPath hands the first
 * match over and forgets it, so one entry serves one reader. Clearing moves entries to a local
 * list under the mutex and lets them go after it is released.
 */
#include "Core/Audio/VEAudioSourceDecoderCache.h"

#include "Core/Audio/VEAudioSourceDecoder.h"

#include <algorithm>

std::shared_ptr<VEDecoderCacheObject> VEDecoderCacheObject::objectWithDecoder(
    std::shared_ptr<VEAudioSourceDecoder> decoder, int32_t sampleRate, const QString& path)
{
    // Lookups refuse an empty path and a rate of 0 too, so such an entry could not be found again.
    // A refused decoder is released before addDecoder locks.
    if (!decoder || path.isEmpty() || sampleRate == 0)
        return nullptr;
    auto object = std::make_shared<VEDecoderCacheObject>();
    object->decoder = std::move(decoder);
    object->sampleRate = sampleRate;
    object->path = path;
    return object;
}

VEAudioSourceDecoderCache& VEAudioSourceDecoderCache::defaultCache()
{
    // Lives for the process: a reader released on a queue's thread while the
    // process ends (an export finishing after main returned) still parks its
    // decoder here.
    static auto* cache = new VEAudioSourceDecoderCache;
    return *cache;
}

void VEAudioSourceDecoderCache::addDecoder(std::shared_ptr<VEAudioSourceDecoder> decoder, int32_t sampleRate,
                                           const QString& path)
{
    auto object = VEDecoderCacheObject::objectWithDecoder(std::move(decoder), sampleRate, path);
    if (!object)
        return;
    std::lock_guard<std::mutex> lock(m_mutex);
    // Equal path and rate may occur more than once: two readers of one file park two decoders, and
    // each lookup takes one.
    m_decodersInfo.push_back(std::move(object));
}

std::shared_ptr<VEAudioSourceDecoder> VEAudioSourceDecoderCache::decoderForPath(const QString& path,
                                                                                int32_t sampleRate)
{
    if (path.isEmpty() || sampleRate == 0)
        return nullptr;
    std::lock_guard<std::mutex> lock(m_mutex);
    const auto it = std::find_if(m_decodersInfo.begin(), m_decodersInfo.end(), [&](const auto& object) {
        return object->path == path && object->sampleRate == sampleRate;
    });
    if (it == m_decodersInfo.end())
        return nullptr;
    // Moved out before the erase, which then destroys an emptied record instead of closing a
    // decoder under the lock.
    std::shared_ptr<VEAudioSourceDecoder> decoder = std::move((*it)->decoder);
    m_decodersInfo.erase(it);
    return decoder;
}

void VEAudioSourceDecoderCache::clearDecoderForPath(const QString& path)
{
    std::vector<std::shared_ptr<VEDecoderCacheObject>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        // Kept entries come first in their old order: clearing A from A, B, A, C leaves B, C and
        // drops two.
        const auto keep = std::stable_partition(m_decodersInfo.begin(), m_decodersInfo.end(),
                                                [&](const auto& object) { return object->path != path; });
        dropped.assign(std::make_move_iterator(keep), std::make_move_iterator(m_decodersInfo.end()));
        m_decodersInfo.erase(keep, m_decodersInfo.end());
    }
    // The decoders close their files and queues outside the cache's lock.
}

void VEAudioSourceDecoderCache::clearAllDecoder()
{
    std::vector<std::shared_ptr<VEDecoderCacheObject>> dropped;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        dropped.swap(m_decodersInfo);
    }
}

int64_t VEAudioSourceDecoderCache::count() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return int64_t(m_decodersInfo.size());
}

/*
 * Keeps open players that readers have let go, and gives back the one parked nearest to a
 * requested time. Parking adds an entry at the back of a queue and may push out the front one.
 * Taking removes the entry, so a player is either parked here or in the hands of the reader that
 * took it. One mutex guards the queue in every method, since readers park and take from different
 * threads.
 */
#include "Core/Render/VEVideoSourcePlayerCache.h"

#include <cmath>

std::shared_ptr<VEPlayerCacheObject> VEPlayerCacheObject::objectWithPlayer(
    const std::shared_ptr<VEVideoSourcePlayer>& player, const QString& path, double time, const QSizeF& renderSize)
{
    // Only a size with both sides 0 is refused; one zero side passes.
    if (!player || path.isEmpty() || (renderSize.width() == 0 && renderSize.height() == 0))
        return nullptr;
    auto object = std::make_shared<VEPlayerCacheObject>();
    object->player = player;
    object->path = path;
    object->time = time;
    object->outputSize = renderSize;
    return object;
}

VEVideoSourcePlayerCache* VEVideoSourcePlayerCache::defaultCache()
{
    // Never destroyed: a reader freed on a decode queue while the process
    // ends still parks its player here after static destruction has begun.
    static VEVideoSourcePlayerCache* cache = new VEVideoSourcePlayerCache;
    return cache;
}

void VEVideoSourcePlayerCache::addPlayer(const std::shared_ptr<VEVideoSourcePlayer>& player, const QString& path,
                                         double time, const QSizeF& renderSize)
{
    auto object = VEPlayerCacheObject::objectWithPlayer(player, path, time, renderSize);
    if (!object)
        return;
    // Declared before the lock so that it is destroyed after it: the player pushed out is then
    // closed without holding up other readers.
    std::shared_ptr<VEPlayerCacheObject> dropped;
    std::lock_guard lock(m_mutex);
    // Entries for the same path are not merged, as several readers may have parked the same file
    // at different times.
    m_playersInfo.push_back(object);
    // Each parked player holds an open file and decoder: the oldest goes first.
    if (m_playersInfo.size() > maximumCount) {
        // With eight parked, a ninth makes the size 9 and the front entry leaves.
        dropped = m_playersInfo.front();
        m_playersInfo.pop_front();
    }
}

std::shared_ptr<VEVideoSourcePlayer> VEVideoSourcePlayerCache::playerForPath(const QString& path, double time)
{
    // A null size accepts players parked at any render size.
    return take(path, nullptr, time);
}

std::shared_ptr<VEVideoSourcePlayer> VEVideoSourcePlayerCache::playerForPath(const QString& path,
                                                                             const QSizeF& renderSize, double time)
{
    return take(path, &renderSize, time);
}

std::shared_ptr<VEVideoSourcePlayer> VEVideoSourcePlayerCache::take(const QString& path, const QSizeF* renderSize,
                                                                    double time)
{
    if (path.isEmpty())
        return nullptr;
    std::lock_guard lock(m_mutex);
    auto best = m_playersInfo.end();
    for (auto it = m_playersInfo.begin(); it != m_playersInfo.end(); ++it) {
        const auto& entry = *it;
        if (entry->path != path || (renderSize && entry->outputSize != *renderSize))
            continue;
        // For a request at 5 s, an entry at 2 s (3 away) beats one at 9 s (4 away). The strict
        // comparison keeps the entry found first when distances are equal.
        if (best == m_playersInfo.end() || std::abs(entry->time - time) < std::abs((*best)->time - time))
            best = it;
    }
    if (best == m_playersInfo.end())
        return nullptr;
    // Copied out before the erase destroys the entry's own reference.
    auto player = (*best)->player;
    m_playersInfo.erase(best);
    return player;
}

void VEVideoSourcePlayerCache::clearPlayerForPath(const QString& path)
{
    std::lock_guard lock(m_mutex);
    // Reaches parked players only; one already taken by a reader stays open.
    std::erase_if(m_playersInfo, [&](const auto& entry) { return entry->path == path; });
}

void VEVideoSourcePlayerCache::clearAllPlayer()
{
    std::lock_guard lock(m_mutex);
    m_playersInfo.clear();
}

size_t VEVideoSourcePlayerCache::count() const
{
    std::lock_guard lock(m_mutex);
    return m_playersInfo.size();
}

#pragma once
// Players that readers no longer need, parked by file path, media time and
// render size, so that a reader opened again on the same file takes over a
// player already open near its time. Bounded: past `maximumCount` entries
// the one parked first is let go.

#include "Core/Render/VEVideoSourcePlayer.h"

#include <QSizeF>
#include <QString>

#include <deque>
#include <memory>
#include <mutex>

class VEPlayerCacheObject {
public:
    // None when the player or the path is missing or the size is (0, 0).
    static std::shared_ptr<VEPlayerCacheObject> objectWithPlayer(const std::shared_ptr<VEVideoSourcePlayer>& player,
                                                                 const QString& path, double time,
                                                                 const QSizeF& renderSize);
    std::shared_ptr<VEVideoSourcePlayer> player;
    QString path;
    double time = 0;
    QSizeF outputSize;
};

class VEVideoSourcePlayerCache {
public:
    static constexpr size_t maximumCount = 8;

    static VEVideoSourcePlayerCache* defaultCache();

    void addPlayer(const std::shared_ptr<VEVideoSourcePlayer>& player, const QString& path, double time,
                   const QSizeF& renderSize);
    // The parked player of the path (and size) whose time is closest to
    // `time` (the earlier parked on a tie), taken out; none when none fits.
    std::shared_ptr<VEVideoSourcePlayer> playerForPath(const QString& path, double time);
    std::shared_ptr<VEVideoSourcePlayer> playerForPath(const QString& path, const QSizeF& renderSize, double time);
    void clearPlayerForPath(const QString& path);
    void clearAllPlayer();
    size_t count() const;

private:
    std::shared_ptr<VEVideoSourcePlayer> take(const QString& path, const QSizeF* renderSize, double time);

    mutable std::mutex m_mutex;
    std::deque<std::shared_ptr<VEPlayerCacheObject>> m_playersInfo;
};

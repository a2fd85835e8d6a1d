#pragma once
// One muted media-layer player for one file (media::Player): whether the
// file and its codec suit the player path, the picture's natural size and
// orientation, and seeks serialised so that at most one asynchronous seek is
// in flight (`seekAccess`, a gate of one).

#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

namespace media {
class Player;
}
class QDateTime;
namespace foundation {
class DispatchSemaphore;
}

class VEVideoSourcePlayer : public std::enable_shared_from_this<VEVideoSourcePlayer> {
public:
    using SeekComplention = std::function<void(bool finished)>;

    // False for an empty path, the extensions "vob", "3gp", "avi", "mpg",
    // "mpeg" and "ts" (any case), and files whose length is not above 0 s.
    static bool supportFile(const QString& path);
    // A wrapper for the file, or none when supportFile refuses it or its
    // video is in the Animation codec. A player opened ahead for the path
    // is taken (waited for when its open is under way).
    static std::shared_ptr<VEVideoSourcePlayer> playerWithURL(const QString& path);
    // Opens a player for each path (a path twice, two players) at once on
    // the global queue, for the readers about to open them one after
    // another. While the returned token is held, playerWithURL hands each
    // reader of a path one of them; the ones nobody took go with the token.
    static std::shared_ptr<void> openAhead(const QStringList& paths);
    // A wrapper around an item the caller opened (a media-layer player of
    // one file), without the support test; none without an item.
    static std::shared_ptr<VEVideoSourcePlayer> playerWithPlayerItem(const std::shared_ptr<media::Player>& item);
    // Whether the player path decodes a codec, by its four-character code.
    static bool getAppleFormatSupportWithCode(uint32_t code);
    // The four-character code of an FFmpeg codec identifier (0 when it has none here).
    static uint32_t codeOfCodecId(int codecId);

    ~VEVideoSourcePlayer();

    bool isAppleSupportDecoder() const { return m_isAppleSupportDecoder; }
    bool isAsyncSeeking() const { return m_isAsyncSeeking.load(); }
    std::shared_ptr<media::Player> player() const { return m_player; }
    // The item given to playerWithPlayerItem (not owned; none otherwise).
    std::shared_ptr<media::Player> playerItem() const { return m_playerItem.lock(); }
    // The item being played: here the media-layer player itself.
    std::shared_ptr<media::Player> currentItem() const { return m_player; }
    // Why the player failed, empty while it has not.
    QString error() const;
    QString path() const;

    // 0 not ready, 1 ready to play, 2 failed.
    int32_t status() const;
    float rate() const;
    void setRate(float rate);
    void play() { setRate(1); }
    void playImmediatelyAtRate(float rate) { setRate(rate); }
    // Nothing is prerolled ahead of a play here; kept for the callers' symmetry.
    void cancelPendingPrerolls() {}
    void pause() { setRate(0); }
    double currentTime() const;
    double duration() const;
    QSizeF videoSize() const;
    // 1 upright, 3 turned 90°, 2 turned 180°, 4 turned 270°, 0 any other angle.
    int32_t orientation() const;

    // Seeks started at once (the gate is taken and given back right away).
    void seekToTime(double seconds);
    void seekToTime(double seconds, double toleranceBefore, double toleranceAfter);
    // Seeks with a completion: false at once when the player is not ready;
    // otherwise the gate is held until the seek completes or is cancelled.
    void seekToTime(double seconds, const SeekComplention& completion);
    void seekToTime(double seconds, double toleranceBefore, double toleranceAfter, const SeekComplention& completion);
    // Seeks to a wall-clock date of the item's timeline (see
    // media::Player::seekToDate): the synchronous form takes and gives back
    // the gate; the completion form skips the readiness test and holds the
    // gate until the player answers.
    void seekToDate(const QDateTime& date);
    void seekToDate(const QDateTime& date, const SeekComplention& completion);
    void cancelPendingSeeks();

private:
    // The player path's own open of a file (no open ahead).
    static std::shared_ptr<VEVideoSourcePlayer> openFile(const QString& path);
    VEVideoSourcePlayer() = default;
    static std::shared_ptr<VEVideoSourcePlayer> wrap(const std::shared_ptr<media::Player>& player);
    // Takes the gate, stores the completion and starts `seek`, whose own
    // completion gives the gate back and runs the stored one.
    void startSeek(const std::function<void(std::function<void(bool)>)>& seek, const SeekComplention& completion);

    bool m_isAppleSupportDecoder = false;
    std::atomic<bool> m_isAsyncSeeking{false};
    std::shared_ptr<media::Player> m_player;
    std::weak_ptr<media::Player> m_playerItem;
    std::shared_ptr<foundation::DispatchSemaphore> m_seekAccess;
    mutable std::mutex m_complentionMutex;
    SeekComplention m_seekComplention;
    uint64_t m_seekNumber = 0; // the asynchronous seek the stored completion belongs to
};

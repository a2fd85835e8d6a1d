/*
 * Opens files as muted players and serialises the seeks made on them. A reader's request first
 * looks for an entry opened ahead on the global queue, and otherwise opens the file on the calling
 * thread. A list of pending entries, guarded by its own mutex, connects the two sides, and each
 * entry carries a state that decides who does the open. Seeks pass through a gate of one: a seek
 * with a completion keeps it until the player answers or the seek is cancelled, so any other seek
 * on that wrapper blocks meanwhile. A running seek number tells a late answer from the current
 * one.
 */
#include "Core/Render/VEVideoSourcePlayer.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/media/Player.h"

#include <QDateTime>
#include <QFileInfo>

#include <algorithm>
#include <condition_variable>
#include <vector>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace {

// Packs the characters with the first in the highest byte: "avc1" gives 0x61766331. The array
// length of 5 counts the terminator, so a literal of any length but four does not compile.
constexpr uint32_t fourcc(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) | (uint32_t(uint8_t(code[2])) << 8)
           | uint32_t(uint8_t(code[3]));
}

// A player being opened ahead for a reader of its file.
struct AheadOpen {
    // Changed only under the entry's mutex. The pool's job goes Waiting, Opening, Opened; a reader
    // that comes before the job goes Waiting, Claimed, and the job then returns without opening
    // anything.
    enum class State { Waiting, Opening, Opened, Claimed };
    QString path;
    std::mutex mutex;
    std::condition_variable done;
    State state = State::Waiting;
    // Set together with Opened; none when openFile refused the file, so a waiting reader still
    // wakes and gets none.
    std::shared_ptr<VEVideoSourcePlayer> player;
};

// Guards the list only, not the entries' states. It is released before an entry's own mutex is
// taken, so the two are never held together.
std::mutex& aheadMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::vector<std::shared_ptr<AheadOpen>>& aheadOpens()
{
    static std::vector<std::shared_ptr<AheadOpen>> opens;
    return opens;
}

// The first open ahead for the path, taken out of the list.
std::shared_ptr<AheadOpen> takeAhead(const QString& path)
{
    std::lock_guard lock(aheadMutex());
    auto& opens = aheadOpens();
    const auto it = std::find_if(opens.begin(), opens.end(), [&](const auto& open) { return open->path == path; });
    if (it == opens.end())
        return nullptr;
    // Copied before the erase, which invalidates the iterator. Once out of the list the entry
    // belongs to this one reader.
    auto open = *it;
    opens.erase(it);
    return open;
}

} // namespace

bool VEVideoSourcePlayer::supportFile(const QString& path)
{
    if (path.isEmpty())
        return false;
    // Compared with the lower-cased text after the last dot, so "CLIP.MPG" is refused without
    // being opened.
    static const QStringList refused = {"vob", "3gp", "avi", "mpg", "mpeg", "ts"};
    if (refused.contains(QFileInfo(path).suffix().toLower()))
        return false;
    // This player serves the test alone and is let go on return; playerWithURL opens its own.
    const auto player = media::Player::create(path);
    return player->status() == media::Player::Status::ReadyToPlay && player->duration() > 0;
}

std::shared_ptr<VEVideoSourcePlayer> VEVideoSourcePlayer::playerWithURL(const QString& path)
{
    if (const std::shared_ptr<AheadOpen> ahead = takeAhead(path)) {
        std::unique_lock lock(ahead->mutex);
        // An open the pool has not started yet is done here rather than waited for.
        if (ahead->state != AheadOpen::State::Waiting) {
            // The predicate also covers an open that finished before the wait began, whose
            // notification has already passed.
            ahead->done.wait(lock, [&] { return ahead->state == AheadOpen::State::Opened; });
            return std::move(ahead->player);
        }
        // Makes the pool's job leave this entry alone. The lock ends with this block, so the open
        // below runs without it.
        ahead->state = AheadOpen::State::Claimed;
    }
    return openFile(path);
}

std::shared_ptr<void> VEVideoSourcePlayer::openAhead(const QStringList& paths)
{
    std::vector<std::shared_ptr<AheadOpen>> opens;
    for (const QString& path : paths) {
        auto open = std::make_shared<AheadOpen>();
        open->path = path;
        opens.push_back(std::move(open));
    }
    {
        std::lock_guard lock(aheadMutex());
        // Listed before any job is queued, so a reader can find, and if need be claim, an entry
        // from the start.
        aheadOpens().insert(aheadOpens().end(), opens.begin(), opens.end());
    }
    for (const auto& open : opens)
        foundation::DispatchQueue::global()->async([open] {
            {
                std::lock_guard lock(open->mutex);
                if (open->state != AheadOpen::State::Waiting)
                    return;
                open->state = AheadOpen::State::Opening;
            }
            // Runs without the lock, since opening may take long; the Opening state already tells
            // a reader to wait.
            auto player = openFile(open->path);
            {
                std::lock_guard lock(open->mutex);
                open->player = std::move(player);
                open->state = AheadOpen::State::Opened;
            }
            open->done.notify_all();
        });
    // A shared_ptr with a null pointer still runs its deleter when the last copy goes. Entries are
    // matched by identity, not by path, so those of another openAhead call for the same file stay
    // listed. A reader that has taken an entry holds it itself and is not affected.
    return std::shared_ptr<void>(nullptr, [opens](void*) {
        std::lock_guard lock(aheadMutex());
        std::erase_if(aheadOpens(), [&](const std::shared_ptr<AheadOpen>& open) {
            return std::find(opens.begin(), opens.end(), open) != opens.end();
        });
    });
}

std::shared_ptr<VEVideoSourcePlayer> VEVideoSourcePlayer::openFile(const QString& path)
{
    static const QStringList refused = {"vob", "3gp", "avi", "mpg", "mpeg", "ts"};
    if (path.isEmpty() || refused.contains(QFileInfo(path).suffix().toLower()))
        return nullptr;
    auto player = media::Player::create(path);
    // Written as a negated comparison so that a duration that is not a number is refused too.
    if (player->status() != media::Player::Status::ReadyToPlay || !(player->duration() > 0))
        return nullptr;
    // A codec without a code here gives 0, which is not in the supported table. The wrapper is
    // still returned, but with isAppleSupportDecoder false, and VEVideoSourceReader then falls
    // back to its FFmpeg decoder.
    const uint32_t code = codeOfCodecId(player->videoCodecId());
    if (code == fourcc("rle "))
        return nullptr; // the Animation codec
    auto wrapper = wrap(player);
    wrapper->m_isAppleSupportDecoder = getAppleFormatSupportWithCode(code);
    return wrapper;
}

// The codec is not looked up on this path, so isAppleSupportDecoder stays false.
std::shared_ptr<VEVideoSourcePlayer> VEVideoSourcePlayer::playerWithPlayerItem(
    const std::shared_ptr<media::Player>& item)
{
    if (!item)
        return nullptr;
    auto wrapper = wrap(item);
    wrapper->m_playerItem = item;
    return wrapper;
}

std::shared_ptr<VEVideoSourcePlayer> VEVideoSourcePlayer::wrap(const std::shared_ptr<media::Player>& player)
{
    // The constructor is private, which rules out make_shared. The wrapper has to be owned by a
    // shared_ptr because startSeek calls weak_from_this.
    std::shared_ptr<VEVideoSourcePlayer> wrapper(new VEVideoSourcePlayer());
    wrapper->m_player = player;
    wrapper->m_player->setRate(0); // muted: the player path never plays sound
    // Created along with the player, so code that has found a player can use the gate without
    // testing it.
    wrapper->m_seekAccess = std::make_shared<foundation::DispatchSemaphore>(1);
    return wrapper;
}

QString VEVideoSourcePlayer::error() const
{
    if (m_player && m_player->status() == media::Player::Status::Failed)
        return QStringLiteral("The file could not be opened for playback.");
    return {};
}

VEVideoSourcePlayer::~VEVideoSourcePlayer()
{
    // Completions that arrive from here on find the weak reference expired and only give back the
    // gate they hold.
    if (m_player)
        m_player->cancelPendingSeeks();
}

// One code stands for a whole codec family: every ProRes variant gives "apcn", whatever the file's
// own tag says.
uint32_t VEVideoSourcePlayer::codeOfCodecId(int codecId)
{
    switch (codecId) {
    case AV_CODEC_ID_H264: return fourcc("avc1");
    case AV_CODEC_ID_HEVC: return fourcc("hvc1");
    case AV_CODEC_ID_MPEG4: return fourcc("mp4v");
    case AV_CODEC_ID_MPEG1VIDEO: return fourcc("mp1v");
    case AV_CODEC_ID_MPEG2VIDEO: return fourcc("mp2v");
    case AV_CODEC_ID_PRORES: return fourcc("apcn");
    case AV_CODEC_ID_MJPEG: return fourcc("jpeg");
    case AV_CODEC_ID_VP9: return fourcc("vp09");
    case AV_CODEC_ID_CINEPAK: return fourcc("cvid");
    case AV_CODEC_ID_DVVIDEO: return fourcc("dvc ");
    case AV_CODEC_ID_H263: return fourcc("h263");
    case AV_CODEC_ID_SVQ1: return fourcc("SVQ1");
    case AV_CODEC_ID_SVQ3: return fourcc("SVQ3");
    case AV_CODEC_ID_QTRLE: return fourcc("rle ");
    default: return 0;
    }
}

bool VEVideoSourcePlayer::getAppleFormatSupportWithCode(uint32_t code)
{
    static const uint32_t supported[] = {
        fourcc("apch"), fourcc("apcn"), fourcc("apco"), fourcc("apcs"), fourcc("ap4h"), fourcc("ap4x"),
        fourcc("aprh"), fourcc("aprn"), fourcc("avc1"), fourcc("hvc1"), fourcc("cvid"), fourcc("dish"),
        fourcc("deph"), fourcc("dmb1"), fourcc("dvc "), fourcc("dvcp"), fourcc("dv5n"), fourcc("dv5p"),
        fourcc("dvpp"), fourcc("dvh1"), fourcc("dvh2"), fourcc("dvh3"), fourcc("dvh5"), fourcc("dvh6"),
        fourcc("dvhp"), fourcc("dvhq"), fourcc("h263"), fourcc("jpeg"), fourcc("mp1v"), fourcc("mp2v"),
        fourcc("mp4v"), fourcc("muxa"), fourcc("vp09"), fourcc("SVQ1"), fourcc("SVQ3"),
    };
    for (uint32_t s : supported)
        if (s == code)
            return true;
    return false;
}

QString VEVideoSourcePlayer::path() const
{
    return m_player ? m_player->path() : QString();
}

int32_t VEVideoSourcePlayer::status() const
{
    // The seeks compare this with 1, so the player's enum values must keep the numbering given in
    // the header.
    return m_player ? static_cast<int32_t>(m_player->status()) : 0;
}

float VEVideoSourcePlayer::rate() const
{
    return m_player ? m_player->rate() : 0;
}

void VEVideoSourcePlayer::setRate(float rate)
{
    if (m_player)
        m_player->setRate(rate);
}

double VEVideoSourcePlayer::currentTime() const
{
    return m_player ? m_player->currentTime() : 0;
}

double VEVideoSourcePlayer::duration() const
{
    return m_player ? m_player->duration() : 0;
}

QSizeF VEVideoSourcePlayer::videoSize() const
{
    return m_player ? QSizeF(m_player->naturalSize()) : QSizeF();
}

int32_t VEVideoSourcePlayer::orientation() const
{
    // The clockwise turn that shows the picture upright is the preferred
    // transform's angle: 90 turned 90°, 270 (-90) turned 270°.
    const int angle = m_player ? m_player->rotation() : 0;
    // C++ keeps the sign in a remainder, hence the added 360: -90 becomes 270 and gives 4, and 450
    // becomes 90 and gives 3.
    switch ((angle % 360 + 360) % 360) {
    case 0: return 1;
    case 90: return 3;
    case 180: return 2;
    case 270: return 4;
    default: return 0;
    }
}

void VEVideoSourcePlayer::seekToTime(double seconds)
{
    seekToTime(seconds, 0, 0);
}

void VEVideoSourcePlayer::seekToTime(double seconds, double toleranceBefore, double toleranceAfter)
{
    if (!m_player)
        return;
    // Blocks while a seek with a completion is in flight, until that seek is answered or
    // cancelled.
    m_seekAccess->wait();
    m_player->seekToTime(seconds, toleranceBefore, toleranceAfter, nullptr);
    m_seekAccess->signal();
}

void VEVideoSourcePlayer::seekToTime(double seconds, const SeekComplention& completion)
{
    seekToTime(seconds, 0, 0, completion);
}

void VEVideoSourcePlayer::seekToTime(double seconds, double toleranceBefore, double toleranceAfter,
                                     const SeekComplention& completion)
{
    // Without a player the status is 0, so this test also guarantees the player used below.
    if (status() != 1) {
        if (completion)
            completion(false);
        return;
    }
    auto player = m_player;
    startSeek([player, seconds, toleranceBefore, toleranceAfter](std::function<void(bool)> done) {
        player->seekToTime(seconds, toleranceBefore, toleranceAfter, std::move(done));
    }, completion);
}

void VEVideoSourcePlayer::seekToDate(const QDateTime& date)
{
    if (!m_player)
        return;
    m_seekAccess->wait();
    m_player->seekToDate(date, nullptr);
    m_seekAccess->signal();
}

void VEVideoSourcePlayer::seekToDate(const QDateTime& date, const SeekComplention& completion)
{
    if (!m_player) {
        if (completion)
            completion(false);
        return;
    }
    auto player = m_player;
    const QDateTime when = date;
    startSeek([player, when](std::function<void(bool)> done) { player->seekToDate(when, std::move(done)); },
              completion);
}

void VEVideoSourcePlayer::startSeek(const std::function<void(std::function<void(bool)>)>& seek,
                                    const SeekComplention& completion)
{
    // Waited for before the mutex is taken: the completion of the seek in flight needs that mutex
    // to give the gate back, so waiting with it held would deadlock.
    m_seekAccess->wait();
    uint64_t seekNumber = 0;
    {
        std::lock_guard lock(m_complentionMutex);
        seekNumber = ++m_seekNumber;
        m_seekComplention = completion;
        m_isAsyncSeeking = true;
    }
    // The completion belongs to this seek alone: once the seek was cancelled
    // (or another one has started since), it neither opens the gate again
    // nor runs a completion stored for a later seek.
    auto gate = m_seekAccess;
    // Weak, so a seek in flight does not keep the wrapper alive. The gate is captured on its own
    // because it may outlive the wrapper.
    std::weak_ptr<VEVideoSourcePlayer> weak = weak_from_this();
    seek([weak, gate, seek = seekNumber](bool finished) {
        auto self = weak.lock();
        if (!self) {
            gate->signal();
            return;
        }
        SeekComplention stored;
        bool release = false;
        {
            std::lock_guard lock(self->m_complentionMutex);
            // If seek 5 is cancelled, the number becomes 6; the late answer still carries 5, so it
            // leaves both the completion and the gate alone.
            if (self->m_seekNumber == seek) {
                stored = std::move(self->m_seekComplention);
                self->m_seekComplention = nullptr;
                // Whoever turns the flag from true to false, this answer or a cancel, gives the
                // gate back, so it is signalled once per seek.
                release = self->m_isAsyncSeeking.exchange(false);
            }
        }
        // Given back before the stored completion runs, and with the mutex released, so that
        // completion may itself start the next seek without blocking on this one.
        if (release)
            gate->signal();
        if (stored)
            stored(finished);
    });
}

void VEVideoSourcePlayer::cancelPendingSeeks()
{
    bool release = false;
    {
        std::lock_guard lock(m_complentionMutex);
        // The stored completion is dropped without being called, so its caller hears nothing about
        // a cancelled seek.
        m_seekComplention = nullptr;
        ++m_seekNumber;
        release = m_isAsyncSeeking.exchange(false);
    }
    // Called after the number has moved on and outside the mutex: a completion the player runs
    // during this call locks that mutex, and finds itself outdated.
    if (m_player)
        m_player->cancelPendingSeeks();
    // Only when a seek was in flight; an extra signal would let two seeks through the gate at
    // once.
    if (release)
        m_seekAccess->signal();
}

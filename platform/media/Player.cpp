#include "platform/media/Player.h"

#include "platform/foundation/DispatchQueue.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace media {

namespace {
// Beyond this much ahead of the current picture a fetch seeks instead of decoding on.
constexpr double kReadOnLimit = 5.0;
// Up to this much ahead decoding on is the cheaper way whatever the key
// frames in between: a seek empties the decoder's frame threads, and filling
// them again costs as many pictures.
constexpr double kReadOnAlways = 1.0;
}

std::shared_ptr<Player> Player::create(const QString& path)
{
    std::shared_ptr<Player> player(new Player());
    player->path_ = path;
    player->queue_ = foundation::DispatchQueue::serial(QStringLiteral("mediaPlayerSeek"));
    std::lock_guard lock(player->mutex_);
    player->setStatus(player->openReaderLocked() ? Status::ReadyToPlay : Status::Failed);
    return player;
}

Player::~Player() = default;

bool Player::openReaderLocked()
{
    AssetReaderSettings settings;
    settings.audio = false;
    settings.maximumVideoSize = outputSize_;
    reader_ = AssetReader::open(path_, settings);
    if (reader_)
        reader_->followShownVideoSize(shownSize_);
    current_.reset();
    next_.reset();
    if (!reader_ || !reader_->hasVideoTrack()) {
        reader_.reset();
        return false;
    }
    // A file whose container opens but that gives no picture (an index
    // without its media data, a stream the decoder refuses) is no movie.
    // The first pictures are the ones a fetch at the start finds.
    current_ = reader_->nextVideoFrame();
    next_ = current_ ? reader_->nextVideoFrame() : nullptr;
    if (!current_) {
        reader_.reset();
        return false;
    }
    std::lock_guard info(infoMutex_);
    duration_ = reader_->duration();
    naturalSize_ = reader_->naturalSize();
    rotation_ = reader_->rotation();
    codec_ = reader_->videoCodecId();
    return true;
}

void Player::setStatus(Status status)
{
    std::lock_guard info(infoMutex_);
    status_ = status;
}

Player::Status Player::status() const
{
    std::lock_guard lock(infoMutex_);
    return status_;
}

double Player::duration() const
{
    std::lock_guard lock(infoMutex_);
    return duration_;
}

QSize Player::naturalSize() const
{
    std::lock_guard lock(infoMutex_);
    return naturalSize_;
}

int Player::rotation() const
{
    std::lock_guard lock(infoMutex_);
    return rotation_;
}

int Player::videoCodecId() const
{
    std::lock_guard lock(infoMutex_);
    return codec_;
}

double Player::currentTime() const
{
    std::lock_guard lock(mutex_);
    // The time a seek put off lands on is known once it is done.
    const_cast<Player*>(this)->settleLocked();
    return currentTime_;
}

void Player::setOutputSize(const QSize& size)
{
    std::lock_guard lock(mutex_);
    if (size == outputSize_)
        return;
    outputSize_ = size;
    // A limit the pictures already fit keeps the open reader and its place.
    if (reader_ && AssetReader::outputSizeFor(reader_->naturalSize(), size) == reader_->outputSize())
        return;
    if (status() == Status::ReadyToPlay && !openReaderLocked())
        setStatus(Status::Failed);
}

void Player::setShownSize(const QSize& size)
{
    shownSize_->set(size);
}

bool Player::readsOnTo(double seconds) const
{
    if (!current_ || seconds < current_->presentationTime())
        return false;
    const double ahead = seconds - current_->presentationTime();
    if (ahead <= kReadOnAlways)
        return true;
    if (ahead > kReadOnLimit)
        return false;
    // Farther on, a key frame between the picture shown and the time is the shorter way there.
    const int shown = reader_ ? reader_->videoKeyFrameAtOrBefore(current_->presentationTime()) : -1;
    const int wanted = reader_ ? reader_->videoKeyFrameAtOrBefore(seconds) : -1;
    return shown < 0 || wanted < 0 || shown == wanted;
}

// On to the picture shown at the time, unless the tolerance takes an earlier one.
void Player::stepLocked(double seconds, double toleranceBefore)
{
    while (current_ && next_ && next_->presentationTime() <= seconds
           && current_->presentationTime() < seconds - toleranceBefore) {
        current_ = next_;
        next_ = reader_->nextVideoFrame();
    }
}

void Player::landLocked(double seconds, double toleranceBefore)
{
    // Pictures come out in order: one a little ahead is reached by decoding
    // on, the same picture a seek to the key frame before it would find.
    if (!readsOnTo(seconds)) {
        reader_->seek(seconds);
        current_ = reader_->nextVideoFrame();
        next_ = current_ ? reader_->nextVideoFrame() : nullptr;
    }
    stepLocked(seconds, toleranceBefore);
    currentTime_ = current_ ? current_->presentationTime() : seconds;
}

void Player::seekLocked(double seconds, double toleranceBefore)
{
    if (!reader_)
        return;
    // A seek is put off until the picture or the time is asked for: the
    // readers place a new player with a seek seconds ahead and then fetch the
    // start, and the pictures decoded on to the far place (up to five
    // seconds of them) would be thrown away, and the reader sent back to a
    // key frame for the start.
    pending_ = PendingSeek{seconds, toleranceBefore};
}

void Player::settleLocked()
{
    if (!pending_ || !reader_)
        return;
    const PendingSeek seek = *pending_;
    pending_.reset();
    landLocked(seek.seconds, seek.toleranceBefore);
}

void Player::seekToTime(double seconds, double toleranceBefore, double toleranceAfter,
                        std::function<void(bool finished)> completion)
{
    (void)toleranceAfter; // pictures are never taken from after the time
    uint64_t generation = 0;
    {
        std::lock_guard lock(mutex_);
        generation = seekGeneration_;
    }
    std::weak_ptr<Player> weak = weak_from_this();
    queue_->async([weak, seconds, toleranceBefore, generation, completion = std::move(completion)] {
        auto self = weak.lock();
        bool finished = false;
        if (self) {
            std::lock_guard lock(self->mutex_);
            if (self->seekGeneration_ == generation) {
                self->seekLocked(seconds, std::max(0.0, toleranceBefore));
                finished = true;
            }
        }
        if (completion)
            completion(finished);
    });
}

void Player::seekToDate(const QDateTime& date, std::function<void(bool finished)> completion)
{
    (void)date;
    queue_->async([completion = std::move(completion)] {
        if (completion)
            completion(false);
    });
}

void Player::cancelPendingSeeks()
{
    std::lock_guard lock(mutex_);
    ++seekGeneration_;
}

PixelBufferPtr Player::copyPixelBufferForItemTime(double itemTime, double* itemTimeForDisplay, double* nextItemTime)
{
    std::lock_guard lock(mutex_);
    if (!reader_)
        return nullptr;
    // The picture shown at a time is the same whichever picture the player
    // came from, so a seek put off is dropped rather than done first.
    pending_.reset();
    landLocked(itemTime, 0);
    if (!current_)
        return nullptr;
    currentTime_ = current_->presentationTime();
    if (itemTimeForDisplay)
        *itemTimeForDisplay = current_->presentationTime();
    if (nextItemTime)
        *nextItemTime = next_ ? next_->presentationTime() : std::numeric_limits<double>::infinity();
    return current_->imageBuffer();
}

} // namespace media

/*
 * Plays a movie by asking the player for the picture at a computed time, while a separate reader
 * feeds the sound to an output stream on its own thread. The time is an anchor plus the elapsed
 * clock time multiplied by the rate, so each change of rate or place sets a new anchor and starts
 * or stops the sound to match. A timer drives observe, which shows the picture, stops at either
 * end and reports. Picture and sound share only the place they start from; neither corrects the
 * other afterwards.
 */
#include "uikit/SystemPlayerView.h"

#include "platform/audio/AudioOutputStream.h"
#include "platform/media/AssetReader.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/Player.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QPainter>
#include <QTimer>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace {

// These must agree with the Int16 stream format opened in start: two channels of 2 bytes make 4
// bytes a frame.
constexpr int kSampleRate = 44100;
constexpr int kChannels = 2;
constexpr int kBytesPerFrame = kChannels * 2;

// Counts from the first call, so only the difference between two readings means anything.
qint64 clockNanoseconds()
{
    static QElapsedTimer clock = [] {
        QElapsedTimer started;
        started.start();
        return started;
    }();
    return clock.nsecsElapsed();
}

QImage imageOf(const media::PixelBufferPtr& buffer)
{
    if (!buffer || buffer->pixelFormatType() != media::PixelFormatType::BGRA32)
        return {};
    // The QImage wraps the buffer's memory without owning it, so the deep copy has to be finished
    // before the unlock. Passing bytesPerRow allows for padding at the end of rows.
    buffer->lockBaseAddress(media::PixelBuffer::LockReadOnly);
    // BGRA bytes are ARGB32 words on a little-endian machine.
    QImage picture = QImage(buffer->baseAddress(), buffer->width(), buffer->height(),
                            static_cast<qsizetype>(buffer->bytesPerRow()), QImage::Format_ARGB32)
                         .copy();
    buffer->unlockBaseAddress(media::PixelBuffer::LockReadOnly);
    return picture;
}

} // namespace

// The movie's sound, read on the output stream's thread from the place of the last start.
class SystemPlayerView::Sound {
public:
    // Null when the file cannot be read or has no sound; the view then plays the pictures alone.
    // The output stream is not opened until the first start.
    static std::unique_ptr<Sound> open(const QString& path)
    {
        media::AssetReaderSettings settings;
        settings.video = false;
        settings.audioSampleRate = kSampleRate;
        settings.audioChannels = kChannels;
        auto reader = media::AssetReader::open(path, settings);
        if (!reader || !reader->hasAudioTrack())
            return nullptr;
        auto sound = std::unique_ptr<Sound>(new Sound);
        sound->m_reader = std::move(reader);
        return sound;
    }

    // The stream must go first: its callback uses m_block, which as a later member would otherwise
    // be destroyed before it.
    ~Sound()
    {
        stop();
        m_stream.reset();
    }

    void start(double seconds)
    {
        // Stopping comes before the lock is taken: it waits for the last callback, and that
        // callback needs the same mutex.
        stop();
        {
            std::lock_guard lock(m_mutex);
            m_reader->seek(seconds);
            m_from = seconds;
            // What is left of the old block belongs to the previous place and would be heard
            // first.
            m_block.clear();
            m_offset = 0;
        }
        // Opened once and kept for later starts; after a failed open the next start tries again.
        if (!m_stream) {
            audio::StreamFormat format;
            format.sampleRate = kSampleRate;
            format.channels = kChannels;
            format.format = audio::SampleFormat::Int16;
            m_stream = audio::AudioOutputStream::open(
                format, [this](void* buffer, uint32_t frames) { fill(static_cast<char*>(buffer), frames); });
        }
        if (m_stream)
            m_stream->start();
    }

    // Returns once the stream has called back for the last time.
    void stop()
    {
        if (m_stream)
            m_stream->stop();
    }

private:
    Sound() = default;

    // Fills the output from decoded blocks, carrying a partly used block over to the next callback
    // through m_offset. A request for 512 frames wants 2048 bytes, which may span several blocks.
    void fill(char* out, uint32_t frames)
    {
        std::lock_guard lock(m_mutex);
        qsizetype wanted = static_cast<qsizetype>(frames) * kBytesPerFrame;
        while (wanted > 0) {
            if (m_offset >= m_block.size()) {
                media::SampleBufferPtr next = m_reader->copyNextAudioSample();
                if (!next)
                    return; // the end: the rest stays silent
                m_block = next->audioData;
                m_offset = 0;
                // A seek lands on a key frame before the place: what lies before it is not heard.
                if (next->presentationTime < m_from) {
                    // Cutting to whole frames before multiplying keeps the two channels in step. A
                    // block at 9.5 s for a start at 10 s skips 0.5 × 44100 = 22050 frames, or
                    // 88200 bytes.
                    const qsizetype skip =
                        static_cast<qsizetype>((m_from - next->presentationTime) * kSampleRate) * kBytesPerFrame;
                    // A block that lies wholly before the place is used up at once; the loop then
                    // reads the next, whose own time gives what is still to skip.
                    m_offset = std::min(skip, m_block.size());
                }
                continue;
            }
            const qsizetype taken = std::min(wanted, m_block.size() - m_offset);
            std::memcpy(out, m_block.constData() + m_offset, static_cast<size_t>(taken));
            out += taken;
            m_offset += taken;
            wanted -= taken;
        }
    }

    // Guards the reader, the block, its offset and m_from, which start writes and the stream's
    // thread uses.
    std::mutex m_mutex;
    std::unique_ptr<media::AssetReader> m_reader;
    std::unique_ptr<audio::AudioOutputStream> m_stream;
    QByteArray m_block;
    qsizetype m_offset = 0;
    double m_from = 0;
};

SystemPlayerView::SystemPlayerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent, false);
}

SystemPlayerView::~SystemPlayerView()
{
    // The sound stops before the view and its player go away.
    m_rate = 0;
    m_sound.reset();
}

// A zero duration gives NaN or infinity, which becomes 0. A time past the end also gives 0, not 1;
// reports avoid that because currentTime is clamped to the duration.
double SystemPlayerView::reportedProgress(double current, double duration)
{
    const float progress = static_cast<float>(current / duration);
    return std::isfinite(progress) && progress >= 0.0f && progress <= 1.0f ? progress : 0.0;
}

void SystemPlayerView::loadWithPath(const QString& path, const std::function<void(bool)>& complention)
{
    m_videoPath = path;
    // A reload first stops the movie before it, its reports and its sound,
    // whether or not the new file loads.
    stopMoving();
    m_sound.reset();
    m_player.reset();
    m_picture = QImage();
    m_duration = 0;
    m_videoSize = QSizeF();
    std::shared_ptr<media::Player> player;
    if (!path.isEmpty() && QFileInfo(path).isFile())
        player = media::Player::create(path);
    // Written as a negated comparison so that a NaN duration is refused too.
    if (!player || player->status() != media::Player::Status::ReadyToPlay || !(player->duration() >= 1.0)) {
        if (complention)
            complention(false);
        return;
    }
    m_player = player;
    if (width() > 0 && height() > 0)
        m_player->setOutputSize(size());
    const QSize natural = m_player->naturalSize();
    // A quarter turn swaps the sides: 1920×1080 turned by 90 degrees is shown as 1080×1920.
    const bool sideways = m_player->rotation() % 180 != 0;
    m_videoSize = sideways ? QSizeF(natural.height(), natural.width()) : QSizeF(natural);
    m_duration = m_player->duration();
    m_sound = Sound::open(path);
    // Made on the first successful load and kept for later ones; setRate relies on it existing
    // whenever there is a player.
    if (!m_observer) {
        m_observer = new QTimer(this);
        m_observer->setInterval(1000 / 30);
        connect(m_observer, &QTimer::timeout, this, &SystemPlayerView::observe);
    }
    restartClock(0);
    showPictureAt(0);
    if (complention)
        complention(true);
}

// Anchored at 10 s with rate 2, the time 1.5 s later is 13 s. A negative rate runs backwards, and
// the clamp keeps both directions inside the movie.
double SystemPlayerView::currentTime() const
{
    if (!m_player)
        return 0;
    double t = m_anchorTime;
    if (m_rate != 0)
        t += m_rate * static_cast<double>(clockNanoseconds() - m_anchorClock) / 1e9;
    return std::clamp(t, 0.0, m_duration);
}

double SystemPlayerView::totalTime() const
{
    return m_player ? m_duration : 0;
}

void SystemPlayerView::restartClock(double seconds)
{
    m_anchorTime = std::clamp(seconds, 0.0, m_duration);
    m_anchorClock = clockNanoseconds();
}

// Does not rewind: at the end of the movie the next tick stops it again, so a replay needs a seek
// first.
void SystemPlayerView::play()
{
    setRate(1);
}

void SystemPlayerView::pause()
{
    setRate(0);
}

void SystemPlayerView::setRate(float rate)
{
    if (!m_player)
        return;
    // Read before the rate changes, or the time since the last anchor would be counted at the new
    // rate: a pause after 4 s of play would fall back to the anchor.
    const double now = currentTime();
    const bool wasMoving = m_rate != 0;
    m_rate = rate;
    restartClock(now);
    if (m_sound) {
        // Sound is heard at normal speed only; any other rate moves the pictures in silence.
        if (rate == 1.0f)
            m_sound->start(now);
        else
            m_sound->stop();
    }
    if (rate != 0)
        m_observer->start();
    else
        m_observer->stop();
    // Playback starting or stopping is reported at once, as a time observer does.
    if (wasMoving != (rate != 0))
        report();
}

// Makes no report, unlike setRate. It leaves the anchor alone, so observe sets the anchor itself
// afterwards.
void SystemPlayerView::stopMoving()
{
    m_rate = 0;
    if (m_observer)
        m_observer->stop();
    if (m_sound)
        m_sound->stop();
}

void SystemPlayerView::seekToTime(double seconds)
{
    if (!m_player)
        return;
    // 2.005 s is 601.5 steps, cut to 601, which is 2.00333 s. The clamp comes last, so a negative
    // place becomes 0.
    const double target = std::clamp(std::floor(seconds * 300.0) / 300.0, 0.0, m_duration);
    restartClock(target);
    if (m_sound && m_rate == 1.0f)
        m_sound->start(target);
    showPictureAt(target);
}

void SystemPlayerView::observe()
{
    if (!m_player)
        return;
    double now = currentTime();
    // The movie stops at either end.
    if ((m_rate > 0 && now >= m_duration) || (m_rate < 0 && now <= 0)) {
        // The time is pinned to the end and the rate set to 0 before the report, so the last one
        // says stopped, with progress 1 going forwards or 0 going backwards.
        now = m_rate > 0 ? m_duration : 0;
        stopMoving();
        restartClock(now);
    }
    showPictureAt(now);
    report();
}

void SystemPlayerView::report()
{
    m_isPlaying = std::fabs(m_rate) >= 0.1f;
    const double progress = reportedProgress(currentTime(), m_duration);
    if (m_playHandle) {
        // The handle may pause, seek or drop this view's handle: it runs on a copy.
        const PlayHandle handle = m_playHandle;
        handle(m_isPlaying, progress);
    }
}

// Needs a player; the callers check for one. When no picture comes back the last one stays, so a
// gap in decoding does not flash black.
void SystemPlayerView::showPictureAt(double seconds)
{
    double shown = 0;
    QImage picture = imageOf(m_player->copyPixelBufferForItemTime(seconds, &shown));
    if (!picture.isNull()) {
        // Pictures come as coded; the stream's rotation turns them upright.
        if (const int turn = m_player->rotation(); turn != 0)
            picture = picture.transformed(QTransform().rotate(turn));
        m_picture = std::move(picture);
    }
    update();
}

void SystemPlayerView::paintEvent(QPaintEvent*)
{
    if (!m_player)
        return;
    QPainter painter(this);
    painter.fillRect(rect(), Qt::black);
    if (m_picture.isNull())
        return;
    QSizeF fitted = m_videoSize.isEmpty() ? QSizeF(m_picture.size()) : m_videoSize;
    // A 1920×1080 movie in an 800×600 view becomes 800×450, placed 75 pixels down, with black
    // above and below.
    fitted.scale(QSizeF(size()), Qt::KeepAspectRatio);
    const QRectF target(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, m_picture);
}

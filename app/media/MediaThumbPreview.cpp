/*
 * Fetches the frame of a video that matches the pointer's place across its tile. A scheduled hover
 * waits for a timer, then wanted times go one request at a time to a background reader, and each
 * frame comes back on the main thread, where the callback is told which row changed. The reader
 * travels with the request and returns with the frame, so later seeks reuse it. Stopping raises a
 * pass number, which marks a frame still on its way as stale.
 */
#include "media/MediaThumbPreview.h"

#include "Core/Project/VESource.h"
#include "Core/Render/VEVideoSourceReader.h"
#include "platform/foundation/DispatchQueue.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QMetaObject>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {
// Shared by every tile of the process: when the last move seek was made,
// and whether such a seek moved a preview off its resting frame.
double lastMoveSeek = 0;
bool movedFromRest = false;

double now() { return double(QDateTime::currentMSecsSinceEpoch()) / 1000; }

// The engine's reader of one preview; cleared as it goes.
struct ReaderHolder {
    std::shared_ptr<VEVideoSourceReader> reader;
    // Runs on whichever thread drops the last reference, so owners hand the holder to a queue task
    // to keep clear() off the main thread.
    ~ReaderHolder()
    {
        if (reader)
            reader->clear();
    }
};
// Frames twice the tile's width at most: enough for the picture area.
constexpr double kFrameWidth = 256;
} // namespace

MediaThumbPreview::MediaThumbPreview(QObject* parent) : QObject(parent), maker_(&MediaThumbPreview::makeWithReader)
{
    timer_.setSingleShot(true);
    timer_.setInterval(kStartDelayMs);
    connect(&timer_, &QTimer::timeout, this, [this] { start(); });
}

MediaThumbPreview::~MediaThumbPreview() { releaseReader(); }

void MediaThumbPreview::makeWithReader(const QString& filePath, double time, std::shared_ptr<void> state,
                                       std::function<void(QImage, std::shared_ptr<void>)> done)
{
    foundation::DispatchQueue::global()->async([filePath, time, state, done = std::move(done)]() mutable {
        auto holder = std::static_pointer_cast<ReaderHolder>(state);
        if (!holder) {
            holder = std::make_shared<ReaderHolder>();
            if (const auto clip = VESource::sourceWithFilePath(filePath)) {
                QSizeF size = clip->originalSize();
                // Only shrinks, in proportion: 1920x1080 becomes 256x144, while a clip 200 wide
                // keeps its size.
                if (size.width() > kFrameWidth)
                    size = size * (kFrameWidth / size.width());
                holder->reader =
                    std::dynamic_pointer_cast<VEVideoSourceReader>(VESourceReader::sourceReaderForSource(clip, size));
            }
        }
        // The holder goes back even without a reader: being non-null, it keeps later requests of
        // this preview from opening the file again.
        if (!holder->reader) {
            done(QImage(), holder);
            return;
        }
        const auto reader = holder->reader;
        reader->generateCGImagesAsynchronouslyForTimes(
            {time}, [holder, done](const QImage& image, bool, const auto&, double, double) { done(image, holder); });
    });
}

void MediaThumbPreview::schedule(int row, const QString& filePath, double duration, double x, double width)
{
    stop();
    row_ = row;
    filePath_ = filePath;
    duration_ = duration;
    beginX_ = x;
    beginWidth_ = width;
    timer_.start();
}

void MediaThumbPreview::start()
{
    if (row_ < 0)
        return;
    showing_ = true;
    // With x 32, width 128 and 20 seconds this asks for second 5. The x is the one given to
    // schedule(), since moves before this point are ignored.
    seek(duration_ * std::clamp(beginX_ / std::max(beginWidth_, 1.0), 0.0, 1.0));
}

void MediaThumbPreview::pointerMoved(double x, double width, bool insidePicture)
{
    if (!showing_)
        return;
    if (insidePicture) {
        if (now() - lastMoveSeek > kMoveSeekInterval) {
            seek(duration_ * std::clamp(x / std::max(width, 1.0), 0.0, 1.0));
            lastMoveSeek = now();
            movedFromRest = true;
        }
        // Follows the pointer even when the interval above held back the seek.
        markX_ = std::abs(wanted_) < kRestTime ? -1 : x;
    } else {
        if (movedFromRest) {
            seek(kRestTime);
            movedFromRest = false;
        }
        markX_ = -1;
    }
    notify();
}

void MediaThumbPreview::seek(double time)
{
    wanted_ = time;
    // While a request runs only the newest time is kept; arrived() then asks for it, skipping
    // those in between.
    if (busy_) {
        pending_ = true;
        return;
    }
    request();
}

void MediaThumbPreview::request()
{
    busy_ = true;
    pending_ = false;
    const unsigned pass = pass_;
    QPointer<MediaThumbPreview> self(this);
    // The move leaves reader_ empty until arrived() refills it, so a stop() meanwhile has nothing
    // to release and the late reader is dropped by its old pass.
    maker_(filePath_, wanted_, std::move(reader_), [self, pass](QImage image, std::shared_ptr<void> reader) {
        // Frames come on any thread; the tile is drawn on the main thread.
        foundation::postTo(qApp, [self, pass, image, reader]() mutable {
            if (self)
                self->arrived(pass, image, std::move(reader));
            else
                foundation::DispatchQueue::global()->async([reader = std::move(reader)] {});
        });
    });
}

void MediaThumbPreview::arrived(unsigned pass, const QImage& image, std::shared_ptr<void> reader)
{
    if (pass != pass_) {
        // A stopped preview's reader is let go off the main thread.
        foundation::DispatchQueue::global()->async([reader = std::move(reader)] {});
        return;
    }
    busy_ = false;
    reader_ = std::move(reader);
    // A failed read leaves the previous frame showing.
    if (!image.isNull())
        frame_ = image;
    if (pending_)
        request();
    notify();
}

void MediaThumbPreview::stop()
{
    timer_.stop();
    // Saved before the reset, as the callback must name the old row once the state is cleared;
    // notify() stays silent at row -1.
    const int row = row_;
    const bool shown = showing_;
    ++pass_;
    busy_ = pending_ = showing_ = false;
    row_ = -1;
    markX_ = -1;
    wanted_ = 0;
    frame_ = QImage();
    releaseReader();
    if (shown && changed_)
        changed_(row);
}

void MediaThumbPreview::releaseReader()
{
    if (reader_)
        foundation::DispatchQueue::global()->async([reader = std::move(reader_)] {});
    reader_.reset();
}

void MediaThumbPreview::notify()
{
    if (changed_ && row_ >= 0)
        changed_(row_);
}

/*
 * Queues real-time frames and writes them to a movie in the order they were accepted. The
 * encodeFrame methods take an index from acceptFrame and fill that slot of m_bufferInfo, either at
 * once or from a pool thread through convert. writeLoop, started by startSession on the serial
 * queue, waits for the slot of m_currentIndex, appends its buffer and moves on. m_mutex guards the
 * table, the indexes and the count of running conversions, and m_changed wakes the loop.
 * finishSessionWithHander only raises the stop flag; the loop then drains what was accepted,
 * closes the file and reports on the main queue.
 */
#include "recorders/devices/AVEncoder.h"

#include "recorders/devices/PixelBufferCache.h"
#include "uikit/YVThreadManager.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/media/AssetWriter.h"

#include <QFileInfo>
#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

// The media layer's writer, in fragments of a second so a crash leaves a playable file.
class AssetFrameWriter final : public AVEncoderWriter {
public:
    AssetFrameWriter(const QString& path, const QSizeF& size, float fps, uint64_t level)
    {
        const bool mp4 = QFileInfo(path).suffix().compare(QLatin1String("mp4"), Qt::CaseInsensitive) == 0;
        m_writer = media::AssetWriter::create(path, mp4 ? media::FileType::MPEG4 : media::FileType::QuickTimeMovie);
        media::VideoSettings video;
        // Clears the lowest bit, so an odd side loses one pixel (1081 becomes 1080): H.264 video
        // with halved colour resolution needs even sides.
        video.width = int(size.width()) & ~1;
        video.height = int(size.height()) & ~1;
        video.frameRate = fps > 0 ? fps : 30;
        video.averageBitRate = int64_t(AVEncoder::averageBitRate(size, level));
        video.maxKeyFrameInterval = AVEncoder::maxKeyFrameInterval(level);
        video.expectsMediaDataInRealTime = true;
        // A refused input is remembered here, since a constructor cannot return it;
        // encoderWithFilePath checks ready() and then gives no encoder.
        m_ready = m_writer->addVideoInput(video);
        m_writer->setFragmentInterval(1.0);
    }
    bool ready() const { return m_ready; }
    bool startWriting() override { return m_ready && m_writer->startWriting(); }
    bool appendPixelBuffer(const media::PixelBufferPtr& buffer, const foundation::MediaTime& time) override
    {
        return m_writer->appendPixelBuffer(buffer, time.seconds());
    }
    bool finishWriting() override { return m_writer->finishWriting(); }
    QString errorText() const override { return m_writer->errorText(); }

private:
    std::shared_ptr<media::AssetWriter> m_writer;
    bool m_ready = false;
};

bool isBGRAMemory(QImage::Format format)
{
    // On a little-endian machine these formats keep each pixel as the bytes B, G, R, A, which is
    // what lets rows be copied into a BGRA buffer without conversion.
    return format == QImage::Format_RGB32 || format == QImage::Format_ARGB32 ||
           format == QImage::Format_ARGB32_Premultiplied;
}

// A BGRA buffer's pixels as a painter target.
QImage imageOver(const media::PixelBufferPtr& buffer)
{
    // The image borrows the buffer's memory without copying it: drawing on it changes the buffer,
    // and the buffer must outlive the image. The RGB32 format makes the painter treat the pixels
    // as opaque.
    return QImage(buffer->baseAddress(), buffer->width(), buffer->height(), qsizetype(buffer->bytesPerRow()),
                  QImage::Format_RGB32);
}

} // namespace

std::shared_ptr<AVEncoder> AVEncoder::encoderWithFilePath(const QString& path, const QSizeF& videoSize, float fps,
                                                          uint64_t compressLevel, const QVariantMap&,
                                                          const QVariantMap&)
{
    auto writer = std::make_unique<AssetFrameWriter>(path, videoSize, fps, compressLevel);
    if (!writer->ready())
        return {};
    return encoderWithWriter(std::move(writer), path, videoSize, fps, compressLevel);
}

std::shared_ptr<AVEncoder> AVEncoder::encoderWithFilePath(const QString& path, const QSizeF& videoSize)
{
    return encoderWithFilePath(path, videoSize, 30, 1);
}

std::shared_ptr<AVEncoder> AVEncoder::encoderWithWriter(std::unique_ptr<AVEncoderWriter> writer, const QString& path,
                                                        const QSizeF& videoSize, float fps, uint64_t compressLevel,
                                                        YVThreadManager* pool)
{
    if (!writer || videoSize.width() < 2 || videoSize.height() < 2)
        return {};
    // The constructor is private, so make_shared cannot reach it. The encoder has to be owned by a
    // shared_ptr, because startSession and convert rely on shared_from_this and weak_from_this.
    return std::shared_ptr<AVEncoder>(
        new AVEncoder(std::move(writer), path, videoSize, fps, compressLevel, pool ? pool : &YVThreadManager::manager()));
}

AVEncoder::AVEncoder(std::unique_ptr<AVEncoderWriter> writer, const QString& path, const QSizeF& videoSize, float fps,
                     uint64_t compressLevel, YVThreadManager* pool)
    : m_writer(std::move(writer)), m_pool(pool), m_filePath(path), m_videoSize(videoSize), m_fps(fps),
      m_compressLevel(compressLevel)
{
}

AVEncoder::~AVEncoder()
{
    PixelBufferCache::cache().clearAllObjects();
}

double AVEncoder::averageBitRate(const QSizeF& size, uint64_t compressLevel)
{
    // A level other than 0 or 2 counts as the middle one. At level 1 a 1920 x 1080 movie gets
    // 2073600 * 4.8 = 9953280 bits a second.
    const double factor = compressLevel == 0 ? 2.4 : compressLevel == 2 ? 10.8 : 4.8;
    return size.width() * size.height() * factor;
}

int AVEncoder::maxKeyFrameInterval(uint64_t compressLevel)
{
    // Counted in frames: at 30 frames a second, level 0 places key frames at most 3 seconds apart
    // and level 2 half a second.
    return compressLevel == 0 ? 90 : compressLevel == 2 ? 15 : 45;
}

unsigned AVEncoder::defaultFPSForVideoSize(const QSizeF& size, bool supportCameraPreview)
{
    const double w = size.width(), h = size.height();
    if (supportCameraPreview && supportMetal())
        return w < 1280 && h < 1280 ? 25 : 20;
    // Both sides must be under a limit, so turning the picture changes nothing. 1920 x 1080 fails
    // the 1080 test but passes the 2000 one: 15 with a camera preview, 20 without.
    if (supportCameraPreview)
        return w < 1080 && h < 1080 ? 20 : (w < 2000 && h < 2000 ? 15 : 11);
    return w < 1080 && h < 1080 ? 25 : (w < 2000 && h < 2000 ? 20 : 15);
}

bool AVEncoder::enableEncodeAccelerationForImage(const QImage& image)
{
    return !image.isNull() && isBGRAMemory(image.format());
}

media::PixelFormatType AVEncoder::pixelFormatTypeForImage(const QImage& image)
{
    return isBGRAMemory(image.format()) ? media::PixelFormatType::BGRA32 : media::PixelFormatType::ARGB32;
}

QRectF AVEncoder::drawnRect(const QSizeF& image, const QSizeF& buffer, int scaleType)
{
    QSizeF drawn = buffer;
    if (scaleType == 1 && buffer.width() > 0 && buffer.height() > 0) {
        // The larger ratio is the side that fills the buffer first. A 500 x 1000 image in a 1000 x
        // 500 buffer has ratios 0.5 and 2, so it is drawn at 250 x 500, starting at x = 375. An
        // empty image has ratio 0 and keeps the whole buffer.
        const float r = float(std::max(image.width() / buffer.width(), image.height() / buffer.height()));
        if (r > 0)
            drawn = QSizeF(std::nearbyint(image.width() / r), std::nearbyint(image.height() / r));
    }
    return QRectF(QPointF((buffer.width() - drawn.width()) * 0.5, (buffer.height() - drawn.height()) * 0.5), drawn);
}

QRectF AVEncoder::cameraRect(const QRectF& renderRect, const QSizeF& frame)
{
    const double W = std::trunc(frame.width()), H = std::trunc(frame.height());
    const double w = renderRect.width() * W, h = renderRect.height() * H;
    // The rectangle is moved, not shrunk. In a 1920 x 1080 frame, x = 0.9 with width 0.2 would
    // start at 1728; it is pulled back to 1920 - 384 = 1536. One wider than the frame starts at 0
    // and keeps its width.
    const double x = std::max(0.0, std::min(renderRect.x() * W, W - w));
    const double y = std::max(0.0, std::min(renderRect.y() * H, H - h));
    return QRectF(x, y, w, h);
}

AVEncoder::Time AVEncoder::presentationTime(float seconds)
{
    // In single precision, as the frame's time is held.
    const float scaled = seconds * 300.0f;
    // Truncates to 1/300 s and, past the first hundredth of a second, adds one unit: 0.5 s becomes
    // 151/300, while a frame at 0 stays at 0.
    const int64_t value = seconds > 0.01f ? int64_t(scaled) + 1 : int64_t(scaled);
    return Time::make(value, 300);
}

void AVEncoder::startSession()
{
    {
        std::lock_guard lock(m_mutex);
        // A second call does nothing, so one encoder makes one movie.
        if (m_started)
            return;
        m_started = true;
        m_bufferInfo.clear();
        m_processIndex = 0;
        m_currentIndex = 0;
        // A failed start does not end the session: the loop still runs and empties the table
        // without appending, and the finished handler receives the error.
        m_writing = m_writer->startWriting();
    }
    // The loop keeps the encoder alive until its file is complete, whoever lets go of it.
    m_queue = foundation::DispatchQueue::serial(QStringLiteral("com.tavlo.videorecord"));
    auto self = shared_from_this();
    // The loop occupies this serial queue until it ends, so a block queued behind it cannot run
    // while frames are still being appended.
    m_queue->async([self] { self->writeLoop(); });
}

bool AVEncoder::isRecording() const
{
    std::lock_guard lock(m_mutex);
    return m_writing;
}

uint64_t AVEncoder::writtenFrames() const
{
    std::lock_guard lock(m_mutex);
    return uint64_t(m_currentIndex);
}

int64_t AVEncoder::acceptFrame(bool conversion)
{
    if (m_isStop.load())
        return -1;
    std::lock_guard lock(m_mutex);
    // Only filled slots count, not conversions still running. At 30 frames a second, a frame is
    // refused once more than 90 are waiting.
    if (float(m_bufferInfo.size()) > m_fps * 3) {
        m_dropped.fetch_add(1);
        return -1;
    }
    // The index and the running conversion are taken together, so a stop
    // that comes now still waits for this frame.
    if (conversion)
        ++m_converting;
    // The index is taken only for an accepted frame. A dropped one therefore leaves no gap, which
    // matters because the loop waits for each number in turn.
    return m_processIndex++;
}

void AVEncoder::encodeFrameWithBuffer(const std::shared_ptr<BufferObject>& object, const Time& time)
{
    if (!object)
        return;
    // The writer stretches a picture of another shape to the frame (a phone
    // turned in the middle of a recording); a fitting encoder redraws it inside
    // the frame with black bars instead, on the pool as an image is.
    const media::PixelBufferPtr& buffer = object->pixBuffer();
    if (m_scaleType == 1 && buffer && buffer->pixelFormatType() == media::PixelFormatType::BGRA32) {
        const QSizeF size(buffer->width(), buffer->height());
        const QSizeF drawn = drawnRect(size, m_videoSize, m_scaleType).size();
        // The one-pixel margin absorbs the rounding in drawnRect. For a 1920 x 1080 frame, a 1280
        // x 720 buffer fits exactly and goes on as it is; a 1080 x 1080 one is 840 pixels too
        // narrow and is redrawn.
        if (std::abs(drawn.width() - m_videoSize.width()) >= 1 || std::abs(drawn.height() - m_videoSize.height()) >= 1) {
            std::weak_ptr<AVEncoder> weak = weak_from_this();
            // The lambda holds its own reference to the buffer, which imageOver needs because it
            // only borrows the pixels. The encoder is held weakly, so a waiting conversion does
            // not keep it alive.
            convert(
                [weak, buffer]() -> media::PixelBufferPtr {
                    auto self = weak.lock();
                    return self ? self->redraw(imageOver(buffer)) : nullptr;
                },
                time);
            return;
        }
    }
    const int64_t index = acceptFrame(false);
    if (index < 0)
        return;
    // The field carries the frame's time in seconds from the start, not a length; writeLoop passes
    // it to presentationTime. The caller's object itself goes into the table, so it must not be
    // changed afterwards.
    object->duration = float(time.value) / float(time.timescale);
    {
        std::lock_guard lock(m_mutex);
        m_bufferInfo[index] = object;
    }
    m_changed.notify_all();
}

void AVEncoder::convert(std::function<media::PixelBufferPtr()> make, const Time& time)
{
    // From here the accepted index has to be completed exactly once by finishConversion. A slot
    // left empty would stop the loop at that number, and a count left raised would keep a stopped
    // session from ending.
    const int64_t index = acceptFrame(true);
    if (index < 0)
        return;
    const float seconds = float(time.value) / float(time.timescale);
    std::weak_ptr<AVEncoder> weak = weak_from_this();
    auto finishConversion = [weak, index, seconds](media::PixelBufferPtr buffer) {
        auto self = weak.lock();
        if (!self)
            return;
        auto object = BufferObject::objectForPixbuffer(buffer);
        object->duration = seconds;
        {
            // Filling the slot and lowering the count form one step under the lock. Otherwise the
            // loop could see an empty table with nothing converting and end before this last frame
            // arrived.
            std::lock_guard lock(self->m_mutex);
            self->m_bufferInfo[index] = std::move(object);
            --self->m_converting;
        }
        self->m_changed.notify_all();
    };
    const bool started = m_pool->startThreadWithContent(
        [weak, make = std::move(make), finishConversion] {
            if (weak.expired())
                return;
            finishConversion(make());
        },
        {}, std::chrono::milliseconds(0));
    if (!started) {
        // No free thread: the slot is given up as an empty frame, so later frames are not held up.
        m_dropped.fetch_add(1);
        finishConversion({});
    }
}

void AVEncoder::encodeFrameWithImage(const QImage& image, const Time& time)
{
    std::weak_ptr<AVEncoder> weak = weak_from_this();
    convert(
        [weak, image]() -> media::PixelBufferPtr {
            auto self = weak.lock();
            return self ? self->pixelBufferFromImage(image) : nullptr;
        },
        time);
}

void AVEncoder::encodeFrameWithImage(const QImage& image, const media::PixelBufferPtr& camera,
                                     const QRectF& renderRect, const Time& time)
{
    std::weak_ptr<AVEncoder> weak = weak_from_this();
    convert(
        [weak, image, camera, renderRect]() -> media::PixelBufferPtr {
            auto self = weak.lock();
            return self ? self->pixelBufferFromImage(image, camera, renderRect) : nullptr;
        },
        time);
}

void AVEncoder::encodeFrameWithARGBData(const QByteArray& data, const QSizeF& size, const Time& time)
{
    const int w = int(size.width()), h = int(size.height());
    // The data must hold h rows of w * 4 bytes without padding: 640 x 480 needs 1228800 bytes.
    // Shorter data is ignored before an index is taken, and the product is widened so that it does
    // not overflow int.
    if (data.isEmpty() || std::min(w, h) <= 0 || data.size() < qsizetype(w) * h * 4)
        return;
    convert(
        [data, w, h]() -> media::PixelBufferPtr {
            // Rows are copied singly because the buffer's rows may be longer than w * 4 bytes.
            auto buffer = media::PixelBuffer::create(w, h, media::PixelFormatType::ARGB32, 1);
            if (buffer)
                for (int y = 0; y < h; ++y)
                    std::memcpy(buffer->baseAddress() + size_t(y) * buffer->bytesPerRow(),
                                data.constData() + size_t(y) * size_t(w) * 4, size_t(w) * 4);
            return buffer;
        },
        time);
}

void AVEncoder::finishSessionWithHander(FinishedHander hander)
{
    {
        std::lock_guard lock(m_mutex);
        // The handler is stored before the stop flag is raised, so it is in place when the loop
        // ends. The call returns at once; the handler is invoked from the end of writeLoop, so
        // startSession must have run.
        m_finishedHander = std::move(hander);
    }
    m_isStop.store(true);
    m_changed.notify_all();
}

media::PixelBufferPtr AVEncoder::redraw(const QImage& image) const
{
    auto buffer = media::PixelBuffer::create(int(m_videoSize.width()), int(m_videoSize.height()),
                                             media::PixelFormatType::BGRA32, 64);
    if (!buffer)
        return {};
    QImage target = imageOver(buffer);
    // The fill supplies the bars around a fitted picture, and the whole frame when the image is
    // null.
    target.fill(Qt::black);
    if (!image.isNull()) {
        QPainter painter(&target);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(drawnRect(image.size(), m_videoSize, m_scaleType), image);
    }
    return buffer;
}

media::PixelBufferPtr AVEncoder::pixelBufferFromImage(const QImage& image) const
{
    // A picture with a side of 10 pixels or less, such as 10 x 500, becomes a black frame of the
    // output size, so its place in time is still filled.
    if (image.isNull() || std::min(image.width(), image.height()) <= 10)
        return redraw(QImage());
    if (!enableEncodeAccelerationForImage(image))
        return redraw(image);
    // BGRA memory goes over as it is; the writer scales it to the track's size.
    auto buffer = media::PixelBuffer::create(image.width(), image.height(), media::PixelFormatType::BGRA32, 64);
    if (!buffer)
        return {};
    const size_t row = size_t(image.width()) * 4;
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(buffer->baseAddress() + size_t(y) * buffer->bytesPerRow(), image.constScanLine(y), row);
    return buffer;
}

media::PixelBufferPtr AVEncoder::pixelBufferFromImage(const QImage& image, const media::PixelBufferPtr& camera,
                                                      const QRectF& renderRect) const
{
    media::PixelBufferPtr frame = pixelBufferFromImage(image);
    // Without a usable camera picture the plain frame is returned. The area is in fractions of the
    // picture: 0.01 x 0.005 gives 0.00005 and is skipped.
    if (!frame || !camera || camera->pixelFormatType() != media::PixelFormatType::BGRA32 ||
        renderRect.width() * renderRect.height() <= 0.0001)
        return frame;
    // The rectangle is measured from the bottom left of the picture's own size.
    const QSizeF pictureSize(std::trunc(double(image.width())), std::trunc(double(image.height())));
    const QRectF place = cameraRect(renderRect, pictureSize);
    // The factors are 1 when the frame kept the picture's own size. They differ when the picture
    // was redrawn at the output size, and the camera rectangle has to follow.
    const double sx = frame->width() / pictureSize.width(), sy = frame->height() / pictureSize.height();
    // Turns the bottom-left origin into the painter's top-left one. In a picture 1000 high, a
    // camera 200 high at y = 0 has its upper edge at 200 from below, so it is drawn from 800 down.
    const QRectF target(place.x() * sx, (pictureSize.height() - place.bottom()) * sy, place.width() * sx,
                        place.height() * sy);
    QImage canvas = imageOver(frame);
    const QImage picture(camera->baseAddress(), camera->width(), camera->height(), qsizetype(camera->bytesPerRow()),
                         QImage::Format_RGB32);
    QPainter painter(&canvas);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(target, picture);
    return frame;
}

void AVEncoder::writeLoop()
{
    QString error;
    for (;;) {
        std::shared_ptr<BufferObject> object;
        {
            std::unique_lock lock(m_mutex);
            // Wakes for the next index only, not for a later one that was converted sooner. The
            // end needs all three conditions: stopped, nothing converting and nothing left in the
            // table.
            m_changed.wait(lock, [this] {
                return m_bufferInfo.count(m_currentIndex) ||
                       (m_isStop.load() && m_converting == 0 && m_bufferInfo.empty());
            });
            auto it = m_bufferInfo.find(m_currentIndex);
            if (it == m_bufferInfo.end())
                break; // stopped, and every accepted frame is written
            object = std::move(it->second);
            // Removing the entry makes room for acceptFrame. The append below happens outside the
            // lock, so a slow writer does not block threads offering frames.
            m_bufferInfo.erase(it);
        }
        m_object = object;
        // An empty slot is passed over. After the first error nothing more is appended, but frames
        // are still taken out and counted, so the table drains and the session can end.
        if (object->pixBuffer() && m_writing && error.isEmpty() &&
            !m_writer->appendPixelBuffer(object->pixBuffer(), presentationTime(object->duration))) {
            // The text must not be empty, as a non-empty error is also the mark that stops further
            // appends and limits the failure handler to one call.
            error = m_writer->errorText().isEmpty() ? QStringLiteral("a frame could not be written")
                                                    : m_writer->errorText();
            if (m_failureHander)
                foundation::DispatchQueue::main()->async([self = shared_from_this(), error] {
                    if (self->m_failureHander)
                        self->m_failureHander(error);
                });
        }
        std::lock_guard lock(m_mutex);
        // Advances for empty and failed frames too, so writtenFrames() counts the slots passed,
        // not successful appends.
        ++m_currentIndex;
    }
    if (!m_writing && error.isEmpty())
        error = m_writer->errorText().isEmpty() ? QStringLiteral("the movie could not be started")
                                                : m_writer->errorText();
    // The file is closed a second after its last frame, then the handler hears of it on the main queue.
    auto self = shared_from_this();
    m_queue->after(1.0, [self, error]() mutable {
        // A movie that was started is closed even after a failed append, so the earlier frames are
        // kept. The append error still stands, because a closing error is set only when there is
        // none yet.
        const bool written = self->m_writing && self->m_writer->finishWriting();
        if (!written && error.isEmpty())
            error = self->m_writer->errorText().isEmpty() ? QStringLiteral("the movie could not be completed")
                                                          : self->m_writer->errorText();
        {
            std::lock_guard lock(self->m_mutex);
            // isRecording() stays true until this point, through the wait and the closing of the
            // file.
            self->m_writing = false;
        }
        self->m_object.reset();
        foundation::DispatchQueue::main()->async([self, error] {
            FinishedHander hander;
            {
                std::lock_guard lock(self->m_mutex);
                // Moved out under the lock, so it runs at most once, and called after the lock is
                // released, so the handler can call isRecording() or writtenFrames() without a
                // deadlock.
                hander = std::move(self->m_finishedHander);
            }
            if (hander)
                hander(self->m_filePath, error);
        });
    });
}

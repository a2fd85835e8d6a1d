/*
 * Reads pictures from a V4L2 node or a movie file through one FFmpeg decoding path and hands them,
 * converted, to the registered handlers. openDevice and openFile prepare a Reader on the caller's
 * thread: format context first, then decoder, then converter. After start() the loop in run()
 * works on that Reader: packets go into the decoder, takeFrames drains it through the converter,
 * and deliver calls the handlers. stop() reaches the loop through the atomic m_stop and then joins
 * the thread, while m_handlersMutex guards the handlers, which may change while pictures flow.
 */
#include "platform/media/CameraStream.h"

#include "platform/media/FrameColour.h"
#include "platform/media/MediaInput.h"

#include <QFile>

#include <chrono>
#include <cmath>
#include <mutex>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavdevice/avdevice.h>
#include <libavformat/avformat.h>
#include <libavutil/error.h>
}

namespace media {

namespace {

using Clock = std::chrono::steady_clock;

// Buffers in flight downstream: the preview's picture, the encoder's few
// waiting frames and the one being converted.
constexpr int kCameraPooledPictures = 8;
// A camera that sends nothing for this long has stopped.
constexpr double kSilentSeconds = 5;
// How often a non-blocking read that found no picture is tried again.
constexpr auto kRetry = std::chrono::milliseconds(3);

// av_strerror writes a generic text even for a code it does not know, so its result needs no
// check.
QString errorText(int code)
{
    char text[AV_ERROR_MAX_STRING_SIZE] = {};
    av_strerror(code, text, sizeof text);
    return QString::fromUtf8(text);
}

QString fail(QString* error, const QString& text)
{
    if (error)
        *error = text;
    return text;
}

// The largest size of the picture's aspect within the limit, with even sides.
QSize fittedSize(const QSize& size, const QSize& limit)
{
    // An empty limit means no limit, and a smaller picture is never enlarged. 1920x1080 within
    // 500x500 scales to 500x281 and ends as 500x280.
    QSize fitted = size;
    if (!limit.isEmpty() && (size.width() > limit.width() || size.height() > limit.height()))
        fitted = size.scaled(limit, Qt::KeepAspectRatio);
    // Clearing the lowest bit rounds down to even; the floor of 2 keeps a very thin picture from
    // losing a side altogether.
    return QSize(std::max(2, fitted.width() & ~1), std::max(2, fitted.height() & ~1));
}

} // namespace

// Owns the FFmpeg objects of one open stream. The pointers start null and are filled step by step,
// so an open that fails halfway can just drop the Reader.
struct CameraStream::Reader {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    int stream = -1;
    std::unique_ptr<BGRAFrameConverter> converter;

    ~Reader()
    {
        // Each of these calls accepts a null pointer, which makes the destructor right for a
        // partly filled Reader too.
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }

    // Opens the decoder of the first video stream; the reason when it cannot.
    QString openDecoder()
    {
        stream = av_find_best_stream(format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
        if (stream < 0)
            return QStringLiteral("no picture stream");
        const AVCodecParameters* parameters = format->streams[stream]->codecpar;
        const AVCodec* decoder = avcodec_find_decoder(parameters->codec_id);
        if (!decoder)
            return QStringLiteral("no decoder for the camera's pictures");
        codec = avcodec_alloc_context3(decoder);
        packet = av_packet_alloc();
        frame = av_frame_alloc();
        // The parameters are copied only once all three allocations succeeded; whatever was
        // allocated is left to the destructor.
        if (!codec || !packet || !frame || avcodec_parameters_to_context(codec, parameters) < 0)
            return QStringLiteral("out of memory");
        // A live picture is wanted now: slice threads hold no picture back.
        codec->thread_type = FF_THREAD_SLICE;
        codec->thread_count = 2;
        codec->flags |= AV_CODEC_FLAG_LOW_DELAY;
        if (const int r = avcodec_open2(codec, decoder, nullptr); r < 0)
            return QStringLiteral("the decoder does not open: ") + errorText(r);
        // The callers build the converter from this size, so it must be known before the first
        // picture.
        if (codec->width <= 0 || codec->height <= 0)
            return QStringLiteral("the pictures have no size");
        // An empty string means success; the callers test for exactly that.
        return {};
    }
};

std::unique_ptr<CameraStream> CameraStream::openDevice(const QString& path, const CameraRequest& request,
                                                       QString* error)
{
    // Only a node that answers as a V4L2 capture node reaches the device input.
    const std::optional<CameraDeviceInfo> info = cameraDevice(path);
    if (!info) {
        fail(error, QStringLiteral("%1 is not a camera.").arg(path));
        return nullptr;
    }
    const CameraMode mode = chooseCameraMode(info->formats, request);
    if (!mode.isValid()) {
        fail(error, QStringLiteral("%1 offers no picture format that can be read.").arg(info->name));
        return nullptr;
    }
    // Runs once per process, even when several threads open cameras at the same time.
    static std::once_flag registered;
    std::call_once(registered, [] { avdevice_register_all(); });
    const AVInputFormat* input = av_find_input_format("video4linux2");
    if (!input) {
        fail(error, QStringLiteral("This FFmpeg has no V4L2 input."));
        return nullptr;
    }
    std::unique_ptr<CameraStream> stream(new CameraStream);
    stream->m_reader = std::make_unique<Reader>();
    Reader& reader = *stream->m_reader;
    // Allocated here rather than by avformat_open_input, because the non-blocking flag has to be
    // set before the device is opened.
    reader.format = avformat_alloc_context();
    if (!reader.format) {
        fail(error, QStringLiteral("out of memory"));
        return nullptr;
    }
    // Reads never block, so a stop never waits on a camera that went quiet.
    reader.format->flags |= AVFMT_FLAG_NONBLOCK;
    // The limit bounds numerator and denominator, which is wide enough to give 29.97002997 back as
    // 30000/1001 and 30 as 30/1.
    const AVRational rate = av_d2q(mode.fps, 1001000);
    const QString name = ffmpegNameForCameraFormat(mode.fourcc);
    AVDictionary* options = nullptr;
    // With flags 0 the dictionary copies the value, so the temporary byte array may go at the end
    // of the statement.
    av_dict_set(&options, "video_size",
                QStringLiteral("%1x%2").arg(mode.size.width()).arg(mode.size.height()).toUtf8().constData(), 0);
    av_dict_set(&options, "framerate", QStringLiteral("%1/%2").arg(rate.num).arg(rate.den).toUtf8().constData(), 0);
    av_dict_set(&options, "input_format", name.toUtf8().constData(), 0);
    const int opened = avformat_open_input(&reader.format, QFile::encodeName(path).constData(), input, &options);
    // The open call leaves the options it did not use in the dictionary, so it is freed on success
    // and failure alike.
    av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input frees the context it fails on.
        reader.format = nullptr;
        fail(error, QStringLiteral("%1 does not open: %2").arg(info->name, errorText(opened)));
        return nullptr;
    }
    if (const QString why = reader.openDecoder(); !why.isEmpty()) {
        fail(error, QStringLiteral("%1: %2").arg(info->name, why));
        return nullptr;
    }
    const AVStream* video = reader.format->streams[reader.stream];
    // Taken from the decoder and not from the requested mode, so the converter and the description
    // follow what was really opened.
    stream->m_size = QSize(reader.codec->width, reader.codec->height);
    // The average rate is preferred, then the stream's base rate, and the requested rate when the
    // stream states neither.
    stream->m_frameRate = video->avg_frame_rate.num > 0 ? av_q2d(video->avg_frame_rate)
                          : video->r_frame_rate.num > 0 ? av_q2d(video->r_frame_rate)
                                                        : mode.fps;
    stream->m_source = path;
    stream->m_mode = QStringLiteral("%1 %2x%3 @ %4")
                         .arg(name)
                         .arg(stream->m_size.width())
                         .arg(stream->m_size.height())
                         .arg(stream->m_frameRate, 0, 'g', 5);
    reader.converter = std::make_unique<BGRAFrameConverter>(stream->m_size, kCameraPooledPictures);
    return stream;
}

std::unique_ptr<CameraStream> CameraStream::openFile(const QString& path, const CameraRequest& request,
                                                     QString* error)
{
    std::unique_ptr<CameraStream> stream(new CameraStream);
    stream->m_reader = std::make_unique<Reader>();
    Reader& reader = *stream->m_reader;
    // After a failure the pointer is cleared, which leaves the Reader's destructor nothing to
    // close.
    if (const int r = openLocalInput(path, &reader.format); r < 0) {
        reader.format = nullptr;
        fail(error, QStringLiteral("%1 does not open: %2").arg(path, errorText(r)));
        return nullptr;
    }
    // Reads ahead in the file to fill in codec parameters and rates its header may lack;
    // openDecoder and the rate below depend on them.
    if (avformat_find_stream_info(reader.format, nullptr) < 0) {
        fail(error, QStringLiteral("%1 cannot be read.").arg(path));
        return nullptr;
    }
    if (const QString why = reader.openDecoder(); !why.isEmpty()) {
        fail(error, QStringLiteral("%1: %2").arg(path, why));
        return nullptr;
    }
    const AVStream* video = reader.format->streams[reader.stream];
    // run() paces the file by this rate, so an unknown one becomes 30; testing the denominator
    // avoids a division by zero.
    const double rate = video->avg_frame_rate.num > 0 && video->avg_frame_rate.den > 0 ? av_q2d(video->avg_frame_rate)
                                                                                         : 30.0;
    // Unlike a device's, this size can differ from the decoder's; the converter is created with
    // the fitted one.
    stream->m_size = fittedSize(QSize(reader.codec->width, reader.codec->height), request.maximumSize);
    stream->m_frameRate = rate;
    stream->m_source = path;
    // Turns on pacing and the restart at the end in run().
    stream->m_isFile = true;
    stream->m_mode = QStringLiteral("file %1x%2 @ %3")
                         .arg(stream->m_size.width())
                         .arg(stream->m_size.height())
                         .arg(rate, 0, 'g', 5);
    stream->m_reader->converter = std::make_unique<BGRAFrameConverter>(stream->m_size, kCameraPooledPictures);
    return stream;
}

CameraStream::~CameraStream()
{
    // The thread uses the members, so it must be joined before they are destroyed; destroying a
    // joinable std::thread would also end the process.
    stop();
}

int CameraStream::addFrameHandler(FrameHandler handler)
{
    std::lock_guard lock(m_handlersMutex);
    // Ids count up from 1 and are not reused. The map is ordered by id, so handlers are called in
    // the order they were added.
    const int id = m_nextHandler++;
    m_handlers.emplace(id, std::move(handler));
    return id;
}

void CameraStream::removeFrameHandler(int id)
{
    // deliver holds this mutex while it calls handlers, which is what makes a removal wait. An
    // unknown id is ignored.
    std::lock_guard lock(m_handlersMutex);
    m_handlers.erase(id);
}

void CameraStream::setEndHandler(EndHandler handler)
{
    std::lock_guard lock(m_handlersMutex);
    m_endHandler = std::move(handler);
}

void CameraStream::start()
{
    // m_started is never reset. If stop() came before the first start(), the thread finds m_stop
    // set and leaves without reading.
    if (m_started)
        return;
    m_started = true;
    // Set before the thread exists: run() clears it at its end, and setting it later could
    // overwrite that.
    m_running.store(true);
    m_thread = std::thread([this] { run(); });
}

void CameraStream::stop()
{
    // The flag must be set before the join, or the loop would not end. Must not be called from a
    // handler, since a thread cannot join itself. A stream never started has nothing to join.
    m_stop.store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_running.store(false);
}

void CameraStream::deliver(const PixelBufferPtr& frame, double seconds)
{
    // Held across all the calls, so a slow handler delays the others and the next read. The count
    // rises even with no handler registered.
    std::lock_guard lock(m_handlersMutex);
    m_delivered.fetch_add(1);
    for (auto& [id, handler] : m_handlers)
        if (handler)
            handler(frame, seconds);
}

void CameraStream::run()
{
    Reader& reader = *m_reader;
    const Clock::time_point start = Clock::now();
    // Starting at the thread's start gives a camera that never sends a picture the same silence
    // limit.
    Clock::time_point lastPicture = start;
    const auto now = [] { return std::chrono::duration<double>(Clock::now().time_since_epoch()).count(); };
    // A file's pictures come at its own rate: picture n is due n intervals after the start.
    const double interval = m_frameRate > 0 ? 1.0 / m_frameRate : 1.0 / 30;
    // Not reset when the file restarts, so due times run on across passes: at 25 pictures a
    // second, picture 250 is due at 10 s whichever pass it belongs to.
    uint64_t paced = 0;
    bool pictureSinceRewind = false;
    QString error;

    // Takes out every picture the decoder has ready, as one packet may yield none or several.
    // Returns false only with `error` set; a stop request returns true and the outer loop then
    // ends.
    const auto takeFrames = [&]() -> bool {
        for (;;) {
            const int r = avcodec_receive_frame(reader.codec, reader.frame);
            if (r == AVERROR(EAGAIN) || r == AVERROR_EOF)
                return true;
            if (r < 0) {
                error = QStringLiteral("The camera's pictures cannot be decoded: ") + errorText(r);
                return false;
            }
            if (m_isFile) {
                const Clock::time_point due =
                    start + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(paced * interval));
                // Sleeps at most 10 ms at a time so a stop is noticed soon. Due times count from
                // the start, so a late picture is not waited for and delays do not add up.
                while (!m_stop.load() && Clock::now() < due)
                    std::this_thread::sleep_for(std::min<Clock::duration>(due - Clock::now(), std::chrono::milliseconds(10)));
                ++paced;
            }
            if (m_stop.load()) {
                av_frame_unref(reader.frame);
                return true;
            }
            PixelBufferPtr picture = reader.converter->convert(reader.frame);
            av_frame_unref(reader.frame);
            // Noted even if the conversion gave nothing: the camera did send a picture, though
            // none is delivered.
            lastPicture = Clock::now();
            pictureSinceRewind = true;
            if (picture)
                deliver(picture, now());
        }
    };

    while (!m_stop.load()) {
        const int r = av_read_frame(reader.format, reader.packet);
        if (r == AVERROR(EAGAIN)) {
            // Only decoded pictures move lastPicture, so packets that yield none do not count as a
            // sign of life.
            if (std::chrono::duration<double>(Clock::now() - lastPicture).count() > kSilentSeconds) {
                error = QStringLiteral("The camera sends no pictures.");
                break;
            }
            std::this_thread::sleep_for(kRetry);
            continue;
        }
        if (r == AVERROR_EOF && m_isFile) {
            // A camera does not end: the file starts again, unless it never gave a picture.
            avcodec_send_packet(reader.codec, nullptr);
            // The null packet sent above puts the decoder into draining; this collects the
            // pictures it still held.
            if (!takeFrames())
                break;
            // Without this test, a file that decodes to nothing would be rewound forever.
            if (!pictureSinceRewind) {
                error = QStringLiteral("The file holds no pictures.");
                break;
            }
            pictureSinceRewind = false;
            // Ends the draining state; otherwise the decoder would refuse the packets of the next
            // pass.
            avcodec_flush_buffers(reader.codec);
            // Already in the stream's own time base, which av_seek_frame expects when given a
            // stream index.
            const int64_t first = reader.format->streams[reader.stream]->start_time;
            if (av_seek_frame(reader.format, reader.stream, first == AV_NOPTS_VALUE ? 0 : first, AVSEEK_FLAG_BACKWARD) <
                0) {
                error = QStringLiteral("The file cannot be read again from its start.");
                break;
            }
            continue;
        }
        if (r < 0) {
            error = QStringLiteral("The camera stopped: ") + errorText(r);
            break;
        }
        if (reader.packet->stream_index != reader.stream) {
            // Packets of other streams, such as a movie's sound, still hold a reference that must
            // be released before the next read.
            av_packet_unref(reader.packet);
            continue;
        }
        const int sent = avcodec_send_packet(reader.codec, reader.packet);
        av_packet_unref(reader.packet);
        // A damaged picture from a camera is skipped; the next one may be whole.
        if (sent < 0 && sent != AVERROR(EAGAIN) && sent != AVERROR_INVALIDDATA) {
            error = QStringLiteral("The camera's pictures cannot be decoded: ") + errorText(sent);
            break;
        }
        if (!takeFrames())
            break;
    }
    // Cleared before the end handler runs, so isRunning() is already false there.
    m_running.store(false);
    if (m_stop.load() || error.isEmpty())
        return;
    EndHandler ended;
    {
        std::lock_guard lock(m_handlersMutex);
        // Moved out under the lock and called without it: it can run only once, and it may take
        // the handlers' mutex itself without a deadlock.
        ended = std::move(m_endHandler);
    }
    if (ended)
        ended(error);
}

} // namespace media

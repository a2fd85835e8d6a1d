/*
 * Encodes 4:2:0 frames and 16-bit sound through one codec session, fed by a serial queue that
 * begin creates once the output is open. Pictures and sound are copied into shared blocks first,
 * so the caller's memory is free when a hand-off returns. Queued jobs run in hand-off order and
 * hold the writer alive. Finishing bypasses the queue, so the caller has to drain it beforehand;
 * cancelling makes waiting jobs skip the encoder.
 */
#include "Core/Export/VevuExportSessionWriter.h"

#include "Core/Export/VECodecSession.h"
#include "Core/Export/VevuVideoExport.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/foundation/FileNames.h"

#include <unistd.h>

#include <libyuv.h>

VevuExportSessionWriter::VevuExportSessionWriter(bool soundBetweenFrames) : m_soundBetweenFrames(soundBetweenFrames) {}

VevuExportSessionWriter::~VevuExportSessionWriter()
{
    if (m_session)
        codec_session_close(m_session.get());
}

QSizeF VevuExportSessionWriter::codedSize(const QSizeF& projectSize, const QSizeF& requested,
                                          const QString& videoCodec, bool disableAutoSize) const
{
    // Rounds each side to the nearest even number, so 853 x 480 becomes 854 x 480. A side that is
    // not finite or is below 1 gives an empty size, which the export reports as a size error.
    return VevuVideoExport::evenSize(VevuVideoExport::fitSize(projectSize, requested, videoCodec, disableAutoSize, true))
        .value_or(QSizeF());
}

VevuExportWriter::SoundPlacement VevuExportSessionWriter::soundPlacement() const
{
    return m_soundBetweenFrames ? SoundPlacement::BetweenFrames : SoundPlacement::AfterPictures;
}

std::optional<VevuExportWriter::Refusal> VevuExportSessionWriter::begin(const Settings& settings)
{
    m_session = std::make_unique<VECodecSession>();
    codec_session_construct(m_session.get());
    m_session->keyFrameIntervalSetting = settings.keyFrameInterval;
    const QByteArray local = foundation::fileSystemName(settings.path);
    const QByteArray video = settings.videoCodec.toUtf8();
    const QByteArray audio = settings.audioCodec.toUtf8();
    const QByteArray layout = settings.channel.toUtf8();
    // The byte arrays above are named locals so that these pointers stay valid through the call. A
    // null video codec stands for a file with sound only.
    if (!codec_session_open_output(m_session.get(), local.constData(),
                                   settings.videoCodec.isEmpty() ? nullptr : video.constData(), settings.videoBitRate,
                                   audio.constData(), settings.sampleRate, float(settings.size.width()),
                                   float(settings.size.height()), settings.fps, layout.constData(),
                                   settings.audioBitRate, nullptr, nullptr)) {
        const QString text = QString::fromStdString(codec_session_error(m_session.get()));
        return Refusal{QStringLiteral("vadadIRE"), text.isEmpty() ? QStringLiteral("Unknown error") : text, true};
    }
    m_writeQueue = foundation::DispatchQueue::serial(QStringLiteral("videoWriteQueue"));
    return std::nullopt;
}

int VevuExportSessionWriter::audioFrameLength() const
{
    return m_session ? m_session->audioFrameSize : 0;
}

void VevuExportSessionWriter::copyPicture(const VevuExportFrame& frame, VevuExportPicture& into)
{
    if (!((frame.y && frame.u && frame.v) || frame.readPlanes))
        return;
    const int w = frame.width;
    const int h = frame.height;
    // One block holds Y, then U, then V without padding: 1920 x 1080 takes 2073600 + 2 * 518400 =
    // 3110400 bytes. Both sides must be even, as codedSize makes them, because the render's reader
    // rounds half sizes up and would write past the block for an odd side.
    into.planes = std::make_shared<std::vector<uint8_t>>(size_t(w) * h + 2 * size_t(w / 2) * (h / 2));
    into.width = w;
    into.height = h;
    uint8_t* y = into.planes->data();
    uint8_t* u = y + size_t(w) * h;
    uint8_t* v = u + size_t(w / 2) * (h / 2);
    if (frame.readPlanes)
        frame.readPlanes(y, w, u, w / 2, v, w / 2);
    else
        libyuv::I420Copy(frame.y, frame.yStride, frame.u, frame.uStride, frame.v, frame.vStride, y, w, u, w / 2, v,
                         w / 2, w, h);
}

bool VevuExportSessionWriter::appendPicture(VevuExportPicture& picture, double t)
{
    // Starting from -1 lets the frame at 0 through; a repeated or earlier time is refused, and so
    // is NaN.
    if (!picture.planes || !(t > m_lastWritten))
        return false;
    m_lastWritten = t;
    // At most a few frames wait for the session's queue.
    for (int waited = 0; m_inFlight.load() >= kMaximumInFlight && waited < int(kQueueWait * 1000); ++waited)
        usleep(1000);
    // Counted before the job is queued, so the job's own decrement cannot come first. That
    // decrement also runs after a cancel, or a loop waiting for room would sit out its full wait.
    ++m_inFlight;
    m_writeQueue->async([self = shared_from_this(), planes = picture.planes, w = picture.width, h = picture.height, t] {
        AVFrameData record;
        record.time = t;
        record.width = w;
        record.height = h;
        record.pixelFormat = 3;
        record.yData = planes->data();
        // The offsets must match the plane layout copyPicture wrote.
        record.uData = record.yData + size_t(w) * h;
        record.vData = record.uData + size_t(w / 2) * (h / 2);
        if (!self->m_cancelled)
            codec_session_encode_video(self->m_session.get(), record);
        --self->m_inFlight;
    });
    return true;
}

void VevuExportSessionWriter::appendSound(const float* samples, int frames, int channels, int sampleRate, double time)
{
    // The samples belong to the caller and may be gone before the queue gets to them, hence the
    // converted copy. Values outside -1 to 1 are clamped: -1 becomes -32768, 0 becomes -1 and 1
    // becomes 32766.
    auto block = std::make_shared<std::vector<int16_t>>(size_t(frames) * channels);
    for (size_t i = 0; i < block->size(); ++i)
        (*block)[i] = VevuVideoExport::sessionSample(samples[i]);
    const auto encode = [self = shared_from_this(), block, frames, channels, sampleRate, time] {
        AVFrameData record;
        record.data = reinterpret_cast<uint8_t*>(block->data());
        record.sampleCount = frames;
        record.time = time;
        if (!self->m_cancelled)
            codec_session_encode_audio(self->m_session.get(), &record, 1, sampleRate, channels, frames, float(time));
    };
    // After the frames queued before it, so the interleaving follows time.
    if (m_writeQueue)
        m_writeQueue->async(encode);
    else
        encode();
}

QString VevuExportSessionWriter::failure() const
{
    return m_session ? QString::fromStdString(codec_session_error(m_session.get())) : QString();
}

bool VevuExportSessionWriter::drain(double seconds)
{
    if (!m_writeQueue)
        return true;
    // The queue is serial, so the signal comes after everything queued earlier. The semaphore is
    // shared because after a timeout the job may still run once this call has returned.
    auto drained = std::make_shared<foundation::DispatchSemaphore>(0);
    m_writeQueue->async([drained] { drained->signal(); });
    return drained->wait(seconds);
}

void VevuExportSessionWriter::finish(std::function<void(const QString& error)> done, std::function<void(float)>)
{
    done(QString::fromStdString(codec_session_finish(m_session.get())));
}

void VevuExportSessionWriter::cancel()
{
    // Set before the wait, so that jobs still queued pass quickly without encoding and only the
    // one already running has to end.
    m_cancelled = true;
    if (!m_session)
        return;
    codec_session_request_stop(m_session.get());
    drain(kQueueWait);
}

void VevuExportSessionWriter::abandon()
{
    // The cancel comes first to give the queue its bounded time to empty before the session is
    // closed under it.
    cancel();
    if (m_session)
        codec_session_close(m_session.get());
}

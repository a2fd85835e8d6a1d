/*
 * Adapts the export's writer interface to a VevuAssetEncoder, turning rendered frames into pooled
 * pixel buffers and float sound into sample buffers. A picture passes through copyPicture, then
 * settlePicture if only a lease was stored, and finally appendPicture, which stamps its time and
 * hands it to the encoder. begin creates the encoder, so it has to run before a track is started,
 * anything is appended or the export is finished; the length query, failure and cancel also work
 * without one. Append calls return no encoder error: failures are read through failure or arrive
 * in the finish callback.
 */
#include "Core/Export/VevuExportAssetWriter.h"

#include "Core/Export/VevuAssetEncoder.h"
#include "Core/Export/VevuVideoExport.h"
#include "Core/Export/VideoBufferObject.h"

#include "platform/foundation/Log.h"
#include "platform/media/PixelBufferPool.h"

#include <QDateTime>

#include <libyuv.h>

VevuExportAssetWriter::VevuExportAssetWriter() = default;
VevuExportAssetWriter::~VevuExportAssetWriter() = default;

QSizeF VevuExportAssetWriter::codedSize(const QSizeF& projectSize, const QSizeF& requested, const QString& videoCodec,
                                        bool disableAutoSize) const
{
    // When no even size can be made, the result is a default QSizeF, whose sides are -1, so it is
    // not a valid picture size.
    return VevuVideoExport::evenSize(VevuVideoExport::fitSize(projectSize, requested, videoCodec, disableAutoSize, false))
        .value_or(QSizeF());
}

// The encoder takes the render's 4:2:0 planes as they are (even sizes only).
bool VevuExportAssetWriter::takesPlanes(const QSize& size) const
{
    // 4:2:0 chroma holds one sample per 2x2 block of pixels: 1920x1080 passes, 1921x1080 does not.
    return size.width() % 2 == 0 && size.height() % 2 == 0;
}

std::optional<VevuExportWriter::Refusal> VevuExportAssetWriter::begin(const Settings& settings)
{
    m_encoder = VevuAssetEncoder::create();
    m_encoder->setKeyFrameInterval(settings.keyFrameInterval);
    m_encoder->setEncoderPreset(settings.encoderPreset);
    // The audio bit rate arrives in kbit/s and the encoder takes bit/s, so 128 becomes 128000. The
    // video bit rate is passed on unscaled.
    if (!m_encoder->exportWithPath(settings.path, settings.size, settings.fps, settings.videoCodec,
                                   settings.videoBitRate, settings.audioCodec, settings.audioBitRate * 1000,
                                   settings.sampleRate, settings.channels, 2))
        return Refusal{QStringLiteral("vadadire"), QStringLiteral("Export size error")};
    return std::nullopt;
}

int VevuExportAssetWriter::audioFrameLength() const
{
    return m_encoder ? m_encoder->audioFrameSize() : 0;
}

void VevuExportAssetWriter::startPictures()
{
    m_encoder->startVideoSession();
}

void VevuExportAssetWriter::startSound()
{
    // The track opens here, so a cancel always finds its file.
    m_encoder->startAudioSession();
}

void VevuExportAssetWriter::copyPicture(const VevuExportFrame& frame, VevuExportPicture& into)
{
    // A leased frame is only stored here, and its planes are read later in settlePicture. Any
    // other frame is copied at once, because its memory belongs to the render.
    if (frame.readPlanes && frame.planesLease)
        into.leased = frame;
    else
        into.buffer = copyForWriter(frame);
}

void VevuExportAssetWriter::settlePicture(VevuExportPicture& picture)
{
    picture.buffer = copyForWriter(picture.leased);
}

// The first picture is shown from 0.
bool VevuExportAssetWriter::appendPicture(VevuExportPicture& picture, double t)
{
    // The negated comparison turns away repeated and earlier times, and NaN too. A missing buffer,
    // left by a failed copy, is refused before the last time moves on.
    if (!picture.buffer || !(t > m_lastWritten))
        return false;
    // The last time starts at -1, which marks the first picture. If that one comes with t = 0.04
    // it is stamped 0, but 0.04 is remembered, so the next must be later than 0.04.
    const double at = m_lastWritten < 0 ? 0.0 : t;
    m_lastWritten = t;
    // Seconds become ticks of a 2147483647 timescale, truncated: 0.5 s gives 1073741823.
    m_encoder->encodeFrameWithBuffer(VideoBufferObject::objectForPixbuffer(picture.buffer),
                                     foundation::MediaTime::make(int64_t(at * 2147483647.0), 2147483647));
    return true;
}

void VevuExportAssetWriter::appendSound(const float* samples, int frames, int channels, int, double time)
{
    // Type 4 declares the samples as 32-bit float; another value would have them read as signed
    // 16-bit. The sample rate argument is ignored, as the encoder applies the rate set in begin.
    auto sample = m_encoder->createAudioSample(samples, frames, channels, time, 4);
    if (sample)
        m_encoder->encodeAudioFrameWithBuffer(AudioBufferObject::objectForSampleBuffer(sample),
                                              foundation::MediaTime::make(int64_t(time * 2147483647.0), 2147483647));
}

QString VevuExportAssetWriter::failure() const
{
    return m_encoder ? m_encoder->errorText() : QString();
}

void VevuExportAssetWriter::finish(std::function<void(const QString& error)> done, std::function<void(float)> progress)
{
    const double started = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    // The callback captures the start time and the moved handler but not this object, so it does
    // not depend on the writer still existing when it runs.
    m_encoder->finishSessionWithHander(
        [done = std::move(done), started](const QString& path, const QString& error) {
            foundation::log("VevuVideoExport",
                            QStringLiteral("结束编码(%1):%2")
                                .arg(double(QDateTime::currentMSecsSinceEpoch()) / 1000.0 - started, 0, 'f', 6)
                                .arg(path),
                            foundation::LogLevel::Debug);
            done(error);
        },
        std::move(progress));
}

void VevuExportAssetWriter::cancel()
{
    if (m_encoder)
        m_encoder->cancel();
}

// A copy of a rendered picture on pooled memory: the render's planes as they
// are (I420), else its BGRA bytes. The render reuses its own memory for the
// next frame while the encoder still encodes this one.
media::PixelBufferPtr VevuExportAssetWriter::copyForWriter(const VevuExportFrame& frame)
{
    // Either three plane pointers or a plane reader makes the frame planar, and planar wins over
    // BGRA when both are present.
    const bool planar = (frame.y && frame.u && frame.v) || frame.readPlanes;
    if (frame.width <= 0 || frame.height <= 0 || (!planar && !frame.bgra))
        return nullptr;
    // Planes at full range are tagged so, and the encoder brings them to its video range.
    const auto format = !planar ? media::PixelFormatType::BGRA32
                                : frame.fullRange ? media::PixelFormatType::I420FullRange : media::PixelFormatType::I420;
    media::PixelBufferPtr buffer;
    {
        // Copied on the render's threads, which the pool does not keep to one.
        std::lock_guard lock(m_poolMutex);
        // The pool is kept while size and format stay the same; a change in either replaces it.
        if (!m_pool || m_pool->attributes().width != frame.width || m_pool->attributes().height != frame.height ||
            m_pool->attributes().pixelFormatType != format) {
            media::PixelBufferPoolAttributes attributes;
            attributes.width = frame.width;
            attributes.height = frame.height;
            attributes.pixelFormatType = format;
            // Allows 10 buffers: the 6 that may be queued plus 4 more.
            attributes.maximumBufferCount = kMaximumQueued + 4;
            m_pool = media::PixelBufferPool::create(attributes);
        }
        // Only the pool is used under the lock; the pixel copy below runs outside it, so threads
        // can copy at the same time.
        buffer = m_pool ? m_pool->createPixelBuffer() : nullptr;
    }
    if (!buffer)
        return nullptr;
    if (frame.readPlanes) {
        // The reader writes straight into the pooled planes using their own strides. If it reports
        // failure the partly filled buffer is dropped and the caller gets null.
        if (!frame.readPlanes(buffer->baseAddressOfPlane(0), int(buffer->bytesPerRowOfPlane(0)),
                              buffer->baseAddressOfPlane(1), int(buffer->bytesPerRowOfPlane(1)),
                              buffer->baseAddressOfPlane(2), int(buffer->bytesPerRowOfPlane(2))))
            return nullptr;
        buffer->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_709);
    } else if (planar) {
        libyuv::I420Copy(frame.y, frame.yStride, frame.u, frame.uStride, frame.v, frame.vStride,
                         buffer->baseAddressOfPlane(0), int(buffer->bytesPerRowOfPlane(0)),
                         buffer->baseAddressOfPlane(1), int(buffer->bytesPerRowOfPlane(1)),
                         buffer->baseAddressOfPlane(2), int(buffer->bytesPerRowOfPlane(2)), frame.width,
                         frame.height);
        buffer->setYCbCrMatrix(media::YCbCrMatrix::ITU_R_709);
    } else {
        // libyuv's ARGB is B, G, R, A in memory order, so this plain copy keeps the channels in
        // place.
        libyuv::ARGBCopy(frame.bgra, frame.bgraBytesPerRow, buffer->baseAddress(), int(buffer->bytesPerRow()),
                         frame.width, frame.height);
    }
    return buffer;
}

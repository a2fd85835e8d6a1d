/*
 * Feeds rendered BGRA pictures one by one to the platform's GIF writer, all with the same delay.
 * Each is copied as its render completes, then added by the export's loop until the frame count is
 * met, and finish finalizes the file. One mutex guards the encoder, the count and the failure
 * text, so a cancel can drop the encoder between two steps; a later append then writes nothing.
 */
#include "Core/Export/VevuExportGifWriter.h"

#include "Core/Export/VevuVideoExport.h"

#include "platform/media/GifWriter.h"

VevuExportGifWriter::VevuExportGifWriter(int64_t frameCount) : m_frameCount(frameCount) {}

VevuExportGifWriter::~VevuExportGifWriter() = default;

// Any size the fitting gives: the GIF codes whole pictures, odd sides too.
QSizeF VevuExportGifWriter::codedSize(const QSizeF& projectSize, const QSizeF& requested, const QString& videoCodec,
                                      bool disableAutoSize) const
{
    return VevuVideoExport::fitSize(projectSize, requested, videoCodec, disableAutoSize, false);
}

std::optional<VevuExportWriter::Refusal> VevuExportGifWriter::begin(const Settings& settings)
{
    m_delay = 1.0 / double(settings.fps);
    std::lock_guard lock(m_mutex);
    m_gif = media::GifWriter::create(settings.path, QSize(int(settings.size.width()), int(settings.size.height())), 0);
    if (!m_gif)
        return Refusal{QStringLiteral("vadadIRE"), QStringLiteral("GIF create failed")};
    return std::nullopt;
}

void VevuExportGifWriter::copyPicture(const VevuExportFrame& frame, VevuExportPicture& into)
{
    // QImage only wraps the render's memory here, so the deep copy is what keeps the pixels after
    // this call. Without BGRA the image stays null and appendPicture leaves it out.
    if (frame.bgra)
        into.image = QImage(frame.bgra, frame.width, frame.height, frame.bgraBytesPerRow,
                            QImage::Format_ARGB32_Premultiplied)
                         .copy();
}

bool VevuExportGifWriter::appendPicture(VevuExportPicture& picture, double)
{
    if (picture.image.isNull())
        return false;
    std::lock_guard lock(m_mutex);
    if (!m_gif || m_written >= m_frameCount)
        return false;
    if (!m_gif->addImage(picture.image, m_delay)) {
        if (m_failure.isEmpty())
            m_failure = m_gif->errorText();
        return false;
    }
    ++m_written;
    return true;
}

QString VevuExportGifWriter::failure() const
{
    std::lock_guard lock(m_mutex);
    return m_failure;
}

void VevuExportGifWriter::finish(std::function<void(const QString& error)> done, std::function<void(float)>)
{
    QString error;
    {
        std::lock_guard lock(m_mutex);
        if (!m_gif)
            return; // cancelled: the export has ended already
        if (!m_gif->finalize())
            error = m_gif->errorText();
        m_gif.reset();
    }
    // Called with the lock released: on an error the export's callback abandons this writer, which
    // takes the same non-recursive mutex again.
    done(error);
}

void VevuExportGifWriter::cancel()
{
    std::lock_guard lock(m_mutex);
    m_gif.reset();
}

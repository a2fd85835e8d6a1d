/*
 * Encodes pictures to TIFF bytes in memory and decodes picture bytes back, reporting failure as an
 * empty array or a null image. Loading from a path first reads the bytes under a size cap, then
 * takes the same decoding route as data already in memory.
 */
#include "Core/Project/VETIFFData.h"

#include "platform/foundation/FileUtils.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

namespace {

// Pictures of the working folder are small; refuse anything absurd.
constexpr qint64 kMaximumPictureFileSize = qint64(512) << 20;

} // namespace

QByteArray tiffRepresentation(const QImage& image)
{
    if (image.isNull())
        return {};
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    // Straight (not premultiplied) alpha, as the pictures were always stored.
    QImageWriter writer(&buffer, "tiff");
    // Converting from a premultiplied format divides the colours by their alpha again.
    const QImage straight = image.hasAlphaChannel() ? image.convertToFormat(QImage::Format_RGBA8888)
                                                    : image.convertToFormat(QImage::Format_RGB888);
    if (!writer.write(straight))
        return {};
    return data;
}

QImage imageWithData(const QByteArray& data)
{
    QBuffer buffer;
    // The bytes go in before opening, because QBuffer ignores setData while it is open.
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    return reader.read();
}

QImage imageWithContentsOfFile(const QString& path)
{
    const auto data = foundation::readRegularFile(path, kMaximumPictureFileSize);
    return data ? imageWithData(*data) : QImage();
}

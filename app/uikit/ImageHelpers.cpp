/*
 * Converts images to encoded bytes or files and back through Qt's readers and writers. The
 * functions share no state; failure comes back as an empty optional, a null image or false.
 */
#include "uikit/ImageHelpers.h"

#include <QBuffer>
#include <QSaveFile>

namespace uikit {

QImage imageWithCGImage(const QImage& bitmap)
{
    // The caller's bitmap keeps its own ratio, since only this copy is changed. At ratio 2 a
    // bitmap of 200 by 100 pixels measures 100 by 50 points; at 1 it measures 200 by 100.
    QImage image = bitmap;
    image.setDevicePixelRatio(1.0);
    return image;
}

std::optional<QImage> imageWithData(const QByteArray& data)
{
    QImage image;
    if (data.isEmpty() || !image.loadFromData(data))
        return std::nullopt;
    return image;
}

std::optional<QImage> imageWithContentsOfFile(const QString& path)
{
    QImage image;
    if (path.isEmpty() || !image.load(path))
        return std::nullopt;
    return image;
}

std::optional<QByteArray> dataOfImageType(const QImage& image, const char* type)
{
    if (image.isNull())
        return std::nullopt;
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, type))
        return std::nullopt;
    return data;
}

std::optional<QByteArray> dataOfPNGFile(const QImage& image)
{
    return dataOfImageType(image, "PNG");
}

std::optional<QByteArray> dataOfJPEGFile(const QImage& image)
{
    return dataOfImageType(image, "JPEG");
}

QImage reSizeImage(const QImage& image, const QSize& size)
{
    if (image.isNull() || size.isEmpty())
        return QImage();
    // Proportions are not kept: 400 by 300 asked to be 100 by 100 comes out squeezed.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

bool saveImage(const QImage& image, const QString& path)
{
    if (image.isNull() || path.isEmpty())
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (!image.save(&file, "JPEG", 85)) {
        // A failed encode drops the temporary file, so a file already at the path stays as it was.
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

} // namespace uikit

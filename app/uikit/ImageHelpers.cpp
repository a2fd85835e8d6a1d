#include "uikit/ImageHelpers.h"

#include <QBuffer>

namespace uikit {

QImage imageWithCGImage(const QImage& bitmap)
{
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

} // namespace uikit

#pragma once
// Conversions between images, their encoded data and bitmaps.

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

namespace uikit {

// An image whose size in points is the bitmap's size in pixels.
QImage imageWithCGImage(const QImage& bitmap);
std::optional<QImage> imageWithData(const QByteArray& data);
std::optional<QImage> imageWithContentsOfFile(const QString& path);
// The image encoded in a file type ("PNG", "JPEG", "TIFF"); nothing without a bitmap.
std::optional<QByteArray> dataOfImageType(const QImage& image, const char* type);
std::optional<QByteArray> dataOfPNGFile(const QImage& image);
std::optional<QByteArray> dataOfJPEGFile(const QImage& image);

} // namespace uikit

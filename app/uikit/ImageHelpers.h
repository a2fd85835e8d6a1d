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

// A new image of the size, the old one drawn into it.
QImage reSizeImage(const QImage& image, const QSize& size);
// Writes the image as JPEG (quality 85) whatever the path's extension, through
// a temporary file renamed into place; says whether the file was written.
bool saveImage(const QImage& image, const QString& path);

} // namespace uikit

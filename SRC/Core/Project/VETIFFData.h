#pragma once
// Picture files of the working folder (cover, background) hold TIFF data
// whatever their names say. Written here as baseline TIFF (uncompressed RGBA)
// so no image plug-in is needed; read by content, TIFF or any format Qt reads.

#include <QByteArray>
#include <QImage>

// Uncompressed little-endian RGBA TIFF of the picture; empty for a null image.
QByteArray tiffRepresentation(const QImage& image);
// The picture the data holds, detected from the bytes; a null image when
// the data is not a picture that can be read.
QImage imageWithData(const QByteArray& data);
// The picture of a file, read by content.
QImage imageWithContentsOfFile(const QString& path);

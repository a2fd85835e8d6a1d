#pragma once
// Picture files of the working folder (cover, background) hold TIFF data
// whatever their names say. Written and read through Qt's TIFF image plug-in;
// read by content, so any format Qt reads is taken too.

#include <QByteArray>
#include <QImage>

// TIFF of the picture, straight RGBA (RGB when it has no alpha); empty for a
// null image or when the TIFF plug-in is missing.
QByteArray tiffRepresentation(const QImage& image);
// The picture the data holds, detected from the bytes; a null image when
// the data is not a picture that can be read.
QImage imageWithData(const QByteArray& data);
// The picture of a regular file, read by content; a null image for anything
// else (a folder, a device, a FIFO) or a file over 512 MB.
QImage imageWithContentsOfFile(const QString& path);

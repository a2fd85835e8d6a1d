#pragma once
// Picture files of any size, written a row at a time, so a test can make a
// picture of billions of pixels in a few megabytes of file without ever
// holding it: PNG through zlib (a 60000 x 60000 grey picture of two bits a
// pixel packs into 875 KB), and BMP's run-length kind of 256 colours.

#include <QByteArray>
#include <QDataStream>
#include <QFile>
#include <QString>

#include <zlib.h>

#include <algorithm>
#include <vector>

namespace editortest {

struct PngShape {
    int width = 0;
    int height = 0;
    int depth = 8;      // bits of each sample
    int colourType = 2; // 0 grey, 2 RGB, 3 palette, 4 grey and alpha, 6 RGBA
    bool interlaced = false;
    // Every pixel's samples, repeated along the row (for RGB: red, green, blue).
    QByteArray pixel = QByteArray("\xC8\x78\x28", 3);
};

inline bool writeStreamedPng(const QString& path, const PngShape& shape)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const auto chunk = [&file](const char* type, const QByteArray& data) {
        QByteArray bytes;
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out << quint32(data.size());
        bytes += QByteArray(type, 4) + data;
        const quint32 crc = quint32(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData() + 4), uInt(bytes.size() - 4)));
        QDataStream tail(&bytes, QIODevice::Append);
        tail << crc;
        return file.write(bytes) == bytes.size();
    };
    QByteArray header;
    QDataStream h(&header, QIODevice::WriteOnly);
    h << quint32(shape.width) << quint32(shape.height) << quint8(shape.depth) << quint8(shape.colourType) << quint8(0)
      << quint8(0) << quint8(shape.interlaced ? 1 : 0);
    if (file.write("\x89PNG\r\n\x1a\n", 8) != 8 || !chunk("IHDR", header))
        return false;
    if (shape.colourType == 3 && !chunk("PLTE", QByteArray("\xC8\x78\x28\x0A\x14\x1E", 6)))
        return false;
    const int channels = shape.colourType == 2 ? 3 : shape.colourType == 4 ? 2 : shape.colourType == 6 ? 4 : 1;
    // The rows of each pass: one for a plain picture, Adam7's seven for an interlaced one.
    struct Pass {
        int x0, y0, dx, dy;
    };
    const std::vector<Pass> passes = shape.interlaced
                                         ? std::vector<Pass>{{0, 0, 8, 8}, {4, 0, 8, 8}, {0, 4, 4, 8}, {2, 0, 4, 4},
                                                             {0, 2, 2, 4}, {1, 0, 2, 2}, {0, 1, 1, 2}}
                                         : std::vector<Pass>{{0, 0, 1, 1}};
    z_stream zip{};
    if (deflateInit(&zip, 9) != Z_OK)
        return false;
    QByteArray compressed;
    std::vector<char> buffer(1 << 20);
    const auto feed = [&](const QByteArray* row) {
        zip.next_in = reinterpret_cast<Bytef*>(row ? const_cast<char*>(row->constData()) : nullptr);
        zip.avail_in = row ? uInt(row->size()) : 0;
        int status = Z_OK;
        do {
            zip.next_out = reinterpret_cast<Bytef*>(buffer.data());
            zip.avail_out = uInt(buffer.size());
            status = deflate(&zip, row ? Z_NO_FLUSH : Z_FINISH);
            compressed.append(buffer.data(), qsizetype(buffer.size() - zip.avail_out));
        } while (zip.avail_out == 0 || (!row && status != Z_STREAM_END));
    };
    bool written = true;
    for (const Pass& pass : passes) {
        const qint64 across = (qint64(shape.width) - pass.x0 + pass.dx - 1) / pass.dx;
        const qint64 down = (qint64(shape.height) - pass.y0 + pass.dy - 1) / pass.dy;
        if (across <= 0 || down <= 0)
            continue;
        QByteArray row(1 + qsizetype((across * channels * shape.depth + 7) / 8), '\0');
        if (shape.depth == 8 || shape.depth == 16)
            for (qsizetype at = 1; at + shape.pixel.size() <= row.size(); at += shape.pixel.size())
                row.replace(at, shape.pixel.size(), shape.pixel);
        for (qint64 y = 0; y < down; ++y) {
            feed(&row);
            // Written out as it grows: a large picture's IDAT is many chunks.
            if (compressed.size() > (1 << 22)) {
                written = written && chunk("IDAT", compressed);
                compressed.clear();
            }
        }
    }
    feed(nullptr);
    deflateEnd(&zip);
    return written && chunk("IDAT", compressed) && chunk("IEND", {});
}

// A BMP of `width` x `height` pixels of palette colour 1 (200, 120, 40),
// stored as runs of 255 pixels: 90 bytes a row for a row of 11000.
inline bool writeRunLengthBmp(const QString& path, int width, int height)
{
    QByteArray row;
    for (int left = width; left > 0; left -= 255)
        row += QByteArray(1, char(std::min(left, 255))) + QByteArray(1, char(1));
    row += QByteArray("\0\0", 2);
    const quint32 palette = 2 * 4;
    const quint32 offset = 14 + 40 + palette;
    const quint32 data = quint32(row.size()) * quint32(height) + 2;
    QByteArray head;
    QDataStream out(&head, QIODevice::WriteOnly);
    out.setByteOrder(QDataStream::LittleEndian);
    out << quint8('B') << quint8('M') << quint32(offset + data) << quint32(0) << offset;
    out << quint32(40) << qint32(width) << qint32(height) << quint16(1) << quint16(8) << quint32(1) << data
        << qint32(2835) << qint32(2835) << quint32(2) << quint32(0);
    out << quint8(30) << quint8(20) << quint8(10) << quint8(0) << quint8(40) << quint8(120) << quint8(200) << quint8(0);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(head) != head.size())
        return false;
    for (int y = 0; y < height; ++y)
        if (file.write(row) != row.size())
            return false;
    return file.write("\0\1", 2) == 2;
}

} // namespace editortest

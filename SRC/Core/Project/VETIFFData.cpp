#include "Core/Project/VETIFFData.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>

#include <cstring>
#include <map>
#include <vector>

namespace {

void put16(QByteArray& out, uint16_t v)
{
    out.append(static_cast<char>(v & 0xFF));
    out.append(static_cast<char>(v >> 8));
}

void put32(QByteArray& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.append(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A bounds-checked view of TIFF bytes in either byte order.
struct Reader {
    const QByteArray& data;
    bool big = false;

    bool has(qint64 offset, qint64 size) const { return offset >= 0 && size >= 0 && offset + size <= data.size(); }
    uint16_t u16(qint64 at) const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData() + at);
        return big ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
    }
    uint32_t u32(qint64 at) const
    {
        const auto* p = reinterpret_cast<const uint8_t*>(data.constData() + at);
        return big ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                   : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

// Values of one directory entry (SHORT or LONG), empty when out of bounds.
std::vector<uint32_t> entryValues(const Reader& r, qint64 entry)
{
    const uint16_t type = r.u16(entry + 2);
    const uint32_t count = r.u32(entry + 4);
    const int size = type == 3 ? 2 : type == 4 ? 4 : 0;
    if (size == 0 || count == 0 || count > (1u << 20))
        return {};
    const qint64 total = qint64(size) * count;
    const qint64 at = total <= 4 ? entry + 8 : qint64(r.u32(entry + 8));
    if (!r.has(at, total))
        return {};
    std::vector<uint32_t> values(count);
    for (uint32_t i = 0; i < count; ++i)
        values[i] = size == 2 ? r.u16(at + 2 * qint64(i)) : r.u32(at + 4 * qint64(i));
    return values;
}

QImage readBaselineTIFF(const QByteArray& data)
{
    if (data.size() < 8)
        return {};
    Reader r{data};
    if (data.startsWith("MM"))
        r.big = true;
    else if (!data.startsWith("II"))
        return {};
    if (r.u16(2) != 42)
        return {};
    const qint64 ifd = r.u32(4);
    if (!r.has(ifd, 2))
        return {};
    const int entries = r.u16(ifd);
    if (!r.has(ifd + 2, qint64(entries) * 12))
        return {};
    std::map<uint16_t, std::vector<uint32_t>> tags;
    for (int i = 0; i < entries; ++i) {
        const qint64 entry = ifd + 2 + qint64(i) * 12;
        tags[r.u16(entry)] = entryValues(r, entry);
    }
    auto one = [&](uint16_t tag, uint32_t fallback) {
        const auto it = tags.find(tag);
        return it == tags.end() || it->second.empty() ? fallback : it->second.front();
    };
    const uint32_t width = one(256, 0);
    const uint32_t height = one(257, 0);
    const uint32_t samples = one(277, 1);
    const uint32_t rowsPerStrip = std::max<uint32_t>(1, std::min(one(278, height), height ? height : 1));
    if (width == 0 || height == 0 || width > 16384 || height > 16384 || (samples != 3 && samples != 4)
        || one(258, 8) != 8 || one(259, 1) != 1 || one(262, 2) != 2 || one(284, 1) != 1)
        return {};
    const std::vector<uint32_t> offsets = tags[273];
    const std::vector<uint32_t> counts = tags[279];
    const qint64 rowBytes = qint64(width) * samples;
    const size_t strips = (height + rowsPerStrip - 1) / rowsPerStrip;
    if (offsets.size() < strips)
        return {};
    QImage image(int(width), int(height), samples == 4 ? QImage::Format_RGBA8888 : QImage::Format_RGB888);
    if (image.isNull())
        return {};
    for (uint32_t y = 0; y < height; ++y) {
        const size_t strip = y / rowsPerStrip;
        const qint64 at = qint64(offsets[strip]) + qint64(y % rowsPerStrip) * rowBytes;
        if (!r.has(at, rowBytes) || (strip < counts.size() && qint64(y % rowsPerStrip + 1) * rowBytes > counts[strip]))
            return {};
        std::memcpy(image.scanLine(int(y)), data.constData() + at, size_t(rowBytes));
    }
    return image;
}

} // namespace

QByteArray tiffRepresentation(const QImage& source)
{
    if (source.isNull())
        return {};
    const QImage image = source.convertToFormat(QImage::Format_RGBA8888);
    const uint32_t width = uint32_t(image.width());
    const uint32_t height = uint32_t(image.height());
    const uint32_t pixelBytes = width * height * 4;
    const int entries = 11;
    const uint32_t ifd = 8;
    const uint32_t bitsAt = ifd + 2 + entries * 12 + 4;
    const uint32_t pixelsAt = bitsAt + 8;

    QByteArray out("II*\0", 4);
    put32(out, ifd);
    put16(out, entries);
    auto entry = [&](uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        put16(out, tag);
        put16(out, type);
        put32(out, count);
        if (type == 3 && count == 1) {
            put16(out, uint16_t(value));
            put16(out, 0);
        } else {
            put32(out, value);
        }
    };
    entry(256, 4, 1, width);     // width
    entry(257, 4, 1, height);    // height
    entry(258, 3, 4, bitsAt);    // 8 bits per sample, 4 samples
    entry(259, 3, 1, 1);         // no compression
    entry(262, 3, 1, 2);         // RGB
    entry(273, 4, 1, pixelsAt);  // one strip
    entry(277, 3, 1, 4);         // samples per pixel
    entry(278, 4, 1, height);    // rows per strip
    entry(279, 4, 1, pixelBytes);
    entry(284, 3, 1, 1);         // chunky
    entry(338, 3, 1, 2);         // unassociated alpha
    put32(out, 0);               // no further directory
    for (int i = 0; i < 4; ++i)
        put16(out, 8);
    for (uint32_t y = 0; y < height; ++y)
        out.append(reinterpret_cast<const char*>(image.constScanLine(int(y))), int(width * 4));
    return out;
}

QImage imageWithData(const QByteArray& data)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull())
        image = readBaselineTIFF(data);
    return image;
}

QImage imageWithContentsOfFile(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // Pictures of the working folder are small; refuse anything absurd.
    if (file.size() > (512ll << 20))
        return {};
    return imageWithData(file.readAll());
}

/*
 * Converts images and raw ARGB bytes into newly created pixel buffers, and translates between
 * bitmap-info words and pixel-format codes. An image's layout word is first mapped to a format
 * code, which then picks a plain row copy, a per-pixel byte rotation, or a redraw through a canvas
 * for layouts that cannot be copied directly. The functions share no state, and a null result
 * means the input was rejected or the buffer could not be created.
 */
#include "PixelBufferTools.h"

#include "VEImageTexture.h"

#include "platform/media/PixelBuffer.h"

#include <QPainter>

#include <cmath>
#include <cstring>

namespace {

using IT = VEImageTexture;

// Rewrites every 32-bit pixel of a row with `f` applied to it as a little-endian word.
template <class F>
void mapRow(const uint8_t* from, uint8_t* to, int pixels, F f)
{
    for (int x = 0; x < pixels; ++x) {
        uint32_t v;
        // memcpy reads and writes the word without requiring the row pointers to be aligned.
        std::memcpy(&v, from + size_t(x) * 4, 4);
        v = f(v);
        std::memcpy(to + size_t(x) * 4, &v, 4);
    }
}

// In a little-endian word the first byte in memory is the lowest, so rotating left moves each byte
// one address up and wraps the fourth to the front: 0xAABBGGRR becomes 0xBBGGRRAA.
uint32_t rotl8(uint32_t v)
{
    return (v << 8) | (v >> 24);
}

// The reverse of rotl8: the first byte in memory moves to the end, so 0xRRGGBBAA becomes
// 0xAARRGGBB.
uint32_t rotr8(uint32_t v)
{
    return (v >> 8) | (v << 24);
}

uint32_t swapBytes(uint32_t v)
{
    return __builtin_bswap32(v);
}

std::shared_ptr<media::PixelBuffer> newBuffer(int w, int h, media::PixelFormatType format)
{
    return media::PixelBuffer::create(w, h, format, 16);
}

} // namespace

uint32_t PixelBufferTools::pixelFormatTypeForBitmapInfo(uint32_t info)
{
    // The low four bits hold the alpha placement. Everything above them is compared as the byte
    // order, so an extra flag there makes the order unrecognised and yields k32ARGB.
    const uint32_t alpha = info & 0x0F, order = info & ~0x0Fu;
    const bool first = alpha == IT::AlphaPremultipliedFirst || alpha == IT::AlphaFirst || alpha == IT::AlphaNoneSkipFirst;
    const bool last = alpha == IT::AlphaPremultipliedLast || alpha == IT::AlphaLast || alpha == IT::AlphaNoneSkipLast;
    if (!first && !last && alpha != IT::AlphaNone)
        return k8Indexed;
    const bool none = order == IT::ByteOrderDefault, little = order == IT::ByteOrder32Little,
               big = order == IT::ByteOrder32Big;
    if (!none && !little && !big)
        return k32ARGB;
    // The placement describes the word and the order its storage: alpha first in a little-endian
    // word lies last in memory, giving B, G, R, A.
    if (first)
        return little ? k32BGRA : k32ARGB;
    if (last)
        return little ? k32ABGR : k32RGBA;
    return little ? k24BGR : k24RGB;
}

// Gives one fixed alpha mode for each format, so a round trip from a bitmap info keeps the channel
// order but may change whether alpha is premultiplied or skipped.
uint32_t PixelBufferTools::bitmapInfoForPixelFormatType(uint32_t format)
{
    switch (format) {
    case k8Indexed:
        return IT::AlphaOnly;
    case k32ARGB:
        return IT::ByteOrder32Big | IT::AlphaNoneSkipFirst;
    case k32ABGR:
        return IT::ByteOrder32Little | IT::AlphaPremultipliedLast;
    case k32RGBA:
        return IT::ByteOrder32Big | IT::AlphaPremultipliedLast;
    case k32BGRA:
        return IT::ByteOrder32Little | IT::AlphaNoneSkipFirst;
    default:
        return 0;
    }
}

bool PixelBufferTools::enableEncodeAccelerationForImage(const QImage& image)
{
    if (image.isNull())
        return false;
    const uint32_t f = pixelFormatTypeForBitmapInfo(IT::layoutOfImage(image).bitmapInfo);
    return f == k32ARGB || f == k32ABGR || f == k32BGRA || f == k32RGBA;
}

// Only the byte order counts here, since the mask drops the low eight bits; where the alpha sits
// does not change the answer.
uint32_t PixelBufferTools::pixelFormatTypeForImage(const QImage& image)
{
    return (IT::layoutOfImage(image).bitmapInfo & ~0xFFu) == IT::ByteOrder32Little ? k32BGRA : k32ARGB;
}

std::shared_ptr<media::PixelBuffer> PixelBufferTools::pixelBufferFromImage(const QImage& image)
{
    const int w = image.width(), h = image.height();
    // The shorter side decides: 10 x 500 is refused, 11 x 11 is accepted.
    if (image.isNull() || std::min(w, h) < 11)
        return nullptr;
    const IT::Layout layout = IT::layoutOfImage(image);
    // Other pixel depths get format 0 and so take the default case, because the direct copies read
    // four bytes per pixel.
    const uint32_t format = layout.bitsPerPixel == 32 ? pixelFormatTypeForBitmapInfo(layout.bitmapInfo) : 0;
    // Copies the image row by row into a new buffer; f rearranges the bytes of each pixel, and a
    // null f means they already have the right order.
    auto copyAs = [&](media::PixelFormatType type, uint32_t (*f)(uint32_t)) -> std::shared_ptr<media::PixelBuffer> {
        auto buffer = newBuffer(w, h, type);
        if (!buffer)
            return nullptr;
        buffer->lockBaseAddress();
        const size_t row = size_t(w) * 4;
        for (int y = 0; y < h; ++y) {
            // The buffer's rows may be longer than w * 4 bytes, so each row start is computed from
            // bytesPerRow.
            uint8_t* dst = buffer->baseAddress() + size_t(y) * buffer->bytesPerRow();
            if (f)
                mapRow(image.constScanLine(y), dst, w, f);
            else
                std::memcpy(dst, image.constScanLine(y), row);
        }
        buffer->unlockBaseAddress();
        return buffer;
    };
    switch (format) {
    case k32BGRA:
        return copyAs(media::PixelFormatType::BGRA32, nullptr);
    case k32ARGB:
        return copyAs(media::PixelFormatType::ARGB32, nullptr);
    case k32RGBA:
        // Bytes R, G, B, A become A, R, G, B: each pixel keeps its own alpha.
        return copyAs(media::PixelFormatType::ARGB32, rotl8);
    case k32ABGR:
        // Bytes A, B, G, R become B, G, R, A.
        return copyAs(media::PixelFormatType::BGRA32, rotr8);
    default:
        return pixelBufferFromCGImage(image, QSizeF(w, h));
    }
}

std::shared_ptr<media::PixelBuffer> PixelBufferTools::pixelBufferFromCGImage(const QImage& image, const QSizeF& size)
{
    const double fw = std::trunc(size.width()), fh = std::trunc(size.height());
    // Written as a negated test so that NaN is refused too. Sizes are cut to whole pixels first:
    // 640.9 becomes 640, and 0.8 becomes 0 and fails.
    if (!(fw >= 1 && fh >= 1 && fw <= 16384 && fh <= 16384))
        return nullptr;
    const int w = int(fw), h = int(fh);
    auto buffer = newBuffer(w, h, media::PixelFormatType::ARGB32);
    if (!buffer)
        return nullptr;
    // The canvas has no alpha channel, so transparent parts of the image blend onto black and each
    // resulting pixel has alpha FF. A null image gives a plain black buffer.
    QImage canvas(w, h, QImage::Format_RGB32);
    canvas.fill(Qt::black);
    if (!image.isNull()) {
        // The inner block ends the painter before the canvas rows are read.
        QPainter painter(&canvas);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, w, h), image);
    }
    buffer->lockBaseAddress();
    // RGB32 words are 0xFFRRGGBB: bytes B, G, R, FF; swapped they are FF, R, G, B.
    for (int y = 0; y < h; ++y)
        mapRow(canvas.constScanLine(y), buffer->baseAddress() + size_t(y) * buffer->bytesPerRow(), w, swapBytes);
    buffer->unlockBaseAddress();
    return buffer;
}

std::shared_ptr<media::PixelBuffer> PixelBufferTools::pixelBufferWithARGBData(const QByteArray& argb, const QSizeF& size)
{
    const double fw = std::trunc(size.width()), fh = std::trunc(size.height());
    if (!(fw >= 1 && fh >= 1 && fw <= 16384 && fh <= 16384))
        return nullptr;
    const int w = int(fw), h = int(fh);
    const size_t row = size_t(w) * 4;
    // The input rows are taken as tightly packed: 4 x 2 pixels need 32 bytes. Surplus bytes at the
    // end are ignored.
    if (size_t(argb.size()) < row * size_t(h))
        return nullptr;
    auto buffer = newBuffer(w, h, media::PixelFormatType::ARGB32);
    if (!buffer)
        return nullptr;
    buffer->lockBaseAddress();
    for (int y = 0; y < h; ++y)
        std::memcpy(buffer->baseAddress() + size_t(y) * buffer->bytesPerRow(), argb.constData() + size_t(y) * row, row);
    buffer->unlockBaseAddress();
    return buffer;
}

#pragma once
// Pixel buffers out of images and ARGB bytes, and the mapping between
// bitmap layouts (bitmap-info words, see VEImageTexture) and pixel-format
// codes. Buffers are 32ARGB (bytes A, R, G, B) or 32BGRA; every pixel keeps
// its own alpha, and a buffer made over bytes holds its own copy of them.

#include <QByteArray>
#include <QImage>
#include <QSizeF>

#include <cstdint>
#include <memory>

namespace media {
class PixelBuffer;
}

class PixelBufferTools {
public:
    PixelBufferTools() = delete;

    // Pixel-format codes of the mapping.
    enum : uint32_t {
        k32ARGB = 32,
        k32BGRA = 0x42475241,  // 'BGRA'
        k32ABGR = 0x41424752,  // 'ABGR'
        k32RGBA = 0x52474241,  // 'RGBA'
        k24RGB = 24,
        k24BGR = 0x32344247,   // '24BG'
        k8Indexed = 8,
    };

    static uint32_t pixelFormatTypeForBitmapInfo(uint32_t bitmapInfo);
    // The bitmap info of the five 32-bit and indexed formats; 0 for others.
    static uint32_t bitmapInfoForPixelFormatType(uint32_t pixelFormat);
    // The image's layout maps to a 32-bit format.
    static bool enableEncodeAccelerationForImage(const QImage& image);
    // 32BGRA for 32-bit little-endian layouts, else 32ARGB.
    static uint32_t pixelFormatTypeForImage(const QImage& image);

    // A buffer of the image's pixels (32BGRA or 32ARGB); none for an image under 11 pixels on a side.
    static std::shared_ptr<media::PixelBuffer> pixelBufferFromImage(const QImage& image);
    // A 32ARGB buffer of the size (whole pixels) with the image drawn over it on black, scaled to fill.
    static std::shared_ptr<media::PixelBuffer> pixelBufferFromCGImage(const QImage& image, const QSizeF& size);
    // A 32ARGB buffer of width × height × 4 ARGB bytes (its own copy); none when the bytes are too few.
    static std::shared_ptr<media::PixelBuffer> pixelBufferWithARGBData(const QByteArray& argb, const QSizeF& size);
};

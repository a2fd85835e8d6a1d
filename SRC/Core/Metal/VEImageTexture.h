#pragma once
// Conversions between images and textures: every image the pipeline takes
// in (texture sources, masks, look-up tables) and every snapshot it gives
// out. Textures made here are plain textures of the shared device (usage
// read, write and render target), one texture pixel per image pixel, row 0
// the image's top row. The pipeline works on premultiplied pixels, so an
// image with straight alpha is premultiplied on the way in.
//
// An image's layout is described by a bitmap-info word: the alpha kind in
// the low five bits (0 none, 1 premultiplied last, 2 premultiplied first, 3
// last, 4 first, 5 none-skip-last, 6 none-skip-first, 7 alpha only), bit 8
// for float components and the byte order in bits 12 to 14 (0 default,
// 0x1000 16-bit little, 0x2000 32-bit little, 0x3000 16-bit big, 0x4000
// 32-bit big).

#include "platform/gpu/GPUTypes.h"

#include <QImage>
#include <QRectF>

class VEImageTexture {
public:
    VEImageTexture() = delete;

    enum : uint32_t {
        AlphaNone = 0, AlphaPremultipliedLast = 1, AlphaPremultipliedFirst = 2, AlphaLast = 3, AlphaFirst = 4,
        AlphaNoneSkipLast = 5, AlphaNoneSkipFirst = 6, AlphaOnly = 7, AlphaMask = 0x1F,
        FloatComponents = 0x100,
        ByteOrderDefault = 0, ByteOrder16Little = 0x1000, ByteOrder32Little = 0x2000, ByteOrder16Big = 0x3000,
        ByteOrder32Big = 0x4000, ByteOrderMask = 0x7000,
    };
    // The layout of an image as a bitmap-info word and its bits per pixel
    // and per component; formats that no word describes give 0 and 0 bits.
    struct Layout {
        uint32_t bitmapInfo = 0;
        int bitsPerPixel = 0;
        int bitsPerComponent = 0;
    };
    static Layout layoutOfImage(const QImage& image);

    // A texture holding the image: laid out as BGRA (32-bit little, alpha
    // first) or RGBA (default or 32-bit big, alpha last) with packed rows
    // its bytes go as they are; every other image is redrawn into RGBA. None
    // for an image without pixels.
    static gpu::TexturePtr texture(const QImage& image);
    // The same by the general route only.
    static gpu::TexturePtr old_texture(const QImage& image);
    // The pixel format matching a layout (0 when none does), and -1 when the
    // bytes sit one byte ahead of it (the alpha byte on the other side).
    static uint32_t mtl_formatType(uint32_t bitmapInfo);
    static int mtl_bytesOffset(uint32_t bitmapInfo);

    // An image of the whole texture, or a null image for none or an unreadable format.
    static QImage imageWithTexture(const gpu::TexturePtr& texture);
    // An image of a rectangle of the texture (texture pixels from the top left, clipped to it).
    static QImage imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect);
    // A copy redrawn as 8-bit RGBA with premultiplied alpha.
    static QImage imageWithAlphaChannel(const QImage& image);
    // The image upside down.
    static QImage getCorrectPositionImage(const QImage& image);
    // The texture's bytes as stored, in an image of the matching kind: BGRA8
    // and RGBA8 (unorm or integer), R8 (unorm or integer) and A8; none for
    // other formats (two-channel ones included) or a texture of no width.
    static QImage ciImageWithTexture(const gpu::TexturePtr& texture);

    // A BGRA8 texture of the image's pixels, premultiplied, for nodes whose
    // kernels want that layout; none for a null image.
    static gpu::TexturePtr textureWithImage(const QImage& image);
};

/*
 * Moves pixels between QImage and textures without keeping any state. On the way in, straight
 * alpha is premultiplied and the layout worked out; bytes that already match a BGRA or RGBA
 * texture are uploaded as they are, and the rest are converted first. On the way out, the
 * texture's pixel format picks the QImage format and the bytes are read straight into it, with a
 * null image for formats that have no counterpart.
 */
#include "VEImageTexture.h"

#include "VEMetalShared.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"

namespace {

const uint32_t kTextureUsage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;

// Only the position of the alpha byte counts, so the skipped-alpha kinds belong here too. First
// means the top byte of the 32-bit pixel; stored little-endian, that is B, G, R, A in memory.
bool alphaFirst(uint32_t kind)
{
    return kind == VEImageTexture::AlphaPremultipliedFirst || kind == VEImageTexture::AlphaFirst
        || kind == VEImageTexture::AlphaNoneSkipFirst;
}

bool alphaLast(uint32_t kind)
{
    return kind == VEImageTexture::AlphaPremultipliedLast || kind == VEImageTexture::AlphaLast
        || kind == VEImageTexture::AlphaNoneSkipLast;
}

// Uploads without converting, so the format must already describe the image's bytes and the image
// must have pixels. Passing bytesPerLine lets padded rows through. Gives null when the device
// makes no texture.
gpu::TexturePtr newTexture(gpu::PixelFormat format, const QImage& image)
{
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(format, uint32_t(image.width()),
                                                                           uint32_t(image.height()), false);
    d.usage = kTextureUsage;
    gpu::TexturePtr texture = VEMetalShared::sharedDevice()->newTexture(d);
    if (texture)
        texture->replaceRegion(gpu::Region::make2D(0, 0, uint32_t(image.width()), uint32_t(image.height())), 0,
                               image.constBits(), size_t(image.bytesPerLine()));
    return texture;
}

// Straight alpha is premultiplied, since every kernel blends premultiplied pixels.
QImage premultiplied(const QImage& image)
{
    // Both conversions keep the byte order, so the result can still be uploaded directly. At alpha
    // 128 a colour (200, 100, 50) becomes about (100, 50, 25). Other formats pass through
    // unchanged.
    switch (image.format()) {
    case QImage::Format_ARGB32:
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    case QImage::Format_RGBA8888:
        return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    default:
        return image;
    }
}

bool hasPixels(const QImage& image)
{
    return !image.isNull() && image.width() > 0 && image.height() > 0;
}

} // namespace

// The ARGB32 family is defined as 32-bit words and so carries a byte order, while the RGBA8888
// family is defined byte by byte and takes the default. Format_ARGB32_Premultiplied gives 0x2000 |
// 2 = 0x2002. An unlisted format gives 0 bits per pixel, which fails the packed tests below and
// leads to a conversion.
VEImageTexture::Layout VEImageTexture::layoutOfImage(const QImage& image)
{
    switch (image.format()) {
    case QImage::Format_ARGB32_Premultiplied:
        return {ByteOrder32Little | AlphaPremultipliedFirst, 32, 8};
    case QImage::Format_ARGB32:
        return {ByteOrder32Little | AlphaFirst, 32, 8};
    case QImage::Format_RGB32:
        return {ByteOrder32Little | AlphaNoneSkipFirst, 32, 8};
    case QImage::Format_RGBA8888_Premultiplied:
        return {ByteOrderDefault | AlphaPremultipliedLast, 32, 8};
    case QImage::Format_RGBA8888:
        return {ByteOrderDefault | AlphaLast, 32, 8};
    case QImage::Format_RGBX8888:
        return {ByteOrderDefault | AlphaNoneSkipLast, 32, 8};
    case QImage::Format_RGB888:
        return {ByteOrderDefault | AlphaNone, 24, 8};
    case QImage::Format_Alpha8:
        return {AlphaOnly, 8, 8};
    case QImage::Format_Grayscale8:
        return {AlphaNone, 8, 8};
    case QImage::Format_RGBA16FPx4_Premultiplied:
        return {ByteOrder16Little | FloatComponents | AlphaPremultipliedLast, 64, 16};
    case QImage::Format_RGBA32FPx4_Premultiplied:
        return {ByteOrder32Little | FloatComponents | AlphaPremultipliedLast, 128, 32};
    default:
        return {};
    }
}

uint32_t VEImageTexture::mtl_formatType(uint32_t info)
{
    const uint32_t kind = info & AlphaMask, order = info & ByteOrderMask;
    // Any bit outside the two masks, such as the float flag in 0x2101, rules the word out, and so
    // does alpha only (7). Of the rest, 0x2002 gives BGRA8 and 0x0001 gives RGBA8; the 16-bit
    // orders give 0.
    if ((info & ~(AlphaMask | ByteOrderMask)) != 0 || kind > AlphaNoneSkipFirst)
        return 0;
    // "No alpha" would be a compressed three-channel format, which this layer has not.
    if (kind == AlphaNone)
        return 0;
    if (order == ByteOrderDefault || order == ByteOrder32Big)
        return uint32_t(gpu::PixelFormat::RGBA8Unorm);
    if (order == ByteOrder32Little)
        return uint32_t(gpu::PixelFormat::BGRA8Unorm);
    return 0;
}

// Word 0x0002 stores A, R, G, B: mtl_formatType answers RGBA8 and this answers -1, because alpha
// comes before red. Unsupported words give 0 as well, so 0 means a match only when mtl_formatType
// is not 0.
int VEImageTexture::mtl_bytesOffset(uint32_t info)
{
    const uint32_t kind = info & AlphaMask, order = info & ByteOrderMask;
    if ((info & ~(AlphaMask | ByteOrderMask)) != 0 || kind > AlphaNoneSkipFirst)
        return 0;
    if ((order == ByteOrderDefault || order == ByteOrder32Big) && alphaFirst(kind))
        return -1;
    if (order == ByteOrder32Little && alphaLast(kind))
        return -1;
    return 0;
}

gpu::TexturePtr VEImageTexture::texture(const QImage& source)
{
    if (!hasPixels(source))
        return nullptr;
    const QImage image = premultiplied(source);
    const Layout l = layoutOfImage(image);
    const uint32_t kind = l.bitmapInfo & AlphaMask, order = l.bitmapInfo & ByteOrderMask;
    // A row must be exactly width × 4 bytes. An image 100 pixels wide over 512-byte rows fails
    // (400 against 512) and takes the general route.
    const bool packed = l.bitsPerPixel == 32 && l.bitsPerComponent == 8 && !(l.bitmapInfo & FloatComponents)
                     && image.bytesPerLine() == qsizetype(image.width()) * 4;
    if (packed && order == ByteOrder32Little && alphaFirst(kind))
        return newTexture(gpu::PixelFormat::BGRA8Unorm, image);
    if (packed && (order == ByteOrderDefault || order == ByteOrder32Big) && alphaLast(kind))
        return newTexture(gpu::PixelFormat::RGBA8Unorm, image);
    // The image no longer has a format that premultiplied() converts, so the same step in
    // old_texture leaves it alone and alpha is not applied twice.
    return old_texture(image);
}

gpu::TexturePtr VEImageTexture::old_texture(const QImage& source)
{
    if (!hasPixels(source))
        return nullptr;
    const QImage image = premultiplied(source);
    const Layout l = layoutOfImage(image);
    const uint32_t kind = l.bitmapInfo & AlphaMask, order = l.bitmapInfo & ByteOrderMask;
    const bool packed = l.bitsPerPixel == 32 && l.bitsPerComponent == 8 && !(l.bitmapInfo & FloatComponents)
                     && image.bytesPerLine() == qsizetype(image.width()) * 4;
    if (packed && ((order == ByteOrder32Little && alphaFirst(kind)) || order == ByteOrder16Little
                   || order == ByteOrder16Big))
        return newTexture(gpu::PixelFormat::BGRA8Unorm, image);
    if (packed && (order == ByteOrderDefault || order == ByteOrder32Big) && alphaLast(kind))
        return newTexture(gpu::PixelFormat::RGBA8Unorm, image);
    // Everything else is drawn into a premultiplied RGBA bitmap.
    return newTexture(gpu::PixelFormat::RGBA8Unorm, image.convertToFormat(QImage::Format_RGBA8888_Premultiplied));
}

QImage VEImageTexture::imageWithTexture(const gpu::TexturePtr& texture)
{
    if (!texture)
        return {};
    return imageWithTexture(texture, QRectF(0, 0, texture->width(), texture->height()));
}

QImage VEImageTexture::imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect)
{
    // A multisampled texture has several values per pixel and cannot be read out directly; it has
    // to be resolved first.
    if (!texture || texture->sampleCount() != 1)
        return {};
    QImage::Format format;
    switch (texture->pixelFormat()) {
    case gpu::PixelFormat::BGRA8Unorm:
        format = QImage::Format_ARGB32_Premultiplied;
        break;
    case gpu::PixelFormat::RGBA8Unorm:
        format = QImage::Format_RGBA8888_Premultiplied;
        break;
    // Both one-channel formats come out as grey here, whereas ciImageWithTexture keeps A8 as an
    // alpha image.
    case gpu::PixelFormat::R8Unorm:
    case gpu::PixelFormat::A8Unorm:
        format = QImage::Format_Grayscale8;
        break;
    default:
        return {};
    }
    // Fractional edges grow outwards before clipping: (0.5, 0.5, 10, 10) becomes (0, 0, 11, 11). A
    // rectangle wholly outside the texture ends up empty and gives a null image.
    const QRect area = rect.toAlignedRect().intersected(QRect(0, 0, int(texture->width()), int(texture->height())));
    if (area.isEmpty())
        return {};
    QImage image(area.size(), format);
    if (image.isNull())
        return {};
    // QImage pads rows to 4 bytes, so a grey row of 10 pixels takes 12; the stride therefore comes
    // from the image and not from the width.
    texture->getBytes(image.bits(), size_t(image.bytesPerLine()),
                      gpu::Region::make2D(uint32_t(area.x()), uint32_t(area.y()), uint32_t(area.width()),
                                          uint32_t(area.height())),
                      0);
    return image;
}

QImage VEImageTexture::imageWithAlphaChannel(const QImage& image)
{
    return image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
}

QImage VEImageTexture::getCorrectPositionImage(const QImage& image)
{
    // Swaps rows top to bottom and leaves left and right as they are.
    return image.mirrored(false, true);
}

QImage VEImageTexture::ciImageWithTexture(const gpu::TexturePtr& texture)
{
    // Height needs no test here: a zero height makes the QImage below null, which is caught there.
    if (!texture || texture->width() == 0 || texture->sampleCount() != 1)
        return {};
    QImage::Format format;
    switch (texture->pixelFormat()) {
    case gpu::PixelFormat::BGRA8Unorm:
        format = QImage::Format_ARGB32_Premultiplied;
        break;
    // Integer and unorm variants store the same bytes and differ only in how a shader reads them,
    // so they share a QImage format.
    case gpu::PixelFormat::RGBA8Unorm:
    case gpu::PixelFormat::RGBA8Uint:
        format = QImage::Format_RGBA8888_Premultiplied;
        break;
    case gpu::PixelFormat::R8Unorm:
    case gpu::PixelFormat::R8Uint:
        format = QImage::Format_Grayscale8;
        break;
    case gpu::PixelFormat::A8Unorm:
        format = QImage::Format_Alpha8;
        break;
    default:
        return {};
    }
    QImage image(int(texture->width()), int(texture->height()), format);
    if (image.isNull())
        return {};
    // getBytes writes pixels only, so this clears the row padding: an R8 row of 5 pixels fills 5
    // of 8 bytes and the other 3 stay 0.
    image.fill(0);
    texture->getBytes(image.bits(), size_t(image.bytesPerLine()),
                      gpu::Region::make2D(0, 0, texture->width(), texture->height()), 0);
    return image;
}

gpu::TexturePtr VEImageTexture::textureWithImage(const QImage& image)
{
    if (!hasPixels(image))
        return nullptr;
    // One conversion does both jobs, premultiplying straight alpha and putting the bytes in B, G,
    // R, A order, so no layout test is needed.
    return newTexture(gpu::PixelFormat::BGRA8Unorm, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

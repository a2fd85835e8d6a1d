#include "VEImageTexture.h"

#include "VEMetalShared.h"

#include "platform/gpu/Device.h"
#include "platform/gpu/Texture.h"

QImage VEImageTexture::imageWithTexture(const gpu::TexturePtr& texture)
{
    if (!texture)
        return {};
    return imageWithTexture(texture, QRectF(0, 0, texture->width(), texture->height()));
}

QImage VEImageTexture::imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect)
{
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
    case gpu::PixelFormat::R8Unorm:
    case gpu::PixelFormat::A8Unorm:
        format = QImage::Format_Grayscale8;
        break;
    default:
        return {};
    }
    const QRect area = rect.toAlignedRect().intersected(QRect(0, 0, int(texture->width()), int(texture->height())));
    if (area.isEmpty())
        return {};
    QImage image(area.size(), format);
    if (image.isNull())
        return {};
    texture->getBytes(image.bits(), size_t(image.bytesPerLine()),
                      gpu::Region::make2D(uint32_t(area.x()), uint32_t(area.y()), uint32_t(area.width()),
                                          uint32_t(area.height())),
                      0);
    return image;
}

gpu::TexturePtr VEImageTexture::textureWithImage(const QImage& image)
{
    if (image.isNull() || image.width() <= 0 || image.height() <= 0)
        return nullptr;
    const QImage bgra = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    gpu::TextureDescriptor d = gpu::TextureDescriptor::texture2DDescriptor(
        gpu::PixelFormat::BGRA8Unorm, uint32_t(bgra.width()), uint32_t(bgra.height()), false);
    d.usage = gpu::TextureUsageShaderRead | gpu::TextureUsageShaderWrite | gpu::TextureUsageRenderTarget;
    gpu::TexturePtr texture = VEMetalShared::sharedDevice()->newTexture(d);
    if (!texture)
        return nullptr;
    texture->replaceRegion(gpu::Region::make2D(0, 0, uint32_t(bgra.width()), uint32_t(bgra.height())), 0,
                           bgra.constBits(), size_t(bgra.bytesPerLine()));
    return texture;
}

#pragma once
// Conversions between images and textures for the pipeline's read-back and
// for the mask and table images the nodes load. Row 0 of a texture is the top
// row of the image; pixels go across unchanged (premultiplied BGRA).

#include "platform/gpu/GPUTypes.h"

#include <QImage>
#include <QRectF>

class VEImageTexture {
public:
    VEImageTexture() = delete;

    // An image of the whole texture, or a null image for none or an unreadable format.
    static QImage imageWithTexture(const gpu::TexturePtr& texture);
    // An image of a rectangle of the texture (in texture pixels, clipped to it).
    static QImage imageWithTexture(const gpu::TexturePtr& texture, const QRectF& rect);
    // A BGRA8 texture of the image's pixels on the shared device (usage read,
    // write and render target); none for a null image.
    static gpu::TexturePtr textureWithImage(const QImage& image);
};

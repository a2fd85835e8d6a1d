/*
 * Checks how pictures move between QImage, GPU textures and pixel buffers by building small images
 * with known pixels and reading the stored bytes back. The texture tests first fix how a bitmap
 * layout maps to a format, then upload images with IT::texture, read them through textureBytes,
 * and finally turn textures back into images. The pixel buffer tests do the same for
 * PixelBufferTools: first the layout mappings, then the bytes in the buffers. Each test makes its
 * own pictures, so none depends on another having run.
 */
#include "MetalTestSupport.h"

#include "Core/Metal/PixelBufferTools.h"
#include "Core/Metal/VEImageTexture.h"

#include "platform/media/PixelBuffer.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace metaltest;

namespace {

using IT = VEImageTexture;

// Reads the region at level 0 into tightly packed rows, with a pitch of exactly width ×
// pixelBytes. Callers rely on that when they compare with memcmp or index pixels as (y * width +
// x) * 4.
std::vector<uint8_t> textureBytes(const gpu::TexturePtr& t)
{
    std::vector<uint8_t> bytes(size_t(t->width()) * t->height() * t->pixelBytes());
    t->getBytes(bytes.data(), size_t(t->width()) * t->pixelBytes(), gpu::Region::make2D(0, 0, t->width(), t->height()),
                0);
    return bytes;
}

TEST(ImageTextureTest, FormatTableOfBitmapLayouts)
{
    const uint32_t first[] = {IT::AlphaPremultipliedFirst, IT::AlphaFirst, IT::AlphaNoneSkipFirst};
    const uint32_t last[] = {IT::AlphaPremultipliedLast, IT::AlphaLast, IT::AlphaNoneSkipLast};
    // The format follows the byte order alone, while the offset also depends on where alpha sits.
    // 32Little gives 80 for both alpha groups, but its offset is 0 only with alpha first and -1
    // with alpha last. The default order is the other way round: 0 only with alpha last.
    for (uint32_t a : first) {
        EXPECT_EQ(IT::mtl_formatType(IT::ByteOrderDefault | a), 70u);
        EXPECT_EQ(IT::mtl_bytesOffset(IT::ByteOrderDefault | a), -1);
        EXPECT_EQ(IT::mtl_formatType(IT::ByteOrder32Little | a), 80u);
        EXPECT_EQ(IT::mtl_bytesOffset(IT::ByteOrder32Little | a), 0);
        EXPECT_EQ(IT::mtl_formatType(IT::ByteOrder32Big | a), 70u);
        EXPECT_EQ(IT::mtl_bytesOffset(IT::ByteOrder32Big | a), -1);
        EXPECT_EQ(IT::mtl_formatType(IT::ByteOrder16Little | a), 0u);
    }
    for (uint32_t a : last) {
        EXPECT_EQ(IT::mtl_formatType(IT::ByteOrderDefault | a), 70u);
        EXPECT_EQ(IT::mtl_bytesOffset(IT::ByteOrderDefault | a), 0);
        EXPECT_EQ(IT::mtl_formatType(IT::ByteOrder32Little | a), 80u);
        EXPECT_EQ(IT::mtl_bytesOffset(IT::ByteOrder32Little | a), -1);
        EXPECT_EQ(IT::mtl_formatType(IT::ByteOrder16Big | a), 0u);
    }
    EXPECT_EQ(IT::mtl_formatType(IT::AlphaOnly), 0u);
    EXPECT_EQ(IT::mtl_formatType(IT::ByteOrder32Little | IT::FloatComponents | IT::AlphaFirst), 0u);
    // The float flag changes the offset: the default order with AlphaFirst gives -1 without it, in
    // the loop above, and 0 with it.
    EXPECT_EQ(IT::mtl_bytesOffset(IT::ByteOrderDefault | IT::FloatComponents | IT::AlphaFirst), 0);
    EXPECT_EQ(IT::mtl_formatType(IT::ByteOrder32Little | IT::AlphaNone), 0u);
}

TEST(ImageTextureTest, DirectRouteKeepsBytesOthersAreRedrawn)
{
    // Screen layout (BGRA, premultiplied first): the same bytes in a BGRA texture.
    QImage bgra(5, 3, QImage::Format_ARGB32_Premultiplied);
    bgra.fill(qRgba(0, 0, 0, 0));
    // A single non-clear pixel in the last corner makes a wrong pitch, row order or channel order
    // visible.
    bgra.setPixel(4, 2, qPremultiply(qRgba(200, 100, 50, 128)));
    auto t = IT::texture(bgra);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelFormat(), gpu::PixelFormat::BGRA8Unorm);
    // Comparing 60 bytes in one go works because QImage aligns rows to 4 bytes, so rows of 4-byte
    // pixels have no padding.
    EXPECT_EQ(std::memcmp(textureBytes(t).data(), bgra.constBits(), 5 * 3 * 4), 0);

    // RGBA, premultiplied last: RGBA texture, same bytes.
    QImage rgba = bgra.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    t = IT::texture(rgba);
    EXPECT_EQ(t->pixelFormat(), gpu::PixelFormat::RGBA8Unorm);
    EXPECT_EQ(std::memcmp(textureBytes(t).data(), rgba.constBits(), 5 * 3 * 4), 0);

    // Straight alpha goes in premultiplied.
    QImage straight(2, 2, QImage::Format_ARGB32);
    straight.fill(qRgba(255, 0, 0, 128));
    t = IT::texture(straight);
    const auto s = textureBytes(t);
    EXPECT_EQ(t->pixelFormat(), gpu::PixelFormat::BGRA8Unorm);
    // Red is byte 2 in BGRA: 255 × 128 / 255 = 128, with one level allowed for rounding. Alpha is
    // not scaled, so it must match exactly.
    EXPECT_NEAR(s[2], 128, 1);
    EXPECT_EQ(s[3], 128);

    // 24-bit RGB: redrawn into RGBA with alpha 255.
    QImage rgb(3, 2, QImage::Format_RGB888);
    rgb.fill(QColor(10, 20, 30));
    t = IT::texture(rgb);
    ASSERT_TRUE(t);
    EXPECT_EQ(t->pixelFormat(), gpu::PixelFormat::RGBA8Unorm);
    const auto redrawn = textureBytes(t);
    EXPECT_EQ((std::vector<uint8_t>(redrawn.begin(), redrawn.begin() + 4)), (std::vector<uint8_t>{10, 20, 30, 255}));

    // Rows with slack: redrawn, not uploaded with the wrong pitch.
    std::vector<uint8_t> slack(3 * (4 * 4 + 8), 0);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) {
            uint8_t* p = &slack[size_t(y) * 24 + size_t(x) * 4];
            p[0] = uint8_t(x * 40), p[1] = uint8_t(y * 60), p[2] = 7, p[3] = 255;
        }
    // This QImage constructor wraps the caller's memory without copying it, so slack has to
    // outlive padded.
    const QImage padded(slack.data(), 4, 3, 24, QImage::Format_ARGB32_Premultiplied);
    t = IT::texture(padded);
    EXPECT_EQ(t->pixelFormat(), gpu::PixelFormat::RGBA8Unorm);
    const auto p = textureBytes(t);
    // The result is RGBA, so blue moves from source byte 0 to byte 2: 3 × 40 = 120. Had the rows
    // been taken as 16 bytes apart, this pixel would come from source byte 44, which lies in the
    // slack of row 1 and is 0.
    EXPECT_EQ(p[(2 * 4 + 3) * 4 + 2], 120);  // blue of (3, 2)
    EXPECT_EQ(p[(2 * 4 + 3) * 4 + 1], 120);  // green of (3, 2)

    EXPECT_FALSE(IT::texture(QImage()));
    EXPECT_FALSE(IT::texture(QImage(0, 4, QImage::Format_ARGB32)));
}

TEST(ImageTextureTest, ImagesBackFromTextures)
{
    QImage picture(6, 4, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            picture.setPixel(x, y, qRgb(x * 40, y * 60, 90));
    const auto t = IT::texture(picture);
    const QImage back = IT::imageWithTexture(t);
    ASSERT_EQ(back.size(), QSize(6, 4));
    EXPECT_EQ(back.pixel(5, 0), picture.pixel(5, 0));  // upright
    EXPECT_EQ(back.pixel(0, 3), picture.pixel(0, 3));
    // The rectangle spans x from 4 to 9 but the texture ends at 6, so the part is clipped to 2 ×
    // 2, and its pixel (1, 1) is (5, 2) of the whole.
    const QImage part = IT::imageWithTexture(t, QRectF(4, 1, 5, 2));
    ASSERT_EQ(part.size(), QSize(2, 2));
    EXPECT_EQ(part.pixel(1, 1), picture.pixel(5, 2));
    // The result is flipped top to bottom: its first row is the picture's last.
    EXPECT_EQ(IT::getCorrectPositionImage(picture).pixel(0, 0), picture.pixel(0, 3));
    EXPECT_EQ(IT::imageWithAlphaChannel(picture).format(), QImage::Format_RGBA8888_Premultiplied);
    const QImage raw = IT::ciImageWithTexture(t);
    EXPECT_EQ(raw.format(), QImage::Format_ARGB32_Premultiplied);
    EXPECT_EQ(raw.pixel(3, 2), picture.pixel(3, 2));
    // A two-channel texture has no image form here, and the answer is a null image.
    auto rg = gpu::TextureDescriptor::texture2DDescriptor(gpu::PixelFormat::RG8Unorm, 2, 2, false);
    EXPECT_TRUE(IT::ciImageWithTexture(VEMetalShared::sharedDevice()->newTexture(rg)).isNull());
}

TEST(PixelBufferToolsTest, FormatMappings)
{
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForBitmapInfo(8194), PixelBufferTools::k32BGRA);
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForBitmapInfo(16385), PixelBufferTools::k32RGBA);
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForBitmapInfo(0), PixelBufferTools::k24RGB);
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForBitmapInfo(7), PixelBufferTools::k8Indexed);
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForBitmapInfo(IT::ByteOrder32Little | IT::AlphaLast),
              PixelBufferTools::k32ABGR);
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForBitmapInfo(IT::ByteOrder32Little), PixelBufferTools::k24BGR);
    // A 16-bit order still yields a pixel buffer type here, whereas mtl_formatType answers 0 for
    // the same layout.
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForBitmapInfo(IT::ByteOrder16Little | IT::AlphaFirst),
              PixelBufferTools::k32ARGB);
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForBitmapInfo(IT::ByteOrder32Big | IT::AlphaNoneSkipFirst),
              PixelBufferTools::k32ARGB);
    EXPECT_EQ(PixelBufferTools::bitmapInfoForPixelFormatType(PixelBufferTools::k8Indexed), 7u);
    EXPECT_EQ(PixelBufferTools::bitmapInfoForPixelFormatType(PixelBufferTools::k32ARGB), 16390u);
    EXPECT_EQ(PixelBufferTools::bitmapInfoForPixelFormatType(PixelBufferTools::k32ABGR), 8193u);
    EXPECT_EQ(PixelBufferTools::bitmapInfoForPixelFormatType(PixelBufferTools::k32RGBA), 16385u);
    // The two mappings are not inverses for each type: 8194 maps to k32BGRA above, yet k32BGRA
    // maps back to 8198. 16385 and 7 do survive the round trip.
    EXPECT_EQ(PixelBufferTools::bitmapInfoForPixelFormatType(PixelBufferTools::k32BGRA), 8198u);
    EXPECT_FALSE(PixelBufferTools::enableEncodeAccelerationForImage(QImage()));
    EXPECT_TRUE(PixelBufferTools::enableEncodeAccelerationForImage(QImage(2, 2, QImage::Format_RGBA8888)));
    EXPECT_FALSE(PixelBufferTools::enableEncodeAccelerationForImage(QImage(2, 2, QImage::Format_RGB888)));
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForImage(QImage(2, 2, QImage::Format_RGB32)), PixelBufferTools::k32BGRA);
    // An RGBA8888 image is given the ARGB type, so its bytes are reordered on the way into a
    // buffer, as the next test checks.
    EXPECT_EQ(PixelBufferTools::pixelFormatTypeForImage(QImage(2, 2, QImage::Format_RGBA8888)),
              PixelBufferTools::k32ARGB);
}

TEST(PixelBufferToolsTest, BuffersKeepEachPixelsOwnAlpha)
{
    // A width of 10 is refused here while 11 is accepted below, so the pictures given to
    // pixelBufferFromImage in this test stay at 11 or more on both sides.
    EXPECT_FALSE(PixelBufferTools::pixelBufferFromImage(QImage(10, 500, QImage::Format_ARGB32_Premultiplied)));

    // RGBA with a different alpha per pixel: A, R, G, B of the same pixel.
    QImage rgba(11, 12, QImage::Format_RGBA8888);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 11; ++x)
            rgba.setPixelColor(x, y, QColor(x * 20, y * 20, 77, 100 + x + y));
    auto buffer = PixelBufferTools::pixelBufferFromImage(rgba);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->pixelFormatType(), media::PixelFormatType::ARGB32);
    for (int y : {0, 5, 11})
        for (int x : {0, 6, 10}) {
            // Rows are stepped by the buffer's own bytesPerRow, which need not equal width × 4.
            const uint8_t* p = buffer->baseAddress() + size_t(y) * buffer->bytesPerRow() + size_t(x) * 4;
            EXPECT_EQ(p[0], 100 + x + y) << x << "," << y;
            EXPECT_EQ(p[1], x * 20);
            EXPECT_EQ(p[2], y * 20);
            EXPECT_EQ(p[3], 77);
        }

    // The screen layout is copied as BGRA.
    QImage screen(12, 11, QImage::Format_ARGB32_Premultiplied);
    screen.fill(qRgba(1, 2, 3, 255));
    buffer = PixelBufferTools::pixelBufferFromImage(screen);
    EXPECT_EQ(buffer->pixelFormatType(), media::PixelFormatType::BGRA32);
    EXPECT_EQ(buffer->baseAddress()[2], 1);

    // 24-bit RGB: drawn into 32ARGB on black at its own size.
    QImage rgb(13, 11, QImage::Format_RGB888);
    rgb.fill(QColor(40, 50, 60));
    buffer = PixelBufferTools::pixelBufferFromImage(rgb);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->pixelFormatType(), media::PixelFormatType::ARGB32);
    EXPECT_EQ(buffer->size(), QSize(13, 11));
    // The last column of a middle row, which a wrong width or pitch would miss.
    const uint8_t* q = buffer->baseAddress() + 5 * buffer->bytesPerRow() + 12 * 4;
    EXPECT_EQ((std::vector<uint8_t>(q, q + 4)), (std::vector<uint8_t>{255, 40, 50, 60}));

    // No image: black.
    buffer = PixelBufferTools::pixelBufferFromCGImage(QImage(), QSizeF(4.8, 3.2));
    EXPECT_EQ(buffer->size(), QSize(4, 3));
    EXPECT_EQ(buffer->baseAddress()[1], 0);

    // Over ARGB bytes: the buffer holds its own copy; too few bytes give none.
    QByteArray argb(3 * 2 * 4, char(9));
    buffer = PixelBufferTools::pixelBufferWithARGBData(argb, QSizeF(3, 2));
    ASSERT_TRUE(buffer);
    // Overwriting the source after the call shows that the buffer does not follow later changes to
    // it.
    argb.fill(char(1));
    EXPECT_EQ(buffer->baseAddress()[5], 9);
    // 3 × 2 pixels need 24 bytes, so 20 are refused.
    EXPECT_FALSE(PixelBufferTools::pixelBufferWithARGBData(argb.left(20), QSizeF(3, 2)));
}

} // namespace

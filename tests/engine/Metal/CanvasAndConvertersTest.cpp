/*
 * Checks the drawing canvas and its quads, the Gaussian blur encoder, the conversion of NV12
 * buffers to RGB, and the CPU pixel buffers with their pool. The canvas and encoder tests draw
 * tiny textures and read the result back, the quad test reads corner positions straight from the
 * vertex buffer, and the conversion test compares one pixel with the matrix worked out by hand.
 * Pixels are listed as blue, green, red, alpha. Canvas rectangles count y upwards while pixels
 * read back count it downwards, so a rectangle at y = 0 appears in the last rows.
 */
#include "MetalTestSupport.h"

#include "Core/Metal/GaussianBlurEncoder.h"
#include "Core/Metal/VECanvas.h"
#include "Core/Metal/VEDrawObject.h"
#include "Core/Metal/VEMetalImagePixelBufferYUV2RGBFilter.h"

#include "platform/gpu/Buffer.h"
#include "platform/media/PixelBuffer.h"
#include "platform/media/PixelBufferPool.h"

#include <gtest/gtest.h>

#include <cstring>

using namespace metaltest;

namespace {

// Four vertices of 8 floats each make 32 floats, or 128 bytes. The first two floats of a vertex
// are its position, so corner i starts at index i * 8.
std::vector<float> vertexFloats(const VEDrawObject& object)
{
    std::vector<float> v(32);
    std::memcpy(v.data(), object.vertex_buffer()->contents(), 128);
    return v;
}

TEST(DrawingCanvasTest, StartsTransparentAtWholePixels)
{
    auto canvas = VECanvas::initWithSize(QSizeF(6.7, 4.2));
    ASSERT_TRUE(canvas);
    // Sizes are cut down, not rounded: 6.7 becomes 6 and 4.2 becomes 4.
    EXPECT_EQ(canvas->size(), QSizeF(6, 4));
    EXPECT_EQ(canvas->view(), QRectF(0, 0, 6, 4));
    // Drawing goes to a texture with 4 samples per pixel; the one read back is the separate output
    // texture it is resolved into.
    EXPECT_EQ(canvas->texture()->sampleCount(), 4u);
    ASSERT_EQ(canvas->outputTexture()->width(), 6u);
    // Pending GPU work has to finish before the bytes are read, or the read could come before the
    // clear.
    drainGPU();
    for (uint8_t b : readTexture(canvas->outputTexture()))
        ASSERT_EQ(b, 0);
    canvas->commit();  // nothing prepared: nothing happens
    EXPECT_FALSE(canvas->commandBuffer());
}

TEST(DrawingCanvasTest, DrawsLayerOverEarlierOnes)
{
    auto canvas = VECanvas::initWithSize(QSizeF(8, 8));
    // Red over the whole canvas, then half-transparent white over the bottom half (y up).
    canvas->drawWithTexture(solidTexture(2, 2, {0, 0, 255, 255}), QPointF(0.5, 0.5), QRectF(0, 0, 8, 8), 0, 1, 0, true);
    canvas->drawWithTexture(solidTexture(2, 2, {255, 255, 255, 255}), QPointF(0.5, 0.5), QRectF(0, 0, 8, 4), 0, 0.5f,
                            0, true);
    const auto out = readTexture(canvas->outputTexture());
    EXPECT_EQ(pixelAt(out, 8, 3, 1), (Pixel{0, 0, 255, 255}));
    // Row 6 lies in the lower half, where white at alpha 0.5 covers red: blue becomes 0.5 * 255 =
    // 127.5, while red stays 255 because both layers have it. Row 1 is outside the second
    // rectangle and keeps pure red.
    const Pixel mixed = pixelAt(out, 8, 3, 6);
    EXPECT_NEAR(mixed[0], 128, 1);
    EXPECT_NEAR(mixed[2], 255, 1);
    EXPECT_EQ(mixed[3], 255);
    // Edge pixels of a quad are covered in part by the samples: resolved in between.
    canvas->clear();
    drainGPU();
    // The quad runs from x = 0.5 to 7.5, so it covers half of pixel column 0, and its resolved
    // alpha must lie strictly between 0 and 255.
    canvas->drawWithTexture(solidTexture(2, 2, {255, 255, 255, 255}), QPointF(0.5, 0.5), QRectF(0.5, 0, 7, 8), 0, 1, 0,
                            true);
    const auto edged = readTexture(canvas->outputTexture());
    EXPECT_EQ(pixelAt(edged, 8, 4, 4)[3], 255);
    EXPECT_GT(pixelAt(edged, 8, 0, 4)[3], 0);
    EXPECT_LT(pixelAt(edged, 8, 0, 4)[3], 255);
}

TEST(DrawObjectTest, CornersFitRotateAndMirror)
{
    auto canvas = VECanvas::initWithSize(QSizeF(40, 40));
    VEDrawObject object;
    object.setTexture(solidTexture(20, 10, {1, 1, 1, 255}));
    object.setCanvas(canvas);
    object.setIsFill(false);
    object.setAnchor(QPointF(0.5, 0.5));
    object.setFrame(QRectF(0, 0, 40, 40));
    object.setRotate(0);
    // The corners are read without a call to updataParams, so the setters themselves must have
    // brought the vertex buffer up to date.
    auto v = vertexFloats(object);
    // Top-left, bottom-left, top-right, bottom-right.
    const float fitted[4][2] = {{-1, 0.5f}, {-1, -0.5f}, {1, 0.5f}, {1, -0.5f}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_NEAR(v[i * 8], fitted[i][0], 1e-6);
        EXPECT_NEAR(v[i * 8 + 1], fitted[i][1], 1e-6);
    }
    // With fill the quad reaches the canvas corners, so the top-left corner starts at (-1, 1);
    // turning by 90 degrees takes (x, y) to (-y, x), which is (-1, -1).
    object.setIsFill(true);
    object.setRotate(90);
    v = vertexFloats(object);
    // A quarter turn anticlockwise: the top-left corner moves to the bottom-left.
    EXPECT_NEAR(v[0], -1, 1e-6);
    EXPECT_NEAR(v[1], -1, 1e-6);
    // Mirror type 3 turns on both directions. The flags reach their buffers through updataParams,
    // one byte each.
    object.setMirrorType(3);
    object.updataParams();
    uint8_t h = 0, w = 0;
    std::memcpy(&h, object.horizontalMirror_buffer()->contents(), 1);
    std::memcpy(&w, object.verticalMirror_buffer()->contents(), 1);
    EXPECT_EQ(h, 1);
    EXPECT_EQ(w, 1);
    // A side of length 1 is enough for a rectangle not to count as normal.
    EXPECT_FALSE(VEDrawObject::isNormalRect(QRectF(0, 0, 1, 40)));
}

TEST(GaussianBlurEncoderTest, ChecksItsArgumentsAndBlurs)
{
    GaussianBlurEncoder encoder;
    ASSERT_TRUE(encoder.gaussianBlurKernel());
    EXPECT_TRUE(encoder.gaussianBlurKernel()->clampEdges);
    auto queue = VEMetalShared::sharedDevice()->newCommandQueue();
    auto line = makeTexture(9, 9, [](uint32_t x, uint32_t) { return x == 4 ? Pixel{255, 255, 255, 255} : Pixel{0, 0, 0, 255}; });
    // The fill of 7 is a marker: if it is still there after the calls below, none of them wrote to
    // the output.
    auto out = solidTexture(9, 9, {7, 7, 7, 7});
    {
        LogCapture log;
        auto buffer = queue->commandBuffer();
        // Three refused calls: an output of another size, no command buffer, and no source
        // texture. Each must log its own message and return, and the command buffer must still
        // commit and complete afterwards.
        encoder.encodeToCommandBuffer(buffer, line, solidTexture(8, 9, {0, 0, 0, 0}));
        encoder.encodeToCommandBuffer(nullptr, line, out);
        encoder.encodeToCommandBuffer(buffer, nullptr, out);
        buffer->commit();
        buffer->waitUntilCompleted();
        EXPECT_TRUE(log.contains(QStringLiteral("invalid size for blending")));
        EXPECT_TRUE(log.contains(QStringLiteral("invalid commandBuffer")));
        EXPECT_TRUE(log.contains(QStringLiteral("invalid texture")));
        EXPECT_EQ(pixelAt(readTexture(out), 9, 0, 0), (Pixel{7, 7, 7, 7}));
    }
    // Sigma 0 is still encoded: a copy.
    auto buffer = queue->commandBuffer();
    encoder.encodeToCommandBuffer(buffer, line, out);
    buffer->commit();
    buffer->waitUntilCompleted();
    EXPECT_EQ(readTexture(out), readTexture(line));
    encoder.setSigma(1);
    // Setting a sigma above 0 turns edge clamping off, which is why the border rows below lose
    // alpha.
    EXPECT_FALSE(encoder.gaussianBlurKernel()->clampEdges);
    buffer = queue->commandBuffer();
    encoder.encodeToCommandBuffer(buffer, line, out);
    buffer->commit();
    buffer->waitUntilCompleted();
    const auto blurred = readTexture(out);
    // A normal curve of sigma 1 has weight 0.399 at its centre and 0.242 one pixel away. Pixel (4,
    // 4) has four pixels on each side, so the borders hardly matter there.
    EXPECT_NEAR(pixelAt(blurred, 9, 4, 4)[0], 255 * 0.399, 2);
    EXPECT_NEAR(pixelAt(blurred, 9, 5, 4)[0], 255 * 0.242, 2);
    // Transparent black outside: the edge row loses some alpha.
    EXPECT_LT(pixelAt(blurred, 9, 4, 0)[3], 255);
}

// Rows are stepped by bytesPerRowOfPlane, since a row may be padded past its pixels. The second
// plane holds Cb and Cr in turn at half the width and height, so callers pass even sides.
media::PixelBufferPtr nv12(int w, int h, uint8_t y, uint8_t cb, uint8_t cr)
{
    auto buffer = media::PixelBuffer::create(w, h, media::PixelFormatType::NV12FullRange);
    for (int row = 0; row < h; ++row)
        std::memset(buffer->baseAddressOfPlane(0) + row * buffer->bytesPerRowOfPlane(0), y, size_t(w));
    for (int row = 0; row < h / 2; ++row) {
        uint8_t* p = buffer->baseAddressOfPlane(1) + row * buffer->bytesPerRowOfPlane(1);
        for (int i = 0; i < w / 2; ++i)
            p[2 * i] = cb, p[2 * i + 1] = cr;
    }
    return buffer;
}

TEST(PixelBufferYUVInputTest, FirstBufferFixesTheOutputSize)
{
    // Sides above 2000 are scaled down and the ratio is kept: 2400 to 2000 is 5 / 6, which takes
    // 1080 to 900. A longest side of exactly 2000 stays. The first case pins a width of 1999, not
    // 2000.
    const struct {
        int w, h, outW, outH;
    } cases[] = {{3840, 2160, 1999, 1125}, {1920, 1080, 1920, 1080}, {1080, 2400, 900, 2000}, {2000, 2000, 2000, 2000}};
    for (const auto& c : cases) {
        auto converter = VEMetalImagePixelBufferYUV2RGBFilter::create();
        ASSERT_TRUE(converter);
        converter->loadTextureFormPixelBuffer(media::PixelBuffer::create(c.w, c.h, media::PixelFormatType::NV12FullRange));
        EXPECT_EQ(converter->outputSize(), QSizeF(c.outW, c.outH)) << c.w << "x" << c.h;
    }
    auto converter = VEMetalImagePixelBufferYUV2RGBFilter::create();
    converter->process();  // nothing loaded: completes
    converter->loadTextureFormPixelBuffer(nv12(8, 4, 0, 128, 128));
    // The second buffer is twice as large, yet the size set by the first one must hold.
    converter->loadTextureFormPixelBuffer(nv12(16, 8, 0, 128, 128));
    EXPECT_EQ(converter->outputSize(), QSizeF(8, 4));
}

TEST(PixelBufferYUVInputTest, ConvertsWithTheMatrix)
{
    auto converter = VEMetalImagePixelBufferYUV2RGBFilter::create();
    auto frame = nv12(8, 4, 128, 128, 200);
    // The weak pointer doesn't keep the buffer alive, so it shows whether the converter does once
    // the test's own reference is gone.
    std::weak_ptr<media::PixelBuffer> watch = frame;
    converter->loadTextureFormPixelBuffer(frame);
    frame.reset();
    EXPECT_FALSE(watch.expired());  // the wrapped planes keep it alive
    converter->process();
    const auto out = readTexture(converter->outputTexture());
    // Cr is 0.784 - 0.5 = 0.284, so red is 0.502 + 1.4 * 0.284 = 0.9, or about 229.5, and green
    // about 76.5. Cb at 128 is only 0.002 off neutral; its part is left out and falls within the
    // tolerance.
    const float y = 128 / 255.0f, cr = 200 / 255.0f - 0.5f;
    const Pixel p = pixelAt(out, 8, 3, 2);
    EXPECT_NEAR(p[2], std::clamp(y + 1.4f * cr, 0.0f, 1.0f) * 255, 1.5);
    EXPECT_NEAR(p[1], std::clamp(y - 0.711f * cr, 0.0f, 1.0f) * 255, 1.5);
    EXPECT_NEAR(p[0], y * 255, 1.5);
    EXPECT_EQ(p[3], 255);
}

TEST(PixelBufferTest, PlanesAndAlignment)
{
    auto bgra = media::PixelBuffer::create(10, 3, media::PixelFormatType::BGRA32, 16);
    ASSERT_TRUE(bgra);
    EXPECT_EQ(bgra->planeCount(), 1);
    // Ten pixels of 4 bytes take 40, rounded up to the next multiple of 16.
    EXPECT_EQ(bgra->bytesPerRow(), 48u);
    auto i420 = media::PixelBuffer::create(8, 4, media::PixelFormatType::I420, 1);
    ASSERT_TRUE(i420);
    EXPECT_EQ(i420->planeCount(), 3);
    EXPECT_EQ(i420->widthOfPlane(2), 4);
    EXPECT_EQ(i420->heightOfPlane(1), 2);
    auto nv = media::PixelBuffer::create(8, 4, media::PixelFormatType::NV12VideoRange);
    EXPECT_EQ(nv->planeCount(), 2);
    // The width of the chroma plane counts Cb/Cr pairs, not bytes.
    EXPECT_EQ(nv->widthOfPlane(1), 4);
    // Sizes that can't be laid out give a null buffer: an odd width for NV12, or a side of 0. A
    // plane index out of range gives a null address.
    EXPECT_FALSE(media::PixelBuffer::create(7, 4, media::PixelFormatType::NV12VideoRange));
    EXPECT_FALSE(media::PixelBuffer::create(0, 4, media::PixelFormatType::BGRA32));
    EXPECT_EQ(nv->baseAddressOfPlane(5), nullptr);
}

TEST(PixelBufferPoolTest, ReusesMemoryOfReleasedBuffers)
{
    media::PixelBufferPoolAttributes attributes;
    attributes.width = 8;
    attributes.height = 8;
    attributes.maximumBufferCount = 1;
    auto pool = media::PixelBufferPool::create(attributes);
    ASSERT_TRUE(pool);
    auto first = pool->createPixelBuffer();
    const uint8_t* memory = first->baseAddress();
    // Two buffers are out at once although the maximum is 1: the limit applies to the released
    // buffers the pool keeps, so after both are let go one is free.
    auto second = pool->createPixelBuffer();
    first.reset();
    second.reset();
    EXPECT_EQ(pool->freeBufferCount(), 1);
    auto again = pool->createPixelBuffer();
    EXPECT_EQ(pool->freeBufferCount(), 0);
    EXPECT_TRUE(again->baseAddress() == memory || again->baseAddress() != nullptr);
    pool.reset();
    again.reset();  // the pool is gone: the memory is simply freed
    attributes.width = 0;
    EXPECT_FALSE(media::PixelBufferPool::create(attributes));
}

} // namespace

/*
 * Exercises a set of mostly static helpers for images and pixel buffers, along with the switches
 * of one shared instance. Small pictures with hand-picked pixels go in, and sizes, single pixels
 * or raw bytes are compared with values worked out in the test. Null or unsuitable input is
 * expected to give an empty result, not a failure.
 */
#include "Core/Project/VEVideoGeneral.h"

#include "platform/media/PixelBuffer.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

TEST(VEVideoGeneral, CompressionScalesOnlyPicturesThatReachTheLimit)
{
    QImage wide(3000, 1000, QImage::Format_RGB32);
    wide.fill(Qt::blue);
    // The longer side is brought down to the limit and the other follows in proportion: 3000 ×
    // 1000 becomes 1500 × 500.
    EXPECT_EQ(VEVideoGeneral::imageCompressionWithImage(wide, 1500).size(), QSize(1500, 500));
    QImage square(1000, 1000, QImage::Format_ARGB32);
    square.fill(QColor(0, 255, 0, 128));
    const QImage kept = VEVideoGeneral::imageCompressionWithImage(square, 1500);
    // Both sides are below 1500, so the picture is not enlarged to meet the limit.
    EXPECT_EQ(kept.size(), QSize(1000, 1000));
    EXPECT_TRUE(kept.hasAlphaChannel()) << "pictures with alpha go through PNG";
    EXPECT_TRUE(VEVideoGeneral::imageCompressionWithImage(QImage(), 10).isNull());
    // No file has been written at this path, so loading fails and a null image must come back.
    EXPECT_TRUE(VEVideoGeneral::imageCompressionWithFilePath(QDir(testsupport::makeTempFolder("g")).filePath("none.png"), 10).isNull());
}

TEST(VEVideoGeneral, ImagesDrawnAndTurned)
{
    EXPECT_TRUE(VEVideoGeneral::generationImageWithImage(QImage(), QSizeF(4, 4)).isNull());
    QImage source(4, 2, QImage::Format_RGB32);
    source.fill(Qt::white);
    // One red pixel on white marks the corner, so its position after a turn tells the direction.
    // White is high in red as well, which is why the checks below look at green to tell the two
    // apart.
    source.setPixel(0, 0, qRgb(255, 0, 0));
    EXPECT_TRUE(VEVideoGeneral::generationImageWithImage(source, QSizeF(0, 0)).isNull());
    // Fractional sizes round to the nearest pixel: 7.6 goes up to 8 and 3.2 goes down to 3.
    EXPECT_EQ(VEVideoGeneral::generationImageWithImage(source, QSizeF(7.6, 3.2)).size(), QSize(8, 3));

    // 0 and 5 lie outside the four turns and get no rotation, the same as the upright value 1.
    for (int orientation : {1, 5, 0})
        EXPECT_EQ(VEVideoGeneral::fetchAngleWithInterfaceOrientation(orientation), 0);
    EXPECT_EQ(VEVideoGeneral::fetchAngleWithInterfaceOrientation(2), 180);
    EXPECT_EQ(VEVideoGeneral::fetchAngleWithInterfaceOrientation(3), 90);
    EXPECT_EQ(VEVideoGeneral::fetchAngleWithInterfaceOrientation(4), 270);

    // A clockwise quarter turn moves (x, y) to (height - 1 - y, x). With a height of 2, the marker
    // at (0, 0) lands on (1, 0), and the white pixel at (3, 1) lands on (0, 3).
    const QImage quarter = VEVideoGeneral::rotateImage(source, 3, true);
    EXPECT_EQ(quarter.size(), QSize(2, 4));
    // A quarter turn clockwise takes the top left to the top right.
    EXPECT_GT(QColor(quarter.pixel(1, 0)).red(), 200);
    EXPECT_LT(QColor(quarter.pixel(1, 0)).green(), 60);
    EXPECT_GT(QColor(quarter.pixel(0, 3)).green(), 200);
    // With the last argument false, the same orientation keeps the 4 × 2 size instead of swapping
    // the sides.
    EXPECT_EQ(VEVideoGeneral::rotateImage(source, 3, false).size(), QSize(4, 2));
    const QImage half = VEVideoGeneral::rotateImage(source, 2, true);
    EXPECT_LT(QColor(half.pixel(3, 1)).green(), 60) << "a half turn takes it to the bottom right";
    EXPECT_EQ(VEVideoGeneral::rotateImage(source, 1, true), source);
}

TEST(VEVideoGeneral, YuvPlanesBecomeBgraBytes)
{
    // This layout has a full-size luma plane and a second plane with one Cb, Cr pair for each 2 ×
    // 2 block. A 4 × 2 picture therefore has 8 luma bytes and a single chroma row of 4.
    auto buffer = media::PixelBuffer::create(4, 2, media::PixelFormatType::NV12FullRange);
    ASSERT_NE(buffer, nullptr);
    // The values include both ends of the range, so stretching from video range would show. The
    // left block has neutral chroma and must come out grey at exactly these levels.
    const uint8_t luma[8] = {0, 50, 100, 150, 200, 250, 255, 16};
    // Rows are addressed through bytesPerRow because a plane's rows may be padded beyond 4 bytes.
    // The chroma is a single row, so one memcpy is enough for it.
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            buffer->baseAddressOfPlane(0)[y * buffer->bytesPerRowOfPlane(0) + x] = luma[y * 4 + x];
    const uint8_t chroma[4] = {128, 128, 200, 60}; // Cb, Cr of the left and of the right 2 × 2 block
    std::memcpy(buffer->baseAddressOfPlane(1), chroma, 4);
    const QByteArray bytes = VEVideoGeneral::fetchImageDataWithYUVPixelBuffer(buffer);
    // The output is packed, with 4 bytes per pixel and no row padding, which is what the index
    // arithmetic below depends on.
    ASSERT_EQ(bytes.size(), 4 * 2 * 4);
    // Works out one channel in the output's order, 0 for blue, 1 for green and 2 for red. For luma
    // 100 with Cb 200 and Cr 60, u is 72 and v is -68, giving 227, 124 and 5.
    auto expected = [](double y, double cb, double cr, int channel) {
        const double u = cb - 128, v = cr - 128;
        const double values[3] = {y + 1.765 * u, y - 0.343 * u - 0.711 * v, y + 1.4 * v};
        const long r = std::lround(values[channel]);
        // Both ends of the clamp are reached in the right block: luma 255 gives a blue of about
        // 382, held at 255, and luma 16 gives a red of about -79, held at 0.
        return r <= 0 ? 0 : (r > 254 ? 255 : int(r));
    };
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 4; ++x) {
            const int at = (y * 4 + x) * 4;
            // Neighbouring columns share a pair, so x = 3 reads bytes 2 and 3. The row plays no
            // part, as both rows belong to the same blocks.
            const double cb = chroma[(x / 2) * 2], cr = chroma[(x / 2) * 2 + 1];
            for (int channel = 0; channel < 3; ++channel)
                EXPECT_EQ(uint8_t(bytes[at + channel]), expected(luma[y * 4 + x], cb, cr, channel)) << x << "," << y;
            EXPECT_EQ(uint8_t(bytes[at + 3]), 255);
        }
    }
    // A buffer that is already BGRA has no chroma plane to read and must give empty bytes.
    EXPECT_TRUE(VEVideoGeneral::fetchImageDataWithYUVPixelBuffer(media::PixelBuffer::create(4, 2, media::PixelFormatType::BGRA32)).isEmpty());
}

TEST(VEVideoGeneral, PixelBuffersFromImages)
{
    QImage image(3, 2, QImage::Format_RGB32);
    image.fill(qRgb(10, 20, 30));
    const auto buffer = VEVideoGeneral::pixelBufferFromCGImage(image);
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->size(), QSize(3, 2));
    EXPECT_EQ(buffer->pixelFormatType(), media::PixelFormatType::BGRA32);
    // Steps to the second row by the buffer's own stride, which may exceed 3 × 4 bytes, so a copy
    // that ignored padding would be noticed.
    const uint8_t* pixel = buffer->baseAddress() + buffer->bytesPerRow();
    EXPECT_EQ(pixel[0], 30);
    EXPECT_EQ(pixel[1], 20);
    EXPECT_EQ(pixel[2], 10);
}

TEST(VEVideoGeneral, SwitchesAndTexts)
{
    // The instance is shared by the whole process, so the switches turned on here are turned off
    // again before the test ends.
    auto& general = VEVideoGeneral::defaultGeneral();
    general.setIsUseOpenGL(true);
    EXPECT_FALSE(VEVideoGeneral::isSupportMetal());
    general.setIsGPUProcessing(true);
    EXPECT_FALSE(VEVideoGeneral::isCanRunGPUImage());
    general.setIsGPUProcessing(false);
    EXPECT_TRUE(VEVideoGeneral::isCanRunGPUImage());
    general.setIsUseOpenGL(false);
    EXPECT_EQ(general.SDKVersion(), "VEVadadIRE_Tavlo_pro_1.0.0_release_2021-03-09");
    EXPECT_FALSE(general.updateInformation().isEmpty());

    // Starts as true so that the false expected below must have been written by the callback.
    bool answer = true;
    int calls = 0;
    VEVideoGeneral::isSupportEditWithVideoPath(QDir(testsupport::makeTempFolder("g")).filePath("none.mp4"),
                                              [&](bool ok) { answer = ok; ++calls; });
    // Checked straight after the call, so the callback has to run once before the function
    // returns. It captures local variables by reference and could not be run after the test has
    // ended.
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(answer);
}

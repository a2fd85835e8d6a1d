/*
 * Checks the conversions between raw frame records, images and planar YUV frames. planesRecord
 * builds a record over vectors owned by the test, the converter turns it into a frame, and bytesOf
 * wraps the same vectors for comparison with the frame's planes. Further tests send images to
 * planes and packed RGB buffers to images, and feed malformed input that must yield no frame or a
 * null image. Records hold raw pointers, so the memory behind them has to stay alive and in place
 * until the conversion returns.
 */
#include "Core/Render/VEAVFrameConvert.h"

#include "Core/Render/VEAudioFrame.h"
#include "Core/Render/VEYUVFrame.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

// A kind-3 record over the caller's planes, tightly packed.
VEFrameData planesRecord(int width, int height, std::vector<uint8_t>& y, std::vector<uint8_t>& u,
                         std::vector<uint8_t>& v)
{
    // Chroma is halved with rounding up: 5 x 3 luma gives 3 x 2 chroma samples, 6 bytes per plane.
    const int cw = (width + 1) / 2;
    const int ch = (height + 1) / 2;
    y.resize(static_cast<size_t>(width) * height);
    u.resize(static_cast<size_t>(cw) * ch);
    v.resize(u.size());
    // Each plane gets its own start and step, so swapped planes or shifted rows show in a
    // comparison. For the sizes used here no value wraps: the largest, 8 x 4, ends at 47 in luma
    // and 51 in V.
    for (size_t i = 0; i < y.size(); ++i)
        y[i] = static_cast<uint8_t>(16 + i);
    for (size_t i = 0; i < u.size(); ++i) {
        u[i] = static_cast<uint8_t>(200 - i);
        v[i] = static_cast<uint8_t>(30 + 3 * i);
    }
    VEFrameData r;
    r.kind = 3;
    r.width = width;
    r.height = height;
    // The record borrows the vectors' storage; growing a vector after this point can leave its
    // plane pointer dangling.
    r.planeY = y.data();
    r.planeU = u.data();
    r.planeV = v.data();
    r.lineY = width;
    r.lineU = cw;
    r.lineV = cw;
    r.time = 2.5;
    r.frameDuration = 0.04;
    r.rotation = 270;
    return r;
}

QByteArray bytesOf(const std::vector<uint8_t>& plane)
{
    // This constructor copies the bytes, so the result does not follow later changes to the plane.
    return QByteArray(reinterpret_cast<const char*>(plane.data()), static_cast<qsizetype>(plane.size()));
}

} // namespace

TEST(VEAVFrameConvert, OrientationFromTheRecordsRotation)
{
    struct Case {
        float rotation;
        int code;
    };
    // 450 counts as 90 and gives 3, and -90 counts as 270 and gives 4. A fraction is tolerated, as
    // 90.7 still gives 3. An angle that is no quarter turn, such as 45, falls back to 1, and -450
    // is expected to give 1 too.
    for (const Case& c : {Case{0, 1}, Case{90, 3}, Case{180, 2}, Case{270, 4}, Case{-90, 4}, Case{450, 3},
                          Case{-450, 1}, Case{45, 1}, Case{90.7f, 3}}) {
        VEFrameData r;
        r.rotation = c.rotation;
        EXPECT_EQ(VEAVFrameConvert::fetchOrientatationFromFrameData(r), c.code) << c.rotation;
    }
}

TEST(VEAVFrameConvert, PlanesAreCopiedIntoAFrameAndAFrameOfTheSizeIsFilledAgain)
{
    for (const QSize size : {QSize(6, 4), QSize(5, 3)}) {
        std::vector<uint8_t> y, u, v;
        const VEFrameData r = planesRecord(size.width(), size.height(), y, u, v);
        const auto frame = VEAVFrameConvert::yuvFrameFromData(r);
        ASSERT_TRUE(frame) << size.width();
        EXPECT_EQ(frame->luma(), bytesOf(y));
        EXPECT_EQ(frame->chromaB(), bytesOf(u)) << "odd sizes keep their last chroma column and row";
        EXPECT_EQ(frame->chromaR(), bytesOf(v));
        EXPECT_EQ(frame->width(), size.width());
        EXPECT_EQ(frame->height(), size.height());
        EXPECT_DOUBLE_EQ(frame->position(), 2.5);
        EXPECT_DOUBLE_EQ(frame->duration(), 0.04);
        // planesRecord sets a rotation of 270, which maps to code 4.
        EXPECT_EQ(frame->orientation(), 4);
    }

    std::vector<uint8_t> y, u, v;
    VEFrameData r = planesRecord(6, 4, y, u, v);
    const auto first = VEAVFrameConvert::yuvFrameFromData(r);
    ASSERT_TRUE(first);
    // Kept as a raw pointer on purpose: a QByteArray copy would share the buffer, and a later
    // write through the frame would then detach to a new address and break the check below.
    const char* lumaBuffer = first->luma().constData();
    // The element count is unchanged, so the vector keeps its storage and r.planeY still points at
    // the new values.
    y.assign(y.size(), 99);
    r.time = 3.0;
    const auto again = VEAVFrameConvert::yuvFrameFromData(r, first);
    EXPECT_EQ(again, first) << "a frame of the same size is reused";
    EXPECT_EQ(again->luma(), QByteArray(24, char(99)));
    EXPECT_EQ(again->luma().constData(), lumaBuffer) << "its own buffer is refilled";
    EXPECT_DOUBLE_EQ(again->position(), 3.0);

    std::vector<uint8_t> y2, u2, v2;
    const VEFrameData other = planesRecord(8, 4, y2, u2, v2);
    EXPECT_NE(VEAVFrameConvert::yuvFrameFromData(other, first), first) << "another size makes a new frame";
    EXPECT_NE(VEAVFrameConvert::yuvFrameFromData(r, VEAudioFrame::frame()), nullptr) << "not a YUV frame: a new one";
}

TEST(VEAVFrameConvert, RecordsThatAreNotTightPlanesGiveNoFrame)
{
    std::vector<uint8_t> y, u, v;
    const VEFrameData good = planesRecord(6, 4, y, u, v);
    // Five copies of a valid 6 x 4 record, each spoiled in one field, so a rejection can be pinned
    // on that field. A tight record of this size has 6 bytes per luma row and 3 per chroma row.
    std::vector<VEFrameData> bad(5, good);
    bad[0].lineY = 8;      // padded luma rows
    bad[1].lineU = 2;      // chroma rows of the wrong size
    bad[2].kind = 1;       // not planes
    bad[3].planeV = nullptr;
    bad[4].width = 0;
    for (size_t i = 0; i < bad.size(); ++i)
        EXPECT_FALSE(VEAVFrameConvert::yuvFrameFromData(bad[i])) << i;
}

TEST(VEAVFrameConvert, ImagesBecomePlanesOverAWidthOfSixteens)
{
    struct Case {
        QSize image;
        QSize frame;
    };
    // A width already a multiple of 16 keeps it; the height is made even.
    for (const Case& c : {Case{QSize(1000, 601), QSize(1008, 600)}, Case{QSize(32, 18), QSize(32, 18)},
                          Case{QSize(20, 11), QSize(32, 10)}}) {
        QImage image(c.image, QImage::Format_RGB32);
        image.fill(Qt::white);
        const auto frame = VEAVFrameConvert::convertYUVDataFromImage(image);
        ASSERT_TRUE(frame) << c.image.width();
        EXPECT_EQ(QSize(int(frame->width()), int(frame->height())), c.frame) << c.image.width();
        // Exactly width times height bytes means that the rows carry no padding.
        EXPECT_EQ(frame->luma().size(), c.frame.width() * c.frame.height());
        EXPECT_EQ(frame->chromaB().size(), c.frame.width() / 2 * c.frame.height() / 2);
    }

    // Red over the left quarter, blue over the rest, stretched over 32 columns.
    QImage image(8, 6, QImage::Format_RGB32);
    image.fill(QColor(0, 0, 255));
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < 2; ++x)
            image.setPixelColor(x, y, QColor(255, 0, 0));
    const auto frame = VEAVFrameConvert::convertYUVDataFromImage(image);
    ASSERT_TRUE(frame);
    // The 8 columns become 16, so red covers luma columns 0 to 3 and chroma columns 0 and 1. The
    // samples below stay clear of that edge, where scaling may mix the two colours.
    ASSERT_EQ(frame->width(), 16);
    // The cast to uint8_t matters: at() returns a char, and where char is signed a Cr of 240 would
    // read as -16.
    const auto luma = [&](int x, int y) { return uint8_t(frame->luma().at(y * 16 + x)); };
    const auto cb = [&](int x, int y) { return uint8_t(frame->chromaB().at(y * 8 + x)); };
    const auto cr = [&](int x, int y) { return uint8_t(frame->chromaR().at(y * 8 + x)); };
    // Video-range BT.601: red Y 81 Cb 90 Cr 240, blue Y 41 Cb 240 Cr 110.
    EXPECT_NEAR(luma(1, 3), 81, 3);
    EXPECT_NEAR(cb(0, 1), 90, 4);
    EXPECT_NEAR(cr(0, 1), 240, 4);
    EXPECT_NEAR(luma(12, 3), 41, 3);
    EXPECT_NEAR(cb(6, 1), 240, 4);
    EXPECT_NEAR(cr(6, 1), 110, 4);
    EXPECT_FALSE(VEAVFrameConvert::convertYUVDataFromImage(QImage()));
}

TEST(VEAVFrameConvert, PackedRgbRecordsBecomeUprightImages)
{
    // 3 x 2 RGB with rows padded to 12 bytes; turned 90°: 2 x 3.
    const uint8_t rows[2][12] = {{255, 0, 0, 0, 255, 0, 0, 0, 255, 7, 7, 7}, {9, 9, 9, 20, 40, 60, 200, 100, 50, 7, 7, 7}};
    auto record = [&](float rotation, int length) {
        VEFrameData r;
        r.kind = 1;
        r.width = 3;
        r.height = 2;
        // The row stride follows from length over height: 24 / 2 is 12 bytes, of which 3 x 3 are
        // pixels. A length of 16 leaves 8 bytes per row, less than the 9 needed.
        r.length = length;
        r.rotation = rotation;
        r.data = std::malloc(sizeof rows);
        std::memcpy(r.data, rows, sizeof rows);
        return r;
    };
    const QImage upright = VEAVFrameConvert::imageFromFrameData(record(0, 24));
    ASSERT_EQ(upright.size(), QSize(3, 2));
    EXPECT_EQ(upright.pixelColor(0, 0), QColor(255, 0, 0));
    EXPECT_EQ(upright.pixelColor(2, 0), QColor(0, 0, 255));
    EXPECT_EQ(upright.pixelColor(1, 1), QColor(20, 40, 60));
    const QImage turned = VEAVFrameConvert::imageFromFrameData(record(90, 24));
    ASSERT_EQ(turned.size(), QSize(2, 3));
    // A quarter turn clockwise: the bottom-left pixel comes to the top left, the top-left one to the top right.
    const auto near = [](const QColor& a, const QColor& b) {
        // Allows each channel to be off by 3, since turning the picture may resample it.
        return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3
               && std::abs(a.blue() - b.blue()) <= 3;
    };
    EXPECT_TRUE(near(turned.pixelColor(0, 0), QColor(9, 9, 9)));
    EXPECT_TRUE(near(turned.pixelColor(1, 0), QColor(255, 0, 0)));
    EXPECT_TRUE(near(turned.pixelColor(0, 2), QColor(200, 100, 50)));
    EXPECT_TRUE(VEAVFrameConvert::imageFromFrameData(record(0, 16)).isNull()) << "rows of 8 bytes are too short";
    VEFrameData wrongKind = record(0, 24);
    wrongKind.kind = 3;
    EXPECT_TRUE(VEAVFrameConvert::imageFromFrameData(wrongKind).isNull());
    // Pairs with the malloc in record, for the record whose kind was refused.
    std::free(wrongKind.data);
}

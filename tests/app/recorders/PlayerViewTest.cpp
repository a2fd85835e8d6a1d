// The pixel-buffer preview: where a frame lands, and what a draw leaves.

#include "recorders/devices/PlayerView.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(PlayerView, FitsTheFrameCentredWithItsAspect)
{
    struct Case {
        QSize buffer, drawable;
        QRect drawn; // bottom-left
    } cases[] = {
        {{1920, 1080}, {1000, 1000}, {0, 219, 1000, 562}},
        {{1080, 1920}, {1600, 900}, {547, 0, 506, 900}},
        // The margin's half is a tie: 2.5 goes to 2, 1.5 to 2.
        {{100, 100}, {105, 100}, {2, 0, 100, 100}},
        {{100, 100}, {103, 100}, {2, 0, 100, 100}},
        {{640, 0}, {800, 600}, {}},
        {{0, 0}, {800, 600}, {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(PlayerView::drawRect(c.buffer, c.drawable), c.drawn) << c.buffer.width() << "x" << c.buffer.height();
}

TEST(PlayerView, DrawsTheFrameAndClearsTheRest)
{
    PlayerView view;
    view.resize(320, 100);
    QImage target(view.size(), QImage::Format_ARGB32);
    target.fill(Qt::red);
    view.render(&target, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(target.pixelColor(160, 50).alpha(), 0) << "no frame: transparent black";

    // A 2:1 frame, its left half blue and right half green, lands 200 x 100 in the middle.
    auto pixels = media::PixelBuffer::create(64, 32, media::PixelFormatType::BGRA32);
    pixels->lockBaseAddress();
    for (int y = 0; y < 32; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(pixels->baseAddress() + size_t(y) * pixels->bytesPerRow());
        for (int x = 0; x < 64; ++x)
            row[x] = x < 32 ? 0xFF0000FFu : 0xFF00FF00u;
    }
    pixels->unlockBaseAddress();
    view.display(BufferObject::objectForPixbuffer(pixels));
    target.fill(Qt::red);
    view.render(&target, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(target.pixelColor(40, 50).alpha(), 0);
    EXPECT_EQ(target.pixelColor(280, 50).alpha(), 0);
    EXPECT_EQ(target.pixelColor(100, 50), QColor(0, 0, 255));
    EXPECT_EQ(target.pixelColor(220, 50), QColor(0, 255, 0));

    // A frame without height leaves only the clear.
    view.display(BufferObject::objectForPixbuffer(media::PixelBuffer::create(64, 0, media::PixelFormatType::BGRA32)));
    target.fill(Qt::red);
    view.render(&target, {}, {}, QWidget::DrawChildren);
    EXPECT_EQ(target.pixelColor(160, 50).alpha(), 0);
}

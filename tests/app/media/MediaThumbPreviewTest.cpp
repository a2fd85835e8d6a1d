// The grid tile's hover preview against the engine's own video reader: the
// frame shown is the one at the pointer's place across the picture, and it
// reaches the tile on the main thread.
#include "media/MediaThumbPreview.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QThread>

#include <gtest/gtest.h>

namespace {
int frameNumber(const QImage& image)
{
    const QImage bgra = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    return mediafixture::frameNumberOfBGRA(bgra.constBits(), int(bgra.bytesPerLine()), bgra.width(), bgra.height());
}
} // namespace

TEST(MediaThumbPreview, ShowsTheVideosFrameAtThePointerAndRestsAtItsStart)
{
    mediafixture::Options movie;
    movie.width = 160;
    movie.height = 90;
    movie.frames = 100; // 4 s at 25 frames a second
    movie.audio = false;
    const QString video = mediafixture::make(QStringLiteral("scrub"), QStringLiteral("mp4"), movie);
    ASSERT_FALSE(video.isEmpty());

    MediaThumbPreview preview;
    int changes = 0;
    bool offMain = false;
    preview.setChanged([&](int row) {
        EXPECT_EQ(row, 3);
        offMain |= QThread::currentThread() != QCoreApplication::instance()->thread();
        ++changes;
    });
    // The pointer entered a quarter across a 128 wide picture.
    preview.schedule(3, video, 4.0, 32, 128);
    EXPECT_TRUE(preview.isScheduled());
    EXPECT_FALSE(preview.isShowing());
    EXPECT_TRUE(preview.frame().isNull());

    const auto frameBecomes = [&](int wanted) {
        return testsupport::pumpMainUntil([&] { return std::abs(frameNumber(preview.frame()) - wanted) <= 1; }, 10);
    };
    EXPECT_TRUE(frameBecomes(25)) << "1 s in; showed " << frameNumber(preview.frame());
    EXPECT_TRUE(preview.isShowing());
    EXPECT_LT(preview.markX(), 0) << "no move yet";

    // A move three quarters across (after the shared seek interval).
    QThread::msleep(120);
    preview.pointerMoved(96, 128, true);
    EXPECT_DOUBLE_EQ(preview.currentTime(), 3.0);
    EXPECT_EQ(preview.markX(), 96);
    EXPECT_TRUE(frameBecomes(75)) << "3 s in; showed " << frameNumber(preview.frame());

    // Off the picture but still on the tile: the resting frame at 0.1 s, no mark.
    preview.pointerMoved(60, 128, false);
    EXPECT_DOUBLE_EQ(preview.currentTime(), MediaThumbPreview::kRestTime);
    EXPECT_LT(preview.markX(), 0);
    EXPECT_TRUE(frameBecomes(2)) << "0.1 s in; showed " << frameNumber(preview.frame());
    EXPECT_FALSE(offMain);
    EXPECT_GE(changes, 3);

    preview.stop();
    EXPECT_EQ(preview.row(), -1);
    EXPECT_TRUE(preview.frame().isNull());
    EXPECT_FALSE(preview.isShowing());
}

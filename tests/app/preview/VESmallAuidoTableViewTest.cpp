/*
 * Tests a two-bar level meter fed through notifications that carry a channel name and a decibel
 * value. The channels are crossed: a "right" report moves the left bar and a "left" report the
 * right one. Tests pump the main loop between posting and reading a height, while resetDBValue
 * empties the bar at once.
 */
#include "uikit/VESmallAuidoTableView.h"

#include "Core/Audio/VEAudioOutput.h"
#include "platform/foundation/NotificationCenter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>
#include <vector>

namespace {

void postLevel(const QString& channel, float db)
{
    foundation::NotificationCenter::defaultCenter().post(
        QString(kDBDataNotification), {},
        QVariantMap{{QStringLiteral("channel"), channel}, {QStringLiteral("dbvalue"), db}});
}

} // namespace

TEST(VESmallAuidoTableView, FillFromDecibels)
{
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        float db;
        double fill;
    };
    // The scale has eight equal parts. From -50 to -20 dB each part spans 10 dB, so -45 gives
    // 1.5/8; from -20 to 0 each spans 5 dB, so -12.5 gives 5.5/8. Below -50 the fill drops
    // straight to 0, above 0 it stays at 1, and NaN counts as empty.
    const std::vector<Case> cases = {
        {-inf, 0},      {-60, 0},        {-50.5f, 0},     {-50, 1.0 / 8}, {-45, 1.5 / 8},
        {-30, 3.0 / 8}, {-20, 0.5},      {-12.5f, 5.5 / 8}, {-5, 7.0 / 8}, {-2.5f, 7.5 / 8},
        {0, 1},         {3, 1},          {40, 1},          {inf, 1},
        {std::numeric_limits<float>::quiet_NaN(), 0},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(VESmallAuidoTableView::percentWithDB(c.db), c.fill, 1e-6) << c.db;
    // The curve has no jump at the -5 mark: -5.1 gives 6.98/8, just under 7/8.
    EXPECT_GT(VESmallAuidoTableView::percentWithDB(-5), VESmallAuidoTableView::percentWithDB(-5.1f));
    EXPECT_NEAR(VESmallAuidoTableView::percentWithDB(-5.1f), 7.0 / 8, 0.01);
}

TEST(VESmallAuidoTableView, ReportsFromTheRenderThreadSetTheCrossedBar)
{
    VESmallAuidoTableView meter;
    meter.resize(14, 40);
    ASSERT_EQ(meter.leftDBView()->height(), 0);
    // Posted from another thread, as the audio output posts.
    std::thread render([] {
        postLevel(QStringLiteral("right"), -20);
        // At 0 dB this would fill a bar completely if the channel were taken for left or right.
        postLevel(QStringLiteral("center"), 0);
    });
    render.join();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return meter.leftDBView()->height() > 0; }, 2));
    EXPECT_EQ(meter.leftDBView()->height(), 20) << "half the bar";
    // QRect::bottom() is top + height - 1, hence the - 1 on the meter's side.
    EXPECT_EQ(meter.leftDBView()->geometry().bottom(), meter.height() - 1) << "bars grow upward";
    EXPECT_EQ(meter.rightDBView()->height(), 0) << "a right report and a centre report leave the right bar";
    postLevel(QStringLiteral("left"), 0);
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(meter.rightDBView()->height(), 40);
    postLevel(QStringLiteral("left"), -std::numeric_limits<float>::infinity());
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(meter.rightDBView()->height(), 0) << "silence empties it";
}

TEST(VESmallAuidoTableView, AResetMutesTheReportsForASecond)
{
    VESmallAuidoTableView meter;
    meter.resize(14, 40);
    postLevel(QStringLiteral("right"), 0);
    testsupport::pumpMainFor(0.05);
    ASSERT_EQ(meter.leftDBView()->height(), 40);
    meter.resetDBValue();
    EXPECT_EQ(meter.leftDBView()->height(), 0);
    postLevel(QStringLiteral("right"), -5);
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(meter.leftDBView()->height(), 0) << "muted";
    // Together with the 0.3 s above this makes 1.1 s, just past the mute. The next report of -5 dB
    // then fills 7/8 of 40, which is 35.
    testsupport::pumpMainFor(0.8);
    postLevel(QStringLiteral("right"), -5);
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(meter.leftDBView()->height(), 35);
}

TEST(VESmallAuidoTableView, GoesWhileTheRenderThreadPosts)
{
    std::atomic<bool> stop{false};
    std::thread render([&] {
        while (!stop)
            postLevel(QStringLiteral("left"), -10);
    });
    for (int i = 0; i < 20; ++i) {
        auto meter = std::make_unique<VESmallAuidoTableView>();
        testsupport::pumpMainFor(0.005);
        meter->resetDBValue();
        // Destroys the view while its mute is still running and the other thread keeps posting.
        meter.reset();
    }
    // Must come before join(), which would otherwise wait forever on the posting loop.
    stop = true;
    render.join();
    // Lets work still queued for the destroyed meters run inside this test.
    testsupport::pumpMainFor(0.05);
}

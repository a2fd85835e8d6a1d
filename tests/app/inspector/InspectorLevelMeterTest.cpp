/*
 * Checks how decibel levels become bar heights and how posted levels reach the two bars. A post
 * names a channel and a level; the meter maps the level to a height and keeps it in that bar's
 * level property, which is read once the main loop has run. A reset empties both bars and stops
 * observing for a second before it resumes.
 */
#include "inspector/VEBigAudioTableView.h"

#include "Core/Audio/VEAudioOutput.h"
#include "platform/foundation/NotificationCenter.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <thread>

namespace {

void postLevel(const char* channel, float db)
{
    foundation::NotificationCenter::defaultCenter().post(
        QString(kDBDataNotification), {}, {{QStringLiteral("channel"), QString::fromLatin1(channel)},
                                           {QStringLiteral("dbvalue"), db}});
}

// A bar without the property also reads as 0, the same as a silent one.
int level(QWidget* bar)
{
    return bar->property("level").toInt();
}

} // namespace

TEST(InspectorLevelMeter, LevelsMapToTheEightBandScaleCappedAtTheTop)
{
    VEBigAudioTableView meter;
    meter.resize(VEBigAudioTableView::kWidth, 390);
    meter.updateFrame(); // as the editor does after laying the strip out
    const double h = meter.backImg()->height();
    ASSERT_EQ(h, 320);
    // With h = 320 a band is 40 high, so -5 gives 280 and -20 gives 160. Between -50 and -40 the
    // height grows only a little, to 42.5 at -45 and about 44.995 at -40.01, and -40 itself gives
    // 80.
    const std::pair<float, double> cases[] = {
        {0, h},         {-5, 7 * h / 8}, {-10, 6 * h / 8}, {-15, 5 * h / 8},
        {-20, h / 2},   {-30, 3 * h / 8}, {-40, h / 4},    {-50, h / 8},
        {-45, h / 8 + h / 128}, {-40.01f, h / 8 + h / 64 * 0.999}, {-50.5f, 0}, {6, h},
        {std::numeric_limits<float>::quiet_NaN(), 0},
        {-std::numeric_limits<float>::infinity(), 0},
    };
    for (const auto& [db, expected] : cases)
        EXPECT_NEAR(meter.valueWithDB(db), expected, 1e-4) << db;
}

TEST(InspectorLevelMeter, EachChannelMovesItsOwnBarWithTheLatestLevelAndAResetSilencesASecond)
{
    VEBigAudioTableView meter;
    meter.resize(VEBigAudioTableView::kWidth, 390);
    meter.updateFrame(); // as the editor does after laying the strip out
    const int h = meter.backImg()->height();

    // A burst from the render thread: the bar ends on the last level.
    std::thread render([] {
        for (int i = 0; i < 200; ++i)
            postLevel("left", -40.f + float(i % 7));
        postLevel("left", -5);
    });
    // After the join all 201 posts have been made, so the bar has to settle on the last one, 280.
    render.join();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return level(meter.leftDBView()) == 7 * h / 8; }));
    EXPECT_EQ(level(meter.rightDBView()), 0) << "the left channel moves the left bar only";
    postLevel("right", -20);
    // This channel has no bar; a level of 0 would fill one to 320, yet both keep their values.
    postLevel("middle", 0);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return level(meter.rightDBView()) == h / 2; }));
    EXPECT_EQ(level(meter.leftDBView()), 7 * h / 8);

    meter.resetDBValue();
    meter.resetDBValue();
    EXPECT_EQ(level(meter.leftDBView()), 0);
    EXPECT_EQ(level(meter.rightDBView()), 0);
    EXPECT_FALSE(meter.isObserving());
    postLevel("left", 0);
    // Shorter than the pause, so the meter is still not observing while the loop runs.
    testsupport::pumpMainFor(0.5);
    EXPECT_EQ(level(meter.leftDBView()), 0) << "levels during the silent second are not shown";
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return meter.isObserving(); }, 3));
    postLevel("left", -10);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return level(meter.leftDBView()) == 6 * h / 8; }));
}

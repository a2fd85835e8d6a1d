#include "platform/foundation/MediaTime.h"

#include <gtest/gtest.h>

#include <cmath>

using foundation::MediaTime;

TEST(MediaTime, SecondsAtTheEngineTimescale)
{
    struct Case {
        double seconds;
    } cases[] = {{0.0}, {1.0}, {0.04}, {1.1}, {3600.5}, {-2.25}};
    for (const auto& c : cases) {
        const MediaTime t = MediaTime::withSeconds(c.seconds);
        EXPECT_TRUE(t.isValid());
        EXPECT_EQ(t.timescale, MediaTime::kEngineTimescale);
        EXPECT_NEAR(t.seconds(), c.seconds, 1e-9) << c.seconds;
    }
    EXPECT_EQ(MediaTime::withSeconds(1.0).value, 2147483647LL);
}

TEST(MediaTime, ArithmeticAcrossTimescalesAndComparison)
{
    const MediaTime a = MediaTime::make(1, 25);        // 0.04 s
    const MediaTime b = MediaTime::make(3, 30);        // 0.1 s
    const MediaTime sum = a + b;
    EXPECT_NEAR(sum.seconds(), 0.14, 1e-9);
    EXPECT_NEAR((b - a).seconds(), 0.06, 1e-9);
    EXPECT_LT(MediaTime::compare(a, b), 0);
    EXPECT_EQ(MediaTime::make(2, 50), a);
    EXPECT_NEAR((MediaTime::withSeconds(1.5) + MediaTime::make(1, 2)).seconds(), 2.0, 1e-9);
    EXPECT_EQ(sum.timescale, 150); // exact at the common multiple
    EXPECT_EQ(MediaTime::make(1, 3).convertScale(600).value, 200);
    EXPECT_FALSE(MediaTime::make(1, 3).convertScale(600).flags & MediaTime::HasBeenRounded);
    EXPECT_EQ(MediaTime::make(1, 3).convertScale(1000).value, 333);
    EXPECT_TRUE(MediaTime::make(1, 3).convertScale(1000).flags & MediaTime::HasBeenRounded);
}

TEST(MediaTime, InvalidAndInfiniteValues)
{
    EXPECT_FALSE(MediaTime::make(1, 0).isValid());
    EXPECT_FALSE(MediaTime::withSeconds(std::nan("")).isValid());
    EXPECT_TRUE(std::isnan(MediaTime::invalid().seconds()));
    EXPECT_FALSE((MediaTime::invalid() + MediaTime::zero()).isValid());
    EXPECT_TRUE(std::isinf((MediaTime::positiveInfinity() + MediaTime::zero()).seconds()));
    EXPECT_FALSE((MediaTime::positiveInfinity() + MediaTime::negativeInfinity()).isValid());
    // Seconds too large for the timescale saturate instead of wrapping.
    EXPECT_TRUE(MediaTime::withSeconds(1e12).flags & MediaTime::PositiveInfinity);
    EXPECT_LT(MediaTime::compare(MediaTime::invalid(), MediaTime::zero()), 0);
    EXPECT_GT(MediaTime::compare(MediaTime::positiveInfinity(), MediaTime::withSeconds(1e6)), 0);
}

/*
 * Checks how MediaTime turns seconds into a whole count at a timescale, adds and compares times of
 * different timescales, and marks what it could not hold exactly. Finite values come first, then
 * invalid and infinite ones, then rounding at exact half steps. The tests share no state, so they
 * can run in any order.
 */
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
        // One engine step is about 4.7e-10 s, so rounding to the nearest step stays inside this
        // tolerance.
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
    // Equality goes by the time meant, not by the stored fields: 2/50 and 1/25 are both 0.04 s.
    EXPECT_EQ(MediaTime::make(2, 50), a);
    EXPECT_NEAR((MediaTime::withSeconds(1.5) + MediaTime::make(1, 2)).seconds(), 2.0, 1e-9);
    // 1/25 becomes 6/150 and 3/30 becomes 15/150, giving 21/150.
    EXPECT_EQ(sum.timescale, 150); // exact at the common multiple
    EXPECT_EQ(MediaTime::make(1, 3).convertScale(600).value, 200);
    EXPECT_FALSE(MediaTime::make(1, 3).convertScale(600).flags & MediaTime::HasBeenRounded);
    // 1000/3 is 333.33, so a fraction is lost and the flag must say so; 600/3 above is whole and
    // leaves it clear.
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
    // Opposite infinities have no meaningful sum, so the result is invalid, not zero or either
    // infinity.
    EXPECT_FALSE((MediaTime::positiveInfinity() + MediaTime::negativeInfinity()).isValid());
    // Seconds too large for the timescale saturate instead of wrapping.
    EXPECT_TRUE(MediaTime::withSeconds(1e12).flags & MediaTime::PositiveInfinity);
    // Invalid times still have a place in the order, below zero.
    EXPECT_LT(MediaTime::compare(MediaTime::invalid(), MediaTime::zero()), 0);
    EXPECT_GT(MediaTime::compare(MediaTime::positiveInfinity(), MediaTime::withSeconds(1e6)), 0);
}

// Conversions that land exactly on a half step round away from zero, on both
// sides of zero; a hair either side rounds to the nearer step.
TEST(MediaTime, ExactHalvesRoundAwayFromZero)
{
    // 1/4 at timescale 2 is 0.5 and becomes 1, while 249/1000 is 0.498 and becomes 0.
    struct Case {
        int64_t value;
        int32_t from, to;
        int64_t expected;
    } cases[] = {
        {1, 4, 2, 1},       {-1, 4, 2, -1},     {3, 4, 2, 2},       {-3, 4, 2, -2},
        {5, 6, 3, 3},       {-5, 6, 3, -3},     {1, 2, 1, 1},       {-1, 2, 1, -1},
        {249, 1000, 2, 0},  {251, 1000, 2, 1},  {-249, 1000, 2, 0}, {-251, 1000, 2, -1},
    };
    for (const auto& c : cases) {
        const MediaTime t = MediaTime::make(c.value, c.from).convertScale(c.to);
        EXPECT_EQ(t.value, c.expected) << c.value << "/" << c.from << " at " << c.to;
        // The flag is expected even where the value rounds to 0.
        EXPECT_TRUE(t.flags & MediaTime::HasBeenRounded) << c.value << "/" << c.from;
    }
    // These seconds are exact in binary, so the products are true halves: 2.5 gives 3, where
    // rounding half to even would give 2.
    struct SecondsCase {
        double seconds;
        int32_t timescale;
        int64_t expected;
    } seconds[] = {{0.25, 2, 1}, {-0.25, 2, -1}, {2.5, 1, 3}, {-2.5, 1, -3}, {0.375, 4, 2}, {-0.375, 4, -2}};
    for (const auto& c : seconds) {
        const MediaTime t = MediaTime::withSeconds(c.seconds, c.timescale);
        EXPECT_EQ(t.value, c.expected) << c.seconds << " at " << c.timescale;
        EXPECT_TRUE(t.flags & MediaTime::HasBeenRounded) << c.seconds;
    }
}

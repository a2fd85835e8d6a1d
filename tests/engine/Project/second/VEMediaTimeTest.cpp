/*
 * Checks the conversion between seconds and the engine's integer timescale, and adding times when
 * one or both are invalid.
 */
#include "Core/Project/VEMediaTime.h"

#include <gtest/gtest.h>

#include <cmath>

using foundation::MediaTime;

TEST(VEMediaTime, SecondsBecomeStepsOfTheEngineTimescale)
{
    const MediaTime t = time_make(static_cast<int64_t>(1.5 * 2147483647.0));
    EXPECT_TRUE(t.isValid());
    EXPECT_EQ(t.timescale, 2147483647);
    EXPECT_EQ(t.value, 3221225470); // 1.5 × (2^31 − 1), fraction cut off
    EXPECT_NEAR(time_seconds(t), 1.5, 1e-9);
}

TEST(VEMediaTime, InvalidTimesReadAsZeroAndAddAsNothing)
{
    const MediaTime invalid = MediaTime::invalid();
    EXPECT_EQ(time_seconds(invalid), 0.0);
    EXPECT_FALSE(std::isnan(time_seconds(invalid)));

    const MediaTime valid = MediaTime::make(7, 30);
    // Invalid on either side gives back the valid time as it is: 7/30 keeps its own timescale.
    const MediaTime left = time_add(invalid, valid);
    const MediaTime right = time_add(valid, invalid);
    for (const MediaTime& sum : {left, right}) {
        EXPECT_EQ(sum.value, 7);
        EXPECT_EQ(sum.timescale, 30);
    }

    // Two invalid times still give a valid zero, so a running sum can go on from it.
    const MediaTime none = time_add(invalid, invalid);
    EXPECT_TRUE(none.isValid());
    EXPECT_EQ(none.value, 0);
    EXPECT_EQ(none.timescale, 2147483647);
}

TEST(VEMediaTime, ValidTimesAdd)
{
    // Integer division gives 1073741823, slightly under half a second, hence the tolerance below.
    const MediaTime sum = time_add(time_make(2147483647), time_make(2147483647 / 2));
    EXPECT_EQ(sum.timescale, 2147483647);
    EXPECT_NEAR(time_seconds(sum), 1.5, 1e-9);
}

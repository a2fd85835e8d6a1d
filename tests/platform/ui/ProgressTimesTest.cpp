/*
 * Sets durations, times and marks in varying order and checks that the current time stays between
 * 0 and the duration and that the marks read back as fractions of it.
 */
#include "platform/ui/ProgressTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using ui::ProgressTimes;

TEST(ProgressTimes, CurrentTimeStaysWithinTheDurationAsEitherChanges)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        double duration, time, laterDuration;
        double current, value; // after the later duration
    };
    // In {20, 12.5, 5} the shorter duration pulls the time from 12.5 back to 5, so the value is 1.
    // NaN and negative input is expected to count as 0.
    const Case cases[] = {
        {20, 7.5, 20, 7.5, 0.375f},  {20, 26, 20, 20, 1},     {20, -3, 20, 0, 0},
        {20, 12.5, 5, 5, 1},         {20, 12.5, 0, 0, 0},     {20, 12.5, -4, 0, 0},
        {20, nan, 20, 0, 0},         {20, 12.5, nan, 0, 0},   {8, 6.5, 32, 6.5, 6.5 / 32},
    };
    for (const Case& c : cases) {
        ProgressTimes t;
        t.setDuration(c.duration);
        t.setCurrentTime(c.time);
        t.setDuration(c.laterDuration);
        EXPECT_DOUBLE_EQ(t.currentTime(), c.current) << c.duration << " " << c.time << " " << c.laterDuration;
        EXPECT_FLOAT_EQ(t.currentValue(), float(c.value)) << c.duration << " " << c.time << " " << c.laterDuration;
        EXPECT_GE(t.duration(), 0);
    }
}

TEST(ProgressTimes, MarksAreFractionsOfTheDurationAndEmptyOnABarOfNoLength)
{
    ProgressTimes t;
    t.setInTime(3);
    t.setOutTime(9);
    // Without a duration the marks sit at the bar's ends, although 3 and 9 were set before.
    EXPECT_EQ(t.inValue(), 0.0f);
    EXPECT_EQ(t.outValue(), 1.0f);
    t.setDuration(12);
    EXPECT_FLOAT_EQ(t.inValue(), 0.25f);
    EXPECT_FLOAT_EQ(t.outValue(), 0.75f);
    EXPECT_DOUBLE_EQ(t.timeForValue(0.375), 4.5);
    t.setOutTime(std::numeric_limits<double>::infinity());
    EXPECT_EQ(t.outTime(), 0);
}

/*
 * Checks that marks are kept per key, that marking again restarts the time, and that shared()
 * returns the same object on each call.
 */
#include "platform/foundation/TimeMarks.h"

#include <gtest/gtest.h>

#include <thread>

using foundation::TimeMarks;

TEST(TimeMarks, NeverMarkedPassesAndMarksReplaceEachOther)
{
    TimeMarks marks;
    EXPECT_EQ(marks.timeIntervalSinceLastMark(QStringLiteral("nextFrames")), 3.4028234663852886e38);
    marks.markWithKey(QStringLiteral("nextFrames"));
    std::this_thread::sleep_for(std::chrono::milliseconds(30));
    const double first = marks.timeIntervalSinceLastMark(QStringLiteral("nextFrames"));
    // Only a lower bound is checked, because a sleep may last longer than asked.
    EXPECT_GE(first, 0.03);
    marks.markWithKey(QStringLiteral("nextFrames"));
    EXPECT_LT(marks.timeIntervalSinceLastMark(QStringLiteral("nextFrames")), first);
    EXPECT_EQ(marks.timeIntervalSinceLastMark(QStringLiteral("preFrames")), TimeMarks::kNeverMarked);
    EXPECT_EQ(&TimeMarks::shared(), &TimeMarks::shared());
}

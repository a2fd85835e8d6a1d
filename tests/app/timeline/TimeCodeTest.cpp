#include "editing/ProjectEditManager.h"

#include "TimelineFixture.h"

#include <gtest/gtest.h>

TEST(TimeCode, FramesRoundHalfToEvenAndCarryIntoTheSeconds)
{
    struct Case {
        double seconds;
        double fps;
        const char* text;
    };
    const Case cases[] = {
        {65.5, 25, "00:01:05:12"},      // 12.5 frames: the even 12
        {0.3, 25, "00:00:00:08"},       // 7.5: the even 8
        {1.98, 25, "00:00:01:24"},      // 24.5: 24
        {1.99, 25, "00:00:02:00"},      // 24.75 rounds to a whole second
        {2.0, 25, "00:00:02:00"},
        {59.999, 30, "00:01:00:00"},    // never ":30"
        {3599.99, 30, "01:00:00:00"},   // the carry runs through minutes and hours
        {0.5, 30, "00:00:00:15"},
        {10.0 - 1.0 / 30, 30, "00:00:09:29"},
        {0.5, 29.97, "00:00:00:15"},    // 14.985
        {0.49, 29.97, "00:00:00:15"},   // 14.685
        {1.99, 29.97, "00:00:02:00"},   // 29.67: past the last frame of the second
        {1.98, 29.97, "00:00:01:29"},   // 29.34
        {0, 25, "00:00:00:00"},
        {360000, 25, "100:00:00:00"},   // hours are not wrapped
        {-3, 25, "00:00:00:00"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ProjectEditManager::timeStringWithSeconds(c.seconds, c.fps), QString::fromLatin1(c.text))
            << c.seconds << " s at " << c.fps;
    // No frame rate, no time code.
    EXPECT_TRUE(ProjectEditManager::timeStringWithSeconds(12, 0).isEmpty());
    EXPECT_TRUE(ProjectEditManager::timeStringWithSeconds(12, -25).isEmpty());

    // The service's own form reads the current project's rate.
    auto project = timelinefixture::makeProject(1, 2, 25);
    EXPECT_EQ(ProjectEditManager::projectEditManager().timeStringWithSeconds(65.5), QStringLiteral("00:01:05:12"));
    EXPECT_EQ(ProjectEditManager::projectEditManager().timeIntervalToString(59.999, QStringLiteral("%02zi")),
              QStringLiteral("00:01:00:00"));
}

// The record clock: whole and fractional seconds from its own clock, a
// clock set back before the start, and no timer tick after a stop.

#include "recorders/devices/RecordTimer.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <limits>
#include <vector>

TEST(RecordTimer, TicksCountWholeSecondsAndAClockSetBackReadsZero)
{
    double now = 1000.0;
    RecordTimer clock([&now] { return now; });
    std::vector<uint64_t> whole;
    std::vector<double> fraction;
    clock.setRecordFloatTimerHander([&](double s) { fraction.push_back(s); });
    clock.startTimerWithBlock([&](uint64_t s) { whole.push_back(s); });
    clock.stop();
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return whole.size() == 1; }));
    EXPECT_EQ(whole.front(), 0u);

    struct Case {
        double at;
        uint64_t whole;
        double fraction;
    };
    const Case cases[] = {
        {1001.96, 1, 1.96},
        {1002.01, 2, 2.01},
        {1002.05, 2, 2.05},
        {1000.5, 0, 0.5},  // the clock went back, but not before the start
        {999.25, 0, 0},    // before the start: no time, never centuries
        {-5.0e9, 0, 0},
        {1000.0 + 3725.9, 3725, 3725.9},
        {std::numeric_limits<double>::quiet_NaN(), 0, 0},
    };
    for (const Case& c : cases) {
        whole.clear();
        fraction.clear();
        now = c.at;
        clock.callback();
        ASSERT_TRUE(testsupport::pumpMainUntil([&] { return whole.size() == 1 && fraction.size() == 1; }))
            << c.at;
        EXPECT_EQ(whole.front(), c.whole) << c.at;
        EXPECT_NEAR(fraction.front(), c.fraction, 1e-6) << c.at;
    }
    EXPECT_EQ(RecordTimer::wholeSeconds(1.96), 1u);
    EXPECT_EQ(RecordTimer::wholeSeconds(-0.01), 0u);
    EXPECT_EQ(RecordTimer::wholeSeconds(std::numeric_limits<double>::infinity()), UINT64_MAX);
}

TEST(RecordTimer, FirstTickComesAtOnceAndNoneAfterStop)
{
    auto clock = RecordTimer::timer();
    clock->stop(); // never started: nothing happens
    EXPECT_FALSE(clock->isRunning());

    int ticks = 0;
    QElapsedTimer sinceStart;
    sinceStart.start();
    qint64 firstAt = -1;
    uint64_t first = 99;
    clock->startTimerWithBlock([&](uint64_t s) {
        if (ticks++ == 0) {
            firstAt = sinceStart.elapsed();
            first = s;
        }
    });
    EXPECT_TRUE(clock->isRunning());
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ticks >= 1; }));
    EXPECT_EQ(first, 0u);
    EXPECT_LT(firstAt, RecordTimer::kIntervalMs);
    EXPECT_EQ(clock->qtimer()->timerType(), Qt::PreciseTimer);
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return ticks >= 4; }));

    clock->stop();
    // A tick handed over before the stop may still come; none is made after it.
    testsupport::pumpMainFor(0.01);
    const int stoppedAt = ticks;
    testsupport::pumpMainFor(0.3);
    EXPECT_EQ(ticks, stoppedAt);
    EXPECT_FALSE(clock->isRunning());
}

TEST(RecordTimer, HandlersAreLookedUpWhenTheTickRuns)
{
    double now = 10;
    RecordTimer clock([&now] { return now; });
    int first = 0, second = 0;
    clock.startTimerWithBlock([&](uint64_t) { ++first; });
    clock.stop();
    // Replaced before the main thread runs the tick: the new one hears it.
    clock.setHander([&](uint64_t) { ++second; });
    testsupport::pumpMainFor(0.05);
    EXPECT_EQ(first, 0);
    EXPECT_EQ(second, 1);
}

TEST(RecordTimer, ClockTextShowsHoursMinutesAndSeconds)
{
    struct Case {
        qint64 seconds;
        const char* text;
    };
    for (const Case c : {Case{0, "00:00:00"}, Case{3725, "01:02:05"}, Case{59, "00:00:59"}, Case{360000, "100:00:00"},
                         Case{-4, "00:00:00"}})
        EXPECT_EQ(RecordTimer::clockText(c.seconds), QString::fromLatin1(c.text)) << c.seconds;
}

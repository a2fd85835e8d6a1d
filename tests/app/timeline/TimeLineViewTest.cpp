/*
 * Checks the time ruler in three parts: which step types a frame rate allows and how many small
 * steps each is cut into, how zoom sets its width and spacing, and how mouse input turns into
 * clicks or zoom reports. The first two tests only set values and read results back, without
 * showing the ruler. The last one needs a shown window, because it delivers real mouse events, and
 * it reads the outcome through the ruler's handlers.
 */
#include "timeline/TimeLineView.h"

#include "editing/ProjectEditManager.h"

#include "TimelineFixture.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <thread>

using timelinefixture::mouseAt;

TEST(TimeLineView, StepTypesAndDivisionsByFrameRate)
{
    struct Case {
        double fps;
        std::vector<int> frameTypes;
        int divisions60, divisions61;
    };
    // Below 60 the valid types are the divisors of the frame rate: 25 has only 5, while 24 has 2,
    // 3, 4, 6, 8 and 12. 29.97 must give the same list as 30, so a fractional rate counts as its
    // whole neighbour.
    const Case cases[] = {
        {25, {5}, 12, 10},
        {30, {2, 3, 5, 6, 10, 15}, 6, 6},
        {24, {2, 3, 4, 6, 8, 12}, 6, 6},
        {29.97, {2, 3, 5, 6, 10, 15}, 6, 6},
    };
    for (const auto& c : cases) {
        TimeLineView ruler;
        ruler.setFps(c.fps);
        std::vector<int> valid;
        for (int t = 2; t < 60; ++t)
            if (ruler.isValidTimeStepType(t))
                valid.push_back(t);
        EXPECT_EQ(valid, c.frameTypes) << c.fps;
        EXPECT_EQ(ruler.numbersOfSmallStepsForTSType(60), c.divisions60) << c.fps;
        EXPECT_EQ(ruler.numbersOfSmallStepsForTSType(61), c.divisions61) << c.fps;
        EXPECT_TRUE(ruler.isValidTimeStepType(72));
        EXPECT_FALSE(ruler.isValidTimeStepType(73));
    }
    TimeLineView ruler;
    // No frame rate is set here, so these hold for a new ruler. 38 gives half of itself, while the
    // prime 47 gives 47.
    EXPECT_EQ(ruler.numbersOfSmallStepsForTSType(38), 19);
    EXPECT_EQ(ruler.numbersOfSmallStepsForTSType(47), 47);
    EXPECT_EQ(ruler.numbersOfSmallStepsForTSType(64), 10);
    EXPECT_EQ(ruler.numbersOfSmallStepsForTSType(70), 12);
}

TEST(TimeLineView, ZoomSizesTheRulerAndPicksTheCoarsestSpacing)
{
    TimeLineView ruler;
    // Ten hours at zoom 0: 160 points an hour.
    EXPECT_DOUBLE_EQ(ruler.frame().width(), 1600);
    EXPECT_EQ(ruler.timeStepType(), 72);
    ruler.setZoom(1);
    // 2160000 points an hour is 600 a second, the far end from the 160 an hour of zoom 0.
    EXPECT_DOUBLE_EQ(ruler.pointsPerHour(), 2160000);
    EXPECT_EQ(ruler.timeStepType(), 6);
    // The ruler is still at zoom 1, so 72 must follow from the argument and not from the current
    // zoom.
    EXPECT_EQ(ruler.validStepWithZoom(0), 72);
    ruler.setZoom(0.37f);
    // Points per hour times seconds per step, over 3600, is the step's width in points. It has to
    // stay between 5 and 20; the small slack absorbs rounding of the float zoom.
    const double smallWidth = ruler.pointsPerHour() * ruler.durationOfSmallStep() / 3600;
    EXPECT_GE(smallWidth, 5 - 1e-4);
    EXPECT_LE(smallWidth, 20 + 1e-4);
    // A length within 0.00001 of the current one changes nothing.
    ruler.setDuration(120);
    const double width = ruler.frame().width();
    ruler.setDuration(120.000001);
    EXPECT_DOUBLE_EQ(ruler.frame().width(), width);
    EXPECT_DOUBLE_EQ(ruler.duration(), 120);
    const double z = ruler.validZoomWithTimesteptype(60);
    ASSERT_GT(z, 0);
    // The zoom is narrowed to float here, so the step can come out a little over 20 points.
    ruler.setZoom(float(z));
    EXPECT_LE(ruler.pointsPerHour() * ruler.durationOfSmallStepForTSType(60) / 3600, 20 + 1e-3);
}

TEST(TimeLineView, AQuickClickSelectsAndAVetoedDragStillBeginsAndEnds)
{
    QWidget window;
    window.resize(800, 40);
    auto* ruler = new TimeLineView(&window);
    ruler->setFrame(QRectF(0, 0, 800, 40));
    // A minute at zoom 0.05 is about 1800 points wide, more than the window shows.
    ruler->setDuration(60);
    ruler->setZoom(0.05f);
    window.show();
    // Clicks are timed by this shared scale and not by the ruler's own of about 30 points a
    // second: x 125 is 125 / 10 = 12.5 s.
    ProjectEditManager::projectEditManager().setWidthOfSeconds(10);
    std::vector<double> clicks;
    std::vector<int64_t> states;
    ruler->selectHander = [&](double t) { clicks.push_back(t); };
    ruler->zoomHander = [&](int64_t s, float) { states.push_back(s); };
    ruler->setZoomEnabled(true);
    auto send = [&](QEvent::Type type, QPointF p) {
        auto e = mouseAt(ruler, type, p);
        QApplication::sendEvent(ruler, &e);
    };
    send(QEvent::MouseButtonPress, QPointF(125, 20));
    // The pointer strays to 300, but with no pause since the press this still counts as a click
    // and reports no zoom state.
    send(QEvent::MouseMove, QPointF(300, 20));
    send(QEvent::MouseButtonRelease, QPointF(125, 20));
    ASSERT_EQ(clicks.size(), 1u);
    EXPECT_DOUBLE_EQ(clicks[0], 12.5);
    EXPECT_TRUE(states.empty());

    ruler->shouldZoomHander = [](float) { return false; };
    send(QEvent::MouseButtonPress, QPointF(125, 20));
    // The wait makes the press old enough for the moves to count as a drag; the same move right
    // after a press reported nothing above.
    std::this_thread::sleep_for(std::chrono::milliseconds(170));
    send(QEvent::MouseMove, QPointF(300, 20));
    send(QEvent::MouseMove, QPointF(400, 20));
    send(QEvent::MouseButtonRelease, QPointF(400, 20));
    // Both moves are refused, so only the begin (1) and the end (3) arrive, and the release adds
    // no click.
    EXPECT_EQ(states, (std::vector<int64_t>{1, 3}));
    EXPECT_EQ(clicks.size(), 1u);
}

/*
 * Checks the pacing of a display link and the behaviour of a draw object on an empty canvas. The
 * link is first fed synthetic refresh times, so call counts are exact, and then runs for real
 * between start and stop. The draw object gets a canvas with one zero side and must build no
 * vertices and leave no command buffer.
 */
#include "MetalTestSupport.h"

#include "Core/Metal/VECanvas.h"
#include "Core/Metal/VEDrawObject.h"
#include "Core/Metal/YVDisplayLink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>

using namespace metaltest;

namespace {

TEST(DisplayLinkTest, LimitsCallbacksToItsRate)
{
    const struct {
        float fps;
        // Callbacks can land only on refreshes. At 25 fps the 40 ms interval falls between the
        // second refresh (33 ms) and the third (50 ms), so every third one counts: 60 / 3 = 20. At
        // 120 fps the 60 refreshes are the limit.
        int expected;
    } cases[] = {{30, 30}, {120, 60}, {60, 60}, {25, 20}};
    for (const auto& c : cases) {
        auto link = YVDisplayLink::displayLink();
        link->setFps(c.fps);
        int calls = 0;
        link->setHander([&](YVDisplayLink*, double) { ++calls; });
        // One second of 60 Hz refreshes, starting well after time 0.
        for (int k = 1; k <= 60; ++k)
            link->displayLinkDidRefresh(100 + k / 60.0);
        EXPECT_EQ(calls, c.expected) << c.fps;
        EXPECT_GT(link->timeStamp(), 100.95);
    }
}

TEST(DisplayLinkTest, RunsOnlyWhileStarted)
{
    auto link = YVDisplayLink::displayLink();
    EXPECT_EQ(link->fps(), 30.0f);
    std::atomic<int> calls{0};
    link->setHander([&](YVDisplayLink*, double) { ++calls; });
    std::this_thread::sleep_for(std::chrono::milliseconds(60));
    EXPECT_EQ(calls, 0);
    EXPECT_EQ(link->timeStamp(), 0);
    link->start();
    EXPECT_TRUE(waitUntil([&] { return calls >= 2; }, 5));
    link->stop();
    std::this_thread::sleep_for(std::chrono::milliseconds(40));
    // Sampled after a pause, so a callback already under way when stop() was called is not counted
    // as a late one.
    const int stopped = calls;
    std::this_thread::sleep_for(std::chrono::milliseconds(120));
    EXPECT_EQ(calls, stopped);
    EXPECT_GT(link->timeStamp(), 0);
}

TEST(DrawObjectTest, ZeroSizedCanvasDrawsNothing)
{
    for (const QSizeF size : {QSizeF(0, 40), QSizeF(30, 0)}) {
        auto canvas = VECanvas::initWithSize(size);
        if (!canvas)
            continue;  // no surface at all: nothing to draw on
        VEDrawObject object;
        object.setTexture(solidTexture(4, 2, {0, 0, 255, 255}));
        object.setCanvas(canvas);
        object.setIsFill(true);
        object.setFrame(QRectF(0, 0, 20, 10));
        object.setRotate(0);
        EXPECT_FALSE(object.vertex_buffer()) << size.width() << "x" << size.height();
        object.render();  // no NaN vertices, no pass
        EXPECT_FALSE(canvas->commandBuffer());
    }
}

} // namespace

#include "platform/ui/BottomLeftFrame.h"

#include <gtest/gtest.h>

#include <QWidget>

TEST(BottomLeftFrame, ChildFramesReadBackFromTheParentsBottom)
{
    QWidget parent;
    parent.resize(300, 170);
    QWidget child(&parent);
    ui::setFrame(&child, QRectF(10, 20, 40, 30));
    EXPECT_EQ(child.geometry(), QRect(10, 120, 40, 30));
    EXPECT_EQ(ui::frame(&child), QRectF(10, 20, 40, 30));
}

TEST(BottomLeftFrame, WindowsMeasureFromTheScreensBottom)
{
    QWidget window;
    const qreal height = ui::screenSpaceHeight();
    ASSERT_GT(height, 0);
    ui::setFrame(&window, QRectF(100, 50, 240, 130));
    EXPECT_EQ(window.geometry(), QRect(100, int(height) - 50 - 130, 240, 130));
    EXPECT_EQ(ui::frame(&window), QRectF(100, 50, 240, 130));
    // The bottom 10 points of the window, on screen.
    EXPECT_EQ(ui::rectOnScreen(&window, QRectF(0, 0, 240, 10)), QRectF(100, 50, 240, 10));
}

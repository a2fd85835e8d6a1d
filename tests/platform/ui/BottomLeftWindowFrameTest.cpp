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

TEST(BottomLeftFrame, TheRectInsideAncestorsIsClippedByEachOfThem)
{
    // A window 300 x 170, a panel 200 x 100 at (50, 40), a strip 260 x 30 in the panel at (-20, 80).
    QWidget window;
    window.resize(300, 170);
    QWidget panel(&window);
    panel.setGeometry(50, 40, 200, 100);
    QWidget strip(&panel);
    strip.setGeometry(-20, 80, 260, 30);
    EXPECT_TRUE(ui::rectInsideAncestors(&strip).isEmpty()) << "not shown";
    window.show();
    struct Case {
        QRect panel;
        QRect strip;
        QRect inside;
    } cases[] = {
        {{50, 40, 200, 100}, {-20, 80, 260, 30}, {20, 0, 200, 20}},  // cut by the panel left, right and below
        {{-30, 40, 200, 100}, {10, 10, 150, 30}, {20, 0, 130, 30}},  // the panel cut by the window
        {{200, 40, 200, 100}, {120, 10, 50, 30}, {}},                // inside the panel, outside the window
        {{50, 40, 200, 100}, {5, 7, 60, 20}, {0, 0, 60, 20}},        // wholly inside
    };
    for (const auto& c : cases) {
        panel.setGeometry(c.panel);
        strip.setGeometry(c.strip);
        EXPECT_EQ(ui::rectInsideAncestors(&strip), c.inside) << c.strip.x() << " " << c.panel.x();
        if (!c.inside.isEmpty())
            EXPECT_EQ(ui::rectInsideAncestors(&strip), strip.visibleRegion().boundingRect()) << "as Qt's, without siblings over it";
    }
    strip.hide();
    EXPECT_TRUE(ui::rectInsideAncestors(&strip).isEmpty());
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

#include "shell/MainWindow.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(MainWindow, PaintsTheApplicationBackground)
{
    MainWindow window;
    window.resize(200, 120);
    window.show();
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.pixelColor(100, 60), QColor(QStringLiteral("#181719")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tavlo Editor"));
}

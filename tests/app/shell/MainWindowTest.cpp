#include "shell/MainWindow.h"

#include <gtest/gtest.h>

#include <QImage>

TEST(MainWindow, PaintsTheApplicationBackground)
{
    MainWindow window;
    window.resize(900, 620);
    window.show();
    const QImage shot = window.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    // Below the logo, name and button of the information column.
    EXPECT_EQ(shot.pixelColor(120, 560), QColor(QStringLiteral("#181719")));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Tavlo Editor"));
}

// The engine's windows: the drawn title bar, its label inset and colours,
// and the editor window's look.

#include "Core/Player/VEBaseWindow.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEEditWindow.h"

#include <QLabel>

#include <gtest/gtest.h>

// Offsets up to 1, negative ones included, fall back to 80, while 1.5 is already taken as it is.
// The inset counts on both sides, so an offset of 240 leaves 1000 - 480 = 520 for the label.
TEST(VEBaseWindow, TitleInsetIsEightyPointsUpToOne)
{
    struct Case {
        double offset;
        double inset;
    };
    for (const Case& c : {Case{0, 80}, Case{1, 80}, Case{1.5, 1.5}, Case{-3, 80}, Case{240, 240}}) {
        VEBaseWindow window(c.offset, nullptr);
        window.resize(1000, 600);
        // A hidden widget gets its resize event only when it is shown, so the label's geometry is
        // read after this.
        window.show();
        const QRect label = window.titleLbl()->geometry();
        const int bar = VEBaseWindow::kTitleBarHeight;
        // Widget geometry is in whole pixels, so toRect rounds the fractional values, such as the
        // 1.5 inset.
        EXPECT_EQ(label, QRectF(c.inset, (bar - 18) / 2.0, 1000 - 2 * c.inset, 18).toRect()) << c.offset;
        EXPECT_EQ(window.titleLbl()->parentWidget(), window.titleBarView());
    }
}

TEST(VEBaseWindow, TheLabelStretchesWithTheBar)
{
    VEEditWindow window;
    window.resize(1000, 600);
    window.show();
    EXPECT_EQ(window.titleLbl()->geometry(), QRect(200, 5, 600, 18));
    window.resize(1400, 600);
    // The inset of 200 holds on both sides and the width takes up the change: 1400 - 2 * 200 =
    // 1000.
    EXPECT_EQ(window.titleLbl()->geometry(), QRect(200, 5, 1000, 18));
    EXPECT_EQ(window.titleBarView()->width(), 1400);
}

TEST(VEBaseWindow, ColoursDefaultAndLoadingTwiceChangesNothing)
{
    VEBaseWindow window;
    // 0.87 * 255 is 221.85, rounded to an alpha of 222.
    const QColor white87(255, 255, 255, qRound(0.87 * 255));
    const QColor black87(0, 0, 0, qRound(0.87 * 255));
    EXPECT_EQ(window.titleColor(), white87);
    EXPECT_EQ(window.titleBackgroundColor(), black87);
    window.setTitleColor(QColor(10, 200, 30));
    EXPECT_EQ(window.titleLbl()->palette().color(QPalette::WindowText), QColor(10, 200, 30));
    // An empty optional brings the default colour back instead of clearing it.
    window.setTitleColor(std::nullopt);
    EXPECT_EQ(window.titleLbl()->palette().color(QPalette::WindowText), white87);
    window.setTitleBackgroundColor(QColor(Qt::blue));
    EXPECT_EQ(window.titleBackgroundColor(), QColor(Qt::blue));
    window.setTitleBackgroundColor(std::nullopt);
    EXPECT_EQ(window.titleBackgroundColor(), black87);

    QLabel* label = window.titleLbl();
    QWidget* bar = window.titleBarView();
    window.setTitleString(QStringLiteral("Harbour at dusk"));
    // The label and the bar exist by now, so this is a repeated load. It must keep the same
    // widgets and their text, as the pointers taken above would otherwise dangle or point at
    // replaced views.
    window.loadBaseViews();
    EXPECT_EQ(window.titleLbl(), label);
    EXPECT_EQ(window.titleBarView(), bar);
    EXPECT_EQ(label->text(), QStringLiteral("Harbour at dusk"));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Harbour at dusk"));
}

TEST(VEBaseWindow, EdgesResizeAndTheContentKeepsClearOfTheBar)
{
    VEBaseWindow window;
    window.resize(800, 500);
    EXPECT_EQ(window.contentsMargins().top(), VEBaseWindow::kTitleBarHeight);
    EXPECT_EQ(window.edgesAt({1, 250}), Qt::LeftEdge);
    // The last pixel of an 800 x 500 window; a corner reports both of its edges, so a drag there
    // can size both ways.
    EXPECT_EQ(window.edgesAt({799, 499}), Qt::RightEdge | Qt::BottomEdge);
    EXPECT_EQ(window.edgesAt({400, 250}), Qt::Edges());
    // Without a system frame the window has to find its resize edges by itself.
    EXPECT_TRUE(window.windowFlags() & Qt::FramelessWindowHint);
}

TEST(VEEditWindow, HasTheEditorLook)
{
    // The factory returns a plain pointer, and the test takes over deleting it.
    std::unique_ptr<VEEditWindow> window(VEEditWindow::window());
    ASSERT_TRUE(window);
    EXPECT_EQ(window->titleLeftOffset(), VEEditWindow::kTitleInset);
    EXPECT_EQ(window->titleBackgroundColor(), QColor(Qt::transparent));
    EXPECT_EQ(window->titleColor(), QColor(Qt::white));
    EXPECT_EQ(window->titleString(), QStringLiteral("Edit"));
    EXPECT_EQ(window->backgroundColor(), VEColorConfig::config().mainBackgroundColor());
}

// The viewer in full screen, as a user watches a project: View > Play Full
// Screen from the editor's menu bar shows the picture alone over the whole
// screen, above every other window; Escape brings the editor back as it was,
// with the viewer in its place. The viewer's own full-screen button goes in
// and out the same way, and a project that plays keeps playing across the
// switch.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

using namespace journey;

namespace {

// The mean grey of an area of a grab, 0..255.
double meanGrey(const QImage& shot, const QRect& area)
{
    double sum = 0;
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); y += 3) {
        for (int x = area.left(); x <= area.right(); x += 3, ++n)
            sum += qGray(shot.pixel(x, y));
    }
    return n ? sum / n : 0;
}

} // namespace

class FullScreen : public JourneyTest {
protected:
    // The full-screen window, shown and covering the screen.
    Widget fullScreenWindow()
    {
        return waitFor(QStringLiteral("the full-screen viewer"), [](const Widget& w) {
            return w.isWindow() && w.visible() && w.is(QStringLiteral("FullScreenPreviewWindow")) &&
                   w.rect() == QRect(0, 0, 1920, 1080);
        });
    }

    void waitWindowed(const QString& what)
    {
        waitGone(what, [](const Widget& w) { return w.isWindow() && w.visible() && w.is(QStringLiteral("FullScreenPreviewWindow")); });
    }

    // The viewer's picture view, wherever it is now.
    Widget picture()
    {
        return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("PreviewView")) && shown());
    }

    Widget fullScreenButton()
    {
        return waitFor(QStringLiteral("the viewer's full-screen button"),
                       [](const Widget& w) { return w.visible() && w.toolTip().startsWith(QLatin1String("Full Screen")); });
    }
};

TEST_F(FullScreen, TheViewerGoesFullScreenAndBackByMenuKeyAndButton)
{
    mediafixture::Options clip;
    clip.width = 1280;
    clip.height = 720;
    clip.fps = 25;
    clip.frames = 150; // 6 s
    const QString clipPath = scratch() + QStringLiteral("/Breakwater.mp4");
    ASSERT_TRUE(mediafixture::write(clipPath, clip));

    startEditor();
    desktop().setBackground(qRgb(40, 200, 60));
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), clipPath);
    steps::placeMatchedClip(*this, clipPath, 0);
    const Widget editor = steps::editorWindow(*this);
    const QRect viewerBefore = picture().rect();
    ASSERT_TRUE(QRect(0, 0, 1920, 1080).contains(viewerBefore));
    ASSERT_LT(viewerBefore.width(), 1500) << "the viewer fills the screen before full screen";
    settle(500);

    // View > Play Full Screen: the picture alone over the whole screen, on top.
    chooseMenu({QStringLiteral("View"), QStringLiteral("Play Full Screen")});
    const Widget full = fullScreenWindow();
    EXPECT_TRUE(eventually([&] { return onTop(full); }, 3)) << "the full-screen viewer is not above the other windows";
    EXPECT_TRUE(eventually([&] { return picture().rect().width() >= 1900; }, 3))
        << "the viewer in full screen is " << picture().rect().width() << " wide";
    settle(600);
    QImage grab = shot(QStringLiteral("full-screen"));
    // No desktop and no editor chrome in sight: the lower half of the clip's pattern is a flat mid grey.
    EXPECT_NEAR(meanGrey(grab, QRect(760, 700, 400, 120)), 128, 40) << "the picture's lower half in full screen";
    int desktopPixels = 0;
    for (int x = 0; x < 1920; x += 16)
        desktopPixels += grab.pixel(x, 4) == qRgb(40, 200, 60) || grab.pixel(x, 1075) == qRgb(40, 200, 60);
    EXPECT_EQ(desktopPixels, 0) << "the desktop shows along the screen's edges in full screen";

    // Escape: the editor as it was, the viewer back in its place.
    desktop().key(QStringLiteral("Escape"));
    waitWindowed(QStringLiteral("Escape to leave full screen"));
    EXPECT_TRUE(eventually([&] { return picture().rect() == viewerBefore; }, 3))
        << "the viewer came back at " << picture().rect().x() << "," << picture().rect().y() << " "
        << picture().rect().width() << "x" << picture().rect().height();
    EXPECT_TRUE(eventually([&] { return desktop().activeWindow() == editor.xid(); }, 3)) << "the editor is not active again";
    shot(QStringLiteral("back"));

    // Playing, the viewer's own button in and out: the time goes on across both switches.
    const Widget play = waitFor(QStringLiteral("the viewer's play button"),
                                [](const Widget& w) { return w.visible() && w.toolTip().startsWith(QLatin1String("Play/Pause")); });
    click(play);
    const auto now = [&] { return steps::timecode(steps::transport(*this).current.text(), 25); };
    waitUntil(QStringLiteral("the project to play"), [&] { return now() > 0.3; }, 6);
    click(fullScreenButton());
    fullScreenWindow();
    const double entered = now();
    EXPECT_TRUE(eventually([&] { return now() > entered + 0.5; }, 4)) << "the project stopped playing in full screen";
    shot(QStringLiteral("playing-full-screen"));
    click(fullScreenButton());
    waitWindowed(QStringLiteral("the button to leave full screen"));
    const double left = now();
    EXPECT_TRUE(eventually([&] { return now() > left + 0.5; }, 4)) << "the project stopped playing after full screen";
    EXPECT_TRUE(eventually([&] { return picture().rect() == viewerBefore; }, 3));
    shot(QStringLiteral("back-playing"));
}

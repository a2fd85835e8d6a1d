// The editor window's layout, as a user reshapes it: a 16:9 project matched
// to its clip. The lines above the edit tool bar and above the timeline
// change the timeline's height when dragged, between 280 and 400 pixels: up
// makes it taller and the band above it lower, and the viewer's picture
// shrinks to fit, keeping its shape. The inspector's switch and the side
// panel's tabs share the band's width as the layout's table says: 20 pixels
// at each end, 16 between the columns. Maximised by a double click on its
// title bar, the window lays the band out anew for its new width, the
// picture grows, and a second double click puts the window back as it was.
// On a laptop's 1366 x 768 screen the start window and the editor window
// open whole within the screen, the editor's timeline with its sound row and
// its scroll bar in sight.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

using namespace journey;

class EditorLayout : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip;
        clip.width = 640;
        clip.height = 360;
        clip.frames = 50;
        m_clip = scratch() + QStringLiteral("/Estuary.mp4");
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    QRect rectOf(const QString& name) { return waitFor(name, named(name) && shown()).rect(); }
    QRect pictureView() { return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView")) && shown()).rect(); }

    // The canvas as the viewer shows it, once it fills its view along one side and keeps 16:9.
    QSize fittedCanvas(const QString& after)
    {
        QRect view;
        QSize canvas;
        const bool fitted = eventually([&] {
            view = pictureView();
            canvas = steps::shownCanvas(desktop().grab(), view);
            const bool fills = std::abs(canvas.width() - view.width()) <= 2 || std::abs(canvas.height() - view.height()) <= 2;
            return fills && canvas.width() > 0 && std::abs(canvas.width() * 9 - canvas.height() * 16) <= 16 * 3;
        }, 5);
        EXPECT_TRUE(fitted) << after.toStdString() << ": the canvas " << canvas.width() << " x " << canvas.height()
                            << " in a view of " << view.width() << " x " << view.height();
        return canvas;
    }

    // The timeline line `name` dragged by `dy` pixels (up is negative).
    void dragLine(const QString& name, int dy)
    {
        const QPoint from = rectOf(name).center();
        desktop().drag(from, from + QPoint(0, dy));
        settle(300);
    }

    void expectTimelineHeight(int height, const char* after)
    {
        EXPECT_TRUE(eventually([&] { return rectOf(QStringLiteral("Timeline")).height() == height; }, 3))
            << after << ": the timeline is " << rectOf(QStringLiteral("Timeline")).height() << " high, not " << height;
    }

    // The band's columns against the layout's table: the side panel's two
    // (when one shows), the viewer, the inspector (when open), as x and width.
    void expectColumns(const QString& panel, bool inspector, const char* after)
    {
        const QRect band = rectOf(QStringLiteral("infoContendView"));
        const int W = band.width();
        const QRect viewer = rectOf(QStringLiteral("Viewer"));
        const int viewerX = panel.isEmpty() ? 20 : inspector ? 570 : 716;
        const int viewerW = panel.isEmpty() ? (inspector ? W - 406 : W - 40) : (inspector ? W - 956 : W - 736);
        EXPECT_EQ(viewer.x() - band.x(), viewerX) << after;
        EXPECT_EQ(viewer.width(), viewerW) << after;
        EXPECT_EQ(viewer.height(), band.height()) << after;
        if (!panel.isEmpty()) {
            const QRect list = rectOf(panel);
            EXPECT_EQ(list.x() - band.x(), 224) << after;
            EXPECT_EQ(list.width(), inspector ? 330 : 476) << after;
        }
        if (inspector) {
            const QRect side = rectOf(QStringLiteral("Inspector"));
            EXPECT_EQ(side.x() - band.x(), W - 370) << after;
            EXPECT_EQ(side.width(), 350) << after;
        }
    }

    QString m_clip;
};

TEST_F(EditorLayout, TheTimelineLinesThePanelsAndAMaximisedWindowShareTheSpace)
{
    steps::projectWithMatchedClip(*this, m_clip);
    const Widget editor = steps::editorWindow(*this);
    expectTimelineHeight(300, "at the start");
    expectColumns(QStringLiteral("Media"), false, "the media bin beside the viewer");
    const QRect band = rectOf(QStringLiteral("infoContendView"));
    const QSize first = fittedCanvas(QStringLiteral("at the start"));
    shot(QStringLiteral("start"));

    // The line above the timeline, 60 up: the timeline 60 taller, the band 60 lower, the picture smaller.
    dragLine(QStringLiteral("bottomAdjustLineView"), -60);
    expectTimelineHeight(360, "the line above the timeline dragged 60 up");
    EXPECT_EQ(rectOf(QStringLiteral("infoContendView")).height(), band.height() - 60);
    const QSize lower = fittedCanvas(QStringLiteral("the band 60 lower"));
    EXPECT_LT(lower.height(), first.height()) << "the picture did not shrink with the band";
    shot(QStringLiteral("timeline-taller"));
    // The line above the tool bar, far up: no taller than 400; far down: no lower than 280.
    dragLine(QStringLiteral("topAdjustLineView"), -150);
    expectTimelineHeight(400, "the line above the tool bar dragged 150 up");
    dragLine(QStringLiteral("bottomAdjustLineView"), 300);
    expectTimelineHeight(280, "the line above the timeline dragged 300 down");
    EXPECT_EQ(rectOf(QStringLiteral("infoContendView")).height(), band.height() + 20);
    fittedCanvas(QStringLiteral("the timeline at its lowest"));
    shot(QStringLiteral("timeline-lowest"));

    // The inspector's switch, then the Effects tab: the columns move over.
    click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
    waitFor(QStringLiteral("the inspector"), named(QStringLiteral("Inspector")) && shown());
    steps::dismissGuides(*this);
    expectColumns(QStringLiteral("Media"), true, "the inspector opened");
    click(steps::topTab(*this, QStringLiteral("Effects")));
    steps::dismissGuides(*this);
    expectColumns(QStringLiteral("Effects"), true, "the Effects tab with the inspector");
    const QSize narrow = fittedCanvas(QStringLiteral("the inspector open"));
    shot(QStringLiteral("inspector-effects"));

    // Maximised from its title bar: the band is as wide as the screen, laid out anew, the picture larger.
    const ManagedWindow before = *managed(editor);
    desktop().doubleClick(QPoint(before.frame.center().x(), before.frame.top() - before.frameTop / 2));
    waitUntil(QStringLiteral("the editor maximised"), [&] { return managed(editor)->frame.width() > before.frame.width() + 300; });
    settle(500);
    EXPECT_GE(rectOf(QStringLiteral("infoContendView")).width(), desktop().size().width() - 8);
    expectColumns(QStringLiteral("Effects"), true, "maximised");
    const QSize wide = fittedCanvas(QStringLiteral("maximised"));
    EXPECT_GT(wide.width(), narrow.width()) << "the picture did not grow with the window";
    shot(QStringLiteral("maximised"));

    // And back, as it was.
    desktop().doubleClick(QPoint(managed(editor)->frame.center().x(), managed(editor)->frame.top() - before.frameTop / 2));
    waitUntil(QStringLiteral("the editor back to its size"), [&] { return managed(editor)->frame.size() == before.frame.size(); });
    settle(500);
    expectColumns(QStringLiteral("Effects"), true, "back to its size");
    EXPECT_EQ(fittedCanvas(QStringLiteral("back to its size")), narrow);
    expectTimelineHeight(280, "after the window was maximised and back");
}

class SmallScreen : public JourneyTest {
protected:
    SmallScreen() { setScreenSize(QSize(1366, 768)); }
};

TEST_F(SmallScreen, TheStartAndEditorWindowsOpenWithinIt)
{
    const QRect screen(QPoint(0, 0), QSize(1366, 768));
    startEditor();
    const Widget welcome = waitFor(QStringLiteral("the welcome window"),
                                   isA(QStringLiteral("ProjectsGuideWindow")) && [](const Widget& w) { return w.isWindow(); });
    steps::closeByWindowManager(*this, welcome);
    const Widget start = waitFor(QStringLiteral("the start window"),
                                 isA(QStringLiteral("MainWindow")) && [](const Widget& w) { return w.isWindow(); });
    std::optional<ManagedWindow> frame;
    waitUntil(QStringLiteral("the start window placed"), [&] { return (frame = managed(start)).has_value() && frame->mapped; });
    shot(QStringLiteral("start window"));
    EXPECT_TRUE(screen.contains(frame->outer())) << "the start window stands at " << frame->outer().x() << ","
                                                 << frame->outer().y() << " " << frame->outer().width() << " x "
                                                 << frame->outer().height();

    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    const Widget editor = steps::editorWindow(*this);
    waitUntil(QStringLiteral("the editor window placed"), [&] { return (frame = managed(editor)).has_value() && frame->mapped; });
    shot(QStringLiteral("editor window"));
    EXPECT_TRUE(screen.contains(frame->outer())) << "the editor window stands at " << frame->outer().x() << ","
                                                 << frame->outer().y() << " " << frame->outer().width() << " x "
                                                 << frame->outer().height();
    // The last of the timeline: the sound row's header and the scroll bar under the tracks.
    const Widgets now = widgets();
    const std::optional<Widget> scrollBar = now.first(isA(QStringLiteral("PercentageSliderView")) && shown());
    ASSERT_TRUE(scrollBar.has_value()) << now.describe().toStdString();
    EXPECT_TRUE(screen.contains(scrollBar->rect())) << "the timeline's scroll bar is off the screen, its top at "
                                                    << scrollBar->rect().top();
}

// The viewer's transport as a new user finds it, on a 25 fps clip whose
// bars show their frame numbers, placed on a 16:9 project matched to it.
// Frame steps by the viewer's Next and Previous Frame buttons and by the
// Right and Left keys each move the clock one frame, and the picture is the
// clip's frame at the clock's time; Back to Start shows frame 0 at 0; the
// slider pulled past its end reads the project's end, and a frame back from
// there shows the clip's last frame. Each zoom preset shows the canvas at its
// share of the canvas's own size, 16:9 still, and Fit fits it again. Played,
// the small level meter beside the edit tool bar moves with the tone; the
// project stops at its end, where the clock and the timeline's playhead
// agree, the meter empties, and Play there starts again from the start. The
// clip's Mark In & Out shows its whole media: I at one time and the Mark Out
// button at another trim the clip to what lies between (the project's
// length, the clip's length on the timeline and its first picture say so),
// and Alt+X (Clear In & Out) gives the clip its whole length back.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>

#include <cmath>

using namespace journey;

namespace {

constexpr int kFps = 25;
constexpr int kFrames = 100; // 4 s
constexpr QSize kCanvas(640, 360);

WidgetTest toolTipStarts(const QString& start)
{
    return [start](const Widget& w) { return w.visible() && w.toolTip().startsWith(start); };
}

// The green of the level meter's bars on the screen, in a grab of its area.
int meterPixels(const QImage& shot, const QRect& meter)
{
    int lit = 0;
    for (int y = meter.top(); y <= meter.bottom(); ++y)
        for (int x = meter.left(); x <= meter.right(); ++x) {
            const QRgb p = shot.pixel(x, y);
            lit += qGreen(p) > 150 && qRed(p) < 120 && qBlue(p) < 160;
        }
    return lit;
}

} // namespace

class ViewerTransport : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip;
        clip.width = kCanvas.width();
        clip.height = kCanvas.height();
        clip.fps = kFps;
        clip.frames = kFrames;
        clip.gop = 25;
        clip.sampleRate = 48000;
        m_clip = QDir(scratch()).filePath(QStringLiteral("Jetty.mp4"));
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    double clock() { return steps::timecode(steps::transport(*this).current.text(), kFps); }
    double duration() { return steps::timecode(steps::transport(*this).duration.text(), kFps); }
    int clockFrame() { return int(std::lround(clock() * kFps)); }

    QRect picture()
    {
        return waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView")) && shown()).rect();
    }

    // The picture shows the clip's frame `frame` (within a few seconds).
    void expectFrame(int frame, const QString& after)
    {
        const QRect view = picture();
        EXPECT_TRUE(eventually([&] { return steps::shownFrame(desktop().grab(), view) == frame; }, 4))
            << "after " << after.toStdString() << " (the clock at " << steps::transport(*this).current.text().toStdString()
            << ") the picture shows frame " << steps::shownFrame(desktop().grab(), view) << ", not " << frame;
    }

    // One step by `press`: the clock moves by `frames` frames, and the picture follows it.
    void step(const QString& what, int frames, const std::function<void()>& press)
    {
        const int before = clockFrame();
        press();
        EXPECT_TRUE(eventually([&] { return clockFrame() == before + frames; }, 3))
            << what.toStdString() << " from frame " << before << " leaves the clock at "
            << steps::transport(*this).current.text().toStdString();
        expectFrame(before + frames, what);
        settle(120);
    }

    void chooseZoom(const QString& current, const QString& preset)
    {
        const Widget bar = waitFor(QStringLiteral("the viewer's tool bar"), isA(QStringLiteral("PreviewToolBar")) && shown());
        const std::vector<Widget> labels =
            widgets().inside(bar, isA(QStringLiteral("QLabel")) && hasText(current) && shown());
        if (labels.empty())
            fail(QStringLiteral("the viewer's zoom choice does not read ") + current);
        click(labels.front());
        // The preset's row in the pop-up, not the choice's own title.
        std::optional<Widget> row;
        waitUntil(QStringLiteral("the zoom preset ") + preset, [&] {
            const Widgets now = widgets();
            for (const Widget& w : now.all(isA(QStringLiteral("QLabel")) && hasText(preset) && shown()))
                if (!now.within(w, bar))
                    row = w;
            return row.has_value();
        });
        click(*row);
    }

    // The clip's context menu on the timeline, its Mark In & Out.
    void markInAndOut()
    {
        const std::vector<Widget> clips = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView"));
        ASSERT_EQ(clips.size(), 1u);
        click(QPoint(clips.front().rect().center().x(), clips.front().rect().top() + 8), 3);
        const Widget menu = waitFor(QStringLiteral("the clip's menu"), isA(QStringLiteral("QMenu")) && shown());
        std::optional<Widget> entry;
        waitUntil(QStringLiteral("the menu's Mark In & Out"), [&] {
            const Widgets now = widgets();
            const std::vector<Widget> labels =
                now.inside(menu, isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Mark In & Out")) && shown());
            if (!labels.empty())
                entry = labels.front();
            return entry.has_value();
        });
        click(*entry);
        waitGone(QStringLiteral("the menu to close"), [id = menu.id()](const Widget& w) { return w.id() == id && w.visible(); });
        settle(500);
    }

    // The transport's slider pressed and let go `fraction` along: the time the clock then reads.
    double scrubTo(double fraction)
    {
        const QRect slider = steps::transport(*this).slider.rect();
        const QPoint at(slider.left() + int(slider.width() * fraction), slider.center().y());
        desktop().drag(at - QPoint(6, 0), at, 6);
        settle(300);
        return clock();
    }

    // Escape: the viewer shows the project again.
    void backToTheProject()
    {
        desktop().key(QStringLiteral("Escape"));
        settle(500);
    }

    void expectClipLength(double seconds, const char* when)
    {
        const std::vector<Widget> clips = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView"));
        ASSERT_EQ(clips.size(), 1u);
        const auto [from, to] = steps::clipSpan(*this, clips.front());
        EXPECT_NEAR(to - from, seconds, 0.1) << "the clip on the timeline " << when;
    }

    QString m_clip;
};

TEST_F(ViewerTransport, StepsJumpsZoomsTheEndAndTheMarks)
{
    steps::projectWithMatchedClip(*this, m_clip);
    waitUntil(QStringLiteral("the project's length on the clock"), [&] { return std::abs(duration() - 4.0) < 0.5 / kFps; });

    // The playhead at frame 38 by the ruler.
    steps::clickRuler(*this, 1.53);
    waitUntil(QStringLiteral("the clock at the ruler's click"), [&] { return std::abs(clock() - 1.53) < 0.1; });
    settle(300);
    expectFrame(clockFrame(), QStringLiteral("the ruler's click"));
    shot(QStringLiteral("on-the-ruler"));

    // Steps by the viewer's buttons and by the arrow keys.
    const Widget next = waitFor(QStringLiteral("the viewer's next-frame button"), toolTipStarts(QStringLiteral("Next Frame")));
    const Widget back = waitFor(QStringLiteral("the viewer's previous-frame button"), toolTipStarts(QStringLiteral("Previous Frame")));
    step(QStringLiteral("the Next Frame button"), 1, [&] { click(next); });
    step(QStringLiteral("the Next Frame button again"), 1, [&] { click(next); });
    step(QStringLiteral("the Right key"), 1, [&] { desktop().key(QStringLiteral("Right")); });
    step(QStringLiteral("the Left key"), -1, [&] { desktop().key(QStringLiteral("Left")); });
    step(QStringLiteral("the Previous Frame button"), -1, [&] { click(back); });
    shot(QStringLiteral("stepped"));

    // Back to Start: frame 0 at 0.
    click(waitFor(QStringLiteral("the viewer's back-to-start button"), toolTipStarts(QStringLiteral("Back to Start"))));
    EXPECT_TRUE(eventually([&] { return clock() == 0; }, 3)) << "Back to Start leaves the clock at "
                                                             << steps::transport(*this).current.text().toStdString();
    expectFrame(0, QStringLiteral("Back to Start"));
    shot(QStringLiteral("at-the-start"));

    // The slider pulled past its right end: the project's end, its last frame.
    {
        const QRect slider = steps::transport(*this).slider.rect();
        desktop().drag(QPoint(slider.left() + slider.width() / 2, slider.center().y()),
                       QPoint(slider.right() + 40, slider.center().y()), 12);
        EXPECT_TRUE(eventually([&] { return std::abs(clock() - duration()) < 0.5 / kFps; }, 3))
            << "the slider at its end leaves the clock at " << steps::transport(*this).current.text().toStdString();
        shot(QStringLiteral("at-the-end"));
    }
    // A frame back from the end: the clip's last frame.
    step(QStringLiteral("the Left key at the end"), -1, [&] { desktop().key(QStringLiteral("Left")); });
    EXPECT_EQ(clockFrame(), kFrames - 1);

    // The zoom presets: the canvas at its share of 640 x 360, 16:9 still; Fit fits it again.
    const QRect view = picture();
    const QSize fitted = steps::shownCanvas(desktop().grab(), view);
    ASSERT_TRUE(fitted.isValid()) << "no canvas in the viewer";
    QString current = QStringLiteral("Fit");
    for (const auto& [preset, scale] : {std::pair{QStringLiteral("50%"), 0.5}, std::pair{QStringLiteral("25%"), 0.25},
                                        std::pair{QStringLiteral("75%"), 0.75}}) {
        chooseZoom(current, preset);
        current = preset;
        const QSize want(int(kCanvas.width() * scale), int(kCanvas.height() * scale));
        EXPECT_TRUE(eventually([&] {
            const QSize seen = steps::shownCanvas(desktop().grab(), view);
            return std::abs(seen.width() - want.width()) <= 3 && std::abs(seen.height() - want.height()) <= 4;
        }, 3)) << "at " << preset.toStdString() << " the canvas shows " << steps::shownCanvas(desktop().grab(), view).width()
               << "x" << steps::shownCanvas(desktop().grab(), view).height() << ", not " << want.width() << "x" << want.height();
        expectFrame(kFrames - 1, QStringLiteral("the zoom ") + preset);
        shot(QStringLiteral("zoom-") + QString(preset).remove(QLatin1Char('%')));
    }
    chooseZoom(current, QStringLiteral("Fit"));
    EXPECT_TRUE(eventually([&] { return steps::shownCanvas(desktop().grab(), view) == fitted; }, 3))
        << "Fit shows the canvas at " << steps::shownCanvas(desktop().grab(), view).width() << "x"
        << steps::shownCanvas(desktop().grab(), view).height() << ", not " << fitted.width() << "x" << fitted.height();

    // Played from 1.2 s on the ruler: the meter moves while the tone plays
    // (each start mutes it for a second); the project stops at its end, with
    // the clock and the timeline's playhead there; the meter empties.
    const QRect meter = waitFor(QStringLiteral("the edit tool bar's level meter"), isA(QStringLiteral("VESmallAuidoTableView")) && shown()).rect();
    EXPECT_EQ(meterPixels(desktop().grab(), meter), 0) << "the level meter shows a level before anything plays";
    steps::clickRuler(*this, 1.2);
    waitUntil(QStringLiteral("the clock at 1.2 s"), [&] { return std::abs(clock() - 1.2) < 0.1; });
    settle(300);
    const Widget play = waitFor(QStringLiteral("the viewer's play button"), toolTipStarts(QStringLiteral("Play/Pause")));
    click(play);
    EXPECT_TRUE(eventually([&] { return meterPixels(desktop().grab(), meter) > meter.height() / 2; }, 2.6))
        << "the level meter stays empty while the tone plays";
    shot(QStringLiteral("playing"));
    waitUntil(QStringLiteral("playback to reach the end"), [&] { return std::abs(clock() - duration()) < 0.5 / kFps; }, 5);
    settle(600);
    EXPECT_NEAR(clock(), 4.0, 0.5 / kFps) << "after the end the clock reads " << steps::transport(*this).current.text().toStdString();
    const double playheadAt = steps::timeScale(*this).seconds(
        waitFor(QStringLiteral("the timeline's playhead"), isA(QStringLiteral("TimeCursorLineView"))).rect().center().x());
    EXPECT_NEAR(playheadAt, clock(), 0.06) << "the timeline's playhead stands at " << playheadAt << " s";
    EXPECT_TRUE(eventually([&] { return meterPixels(desktop().grab(), meter) == 0; }, 2)) << "the level meter after the end";
    shot(QStringLiteral("played-to-the-end"));
    // Play at the end starts again from the start.
    click(play);
    EXPECT_TRUE(eventually([&] { const double t = clock(); return t > 0.1 && t < 2.0; }, 3))
        << "Play at the end leaves the clock at " << steps::transport(*this).current.text().toStdString();
    click(play);
    settle(300);
    shot(QStringLiteral("played-again"));

    // Mark In & Out: the clip's whole media in the viewer. I at about 1 s and
    // the Mark Out button at about 2.8 s trim the clip to what lies between.
    markInAndOut();
    EXPECT_TRUE(eventually([&] { return std::abs(duration() - 4.0) < 0.5 / kFps; }, 3))
        << "the clip's media in the viewer lasts " << steps::transport(*this).duration.text().toStdString();
    const double in = scrubTo(0.25);
    // The clip's frame there, as the viewer shows it (the clock rounds to the nearest frame).
    const QRect trialView = picture();
    int inFrame = -1;
    EXPECT_TRUE(eventually([&] { return (inFrame = steps::shownFrame(desktop().grab(), trialView)) >= 0; }, 3))
        << "the viewer shows no frame of the clip at its In mark";
    EXPECT_NEAR(inFrame, in * kFps, 1) << "the viewer's picture at the clip's " << in << " s";
    desktop().key(QStringLiteral("i"));
    settle(300);
    const double out = scrubTo(0.7);
    click(waitFor(QStringLiteral("the viewer's Mark Out button"), toolTipStarts(QStringLiteral("Mark Out"))));
    settle(300);
    shot(QStringLiteral("marked"));
    backToTheProject();
    EXPECT_TRUE(eventually([&] { return std::abs(duration() - (out - in)) < 1.5 / kFps; }, 3))
        << "marked from " << in << " s to " << out << " s, the project lasts "
        << steps::transport(*this).duration.text().toStdString();
    expectClipLength(out - in, "after the marks");
    click(waitFor(QStringLiteral("the viewer's back-to-start button"), toolTipStarts(QStringLiteral("Back to Start"))));
    waitUntil(QStringLiteral("the clock at 0"), [&] { return clock() == 0; });
    expectFrame(inFrame, QStringLiteral("Back to Start on the trimmed clip"));
    shot(QStringLiteral("trimmed"));

    // Alt+X clears both marks: the clip's whole length again, from its first frame.
    markInAndOut();
    desktop().key(QStringLiteral("alt+x"));
    settle(300);
    backToTheProject();
    EXPECT_TRUE(eventually([&] { return std::abs(duration() - 4.0) < 0.5 / kFps; }, 3))
        << "after Clear In & Out the project lasts " << steps::transport(*this).duration.text().toStdString();
    expectClipLength(4.0, "after Clear In & Out");
    click(waitFor(QStringLiteral("the viewer's back-to-start button"), toolTipStarts(QStringLiteral("Back to Start"))));
    waitUntil(QStringLiteral("the clock at 0"), [&] { return clock() == 0; });
    expectFrame(0, QStringLiteral("Back to Start after Clear In & Out"));
    shot(QStringLiteral("cleared"));
}

// The editor window as a user meets it. Its own menu bar and shortcuts: a
// clip dragged onto the timeline is taken away by Edit > Undo chosen by
// pointer and brought back by Shift+Ctrl+Z, Ctrl+Z and Shift+Ctrl+Z again;
// the clip clicked, Ctrl+C and Ctrl+V at the playhead give a second clip. The
// viewer's clock: after the clip's drop its duration reads the clip's length
// and follows each step, its time runs while the project plays, and a drag on
// the scrub slider takes the playhead there, its knob with it on the screen.
// The camera button writes a snapshot of the canvas and brings it into the
// bin. Ctrl+A selects the bin's items; File > Export by pointer opens the
// export dialog. Closing: a never-saved project with media in its bin and
// nothing on the timeline asks before it goes; Cancel keeps the editor, Don't
// Save closes it. A frame back by the viewer's button, with or without a zoom
// chosen just before, and another: the picture is the clip's frame at the
// clock's time, which stays where the ruler's click put it. A project saved
// as it closes shows its cover, the clip's first picture, in the start
// window, and again after a restart.

#include "Journey.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>

using namespace journey;

namespace {

// The project's own rate: the clip's size and rate are not taken on.
constexpr double kProjectFps = 30;

WidgetTest shown(const QString& className)
{
    return [className](const Widget& w) { return w.is(className) && w.visible(); };
}

WidgetTest toolTipStarts(const QString& start)
{
    return [start](const Widget& w) { return w.toolTip().startsWith(start); };
}

// The x of the brightest column of the slider's row through its middle: the knob.
int knobX(const QImage& shot, const QRect& slider)
{
    int best = slider.left(), brightest = -1;
    for (int x = slider.left(); x <= slider.right(); ++x) {
        const int grey = qGray(shot.pixel(x, slider.center().y()));
        if (grey > brightest) {
            brightest = grey;
            best = x;
        }
    }
    return best;
}

// The fixture's name is the suite's; in here it is not the application's
// editor window class, which the journeys link too.
class EditorWindow : public JourneyTest {
protected:
    void SetUp() override
    {
        JourneyTest::SetUp();
        mediafixture::Options clip = steps::fourSecondClip();
        m_clip = scratch() + QStringLiteral("/Quay.mp4");
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    // A new project with the clip in its bin.
    void projectWithClipInBin()
    {
        startEditor();
        // The first start's welcome window stands over the start window; it goes first.
        const Widget welcome = waitFor(QStringLiteral("the welcome window"),
                                       isA(QStringLiteral("ProjectsGuideWindow")) && [](const Widget& w) { return w.isWindow(); });
        waitUntil(QStringLiteral("the welcome window in front"), [&] { return onTop(welcome); });
        const std::optional<ManagedWindow> frame = managed(welcome);
        ASSERT_TRUE(frame);
        click(frame->closeButton());
        waitGone(QStringLiteral("the welcome window to close"), isA(QStringLiteral("ProjectsGuideWindow")));
        steps::createProjectWithMedia(*this, QStringLiteral("16:9"), m_clip);
    }

    // The clip dragged from the bin onto the video row above the sound's.
    void dropClip()
    {
        std::optional<steps::Row> video;
        for (const steps::Row& row : steps::trackRows(*this)) {
            if (!row.audio)
                video = row;
        }
        ASSERT_TRUE(video);
        const QRect row = video->cell.rect();
        const QPoint tile = steps::binTile(*this, QStringLiteral("Quay.mp4")).center();
        desktop().dragAlong({tile, QPoint(row.left() + 150, row.center().y())});
        // Its size and rate differ from the project's: the question which to keep. Keeping the
        // project's records no step of its own, so the add is the step to undo.
        click(waitFor(QStringLiteral("the question to match the media"),
                      isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Keep Project Settings"))));
        waitClips(1, QStringLiteral("the clip on the timeline"));
    }

    void waitClips(size_t count, const QString& what)
    {
        waitUntil(what, [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == count; });
    }

    double shownTime(bool duration)
    {
        const steps::Transport bar = steps::transport(*this);
        return steps::timecode((duration ? bar.duration : bar.current).text(), kProjectFps);
    }

    void frameBack(const QString& zoom);

    QString m_clip;
};

TEST_F(EditorWindow, ItsMenuBarShortcutsClockAndSnapshot)
{
    projectWithClipInBin();
    dropClip();
    shot(QStringLiteral("clip-dropped"));

    // The clock knows the clip's length (100 pictures at 25 a second, and its sound's last block) at once.
    EXPECT_TRUE(eventually([&] { return std::abs(shownTime(true) - 4.0) < 1.5 / kProjectFps; }, 3))
        << "the duration reads " << steps::transport(*this).duration.text().toStdString() << " after the drop";
    const double length = shownTime(true);

    // Edit > Undo, by pointer, from the editor window's own menu bar. The timeline's fit to the
    // first clip, made once the size question is answered, is a step of its own before the add.
    for (int step = 0; step < 2 && !steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).empty(); ++step) {
        chooseMenu({QStringLiteral("Edit"), QStringLiteral("Undo")});
        settle(600);
    }
    waitClips(0, QStringLiteral("Edit > Undo to take the clip away"));
    EXPECT_TRUE(eventually([&] { return shownTime(true) == 0; }, 3)) << "the duration after the undo";
    desktop().key(QStringLiteral("shift+ctrl+z"));
    waitClips(1, QStringLiteral("Shift+Ctrl+Z to bring the clip back"));
    desktop().key(QStringLiteral("ctrl+z"));
    waitClips(0, QStringLiteral("Ctrl+Z to take it away"));
    desktop().key(QStringLiteral("shift+ctrl+z"));
    waitClips(1, QStringLiteral("Shift+Ctrl+Z to bring it back again"));
    EXPECT_TRUE(eventually([&] { return std::abs(shownTime(true) - length) < 0.5 / kProjectFps; }, 3))
        << "the duration after the redo reads " << steps::transport(*this).duration.text().toStdString();
    shot(QStringLiteral("undone-and-redone"));

    // The clip clicked and copied; the playhead put at its end on the ruler; pasted there: a
    // second clip after the first.
    const Widget first = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front();
    click(first.rect().center());
    settle(300);
    desktop().key(QStringLiteral("ctrl+c"));
    settle(200);
    const Widget ruler = waitFor(QStringLiteral("the timeline's ruler"), isA(QStringLiteral("EditorTimeLineView")));
    click(QPoint(first.rect().right() + 3, ruler.rect().center().y()));
    settle(300);
    const double playhead = shownTime(false);
    EXPECT_NEAR(playhead, 4.0, 0.3) << "the ruler's click";
    desktop().key(QStringLiteral("ctrl+v"));
    waitClips(2, QStringLiteral("Ctrl+C and Ctrl+V to give a second clip"));
    EXPECT_TRUE(eventually([&] { return std::abs(shownTime(true) - (playhead + length)) < 1.5 / kProjectFps; }, 3))
        << "the duration after the paste at " << playhead << " s reads "
        << steps::transport(*this).duration.text().toStdString();
    desktop().key(QStringLiteral("ctrl+z"));
    waitClips(1, QStringLiteral("Ctrl+Z to take the pasted clip away"));
    shot(QStringLiteral("pasted-and-undone"));

    // Playback runs the clock from where the playhead is.
    const Widget play = waitFor(QStringLiteral("the viewer's play button"), toolTipStarts(QStringLiteral("Play/Pause")));
    click(play);
    EXPECT_TRUE(eventually([&] { return shownTime(false) > 0.5; }, 6))
        << "the time reads " << steps::transport(*this).current.text().toStdString() << " while the project plays";
    click(play);
    shot(QStringLiteral("played"));

    // A press on the scrub slider three quarters along takes the playhead there.
    const steps::Transport bar = steps::transport(*this);
    const QRect slider = bar.slider.rect();
    const QPoint at(slider.left() + slider.width() * 3 / 4, slider.center().y());
    desktop().drag(QPoint(slider.left() + slider.width() / 2, slider.center().y()), at, 12);
    EXPECT_TRUE(eventually([&] { return std::abs(shownTime(false) - 3.0) < 0.4; }, 3))
        << "after the scrub the time reads " << steps::transport(*this).current.text().toStdString();
    const QImage scrubbed = shot(QStringLiteral("scrubbed"));
    EXPECT_NEAR(knobX(scrubbed, slider), at.x(), 12) << "the slider's knob on the screen";

    // The camera button: a snapshot file and its item in the bin.
    const QString shots = home() + QStringLiteral("/.local/share/Tavlo Editor/ScreenShots");
    click(waitFor(QStringLiteral("the viewer's snapshot button"), toolTipStarts(QStringLiteral("Snapshot"))));
    waitUntil(QStringLiteral("a snapshot file"),
              [&] { return !QDir(shots).entryList({QStringLiteral("*.png")}, QDir::Files).isEmpty(); });
    const QString written = QDir(shots).entryList({QStringLiteral("*.png")}, QDir::Files).front();
    EXPECT_EQ(QImage(QDir(shots).filePath(written)).size(), QSize(1920, 1080)) << "the project's canvas";
    waitUntil(QStringLiteral("the snapshot in the bin"), [&] { return steps::binTiles(*this).size() == 2; }, 10);
    shot(QStringLiteral("snapshot"));

    // Ctrl+A selects the bin's items.
    click(steps::binGrid(*this).rect().bottomRight() - QPoint(20, 20));
    settle(300);
    desktop().key(QStringLiteral("ctrl+a"));
    EXPECT_TRUE(eventually([&] { return steps::binTile(*this, QStringLiteral("Quay.mp4")).selected(); }, 3))
        << "Ctrl+A selects nothing in the bin";

    // File > Export, by pointer: the export dialog.
    chooseMenu({QStringLiteral("File"), QStringLiteral("Export")});
    waitFor(QStringLiteral("the export dialog"), [](const Widget& w) { return w.isWindow() && w.visible() && w.is(QStringLiteral("ExportConfigWindow")); });
    shot(QStringLiteral("export-dialog"));
}

TEST_F(EditorWindow, ANeverSavedProjectWithMediaOnlyAsksBeforeItCloses)
{
    projectWithClipInBin();
    const Widget editor = steps::editorWindow(*this);
    const Widget closeButton = waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton")));

    // Cancel keeps the editor and its bin.
    shot(QStringLiteral("media-in-the-bin"));
    click(closeButton);
    const Widget cancel = waitFor(QStringLiteral("the save question"), isA(QStringLiteral("QAbstractButton")) && hasText(QStringLiteral("Cancel")));
    shot(QStringLiteral("asked"));
    click(cancel);
    waitGone(QStringLiteral("the question to go"), isA(QStringLiteral("QAbstractButton")) && hasText(QStringLiteral("Cancel")));
    settle(500);
    EXPECT_TRUE(widgets().byId(editor.id()).has_value()) << "Cancel closed the editor";
    EXPECT_EQ(steps::binTiles(*this).size(), 1u);

    // Don't Save closes it; the start window comes back.
    click(closeButton);
    click(waitFor(QStringLiteral("the save question again"), isA(QStringLiteral("QAbstractButton")) && hasText(QStringLiteral("Don't Save"))));
    waitGone(QStringLiteral("the editor to close"), shown(QStringLiteral("EditWindow")));
    waitFor(QStringLiteral("the start window"), isA(QStringLiteral("CreateProjectItem")));
    shot(QStringLiteral("closed"));
    ASSERT_TRUE(editorRunning());
}

// The playhead at 2.5 s by a click on the ruler, then the previous frame by
// the viewer's button, with a zoom chosen in its zoom pop-up just before when
// `zoom` is given: the picture is the clip's frame at the time the clock
// reads (it kept the later frame); then the previous frame once more.
void EditorWindow::frameBack(const QString& zoom)
{
    projectWithClipInBin();
    dropClip();
    steps::clickRuler(*this, 2.5);
    waitUntil(QStringLiteral("the clock at the ruler's click"), [&] { return std::abs(shownTime(false) - 2.5) < 0.1; }, 5);
    shot(QStringLiteral("playhead-on-the-ruler"));
    const QRect view = waitFor(QStringLiteral("the viewer's picture"), isA(QStringLiteral("VEMetalImageView"))).rect();
    // The clip's frame at the clock's time: 25 pictures a second from 0.
    const auto frameAtClock = [&] { return int(std::floor(shownTime(false) * 25 + 1e-6)); };
    const auto expectFrameAtClock = [&](const char* after) {
        EXPECT_TRUE(eventually([&] { return steps::shownFrame(desktop().grab(), view) == frameAtClock(); }, 5))
            << "after " << after << " the picture at " << steps::transport(*this).current.text().toStdString()
            << " shows frame " << steps::shownFrame(desktop().grab(), view) << ", not " << frameAtClock();
    };
    expectFrameAtClock("the ruler's click");
    // The clock still reads the click's time a second later (a late seek of the viewer to 0 left it).
    settle(1000);
    EXPECT_NEAR(shownTime(false), 2.5, 0.1) << "the clock a second after the click";

    const Widget back = waitFor(QStringLiteral("the viewer's previous-frame button"), toolTipStarts(QStringLiteral("Previous Frame")));
    for (int step = 0; step < 2; ++step) {
        const double before = shownTime(false);
        if (step == 0 && !zoom.isEmpty()) {
            click(waitFor(QStringLiteral("the viewer's zoom choice"), isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Fit"))));
            click(waitFor(QStringLiteral("the zoom of ") + zoom, isA(QStringLiteral("QLabel")) && hasText(zoom)));
        }
        click(back);
        EXPECT_TRUE(eventually([&] { return shownTime(false) < before; }, 3)) << "the previous frame did not step";
        expectFrameAtClock(step == 0 ? "a frame back" : "a second frame back");
        shot(step == 0 ? QStringLiteral("stepped-back") : QStringLiteral("stepped-back-again"));
        settle(500);
    }
}

TEST_F(EditorWindow, AFrameBackShowsTheFrameOfTheNewTime)
{
    frameBack(QString());
}

TEST_F(EditorWindow, AZoomAndAFrameBackAtOnceShowTheFrameOfTheNewTime)
{
    frameBack(QStringLiteral("25%"));
}

// A project saved as it closes (the close question's Save, then the save
// dialog): the start window's tile shows its cover, the clip's first picture.
TEST_F(EditorWindow, AProjectSavedAsItClosesShowsItsCoverInTheStartWindow)
{
    projectWithClipInBin();
    dropClip();
    settle(500);
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    click(waitFor(QStringLiteral("the save question"), isA(QStringLiteral("QAbstractButton")) && hasText(QStringLiteral("Save"))));
    waitFor(QStringLiteral("the save dialog"), isA(QStringLiteral("QFileDialog")) && [](const Widget& w) { return w.isWindow(); });
    click(waitFor(QStringLiteral("the save dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Cover project"));
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the editor to close"), shown(QStringLiteral("EditWindow")), 30);
    waitFor(QStringLiteral("the start window"), isA(QStringLiteral("CreateProjectItem")));
    // The tile: the row of the projects' view that carries the name, where it is now (the
    // view may still be laid out again as the window settles).
    const auto tile = [&]() -> std::optional<QRect> {
        for (const Widget& view : widgets().list)
            for (const Entry& item : view.items())
                if (item.text().startsWith(QLatin1String("Cover project")))
                    return item.rect();
        return std::nullopt;
    };
    // The upper half of the tile is its picture, whose lower half is the pattern's orange and
    // magenta; a black cover has neither.
    const auto orangeShare = [&] {
        const std::optional<QRect> at = tile();
        if (!at)
            return 0.0;
        const QImage seen = desktop().grab();
        const QRect area(at->left(), at->top(), at->width(), at->height() / 2);
        int near = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x) {
                const QRgb p = seen.pixel(x, y);
                near += std::abs(qRed(p) - 197) + std::abs(qGreen(p) - 123) + std::abs(qBlue(p)) < 60;
            }
        return double(near) / std::max(1, area.width() * area.height());
    };
    waitUntil(QStringLiteral("the saved project in the start window"), [&] { return tile().has_value(); }, 20);
    EXPECT_TRUE(eventually([&] { return orangeShare() > 0.05; }, 10))
        << "the tile's picture holds " << orangeShare() * 100 << " % of the clip's orange";
    shot(QStringLiteral("saved-project-tile"));

    // Started again, the start window reads the cover from its file.
    killEditor();
    startEditor();
    waitUntil(QStringLiteral("the saved project in the start window after a restart"), [&] { return tile().has_value(); }, 20);
    EXPECT_TRUE(eventually([&] { return orangeShare() > 0.05; }, 10))
        << "after a restart the tile's picture holds " << orangeShare() * 100 << " % of the clip's orange";
    shot(QStringLiteral("saved-project-tile-after-a-restart"));
}

} // namespace

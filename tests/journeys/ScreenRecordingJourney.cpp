// A screen recording, as a new user makes one: a new 16:9 project; the media
// bin's Screen tile opens the area picker over the screen, which shows the
// screen (not a black cover); an area dragged out with the pointer; the
// settings window comes up beside it, above the picker, with the keyboard,
// its Record button seen in a grab of the screen and its frame inside the
// screen; Record, then after the countdown Pause, Resume and Stop on the
// control window, all by pointer; and the movie lands in the bin, of the
// area's size, with the sine of the sound server in it.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QDir>
#include <QDirIterator>
#include <QRegularExpression>

using namespace journey;

namespace {

// The mean brightness of an area of a grab, 0..255.
double brightness(const QImage& shot, const QRect& area)
{
    double sum = 0;
    int n = 0;
    const QRect inside = area.intersected(shot.rect());
    for (int y = inside.top(); y <= inside.bottom(); y += 2) {
        for (int x = inside.left(); x <= inside.right(); x += 2, ++n)
            sum += qGray(shot.pixel(x, y));
    }
    return n ? sum / n : 0;
}

WidgetTest shown()
{
    return [](const Widget& w) { return w.visible(); };
}

} // namespace

class ScreenRecording : public JourneyTest {};

TEST_F(ScreenRecording, AnAreaFromTheBinsScreenTileThroughRecordPauseResumeAndStopLandsInTheBin)
{
    setTimeLimit(600);
    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    const QImage desktopBefore = shot(QStringLiteral("editor"));

    click(waitFor(QStringLiteral("the media bin's Screen tile"),
                  isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Screen")) && shown()));
    const Widget picker = waitFor(QStringLiteral("the area picker"), isA(QStringLiteral("SelectRectView")) && shown());
    waitUntil(QStringLiteral("the picker on top"), [&] { return onTop(picker); });
    settle(500);
    const QImage picking = shot(QStringLiteral("picker"));
    // The screen shows through the picker, dimmed: the editor's lit parts are not black.
    const QRect screen(QPoint(0, 0), desktop().size());
    EXPECT_GT(brightness(picking, screen), 0.4 * brightness(desktopBefore, screen)) << "the picker covers the screen in black";

    // An area of 800 x 500 pixels dragged out from (300, 200).
    const QRect area(300, 200, 800, 500);
    desktop().drag(area.topLeft(), area.bottomRight() + QPoint(1, 1));
    const Widget settings =
        waitFor(QStringLiteral("the settings window"), isA(QStringLiteral("ScreenRecorderWindow")) && shown());
    waitUntil(QStringLiteral("the settings window above the picker"), [&] { return onTop(settings); });
    waitUntil(QStringLiteral("the settings window with the keyboard"),
              [&] { return desktop().activeWindow() == settings.xid(); });
    settle(500);
    const std::optional<ManagedWindow> frame = managed(settings);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(screen.contains(frame->outer()))
        << "the settings window's frame leaves the screen";
    const Widget record = waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown());
    const QImage withSettings = shot(QStringLiteral("settings"));
    // The button is light where the picker would be dark.
    EXPECT_GT(brightness(withSettings, record.rect().adjusted(4, 4, -4, -4)), 150)
        << "the Record button is not on the screen";

    click(record);
    const Widget pause = waitFor(QStringLiteral("the control window's Pause"),
                                 named(QStringLiteral("rcPauseBtn")) && shown() && [](const Widget& w) { return w.enabled(); },
                                 20);
    shot(QStringLiteral("recording"));
    settle(1500);
    click(pause);
    waitFor(QStringLiteral("Resume on the control window"), named(QStringLiteral("rcPauseBtn")) && hasText(QStringLiteral("Resume")));
    settle(1000);
    click(waitFor(QStringLiteral("Resume"), named(QStringLiteral("rcPauseBtn")) && shown()));
    // The resume counts down 3 s, and a second more, before the recording goes on.
    waitFor(QStringLiteral("Pause again"), named(QStringLiteral("rcPauseBtn")) && hasText(QStringLiteral("Pause")) && shown(), 15);
    settle(1500);
    click(waitFor(QStringLiteral("Stop on the control window"), named(QStringLiteral("rcStartBtn")) && shown()));

    // The movie lands in the bin under the date and time.
    const QRegularExpression stem(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$"));
    QString landed;
    waitUntil(QStringLiteral("the recording in the bin"), [&] {
        const Widgets all = widgets(true);
        const std::optional<Widget> bin = all.first(isA(QStringLiteral("MediaListView")));
        if (!bin)
            return false;
        for (const Widget& table : all.inside(*bin, isA(QStringLiteral("QTableWidget"))))
            for (const Entry& cell : table.items())
                if (stem.match(cell.text()).hasMatch())
                    landed = cell.text();
        return !landed.isEmpty();
    }, 60);
    shot(QStringLiteral("landed"));
    QString path;
    for (QDirIterator files(home(), {landed}, QDir::Files, QDirIterator::Subdirectories); files.hasNext();)
        path = files.next();
    ASSERT_FALSE(path.isEmpty()) << "no file " << landed.toStdString() << " under " << home().toStdString();
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(facts.width, area.width());
    EXPECT_EQ(facts.height, area.height());
    // About 1.5 s before the pause and 1.5 s after the resume, the pause left out.
    EXPECT_GT(facts.videoDuration, 2.0);
    EXPECT_LT(facts.videoDuration, 6.0);
    ASSERT_TRUE(facts.hasAudio);
    int rate = 0;
    const std::vector<float> sound = media::sound(path, &rate);
    EXPECT_GT(media::toneLevel(sound, rate, 440, 0.5, 1.5), 0.05) << "the sound server's sine is not in the recording";
}

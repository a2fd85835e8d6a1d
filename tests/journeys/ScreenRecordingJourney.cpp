// A screen recording, as a new user makes one: a new 16:9 project; the media
// bin's Screen tile opens the area picker over the screen, which shows the
// screen (not a black cover); an area dragged out with the pointer; the
// settings window comes up beside it, above the picker, with the keyboard,
// its Record button seen in a grab of the screen and its frame inside the
// screen; Record, then after the countdown Pause, Resume and Stop on the
// control window, all by pointer; and the movie lands in the bin, of the
// area's size, with the sine of the sound server in it.
//
// A start scheduled two hours ahead, and Escape pressed in the picker: the
// user is asked "Are you sure to quit the schedule recording?"; "Cancel" keeps
// the area, the settings and the wait for the start, "Exit" drops them and
// the picker stays for a new area.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QRegularExpression>

#include <algorithm>
#include <cmath>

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

// The question before a scheduled start is dropped.
WidgetTest theQuestion()
{
    return hasText(QStringLiteral("Are you sure to quit the schedule recording?")) && shown();
}

} // namespace

class ScreenRecording : public JourneyTest {
protected:
    // A new 16:9 project, then the media bin's Screen tile: the area picker on top. `before` is the
    // screen just before the tile is clicked.
    Widget openPicker(QImage* before = nullptr)
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        const QImage editor = shot(QStringLiteral("editor"));
        if (before)
            *before = editor;
        return steps::openScreenPicker(*this);
    }

    // An area dragged out in the picker: the settings window beside it, above the picker, with the keyboard.
    Widget dragArea(const QRect& area)
    {
        desktop().drag(area.topLeft(), area.bottomRight() + QPoint(1, 1));
        const Widget settings = steps::recorderSettings(*this);
        waitUntil(QStringLiteral("the settings window with the keyboard"),
                  [&] { return desktop().activeWindow() == settings.xid(); });
        settle(500);
        return settings;
    }

    // Escape pressed in the picker, which the user clicks first (away from the area) to give it the
    // keyboard: the question comes up above everything. The question's window.
    Widget escapeInPicker(const Widget& picker, QPoint away)
    {
        click(away);
        waitUntil(QStringLiteral("the picker with the keyboard"),
                  [&] { return desktop().activeWindow() == picker.xid(); });
        desktop().key(QStringLiteral("Escape"));
        const Widget question = waitFor(QStringLiteral("the question"), theQuestion());
        const std::optional<Widget> window = widgets().windowOf(question);
        if (!window)
            fail(QStringLiteral("the question has no window"));
        waitUntil(QStringLiteral("the question on top"), [&] { return onTop(*window); });
        settle(300);
        return *window;
    }
};

TEST_F(ScreenRecording, AnAreaFromTheBinsScreenTileThroughRecordPauseResumeAndStopLandsInTheBin)
{
    setTimeLimit(600);
    QImage desktopBefore;
    openPicker(&desktopBefore);
    const QImage picking = shot(QStringLiteral("picker"));
    // The screen shows through the picker, dimmed: the editor's lit parts are not black.
    const QRect screen(QPoint(0, 0), desktop().size());
    EXPECT_GT(brightness(picking, screen), 0.4 * brightness(desktopBefore, screen)) << "the picker covers the screen in black";

    // An area of 800 x 500 pixels dragged out from (300, 200).
    const QRect area(300, 200, 800, 500);
    const Widget settings = dragArea(area);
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
    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"),
                                            QRegularExpression(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$")), 60);
    shot(QStringLiteral("landed"));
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

TEST_F(ScreenRecording, EscapeInThePickerAsksBeforeItDropsAScheduledStart)
{
    setTimeLimit(400);
    const Widget picker = openPicker();
    const QPoint away(40, 40); // in the picker, outside the area and the settings
    dragArea(QRect(260, 180, 720, 420));
    const WidgetTest settingsShown = isA(QStringLiteral("ScreenRecorderWindow")) && shown();

    // The schedule panel: the start switched on and set two hours ahead by typing the hour.
    const steps::ScheduledStart start = steps::switchOnScheduledStart(*this);
    const Widget& startTime = start.time;
    const std::vector<Widget>& fields = start.fields;
    const QString hour = QStringLiteral("%1").arg((fields[0].text().toInt() + 2) % 24, 2, 10, QLatin1Char('0'));
    click(fields[0]);
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(hour);
    waitUntil(QStringLiteral("the hour typed"), [&] {
        return !widgets().inside(startTime, isA(QStringLiteral("QLineEdit")) && hasText(hour)).empty();
    });
    click(waitFor(QStringLiteral("Done"),
                  isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Done")) && shown()));
    waitGone(QStringLiteral("the schedule panel"), isA(QStringLiteral("RecordTimerWindow")) && shown());
    const WidgetTest waiting = isA(QStringLiteral("QLabel")) && textContains(QStringLiteral("Start after")) && shown();
    const Widget wait = waitFor(QStringLiteral("the wait for the start"), waiting);
    EXPECT_TRUE(wait.text().contains(QStringLiteral("01:5"))) << wait.text().toStdString();
    settle(300);
    // Taken once the settings have grown by the wait's two lines.
    const QRect record = waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown())
                             .rect()
                             .adjusted(4, 4, -4, -4);
    const QRect placed = waitFor(QStringLiteral("the settings window"), settingsShown).rect();
    const QImage scheduled = shot(QStringLiteral("scheduled"));
    const double recordLit = brightness(scheduled, record);
    EXPECT_GT(recordLit, 150) << "the Record button is not on the screen";

    // Escape, then "Cancel": the area, the settings and the wait stay.
    Widget question = escapeInPicker(picker, away);
    const QImage asked = shot(QStringLiteral("asked"));
    // The question is seen where it stands: it covers what was there.
    const QRect questionRect = question.rect().intersected(QRect(QPoint(0, 0), desktop().size()));
    EXPECT_GT(std::abs(brightness(asked, questionRect) - brightness(scheduled, questionRect)), 8)
        << "the question is not on the screen";
    const auto answer = [&](const QString& button) {
        const std::vector<Widget> found =
            widgets().inside(question, isA(QStringLiteral("QPushButton")) && hasText(button) && shown());
        if (found.size() != 1)
            fail(QStringLiteral("no one \"%1\" in the question").arg(button));
        click(found.front());
        waitGone(QStringLiteral("the question"), theQuestion());
    };
    answer(QStringLiteral("Cancel"));
    const Widget settings = waitFor(QStringLiteral("the settings window kept"), settingsShown);
    EXPECT_EQ(settings.rect(), placed);
    waitFor(QStringLiteral("the wait kept"), waiting);
    waitUntil(QStringLiteral("the settings window above the picker"), [&] { return onTop(settings); });
    settle(300);
    EXPECT_GT(brightness(shot(QStringLiteral("kept")), record), 150) << "the settings went with the question";

    // Escape, then "Exit": the area and the start are dropped; the picker waits for a new area.
    question = escapeInPicker(picker, away);
    answer(QStringLiteral("Exit"));
    waitGone(QStringLiteral("the settings window"), settingsShown);
    waitGone(QStringLiteral("the wait for the start"), waiting);
    waitUntil(QStringLiteral("the picker on top"), [&] { return onTop(picker); });
    settle(300);
    const std::optional<ManagedWindow> gone = managed(settings);
    EXPECT_TRUE(!gone || !gone->mapped) << "the settings window is still mapped";
    EXPECT_LT(brightness(shot(QStringLiteral("dropped")), record), 0.7 * recordLit)
        << "the settings window is still on the screen";

    // A right click with nothing committed leaves the recorder, without a question.
    click(away, 3);
    waitGone(QStringLiteral("the picker"), isA(QStringLiteral("SelectRectView")) && shown());
    EXPECT_FALSE(widgets().first(theQuestion()));
}

// More of the screen recorder, as a new user meets it. A window of two
// colours of the user's own (green on the left, purple on the right) is on
// the desktop.
//
// The whole screen: the media bin's Screen tile opens the picker; a click on
// the bare desktop takes the whole screen, and the settings give its size;
// Record, and while it records the user drags the window by its title bar to
// the other side of the screen; Stop on the control window. The movie lands
// in the bin at the screen's size, its pictures show the window where it
// stood before the move and where it stood after it.
//
// A scheduled start, cancelled: an area dragged out, the schedule panel's
// start switched on and set a few seconds ahead, Done; then the settings'
// cancel button, "Exit" to the question. The recorder goes, the editor comes
// back, and when the start time has passed nothing records and no movie is
// written.
//
// A scheduled start that fires: an area inside the window, the start set a
// few seconds ahead. Shortly before that time another window comes over the
// area. The recording begins at the start time: the control window's clock
// counts from then, and the movie's first picture is the other window (none
// from before the start). While it records the user clicks the control
// window and closes it with the window manager's Alt+F4: the recording is
// kept, it lands in the bin and the editor comes back.
//
// A length and a start both set in the schedule panel: the area's width and
// height readable in their fields; the start typed a few seconds ahead; the
// length's switch and "Custom" by pointer, and its seconds by keyboard (the
// hours list clicked open and closed with Escape, Tab on to the seconds,
// Down twice, "3" typed), the other lists left at 0; Done drawn and clicked.
// The control window comes at the start time, not before, and the recording
// ends by itself: a movie of 3 s.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include <QDateTime>
#include <QDirIterator>
#include <QRegularExpression>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

using namespace journey;

namespace {

const QRgb kLeft = qRgb(0x20, 0xc0, 0x40);
const QRgb kRight = qRgb(0xa0, 0x30, 0xe0);
const QRgb kCover = qRgb(0xe0, 0x40, 0x20);

const QRegularExpression kMovieName(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$"));

using Clock = std::chrono::system_clock;

double secondsTo(Clock::time_point when)
{
    return std::chrono::duration<double>(when - Clock::now()).count();
}

void sleepUntil(Clock::time_point when)
{
    std::this_thread::sleep_until(when);
}

} // namespace

class ScreenRecordingMore : public JourneyTest {
protected:
    // The editor on a new project and the two-colour window asked for at `asked`: where the window
    // manager put it.
    ManagedWindow openEditorBesideWindow(const QRect& asked)
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        return steps::showPlacedWindow(*this, asked, kLeft, kRight, QStringLiteral("Two Colours"));
    }

    Widget dragArea(const QRect& area)
    {
        desktop().drag(area.topLeft(), area.bottomRight() + QPoint(1, 1));
        return steps::recorderSettings(*this);
    }

    // The schedule panel's start switched on and set to `at` by typing its hours, minutes and
    // seconds; Done. The wait for the start shows.
    void scheduleStart(const QTime& at)
    {
        typeStart(at);
        clickDone();
    }

    // The start switched on and its hours, minutes and seconds typed.
    void typeStart(const QTime& at)
    {
        const std::vector<Widget> fields = steps::switchOnScheduledStart(*this).fields;
        const int parts[3] = {at.hour(), at.minute(), at.second()};
        for (int i = 0; i < 3; ++i) {
            const QString digits = QStringLiteral("%1").arg(parts[i], 2, 10, QLatin1Char('0'));
            click(fields[i]);
            desktop().key(QStringLiteral("ctrl+a"));
            desktop().type(digits);
            const QString id = fields[i].id();
            waitUntil(QStringLiteral("%1 typed").arg(digits), [&] {
                const std::optional<Widget> field = widgets().byId(id);
                return field && field->text() == digits;
            });
        }
        shot(QStringLiteral("start-time"));
    }

    // Done, drawn on the panel, clicked: the panel goes and the wait for the start shows.
    void clickDone()
    {
        const Widget done =
            waitFor(QStringLiteral("Done"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Done")) && shown());
        const QImage seen = shot(QStringLiteral("done"));
        EXPECT_GT(media::contrast(seen, done.rect()), 100) << "Done is not drawn on the panel";
        click(done);
        waitGone(QStringLiteral("the schedule panel"), isA(QStringLiteral("RecordTimerWindow")) && shown());
        waitFor(QStringLiteral("the wait for the start"),
                isA(QStringLiteral("QLabel")) && textContains(QStringLiteral("Start after")) && shown());
    }

    // A start time `ahead` seconds from now, on a whole second.
    static Clock::time_point startAhead(int ahead, QTime* at)
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QDateTime start = now.addMSecs(ahead * 1000 - now.time().msec());
        *at = start.time();
        return Clock::time_point(std::chrono::milliseconds(start.toMSecsSinceEpoch()));
    }

    // The movies under the home folder.
    QStringList movies() const
    {
        QStringList found;
        QDirIterator it(home(), {QStringLiteral("*.mp4"), QStringLiteral("*.mov")}, QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }

    void expectWindowAt(const QImage& picture, const QRect& frame, const char* when)
    {
        const QRect left(frame.x() + 20, frame.y() + 20, frame.width() / 2 - 40, frame.height() - 40);
        const QRect right = left.translated(frame.width() / 2, 0);
        const QRgb l = media::meanColour(picture, left, 2), r = media::meanColour(picture, right, 2);
        EXPECT_LT(media::colourDistance(l, kLeft), 16) << "the window's left half " << when << ": " << media::describeColour(l);
        EXPECT_LT(media::colourDistance(r, kRight), 16) << "the window's right half " << when << ": " << media::describeColour(r);
    }

    bool clockReads(const QString& time)
    {
        const Widgets now = widgets();
        const std::optional<Widget> control = now.first(named(QStringLiteral("recordControlWindow")) && shown());
        return control && !now.inside(*control, isA(QStringLiteral("QLabel")) && hasText(time)).empty();
    }
};

TEST_F(ScreenRecordingMore, TheWholeScreenChosenByAClickOnTheDesktopShowsAWindowMovedWhileRecording)
{
    setTimeLimit(120);
    const ManagedWindow placed = openEditorBesideWindow(QRect(240, 160, 520, 300));
    steps::openScreenPicker(*this);
    // The bare desktop, right of the window and above where the control window goes.
    click(QPoint(1500, 260));
    const Widget settings = steps::recorderSettings(*this);
    shot(QStringLiteral("whole-screen"));
    QStringList sizes;
    for (const Widget& field : widgets().inside(settings, isA(QStringLiteral("QLineEdit")) && shown()))
        sizes << field.text();
    EXPECT_TRUE(sizes.contains(QStringLiteral("1920")) && sizes.contains(QStringLiteral("1080")))
        << sizes.join(QLatin1Char(' ')).toStdString();

    click(waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown()));
    waitFor(QStringLiteral("the control window's Stop"),
            named(QStringLiteral("rcStartBtn")) && shown() && [](const Widget& w) { return w.enabled(); }, 20);
    settle(1200);
    shot(QStringLiteral("before-move"));
    // The window dragged by its title bar to the lower middle of the screen.
    const QPoint grip(placed.frame.x() + 60, placed.frame.y() - placed.frameTop / 2);
    const QPoint by(760, 420);
    desktop().drag(grip, grip + by, 20, 20);
    ManagedWindow moved;
    waitUntil(QStringLiteral("the window moved"), [&] {
        moved = desktop().window(placed.id);
        return moved.frame.topLeft() != placed.frame.topLeft();
    });
    EXPECT_GT((moved.frame.topLeft() - placed.frame.topLeft()).manhattanLength(), 600);
    const auto movedAt = std::chrono::steady_clock::now();
    settle(1200);
    shot(QStringLiteral("after-move"));
    const double since = std::chrono::duration<double>(std::chrono::steady_clock::now() - movedAt).count();
    click(waitFor(QStringLiteral("the control window's Stop"), named(QStringLiteral("rcStartBtn")) && shown()));

    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kMovieName, 60);
    shot(QStringLiteral("landed"));
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(facts.width, 1920);
    EXPECT_EQ(facts.height, 1080);
    EXPECT_GT(facts.videoDuration, 2.0);
    const QImage first = media::frameAt(path, 0.4);
    const QImage last = media::frameAt(path, facts.videoDuration - since / 2);
    ASSERT_FALSE(first.isNull());
    ASSERT_FALSE(last.isNull());
    ASSERT_EQ(first.size(), QSize(1920, 1080));
    expectWindowAt(first, placed.frame, "before the move");
    expectWindowAt(last, moved.frame, "after the move");
    // Where the window stood before, its colours are gone once it moved.
    const QRect before(placed.frame.x() + 20, placed.frame.y() + 20, placed.frame.width() / 2 - 40, placed.frame.height() - 40);
    EXPECT_GT(media::colourDistance(media::meanColour(last, before, 2), kLeft), 40)
        << "the window's old place still shows it after the move";
}

TEST_F(ScreenRecordingMore, AScheduledStartCancelledBeforeItsTimeRecordsNothing)
{
    setTimeLimit(120);
    const ManagedWindow placed = openEditorBesideWindow(QRect(1180, 560, 560, 340));
    steps::openScreenPicker(*this);
    const Widget settings = dragArea(QRect(placed.frame.x() + 30, placed.frame.y() + 30, 500, 270));
    QTime at;
    const Clock::time_point start = startAhead(9, &at);
    scheduleStart(at);
    shot(QStringLiteral("scheduled"));
    ASSERT_GT(secondsTo(start), 1.5) << "the start was typed too late to cancel it before its time";

    // The settings' cancel button asks; "Exit" leaves the recorder.
    click(waitFor(QStringLiteral("the cancel button"), named(QStringLiteral("exitBtn")) && shown()));
    const Widget question = waitFor(QStringLiteral("the question"),
                                    hasText(QStringLiteral("Are you sure to quit the schedule recording?")) && shown());
    const std::optional<Widget> window = widgets().windowOf(question);
    ASSERT_TRUE(window);
    const std::vector<Widget> exit =
        widgets().inside(*window, isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Exit")) && shown());
    ASSERT_EQ(exit.size(), 1u);
    click(exit.front());
    waitGone(QStringLiteral("the settings window"), isA(QStringLiteral("ScreenRecorderWindow")) && shown());
    const Widget editor = steps::editorWindow(*this);
    waitUntil(QStringLiteral("the editor back"), [&] {
        const std::optional<ManagedWindow> shownEditor = managed(editor);
        return shownEditor && shownEditor->mapped && !shownEditor->hidden;
    });
    ASSERT_GT(secondsTo(start), 0.0) << "the recorder left only after the start time";

    // Past the start time and the countdown's length: nothing records.
    sleepUntil(start + std::chrono::milliseconds(4500));
    const Widgets now = widgets();
    shot(QStringLiteral("past-start"));
    EXPECT_FALSE(now.first(named(QStringLiteral("recordControlWindow")) && shown())) << "the control window shows";
    EXPECT_FALSE(now.first(isA(QStringLiteral("TimerView")) && shown())) << "a countdown shows";
    EXPECT_FALSE(now.first(isA(QStringLiteral("SelectRectView")) && shown())) << "the picker came back";
    EXPECT_TRUE(movies().isEmpty()) << movies().join(QLatin1Char(' ')).toStdString();
}

TEST_F(ScreenRecordingMore, AScheduledStartRecordsFromItsTimeAndClosingTheControlWindowKeepsTheRecording)
{
    setTimeLimit(120);
    const ManagedWindow placed = openEditorBesideWindow(QRect(1180, 560, 560, 340));
    steps::openScreenPicker(*this);
    const QRect area(placed.frame.x() + 30, placed.frame.y() + 30, 500, 270);
    dragArea(area);
    QTime at;
    const Clock::time_point start = startAhead(11, &at);
    scheduleStart(at);
    shot(QStringLiteral("scheduled"));
    ASSERT_GT(secondsTo(start), 4.0) << "the start was typed too late to see what comes before it";

    // Shortly before the start another window comes over the area: the first picture is that one.
    sleepUntil(start - std::chrono::milliseconds(500));
    const unsigned long cover =
        desktop().showWindow(placed.frame.adjusted(-10, 0, 10, 10), kCover, kCover, QStringLiteral("Cover"));
    ASSERT_NE(cover, 0u);

    // The control window, and its clock counting from the start time.
    waitFor(QStringLiteral("the control window's Stop"),
            named(QStringLiteral("rcStartBtn")) && shown() && [](const Widget& w) { return w.enabled(); }, 15);
    shot(QStringLiteral("recording"));
    waitUntil(QStringLiteral("the clock at 2 s"), [&] { return clockReads(QStringLiteral("00:00:02")); }, 10);
    const double twoSecondsAt = -secondsTo(start);
    EXPECT_GT(twoSecondsAt, 1.85) << "the clock read 2 s before 2 s from the start time";
    EXPECT_LT(twoSecondsAt, 3.5) << "the clock read 2 s late";

    // The user clicks the control window's clock and closes the window with Alt+F4.
    const Widget control = waitFor(QStringLiteral("the control window"), named(QStringLiteral("recordControlWindow")) && shown());
    const std::vector<Widget> labels = widgets().inside(control, isA(QStringLiteral("QLabel")) && textContains(QStringLiteral("00:00:")));
    ASSERT_FALSE(labels.empty());
    sleepUntil(start + std::chrono::milliseconds(3000));
    click(labels.front());
    waitUntil(QStringLiteral("the control window with the keyboard"),
              [&] { return desktop().activeWindow() == control.xid(); });
    const double closedAt = -secondsTo(start);
    desktop().key(QStringLiteral("alt+F4"));
    waitGone(QStringLiteral("the control window"), named(QStringLiteral("recordControlWindow")) && shown());
    const double goneAt = -secondsTo(start);

    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kMovieName, 30);
    const Widget editor = steps::editorWindow(*this);
    waitUntil(QStringLiteral("the editor back"), [&] {
        const std::optional<ManagedWindow> shownEditor = managed(editor);
        return shownEditor && shownEditor->mapped && !shownEditor->hidden;
    });
    shot(QStringLiteral("landed"));
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(facts.width, area.width());
    EXPECT_EQ(facts.height, area.height());
    // From the start time to the close.
    EXPECT_GT(facts.videoDuration, closedAt - 1.0);
    EXPECT_LT(facts.videoDuration, goneAt + 0.2);
    const QImage first = media::frameAt(path, 0.02);
    ASSERT_FALSE(first.isNull());
    const QRgb seen = media::meanColour(first, first.rect().adjusted(20, 20, -20, -20), 2);
    EXPECT_LT(media::colourDistance(seen, kCover), 16) << "the first picture is from before the start: " << media::describeColour(seen);
}

TEST_F(ScreenRecordingMore, ALengthChosenByKeysAndAStartTypedAheadRecordThreeSecondsFromTheStart)
{
    setTimeLimit(120);
    const ManagedWindow placed = openEditorBesideWindow(QRect(1180, 560, 560, 340));
    steps::openScreenPicker(*this);
    const QRect area(placed.frame.x() + 30, placed.frame.y() + 30, 500, 270);
    const Widget settings = dragArea(area);
    // The area's width and height stand out from their fields as the lists' texts do.
    const QImage seen = shot(QStringLiteral("settings"));
    for (const int side : {area.width(), area.height()}) {
        const std::vector<Widget> field =
            widgets().inside(settings, isA(QStringLiteral("QLineEdit")) && hasText(QString::number(side)) && shown());
        ASSERT_EQ(field.size(), 1u) << side;
        EXPECT_GT(media::contrast(seen, field.front().rect()), 100) << "the field of " << side << " does not stand out";
    }
    QTime at;
    const Clock::time_point start = startAhead(14, &at);
    typeStart(at);

    // The length: its switch and "Custom" by pointer, then the hours list clicked open and closed
    // with Escape, which leaves it with the keyboard; Tab twice to the seconds list, two steps down
    // and a typed "3".
    const Widget panel = waitFor(QStringLiteral("the schedule panel"), isA(QStringLiteral("RecordTimerWindow")) && shown());
    const std::vector<Widget> lists = steps::switchOnCustomLength(*this, panel);
    const auto shows = [&](const Widget& list, const QString& text) {
        return eventually([&] { return !widgets().inside(list, isA(QStringLiteral("QLabel")) && hasText(text)).empty(); }, 5);
    };
    click(lists[0]);
    const Widgets panelOnly = widgets();
    waitFor(QStringLiteral("the hours' menu"), [&](const Widget& w) {
        return w.is(QStringLiteral("QLabel")) && w.text() == QStringLiteral("1 Hour") && w.visible() &&
               !panelOnly.within(w, panel);
    });
    desktop().key(QStringLiteral("Escape"));
    waitGone(QStringLiteral("the hours' menu"), [&](const Widget& w) {
        return w.is(QStringLiteral("QLabel")) && w.text() == QStringLiteral("1 Hour") && w.visible();
    });
    desktop().key(QStringLiteral("Tab"));
    desktop().key(QStringLiteral("Tab"));
    desktop().key(QStringLiteral("Down"));
    desktop().key(QStringLiteral("Down"));
    EXPECT_TRUE(shows(lists[2], QStringLiteral("2 Seconds"))) << "the seconds list does not step down by its arrow key";
    desktop().type(QStringLiteral("3"));
    shot(QStringLiteral("length-by-keys"));
    ASSERT_TRUE(shows(lists[2], QStringLiteral("3 Seconds"))) << "the seconds list does not take a typed number";
    EXPECT_TRUE(shows(lists[0], QStringLiteral("0 Hour")) && shows(lists[1], QStringLiteral("0 Min")))
        << "the keys changed another list";
    clickDone();
    ASSERT_GT(secondsTo(start), 1.0) << "the start was set too late to see what comes before it";

    // Nothing records before the start; the control window comes at it, and the limit ends the
    // recording by itself.
    const auto recording = named(QStringLiteral("rcStartBtn")) && shown() && [](const Widget& w) { return w.enabled(); };
    waitFor(QStringLiteral("the control window's Stop"), recording, 20);
    const double cameAt = -secondsTo(start);
    shot(QStringLiteral("recording"));
    EXPECT_GT(cameAt, -0.3) << "the recording started before its time";
    EXPECT_LT(cameAt, 1.5) << "the recording started late";
    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kMovieName, 30);
    const double landedAt = -secondsTo(start);
    shot(QStringLiteral("landed"));
    EXPECT_GT(landedAt, 2.8) << "the recording ended before its length";
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(facts.width, area.width());
    EXPECT_NEAR(facts.videoDuration, 3.0, 0.25);
}

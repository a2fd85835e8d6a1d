// The audio recorder on its own, as a new user meets it: opened from the
// empty media bin's Audio tile (or its Record menu once the bin holds
// something), with the sound server's 440 Hz sine as a microphone that
// sounds as it is heard.
//
// Two microphones: a desk one (an 880 Hz sine), the system's default, and
// the sine. The recorder opens on the default; its settings button lists
// both with the check on the desk one; the sine chosen there takes the
// check. Recording, the level plot, empty before, fills in from its right
// while the microphone sounds, and the list takes no other input. At 2 s on
// the recorder's clock the volume slider is clicked down to about 0.3, at
// 4 s the microphone button mutes the input and at 6 s unmutes it (back at
// 0.3, the volume it had when muted); Stop at 8 s. The file holds the sine
// and not the desk one, at full level first, then at about 0.3 of it,
// silence where it was muted, 0.3 again, and is as long as the clock showed.
//
// Pause and resume: recording, Pause at 2 s; for three seconds the clock
// stays at 00:00:02; Resume; at 4 s Pause again, and Stop while paused
// (the clock still at 00:00:04). The recording lands in the bin
// under the time it started ("yyyyMMddHHmmss.m4a") and on an audio track,
// about four seconds of the sine with no gap where it was paused. A second
// recording, started from the bin's Record menu, has its window closed by
// the window manager's close button at 2 s: the window goes, and what it had
// recorded lands in the bin and on the timeline all the same.
//
// A microphone unplugged at 2 s (its source gone from the sound server):
// the recording ends there, on no other source, and the editor says so; the
// two seconds recorded land in the bin.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/ChildProcess.h"
#include "support/PulseTestServer.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cmath>

using namespace journey;

namespace {

// The second microphone as the sound server names it.
const QString kDesk = QStringLiteral("Sine source at 880 Hz");
const QRegularExpression kRecordingName(QStringLiteral("^(\\d{14})(-\\d+)?\\.m4a$"));
// The sine is at half scale in both channels, read mixed down to mono (1/sqrt(2) each).
constexpr double kFullLevel = 0.5 * M_SQRT2;

} // namespace

class AudioRecorder : public JourneyTest {
protected:
    AudioRecorder() : JourneyTest(testsupport::SineSource::Live) {}

    // The sound server's command line, on its own server.
    void soundServer(const QStringList& arguments)
    {
        const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
        if (pactl.isEmpty())
            fail(QStringLiteral("the sound server's pactl is not installed"));
        testsupport::ChildProcess run;
        if (!run.start(pactl, arguments, scratch() + QStringLiteral("/pactl.log")) || run.wait(10) != 0)
            fail(QStringLiteral("pactl %1 failed: %2").arg(arguments.join(QLatin1Char(' ')), QString::fromLocal8Bit(run.output())));
    }

    // A second microphone, an 880 Hz sine, plugged in and made the system's default.
    void plugDeskMicrophone()
    {
        soundServer({QStringLiteral("load-module"), QStringLiteral("module-sine-source"), QStringLiteral("source_name=desk_mic"),
                     QStringLiteral("rate=44100"), QStringLiteral("frequency=880")});
        soundServer({QStringLiteral("set-default-source"), QStringLiteral("desk_mic")});
    }

    void openEditor()
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
    }

    // The recorder's window, shown.
    std::optional<Widget> recorderWindow(const Widgets& now)
    {
        return now.first(steps::shownWindow(QStringLiteral("AudioRecorderWindow")));
    }

    // The recorder window's widget that passes `test`.
    Widget inRecorder(const QString& what, const WidgetTest& test, double seconds = 10)
    {
        std::optional<Widget> found;
        waitUntil(what, [&] {
            const Widgets now = widgets();
            const std::optional<Widget> window = recorderWindow(now);
            if (!window)
                return false;
            const std::vector<Widget> in = now.inside(*window, test);
            if (in.empty())
                return false;
            found = in.front();
            return true;
        }, seconds);
        return *found;
    }

    // The recorder's Record button once the input's level has enabled it.
    Widget waitRecordable()
    {
        return inRecorder(QStringLiteral("the recorder's Record button, enabled"),
                          steps::shownButton(QStringLiteral("Record")) && [](const Widget& w) { return w.enabled(); }, 20);
    }

    // The recorder from the empty bin's Audio tile.
    Widget openFromTile()
    {
        click(waitFor(QStringLiteral("the media bin's Audio tile"),
                      isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Audio")) && shown()));
        const Widget record = waitRecordable();
        settle(300);
        shot(QStringLiteral("recorder"));
        return record;
    }

    // The recorder from the bin's Record menu: Record Audio.
    Widget openFromMenu()
    {
        steps::chooseBinRecordEntry(*this, QStringLiteral("Record Audio"));
        const Widget record = waitRecordable();
        settle(300);
        return record;
    }

    // The recorder's clock.
    QString clockText()
    {
        const Widgets now = widgets();
        const std::optional<Widget> window = recorderWindow(now);
        if (!window)
            return QString();
        for (const Widget& label : now.inside(*window, isA(QStringLiteral("QLabel")) && shown()))
            if (QRegularExpression(QStringLiteral("^\\d\\d:\\d\\d:\\d\\d$")).match(label.text()).hasMatch())
                return label.text();
        return QString();
    }

    void waitClock(const QString& time, double seconds = 15)
    {
        waitUntil(QStringLiteral("the recorder's clock at ") + time, [&] { return clockText() == time; }, seconds);
    }

    // The push buttons of the recorder's window on the row of `beside`, left to right.
    std::vector<Widget> buttonsBeside(const Widget& beside)
    {
        const Widgets now = widgets();
        const std::optional<Widget> window = recorderWindow(now);
        if (!window)
            fail(QStringLiteral("the recorder window is gone"));
        std::vector<Widget> row;
        for (const Widget& button : now.inside(*window, isA(QStringLiteral("QPushButton")) && shown()))
            if (std::abs(button.center().y() - beside.center().y()) <= beside.rect().height() / 2 + 4)
                row.push_back(button);
        std::sort(row.begin(), row.end(), [](const Widget& a, const Widget& b) { return a.rect().x() < b.rect().x(); });
        return row;
    }

    Widget volumeSlider() { return inRecorder(QStringLiteral("the volume slider"), isA(QStringLiteral("ProgressView")) && shown()); }
    Widget levelPlot() { return inRecorder(QStringLiteral("the level plot"), isA(QStringLiteral("AudioPlotView")) && shown()); }

    // The microphone button: the one left of the volume slider.
    Widget microphoneButton()
    {
        const Widget slider = volumeSlider();
        for (const Widget& button : buttonsBeside(slider))
            if (button.rect().right() < slider.rect().left())
                return button;
        fail(QStringLiteral("no microphone button beside the volume slider"));
    }

    // The settings button: the last of the buttons on the level plot's row.
    Widget settingsButton()
    {
        const std::vector<Widget> row = buttonsBeside(levelPlot());
        if (row.empty() || row.back().rect().left() < levelPlot().rect().right())
            fail(QStringLiteral("no settings button right of the level plot"));
        return row.back();
    }

    // The slider clicked at `value` of its travel (its thumb's centre runs from 10 px in to 10 px short of its end).
    void clickVolume(double value)
    {
        const Widget slider = volumeSlider();
        const QRect r = slider.rect();
        click(QPoint(r.left() + 10 + int(std::lround(value * (r.width() - 20))), r.center().y()));
    }

    // The device menu's entries, opened by the settings button.
    std::vector<Entry> openDeviceMenu()
    {
        click(settingsButton());
        std::vector<Entry> entries;
        waitUntil(QStringLiteral("the device menu"), [&] {
            const std::optional<Widget> menu = widgets().first(isA(QStringLiteral("QMenu")) && shown());
            if (!menu)
                return false;
            entries.clear();
            for (const Entry& entry : menu->actions())
                if (entry.rect().isValid() && !entry.json.value(QStringLiteral("separator")).toBool())
                    entries.push_back(entry);
            return entries.size() >= 1;
        });
        settle(300);
        return entries;
    }

    // The desk microphone's entry, or the other one.
    static std::optional<Entry> deskEntry(const std::vector<Entry>& entries, bool desk = true)
    {
        for (const Entry& entry : entries)
            if ((entry.text() == kDesk) == desk)
                return entry;
        return std::nullopt;
    }

    // The recordings the bin lists, by their names.
    QStringList binRecordings()
    {
        QStringList names;
        const Widgets all = widgets(true);
        const std::optional<Widget> bin = all.first(isA(QStringLiteral("MediaListView")));
        if (!bin)
            return names;
        for (const Widget& table : all.inside(*bin, isA(QStringLiteral("QTableWidget"))))
            for (const Entry& cell : table.items())
                if (kRecordingName.match(cell.text()).hasMatch() && !names.contains(cell.text()))
                    names << cell.text();
        return names;
    }

    // Where the plot's white begins, in pixels from its left; its width when nothing is drawn.
    static int drawnFrom(const QImage& grab, const QRect& plot)
    {
        for (int x = 0; x < plot.width(); ++x)
            for (int y = plot.top(); y <= plot.bottom(); ++y)
                if (QColor(grab.pixel(plot.left() + x, y)).lightness() > 200)
                    return x;
        return plot.width();
    }
};

TEST_F(AudioRecorder, TheChosenInputRecordsAtItsVolumeAndMutedStretchesAreSilent)
{
    setTimeLimit(120);
    plugDeskMicrophone();
    openEditor();
    Widget record = openFromTile();

    // The settings button shows its picture.
    EXPECT_GT(media::contrast(shot(QStringLiteral("settings button")), settingsButton().rect().adjusted(4, 4, -4, -4)), 60)
        << "the settings button is blank";

    // The list: both microphones, the check on the system's default.
    std::vector<Entry> entries = openDeviceMenu();
    shot(QStringLiteral("devices"));
    ASSERT_EQ(entries.size(), 2u) << "the list does not hold both microphones";
    ASSERT_TRUE(deskEntry(entries) && deskEntry(entries, false));
    EXPECT_TRUE(deskEntry(entries)->checked()) << "the check is not on the default input";
    EXPECT_FALSE(deskEntry(entries, false)->checked());
    click(*deskEntry(entries, false));
    waitGone(QStringLiteral("the device menu to close"), isA(QStringLiteral("QMenu")) && shown());
    record = waitRecordable();
    entries = openDeviceMenu();
    EXPECT_TRUE(deskEntry(entries, false) && deskEntry(entries, false)->checked()) << "the check did not follow the choice";
    desktop().key(QStringLiteral("Escape"));
    waitGone(QStringLiteral("the device menu to close"), isA(QStringLiteral("QMenu")) && shown());
    settle(300);

    // The plot: empty while idle; recording, it fills in from its right as the sound comes.
    const QRect idlePlot = levelPlot().rect();
    const int idle = drawnFrom(shot(QStringLiteral("idle")), idlePlot);
    click(record);
    inRecorder(QStringLiteral("the recorder's Pause button"), steps::shownButton(QStringLiteral("Pause")));
    // Recording, the Pause button comes before the plot and narrows it.
    const QRect plot = levelPlot().rect();
    const int starting = drawnFrom(shot(QStringLiteral("plot-starting")), plot);
    waitClock(QStringLiteral("00:00:02"));
    const int running = drawnFrom(shot(QStringLiteral("plot-running")), plot);
    EXPECT_EQ(idle, idlePlot.width()) << "the plot shows a level before the recording";
    EXPECT_GT(starting, plot.width() / 6) << "the plot was full as the recording began";
    EXPECT_LT(running, plot.width() / 10) << "the plot does not fill with the microphone's sound";

    clickVolume(0.3);

    // The input is kept while it records: the list takes no choice.
    entries = openDeviceMenu();
    EXPECT_TRUE(deskEntry(entries) && !deskEntry(entries)->enabled()) << "the list takes another input while recording";
    desktop().key(QStringLiteral("Escape"));
    waitGone(QStringLiteral("the device menu to close"), isA(QStringLiteral("QMenu")) && shown());
    waitClock(QStringLiteral("00:00:04"));
    click(microphoneButton());
    settle(200);
    shot(QStringLiteral("muted"));
    waitClock(QStringLiteral("00:00:06"));
    click(microphoneButton());
    waitClock(QStringLiteral("00:00:08"));
    click(inRecorder(QStringLiteral("the recorder's Stop button"), steps::shownButton(QStringLiteral("Stop"))));

    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kRecordingName, 30);
    waitGone(QStringLiteral("the recorder window to go"), steps::shownWindow(QStringLiteral("AudioRecorderWindow")));
    shot(QStringLiteral("landed"));
    keep(path);
    const media::Facts facts = media::probe(path);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    ASSERT_TRUE(facts.hasAudio);
    EXPECT_GT(facts.audioDuration, 7.9);
    EXPECT_LT(facts.audioDuration, 8.8);
    int rate = 0;
    const std::vector<float> samples = media::sound(path, &rate);
    const auto level = [&](double from, double to) { return media::toneLevel(samples, rate, 440, from, to); };
    EXPECT_LT(media::toneLevel(samples, rate, 880, 0.3, 7.8), 0.01) << "the default input is in the recording";
    EXPECT_NEAR(level(0.3, 1.9), kFullLevel, 0.1) << "at the full volume";
    EXPECT_NEAR(level(2.7, 3.9), 0.3 * kFullLevel, 0.05) << "at the volume clicked down";
    EXPECT_LT(media::rms(samples, rate, 4.7, 5.9), 0.003) << "muted";
    EXPECT_NEAR(level(6.7, 7.8), 0.3 * kFullLevel, 0.05) << "unmuted at the volume it had";
}

TEST_F(AudioRecorder, APauseIsLeftOutAndAWindowClosedWhileRecordingKeepsItsRecording)
{
    setTimeLimit(120);
    openEditor();
    const Widget record = openFromTile();
    const QDateTime started = QDateTime::currentDateTime();
    click(record);
    waitClock(QStringLiteral("00:00:02"));
    click(inRecorder(QStringLiteral("the recorder's Pause button"), steps::shownButton(QStringLiteral("Pause"))));
    const Widget resume = inRecorder(QStringLiteral("the recorder's Resume button"), steps::shownButton(QStringLiteral("Resume")));
    // Three seconds paused: the clock stands.
    QStringList shown;
    for (int i = 0; i < 6; ++i) {
        settle(500);
        shown << clockText();
    }
    shot(QStringLiteral("paused"));
    EXPECT_EQ(shown.filter(QStringLiteral("00:00:02")).size(), shown.size()) << shown.join(QLatin1Char(' ')).toStdString();
    click(resume);
    waitClock(QStringLiteral("00:00:03"));
    // Paused once more, and stopped while paused.
    waitClock(QStringLiteral("00:00:04"));
    click(inRecorder(QStringLiteral("the recorder's Pause button"), steps::shownButton(QStringLiteral("Pause"))));
    inRecorder(QStringLiteral("the recorder's Resume button"), steps::shownButton(QStringLiteral("Resume")));
    settle(1000);
    EXPECT_EQ(clockText(), QStringLiteral("00:00:04"));
    click(inRecorder(QStringLiteral("the recorder's Stop button"), steps::shownButton(QStringLiteral("Stop"))));

    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kRecordingName, 30);
    waitGone(QStringLiteral("the recorder window to go"), steps::shownWindow(QStringLiteral("AudioRecorderWindow")));
    waitUntil(QStringLiteral("the recording on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).size() == 1; }, 10);
    shot(QStringLiteral("landed"));
    keep(path);
    // Named by the second it started in.
    const QDateTime named = QDateTime::fromString(kRecordingName.match(QFileInfo(path).fileName()).captured(1),
                                                  QStringLiteral("yyyyMMddHHmmss"));
    EXPECT_LE(std::abs(named.secsTo(started)), 2) << path.toStdString();
    const media::Facts facts = media::probe(path);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    ASSERT_TRUE(facts.hasAudio);
    EXPECT_GT(facts.audioDuration, 3.9);
    EXPECT_LT(facts.audioDuration, 4.8) << "the pause is in the recording";
    int rate = 0;
    const std::vector<float> samples = media::sound(path, &rate);
    // The sine throughout: no stretch of silence where it was paused. Read in 50 ms parts: at the join the sine's
    // phase jumps, which alone can cancel half a quarter second's tone read whole.
    for (double at = 0.2; at + 0.25 < facts.audioDuration - 0.1; at += 0.25)
        EXPECT_GT(media::toneLevelInParts(samples, rate, 440, at, at + 0.25, 0.05), 0.5 * kFullLevel) << "at " << at << " s";

    // A second recording, its window closed while it records.
    const Widget again = openFromMenu();
    click(again);
    waitClock(QStringLiteral("00:00:02"));
    const Widget window = *recorderWindow(widgets());
    steps::closeByWindowManager(*this, window);
    waitGone(QStringLiteral("the recorder window to go"), steps::shownWindow(QStringLiteral("AudioRecorderWindow")), 10);
    QStringList listed;
    waitUntil(QStringLiteral("the second recording in the bin"), [&] { return (listed = binRecordings()).size() == 2; }, 30);
    waitUntil(QStringLiteral("the second recording on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).size() == 2; }, 10);
    shot(QStringLiteral("closed-landed"));
    listed.removeAll(QFileInfo(path).fileName());
    ASSERT_EQ(listed.size(), 1);
    const QString closed = QFileInfo(path).absoluteDir().filePath(listed.front());
    keep(closed);
    const media::Facts kept = media::probe(closed);
    ASSERT_TRUE(kept.opened) << closed.toStdString();
    ASSERT_TRUE(kept.hasAudio);
    EXPECT_GT(kept.audioDuration, 1.9) << "what was recorded before the close is lost";
    EXPECT_LT(kept.audioDuration, 3.5);
    const std::vector<float> closedSamples = media::sound(closed, &rate);
    EXPECT_GT(media::toneLevel(closedSamples, rate, 440, 0.2, 1.8), 0.5 * kFullLevel);
}

TEST_F(AudioRecorder, AMicrophoneUnpluggedWhileRecordingEndsTheRecordingWithWhatItHad)
{
    setTimeLimit(120);
    openEditor();
    click(openFromTile());
    waitClock(QStringLiteral("00:00:02"));
    // The microphone goes from the sound server, as an unplugged one does.
    soundServer({QStringLiteral("unload-module"), QStringLiteral("module-pipe-source")});
    // The recording ends there: no other source takes its place, and the editor says why.
    const Widget told = waitFor(QStringLiteral("the editor's word that the recording ended"),
                                textContains(QStringLiteral("The recording could not be finished")) && shown(), 10);
    shot(QStringLiteral("told"));
    EXPECT_TRUE(told.text().contains(QStringLiteral("lost"))) << told.text().toStdString();
    waitGone(QStringLiteral("the recorder window to go"), steps::shownWindow(QStringLiteral("AudioRecorderWindow")));
    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kRecordingName, 10);
    keep(path);
    const media::Facts facts = media::probe(path);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    ASSERT_TRUE(facts.hasAudio);
    EXPECT_GT(facts.audioDuration, 1.9) << "what was recorded before the microphone went is lost";
    EXPECT_LT(facts.audioDuration, 3.5) << "the recording went on without its microphone";
    int rate = 0;
    const std::vector<float> samples = media::sound(path, &rate);
    EXPECT_GT(media::toneLevel(samples, rate, 440, 0.2, 1.8), 0.5 * kFullLevel);
}

// The screen recorder's options, as a user meets them. A window of two
// colours of the user's own (green on the left, purple on the right) is on
// the desktop and an area inside it is dragged out in the picker; the
// computer plays a 1000 Hz tone (the sound server's own player, into the
// null sink) while the microphone is the sound server's 440 Hz sine.
//
// "System Sound" with a length limit of 4 s set in the schedule panel
// (its length switch, "Custom", "4 Seconds", Done), and the countdown on: the
// countdown comes after Record and the control window's Stop only after it;
// its clock counts the time left down; the computer plays from 1 s to 2 s
// into the recording; the recording stops by itself and lands in the bin,
// 4 s long, its first picture the window's two colours (no countdown in
// it), its sound the tone where it was played, silence before and after it,
// and never the microphone's sine.
//
// The countdown and the drawing of clicks have no control in the editor:
// they are the user's stored settings, written before the editor starts.
//
// "System Sound & Microphone" with the countdown switched off and clicks
// drawn: no countdown comes; the computer plays from 1.5 s on; the pointer
// held down in the area for a while; Stop. The movie has the sine from its
// start and the tone mixed in from where it was played, and its pictures
// mark the pointer while it was held down.
//
// "System Sound & Microphone" while the computer plays, and the microphone
// goes from the sound server 2 s in (its module unloaded, as an unplugged
// one goes): the recorder says so at once, beside its control window; the
// recording goes on; Stop after 2.5 s more. The editor says again, where
// the recording lands, that the microphone was lost; the movie runs past
// the loss, with the sine up to it and never after it (nothing else
// recorded in its place), and what the computer plays all through.
//
// "Microphone" with the clicks not drawn and a limit of 5 s: the pointer
// held down, then Pause, 2 s, Resume; the recording stops by itself, 5 s
// long (the pause left out), with the sine and not the tone, and no mark
// where the pointer was held down.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "platform/foundation/PropertyList.h"
#include "support/ChildProcess.h"
#include "support/PulseTestServer.h"

#include <QElapsedTimer>

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>

#include <cmath>
#include <vector>

using namespace journey;

namespace {

const QRgb kLeft = qRgb(0x20, 0xc0, 0x40);
const QRgb kRight = qRgb(0xa0, 0x30, 0xe0);
constexpr double kTone = 1000; // what the computer plays
constexpr double kSine = 440;  // the microphone

const QRegularExpression kMovieName(QStringLiteral("^\\d{4}-\\d{2}-\\d{2}_\\d{6}(-\\d+)?\\.mp4$"));

} // namespace

class RecordingOptions : public JourneyTest {
protected:
    RecordingOptions() = default;
    explicit RecordingOptions(testsupport::SineSource sine) : JourneyTest(sine) {}
    ~RecordingOptions() override { m_player.stop(); }

    // The user's stored recording settings, as an earlier session left them: the countdown and the
    // drawing of clicks as given, the rest as a first start stores them.
    void storeSettings(bool countdown, bool clicks)
    {
        const QVariantMap values{
            {QStringLiteral("kGeneralSettingsInfoKey"),
             QVariantMap{{QStringLiteral("kGeneralSettingsVersionKey"), 1},
                         {QStringLiteral("kGeneralSettingsShowTimerAnimatedKey"), countdown},
                         {QStringLiteral("kGeneralSettingsCaptureMouseClickKey"), clicks},
                         {QStringLiteral("kGeneralSettingsEnabledRecordShortCutKey"), true},
                         {QStringLiteral("kGeneralSettingsRecordPauseCutsKey"), QVariantList{QStringLiteral("⌘"), QStringLiteral("1")}},
                         {QStringLiteral("kGeneralSettingsRecordStopCutsKey"), QVariantList{QStringLiteral("⌘"), QStringLiteral("2")}},
                         {QStringLiteral("kGeneralSettingsRecordFileTypeKey"), 0},
                         {QStringLiteral("kGeneralSettingsRecordQualityKey"), 1},
                         {QStringLiteral("kGeneralSettingsRecordAudioTypeKey"), 0}}}};
        const QString config = home() + QStringLiteral("/.config/Tavlo Editor");
        ASSERT_TRUE(QDir().mkpath(config));
        ASSERT_TRUE(foundation::PropertyList::writeFile(values, config + QStringLiteral("/defaults.plist")));
    }

    // The computer plays the tone into the sound server's sink, on and on.
    void playTone()
    {
        const QString raw = scratch() + QStringLiteral("/tone.raw");
        QFile file(raw);
        if (!file.open(QIODevice::WriteOnly))
            fail(QStringLiteral("no tone file"));
        std::vector<float> samples(44100 * 60);
        for (size_t i = 0; i < samples.size(); ++i)
            samples[i] = float(0.5 * std::sin(2 * M_PI * kTone * double(i) / 44100));
        file.write(reinterpret_cast<const char*>(samples.data()), qint64(samples.size() * sizeof(float)));
        file.close();
        const QString paplay = QStandardPaths::findExecutable(QStringLiteral("paplay"));
        if (paplay.isEmpty())
            fail(QStringLiteral("the sound server's player is not installed"));
        if (!m_player.start(paplay,
                                   {QStringLiteral("--raw"), QStringLiteral("--format=float32le"),
                                    QStringLiteral("--rate=44100"), QStringLiteral("--channels=1"),
                                    QStringLiteral("--device=tavlo_test"), raw},
                                   scratch() + QStringLiteral("/paplay.log")))
            fail(QStringLiteral("the sound server's player does not start"));
    }

    // The editor on a new project, the two-colour window beside it, the picker, and an area inside
    // the window dragged out: the settings window.
    Widget openRecorder()
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        const ManagedWindow placed =
            steps::showPlacedWindow(*this, QRect(1180, 560, 560, 340), kLeft, kRight, QStringLiteral("Two Colours"));
        steps::openScreenPicker(*this);
        // 500 x 270, well inside the window, its halves' border in the middle.
        m_area = QRect(placed.frame.x() + 30, placed.frame.y() + 30, 500, 270);
        desktop().drag(m_area.topLeft(), m_area.bottomRight() + QPoint(1, 1));
        return steps::recorderSettings(*this);
    }

    // The sound source picked from the settings' list.
    void chooseSound(const Widget& settings, const QString& source)
    {
        std::optional<Widget> list;
        for (const Widget& box : widgets().inside(settings, isA(QStringLiteral("QComboBox")) && shown()))
            if (box.text() == QStringLiteral("None") || box.text().contains(QStringLiteral("Microphone")) ||
                box.text().contains(QStringLiteral("System Sound")))
                list = box;
        if (!list)
            fail(QStringLiteral("no sound source list in the settings"));
        click(*list);
        const Widget rows = waitFor(QStringLiteral("the sound sources"), isA(QStringLiteral("QAbstractItemView")) && shown() &&
                                                                             [](const Widget& w) {
                                                                                 const std::vector<Entry> items = w.items();
                                                                                 return items.size() == 4 && items.front().text() == QStringLiteral("None");
                                                                             });
        settle(300);
        for (const Entry& row : rows.items()) {
            if (row.text() == source) {
                click(row);
                waitGone(QStringLiteral("the sound sources"), isA(QStringLiteral("QAbstractItemView")) && shown() &&
                                                                  [](const Widget& w) {
                                                                      const std::vector<Entry> items = w.items();
                                                                      return !items.empty() && items.front().text() == QStringLiteral("None");
                                                                  });
                waitUntil(QStringLiteral("the list to show ") + source, [&] {
                    return !widgets().inside(settings, isA(QStringLiteral("QComboBox")) && hasText(source)).empty();
                });
                settle(300);
                return;
            }
        }
        QStringList texts;
        for (const Entry& row : rows.items())
            texts << row.text();
        fail(QStringLiteral("no sound source \"%1\" in: %2").arg(source, texts.join(QStringLiteral(" | "))));
    }

    // The length limit set in the schedule panel: its switch, "Custom" and the seconds.
    void limitLength(int seconds)
    {
        click(waitFor(QStringLiteral("the schedule button"), named(QStringLiteral("timeSettingBtn")) && shown()));
        const Widget panel =
            waitFor(QStringLiteral("the schedule panel"), isA(QStringLiteral("RecordTimerWindow")) && shown());
        // The third of the three lists (hours, minutes, seconds).
        const Widget secondsList = steps::switchOnCustomLength(*this, panel)[2];
        click(secondsList);
        const QString entry = QStringLiteral("%1 Seconds").arg(seconds);
        const Widgets open = widgets();
        click(waitFor(entry, [&](const Widget& w) {
            return w.is(QStringLiteral("QLabel")) && w.text() == entry && w.visible() && !open.within(w, panel);
        }));
        waitUntil(QStringLiteral("the seconds list to show ") + entry, [&] {
            return !widgets().inside(secondsList, isA(QStringLiteral("QLabel")) && hasText(entry)).empty();
        });
        click(waitFor(QStringLiteral("Done"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Done")) && shown()));
        waitGone(QStringLiteral("the schedule panel"), isA(QStringLiteral("RecordTimerWindow")) && shown());
        settle(300);
    }

    Widget recordButton()
    {
        return waitFor(QStringLiteral("the Record button"), named(QStringLiteral("recordBtn")) && shown());
    }

    // The control window's Stop, once it can be pressed; whether a countdown showed before it.
    Widget waitStop(bool* countedDown)
    {
        *countedDown = false;
        std::optional<Widget> stop;
        waitUntil(QStringLiteral("the control window's Stop"), [&] {
            const Widgets now = widgets();
            if (now.first(isA(QStringLiteral("TimerView")) && shown()))
                *countedDown = true;
            stop = now.first(named(QStringLiteral("rcStartBtn")) && shown() && [](const Widget& w) { return w.enabled(); });
            return stop.has_value();
        }, 20);
        return *stop;
    }

    // The pointer held down in the area's left half for a while.
    QPoint holdInArea()
    {
        const QPoint at = m_area.topLeft() + QPoint(120, 135);
        desktop().moveTo(at);
        settle(300);
        desktop().press();
        settle(1200);
        shot(QStringLiteral("held"));
        desktop().release();
        return at - m_area.topLeft();
    }

    // Whether some picture of the movie darkens the green around `at` (the mark of a held
    // button), the pointer's own drawing aside.
    static bool marked(const QString& path, double length, QPoint at)
    {
        for (double t = 0.1; t < length; t += 0.2) {
            const QImage picture = media::frameAt(path, t);
            if (picture.isNull())
                continue;
            const QRgb west = media::meanColour(picture, QRect(at + QPoint(-15, -1), QSize(3, 3)));
            const QRgb north = media::meanColour(picture, QRect(at + QPoint(-1, -15), QSize(3, 3)));
            if (qGreen(west) < 150 && qGreen(north) < 150)
                return true;
        }
        return false;
    }

    QRect m_area;
    testsupport::ChildProcess m_player;
};

TEST_F(RecordingOptions, SystemSoundWithALengthLimitStopsByItselfAfterTheCountdown)
{
    setTimeLimit(120);
    const Widget settings = openRecorder();
    chooseSound(settings, QStringLiteral("System Sound"));
    limitLength(4);
    shot(QStringLiteral("limited"));
    click(recordButton());
    bool countedDown = false;
    waitStop(&countedDown);
    EXPECT_TRUE(countedDown) << "no countdown before the recording";
    // The control window's clock gives the time left: 3 s, then 1 s.
    const auto clockReads = [&](const QString& time) {
        const Widgets now = widgets();
        const std::optional<Widget> control = now.first(named(QStringLiteral("recordControlWindow")) && shown());
        return control && !now.inside(*control, isA(QStringLiteral("QLabel")) && hasText(time)).empty();
    };
    waitUntil(QStringLiteral("the clock at 3 s left"), [&] { return clockReads(QStringLiteral("00:00:03")); }, 10);
    // The computer plays from a second into the recording,
    playTone();
    shot(QStringLiteral("recording"));
    // And stops a second later.
    waitUntil(QStringLiteral("the clock at 2 s left"), [&] { return clockReads(QStringLiteral("00:00:02")); }, 10);
    m_player.stop();
    waitUntil(QStringLiteral("the clock at 1 s left"), [&] { return clockReads(QStringLiteral("00:00:01")); }, 10);
    // Nobody presses Stop.
    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kMovieName, 30);
    shot(QStringLiteral("landed"));
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_EQ(facts.width, m_area.width());
    EXPECT_EQ(facts.height, m_area.height());
    EXPECT_GT(facts.videoDuration, 3.6);
    EXPECT_LT(facts.videoDuration, 4.5);
    // The first picture is the window, not the countdown over it.
    const QImage first = media::frameAt(path, 0.02);
    ASSERT_FALSE(first.isNull());
    const int w = first.width(), h = first.height();
    const QRgb left = media::meanColour(first, QRect(w / 16, h / 4, w / 4, h / 2));
    const QRgb right = media::meanColour(first, QRect(w * 11 / 16, h / 4, w / 4, h / 2));
    EXPECT_LT(media::colourDistance(left, kLeft), 16) << "the first picture's left: " << media::describeColour(left);
    EXPECT_LT(media::colourDistance(right, kRight), 16) << "the first picture's right: " << media::describeColour(right);
    ASSERT_TRUE(facts.hasAudio);
    int rate = 0;
    const std::vector<float> sound = media::sound(path, &rate);
    const double end = facts.audioDuration - 0.3;
    // The tone where the computer played it (from 1 s to 2 s or a little later), silence around it.
    EXPECT_LT(media::rms(sound, rate, 0.1, 0.7), 0.01) << "sound before the computer played any";
    EXPECT_GT(media::toneLevel(sound, rate, kTone, 1.2, 2.0), 0.05) << "what the computer plays is not in the recording";
    EXPECT_LT(media::rms(sound, rate, 3.3, end), 0.01) << "sound after the computer stopped playing";
    EXPECT_LT(media::toneLevel(sound, rate, kSine, 0.5, end), 0.01) << "the microphone is in a system-sound recording";
}

TEST_F(RecordingOptions, BothSoundsWithoutACountdownAndTheHeldPointerMarked)
{
    setTimeLimit(120);
    storeSettings(false, true);
    const Widget settings = openRecorder();
    chooseSound(settings, QStringLiteral("System Sound & Microphone"));
    click(recordButton());
    bool countedDown = false;
    const Widget stop = waitStop(&countedDown);
    EXPECT_FALSE(countedDown) << "a countdown with the countdown switched off";
    settle(1500);
    playTone();
    const QPoint at = holdInArea();
    settle(1000);
    click(stop);
    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kMovieName, 30);
    shot(QStringLiteral("landed"));
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_GT(facts.videoDuration, 2.0);
    EXPECT_TRUE(marked(path, facts.videoDuration, at)) << "no picture marks the held pointer";
    ASSERT_TRUE(facts.hasAudio);
    int rate = 0;
    const std::vector<float> sound = media::sound(path, &rate);
    const double end = facts.audioDuration - 0.3;
    // The sine from the start, the tone joining it where the computer began to play.
    EXPECT_GT(media::toneLevel(sound, rate, kSine, 0.2, 1.2), 0.05) << "the microphone is not in the recording's start";
    EXPECT_LT(media::toneLevel(sound, rate, kTone, 0.2, 1.2), 0.01) << "the tone before the computer played it";
    EXPECT_GT(media::toneLevel(sound, rate, kTone, 2.0, end), 0.05) << "what the computer plays is not in the recording";
    EXPECT_GT(media::toneLevel(sound, rate, kSine, 2.0, end), 0.05) << "the microphone is not mixed with the tone";
}

TEST_F(RecordingOptions, TheMicrophoneAloneThroughAPauseToItsLimitAndNoMarkWhenClicksAreNotDrawn)
{
    setTimeLimit(120);
    storeSettings(false, false);
    const Widget settings = openRecorder();
    chooseSound(settings, QStringLiteral("Microphone"));
    limitLength(5);
    playTone();
    click(recordButton());
    bool countedDown = false;
    waitStop(&countedDown);
    settle(1000);
    const QPoint at = holdInArea();
    // A pause of 2 s on the way: the limit counts what is recorded.
    click(waitFor(QStringLiteral("Pause"), named(QStringLiteral("rcPauseBtn")) && hasText(QStringLiteral("Pause")) && shown()));
    waitFor(QStringLiteral("Resume"), named(QStringLiteral("rcPauseBtn")) && hasText(QStringLiteral("Resume")) && shown());
    settle(2000);
    click(waitFor(QStringLiteral("Resume"), named(QStringLiteral("rcPauseBtn")) && hasText(QStringLiteral("Resume")) && shown()));
    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kMovieName, 30);
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_GT(facts.videoDuration, 4.6);
    EXPECT_LT(facts.videoDuration, 5.5);
    EXPECT_FALSE(marked(path, facts.videoDuration, at)) << "a mark of the held pointer with clicks not drawn";
    ASSERT_TRUE(facts.hasAudio);
    int rate = 0;
    const std::vector<float> sound = media::sound(path, &rate);
    const double end = facts.audioDuration - 0.3;
    EXPECT_GT(media::toneLevel(sound, rate, kSine, 0.5, end), 0.05) << "the microphone is not in the recording";
    EXPECT_LT(media::toneLevel(sound, rate, kTone, 0.5, end), 0.01) << "what the computer plays is in a microphone recording";
}

// The microphone paced as a live one is (the sine written into a pipe source as it plays), so that where
// it went can be heard in the file.
class LostMicrophone : public RecordingOptions {
protected:
    LostMicrophone() : RecordingOptions(testsupport::SineSource::Live) {}
};

TEST_F(LostMicrophone, ItIsSaidAndTheRecordingGoesOnWithTheSystemSound)
{
    setTimeLimit(120);
    storeSettings(false, false);
    const Widget settings = openRecorder();
    chooseSound(settings, QStringLiteral("System Sound & Microphone"));
    playTone();
    click(recordButton());
    bool countedDown = false;
    const Widget stop = waitStop(&countedDown);
    QElapsedTimer recording;
    recording.start();
    settle(2000);
    // The microphone goes from the sound server, as an unplugged one does.
    const QString pactl = QStandardPaths::findExecutable(QStringLiteral("pactl"));
    ASSERT_FALSE(pactl.isEmpty()) << "the sound server's pactl is not installed";
    testsupport::ChildProcess unload;
    ASSERT_TRUE(unload.start(pactl, {QStringLiteral("unload-module"), QStringLiteral("module-pipe-source")},
                             scratch() + QStringLiteral("/pactl.log")));
    ASSERT_EQ(unload.wait(10), 0) << unload.output().toStdString();
    const double lostAt = double(recording.nsecsElapsed()) / 1e9;
    // Said at once, while it records.
    const WidgetTest saidAtOnce = isA(QStringLiteral("QLabel")) && shown() && textContains(QStringLiteral("was lost"));
    const Widget said = waitFor(QStringLiteral("the recorder's word that the microphone went"), saidAtOnce, 5);
    EXPECT_TRUE(steps::showsText(*this, said)) << "the recorder's word is not painted";
    shot(QStringLiteral("lost"));
    EXPECT_TRUE(said.text().contains(QStringLiteral("the default input"))) << said.text().toStdString();
    EXPECT_TRUE(widgets().first(named(QStringLiteral("rcStartBtn")) && shown())) << "the recording did not go on";
    settle(2500);
    click(stop);

    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"), kMovieName, 30);
    const WidgetTest saidAgain = isA(QStringLiteral("QLabel")) && shown() && textContains(QStringLiteral("went on without"));
    const Widget landed = waitFor(QStringLiteral("the editor's word that the microphone went"), saidAgain, 15);
    EXPECT_TRUE(steps::showsText(*this, landed)) << "the editor's word is not painted";
    shot(QStringLiteral("landed"));
    EXPECT_TRUE(landed.text().contains(QStringLiteral("the default input"))) << landed.text().toStdString();
    keep(path);
    const media::Facts facts = media::probe(path, true);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    EXPECT_GT(facts.videoDuration, lostAt + 1.5) << "the recording ended with the microphone (lost " << lostAt << " s in)";
    ASSERT_TRUE(facts.hasAudio);
    int rate = 0;
    const std::vector<float> sound = media::sound(path, &rate);
    const double end = facts.audioDuration - 0.3;
    EXPECT_GT(end, lostAt + 1.2) << "the sound ended with the microphone";
    EXPECT_GT(media::toneLevel(sound, rate, kSine, 0.3, lostAt - 0.8), 0.05) << "the microphone before it went";
    EXPECT_LT(media::toneLevel(sound, rate, kSine, lostAt + 0.8, end), 0.01) << "the microphone after it went";
    EXPECT_GT(media::toneLevel(sound, rate, kTone, lostAt + 0.8, end), 0.05) << "what the computer plays, after the loss";
}

// A voice-over, as a user records one: a silent clip on the timeline, the
// playhead put at 2.5 s by a click on the ruler, the audio recorder opened
// from the media bin's Record menu; once the sound server's sine shows as a
// level, Record, three seconds on the recorder's clock while the project
// plays, and Stop, all on the recorder's own window. The recording comes into
// the bin and onto an audio track at 2.5 s (where the playhead stood when the
// recording began, not where playback took it), the playhead goes back
// there, and the file holds about three seconds of the 440 Hz sine.
//
// And one whose editor is killed (SIGKILL) when the recorder's clock shows
// three seconds: started again, the editor makes the recording whole, and it
// plays the sine up to within a second of the kill.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"
#include "support/PulseTestServer.h"

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>

#include <csignal>

using namespace journey;

namespace {

// The project's own rate, which the viewer's clock counts in.
constexpr double kClockFps = 30;
constexpr double kStartAt = 2.5;

} // namespace

class VoiceOver : public JourneyTest {
protected:
    explicit VoiceOver(testsupport::SineSource sine = testsupport::SineSource::Blocks) : JourneyTest(sine) {}

    void SetUp() override
    {
        JourneyTest::SetUp();
        // Silent, so that every sound on an audio track is the recording.
        mediafixture::Options clip;
        clip.width = 640;
        clip.height = 352;
        clip.fps = 25;
        clip.frames = 200; // 8 s
        clip.gop = 25;
        clip.audio = false;
        m_clip = scratch() + QStringLiteral("/Dunes.mp4");
        ASSERT_TRUE(mediafixture::write(m_clip, clip));
    }

    double clock()
    {
        return steps::timecode(steps::transport(*this).current.text(), kClockFps);
    }

    // The recorder window's widget that passes `test`.
    std::optional<Widget> inRecorder(const WidgetTest& test)
    {
        const Widgets now = widgets();
        const std::optional<Widget> window = now.first(steps::shownWindow(QStringLiteral("AudioRecorderWindow")));
        if (!window)
            return std::nullopt;
        const std::vector<Widget> found = now.inside(*window, test);
        if (found.empty())
            return std::nullopt;
        return found.front();
    }

    Widget waitInRecorder(const QString& what, const WidgetTest& test, double seconds = 10)
    {
        std::optional<Widget> found;
        waitUntil(what, [&] { return (found = inRecorder(test)).has_value(); }, seconds);
        return *found;
    }

    // A project whose timeline holds the silent clip.
    void putClipOnTimeline()
    {
        steps::createProjectWithMedia(*this, QStringLiteral("16:9"), m_clip);

        // The clip onto the video row; its size differs from the project's: keep the project's.
        std::optional<steps::Row> video;
        for (const steps::Row& row : steps::trackRows(*this)) {
            if (!row.audio)
                video = row;
        }
        if (!video)
            fail(QStringLiteral("the timeline has no video row"));
        desktop().dragAlong({steps::binTile(*this, QStringLiteral("Dunes.mp4")).center(),
                             QPoint(video->cell.rect().left() + 150, video->cell.rect().center().y())});
        click(waitFor(QStringLiteral("the question to match the media"),
                      isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Keep Project Settings"))));
        waitUntil(QStringLiteral("the clip on the timeline"),
                  [&] { return steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).size() == 1; });
        settle(800);
    }

    // The audio recorder, from the bin's Record menu: its Record button, once the sine's level has enabled it.
    Widget openRecorder()
    {
        steps::chooseBinRecordEntry(*this, QStringLiteral("Record Audio"));

        // The recorder: Record is offered once the sine's level arrives.
        const Widget record = waitInRecorder(QStringLiteral("the recorder's Record button, enabled"),
                                             steps::shownButton(QStringLiteral("Record")) && [](const Widget& w) { return w.enabled(); },
                                             20);
        shot(QStringLiteral("recorder"));
        return record;
    }

    QString m_clip;
};

TEST_F(VoiceOver, RecordedFromTheBinLandsOnAnAudioTrackAtThePlayheadOfItsStart)
{
    startEditor();
    putClipOnTimeline();

    // The playhead to 2.5 s, by a click on the ruler.
    steps::clickRuler(*this, kStartAt);
    waitUntil(QStringLiteral("the clock at 2.5 s"), [&] { return std::abs(clock() - kStartAt) < 1.5 / kClockFps; });
    const double startAt = clock();
    shot(QStringLiteral("playhead-set"));

    click(openRecorder());
    const Widget stop = waitInRecorder(QStringLiteral("the recorder's Stop button"), steps::shownButton(QStringLiteral("Stop")));
    // Three seconds on the recorder's own clock.
    waitInRecorder(QStringLiteral("the recorder's clock at three seconds"),
                   isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("00:00:03")), 15);
    shot(QStringLiteral("recording"));
    EXPECT_GT(clock(), startAt + 1.0) << "the project did not play under the recording";
    click(stop);

    // The recording in the bin and on an audio track, where the playhead stood at its start.
    const QString path = steps::waitBinFile(*this, QStringLiteral("the recording in the bin"),
                                            QRegularExpression(QStringLiteral("^\\d{14}(-\\d+)?\\.m4a$")), 30);
    waitUntil(QStringLiteral("the recording on the timeline"),
              [&] { return steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).size() == 1; }, 10);
    waitGone(QStringLiteral("the recorder window to go"), isA(QStringLiteral("AudioRecorderWindow")));
    settle(800);
    shot(QStringLiteral("landed"));
    const Widget sound = steps::clipViews(*this, QStringLiteral("TrackAudioSourceView")).front();
    bool onAudioRow = false;
    for (const steps::Row& row : steps::trackRows(*this)) {
        if (row.audio && row.cell.rect().contains(sound.rect().center()))
            onAudioRow = true;
    }
    EXPECT_TRUE(onAudioRow) << "the recording is not on an audio track";
    // Measured against the silent clip, which starts at 0 s and lasts 8 s: a clip's view reaches a
    // little past its ends on both sides.
    const steps::TimeScale after = steps::timeScale(*this);
    const Widget picture = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front();
    const auto seconds = [&](int pixels) { return pixels / after.pixelsPerSecond; };
    EXPECT_NEAR(seconds(sound.rect().left() - picture.rect().left()), startAt, 1.5 / kClockFps)
        << "where the recording starts";
    EXPECT_NEAR(clock(), startAt, 1.5 / kClockFps) << "the playhead after the recording";

    // The file: about three seconds of the sine.
    keep(path);
    const media::Facts facts = media::probe(path);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    ASSERT_TRUE(facts.hasAudio);
    EXPECT_FALSE(facts.hasVideo);
    EXPECT_GT(facts.audioDuration, 2.9);
    EXPECT_LT(facts.audioDuration, 4.5);
    EXPECT_NEAR(8.0 + seconds(sound.rect().width() - picture.rect().width()), facts.audioDuration, 2.0 / kClockFps)
        << "the recording's length on the timeline";
    int rate = 0;
    const std::vector<float> samples = media::sound(path, &rate);
    const double sine = media::toneLevel(samples, rate, 440, 0.5, 2.5);
    EXPECT_GT(sine, 0.05) << "the sound server's sine is not in the recording";
    EXPECT_LT(media::toneLevel(samples, rate, 1250, 0.5, 2.5), sine * 0.1) << "the recording is not a clean sine";
}

// As a microphone's, the sine comes as it is heard: what a recording keeps
// up to a kill is then the recorder's doing, not where the kill fell between
// two of the server's two-second blocks.
class KilledVoiceOver : public VoiceOver {
protected:
    KilledVoiceOver() : VoiceOver(testsupport::SineSource::Live) {}

    // The files under the editor's home whose names match.
    QStringList filesNamed(const QString& pattern)
    {
        QStringList found;
        QDirIterator it(home(), {pattern}, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            found << it.next();
        return found;
    }
};

TEST_F(KilledVoiceOver, TheNextStartKeepsWhatWasRecordedUpToTheKill)
{
    startEditor();
    putClipOnTimeline();
    click(openRecorder());
    QElapsedTimer sinceRecord;
    sinceRecord.start();
    waitInRecorder(QStringLiteral("the recorder's clock at three seconds"),
                   isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("00:00:03")), 15);
    shot(QStringLiteral("recording"));
    // The recording's record of being unfinished, which the next start clears.
    const QStringList unfinished = filesNamed(QStringLiteral("*")).filter(QStringLiteral("/unfinished/"));
    const double killedAt = double(sinceRecord.nsecsElapsed()) / 1e9;
    ASSERT_EQ(::kill(editorPid(), SIGKILL), 0);
    killEditor();
    const QStringList recordings = filesNamed(QStringLiteral("*.m4a"));
    ASSERT_EQ(recordings.size(), 1) << recordings.join(QStringLiteral(", ")).toStdString();
    ASSERT_FALSE(unfinished.isEmpty()) << "the recording had no record of being unfinished";
    const QString path = recordings.front();

    startEditor();
    waitUntil(QStringLiteral("the left recording made whole"), [&] {
        for (const QString& record : unfinished)
            if (QFileInfo::exists(record))
                return false;
        return true;
    }, 20);
    keep(path);
    const media::Facts facts = media::probe(path);
    ASSERT_TRUE(facts.opened) << path.toStdString();
    ASSERT_TRUE(facts.hasAudio);
    // At most a second lost of what was recorded up to the kill (timed from the click on Record, a little
    // before the recording began).
    EXPECT_GT(facts.audioDuration, killedAt - 1.0) << "killed " << killedAt << " s after Record";
    EXPECT_LT(facts.audioDuration, killedAt);
    EXPECT_NEAR(facts.duration, facts.audioDuration, 0.1) << "the index does not state what the file holds";
    int rate = 0;
    const std::vector<float> samples = media::sound(path, &rate);
    const double sine = media::toneLevel(samples, rate, 440, 0.5, 2.0);
    EXPECT_GT(sine, 0.05) << "the sound server's sine is not in the recording";
}

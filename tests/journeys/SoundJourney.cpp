// The sound of a project, as a user hears it and as an audio file: a 6.72 s
// clip whose sound is a 1 kHz tone at 48 kHz imported through the bin's file
// dialog, dragged onto the timeline and the project matched to it. The
// viewer's play button plays the tone into the sound server's null sink (the
// 44.1 kHz sink: at 1 kHz still, well above silence); its pause silences
// it; the clip's track muted by its header's Mute button, Space plays the
// project on without a sound, and unmuted with the tone again. Then the
// export dialog's Audio tab writes an MP3 of sound alone, as long as the
// project, holding the tone throughout.

#include "Journey.h"
#include "MediaCheck.h"
#include "SinkRecording.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>

#include <cmath>

using namespace journey;

namespace {

constexpr double kTone = 1000;
constexpr double kAmplitude = 0.3;
constexpr double kLength = 6.72;
constexpr int kClipFps = 25;
constexpr int kSinkRate = SinkRecording::kRate;

double seconds(const std::vector<float>& samples) { return double(samples.size()) / kSinkRate; }

} // namespace

class Sound : public JourneyTest {
protected:
    QString clock() { return steps::transport(*this).current.text(); }

    // Waits until the viewer's clock runs (playing) or stands (paused) over half a second.
    void waitClock(bool running)
    {
        waitUntil(running ? QStringLiteral("the viewer's clock to run") : QStringLiteral("the viewer's clock to stand"), [&] {
            const QString before = clock();
            settle(500);
            return (clock() != before) == running;
        });
    }

    // `length` seconds of the sink, from now.
    std::vector<float> record(const SinkRecording& recording, double length)
    {
        const size_t from = recording.mark();
        settle(int(length * 1000));
        return recording.between(from, recording.mark());
    }

    // The track header's button with that tool tip, on the row of the clip (waited for).
    Widget trackButton(const QString& toolTip)
    {
        std::optional<Widget> found;
        waitUntil(QStringLiteral("the clip's track's button \"%1\"").arg(toolTip), [&] {
            const std::vector<Widget> clips = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView"));
            if (clips.empty())
                return false;
            const int y = clips.front().rect().center().y();
            const Widgets now = widgets();
            for (const Widget& header : now.all(isA(QStringLiteral("TrackIndexViewCell")))) {
                if (header.rect().top() > y || header.rect().bottom() < y)
                    continue;
                const std::vector<Widget> buttons = now.inside(header, hasToolTip(toolTip));
                if (!buttons.empty())
                    found = buttons.front();
            }
            return found.has_value();
        });
        return *found;
    }

    // The tone at its frequency, clean and well above silence.
    void expectTone(const std::vector<float>& samples, const char* when)
    {
        ASSERT_GT(seconds(samples), 0.8) << "the recording of the sink " << when;
        const double level = media::toneLevel(samples, kSinkRate, kTone, 0.1, seconds(samples));
        const double all = media::rms(samples, kSinkRate, 0.1, seconds(samples));
        // The sink's monitor gives the mean of its two channels: the clip's own level, at the
        // clip's full volume (a little less where the sound stuttered).
        EXPECT_GT(level, kAmplitude * 0.75) << "the tone " << when << " (all sound at rms " << all << ")";
        EXPECT_LT(level, kAmplitude * 1.12) << "the tone " << when;
        EXPECT_GT(level, 0.6 * all * std::sqrt(2.0)) << "the sound " << when << " is not the clean tone";
    }

    void expectSilence(const std::vector<float>& samples, const char* when)
    {
        ASSERT_GT(seconds(samples), 0.8) << "the recording of the sink " << when;
        EXPECT_LT(media::rms(samples, kSinkRate, 0.1, seconds(samples)), 0.005) << "sound " << when;
    }
};

TEST_F(Sound, PlaybackIsHeardUntilPausedOrMutedAndTheAudioExportHoldsTheTone)
{
    mediafixture::Options o;
    o.width = 640;
    o.height = 360;
    o.fps = kClipFps;
    o.frames = int(kLength * kClipFps);
    o.gop = 25;
    o.sampleRate = 48000;
    o.toneFrequency = kTone;
    o.toneAmplitude = kAmplitude;
    const QString clip = QDir(scratch()).filePath(QStringLiteral("Tone.mp4"));
    ASSERT_TRUE(mediafixture::write(clip, o));

    steps::projectWithMatchedClip(*this, clip);
    settle(500);

    SinkRecording sink(QDir(scratch()).filePath(QStringLiteral("sink.f32")));
    ASSERT_TRUE(sink.start()) << "parec does not record the sink's monitor";
    waitUntil(QStringLiteral("the sink's monitor recorded"), [&] { return sink.mark() > 0; });

    // Played by the viewer's button: the tone.
    const Widget play = waitFor(QStringLiteral("the viewer's play button"), hasToolTip(QStringLiteral("Play/Pause")));
    click(play);
    waitClock(true);
    shot(QStringLiteral("playing"));
    expectTone(record(sink, 1.2), "while playing");

    // Paused: the sink falls silent.
    click(play);
    waitClock(false);
    shot(QStringLiteral("paused"));
    expectSilence(record(sink, 1.0), "after the pause");

    // Muted: the project plays on (Space) without a sound.
    click(trackButton(QStringLiteral("Mute")));
    trackButton(QStringLiteral("Unmute"));
    desktop().key(QStringLiteral("space"));
    waitClock(true);
    shot(QStringLiteral("muted"));
    expectSilence(record(sink, 1.0), "of the muted track");
    desktop().key(QStringLiteral("space"));
    waitClock(false);

    // Unmuted: the tone again.
    click(trackButton(QStringLiteral("Unmute")));
    trackButton(QStringLiteral("Mute"));
    desktop().key(QStringLiteral("space"));
    waitClock(true);
    expectTone(record(sink, 1.0), "once unmuted");
    desktop().key(QStringLiteral("space"));
    waitClock(false);
    sink.stop();

    // The Audio tab's MP3: sound alone, the project's length, the tone throughout.
    const steps::Exported exported =
        steps::exportThroughDialog(*this, QStringLiteral("MP3"), QStringLiteral("mp3"), QStringLiteral("Audio"));
    keep(exported.path);
    const media::Facts facts = media::probe(exported.path);
    ASSERT_TRUE(facts.opened) << exported.path.toStdString();
    EXPECT_FALSE(facts.hasVideo) << "a picture in the audio file";
    ASSERT_TRUE(facts.hasAudio);
    int rate = 0;
    const std::vector<float> sound = media::sound(exported.path, &rate);
    ASSERT_GT(rate, 0);
    // As a player gives it: the encoder's delay and padding taken off.
    EXPECT_NEAR(double(sound.size()) / rate, kLength, 0.005) << "the sound's length";
    // At the clip's own level (both read alike), in each half.
    int clipRate = 0;
    const double source = media::toneLevel(media::sound(clip, &clipRate), clipRate, kTone, 0.5, kLength - 0.5);
    for (const auto& [from, to] : {std::pair{0.2, kLength / 2}, std::pair{kLength / 2, kLength - 0.1}}) {
        const double level = media::toneLevel(sound, rate, kTone, from, to);
        EXPECT_GT(level, source * 0.89) << "the tone from " << from << " s to " << to << " s";
        EXPECT_LT(level, source * 1.12) << "the tone from " << from << " s to " << to << " s";
    }
}

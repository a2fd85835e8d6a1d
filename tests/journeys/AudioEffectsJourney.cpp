// The clip inspector's sound tab beyond the level, as a new user takes it:
// a 6.4 s clip whose sound is a 1 kHz tone at 48 kHz placed on the timeline
// and the project matched to it; in the inspector's sound tab the fade-in
// switched on and typed to 1 s, the fade-out to 3 s (on the other end and
// three times as long), the equaliser's 1 kHz band pulled to its bottom
// (-20 dB) and the pitch slider set to +7 semitones; the viewer's volume
// slider at 0.4. The viewer plays the tone moved to 1498 Hz, 20 dB down and
// at 0.4 of that, rising over the first second, into the sound server's null
// sink; the export dialog's Audio tab writes an MP3 as long as the project
// whose tone is there too, at the clip's own level (the viewer's volume is a
// listening level, not the project's), rising from silence over the first
// second and falling to it over the last three. And the noise removal, on a clip of tone bursts
// over steady noise: the noise between the bursts gone in the viewer and in
// the export, the tone kept.

#include "Journey.h"
#include "MediaCheck.h"
#include "SinkRecording.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>

#include <algorithm>
#include <cmath>

using namespace journey;

namespace {

constexpr double kTone = 1000;
constexpr double kAmplitude = 0.3;
constexpr double kLength = 6.4;
constexpr int kClipFps = 25;
constexpr int kSinkRate = SinkRecording::kRate;
constexpr int kFadeIn = 1, kFadeOut = 3;
constexpr int kSemitones = 7;
// The 1 kHz band at the bottom of its slider.
constexpr double kBandCut = 0.1; // -20 dB
// The project's volume, set on the viewer's volume slider.
constexpr double kVolume = 0.4;
const double kShifted = kTone * std::pow(2.0, kSemitones / 12.0);

// The level of a frequency as the mean over stretches of a tenth of a
// second: the pitch shifter splices its output, and a splice turns the
// tone's phase, which a single long measure would count as a loss.
double toneLevel(const std::vector<float>& samples, int rate, double frequency, double from, double to)
{
    double sum = 0;
    int n = 0;
    for (double t = from; t + 0.1 <= to; t += 0.1, ++n)
        sum += media::toneLevel(samples, rate, frequency, t, t + 0.1);
    return n ? sum / n : 0;
}

} // namespace

class AudioEffects : public JourneyTest {
protected:
    QString clock() { return steps::transport(*this).current.text(); }
    void waitClock(bool running)
    {
        waitUntil(running ? QStringLiteral("the viewer's clock to run") : QStringLiteral("the viewer's clock to stand"), [&] {
            const QString before = clock();
            settle(400);
            return (clock() != before) == running;
        });
    }

    // A widget of `className` on the row of the sound tab's label `caption`,
    // left of it (`left`) or right of it.
    static std::optional<Widget> besideLabel(const Widgets& now, const QString& caption, const QString& className, bool left)
    {
        const std::optional<Widget> panel = now.first(isA(QStringLiteral("VideoEdit_AudioEditView")));
        if (!panel)
            return std::nullopt;
        std::optional<Widget> label;
        for (const Widget& w : now.inside(*panel, isA(QStringLiteral("QLabel")) && hasText(caption)))
            label = w;
        if (!label)
            return std::nullopt;
        std::optional<Widget> best;
        for (const Widget& w : now.inside(*panel, isA(className))) {
            if (std::abs(w.rect().center().y() - label->rect().center().y()) > 8)
                continue;
            if (left ? w.rect().right() >= label->rect().left() : w.rect().left() <= label->rect().left())
                continue;
            if (!best || (left ? w.rect().left() > best->rect().left() : w.rect().left() < best->rect().left()))
                best = w;
        }
        return best;
    }

    Widget control(const QString& what, const QString& caption, const QString& className, bool left)
    {
        return steps::scrollInspectorTo(*this, what, [&](const Widgets& now) { return besideLabel(now, caption, className, left); });
    }

    void openSoundTab();
    void setFade(const QString& caption, int seconds);
    void cutBand();
    void shiftPitch();
    void removeNoise();
};

void AudioEffects::openSoundTab()
{
    click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
    settle(500);
    steps::dismissGuides(*this);
    const Widget clip = steps::clipViews(*this, QStringLiteral("TrackVideoSourceView")).front();
    desktop().doubleClick(QPoint(clip.rect().center().x(), clip.rect().top() + 12));
    // A video clip's tabs: its picture, then its sound.
    std::vector<Widget> tabs;
    waitUntil(QStringLiteral("the inspector's tabs"), [&] {
        tabs = widgets().all(isA(QStringLiteral("EditTypeItem")));
        return tabs.size() >= 2;
    });
    std::sort(tabs.begin(), tabs.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
    click(tabs[1]);
    waitFor(QStringLiteral("the sound tab"), isA(QStringLiteral("VideoEdit_AudioEditView")));
    settle(300);
}

void AudioEffects::setFade(const QString& caption, int seconds)
{
    click(control(caption + QStringLiteral("'s switch"), caption, QStringLiteral("QPushButton"), true));
    settle(200);
    // The field takes whole seconds as hh:mm:ss: the last digit replaced.
    const Widget field = control(caption + QStringLiteral("'s length"), caption, QStringLiteral("QLineEdit"), false);
    click(field);
    desktop().key(QStringLiteral("End"));
    desktop().key(QStringLiteral("BackSpace"));
    desktop().type(QString::number(seconds));
    desktop().key(QStringLiteral("Return"));
    const QString expected = QStringLiteral("00:00:%1").arg(seconds, 2, 10, QChar(u'0'));
    waitUntil(caption + QStringLiteral(" to read ") + expected, [&] {
        const std::optional<Widget> now = widgets().byId(field.id());
        return now && now->text() == expected;
    });
}

void AudioEffects::cutBand()
{
    const Widget band = steps::scrollInspectorTo(*this, QStringLiteral("the 1 kHz band"), [](const Widgets& now) -> std::optional<Widget> {
        const std::optional<Widget> panel = now.first(isA(QStringLiteral("VideoEdit_AudioEditView")));
        if (!panel)
            return std::nullopt;
        std::vector<Widget> bands = now.inside(*panel, isA(QStringLiteral("VerticalProgressView")));
        if (bands.size() != 10)
            return std::nullopt;
        std::sort(bands.begin(), bands.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        return bands[5];
    });
    // Its bottom end: -20 dB.
    click(QPoint(band.rect().center().x(), band.rect().bottom()));
    settle(200);
}

void AudioEffects::shiftPitch()
{
    click(control(QStringLiteral("the pitch switch"), QStringLiteral("Tone"), QStringLiteral("QPushButton"), true));
    settle(200);
    const Widget slider = control(QStringLiteral("the pitch slider"), QStringLiteral("Low"), QStringLiteral("ProgressView"), false);
    // The thumb travels over the width less 10 at each end; the shift is 24 x
    // position - 12 semitones, whole ones: the middle of the +7 step.
    const double position = (kSemitones + 0.5 + 12) / 24;
    click(QPoint(slider.rect().left() + 10 + int(position * (slider.rect().width() - 20)), slider.rect().center().y()));
    settle(200);
    shot(QStringLiteral("pitch"));
}

void AudioEffects::removeNoise()
{
    click(control(QStringLiteral("the noise removal's switch"), QStringLiteral("Remove background noise"),
                  QStringLiteral("QPushButton"), true));
    settle(200);
    // The level's third step, at the slider's right end.
    const Widget steps = control(QStringLiteral("the noise removal's level"), QStringLiteral("Denoise"), QStringLiteral("ZStepSlider"), false);
    click(QPoint(steps.rect().right() - 5, steps.rect().center().y()));
    waitUntil(QStringLiteral("the noise removal's level to read 3"), [&] {
        const std::optional<Widget> field = besideLabel(widgets(), QStringLiteral("Denoise"), QStringLiteral("QLineEdit"), false);
        return field && field->text() == QStringLiteral("3");
    });
}

TEST_F(AudioEffects, FadesEqualiserAndPitchAreHeardAndExported)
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
    settle(300);

    openSoundTab();
    cutBand();
    setFade(QStringLiteral("Fade In"), kFadeIn);
    setFade(QStringLiteral("Fade Out"), kFadeOut);
    shiftPitch();
    shot(QStringLiteral("sound-tab"));
    steps::setViewerVolume(*this, kVolume);
    shot(QStringLiteral("project-volume"));

    // The viewer plays the moved tone, cut, past the fade-in.
    SinkRecording sink(QDir(scratch()).filePath(QStringLiteral("sink.f32")));
    ASSERT_TRUE(sink.start()) << "parec does not record the sink's monitor";
    waitUntil(QStringLiteral("the sink's monitor recorded"), [&] { return sink.mark() > 0; });
    const Widget play = waitFor(QStringLiteral("the viewer's play button"), hasToolTip(QStringLiteral("Play/Pause")));
    const size_t beforePlay = sink.mark();
    click(play);
    waitClock(true);
    settle(600);
    const size_t from = sink.mark();
    settle(1200);
    const std::vector<float> heard = sink.between(from, sink.mark());
    const std::vector<float> fromPlay = sink.between(beforePlay, sink.mark());
    click(play);
    waitClock(false);
    sink.stop();
    {
        const double length = double(heard.size()) / kSinkRate;
        ASSERT_GT(length, 0.8) << "the recording of the sink";
        const double moved = toneLevel(heard, kSinkRate, kShifted, 0.05, length);
        const double original = toneLevel(heard, kSinkRate, kTone, 0.05, length);
        const double all = media::rms(heard, kSinkRate, 0.05, length);
        EXPECT_GT(moved, kAmplitude * kBandCut * kVolume * 0.75) << "the viewer's tone at " << kShifted << " Hz (all sound at rms " << all << ")";
        EXPECT_LT(moved, kAmplitude * kBandCut * kVolume * 1.3) << "the viewer's tone at " << kShifted << " Hz: the 1 kHz band's cut";
        EXPECT_LT(original, moved * 0.3) << "the viewer's tone left at " << kTone << " Hz";
        // Played from the start, the sound rises over the fade-in: from a tenth
        // of its level to nine tenths in eight tenths of its second.
        const double plateau = media::rms(heard, kSinkRate, 0.05, length);
        double onset = -1, risen = -1;
        for (double t = 0; t + 0.05 <= double(fromPlay.size()) / kSinkRate && risen < 0; t += 0.025) {
            const double here = media::rms(fromPlay, kSinkRate, t, t + 0.05);
            if (onset < 0 && here > 0.1 * plateau)
                onset = t;
            if (onset >= 0 && here > 0.9 * plateau)
                risen = t;
        }
        ASSERT_GE(onset, 0) << "no sound from the viewer after its play button";
        EXPECT_NEAR(risen - onset, 0.8 * kFadeIn, 0.2) << "the viewer's fade-in from " << onset << " s of the recording";
    }

    // The Audio tab's MP3.
    const steps::Exported exported =
        steps::exportThroughDialog(*this, QStringLiteral("MP3"), QStringLiteral("mp3"), QStringLiteral("Audio"));
    keep(exported.path);
    int rate = 0;
    const std::vector<float> sound = media::sound(exported.path, &rate);
    ASSERT_GT(rate, 0);
    EXPECT_NEAR(double(sound.size()) / rate, kLength, 0.03) << "the sound's length (the pitch shift kept it)";
    const auto level = [&](double from, double to) { return toneLevel(sound, rate, kShifted, from, to); };
    // Between the fades: the moved tone, 20 dB down, and nothing left at 1 kHz.
    // Against the clip's own tone, both files read alike.
    int clipRate = 0;
    const double source = toneLevel(media::sound(clip, &clipRate), clipRate, kTone, 0.5, kLength - 0.5);
    const double full = level(kFadeIn + 0.2, kLength - kFadeOut - 0.2);
    // The project's volume is the viewer's listening level: a project
    // copied for its export, like one opened again, plays at the full one.
    EXPECT_GT(full, source * kBandCut * 0.75) << "the exported tone at " << kShifted << " Hz";
    EXPECT_LT(full, source * kBandCut * 1.3) << "the exported tone at " << kShifted << " Hz: the 1 kHz band's cut";
    EXPECT_LT(toneLevel(sound, rate, kTone, kFadeIn + 0.2, kLength - kFadeOut - 0.2), full * 0.3)
        << "the exported tone left at " << kTone << " Hz";
    // The fades, each a straight ramp from and to silence over its own
    // length: the sound's level over short stretches (the mean level of each
    // is the ramp's at its middle), of its level between the fades.
    const double middle = media::rms(sound, rate, kFadeIn + 0.2, kLength - kFadeOut - 0.2);
    const struct {
        double at, expected;
    } ramp[] = {{0.25, 0.25},
                {0.65, 0.65},
                {kFadeIn + 0.5, 1},
                {kLength - kFadeOut - 0.1, 1},
                {kLength - kFadeOut + 0.75, 0.75},
                {kLength - 1.5, 0.5},
                {kLength - 0.3, 0.1}};
    EXPECT_GT(full, 0.85 * middle * std::sqrt(2.0)) << "the sound between the fades is not the clean moved tone";
    for (const auto& r : ramp) {
        const double seen = media::rms(sound, rate, r.at - 0.05, r.at + 0.05) / middle;
        EXPECT_NEAR(seen, r.expected, 0.07) << "the exported level at " << r.at << " s, of the level between the fades";
    }
    EXPECT_LT(media::rms(sound, rate, 0, 0.02), source * kBandCut * 0.1) << "the sound's first moment, faded in";
    EXPECT_LT(media::rms(sound, rate, kLength - 0.03, kLength), source * kBandCut * 0.1) << "the sound's last moment, faded out";
}

// The noise removal, on its strongest level, on a clip whose 1 kHz tone
// comes and goes as speech does (0.28 s in every 0.48 s) over steady white
// noise: in the viewer and in the exported MP3 the noise between the bursts
// falls to under a third, the tone in them keeps most of its level.
TEST_F(AudioEffects, NoiseRemovalQuietensTheNoiseBetweenTheTonesInTheExport)
{
    constexpr double kPeriod = 0.48, kGap = 0.2, kSeconds = 4.32;
    mediafixture::Options o;
    o.width = 640;
    o.height = 360;
    o.fps = kClipFps;
    o.frames = int(kSeconds * kClipFps + 0.5);
    o.gop = 25;
    o.sampleRate = 48000;
    o.toneFrequency = kTone;
    o.toneAmplitude = kAmplitude;
    o.noiseAmplitude = 0.1;
    o.silenceBeforeFlash = kGap;
    for (int frame = int(kPeriod * kClipFps + 0.5); frame < o.frames; frame += int(kPeriod * kClipFps + 0.5))
        o.flashFrames.push_back(frame);
    const QString clip = QDir(scratch()).filePath(QStringLiteral("Noisy.mp4"));
    ASSERT_TRUE(mediafixture::write(clip, o));

    steps::projectWithMatchedClip(*this, clip);
    settle(300);
    openSoundTab();
    removeNoise();
    shot(QStringLiteral("noise-removal"));

    // The viewer plays it with the noise removed: between the bursts the sink
    // falls far below the noise's own level (0.058 rms), in them it holds the tone.
    {
        SinkRecording sink(QDir(scratch()).filePath(QStringLiteral("sink.f32")));
        ASSERT_TRUE(sink.start()) << "parec does not record the sink's monitor";
        waitUntil(QStringLiteral("the sink's monitor recorded"), [&] { return sink.mark() > 0; });
        const Widget play = waitFor(QStringLiteral("the viewer's play button"), hasToolTip(QStringLiteral("Play/Pause")));
        click(play);
        waitClock(true);
        settle(1500);
        const size_t from = sink.mark();
        settle(1200);
        const std::vector<float> heard = sink.between(from, sink.mark());
        click(play);
        waitClock(false);
        sink.stop();
        std::vector<double> levels;
        for (double t = 0; t + 0.02 <= double(heard.size()) / kSinkRate; t += 0.02)
            levels.push_back(media::rms(heard, kSinkRate, t, t + 0.02));
        ASSERT_GT(levels.size(), 40u) << "the recording of the sink";
        std::sort(levels.begin(), levels.end());
        const double quiet = levels[levels.size() / 10], loud = levels[levels.size() * 9 / 10];
        EXPECT_LT(quiet, 0.3 * 0.058) << "the viewer's sound between the bursts";
        EXPECT_GT(loud, 0.7 * kAmplitude / std::sqrt(2.0)) << "the viewer's tone in the bursts";
    }

    const steps::Exported exported =
        steps::exportThroughDialog(*this, QStringLiteral("MP3"), QStringLiteral("mp3"), QStringLiteral("Audio"));
    keep(exported.path);
    int rate = 0, clipRate = 0;
    const std::vector<float> sound = media::sound(exported.path, &rate);
    const std::vector<float> source = media::sound(clip, &clipRate);
    ASSERT_GT(rate, 0);
    ASSERT_GT(clipRate, 0);
    EXPECT_NEAR(double(sound.size()) / rate, kSeconds, 0.03) << "the sound's length";
    // The second half, once the suppressor has learnt the noise; inside each
    // burst and each gap, clear of their edges (the removal delays the sound
    // by 1024 samples, 21 ms).
    double toneBefore = 0, toneAfter = 0, noiseBefore = 0, noiseAfter = 0;
    int bursts = 0;
    // (The last burst runs on to the clip's end, with no gap after it.)
    for (double at = 4 * kPeriod; at + kPeriod < kSeconds - 0.01; at += kPeriod, ++bursts) {
        toneBefore += toneLevel(source, clipRate, kTone, at + 0.04, at + 0.24);
        toneAfter += toneLevel(sound, rate, kTone, at + 0.04, at + 0.24);
        noiseBefore += media::rms(source, clipRate, at + kPeriod - kGap + 0.04, at + kPeriod - 0.02);
        noiseAfter += media::rms(sound, rate, at + kPeriod - kGap + 0.04, at + kPeriod - 0.02);
    }
    ASSERT_GT(bursts, 2);
    EXPECT_LT(noiseAfter, 0.3 * noiseBefore) << "the noise between the tones, before and after its removal";
    EXPECT_GT(toneAfter, 0.7 * toneBefore) << "the tone, before and after the noise's removal";
}

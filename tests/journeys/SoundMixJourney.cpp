// Mixing sound, as a new user does it with sound files of their own: WAV
// tones of different pitches dropped from the bin onto the audio rows.
//
// A 5.4 s tone at 660 Hz, moved 0.8 s on, gets three volume keyframes in
// the inspector's sound tab, typed into its level field with the playhead
// 0.9 s into the clip (25 %, by the key-frame button), 2.5 s (100 %) and
// 4.1 s (40 %, by the slider); the middle one typed down to 70 % and that taken back by
// Ctrl+Z. The level rises and falls between them, held before the first and
// after the last, in the null sink while the project plays and in the
// exported MP3; Ctrl+Z takes the last keyframe away and the level after the
// middle one stays full.
//
// Two tones on two audio rows overlap, the upper at half its own volume by
// its level field: the MP3 holds both where they overlap, each at its level;
// the lower row's Mute leaves the upper one alone in the sink and in a
// second MP3; Ctrl+Z unmutes it and Ctrl+Z again gives the upper tone its
// full volume: the sink plays both, summed at their own levels.
//
// A tone with a short silence in it, its left edge dragged 1.2 s on: its
// sound starts there, and plays on from as far into the file (the silence
// stays where it was) in the MP3. The viewer's volume at 0.4 is what the
// sink plays at, while the MP3 keeps the full level; Ctrl+Z gives the
// viewer's volume back, and Ctrl+Z again the edge.

#include "Journey.h"
#include "MediaCheck.h"
#include "SinkRecording.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

using namespace journey;

namespace {

constexpr int kSinkRate = SinkRecording::kRate;
constexpr double kLow = 660, kHigh = 1480;
constexpr double kAmplitude = 0.3;
const QString kSound = QStringLiteral("TrackAudioSourceView");

double seconds(const std::vector<float>& samples) { return double(samples.size()) / kSinkRate; }

// Where sound starts in a recording: the first 10 ms over `threshold` rms.
double onset(const std::vector<float>& samples, double threshold = 0.02)
{
    for (double t = 0; t + 0.01 <= seconds(samples); t += 0.005)
        if (media::rms(samples, kSinkRate, t, t + 0.01) > threshold)
            return t;
    return -1;
}

} // namespace

class SoundMix : public JourneyTest {
protected:
    // A WAV of one tone, sound alone, at 48 kHz in two channels.
    QString tone(const QString& name, double frequency, double length, std::vector<int> gaps = {}, double gap = 0)
    {
        mediafixture::Options o;
        o.video = false;
        o.fps = 25;
        o.frames = int(length * o.fps + 0.5);
        o.sampleRate = 48000;
        o.channels = 2;
        o.toneFrequency = frequency;
        o.toneAmplitude = kAmplitude;
        o.flashFrames = std::move(gaps);
        o.silenceBeforeFlash = gap;
        const QString path = QDir(scratch()).filePath(name);
        if (!mediafixture::write(path, o))
            ADD_FAILURE() << "cannot make " << name.toStdString();
        return path;
    }

    // The editor, a new 16:9 project and the files in its bin.
    void projectWith(const QStringList& files)
    {
        startEditor();
        steps::createProject(*this, QStringLiteral("16:9"));
        steps::dismissGuides(*this);
        for (int i = 0; i < files.size(); ++i) {
            steps::importByDialog(*this, files[i]);
            waitUntil(QStringLiteral("the sound in the bin"), [&] { return int(steps::binTiles(*this).size()) == i + 1; }, 20);
        }
    }

    // The audio rows wholly in the timeline's view from top to bottom (the
    // rows reach on past its right edge: they are as long as the timeline).
    std::vector<QRect> audioRows()
    {
        const QRect view = waitFor(QStringLiteral("the timeline's rows"), isA(QStringLiteral("TrackView"))).rect();
        std::vector<QRect> rows;
        for (const steps::Row& row : steps::trackRows(*this))
            if (row.audio && row.cell.rect().top() >= view.top() && row.cell.rect().bottom() <= view.bottom())
                rows.push_back(row.cell.rect().intersected(view));
        return rows;
    }

    int allAudioRows()
    {
        int n = 0;
        for (const steps::Row& row : steps::trackRows(*this))
            n += row.audio;
        return n;
    }

    // At least `count` audio rows in view: more added by the timeline's "+"
    // menu, and the rows scrolled up by the wheel over their headers.
    std::vector<QRect> audioRows(size_t count)
    {
        while (size_t(allAudioRows()) < count) {
            const int before = allAudioRows();
            click(waitFor(QStringLiteral("the timeline's add-track button"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("+"))));
            const Widget entry = waitFor(QStringLiteral("the menu's \"Add Audio Track\""),
                                         isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Add Audio Track")) && shown());
            settle(200);
            click(entry);
            waitUntil(QStringLiteral("an audio row added"), [&] { return allAudioRows() == before + 1; });
        }
        for (int turn = 0; turn < 12 && audioRows().size() < count; ++turn) {
            const QRect view = waitFor(QStringLiteral("the timeline's rows"), isA(QStringLiteral("TrackView"))).rect();
            const std::vector<Widget> headers = widgets().all(isA(QStringLiteral("TrackIndexViewCell")));
            if (headers.empty())
                fail(QStringLiteral("the timeline has no track headers"));
            click(QPoint(headers.front().rect().right() - 8, view.center().y()), 5);
            settle(200);
        }
        const std::vector<QRect> rows = audioRows();
        if (rows.size() < count)
            fail(QStringLiteral("%1 audio rows in the timeline's view, not %2").arg(rows.size()).arg(count));
        return rows;
    }

    // The bin's tile of `file` dropped on `row` at `at` seconds; the clip's view.
    Widget placeSound(const QString& file, const QRect& row, double at)
    {
        const size_t before = steps::clipViews(*this, kSound).size();
        const QPoint tile = steps::binTile(*this, QFileInfo(file).fileName()).center();
        const int x = std::max(steps::timeScale(*this).x(at), row.left() + 12);
        desktop().dragAlong({tile, QPoint(x, row.top() - 40), QPoint(x, row.center().y())});
        waitUntil(QStringLiteral("the sound on the timeline"), [&] { return steps::clipViews(*this, kSound).size() == before + 1; });
        settle(300);
        return clipOn(row);
    }

    Widget clipOn(const QRect& row)
    {
        for (const Widget& clip : steps::clipViews(*this, kSound))
            if (row.contains(row.center().x(), clip.rect().center().y()))
                return clip;
        fail(QStringLiteral("no sound on the row at y %1").arg(row.center().y()));
    }

    // The clip's span from its view's edges: its trim handles reach `m_margin` past it.
    std::pair<double, double> span(const QRect& row)
    {
        const steps::TimeScale scale = steps::timeScale(*this);
        const QRect r = clipOn(row).rect();
        return {scale.seconds(r.left() + m_margin), scale.seconds(r.right() + 1 - m_margin)};
    }

    // The inspector shown and the clip's sound tab in it.
    void openSoundTab(const Widget& clip)
    {
        if (!m_inspectorOpen) {
            click(waitFor(QStringLiteral("the inspector's switch"), named(QStringLiteral("checkBtn"))));
            settle(500);
            steps::dismissGuides(*this);
            m_inspectorOpen = true;
        }
        desktop().doubleClick(QPoint(clip.rect().center().x(), clip.rect().top() + 8));
        std::vector<Widget> tabs;
        waitUntil(QStringLiteral("the inspector's tabs"), [&] {
            tabs = widgets().all(isA(QStringLiteral("EditTypeItem")));
            return !tabs.empty();
        });
        // A sound clip's first tab is its sound.
        std::sort(tabs.begin(), tabs.end(), [](const Widget& a, const Widget& b) { return a.rect().left() < b.rect().left(); });
        click(tabs.front());
        waitFor(QStringLiteral("the sound tab"), isA(QStringLiteral("VideoEdit_AudioEditView")));
        settle(300);
    }

    // The sound tab's level field (right of its "Level" label), or its slider.
    std::optional<Widget> levelField(const Widgets& now, const QString& className = QStringLiteral("QLineEdit"))
    {
        const std::optional<Widget> panel = now.first(isA(QStringLiteral("VideoEdit_AudioEditView")));
        if (!panel)
            return std::nullopt;
        std::optional<Widget> label;
        for (const Widget& w : now.inside(*panel, isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Level"))))
            label = w;
        if (!label)
            return std::nullopt;
        for (const Widget& w : now.inside(*panel, isA(className)))
            if (std::abs(w.rect().center().y() - label->rect().center().y()) <= 8 && w.rect().left() > label->rect().right())
                return w;
        return std::nullopt;
    }

    Widget levelField()
    {
        return steps::scrollInspectorTo(*this, QStringLiteral("the sound tab's level field"), [&](const Widgets& now) { return levelField(now); });
    }

    QString levelShown()
    {
        const std::optional<Widget> field = levelField(widgets());
        return field ? field->text() : QString();
    }

    // The level typed into its field, in percent.
    void typeLevel(int percent)
    {
        const Widget field = levelField();
        click(field);
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().type(QString::number(percent));
        desktop().key(QStringLiteral("Return"));
        EXPECT_TRUE(eventually([&] { return levelShown() == QString::number(percent); }, 3))
            << "the level field reads " << levelShown().toStdString() << " once " << percent << " was typed";
    }

    // The level set by a click on its slider, whose thumb travels over its
    // width less 10 at each end.
    void clickLevel(int percent)
    {
        const Widget slider = steps::scrollInspectorTo(*this, QStringLiteral("the sound tab's level slider"), [&](const Widgets& now) {
            return levelField(now, QStringLiteral("ProgressView"));
        });
        const QRect r = slider.rect();
        click(QPoint(r.left() + 10 + int(percent / 100.0 * (r.width() - 20) + 0.5), r.center().y()));
        EXPECT_TRUE(eventually([&] { return std::abs(levelShown().toInt() - percent) <= 1; }, 3))
            << "the level field reads " << levelShown().toStdString() << " once the slider was clicked at " << percent << " %";
    }

    Widget keyFrameButton()
    {
        return steps::scrollInspectorTo(*this, QStringLiteral("the key-frame button"), [](const Widgets& now) -> std::optional<Widget> {
            const std::optional<Widget> panel = now.first(isA(QStringLiteral("VideoEdit_AudioEditView")));
            if (!panel)
                return std::nullopt;
            const std::vector<Widget> found = now.inside(*panel, hasToolTip(QStringLiteral("Add Key Frame")));
            return found.empty() ? std::nullopt : std::optional<Widget>(found.front());
        });
    }

    // The header button with that tool tip on the row at `row`.
    Widget headerButton(const QRect& row, const QString& tip)
    {
        return waitFor(QStringLiteral("the row's \"") + tip + QLatin1Char('"'), [&](const Widget& w) {
            if (!w.visible() || !w.is(QStringLiteral("QAbstractButton")) || w.toolTip() != tip)
                return false;
            for (const Widget& header : widgets().all(isA(QStringLiteral("TrackIndexViewCell"))))
                if (header.rect().top() == row.top() && widgets().within(w, header))
                    return true;
            return false;
        });
    }

    QString clock() { return steps::transport(*this).current.text(); }

    // The project played by the viewer's button from `from` seconds for
    // `length` seconds, then paused: what the sink got meanwhile, from the
    // moment of the press.
    std::vector<float> play(SinkRecording& sink, double from, double length)
    {
        steps::clickRuler(*this, from);
        const Widget button = waitFor(QStringLiteral("the viewer's play button"), hasToolTip(QStringLiteral("Play/Pause")));
        const size_t start = sink.mark();
        click(button);
        settle(int(length * 1000));
        const std::vector<float> heard = sink.between(start, sink.mark());
        click(button);
        waitUntil(QStringLiteral("the viewer's clock to stand"), [&] {
            const QString before = clock();
            settle(300);
            return clock() == before;
        });
        return heard;
    }

    void startSink(SinkRecording& sink)
    {
        ASSERT_TRUE(sink.start()) << "parec does not record the sink's monitor";
        waitUntil(QStringLiteral("the sink's monitor recorded"), [&] { return sink.mark() > 0; });
    }

    // The tone level of a source file, read as the exports are.
    static double sourceLevel(const QString& file, double frequency, double from, double to)
    {
        int rate = 0;
        const std::vector<float> samples = media::sound(file, &rate);
        return media::toneLevel(samples, rate, frequency, from, to);
    }

    // An MP3 through the export dialog's Audio tab, under a name typed into
    // its name field (a second export beside the first).
    QString exportNamed(const QString& name)
    {
        const Widget dialog = steps::openExportDialog(*this, QStringLiteral("MP3"), QStringLiteral("Audio"));
        const Widget field = waitFor(QStringLiteral("the export dialog's name field"),
                                     [](const Widget& w) { return w.visible() && w.className().endsWith(QLatin1String("NameField")); });
        click(field);
        desktop().key(QStringLiteral("ctrl+a"));
        desktop().type(name);
        waitUntil(QStringLiteral("the name typed"), [&] {
            const std::optional<Widget> now = widgets().byId(field.id());
            return now && now->text() == name;
        });
        steps::Exported exported;
        exported.path = steps::exportPathOf(*this, dialog, QStringLiteral("mp3"));
        steps::followExport(*this, steps::pressExport(*this, dialog), exported);
        waitUntil(QStringLiteral("the exported file ") + exported.path, [&] { return QFileInfo(exported.path).size() > 0; }, 10);
        keep(exported.path);
        return exported.path;
    }

    // The volume the viewer's pop-over slider shows: its thumb (10 by 10)
    // stands the value's share of the height less 10 above the bottom.
    double viewerVolumeShown()
    {
        const Widget slider = steps::viewerVolumeSlider(*this);
        const QRect r = slider.rect();
        double shownValue = -1;
        for (const Widget& w : widgets().inside(slider, [](const Widget& w) { return w.rect().size() == QSize(10, 10); }))
            shownValue = double(r.bottom() - w.rect().bottom()) / (r.height() - 10);
        desktop().key(QStringLiteral("Escape"));
        settle(200);
        return shownValue;
    }

    // The tone's level in what the sink got, from where its sound starts.
    static double heardLevel(const std::vector<float>& heard, double frequency)
    {
        const double start = onset(heard, 0.01);
        if (start < 0)
            return 0;
        return media::toneLevel(heard, kSinkRate, frequency, start + 0.1, seconds(heard));
    }

    int m_margin = 0;
    bool m_inspectorOpen = false;
};

TEST_F(SoundMix, VolumeKeyframesRaiseAndLowerTheLevelAndUndoTakesOneBack)
{
    constexpr double kLength = 5.4, kMove = 0.8;
    const QString low = tone(QStringLiteral("Harbour bell.wav"), kLow, kLength);
    projectWith({low});
    const QRect row = audioRows(1).front();
    const Widget placed = placeSound(low, row, 0);
    m_margin = steps::clipEdgeMargin(*this);
    // Moved on by its body, so that clip and project times differ.
    {
        const QPoint grip(placed.rect().center().x(), placed.rect().top() + 8);
        desktop().drag(grip, grip + QPoint(int(kMove * steps::timeScale(*this).pixelsPerSecond + 0.5), 0), 20, 30);
        EXPECT_TRUE(eventually([&] { return std::abs(span(row).first - kMove) < 0.1; }, 3))
            << "the moved clip starts at " << span(row).first << " s";
    }
    const double at = span(row).first;
    openSoundTab(clipOn(row));

    // 25 % at 0.9 s into the clip, set by the key-frame button; 100 % at 2.5 s
    // typed and 40 % at 4.1 s by the slider, each where no keyframe was yet.
    steps::clickRuler(*this, at + 0.9);
    typeLevel(25);
    click(keyFrameButton());
    settle(300);
    steps::clickRuler(*this, at + 2.5);
    typeLevel(100);
    steps::clickRuler(*this, at + 4.1);
    clickLevel(40);
    // The 100 % keyframe typed down to 70 %, and Ctrl+Z: 100 % again.
    steps::clickRuler(*this, at + 2.5);
    typeLevel(70);
    steps::clickRuler(*this, at + 2.5);
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] { return levelShown() == QStringLiteral("100"); }, 3))
        << "the level field at the 100 % keyframe reads " << levelShown().toStdString() << " once its change to 70 % was undone";
    // Half-way between the first two, the field shows the level there.
    steps::clickRuler(*this, at + 1.7);
    EXPECT_TRUE(eventually([&] { const int v = levelShown().toInt(); return v >= 60 && v <= 65; }, 3))
        << "the level field half-way from 25 % to 100 % reads " << levelShown().toStdString();
    shot(QStringLiteral("keyframes"));

    // The level as the keyframes give it, in times of the clip.
    const struct {
        double from, to, level;
    } expected[] = {{0.3, 0.7, 0.25}, {1.6, 1.8, 0.625}, {2.4, 2.6, 0.98}, {3.2, 3.4, 0.7}, {4.3, 4.7, 0.4}};

    // Played from 0.2 s into the clip, over the rise and the fall (the
    // level held after them is the file's to show).
    SinkRecording sink(QDir(scratch()).filePath(QStringLiteral("sink.f32")));
    startSink(sink);
    const std::vector<float> heard = play(sink, at + 0.2, 3.7);
    const double start = onset(heard) - 0.2;
    ASSERT_GE(start, -0.2) << "nothing in the sink after the play button";
    ASSERT_GT(seconds(heard), start + expected[3].to) << "the recording of the sink";
    for (const auto& e : {expected[0], expected[1], expected[2], expected[3]}) {
        const double level = media::toneLevel(heard, kSinkRate, kLow, start + e.from, start + e.to);
        EXPECT_GT(level, kAmplitude * e.level * 0.75) << "the sink from " << e.from << " s to " << e.to << " s into the clip";
        EXPECT_LT(level, kAmplitude * e.level * 1.15) << "the sink from " << e.from << " s to " << e.to << " s into the clip";
    }

    // The MP3: the same rise and fall at the same times.
    {
        const steps::Exported exported =
            steps::exportThroughDialog(*this, QStringLiteral("MP3"), QStringLiteral("mp3"), QStringLiteral("Audio"));
        keep(exported.path);
        int rate = 0;
        const std::vector<float> sound = media::sound(exported.path, &rate);
        ASSERT_GT(rate, 0);
        EXPECT_NEAR(double(sound.size()) / rate, at + kLength, 0.03) << "the sound's length";
        EXPECT_LT(media::rms(sound, rate, 0.05, at - 0.05), 0.005) << "sound before the clip";
        const double full = sourceLevel(low, kLow, 0.2, kLength - 0.2);
        for (const auto& e : expected) {
            const double level = media::toneLevel(sound, rate, kLow, at + e.from, at + e.to);
            EXPECT_NEAR(level / full, e.level, 0.06) << "the exported level from " << e.from << " s to " << e.to << " s into the clip";
        }
    }

    // Ctrl+Z: the 40 % keyframe goes; after 2.5 s the level stays full.
    steps::clickRuler(*this, at + 4.5);
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] { return levelShown() == QStringLiteral("100"); }, 3))
        << "the level field 4.5 s into the clip reads " << levelShown().toStdString() << " once the last keyframe was undone";
    const std::vector<float> after = play(sink, at + 4.2, 0.9);
    sink.stop();
    EXPECT_GT(heardLevel(after, kLow), kAmplitude * 0.75) << "the sink after 4.2 s into the clip once the last keyframe was undone";
}

TEST_F(SoundMix, TwoRowsOverlapAndAMutedRowIsNeitherHeardNorExported)
{
    constexpr double kHighAt = 1.6, kLowLength = 4.8, kHighLength = 4.0;
    const QString low = tone(QStringLiteral("Foghorn.wav"), kLow, kLowLength);
    const QString high = tone(QStringLiteral("Gull.wav"), kHigh, kHighLength);
    projectWith({low, high});
    const std::vector<QRect> rows = audioRows(2);
    const QRect lowRow = rows[0], highRow = rows[1];
    placeSound(low, lowRow, 0);
    m_margin = steps::clipEdgeMargin(*this);
    const Widget upper = placeSound(high, highRow, kHighAt);
    const double highAt = span(highRow).first;
    EXPECT_NEAR(highAt, kHighAt, 0.15) << "where the second tone landed";

    // The upper tone at half its volume.
    openSoundTab(upper);
    typeLevel(50);
    shot(QStringLiteral("two-rows"));

    // The MP3: both tones where they overlap, each at its own level, summed
    // and not lowered; the lower one alone before.
    const double end = highAt + kHighLength;
    const double lowFull = sourceLevel(low, kLow, 0.2, kLowLength - 0.2), highFull = sourceLevel(high, kHigh, 0.2, kHighLength - 0.2);
    {
        const steps::Exported exported =
            steps::exportThroughDialog(*this, QStringLiteral("MP3"), QStringLiteral("mp3"), QStringLiteral("Audio"));
        keep(exported.path);
        int rate = 0;
        const std::vector<float> sound = media::sound(exported.path, &rate);
        ASSERT_GT(rate, 0);
        EXPECT_NEAR(double(sound.size()) / rate, end, 0.05) << "the sound's length";
        EXPECT_NEAR(media::toneLevel(sound, rate, kLow, 0.2, highAt - 0.1) / lowFull, 1, 0.06) << "the lower tone alone";
        EXPECT_LT(media::toneLevel(sound, rate, kHigh, 0.2, highAt - 0.1), 0.01 * highFull) << "the upper tone before its clip";
        EXPECT_NEAR(media::toneLevel(sound, rate, kLow, highAt + 0.2, kLowLength - 0.2) / lowFull, 1, 0.06)
            << "the lower tone with the upper one";
        EXPECT_NEAR(media::toneLevel(sound, rate, kHigh, highAt + 0.2, kLowLength - 0.2) / highFull, 0.5, 0.04)
            << "the upper tone, at half its volume, with the lower one";
        EXPECT_NEAR(media::toneLevel(sound, rate, kHigh, kLowLength + 0.1, end - 0.1) / highFull, 0.5, 0.04)
            << "the upper tone, at half its volume, alone after the lower one";
    }

    SinkRecording sink(QDir(scratch()).filePath(QStringLiteral("sink.f32")));
    startSink(sink);
    // The lower row muted: only the upper tone.
    click(headerButton(lowRow, QStringLiteral("Mute")));
    headerButton(lowRow, QStringLiteral("Unmute"));
    {
        const std::vector<float> heard = play(sink, highAt + 0.5, 1.1);
        const double start = onset(heard);
        ASSERT_GE(start, 0) << "nothing in the sink after the play button, the lower row muted";
        const double to = seconds(heard);
        EXPECT_LT(media::toneLevel(heard, kSinkRate, kLow, start + 0.1, to), 0.01) << "the muted row's tone in the sink";
        EXPECT_GT(media::toneLevel(heard, kSinkRate, kHigh, start + 0.1, to), kAmplitude * 0.5 * 0.75)
            << "the upper row's tone, the lower one muted";
    }
    shot(QStringLiteral("muted"));
    {
        int rate = 0;
        const std::vector<float> sound = media::sound(exportNamed(QStringLiteral("Gull alone")), &rate);
        ASSERT_GT(rate, 0);
        EXPECT_NEAR(double(sound.size()) / rate, end, 0.05) << "the sound's length";
        const double full = highFull;
        EXPECT_LT(media::rms(sound, rate, 0.1, highAt - 0.1), 0.005) << "sound before the upper tone, the lower row muted";
        EXPECT_LT(media::toneLevel(sound, rate, kLow, 0.1, end - 0.1), 0.01 * full) << "the muted row's tone in the file";
        EXPECT_NEAR(media::toneLevel(sound, rate, kHigh, highAt + 0.2, end - 0.2) / full, 0.5, 0.05)
            << "the upper row's tone in the file";
    }

    // Ctrl+Z unmutes the row, Ctrl+Z again gives the upper tone its full
    // volume back: both tones at their own levels, summed to twice the one.
    desktop().key(QStringLiteral("ctrl+z"));
    headerButton(lowRow, QStringLiteral("Mute"));
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] { return levelShown() == QStringLiteral("100"); }, 3))
        << "the upper tone's level field reads " << levelShown().toStdString() << " once its change was undone";
    {
        const std::vector<float> heard = play(sink, highAt + 1.0, 1.1);
        sink.stop();
        EXPECT_GT(heardLevel(heard, kLow), kAmplitude * 0.75) << "the lower row's tone once Ctrl+Z unmuted it";
        EXPECT_LT(heardLevel(heard, kLow), kAmplitude * 1.15) << "the lower row's tone once Ctrl+Z unmuted it";
        EXPECT_GT(heardLevel(heard, kHigh), kAmplitude * 0.75) << "the upper row's tone at its own volume again";
        EXPECT_LT(heardLevel(heard, kHigh), kAmplitude * 1.15) << "the upper row's tone at its own volume again";
    }
}

TEST_F(SoundMix, ATrimmedLeftEdgeStartsTheSoundLaterFromLaterInTheFile)
{
    // 4.4 s of tone, silent from 2.7 s to 3.0 s of the file.
    constexpr double kLength = 4.4, kTrim = 1.2, kGapFrom = 2.7, kGapTo = 3.0;
    const QString high = tone(QStringLiteral("Buoy.wav"), kHigh, kLength, {int(kGapTo * 25)}, kGapTo - kGapFrom);
    projectWith({high});
    const QRect row = audioRows(1).front();
    placeSound(high, row, 0);
    m_margin = steps::clipEdgeMargin(*this);

    // The left edge, dragged 1.2 s to the right: the clip starts there, its
    // end stays. (The playhead, standing on the edge, is moved off it first.)
    steps::clickRuler(*this, 3.5);
    const steps::TimeScale scale = steps::timeScale(*this);
    const Widget clip = clipOn(row);
    const QPoint edge(scale.x(0) + 3, clip.rect().center().y());
    desktop().drag(edge, edge + QPoint(int(kTrim * scale.pixelsPerSecond + 0.5), 0), 20, 30);
    EXPECT_TRUE(eventually([&] { return std::abs(span(row).first - kTrim) < 0.1; }, 3))
        << "the trimmed clip starts at " << span(row).first << " s";
    const std::pair<double, double> trimmed = span(row);
    EXPECT_NEAR(trimmed.second, kLength, 0.06) << "trimming the start moved the end";
    shot(QStringLiteral("trimmed"));

    // The viewer's volume at 0.4: the project is heard at that level.
    steps::setViewerVolume(*this, 0.4);
    shot(QStringLiteral("viewer-volume"));
    SinkRecording sink(QDir(scratch()).filePath(QStringLiteral("sink.f32")));
    startSink(sink);
    {
        const std::vector<float> heard = play(sink, 1.5, 0.9);
        const double level = heardLevel(heard, kHigh);
        EXPECT_GT(level, kAmplitude * 0.4 * 0.75) << "the sink at the viewer's volume 0.4";
        EXPECT_LT(level, kAmplitude * 0.4 * 1.15) << "the sink at the viewer's volume 0.4";
    }

    // The MP3 (the viewer's volume is a listening level, not the file's):
    // silence until the new start, then the file from 1.2 s on.
    {
        const steps::Exported exported =
            steps::exportThroughDialog(*this, QStringLiteral("MP3"), QStringLiteral("mp3"), QStringLiteral("Audio"));
        keep(exported.path);
        int rate = 0;
        const std::vector<float> sound = media::sound(exported.path, &rate);
        ASSERT_GT(rate, 0);
        // The clip plays its file from as far in as its edge moved.
        const double start = trimmed.first, offset = trimmed.first;
        EXPECT_NEAR(double(sound.size()) / rate, trimmed.second, 0.05) << "the sound's length";
        const double full = sourceLevel(high, kHigh, 0.2, kGapFrom - 0.1);
        EXPECT_LT(media::rms(sound, rate, 0.05, start - 0.08), 0.005) << "sound before the trimmed clip's start";
        const std::vector<double> beeps = media::beepTimes(sound, rate);
        ASSERT_FALSE(beeps.empty()) << "no sound in the file";
        EXPECT_NEAR(beeps.front(), start, 0.05) << "where the trimmed sound starts";
        // The file's silence, as far from the clip's new start as from the file's 1.2 s: where it was.
        const double gapFrom = start + kGapFrom - offset, gapTo = start + kGapTo - offset;
        EXPECT_NEAR(media::toneLevel(sound, rate, kHigh, start + 0.1, gapFrom - 0.1) / full, 1, 0.08)
            << "the tone before the silence, at its full level";
        EXPECT_LT(media::rms(sound, rate, gapFrom + 0.05, gapTo - 0.05), 0.01) << "the file's silence, from " << gapFrom << " s";
        EXPECT_NEAR(media::toneLevel(sound, rate, kHigh, gapTo + 0.1, trimmed.second - 0.1) / full, 1, 0.08) << "the tone after the silence";
    }

    // Ctrl+Z: the viewer's volume back to its full level.
    desktop().key(QStringLiteral("ctrl+z"));
    settle(300);
    const double shownVolume = viewerVolumeShown();
    EXPECT_NEAR(shownVolume, 1, 0.05) << "the viewer's volume slider once Ctrl+Z took its change back";
    {
        const std::vector<float> heard = play(sink, 1.5, 0.9);
        EXPECT_GT(heardLevel(heard, kHigh), kAmplitude * 0.75) << "the sink once Ctrl+Z took the viewer's volume back";
    }

    // Ctrl+Z again: the edge back at 0, and the file played from its start
    // there: its silence where the file has it, at 2.7 s.
    desktop().key(QStringLiteral("ctrl+z"));
    EXPECT_TRUE(eventually([&] { return std::abs(span(row).first) < 0.06; }, 3))
        << "the clip starts at " << span(row).first << " s once its trim was undone";
    const std::vector<float> heard = play(sink, 0.4, 0.8);
    const std::vector<float> around = play(sink, kGapFrom - 0.4, 1.2);
    sink.stop();
    EXPECT_GT(heardLevel(heard, kHigh), kAmplitude * 0.75) << "the tone at 0.4 s once the trim was undone";
    const double from = onset(around) - (kGapFrom - 0.4);
    ASSERT_GT(from, -kGapFrom) << "nothing in the sink from " << kGapFrom - 0.4 << " s once the trim was undone";
    EXPECT_GT(media::toneLevel(around, kSinkRate, kHigh, from + kGapFrom - 0.35, from + kGapFrom - 0.05), kAmplitude * 0.75)
        << "the tone before the file's silence once the trim was undone";
    EXPECT_LT(media::rms(around, kSinkRate, from + kGapFrom + 0.05, from + kGapTo - 0.05), 0.01)
        << "the file's silence at " << kGapFrom << " s once the trim was undone";
}

// Exports the other export journeys take no road to, as a new user makes
// them: a 3.2 s clip of 960 x 540 at 25 fps whose bars show each picture's
// number, with a 440 Hz tone, imported through the bin's file dialog, dragged
// onto the timeline and the project matched to it; then File > Export.
//
// Other formats: the Video tab's AVI and WMV with their defaults (the
// project's size, 30 fps, the project's length, the clip's pictures at their
// times, the tone), the Audio tab's WAV and M4A (sound alone, the project's
// length, the tone at the clip's level).
//
// Settings: the lowest quality step, 480P and 20 fps in the advanced row: the
// file is 480 x 270 (the matched project's own ratio), 20 fps, at the rate the
// dialog then shows; the dialog opened again keeps them, and 2400 kbps picked
// in its list gives a file at that rate.
//
// A taken name and a cancel: a name typed into the dialog (and left there
// for the Export button) names the file; typed again for a second export it
// gives "-1" beside the first, which stays as it was; a 4K export cancelled
// while its progress window counts closes that window and leaves nothing in
// the folder; the next export writes its file whole. A click on the dimmed
// editor leaves the dialog, and then the progress window, in front of it.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace journey;

namespace {

constexpr int kClipFps = 25;
constexpr int kClipFrames = 80; // 3.2 s
constexpr double kLength = double(kClipFrames) / kClipFps;
constexpr double kTone = 440;

} // namespace

class ExportMore : public JourneyTest {
protected:
    // The clip, imported and placed, the project matched to it.
    QString clip;

    void placeClip(int width, int height, bool movingNoise = false)
    {
        mediafixture::Options o;
        o.width = width;
        o.height = height;
        o.fps = kClipFps;
        o.frames = kClipFrames;
        o.gop = 25;
        o.sampleRate = 48000; // 150 whole blocks of sound: both streams end at 3.2 s
        o.videoCodec = mediafixture::VideoCodec::H264;
        o.toneFrequency = kTone;
        o.movingNoise = movingNoise;
        // Under moving pictures a hiss, which the sound's coder spends its rate on too.
        o.noiseAmplitude = movingNoise ? 0.05 : 0;
        clip = QDir(scratch()).filePath(QStringLiteral("Harbour bars.mp4"));
        if (!mediafixture::write(clip, o))
            fail(QStringLiteral("the clip could not be written"));
        steps::projectWithMatchedClip(*this, clip);
    }

    // The clip's pictures at their times: the file's picture shown at a time
    // is the project's at that picture's own start.
    void expectPictures(const QString& path, double fps)
    {
        for (const double at : {0.7, 2.3}) {
            const QImage picture = media::frameAt(path, at).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(picture.isNull()) << "no picture at " << at << " s";
            const double shown = std::floor(at * fps + 1e-6) / fps;
            EXPECT_EQ(mediafixture::frameNumberOfBGRA(picture.constBits(), int(picture.bytesPerLine()),
                                                      picture.width(), picture.height()),
                      int(std::floor(shown * kClipFps + 1e-6)))
                << "the picture at " << at << " s";
        }
    }

    // The pop-up list under a caption of the open dialog's advanced row (the
    // video column's: the left one of two of the same caption).
    Widget choice(const Widget& dialog, const QString& caption)
    {
        const Widgets now = widgets();
        std::optional<Widget> found;
        for (const Widget& label : now.inside(dialog, isA(QStringLiteral("QLabel")) && hasText(caption)))
            for (const Widget& w : now.inside(dialog, isA(QStringLiteral("BasePopView"))))
                if (std::abs(w.rect().left() - label.rect().left()) <= 2 && w.rect().top() > label.rect().top() &&
                    w.rect().top() < label.rect().bottom() + 20 && (!found || w.rect().left() < found->rect().left()))
                    found = w;
        if (!found)
            fail(QStringLiteral("no list under ") + caption + QStringLiteral("\n") + now.describe());
        return *found;
    }

    // Opens the list under `caption` and picks `entry` in it; waits for the list to show it.
    void pick(const Widget& dialog, const QString& caption, const QString& entry)
    {
        const Widget list = choice(dialog, caption);
        click(list);
        const Widgets open = widgets();
        click(waitFor(caption + QStringLiteral(" ") + entry, [&](const Widget& w) {
            return w.is(QStringLiteral("QLabel")) && w.text() == entry && !open.within(w, list) && !open.within(w, dialog);
        }));
        waitUntil(caption + QStringLiteral(" to show ") + entry, [&] {
            const Widgets now = widgets();
            for (const Widget& w : now.inside(choice(dialog, caption), isA(QStringLiteral("QLabel"))))
                if (w.text() == entry)
                    return true;
            return false;
        });
    }

    // What the list under `caption` shows.
    QString chosen(const Widget& dialog, const QString& caption)
    {
        const Widgets now = widgets();
        for (const Widget& w : now.inside(choice(dialog, caption), isA(QStringLiteral("QLabel"))))
            if (!w.text().isEmpty() && w.text() != QStringLiteral("▾"))
                return w.text();
        return {};
    }

    // Opens the advanced row when it is closed: `marker` one of its captions.
    void openAdvanced(const Widget& dialog, const QString& marker = QStringLiteral("Frame Rate:"))
    {
        if (!widgets().inside(dialog, isA(QStringLiteral("QLabel")) && hasText(marker)).empty())
            return;
        click(waitFor(QStringLiteral("the dialog's advanced settings"), isA(QStringLiteral("QToolButton")) && textContains(QStringLiteral("Advanced"))));
        waitFor(QStringLiteral("the advanced settings"), isA(QStringLiteral("QLabel")) && hasText(marker));
        settle(300);
    }

    // The quality slider's lowest step, by a click on its dot.
    void lowestQuality()
    {
        const Widget slider = waitFor(QStringLiteral("the quality steps"), isA(QStringLiteral("ZStepSlider")));
        click(QPoint(slider.rect().left() + 5, slider.rect().center().y()));
        settle(300);
    }

    // Every entry of a folder, hidden ones too.
    static QStringList entries(const QString& folder)
    {
        return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // File > Export, the Video tab's MP4 at `resolution`, the Export button
    // pressed: the progress window; the folder and what it held before. The
    // and `name`, when one is given, typed into the name field (Return pressed after it when `enter`).
    Widget startExportAt(const QString& resolution, QString* folder, QStringList* held, const QString& name = QString(),
                         bool enter = false, bool clickBeside = false)
    {
        const Widget dialog = steps::openExportDialog(*this, QStringLiteral("MP4"));
        if (clickBeside)
            clickTheDimmedEditor(dialog, QStringLiteral("the export dialog"));
        if (!name.isEmpty()) {
            click(waitFor(QStringLiteral("the dialog's name field"),
                          [](const Widget& w) { return w.className().endsWith(QLatin1String("NameField")); }));
            desktop().key(QStringLiteral("ctrl+a"));
            desktop().type(name);
            if (enter)
                desktop().key(QStringLiteral("Return"));
            settle(200);
        }
        openAdvanced(dialog);
        pick(dialog, QStringLiteral("Resolution:"), resolution);
        *folder = QFileInfo(steps::exportPathOf(*this, dialog, QStringLiteral("mp4"))).absolutePath();
        *held = entries(*folder);
        shot(QStringLiteral("export-at-") + resolution);
        return steps::pressExport(*this, dialog);
    }

    // A click on the editor, dimmed under `window`, where nothing of it
    // lies: the window stays in front of the editor.
    void clickTheDimmedEditor(const Widget& window, const QString& what)
    {
        const QRect editor = steps::editorWindow(*this).rect();
        click(QPoint(editor.left() + 60, editor.bottom() - 60));
        settle(300);
        EXPECT_TRUE(eventually([&] { return onTop(window); }, 3)) << what.toStdString() << " went behind the editor at a click on it";
    }

    // An export at `resolution` to its end: the one file it added to the folder.
    QString exportAt(const QString& resolution, const QString& name = QString(), bool enter = false)
    {
        QString folder;
        QStringList was;
        const Widget progress = startExportAt(resolution, &folder, &was, name, enter);
        steps::Exported exported;
        steps::followExport(*this, progress, exported);
        QString added;
        waitUntil(QStringLiteral("the export's file in ") + folder, [&] {
            for (const QString& name : entries(folder))
                if (!was.contains(name) && QFileInfo(QDir(folder).filePath(name)).size() > 0)
                    added = name;
            return !added.isEmpty();
        });
        return QDir(folder).filePath(added);
    }

    // The tone throughout, at the clip's own level (both read alike).
    void expectTone(const QString& path)
    {
        int rate = 0, clipRate = 0;
        const std::vector<float> sound = media::sound(path, &rate);
        ASSERT_GT(rate, 0) << "no sound";
        const double source = media::toneLevel(media::sound(clip, &clipRate), clipRate, kTone, 0.3, kLength - 0.3);
        for (const auto& [from, to] : {std::pair{0.2, kLength / 2}, std::pair{kLength / 2, kLength - 0.2}}) {
            const double level = media::toneLevel(sound, rate, kTone, from, to);
            EXPECT_GT(level, source * 0.85) << "the tone from " << from << " s to " << to << " s";
            EXPECT_LT(level, source * 1.15) << "the tone from " << from << " s to " << to << " s";
        }
    }
};

TEST_F(ExportMore, OtherVideoAndAudioFormats)
{
    placeClip(960, 540);

    for (const char* format : {"AVI", "WMV"}) {
        SCOPED_TRACE(format);
        const steps::Exported exported =
            steps::exportThroughDialog(*this, QLatin1String(format), QString::fromLatin1(format).toLower());
        keep(exported.path);
        const media::Facts facts = media::probe(exported.path, true);
        ASSERT_TRUE(facts.opened) << exported.path.toStdString();
        ASSERT_TRUE(facts.hasVideo);
        EXPECT_EQ(QSize(facts.width, facts.height), QSize(960, 540));
        EXPECT_NEAR(facts.frameRate, 30, 0.01);
        EXPECT_NEAR(facts.videoDuration, kLength, 1.5 / 30);
        EXPECT_NEAR(facts.videoFrames, kLength * 30, 1);
        expectPictures(exported.path, 30);
        ASSERT_TRUE(facts.hasAudio) << "no sound in the " << format;
        EXPECT_NEAR(facts.audioDuration, kLength, 0.1);
        expectTone(exported.path);
    }

    for (const char* format : {"WAV", "M4A"}) {
        SCOPED_TRACE(format);
        const steps::Exported exported = steps::exportThroughDialog(
            *this, QLatin1String(format), QString::fromLatin1(format).toLower(), QStringLiteral("Audio"));
        keep(exported.path);
        const media::Facts facts = media::probe(exported.path);
        ASSERT_TRUE(facts.opened) << exported.path.toStdString();
        EXPECT_FALSE(facts.hasVideo) << "a picture in the audio file";
        ASSERT_TRUE(facts.hasAudio);
        EXPECT_EQ(facts.sampleRate, 44100);
        EXPECT_EQ(facts.channels, 2);
        int rate = 0;
        const std::vector<float> sound = media::sound(exported.path, &rate);
        ASSERT_GT(rate, 0);
        EXPECT_NEAR(double(sound.size()) / rate, kLength, 0.03) << "the sound's length";
        expectTone(exported.path);
    }
}

TEST_F(ExportMore, TheFileFollowsTheChosenSizeRateAndQuality)
{
    placeClip(960, 540, true);

    // The lowest quality step, then a smaller size and a rate far from the 30 fps default.
    Widget dialog = steps::openExportDialog(*this, QStringLiteral("MP4"));
    lowestQuality();
    openAdvanced(dialog);
    const double lowKbps = chosen(dialog, QStringLiteral("Bit Rate:")).section(QLatin1Char(' '), 0, 0).toDouble();
    EXPECT_GT(lowKbps, 0) << "the dialog shows no bit rate";
    EXPECT_LT(lowKbps, 12000) << "the lowest quality kept the default's rate";
    pick(dialog, QStringLiteral("Resolution:"), QStringLiteral("480P"));
    pick(dialog, QStringLiteral("Frame Rate:"), QStringLiteral("20 fps"));
    steps::Exported low;
    low.path = steps::exportPathOf(*this, dialog, QStringLiteral("mp4"));
    shot(QStringLiteral("low-quality"));
    steps::followExport(*this, steps::pressExport(*this, dialog), low);
    waitUntil(QStringLiteral("the file ") + low.path, [&] { return QFileInfo(low.path).size() > 0; });
    keep(low.path);
    media::Facts facts = media::probe(low.path, true);
    ASSERT_TRUE(facts.opened) << low.path.toStdString();
    // A project matched to its clip has the clip's own ratio, and the
    // resolution's number is its short side, as for the fixed ratios (the
    // width of 853 1/3 made even).
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(854, 480));
    EXPECT_NEAR(facts.frameRate, 20, 0.01);
    EXPECT_EQ(facts.videoFrames, int(kLength * 20 + 0.5));
    // Never over the rate by more than a coder's margin; the noise under the
    // bars leaves it no room to stay far under.
    EXPECT_LE(facts.videoBitRate / 1000, lowKbps * 1.15) << "the dialog showed " << lowKbps << " kbps";
    EXPECT_GE(facts.videoBitRate / 1000, lowKbps * 0.6) << "the dialog showed " << lowKbps << " kbps";
    expectPictures(low.path, 20);
    expectTone(low.path);
    // The next export writes under the same name.
    ASSERT_TRUE(QFile::remove(low.path));

    // The dialog keeps the choices; a higher rate of its list.
    dialog = steps::openExportDialog(*this, QString());
    openAdvanced(dialog);
    EXPECT_EQ(chosen(dialog, QStringLiteral("Resolution:")), QStringLiteral("480P"));
    EXPECT_EQ(chosen(dialog, QStringLiteral("Frame Rate:")), QStringLiteral("20 fps"));
    pick(dialog, QStringLiteral("Bit Rate:"), QStringLiteral("2400 kbps"));
    steps::Exported high;
    high.path = steps::exportPathOf(*this, dialog, QStringLiteral("mp4"));
    shot(QStringLiteral("higher-rate"));
    steps::followExport(*this, steps::pressExport(*this, dialog), high);
    waitUntil(QStringLiteral("the file ") + high.path, [&] { return QFileInfo(high.path).size() > 0; });
    keep(high.path);
    facts = media::probe(high.path, true);
    ASSERT_TRUE(facts.opened) << high.path.toStdString();
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(854, 480));
    EXPECT_NEAR(facts.frameRate, 20, 0.01);
    EXPECT_LE(facts.videoBitRate / 1000, 2400 * 1.15);
    EXPECT_GE(facts.videoBitRate / 1000, 2400 * 0.6);
    expectPictures(high.path, 20);

    // The Audio tab's M4A at its lowest quality and another sample rate.
    dialog = steps::openExportDialog(*this, QStringLiteral("M4A"), QStringLiteral("Audio"));
    lowestQuality();
    openAdvanced(dialog, QStringLiteral("Sample Rate:"));
    const double audioKbps = chosen(dialog, QStringLiteral("Bit Rate:")).section(QLatin1Char(' '), 0, 0).toDouble();
    EXPECT_GT(audioKbps, 0) << "the dialog shows no bit rate";
    EXPECT_LT(audioKbps, 192) << "the lowest quality kept the default's rate";
    pick(dialog, QStringLiteral("Sample Rate:"), QStringLiteral("22050"));
    steps::Exported sound;
    sound.path = steps::exportPathOf(*this, dialog, QStringLiteral("m4a"));
    shot(QStringLiteral("low-quality-sound"));
    steps::followExport(*this, steps::pressExport(*this, dialog), sound);
    waitUntil(QStringLiteral("the file ") + sound.path, [&] { return QFileInfo(sound.path).size() > 0; });
    keep(sound.path);
    facts = media::probe(sound.path);
    ASSERT_TRUE(facts.opened) << sound.path.toStdString();
    EXPECT_FALSE(facts.hasVideo);
    EXPECT_EQ(facts.sampleRate, 22050);
    EXPECT_LE(facts.audioBitRate / 1000, audioKbps * 1.15) << "the dialog showed " << audioKbps << " kbps";
    EXPECT_GE(facts.audioBitRate / 1000, audioKbps * 0.6) << "the dialog showed " << audioKbps << " kbps";
    expectTone(sound.path);
}

TEST_F(ExportMore, ATakenNameIsKeptAndACancelledExportLeavesNothing)
{
    placeClip(960, 540);

    // A name of the user's, typed and left as it is for the Export button.
    const QString first = exportAt(QStringLiteral("480P"), QStringLiteral("Harbour cut"));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("Harbour cut.mp4"));
    const QDateTime firstWritten = QFileInfo(first).lastModified();
    const qint64 firstBytes = QFileInfo(first).size();

    // The same name again, at another size: a new name beside it, the first untouched.
    const QString second = exportAt(QStringLiteral("Original"), QStringLiteral("Harbour cut"), true);
    keep(second);
    EXPECT_EQ(QFileInfo(second).fileName(), QStringLiteral("Harbour cut-1.mp4"));
    media::Facts facts = media::probe(second);
    ASSERT_TRUE(facts.opened) << second.toStdString();
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(960, 540));
    EXPECT_EQ(QFileInfo(first).lastModified(), firstWritten) << "the first file was written again";
    EXPECT_EQ(QFileInfo(first).size(), firstBytes);
    facts = media::probe(first);
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(854, 480)) << "the first file is not the first export";

    // A long export cancelled while its progress window counts.
    QString folder;
    QStringList before;
    const Widget progress = startExportAt(QStringLiteral("4K"), &folder, &before, QString(), false, true);
    waitUntil(QStringLiteral("the export to be under way"), [&] {
        const Widgets now = widgets();
        for (const Widget& label : now.inside(progress, isA(QStringLiteral("QLabel"))))
            if (label.text().endsWith(QLatin1Char('%')) && label.text().section(QLatin1Char('%'), 0, 0).toDouble() > 0)
                return true;
        return false;
    }, 20);
    clickTheDimmedEditor(progress, QStringLiteral("the progress window"));
    shot(QStringLiteral("exporting"));
    const Widgets counting = widgets();
    click(waitFor(QStringLiteral("the progress window's Cancel"), [&](const Widget& w) {
        return w.is(QStringLiteral("QPushButton")) && w.text() == QStringLiteral("Cancel") && counting.within(w, progress);
    }));
    waitGone(QStringLiteral("the progress window"), isA(QStringLiteral("ExportProgressWindow")));
    shot(QStringLiteral("cancelled"));
    // Nothing left of it: no file, finished or partial, hidden or not.
    EXPECT_TRUE(eventually([&] { return entries(folder) == before; }, 5))
        << "before: " << before.join(QStringLiteral(", ")).toStdString()
        << "; after: " << entries(folder).join(QStringLiteral(", ")).toStdString();

    // The editor goes on: the next export writes its file whole.
    const QString third = exportAt(QStringLiteral("480P"));
    keep(third);
    EXPECT_EQ(QFileInfo(third).fileName(), QStringLiteral("Untitled 1.mp4"));
    facts = media::probe(third, true);
    ASSERT_TRUE(facts.opened) << third.toStdString();
    EXPECT_EQ(QSize(facts.width, facts.height), QSize(854, 480));
    EXPECT_NEAR(facts.videoDuration, kLength, 1.5 / 30);
    expectPictures(third, 30);
    expectTone(third);
}

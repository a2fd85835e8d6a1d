// The export dialog's Device and Share tabs, as a user picks a target rather
// than a format: a 640 x 360 clip of 3 s matched by a new 16:9 project; File
// > Export, the Device tab, "Android Generic" with the tab's defaults: an MP4
// of H.264 at the device's full-HD size, the project's length, the clip's
// pictures at their times. Then the Share tab, "Youtube": an MP4 at its 720p.
// Both as the editor makes them on a machine of two processors (one H.264
// encoder) and of twelve (two encoders taking runs of pictures in turn), the
// editor's count of processors held there by the journey's probe.
// The Video tab's Browse opens a folder dialog whose names read on its
// ground; a folder picked in its list by the pointer and Choose is where the
// export lands. A folder chosen so and then taken by a file of its name
// fails the export with a message naming it and saying what is wrong.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "support/MediaFixture.h"
#include "support/X264Settings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>

using namespace journey;

class ExportTargets : public JourneyTest {
protected:
    // A new 16:9 project matched to a clip of 2 s on its timeline.
    void projectWithATwoSecondClip()
    {
        mediafixture::Options clip = steps::fourSecondClip();
        clip.frames = 50;
        const QString clipPath = scratch() + QStringLiteral("/Quay.mp4");
        if (!mediafixture::write(clipPath, clip))
            fail(QStringLiteral("cannot write ") + clipPath);
        steps::projectWithMatchedClip(*this, clipPath);
    }
    // The Video tab's Browse, and the folder `name` (made beside the one the
    // dialog offers before the folder dialog opens) picked in its list and
    // chosen: the folder.
    QString chooseFolderByBrowse(const Widget& dialog, const QString& name, bool lookAtTheDialog = false)
    {
        const QString offered = QFileInfo(steps::exportPathOf(*this, dialog, QStringLiteral("mp4"))).absolutePath();
        const QString chosen = QDir(offered).filePath(name);
        if (!QDir().mkpath(chosen))
            fail(QStringLiteral("cannot make ") + chosen);
        click(waitFor(QStringLiteral("the dialog's Browse"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Browse")) && shown()));
        const Widget folders = waitFor(QStringLiteral("the folder dialog"), steps::shownWindow(QStringLiteral("QFileDialog")));
        const Entry row = steps::fileDialogRow(*this, folders, name);
        if (lookAtTheDialog) {
            settle(300);
            const QImage seen = shot(QStringLiteral("folder dialog"));
            // The name, right of the row's folder picture.
            EXPECT_GT(media::contrast(seen, row.rect().adjusted(24, 0, 0, 0)), 100)
                << "the folder's name does not read on the dialog's ground";
            const std::vector<Widget> caption =
                widgets().inside(folders, isA(QStringLiteral("QLabel")) && hasText(QStringLiteral("Look in:")) && shown());
            EXPECT_FALSE(caption.empty());
            if (!caption.empty())
                EXPECT_GT(media::contrast(seen, caption.front().rect()), 100) << "\"Look in:\" does not read on the dialog's ground";
        }
        click(row);
        click(waitFor(QStringLiteral("the folder dialog's Choose"), [&](const Widget& w) {
            return w.is(QStringLiteral("QPushButton")) && w.text() == QLatin1String("Choose") && w.enabled() &&
                   widgets().within(w, folders);
        }));
        waitGone(QStringLiteral("the folder dialog to close"), [id = folders.id()](const Widget& w) { return w.id() == id; });
        return chosen;
    }

    // The Device and Share presets' exports from an editor that counts `processors`, their
    // pictures coded by `encoders` H.264 encoders.
    void presetsWriteTheirSize(int processors, int encoders);
};

void ExportTargets::presetsWriteTheirSize(int processors, int encoders)
{
    mediafixture::Options clip;
    clip.width = 640;
    clip.height = 360;
    clip.fps = 25;
    clip.frames = 75;
    clip.videoCodec = mediafixture::VideoCodec::H264;
    const QString clipPath = scratch() + QStringLiteral("/Slipway at dusk.mp4");
    ASSERT_TRUE(mediafixture::write(clipPath, clip));

    // The editor counts that many processors from its start.
    startEditor({}, {QStringLiteral("TAVLO_JOURNEY_PROCESSORS=%1").arg(processors)});
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    steps::placeMatchedClip(*this, clipPath, 0);

    struct Target {
        const char* tab;
        const char* preset;
        QSize size;
    };
    for (const Target& target : {Target{"Device", "Android  Generic", QSize(1920, 1080)},
                                 Target{"Share", "Youtube", QSize(1280, 720)}}) {
        SCOPED_TRACE(target.preset);
        const steps::Exported exported = steps::exportThroughDialog(*this, QString::fromLatin1(target.preset),
                                                                    QStringLiteral("mp4"), QString::fromLatin1(target.tab));
        const media::Facts facts = media::probe(exported.path);
        ASSERT_TRUE(facts.opened) << exported.path.toStdString();
        EXPECT_EQ(facts.videoCodec, QStringLiteral("h264"));
        EXPECT_EQ(QSize(facts.width, facts.height), target.size);
        EXPECT_NEAR(facts.videoDuration, 3.0, 0.1);
        // Each libx264 that coded the pictures wrote its settings into its first one.
        EXPECT_EQ(testsupport::x264Settings(exported.path).size(), encoders)
            << "the pictures were not coded by the encoders " << processors << " processors choose";
        // The clip's own pictures, by the frame number its pattern carries:
        // the file's picture shown at a time is the project's at its own start.
        ASSERT_GT(facts.frameRate, 0);
        for (const double at : {0.7, 1.9}) {
            const QImage picture = media::frameAt(exported.path, at).convertToFormat(QImage::Format_RGB32);
            ASSERT_FALSE(picture.isNull()) << at;
            const double shown = std::floor(at * facts.frameRate + 1e-6) / facts.frameRate;
            EXPECT_EQ(mediafixture::frameNumberOfBGRA(picture.constBits(), int(picture.bytesPerLine()), picture.width(),
                                                      picture.height()),
                      int(std::floor(shown * 25 + 1e-6)))
                << "at " << at << " s";
        }
        // The next export of the same project proposes the same name.
        ASSERT_TRUE(QFile::remove(exported.path));
    }
}

TEST_F(ExportTargets, ADeviceAndASharePresetEachWriteTheirSizeOnTwoProcessors)
{
    presetsWriteTheirSize(2, 1);
}

TEST_F(ExportTargets, ADeviceAndASharePresetEachWriteTheirSizeOnTwelveProcessors)
{
    presetsWriteTheirSize(12, 2);
}

TEST_F(ExportTargets, AFolderPickedThroughBrowseTakesTheExport)
{
    projectWithATwoSecondClip();

    Widget dialog = steps::openExportDialog(*this, QStringLiteral("MP4"));
    const QString chosen = chooseFolderByBrowse(dialog, QStringLiteral("Harbour cuts"), true);
    steps::Exported exported;
    exported.path = steps::exportPathOf(*this, dialog, QStringLiteral("mp4"));
    EXPECT_EQ(QFileInfo(exported.path).absolutePath(), chosen) << "the dialog does not offer the chosen folder";
    steps::followExport(*this, steps::pressExport(*this, dialog), exported);
    waitUntil(QStringLiteral("the exported file in Harbour cuts"), [&] {
        return !QDir(chosen).entryList({QStringLiteral("*.mp4")}, QDir::Files).isEmpty();
    }, 10);
    EXPECT_NEAR(media::probe(QDir(chosen).filePath(QDir(chosen).entryList({QStringLiteral("*.mp4")}).front())).videoDuration, 2.0, 0.1);
}

TEST_F(ExportTargets, AChosenFolderTakenByAFileIsNamedInTheExportsMessage)
{
    projectWithATwoSecondClip();

    const Widget dialog = steps::openExportDialog(*this, QStringLiteral("MP4"));
    const QString chosen = chooseFolderByBrowse(dialog, QStringLiteral("Night cuts"));
    // Behind the editor's back a file takes the folder's name.
    ASSERT_TRUE(QDir(chosen).removeRecursively());
    {
        QFile file(chosen);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("notes\n");
    }
    click(waitFor(QStringLiteral("the dialog's Export"), isA(QStringLiteral("QPushButton")) && hasText(QStringLiteral("Export")) &&
                                                           shown() && [&](const Widget& w) { return widgets().within(w, dialog); }));
    const Widget box = waitFor(QStringLiteral("the export's message"), isA(QStringLiteral("QMessageBox")) && shown(), 20);
    shot(QStringLiteral("message"));
    const QString said = QStringLiteral("The export failed: \"%1\" is not a folder").arg(chosen);
    EXPECT_FALSE(widgets().inside(box, isA(QStringLiteral("QLabel")) && hasText(said)).empty())
        << "the message does not say \"" << said.toStdString() << "\"";
    click(waitFor(QStringLiteral("the message's OK"), steps::shownButton(QStringLiteral("OK"))));
    waitGone(QStringLiteral("the message to go"), [id = box.id()](const Widget& w) { return w.id() == id; });
    QFile file(chosen);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), QByteArray("notes\n")) << "the file in the folder's place was touched";
    ASSERT_TRUE(editorRunning());
}

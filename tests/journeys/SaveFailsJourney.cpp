// A save that cannot be made says so and loses nothing. The editor keeps its
// working files in its support folder ("~/.local/share/Tavlo Editor"), here
// on a disk of 400 KB; the project is saved where there is room. A project
// with a clip in its bin is saved by Ctrl+S through the save dialog; then the
// support folder's disk fills, 200 pictures come into the bin by the import
// dialog (their folder typed into it) and Ctrl+S is pressed again.
// The save says why it failed ("There is not enough free space on the disk
// where the editor keeps its working files", with the folder), the package
// is as it was, and the project is still unsaved: its close asks whether to
// save it. Kept open, with room again, Ctrl+S packs the whole bin.
//
// The disk is a tmpfs in a mount namespace of the journey's own: the journey
// runs itself again inside one (testsupport::runOnSmallDisk), where it lays
// the small disk over the support folder before the editor starts.

#include "Journey.h"
#include "Steps.h"

#include "projects/ProjectPackage.h"
#include "platform/foundation/PropertyList.h"
#include "support/MediaFixture.h"
#include "support/SmallDisk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>

using namespace journey;

namespace {

class SaveFails : public JourneyTest {
protected:
    // The message box whose text holds `words`, shown.
    static WidgetTest messageSaying(const QString& words)
    {
        return isA(QStringLiteral("QLabel")) && shown() &&
               [words](const Widget& w) { return w.text().contains(words); };
    }

    // The package's bin: how many media items its editor file lists.
    int packedBinItems(const QString& package)
    {
        const QString folder = QDir(scratch()).filePath(QStringLiteral("unpacked"));
        QDir(folder).removeRecursively();
        if (!ProjectPackage::unzipFile(package, folder))
            return -1;
        const auto info = foundation::PropertyList::readDictionary(QDir(folder).filePath(QStringLiteral("mediaSource.plist")));
        return info ? int(info->value(QStringLiteral("mediaSourcesKey")).toList().size()) : -1;
    }

    // The names the bin lists, in the rows of its list (the view behind its grid).
    QSet<QString> binNames()
    {
        QSet<QString> names;
        const Widgets all = widgets(true);
        if (const std::optional<Widget> bin = all.first(isA(QStringLiteral("MediaListView"))))
            for (const Widget& table : all.inside(*bin, isA(QStringLiteral("QTableWidget"))))
                for (const Entry& cell : table.items())
                    if (cell.text().endsWith(QLatin1String(".png")) || cell.text().endsWith(QLatin1String(".mp4")))
                        names.insert(cell.text());
        return names;
    }

    // Ctrl+S once one of the editor's windows has the keyboard.
    void pressSave()
    {
        waitUntil(QStringLiteral("the editor window to be active"), [&] {
            return steps::editorWindow(*this).xid() == desktop().activeWindow();
        });
        desktop().key(QStringLiteral("ctrl+s"));
    }
};

} // namespace

TEST_F(SaveFails, ASaveOntoAFullSupportDiskSaysWhyAndKeepsThePackageAndTheWork)
{
    const QString disk = testsupport::smallDiskFolder();
    if (disk.isEmpty()) {
        setTimeLimit(600);
        const testsupport::SmallDiskRun run = testsupport::runOnSmallDisk(
            400 * 1024, QStringLiteral("SaveFails.ASaveOntoAFullSupportDiskSaysWhyAndKeepsThePackageAndTheWork"), 500);
        EXPECT_TRUE(run.passed) << run.output.toStdString();
        return;
    }
    // The small disk is the support folder.
    const QString support = home() + QStringLiteral("/.local/share/Tavlo Editor");
    ASSERT_TRUE(QDir().mkpath(support));
    const steps::SmallDiskOver supportDisk(disk, support);
    ASSERT_TRUE(supportDisk.mounted);

    const QString clip = QDir(scratch()).filePath(QStringLiteral("Harbour.mp4"));
    ASSERT_TRUE(mediafixture::write(clip, steps::fourSecondClip()));
    const QString shots = QDir(scratch()).filePath(QStringLiteral("shots"));
    ASSERT_TRUE(QDir().mkpath(shots));
    for (int i = 1; i <= 200; ++i) {
        QImage picture(48, 30, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv((i * 37) % 360, 200, 60 + i % 180));
        ASSERT_TRUE(picture.save(QDir(shots).filePath(QStringLiteral("shot %1.png").arg(i, 3, 10, QLatin1Char('0')))));
    }

    startEditor();
    steps::createProjectWithMedia(*this, QStringLiteral("16:9"), clip);
    pressSave();
    const Widget dialog = waitFor(QStringLiteral("the save dialog"), steps::shownWindow(QStringLiteral("QFileDialog")));
    click(waitFor(QStringLiteral("the save dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(QStringLiteral("Quay"));
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the save dialog to close"), [id = dialog.id()](const Widget& w) { return w.id() == id; });
    QString package;
    waitUntil(QStringLiteral("the package"), [&] {
        package = steps::packagePath(*this, QStringLiteral("Quay.tvpj"));
        return !package.isEmpty() && steps::editorWindow(*this).title().startsWith(QLatin1String("Quay"));
    }, 20);
    ASSERT_FALSE(package.startsWith(support));
    ASSERT_EQ(packedBinItems(package), 1);
    settle(1000);
    QFile saved(package);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray before = saved.readAll();

    // The support folder's disk fills; the 200 pictures come in all the same.
    const QString filler = disk + QStringLiteral("/filler.bin");
    testsupport::fillDisk(filler);
    const Widget import = steps::openImportDialog(*this);
    click(waitFor(QStringLiteral("the import dialog's name field"), named(QStringLiteral("fileNameEdit"))));
    desktop().key(QStringLiteral("ctrl+a"));
    desktop().type(shots);
    settle(200);
    desktop().key(QStringLiteral("Return"));
    waitGone(QStringLiteral("the import dialog to close"), [id = import.id()](const Widget& w) { return w.id() == id; }, 15);
    qsizetype listed = 0;
    const bool all = eventually([&] { return (listed = binNames().size()) >= 201; }, 120);
    shot(QStringLiteral("the pictures in the bin"));
    ASSERT_TRUE(all) << "the bin lists " << listed << " items, not the clip and the 200 pictures";
    waitUntil(QStringLiteral("the import to end"), [&] { return widgets().modal.isEmpty(); }, 60);
    settle(500);

    // Ctrl+S: the save says why it could not be made.
    pressSave();
    const Widget message = waitFor(QStringLiteral("the save's failure message"),
                                   messageSaying(QStringLiteral("There is not enough free space on the disk where the "
                                                                "editor keeps its working files")),
                                   20);
    EXPECT_TRUE(message.text().contains(support)) << message.text().toStdString();
    EXPECT_TRUE(steps::showsText(*this, message)) << "the message's text is not painted";
    shot(QStringLiteral("the save's failure message"));
    // The package is as it was.
    QFile after(package);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), before) << "the failed save wrote the package";
    click(waitFor(QStringLiteral("the message's OK"), steps::shownButton(QStringLiteral("OK"))));
    waitGone(QStringLiteral("the message to close"), messageSaying(QStringLiteral("not enough free space")));

    // Still unsaved: closing asks; kept open by Cancel.
    click(waitFor(QStringLiteral("the editor's close button"), named(QStringLiteral("VEWindowCloseButton"))));
    waitFor(QStringLiteral("the question whether to save the changes"),
            messageSaying(QStringLiteral("Your project has been modified")), 15);
    shot(QStringLiteral("asked to save"));
    click(waitFor(QStringLiteral("the question's Cancel"), steps::shownButton(QStringLiteral("Cancel"))));
    waitGone(QStringLiteral("the question to close"), messageSaying(QStringLiteral("Your project has been modified")));

    // With room again, Ctrl+S packs the whole bin and says nothing.
    ASSERT_TRUE(QFile::remove(filler));
    pressSave();
    waitUntil(QStringLiteral("the package with the 200 pictures"), [&] { return packedBinItems(package) == 201; }, 30);
    EXPECT_FALSE(widgets().first(messageSaying(QStringLiteral("could not be saved"))).has_value());
    shot(QStringLiteral("saved with room"));
}

// A file whose name is not UTF-8 text: "Quay \xFF.mp4", the byte 0xFF in it
// as an old program's Latin-1 leaves it, dragged from another program's
// window (its URL says "%FF", as a file manager sends it) onto the bin.
// It comes in, the bin's list shows its name with U+FFFD for the byte;
// added to the timeline it plays; the export holds its four seconds; saved,
// closed and opened again, the project finds the very file (no relink is
// asked, the clip is on the timeline and plays), and the package's list of
// media holds the name as the bytes it is on disk.

#include "Journey.h"
#include "MediaCheck.h"
#include "Steps.h"

#include "platform/foundation/FileNames.h"
#include "platform/foundation/PropertyList.h"
#include "projects/ProjectPackage.h"
#include "support/MediaFixture.h"

#include <QDir>
#include <QFile>

#include <cstdio>

using namespace journey;

namespace {

class ByteNames : public JourneyTest {
protected:
    // The file names the package's list of media holds, as the bytes they name.
    QList<QByteArray> packedNames(const QString& package)
    {
        const QString folder = QDir(scratch()).filePath(QStringLiteral("unpacked"));
        QDir(folder).removeRecursively();
        QList<QByteArray> names;
        if (!ProjectPackage::unzipFile(package, folder))
            return names;
        const auto info = foundation::PropertyList::readDictionary(QDir(folder).filePath(QStringLiteral("mediaSource.plist")));
        if (info)
            for (const QVariant& item : info->value(QStringLiteral("mediaSourcesKey")).toList())
                names << foundation::fileSystemName(item.toMap().value(QStringLiteral("kMediaSourceFilePathKey")).toString());
        return names;
    }

    // The viewer's clock, in seconds.
    double clock() { return steps::timecode(steps::transport(*this).current.text(), 25); }
};

} // namespace

TEST_F(ByteNames, AFileNamedWithAByteThatIsNotTextImportsPlaysExportsAndIsFoundAgain)
{
    const QByteArray bytes = QFile::encodeName(scratch()) + QByteArrayLiteral("/Quay \xFF.mp4");
    {
        const QString plain = scratch() + QStringLiteral("/plain.mp4");
        ASSERT_TRUE(mediafixture::write(plain, steps::fourSecondClip()));
        ASSERT_EQ(::rename(QFile::encodeName(plain).constData(), bytes.constData()), 0);
    }
    const QString shownName = QStringLiteral("Quay \uFFFD.mp4");

    startEditor();
    steps::createProject(*this, QStringLiteral("16:9"));
    steps::dismissGuides(*this);
    // From another program's window at the screen's top right onto the bin.
    const QPoint at(desktop().size().width() - 420, 80);
    const QString url = QString::fromLatin1(QByteArrayLiteral("file://") + bytes.toPercentEncoding("/"));
    const ManagedWindow films = startFileSource(QStringLiteral("Films"), at, {url});
    const Widget bin = waitFor(QStringLiteral("the media bin"), isA(QStringLiteral("MediaListView")) && shown());
    desktop().drag(films.frame.center(), bin.rect().center(), 40, 25);
    waitUntil(QStringLiteral("the file in the bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
    waitUntil(QStringLiteral("the import to end"), [&] { return widgets().modal.isEmpty(); });
    shot(QStringLiteral("in-the-bin"));
    // The bin's list names it as shown, U+FFFD for the byte.
    steps::binTile(*this, shownName);

    // On the timeline, it plays.
    steps::addBinTileByItsButton(*this, shownName);
    waitUntil(QStringLiteral("the clip on the timeline"), [&] { return steps::clipViews(*this).size() == 1; }, 20);
    click(steps::editorWindow(*this).rect().center() - QPoint(0, 200));
    desktop().key(QStringLiteral("space"));
    waitUntil(QStringLiteral("the viewer's clock past 1 s"), [&] { return clock() > 1.0; }, 15);
    desktop().key(QStringLiteral("space"));
    shot(QStringLiteral("played"));

    // The export holds the clip's four seconds and its pictures.
    const QString exported = steps::exportThroughDialog(*this, QString(), QStringLiteral("mp4")).path;
    keep(exported);
    const media::Facts facts = media::probe(exported, true);
    ASSERT_TRUE(facts.opened) << exported.toStdString();
    EXPECT_NEAR(facts.videoDuration, 4.0, 0.1);
    EXPECT_GT(facts.videoFrames, 90);

    // Saved, closed, opened again: the same file, no relink asked.
    steps::saveAndCloseEditor(*this, QStringLiteral("Quay bytes"));
    const QList<QByteArray> names = packedNames(steps::packagePath(*this, QStringLiteral("Quay bytes.tvpj")));
    EXPECT_TRUE(names.contains(bytes)) << "the package lists: " << QByteArray(names.join(", ")).toStdString();
    desktop().doubleClick(steps::savedProjectTile(*this, QStringLiteral("Quay bytes")));
    steps::editorWindow(*this);
    steps::dismissGuides(*this);
    waitUntil(QStringLiteral("the file in the reopened bin"), [&] { return steps::binTiles(*this).size() == 1; }, 20);
    settle(1500);
    shot(QStringLiteral("reopened"));
    EXPECT_FALSE(widgets().first(steps::shownWindow(QStringLiteral("FileRelocateWindow"))).has_value())
        << "the reopened project asks for the file:\n" << widgets().describe(40).toStdString();
    steps::binTile(*this, shownName);
    EXPECT_EQ(steps::clipViews(*this).size(), 1U);
    desktop().key(QStringLiteral("space"));
    waitUntil(QStringLiteral("the reopened viewer's clock past 1 s"), [&] { return clock() > 1.0; }, 15);
}

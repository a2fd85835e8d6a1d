// A file whose name holds a byte that is not UTF-8 text comes in by its
// bytes: a clip named "Quay \xFF.mp4" and a picture named "Pier \xFF.png",
// each given by the URL a file manager drags ("%FF"), are probed and
// measured at that very file, keep the bytes in their item (so a save's
// property list holds them) and show the name with U+FFFD.

#include "app/editor/ImportFixture.h"

#include "editing/VEUndoRedoManager.h"
#include "editor/EditMediaController.h"
#include "editor/EditViewController.h"
#include "platform/foundation/FileNames.h"
#include "platform/foundation/PropertyList.h"
#include "projects/ProjectEditorState.h"
#include "projects/TLMediaSource.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>

namespace {

class ByteNamesImport : public editortest::ImportFixture {
protected:
    // Moves `plain` to the name `bytes` inside the folder; its path as the editor holds it.
    QString renamed(const QString& plain, const QByteArray& bytes)
    {
        const QByteArray to = QFile::encodeName(folder.path()) + '/' + bytes;
        EXPECT_EQ(::rename(QFile::encodeName(plain).constData(), to.constData()), 0);
        return foundation::fileNameFromBytes(to);
    }
};

TEST_F(ByteNamesImport, AClipAndAPictureNamedWithAByteThatIsNotTextComeIn)
{
    mediafixture::Options options;
    options.width = 96;
    options.height = 54;
    options.frames = 100;
    const QString plainClip = folder.filePath(QStringLiteral("plain.mp4"));
    ASSERT_TRUE(mediafixture::write(plainClip, options));
    const QString clip = renamed(plainClip, QByteArrayLiteral("Quay \xFF.mp4"));
    QImage image(48, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    const QString plainPicture = folder.filePath(QStringLiteral("plain.png"));
    ASSERT_TRUE(image.save(plainPicture));
    const QString picture = renamed(plainPicture, QByteArrayLiteral("Pier \xFF.png"));

    controller->media().mediaListViewDidImportFiles(nullptr, {foundation::urlOfLocalFile(clip), foundation::urlOfLocalFile(picture)});
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return controller->media().isImportFinished(); }, 60));
    EXPECT_EQ(controller->lastToast(), QString());
    const auto& items = ProjectEditorState::of(*project).mediaSources;
    std::shared_ptr<TLMediaSource> movie, still;
    for (const auto& item : items) {
        if (item->filePath == clip)
            movie = item;
        if (item->filePath == picture)
            still = item;
    }
    ASSERT_TRUE(movie) << controller->lastToast().toStdString();
    EXPECT_NEAR(movie->sourceDuration, 4.0, 0.05);
    EXPECT_EQ(movie->sourceSize, QSizeF(96, 54));
    // Through the property list a save writes, and back: the same bytes.
    const auto stored = foundation::PropertyList::fromData(
        foundation::PropertyList::toData(movie->savedInfo(), foundation::PlistFormat::Xml));
    ASSERT_TRUE(stored);
    const QString kept = stored->toMap().value(QStringLiteral("kMediaSourceFilePathKey")).toString();
    EXPECT_EQ(foundation::fileSystemName(kept), QFile::encodeName(folder.path()) + QByteArrayLiteral("/Quay \xFF.mp4"));
    EXPECT_EQ(TLMediaSource::initWithDict(stored->toMap())->filePath, clip);
    EXPECT_EQ(foundation::shownFileName(movie->fileName), QStringLiteral("Quay \uFFFD.mp4"));
    ASSERT_TRUE(still) << controller->lastToast().toStdString();
    EXPECT_EQ(still->sourceSize, QSizeF(48, 30));
    EXPECT_FALSE(still->thumbImg.isNull());
}

} // namespace

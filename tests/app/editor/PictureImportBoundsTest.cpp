// Pictures far larger than the import scales to, in the shapes a hostile or
// careless file takes (two bits of grey a pixel, a palette, Adam7's
// interlacing, sixteen bits a sample, one just under the side the import
// keeps whole): each is measured from its header, then read at its reduced
// size or refused with a message naming it, on a worker; the process's
// memory stays within 200 MB of where it was (400 under the sanitizers) and the main thread is never
// held for what a user takes for a frozen window, alone or all at once.

#include "app/editor/ImportFixture.h"
#include "app/editor/HugePictures.h"
#include "app/editor/ResidentMemory.h"

#include "editor/EditMediaController.h"
#include "editor/EditViewController.h"
#include "editing/VEUndoRedoManager.h"
#include "projects/TLMediaSource.h"
#include "projects/ProjectEditorState.h"
#include "support/StallProbe.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QImageReader>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <vector>

namespace {

using editortest::residentMB;
using editortest::resetPeakResident;

// The most the import may add to the process's memory: twice that under the
// address checker, which holds freed blocks back for a while before reuse.
constexpr qint64 kGrowthLimitMB = TAVLO_TEST_SANITIZED ? 400 : 200;

struct Hostile {
    const char* name;
    std::function<bool(const QString&)> write;
};

std::function<bool(const QString&)> png(editortest::PngShape shape)
{
    return [shape](const QString& path) { return editortest::writeStreamedPng(path, shape); };
}

std::function<bool(const QString&)> bmp(int width, int height)
{
    return [width, height](const QString& path) { return editortest::writeRunLengthBmp(path, width, height); };
}

// Each file alone: a grey one of two bits a pixel (875 KB for 3.6 G pixels),
// one of a palette, one interlaced, one of 16 bits a sample, one just under
// the side the import keeps whole, and two of BMP's run-length kind, which
// its reader decodes whole: one of 110 M pixels, and one of 19 M that is
// read whole within the bound and reduced.
const std::vector<Hostile>& hostileFiles()
{
    static const std::vector<Hostile> files = {
        {"grey two bits.png", png({60000, 60000, 2, 0, false, {}})},
        {"palette.png", png({30000, 20000, 8, 3, false, QByteArray(1, '\0')})},
        {"interlaced.png", png({16000, 12000, 8, 2, true})},
        {"deep.png", png({20000, 14000, 16, 6, false, QByteArray("\xC8\x00\x78\x00\x28\x00\xFF\xFF", 8)})},
        {"just under.png", png({4990, 4980, 8, 6, false, QByteArray("\xC8\x78\x28\xFF", 4)})},
        {"runs.bmp", bmp(11000, 10000)},
        {"camera.bmp", bmp(5400, 3600)},
    };
    return files;
}

// A batch: four interlaced pictures that are each read whole within the
// bound (64 MB at four bytes a pixel), which together would be four times it.
const std::vector<Hostile>& batchFiles()
{
    static const std::vector<Hostile> files = [] {
        std::vector<Hostile> list = hostileFiles();
        for (const char* name : {"sweep 1.png", "sweep 2.png", "sweep 3.png", "sweep 4.png"})
            list.push_back({name, png({4000, 3980, 8, 2, true})});
        return list;
    }();
    return files;
}

class PictureImportBounds : public editortest::ImportFixture {
protected:
    struct Figures {
        double longestMs = 0;
        double idleMs = 0;
        qint64 grownMB = 0;
    };

    // Imports the files at once and waits for the import's end: every picture
    // in the bin's list, waiting for the notice, or named in the message.
    Figures import(const QStringList& paths)
    {
        testsupport::pumpMainFor(0.3);
        const qint64 before = residentMB("VmRSS:");
        resetPeakResident();
        testsupport::StallProbe stalls(2);
        testsupport::pumpMainFor(0.2);
        Figures figures;
        figures.idleMs = stalls.longestMs();
        stalls.reset();
        QList<QUrl> urls;
        for (const QString& path : paths)
            urls << QUrl::fromLocalFile(path);
        controller->media().mediaListViewDidImportFiles(nullptr, urls);
        EXPECT_TRUE(testsupport::pumpMainUntil([&] { return controller->media().isImportFinished(); }, 300));
        figures.longestMs = stalls.longestMs();
        figures.grownMB = residentMB("VmHWM:") - before;
        return figures;
    }

    // Each file is either waiting as a reduced copy at the size the import
    // scales it to, or named in the import's message; never both, never neither.
    void expectEachTakenOrRefused(const QStringList& paths)
    {
        const QString message = controller->lastToast();
        for (const QString& path : paths) {
            const QString name = QFileInfo(path).fileName();
            std::shared_ptr<TLMediaSource> taken;
            for (const auto& item : controller->media().importedBigImgFiles())
                if (item->originalFilePath == path)
                    taken = item;
            for (const auto& item : ProjectEditorState::of(*project).mediaSources)
                if (item->filePath == path)
                    taken = item;
            const bool named = message.contains(QStringLiteral("\u201C%1\u201D").arg(name));
            EXPECT_NE(bool(taken), named) << name.toStdString() << ": " << message.toStdString();
            // Each of these is refused for its size alone, as its header gives it.
            const QSize whole = QImageReader(path).size();
            if (named)
                EXPECT_TRUE(message.contains(QStringLiteral("\u201C%1\u201D is too large to import (%2 \u00D7 %3 pixels).")
                                                 .arg(name)
                                                 .arg(whole.width())
                                                 .arg(whole.height())))
                    << message.toStdString();
            if (!taken || taken->filePath == path)
                continue;
            EXPECT_EQ(taken->sourceSize, QSizeF(whole)) << name.toStdString();
            EXPECT_EQ(QImageReader(taken->filePath).size(), EditMediaController::reducedImageSize(whole))
                << name.toStdString();
        }
    }

};

TEST_F(PictureImportBounds, EachOversizedPictureIsReducedOrRefusedWithinBounds)
{
    for (const Hostile& file : hostileFiles()) {
        SCOPED_TRACE(file.name);
        const QString path = folder.filePath(QString::fromUtf8(file.name));
        ASSERT_TRUE(file.write(path));
        const Figures figures = import({path});
        std::printf("%s (%lld KB): longest main-thread wait %.1f ms (idle %.1f ms), memory grew %lld MB\n", file.name,
                    QFileInfo(path).size() / 1024, figures.longestMs, figures.idleMs, figures.grownMB);
        EXPECT_LT(figures.longestMs, testsupport::kFreezeLimitMs);
        EXPECT_LT(figures.grownMB, kGrowthLimitMB);
        expectEachTakenOrRefused({path});
        QFile::remove(path);
    }
}

TEST_F(PictureImportBounds, ABatchOfOversizedPicturesStaysWithinBounds)
{
    QStringList paths;
    for (const Hostile& file : batchFiles()) {
        paths << folder.filePath(QString::fromUtf8(file.name));
        ASSERT_TRUE(file.write(paths.back()));
    }
    const Figures figures = import(paths);
    std::printf("batch of %lld: longest main-thread wait %.1f ms (idle %.1f ms), memory grew %lld MB\n",
                qint64(paths.size()), figures.longestMs, figures.idleMs, figures.grownMB);
    EXPECT_LT(figures.longestMs, testsupport::kFreezeLimitMs);
    EXPECT_LT(figures.grownMB, kGrowthLimitMB);
    expectEachTakenOrRefused(paths);
}

} // namespace

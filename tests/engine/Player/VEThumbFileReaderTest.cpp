#include "Core/Player/VEImageCache.h"
#include "Core/Player/VEThumbFileReader.h"
#include "Core/Player/VEThumbView.h"

#include "platform/foundation/DispatchQueue.h"

#include "engine/Player/StripCellsCheck.h"
#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

#include <functional>
#include <future>
#include <map>

namespace {

// 4 s at 25 fps of the numbered pattern, a key frame every second.
QString numberedMovie()
{
    mediafixture::Options o;
    o.videoCodec = mediafixture::VideoCodec::H264;
    o.width = 160;
    o.height = 96;
    o.frames = 100;
    o.gop = 25;
    o.audio = false;
    return mediafixture::make(QStringLiteral("numbered"), QStringLiteral("mp4"), o);
}

int frameOf(const QImage& image)
{
    const QImage bgra = image.convertToFormat(QImage::Format_ARGB32);
    return mediafixture::frameNumberOfBGRA(bgra.constBits(), int(bgra.bytesPerLine()), bgra.width(), bgra.height());
}

// What a client was handed, by time key, and on which thread.
struct Client {
    std::map<QString, QImage> pictures;
    bool offMain = false;
    VEThumbFileReader::Delivery delivery()
    {
        return [this](const QString& key, const QImage& image) {
            pictures[key] = image;
            offMain = offMain || QThread::currentThread() != QCoreApplication::instance()->thread();
        };
    }
};

void waitForTheWorker()
{
    bool done = false;
    VEThumbFileReader::afterPendingWork([&] { done = true; });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done; }, 120));
}

// The niceness of every thread of the readers' worker (the decoder's threads carry its name too).
std::vector<int> workerNiceness()
{
    std::vector<int> found;
    for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile comm(QStringLiteral("/proc/self/task/%1/comm").arg(task));
        if (!comm.open(QIODevice::ReadOnly) || comm.readAll().trimmed() != "thumbnailReader")
            continue;
        QFile stat(QStringLiteral("/proc/self/task/%1/stat").arg(task));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // The fields after the name in parentheses: state is the 3rd, niceness the 19th.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 16)
            found.push_back(fields[16].toInt());
    }
    return found;
}

} // namespace

TEST(VEThumbFileReader, StripsOfOneFileShareOneReaderThatMakesEachPictureOnce)
{
    VEImageCache::clearCache();
    const QString path = numberedMovie();
    ASSERT_FALSE(path.isEmpty());
    const QString key = VEThumbView::fileKeyForPath(path);
    const auto reader = VEThumbFileReader::readerFor(path, key);
    EXPECT_EQ(VEThumbFileReader::readerFor(path, key), reader);
    EXPECT_NE(VEThumbFileReader::readerFor(path, key + QStringLiteral("x")), reader) << "another size, another key";

    // Two strips of different sizes; 1.5 s is wanted by both and made once.
    Client wide, narrow;
    reader->request(&wide, {0.0, 1.5, 3.0}, QSize(80, 48), wide.delivery());
    reader->request(&narrow, {1.5, 2.5}, QSize(40, 24), narrow.delivery());
    waitForTheWorker();
    ASSERT_EQ(wide.pictures.size(), 3u);
    ASSERT_EQ(narrow.pictures.size(), 2u);
    EXPECT_FALSE(wide.offMain || narrow.offMain) << "pictures are handed over on the main thread";
    EXPECT_EQ(reader->decodedCount(), 4);
    EXPECT_EQ(reader->pendingCount(&wide), 0);
    struct Case {
        const char* key;
        int frame;
    };
    for (const Case c : {Case{"0.0", 0}, Case{"1.5", 37}, Case{"3.0", 75}}) {
        const QImage& picture = wide.pictures[QString::fromLatin1(c.key)];
        EXPECT_EQ(picture.size(), QSize(80, 48)) << c.key;
        EXPECT_EQ(frameOf(picture), c.frame) << c.key;
    }
    EXPECT_EQ(narrow.pictures[QStringLiteral("2.5")].size(), QSize(40, 24));
    EXPECT_EQ(frameOf(narrow.pictures[QStringLiteral("2.5")]), 62);
    // Written at 1.5 x the larger size asked for, and found there from now on.
    const QImage stored = VEImageCache::imageWithAppendName(reader->fileNameForKey(QStringLiteral("1.5")));
    EXPECT_EQ(stored.size(), QSize(120, 72));
    EXPECT_TRUE(reader->hasPictureOnDisk(QStringLiteral("1.5")));
    Client later;
    reader->request(&later, {1.5}, QSize(80, 48), later.delivery());
    waitForTheWorker();
    EXPECT_EQ(frameOf(later.pictures[QStringLiteral("1.5")]), 37);
    EXPECT_EQ(reader->decodedCount(), 4) << "read from disk, not decoded again";

    // The worker, and the decoder threads it started, run at the lowest priority.
    const std::vector<int> niceness = workerNiceness();
    ASSERT_FALSE(niceness.empty());
    for (int n : niceness)
        EXPECT_EQ(n, 19);
    VEImageCache::clearCache();
}

TEST(VEThumbFileReader, ARequestReplacesTheLastOneACancelEndsItAndAnUnreadableFileGivesNothing)
{
    VEImageCache::clearCache();
    const QString path = numberedMovie();
    ASSERT_FALSE(path.isEmpty());
    const auto reader = VEThumbFileReader::readerFor(path, VEThumbView::fileKeyForPath(path));
    Client client, gone;
    // The worker held while the requests change, as a busy one would be.
    std::promise<void> release;
    VEThumbFileReader::workerQueue()->async([held = release.get_future().share()] { held.wait(); });
    reader->request(&client, {0.5, 1.0}, QSize(80, 48), client.delivery());
    reader->request(&client, {2.0}, QSize(80, 48), client.delivery());
    reader->request(&gone, {3.5}, QSize(80, 48), gone.delivery());
    reader->cancel(&gone);
    release.set_value();
    waitForTheWorker();
    ASSERT_EQ(client.pictures.size(), 1u);
    EXPECT_EQ(frameOf(client.pictures[QStringLiteral("2.0")]), 50);
    EXPECT_TRUE(gone.pictures.empty());

    // Bytes that are no movie: the requests end with nothing, and nothing hangs.
    const QString junk = QDir(testsupport::makeTempFolder(QStringLiteral("thumbs"))).filePath(QStringLiteral("junk.mp4"));
    QFile file(junk);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(4096, 'x'));
    file.close();
    const auto broken = VEThumbFileReader::readerFor(junk, VEThumbView::fileKeyForPath(junk));
    Client nothing;
    broken->request(&nothing, {0.0, 1.0}, QSize(80, 48), nothing.delivery());
    waitForTheWorker();
    EXPECT_TRUE(nothing.pictures.empty());
    EXPECT_EQ(broken->pendingCount(&nothing), 0);
    VEImageCache::clearCache();
}

// A clip filmed on its side: the reader decodes the box turned as the file
// stores the picture, so a strip of a clip turned a quarter either way gets
// pictures as large and as sharp as an upright clip's (the same pattern,
// turned), not ones decoded small and blown up.
TEST(VEThumbFileReader, TurnedClipsGetPicturesAsLargeAndSharpAsUprightOnes)
{
    VEImageCache::clearCache();
    const auto movie = [](int rotation) {
        return stripcheck::patternMovie(QStringLiteral("turned%1").arg(rotation), 176, 96, 25, rotation);
    };
    // Cells of the shown picture's shape: 88 x 48 upright, 48 x 88 turned.
    const auto picture = [](const QString& path, const QSize& cell, QSize* stored) {
        const QString key = VEThumbView::fileKeyForPath(path);
        const auto reader = VEThumbFileReader::readerFor(path, key);
        Client client;
        reader->request(&client, {0.5}, cell, client.delivery());
        waitForTheWorker();
        *stored = VEImageCache::imageWithAppendName(reader->fileNameForKey(QStringLiteral("0.5"))).size();
        return client.pictures[QStringLiteral("0.5")].convertToFormat(QImage::Format_Grayscale8);
    };
    QSize uprightStored;
    const QImage upright = picture(movie(0), QSize(88, 48), &uprightStored);
    ASSERT_EQ(upright.size(), QSize(88, 48));
    EXPECT_EQ(uprightStored, QSize(132, 72));
    EXPECT_EQ(frameOf(upright), 12);
    for (const int rotation : {90, 180, 270}) {
        SCOPED_TRACE(rotation);
        const bool quarter = rotation % 180 == 90;
        const QSize cell = quarter ? QSize(48, 88) : QSize(88, 48);
        QSize stored;
        const QImage turned = picture(movie(rotation), cell, &stored);
        ASSERT_EQ(turned.size(), cell);
        EXPECT_EQ(stored, quarter ? QSize(72, 132) : QSize(132, 72)) << "decoded at 1.5 x the cell";
        // The upright picture turned the same way: the same pixels, up to the scaler's rounding.
        const QImage expected = upright.transformed(QTransform().rotate(rotation));
        ASSERT_EQ(expected.size(), cell);
        int64_t difference = 0;
        for (int y = 0; y < cell.height(); ++y)
            for (int x = 0; x < cell.width(); ++x)
                difference += std::abs(int(turned.constScanLine(y)[x]) - int(expected.constScanLine(y)[x]));
        EXPECT_LT(double(difference) / (cell.width() * cell.height()), 3.0);
    }
    VEImageCache::clearCache();
}

// A picture in the disk cache that no longer reads as a picture (a write cut
// off by a full disk or a crash, bytes gone bad) is decoded again and
// written over, not handed out blank or left out of the strip for good.
TEST(VEThumbFileReader, ADamagedCachedPictureIsMadeAgain)
{
    const QString path = numberedMovie();
    ASSERT_FALSE(path.isEmpty());
    struct Damage {
        const char* what;
        std::function<QByteArray(const QByteArray&)> change;
    };
    const Damage damages[] = {
        {"empty", [](const QByteArray&) { return QByteArray(); }},
        {"garbage", [](const QByteArray& good) { return QByteArray(good.size(), '\x5a'); }},
        {"cut in half", [](const QByteArray& good) { return good.left(good.size() / 2); }},
    };
    for (const Damage& damage : damages) {
        SCOPED_TRACE(damage.what);
        VEImageCache::clearCache();
        const QString key = VEThumbView::fileKeyForPath(path);
        QString file;
        {
            const auto reader = VEThumbFileReader::readerFor(path, key);
            Client first;
            reader->request(&first, {2.5}, QSize(80, 48), first.delivery());
            waitForTheWorker();
            ASSERT_EQ(frameOf(first.pictures[QStringLiteral("2.5")]), 62);
            file = VEImageCache::imagePathWithAppendName(reader->fileNameForKey(QStringLiteral("2.5")));
        }
        QFile stored(file);
        ASSERT_TRUE(stored.open(QIODevice::ReadWrite));
        const QByteArray bad = damage.change(stored.readAll());
        stored.resize(0);
        stored.write(bad);
        stored.close();
        // A reader of the file opened anew, as the next run of the editor does.
        const auto reader = VEThumbFileReader::readerFor(path, key);
        Client again;
        reader->request(&again, {2.5}, QSize(80, 48), again.delivery());
        waitForTheWorker();
        ASSERT_EQ(again.pictures.count(QStringLiteral("2.5")), 1u) << "handed a picture";
        EXPECT_EQ(again.pictures[QStringLiteral("2.5")].size(), QSize(80, 48));
        EXPECT_EQ(frameOf(again.pictures[QStringLiteral("2.5")]), 62);
        const QImage rewritten(file);
        EXPECT_EQ(rewritten.size(), QSize(120, 72)) << "written over";
    }
    VEImageCache::clearCache();
}

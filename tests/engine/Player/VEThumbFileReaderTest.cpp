#include "Core/Player/VEImageCache.h"
#include "Core/Player/VEThumbFileReader.h"
#include "Core/Player/VEThumbView.h"

#include "platform/foundation/DispatchQueue.h"

#include "support/MediaFixture.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QThread>

#include <gtest/gtest.h>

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
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return done; }, 20));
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

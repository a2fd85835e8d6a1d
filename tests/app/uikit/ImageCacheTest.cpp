/*
 * Exercises the on-disk picture cache and the shared time marker. Each cache test begins by
 * clearing the cache folder, because they all work in the same one and entries left by another
 * test would change the results. Downloads go to a small HTTP server on the loopback whose request
 * counter tells a fetch from a cache hit. Server and client share one thread, so a reply can
 * arrive only while the event loop runs.
 */
#include "uikit/ImageCache.h"
#include "uikit/TimeMarker.h"

#include "support/TestSupport.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QTcpServer>
#include <QTcpSocket>
#include <QUuid>

namespace {

// The picture is one solid colour at 36 by 20, so the tests can recognise it by its size and by
// any single pixel, up to the last one at (35, 19).
QImage testImage(QColor color)
{
    QImage image(36, 20, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// Serves one PNG over HTTP on the loopback.
class ImageServer {
public:
    // No port is named, so the system picks a free one and url() reads it back. The body and
    // status are captured by value, since the caller's byte array is a temporary that is gone by
    // the time a request arrives.
    explicit ImageServer(const QByteArray& body, int status = 200)
    {
        server_.listen(QHostAddress::LocalHost);
        QObject::connect(&server_, &QTcpServer::newConnection, [this, body, status] {
            QTcpSocket* socket = server_.nextPendingConnection();
            // Passing the socket as context ties the handler to the socket's life. Each readyRead
            // is counted and answered as one request, which fits a short GET that arrives whole.
            QObject::connect(socket, &QTcpSocket::readyRead, socket, [socket, body, status, this] {
                socket->readAll();
                ++requests;
                socket->write("HTTP/1.1 " + QByteArray::number(status) +
                              " X\r\nContent-Type: image/png\r\nConnection: close\r\nContent-Length: "
                              + QByteArray::number(body.size()) + "\r\n\r\n" + body);
                // Bytes still waiting are written out before the connection closes, so the body is
                // not cut short.
                socket->disconnectFromHost();
            });
        });
    }
    QString url(const QString& path) const
    {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
    }
    int requests = 0;

private:
    QTcpServer server_;
};

// The format is named because a buffer has no file name from which it could be inferred.
QByteArray pngOf(const QImage& image)
{
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return data;
}

} // namespace

// Names with path parts or a web address must each become one file directly in the cache folder,
// and what is written under a name must be readable under the same name.
TEST(ImageCache, NamesStayInsideTheCacheFolder)
{
    ImageCache::clearCache();
    const QString folder = ImageCache::tempDirectory();
    EXPECT_TRUE(QFileInfo(folder).isDir());
    // clearCache() removes this folder whole, so it has to lie in the test sandbox.
    EXPECT_TRUE(folder.startsWith(testsupport::sandboxFolder()));
    EXPECT_TRUE(folder.endsWith(QStringLiteral("/Cache Sources")));

    for (const QString& name : {QStringLiteral("../../escape"), QStringLiteral("a/b/c.png"),
                                QStringLiteral("https://cdn.example.org/x.jpg?s=2")}) {
        const QString path = ImageCache::imagePathWithAppendName(name);
        // Comparing parent folders catches both a climb out through "../.." and a subfolder made
        // from "a/b".
        EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(folder).absolutePath()) << name.toStdString();
        ASSERT_TRUE(ImageCache::writeImage(testImage(QColor(200, 40, 90)), name));
        const auto back = ImageCache::imageWithAppendName(name);
        ASSERT_TRUE(back);
        EXPECT_EQ(back->size(), QSize(36, 20));
    }
    EXPECT_NE(ImageCache::imagePathWithAppendName(QStringLiteral("a")),
              ImageCache::imagePathWithAppendName(QStringLiteral("b")));

    // The expected total is found by walking the folder, independently of the cache's own count.
    // The three pictures written above make it greater than zero.
    quint64 sum = 0;
    QDirIterator it(folder, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        sum += quint64(QFileInfo(it.next()).size());
    EXPECT_EQ(ImageCache::cacheFileSize(), sum);
    EXPECT_GT(sum, 0u);

    EXPECT_FALSE(ImageCache::imageWithAppendName(QString()));
    EXPECT_FALSE(ImageCache::imageWithAppendName(QStringLiteral("never written")));
    EXPECT_FALSE(ImageCache::writeImage(QImage(), QStringLiteral("empty")));
    EXPECT_FALSE(ImageCache::writeImage(testImage(Qt::red), QString()));

    ImageCache::clearCache();
    // This check must come before the next call to tempDirectory(), which creates the folder
    // again.
    EXPECT_FALSE(QFileInfo::exists(folder));
    EXPECT_TRUE(QDir(ImageCache::tempDirectory()).isEmpty());
    EXPECT_EQ(ImageCache::cacheFileSize(), 0u);
}

TEST(ImageCache, APictureWithClearPartsComesBackClear)
{
    ImageCache::clearCache();
    QImage picture(40, 20, QImage::Format_ARGB32);
    picture.fill(Qt::transparent);
    // Only rows 5 to 14 are painted, so row 1 probes the clear part and row 10 the band. The exact
    // colour there also requires storage without loss.
    for (int y = 5; y < 15; ++y)
        for (int x = 0; x < 40; ++x)
            picture.setPixel(x, y, qRgba(255, 40, 190, 255));
    ASSERT_TRUE(ImageCache::writeImage(picture, QStringLiteral("https://cdn.example.org/sticker.png")));
    const auto back = ImageCache::imageWithAppendName(QStringLiteral("https://cdn.example.org/sticker.png"));
    ASSERT_TRUE(back);
    EXPECT_EQ(qAlpha(back->pixel(20, 1)), 0) << "the clear ground came back opaque";
    EXPECT_EQ(back->pixel(20, 10), qRgba(255, 40, 190, 255));
    ImageCache::clearCache();
}

TEST(ImageCache, WriteFailureIsReported)
{
    ImageCache::clearCache();
    // A folder where the entry's file belongs cannot be replaced by the file.
    ASSERT_TRUE(QDir().mkpath(ImageCache::imagePathWithAppendName(QStringLiteral("blocked"))));
    // The directory stands at the very path the entry would use, so the write fails whatever the
    // user's permissions are. The next write shows that the failure stays with its own entry.
    EXPECT_FALSE(ImageCache::writeImage(testImage(Qt::blue), QStringLiteral("blocked")));
    EXPECT_TRUE(ImageCache::writeImage(testImage(Qt::blue), QStringLiteral("free")));
    ImageCache::clearCache();
}

TEST(ImageCache, DownloadsOnceThenServesFromTheCache)
{
    ImageCache::clearCache();
    ImageServer server(pngOf(testImage(QColor(10, 250, 60))));
    const QString url = server.url(QStringLiteral("/thumb.png"));

    std::optional<QImage> delivered;
    ImageCache::loadImageWithPath(url, [&](const QImage& image) { delivered = image; });
    // The first load delivers later through the event loop, and the same loop lets the server
    // answer.
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return delivered.has_value(); }));
    EXPECT_EQ(delivered->pixelColor(35, 19), QColor(10, 250, 60));
    EXPECT_EQ(server.requests, 1);

    // Now cached: the synchronous lookup and the loader need no request.
    EXPECT_TRUE(ImageCache::imageWithPath(url));
    bool atOnce = false;
    ImageCache::loadImageWithPath(url, [&](const QImage&) { atOnce = true; });
    // For a cached picture the callback runs before the loader returns, so no event loop turn is
    // needed.
    EXPECT_TRUE(atOnce);
    EXPECT_EQ(server.requests, 1);

    // Only web addresses are fetched.
    EXPECT_FALSE(ImageCache::imageWithPath(QStringLiteral("file:///etc/hostname")));
    EXPECT_FALSE(ImageCache::imageWithPath(QStringLiteral("http://127.0.0.1:1/none.png")));
}

// A picture that comes with a status other than a success is neither
// shown nor kept (a sticker is stored from what the cache gives).
TEST(ImageCache, APictureAnsweredWithoutSuccessIsNeitherGivenNorKept)
{
    // 300 is the first status past the success range. The body is a valid PNG every time, so only
    // the status can be the reason for refusing it.
    for (const int status : {300, 404, 500}) {
        SCOPED_TRACE(status);
        ImageCache::clearCache();
        ImageServer server(pngOf(testImage(QColor(200, 40, 90))), status);
        const QString url = server.url(QStringLiteral("/sticker.png"));
        // The lookup is synchronous yet reaches a server on the same thread, so it has to let
        // events run while it waits; the request count of 1 confirms the contact.
        EXPECT_FALSE(ImageCache::imageWithPath(url));
        EXPECT_EQ(server.requests, 1);
        EXPECT_FALSE(ImageCache::imageWithAppendName(url));
    }
}

TEST(TimeMarker, SharedAndThrottling)
{
    TimeMarker& marker = TimeMarker::shareTimeMarker();
    EXPECT_EQ(&marker, &TimeMarker::shareTimeMarker());
    // The marks live for the process: a key of this run's own has never been marked.
    const QString key = QStringLiteral("project_splitAction-") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // A key without a mark answers with a huge interval rather than zero, so a check for "long
    // enough since the last time" passes on first use.
    EXPECT_EQ(marker.timeIntervalSinceLastMark(key), 3.4028234663852886e38);
    marker.markWithKey(key);
    EXPECT_LT(marker.timeIntervalSinceLastMark(key), 1.0);
    EXPECT_EQ(&SystemConfig::systemConfig(), &SystemConfig::systemConfig());
}

#include "uikit/ImageCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "uikit/ImageHelpers.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A download that never answers must not hold its caller for ever.
constexpr int kDownloadTimeoutMs = 20000;
// A picture is a few hundred kilobytes at most.
constexpr int kDownloadDeadlineMs = 60000;

QString cacheRoot()
{
    return QStandardPaths::writableLocation(QStandardPaths::CacheLocation) + QStringLiteral("/Cache Sources");
}

} // namespace

QString ImageCache::tempDirectory()
{
    const QString folder = cacheRoot();
    QDir().mkpath(folder);
    return folder;
}

QString ImageCache::imagePathWithAppendName(const QString& name)
{
    const QByteArray digest = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex();
    return tempDirectory() + QLatin1Char('/') + QString::fromLatin1(digest) + QStringLiteral(".jpg");
}

std::optional<QImage> ImageCache::imageWithAppendName(const QString& name)
{
    if (name.isEmpty())
        return std::nullopt;
    return uikit::imageWithContentsOfFile(imagePathWithAppendName(name));
}

bool ImageCache::writeImage(const QImage& image, const QString& name)
{
    if (image.isNull() || name.isEmpty())
        return false;
    // JPEG keeps no alpha: a picture with clear parts (a sticker) is kept as
    // PNG, or it would come back with a black ground. Readers go by content.
    const auto data = image.hasAlphaChannel() ? uikit::dataOfImageType(image, "PNG") : uikit::dataOfJPEGFile(image);
    if (!data)
        return false;
    QSaveFile file(imagePathWithAppendName(name));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(*data) != data->size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

std::optional<QImage> ImageCache::download(const QString& urlText)
{
    const QUrl url(urlText);
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return std::nullopt;
    QNetworkAccessManager manager;
    QNetworkRequest request(url);
    request.setTransferTimeout(kDownloadTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    QNetworkReply* reply = manager.get(request);
    // This thread's events until the reply is done (no connection to a loop:
    // Qt's HTTP thread may free a connection of the reply's, which the thread
    // checker cannot see handed over).
    QEventLoop loop;
    // The time-out is between bytes; an answer that trickles ends here.
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, &deadline, [reply] { reply->abort(); });
    deadline.start(kDownloadDeadlineMs);
    while (!reply->isFinished())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    deadline.stop();
    // Only a success is a picture: a body that came with another status is a page about it.
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    std::optional<QImage> image;
    if (reply->error() == QNetworkReply::NoError && status >= 200 && status <= 299)
        image = uikit::imageWithData(reply->readAll());
    delete reply;
    return image;
}

std::optional<QImage> ImageCache::imageWithPath(const QString& urlText)
{
    if (urlText.isEmpty())
        return std::nullopt;
    if (auto cached = imageWithAppendName(urlText))
        return cached;
    auto image = download(urlText);
    if (image)
        writeImage(*image, urlText);
    return image;
}

void ImageCache::loadImageWithPath(const QString& urlText, std::function<void(const QImage&)> block)
{
    if (urlText.isEmpty())
        return;
    if (auto cached = imageWithAppendName(urlText)) {
        if (block)
            block(*cached);
        return;
    }
    foundation::DispatchQueue::global()->async([urlText, block = std::move(block)] {
        auto image = download(urlText);
        if (!image)
            return;
        writeImage(*image, urlText);
        foundation::DispatchQueue::main()->async([block, image = *image] {
            if (block)
                block(image);
        });
    });
}

void ImageCache::clearCache()
{
    QDir(cacheRoot()).removeRecursively();
}

quint64 ImageCache::cacheFileSize()
{
    quint64 total = 0;
    QDirIterator it(cacheRoot(), QDir::Files | QDir::Hidden | QDir::NoSymLinks, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += quint64(it.fileInfo().size());
    }
    return total;
}

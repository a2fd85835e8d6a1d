#include "Core/Player/VEImageCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/Log.h"
#include "platform/foundation/TextHelpers.h"

#include <QBuffer>
#include <QDir>
#include <QDirIterator>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimer>
#include <QUrl>

#include <algorithm>
#include <atomic>
#include <vector>

namespace {

constexpr int kDownloadTimeoutMs = 15000;
constexpr qint64 kDownloadLimit = 20ll * 1024 * 1024;
// The size limit is checked every so many writes.
constexpr int kWritesPerTrim = 64;

QString cacheFolder()
{
    const QString base = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    return QDir(base).filePath(QStringLiteral("Tavlo Editor/Cache Sources"));
}

} // namespace

QString VEImageCache::tempDirectory()
{
    const QString folder = cacheFolder();
    QDir().mkpath(folder);
    return folder;
}

QString VEImageCache::imagePathWithAppendName(const QString& name)
{
    if (name.isEmpty())
        return {};
    // Only a name: a write makes the folders it needs, and every picture
    // strip asks for its folder's name when it is given a clip.
    const QString root = QDir::cleanPath(cacheFolder());
    const QString path = QDir::cleanPath(root + QLatin1Char('/') + name);
    if (!path.startsWith(root + QLatin1Char('/')))
        return {};
    return path;
}

QImage VEImageCache::imageWithAppendName(const QString& name)
{
    const QString path = imagePathWithAppendName(name);
    // A picture not cached yet is the common case: one look-up, where the
    // image reader would try the name again with every suffix it knows.
    if (path.isEmpty() || !QFileInfo::exists(path))
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = file.readAll();
    // Every picture here is written as JPEG. One cut off (a write stopped by
    // a full disk or a crash) still decodes, its missing rows grey, without
    // an error; it lacks the end mark, and counts as not cached.
    if (bytes.startsWith("\xFF\xD8") && !bytes.endsWith("\xFF\xD9"))
        return {};
    return QImage::fromData(bytes);
}

bool VEImageCache::writeImage(const QImage& image, const QString& name)
{
    const QString path = imagePathWithAppendName(name);
    if (image.isNull() || path.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    const bool written = file.open(QIODevice::WriteOnly) && image.save(&file, "JPEG") && file.commit();
    if (!written) {
        foundation::log("VEImageCache", QStringLiteral("writing %1 failed").arg(name), foundation::LogLevel::Error);
        return false;
    }
    static std::atomic<int> writes{0};
    if (++writes % kWritesPerTrim == 0)
        trimToSize(kSizeLimit);
    return true;
}

QString VEImageCache::nameForUrl(const QString& url)
{
    return foundation::MD5String(url).value_or(QString());
}

QImage VEImageCache::download(const QString& url)
{
    const QUrl address(url);
    const QString scheme = address.scheme().toLower();
    if (!address.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")))
        return {};
    QNetworkAccessManager manager;
    QNetworkRequest request(address);
    request.setTransferTimeout(kDownloadTimeoutMs);
    QNetworkReply* reply = manager.get(request);
    QEventLoop loop;
    QByteArray data;
    bool tooLarge = false;
    QObject::connect(reply, &QNetworkReply::readyRead, &loop, [&] {
        data += reply->readAll();
        if (data.size() > kDownloadLimit) {
            tooLarge = true;
            reply->abort();
        }
    });
    // By name: the editor loads Qt Network at its first call, and a member pointer
    // would refer to the reply class's meta-object from before main.
    QObject::connect(reply, SIGNAL(finished()), &loop, SLOT(quit()));
    QTimer::singleShot(kDownloadTimeoutMs, &loop, [reply] { reply->abort(); });
    if (!reply->isFinished())
        loop.exec();
    data += reply->readAll();
    const bool ok = reply->error() == QNetworkReply::NoError && !tooLarge && data.size() <= kDownloadLimit;
    reply->deleteLater();
    return ok ? QImage::fromData(data) : QImage();
}

QImage VEImageCache::imageWithPath(const QString& url)
{
    const QString name = nameForUrl(url);
    if (name.isEmpty())
        return {};
    QImage image = imageWithAppendName(name);
    if (!image.isNull())
        return image;
    image = download(url);
    if (!image.isNull())
        writeImage(image, name);
    return image;
}

void VEImageCache::loadImageWithPath(const QString& url, const std::function<void(const QImage&)>& block)
{
    const QString name = nameForUrl(url);
    if (name.isEmpty())
        return;
    const QImage cached = imageWithAppendName(name);
    if (!cached.isNull()) {
        if (block)
            block(cached);
        return;
    }
    foundation::DispatchQueue::global()->async([url, name, block] {
        const QImage image = download(url);
        if (image.isNull())
            return;
        writeImage(image, name);
        foundation::DispatchQueue::main()->sync([&] {
            if (block)
                block(image);
        });
    });
}

void VEImageCache::clearCache()
{
    QDir(tempDirectory()).removeRecursively();
}

quint64 VEImageCache::cacheFileSize()
{
    quint64 total = 0;
    QDirIterator it(tempDirectory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        total += static_cast<quint64>(it.fileInfo().size());
    }
    return total;
}

void VEImageCache::trimToSize(qint64 limit)
{
    std::vector<QFileInfo> files;
    qint64 total = 0;
    QDirIterator it(tempDirectory(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        it.next();
        files.push_back(it.fileInfo());
        total += it.fileInfo().size();
    }
    if (total <= limit)
        return;
    std::sort(files.begin(), files.end(),
              [](const QFileInfo& a, const QFileInfo& b) { return a.lastModified() < b.lastModified(); });
    for (const QFileInfo& file : files) {
        if (total <= limit)
            break;
        if (QFile::remove(file.absoluteFilePath()))
            total -= file.size();
    }
}

#pragma once
// The engine's image cache: the folder "Cache Sources" in the user's cache
// folder, read and written by name (a relative path inside it), and images
// downloaded from http(s) addresses kept under the MD5 of the address. Names
// that would lead outside the folder are refused. The folder is kept under
// a size limit: past it the oldest files go. Downloads give up after 15 s or
// 20 MB.

#include <QImage>
#include <QString>

#include <cstdint>
#include <functional>

class VEImageCache {
public:
    VEImageCache() = delete;

    static constexpr qint64 kSizeLimit = 256ll * 1024 * 1024;

    // The folder, made with its parents when missing.
    static QString tempDirectory();
    // The path of a name, or empty for a name leading outside the folder.
    static QString imagePathWithAppendName(const QString& name);
    static QImage imageWithAppendName(const QString& name);
    // JPEG, written atomically; false
    // (and logged) when the image is null, the name refused or the write failed.
    static bool writeImage(const QImage& image, const QString& name);
    // The cached image of an address, else downloaded, cached and returned.
    static QImage imageWithPath(const QString& url);
    // A cached image at once on the calling thread; else downloaded on the
    // global queue and handed over on the main queue (not at all when the
    // download gives no image).
    static void loadImageWithPath(const QString& url, const std::function<void(const QImage&)>& block);
    static void clearCache();
    // The bytes of the files in the folder.
    static quint64 cacheFileSize();
    // Removes the oldest files until the folder holds at most `limit` bytes.
    static void trimToSize(qint64 limit);

private:
    static QString nameForUrl(const QString& url);
    static QImage download(const QString& url);
};

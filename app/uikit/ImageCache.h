#pragma once
// A cache of images on disk, keyed by a name or by the text of an image's
// URL, in the folder "Cache Sources" of the user's cache folder. Every name
// is hashed into one file name, so no name reaches outside the folder.

#include <QImage>
#include <QString>

#include <functional>
#include <optional>

class ImageCache {
public:
    // The cache folder, created when missing.
    static QString tempDirectory();
    // Where the entry of `name` is kept.
    static QString imagePathWithAppendName(const QString& name);
    // The cached image, or nothing for an empty name or a missing or unreadable entry.
    static std::optional<QImage> imageWithAppendName(const QString& name);
    // Writes the image as JPEG (as PNG when it has an alpha channel, which
    // JPEG cannot keep), atomically; says whether the file was written.
    static bool writeImage(const QImage& image, const QString& name);
    // The cached image of the URL, else downloaded (http and https only),
    // cached and returned; nothing when it cannot be downloaded or decoded.
    static std::optional<QImage> imageWithPath(const QString& urlText);
    // The same without blocking: a cached image is handed over at once on the
    // calling thread; otherwise the download runs on the global queue and the
    // image arrives on the main queue. A failed download calls nothing.
    static void loadImageWithPath(const QString& urlText, std::function<void(const QImage&)> block);
    // Removes the whole folder; the next use makes it again.
    static void clearCache();
    // The sum of the sizes of the files in the cache.
    static quint64 cacheFileSize();

private:
    static std::optional<QImage> download(const QString& urlText);
};

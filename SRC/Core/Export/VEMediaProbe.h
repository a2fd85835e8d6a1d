#pragma once
// The facts of one media file as a base-info dictionary: picture size,
// duration, codec names, frame rate, bit rates (kbit/s), sample rate,
// channels, rotation, extension and whether the file has sound. Answers are
// kept in the media-info cache ("CacheMediaInfo/data.plist" in the temporary
// folder) by file name and size, so a file is opened once.

#include <QString>
#include <QVariantMap>

#include <functional>

class VEMediaProbe {
public:
    // Probes on the calling thread and calls the handler once, before
    // returning. A file that cannot be read gives no codec names, no duration
    // and zeros.
    static void fetchFileEncodeInfoFromPath(const QString& path, const std::function<void(const QVariantMap&)>& handler);
    static void fetchFileEncodeInfoFromPath(const QString& path, const QString& identifier,
                                            const std::function<void(const QVariantMap&)>& handler);

    // The name of an FFmpeg codec identifier, or empty for a codec without one.
    static QString codecString(int codecId);
    // The cache key of a file: the MD5 of "Path:<file name>-FileSize:<bytes>".
    static QString pathKey(const QString& path);
};

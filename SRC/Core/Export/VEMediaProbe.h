#pragma once
// The facts of one media file as a base-info dictionary: picture size,
// duration, codec names, container name, frame rate, bit rates (kbit/s),
// key-frame interval, sample rate, channels, rotation, extension and whether
// the file has sound. Media files are measured by the media decoder in probe
// mode (VEMediaDecoder::media_decoder_probe), pictures through the image
// loader. Measured answers are kept by VEMediaInfoSave, so a file is opened
// once while it stays the same.

#include <QSize>
#include <QString>
#include <QVariantMap>

#include <functional>
#include <optional>

class VEMediaProbe {
public:
    VEMediaProbe() = default;
    // A probe with `inputPath` set when a file exists there; otherwise the
    // path stays empty and `error` (when given) gets {"info": "input file no exist"}.
    VEMediaProbe(const QString& path, QVariantMap* error);

    // Probes on the calling thread and calls the handler once, before
    // returning. A file that cannot be read gives no codec names, no duration
    // and zeros.
    static void fetchFileEncodeInfoFromPath(const QString& path, const std::function<void(const QVariantMap&)>& handler);
    static void fetchFileEncodeInfoFromPath(const QString& path, const QString& identifier,
                                            const std::function<void(const QVariantMap&)>& handler);

    QString inputPath() const { return m_inputPath; }
    void setInputPath(const QString& path) { m_inputPath = path; }
    // Cache key chosen by the caller; empty: the key comes from the file itself.
    QString identifier() const { return m_identifier; }
    void setIdentifier(const QString& identifier) { m_identifier = identifier; }
    // The probe (at most once per object; later calls return the kept result).
    QVariantMap inputSourceInfo();
    void fetchInputSourceEncodeInfo(const std::function<void(const QVariantMap&)>& handler);

    // The name of an FFmpeg codec identifier, or empty for a codec without one.
    static QString codecString(int codecId);
    // The cache key of a file: the MD5 of its full path, size and modification time.
    static QString pathKey(const QString& path);
    // The size a picture file is shown at, read from its header: a photo
    // stored turned a quarter (its orientation mark) is as tall as it is
    // shown. Invalid when the header gives no size.
    static QSize pictureSize(const QString& path);

private:
    QString m_inputPath;
    QString m_identifier;
    std::optional<QVariantMap> m_inputSourceInfo;
};

// The media-info cache: "CacheMediaInfo/data.plist" in the user's cache
// folder, a dictionary from key to base-info dictionary. Writes are
// serialised and atomic.
class VEMediaInfoSave {
public:
    static VEMediaInfoSave& defaultInfoSave();
    // Stores an entry, replacing an older one; false when the file could not be written.
    bool writePlist(const QVariantMap& info, const QString& identifier);
    // The stored entry, or nothing.
    std::optional<QVariantMap> readPlistWithIdentifier(const QString& identifier);
    // The cache file.
    static QString cachePath();
};

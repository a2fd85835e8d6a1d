#pragma once
// The one reader of a media file's strip pictures, shared by every thumbnail
// strip (VEThumbView) that shows the file. It lists the file's pictures in
// the disk cache ("/Thumbs/<file key>/<time key>.jpg" of VEImageCache) once,
// reads from there what is listed, and makes the rest with one muted player
// of the file (media::Player) at 1.5 x the strips' picture size, writing each
// to the disk cache as it is made. A picture wanted by several strips of the
// file is made once; times are served in media-time order, so the player
// decodes on rather than seeking back.
//
// All of this runs on one worker thread shared by every file, at the lowest
// scheduling priority of its class (niceness 19, which the decoder's own
// threads inherit): strips never hold the main thread, and playback and
// export keep the processors they want. Each picture goes to the strip that
// asked, scaled to the size it asked for, on the main queue as soon as it is
// made.
//
// Threads: the main thread asks and cancels; the worker does the rest.

#include <QImage>
#include <QList>
#include <QMap>
#include <QSet>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>

namespace foundation {
class DispatchQueue;
}
namespace media {
class Player;
}

class VEThumbFileReader : public std::enable_shared_from_this<VEThumbFileReader> {
public:
    // A picture for a time key, at the size asked for; main queue.
    using Delivery = std::function<void(const QString& timeKey, const QImage& image)>;

    // The reader of the file under its key, made on first ask (a file of
    // another size has another key, so another reader).
    static std::shared_ptr<VEThumbFileReader> readerFor(const QString& path, const QString& fileKey);
    ~VEThumbFileReader();
    VEThumbFileReader(const VEThumbFileReader&) = delete;
    VEThumbFileReader& operator=(const VEThumbFileReader&) = delete;

    const QString& path() const { return m_path; }
    const QString& fileKey() const { return m_fileKey; }
    // The disk cache name of a time key's picture.
    QString fileNameForKey(const QString& timeKey) const;
    // Whether the key's picture is in the disk cache as far as the worker
    // knows: nothing is known before it has listed the file's folder.
    bool hasPictureOnDisk(const QString& timeKey) const;

    // The pictures of these media times (keyed "%.1f") at `pixelSize`, for
    // `client`: replaces whatever the client asked for before and has not
    // had yet. `delivery` runs once per picture; a time the file cannot give
    // a picture for is left out. Nothing is delivered after `cancel`.
    void request(const void* client, const QList<double>& mediaTimes, const QSize& pixelSize, Delivery delivery);
    void cancel(const void* client);
    // How many pictures the client is still to get.
    int pendingCount(const void* client) const;
    // How many pictures the reader has decoded (the others came from disk).
    int decodedCount() const;

    // Runs `done` on the main queue once the worker has nothing left to do
    // for any reader (the pictures made are handed over before it).
    static void afterPendingWork(std::function<void()> done);
    // The one worker of every reader.
    static const std::shared_ptr<foundation::DispatchQueue>& workerQueue();

private:
    VEThumbFileReader(QString path, QString fileKey);

    struct Request {
        QMap<QString, double> wanted; // time key -> media time
        QSize pixelSize;
        Delivery delivery;
        uint64_t generation = 0;
    };
    struct Wanted;

    void scheduleStepLocked();
    // One picture (or a few read from disk) on the worker, then the next step is queued.
    void step();
    void listDiskCache();
    QImage decode(double mediaTime, const QSize& pixelSize);
    void deliver(const QString& key, const QImage& picture, const std::vector<Wanted>& clients);

    const QString m_path;
    const QString m_fileKey;
    mutable std::mutex m_mutex;
    std::map<const void*, Request> m_requests; // under m_mutex
    QSet<QString> m_onDisk;                    // under m_mutex
    QSet<QString> m_failed;                    // keys the file gave no picture for, under m_mutex
    int m_decoded = 0;                         // under m_mutex
    bool m_stepQueued = false;                 // under m_mutex
    uint64_t m_generations = 0;                // under m_mutex
    // The worker's own.
    bool m_listed = false;
    bool m_unreadable = false;
    std::shared_ptr<media::Player> m_player;
    QSize m_decodeBox;
    int m_rotation = 0;
    double m_duration = 0;
    double m_lastDecoded = -1;
};

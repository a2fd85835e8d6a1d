#pragma once
// Joins a recording's picture and its separate sound into one movie beside
// the picture, "<name>-final.<ext>", by copying both streams (nothing is
// encoded again); the sound ends where the picture does and a track shorter
// than 0.1 s is left out. Without a sound file the picture alone is copied to
// that name. The new file is written under a name of its own and takes the
// output's name only once it is complete, so an earlier "-final" file is
// replaced only by a whole one and a failed join leaves nothing behind.
//
// One join at a time per object: it runs on a thread of its own, and its
// progress and its completion come on the main thread. The object waits for
// a running join when it goes.

#include "platform/media/AssetWriter.h"

#include <QSizeF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

class QObject;

class AVCombiner {
public:
    using Progress = std::function<void(float fraction)>;
    // (output path, error text or empty)
    using Complention = std::function<void(const QString& output, const QString& error)>;

    AVCombiner();
    ~AVCombiner();
    AVCombiner(const AVCombiner&) = delete;
    AVCombiner& operator=(const AVCombiner&) = delete;

    // True when a join was started; false when there is no sound file and the
    // picture was copied instead (its completion still comes, on a later turn).
    // `needClipAudio` and `preset` are taken for the callers' sake: every join
    // copies its streams and cuts the sound at the picture's end.
    bool combinerWithVideoPath(const QString& videoPath, const QString& audioPath, bool needClipAudio,
                               const QString& preset, Progress progress, Complention complention);
    bool isRunning() const;

    // A join into `toPath` after the picture is encoded again as HEVC at
    // `videoSize` pixels and `fps`: `compress` 0 joins without encoding (or
    // copies the picture when there is no sound), 1 at the higher bit rate,
    // any other level at the lower. Without a sound path the new picture is
    // joined with the video's own sound. The encoded picture goes to a
    // partial file of its own, removed when the join ends. The completion
    // comes at once, on the calling thread, for a copy and an early failure
    // (which returns false), else on a later turn of the main thread.
    static bool compressVideoPath(const QString& videoPath, const QString& audioPath, const QString& toPath,
                                  const QSizeF& videoSize, float fps, unsigned compress, Progress progress,
                                  Complention complention);
    // The average bit rate of that encoding: the pixels of a frame times the
    // frame rate times 0.05 at level 1, 0.02 at the others.
    static int64_t bitRateForCompress(const QSizeF& videoSize, float fps, unsigned compress);
    // The video's sound as AAC in M4A at `audioPath`, or "<name>-final.m4a"
    // beside it when that is empty. False, and no completion, when the video
    // does not exist; else the completion comes on a later turn of the main thread.
    bool separateAudioFromVideo(const QString& videoPath, const QString& audioPath, Complention complention);
    static QString audioPathForVideo(const QString& videoPath);

    // "<folder>/<name>-final.<ext>" of a video at "<folder>/<name>.<ext>".
    static QString outputPathForVideo(const QString& videoPath);
    // The container of an extension, compared case-sensitively: "mp4"/"MP4", "mov"/"MOV"/"qt"/"QT",
    // "m4v"/"M4V"; anything else is MPEG-4.
    static media::FileType fileTypeForPathExtention(const QString& extension);

    // The join itself, blocking: the picture of one file and the sound of
    // another (none for an empty path) into `destination`, through a partial
    // file of its own that takes the name only once it is complete.
    static QString joinInto(const QString& videoPath, const QString& audioPath, const QString& destination,
                            const std::function<void(float)>& progress);

private:
    void finish(const QString& output, const QString& error);
    void run(std::function<void()> work);

    std::unique_ptr<QObject> m_context; // the main thread's receiver of posted results
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_running;
    Complention m_complention;
};

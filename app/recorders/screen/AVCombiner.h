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

    // "<folder>/<name>-final.<ext>" of a video at "<folder>/<name>.<ext>".
    static QString outputPathForVideo(const QString& videoPath);
    // The container of an extension, compared case-sensitively: "mp4"/"MP4", "mov"/"MOV"/"qt"/"QT",
    // "m4v"/"M4V"; anything else is MPEG-4.
    static media::FileType fileTypeForPathExtention(const QString& extension);

private:
    void finish(const QString& output, const QString& error);

    std::unique_ptr<QObject> m_context; // the main thread's receiver of posted results
    std::thread m_worker;
    std::shared_ptr<std::atomic<bool>> m_running;
    Complention m_complention;
};

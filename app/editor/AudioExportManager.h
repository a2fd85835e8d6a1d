#pragma once
// Writes the sound of a media file to an audio file with the in-process
// ffmpeg runner. The command is a list of separate arguments, so a path
// holding spaces, quotes or "!#$" stays one argument. The sound goes to a
// partial file beside the target first; only a run that returned success and
// left a file with a sound stream replaces the target. A run that has not
// ended within the time limit is told to stop and counts as failed.

#include <QString>
#include <QStringList>

#include <functional>

class AudioExportManager {
public:
    // Runs one command line (argv[0] "ffmpeg") under the tag; 0 is success.
    using Runner = std::function<int(const QStringList& arguments, const QString& tag)>;

    // ".mp3" re-encodes as MP3, any other extension copies the sound stream.
    static QStringList separateArguments(const QString& mediaPath, const QString& exportPath);
    // The completion runs once, on the main thread, with the written path or
    // an empty text.
    static void separateWithVideoPath(const QString& mediaPath, const QString& exportPath,
                                      std::function<void(const QString& path)> complete, int timeoutMs = 10 * 60 * 1000);
    // Whether the file opens and holds a sound stream.
    static bool hasAudioStream(const QString& path);
    // Tests put their own runner here; none restores the in-process one.
    static void setRunner(Runner runner);
};

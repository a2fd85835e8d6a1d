#pragma once
// The registry of running ffmpeg commands. A run of the in-process command
// knows its caller only by a tag; the hooks below find the command of a run
// through the registry and feed it the input's duration and the progress.

#include <QString>

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class FFMpegCommand;

class FFMpegCommandManager {
public:
    static FFMpegCommandManager& defaultManager();

    // Gives the command a fresh tag, unique among the registered commands,
    // and adds it; a command registered again is registered under its new tag.
    QString registerCommand(const std::shared_ptr<FFMpegCommand>& command);
    // Removes the command registered under the tag (its run has finished).
    void unregisterTag(const QString& tag);
    std::shared_ptr<FFMpegCommand> commandForTag(const QString& tag) const;
    size_t count() const;

    // A tag text: "<seconds since 1970>_<0..9999>".
    static QString randomString();

private:
    FFMpegCommandManager() = default;
    mutable std::mutex mutex_;
    std::vector<std::shared_ptr<FFMpegCommand>> processAry_;
};

// Called once per opened input with its duration in microseconds
// (AV_NOPTS_VALUE when unknown).
void ffmpeg_duration_hook(int64_t duration, const char* tag);
// Called after every status line of a run; turns its "time=" into progress.
void ffmpeg_progress_hook(char* line, const char* tag);
// Marks where a fatal error leaves a run.
void ffmpeg_exit_hook();

// Reads the "time=" value of a status line in seconds, its hundredths
// included ("01:02:03.50" is 3723.5); -1 without one.
double ffmpegStatusLineSeconds(const char* line, size_t size);

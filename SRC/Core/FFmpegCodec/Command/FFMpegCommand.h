#pragma once
// The public face of the in-process ffmpeg runner: one command object per
// conversion, one builder call that checks its inputs, builds an ffmpeg
// command line and runs it, progress fractions and one completion on the
// main queue.
//
// Paths are always single arguments; nothing passes through a shell. An
// argument that holds the separator "!#$" (or a "|" inside a file of a merge
// list) is refused.

#include "platform/foundation/MediaTime.h"

#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

struct FFMpegError {
    QString domain;  // "VadadIRE" or "com.vadadire"
    int code = 0;
    QString message; // the user info's "message"
};

// One subtitle file that the subtitle mux adds as a stream.
struct FFMpegSubtitleInput {
    QString outputPath; // the written ASS file
    QString language;   // e.g. "eng"
};

struct FFMpegTimeRange {
    foundation::MediaTime start = foundation::MediaTime::zero();
    foundation::MediaTime duration = foundation::MediaTime::zero();
    static FFMpegTimeRange seconds(double start, double length);
};

class FFMpegCommand : public std::enable_shared_from_this<FFMpegCommand> {
public:
    using ProcessBlock = std::function<void(float)>;
    using CompletionBlock = std::function<void(const std::optional<FFMpegError>&)>;

    static std::shared_ptr<FFMpegCommand> create();

    // ---- builders ----
    void speedConvertVideoWithInputPath(const QString& inputPath, const QString& outputPath, const QString& audioCodec,
                                        int sampleRate, int audioBitRate, const QString& channel,
                                        const FFMpegTimeRange& timeRange, ProcessBlock processBlock,
                                        CompletionBlock completionBlock);
    void convertAudioWithInputPath(const QString& inputPath, const QString& outputPath, const QString& audioCodec,
                                   int sampleRate, int audioBitRate, const QString& channel,
                                   const FFMpegTimeRange& timeRange, ProcessBlock processBlock,
                                   CompletionBlock completionBlock);
    void addSubtitlesWithInputPath(const QString& inputPath, const QList<FFMpegSubtitleInput>& assFiles,
                                   const QString& outputPath, ProcessBlock processBlock,
                                   CompletionBlock completionBlock);
    void mergeVideos(const QStringList& paths, const QString& outputPath, ProcessBlock processBlock,
                     CompletionBlock completionBlock);
    void mergeVideoWithVideoPath(const QString& videoPath, const QString& audioPath, const QString& outputPath,
                                 ProcessBlock processBlock, CompletionBlock completionBlock);
    void trimVideoWithPath(const QString& path, const FFMpegTimeRange& timeRange, int cropType, float originDuration,
                           const QString& outputPath, ProcessBlock processBlock, CompletionBlock completionBlock);
    void exportVideostreamWithFilePath(const QString& path, float startTime, float duration, const QString& outputPath,
                                       ProcessBlock processBlock, CompletionBlock completionBlock);
    void convertVideoStreamWithFilePath(const QString& path, const QString& outputPath, ProcessBlock processBlock,
                                        CompletionBlock completionBlock);
    void separateWithVideoPath(const QString& videoPath, const QString& outputPath, ProcessBlock processBlock,
                               CompletionBlock completionBlock);

    // ---- helpers ----
    static QString audioCodecString(const QString& name);
    static bool streamCanbeLoadedByFFMPEG(const QString& path);
    // Runs a "!#$"-joined command line on the calling thread.
    void runCmd(const QString& command);
    // Stops the run in progress (or the next run) of this command.
    void stopRuning();

    // ---- run record ----
    QString processTag() const;
    void setProcessTag(const QString& tag);
    ProcessBlock processHandler() const;
    void setProcessHandler(ProcessBlock handler);
    CompletionBlock completionHandler() const;
    void setCompletionHandler(CompletionBlock handler);
    bool isProcess() const { return isProcess_.load(); }
    void setIsProcess(bool v) { isProcess_.store(v); }
    float process() const { return process_.load(); }
    // Records and delivers a progress fraction (clamped to 0...1).
    void setProcess(float fraction);
    int64_t duration() const { return duration_.load(); }
    void setDuration(int64_t d) { duration_.store(d); }
    // Status the entry returned for the last run.
    int lastStatus() const { return lastStatus_.load(); }

    // The builders' command texts, exposed for checking.
    static QString speedConvertCommand(const QString& in, const QString& out, const QString& codec, int sampleRate,
                                       int bitRate, const QString& channel, const FFMpegTimeRange& range);
    static QString convertAudioCommand(const QString& in, const QString& out, const QString& codec, int sampleRate,
                                       int bitRate, const QString& channel, const FFMpegTimeRange& range);
    static QString subtitlesCommand(const QString& in, const QList<FFMpegSubtitleInput>& subs, const QString& out);
    static QString mergeVideosCommand(const QStringList& paths, const QString& out);
    static QString mergeVideoAudioCommand(const QString& video, const QString& audio, const QString& out);
    static QString keepRangeCommand(const QString& in, const FFMpegTimeRange& range, const QString& out);
    static QString convertVideoStreamCommand(const QString& in, const QString& out);
    static QString separateCommand(const QString& in, const QString& out);
    // A time as "HH:MM:SS.mmm" (fractions kept).
    static QString timeText(double seconds);
    // Splits a command text at every "!#$".
    static QStringList splitCommand(const QString& command);

private:
    FFMpegCommand() = default;
    void registerRun(ProcessBlock p, CompletionBlock c);
    bool refuseArguments(const QStringList& args, const CompletionBlock& completion);
    void runOnQueue(const char* label, const QString& command);
    // The speed and audio conversions: the input must exist; the run is on the calling thread.
    void runConversion(const QString& inputPath, const QStringList& args, const QString& command,
                       ProcessBlock processBlock, CompletionBlock completionBlock);

    mutable std::mutex mutex_;
    QString processTag_;
    ProcessBlock processHandler_;
    CompletionBlock completionHandler_;
    std::atomic<bool> isProcess_{false};
    std::atomic<float> process_{0};
    std::atomic<int64_t> duration_{0};
    std::atomic<int> lastStatus_{0};
    std::atomic<bool> stopRequested_{false};
};

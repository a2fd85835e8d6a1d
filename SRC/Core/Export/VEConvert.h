#pragma once
// One conversion job: probes a media file into an encode-info dictionary
// (through the codec session's input side), and converts a list of items —
// whole projects and single clips, joined end to end into one project — into
// a video, audio or GIF file through the export driver, reporting progress
// with the remaining time and one completion, on the main queue.

#include "Core/Export/VevuVideoExport.h"
#include "Core/FFmpegCodec/Command/FFMpegCommand.h"

#include <QDateTime>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QVariantMap>

#include <functional>
#include <optional>
#include <memory>
#include <variant>
#include <vector>

class VEProject;
class VEQuickSingleFileConvert;
class VESource;
class VEProjectSubtitle;

class VEConvert : public std::enable_shared_from_this<VEConvert> {
public:
    using ProgressHandler = std::function<void(float progress, float remainingSeconds)>;
    // (success, error: empty when none)
    using CompletionHandler = std::function<void(bool success, const QVariantMap& error)>;
    using Item = std::variant<std::shared_ptr<VEProject>, std::shared_ptr<VESource>>;

    static std::shared_ptr<VEConvert> init();
    // A job for one input file; `error` (when given) tells a missing or undecodable file.
    static std::shared_ptr<VEConvert> initWithInputPath(const QString& path, QVariantMap* error);

    // ---- Items --------------------------------------------------------------------------
    std::shared_ptr<VESource> source() const { return m_source; }
    void setSource(const std::shared_ptr<VESource>& source);
    void mergeItems(const std::vector<Item>& items);
    const std::vector<Item>& allItems() const { return m_allItems; }
    std::shared_ptr<VEProject> project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project) { m_project = project; }
    void setProjectSubtitle(const std::shared_ptr<VEProjectSubtitle>& subtitle) { m_projectSubtitle = subtitle; }
    float keyFrameInterval() const { return m_keyFrameInterval; }
    void setKeyFrameInterval(float value) { m_keyFrameInterval = value; }
    bool isOnlyConvertFile() const { return m_isOnlyConvertFile; }
    void setIsOnlyConvertFile(bool value) { m_isOnlyConvertFile = value; }
    float maxConvertTime() const { return m_maxConvertTime; }
    void setMaxConvertTime(float value) { m_maxConvertTime = value; }
    QString buildInSubtitleTrack() const { return m_buildInSubtitleTrack; }
    void setBuildInSubtitleTrack(const QString& name);
    bool isHiddenBuiltInSubtitle() const { return m_isHiddenBuiltInSubtitle; }
    // Start and duration in seconds of the single input clip's trim.
    void setVideoRange(double start, double duration);
    QString inputPath() const { return m_inputPath; }
    void setInputPath(const QString& path) { m_inputPath = path; }
    QString outputPath() const { return m_outputPath; }
    std::shared_ptr<VevuVideoExport> videoExport() const { return m_videoExport; }
    // The project render and mixer the export driver uses (a stand-in for tests and tools).
    void setExportSources(const VevuExportSources& sources) { m_exportSources = sources; m_hasExportSources = true; }

    // ---- Probing ------------------------------------------------------------------------
    // The encode-info dictionary of `inputPath`, computed once, on the calling thread.
    QVariantMap inputSourceInfo();
    QVariantMap inputEncodeInfo() { return inputSourceInfo(); }
    // Probes on a queue of its own ("get encode info"); the handler runs on the main queue.
    void fetchInputSourceEncodeInfo(std::function<void(const QVariantMap&)> handler);
    static void fetchFileEncodeInfoFromPath(const QString& path, std::function<void(const QVariantMap&)> handler);
    static QString codecString(int codecId);

    // ---- Converting ---------------------------------------------------------------------
    void convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec, const QSizeF& outputSize,
                                   float frameRate, int64_t videoBitRate, const QString& audioCodec,
                                   int64_t sampleRate, const QString& channel, int64_t audioBitRate);
    void convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec, const QSizeF& outputSize,
                                   float frameRate, int64_t videoBitRate, const QString& audioCodec,
                                   int64_t sampleRate, const QString& channel, int64_t audioBitRate,
                                   ProgressHandler progress, CompletionHandler completion);
    void convertGifWithOutputPath(const QString& outputPath, const QSizeF& outputSize, float frameRate);
    void convertGifWithOutputPath(const QString& outputPath, const QSizeF& outputSize, float frameRate,
                                  ProgressHandler progress, CompletionHandler completion);
    // Stops the running quick conversion or export, which removes what it wrote.
    void cancel();
    // The quick converter of the running job (a single file converted with
    // isOnlyConvertFile set), when it took the job.
    std::shared_ptr<VEQuickSingleFileConvert> quickConvert() const { return m_quickConvert; }
    void setProgressHandler(ProgressHandler handler) { m_progressHandler = std::move(handler); }
    void setCompletionHandler(CompletionHandler handler) { m_completionHandler = std::move(handler); }
    // The one path of every conversion report.
    void showConvertStatusWithProgress(float progress, bool isFinished, bool isError, const QVariantMap& error);

    // ---- FFmpeg jobs ----------------------------------------------------------------------
    // Each runs one command of the in-process ffmpeg runner, kept in `command()`
    // while it runs; progress is passed on unchanged (the block may be empty);
    // the completion (success = no error, the error as {"domain", "code",
    // "message"}) comes once, on the main queue, or at once when an input is refused.
    using JobProgress = std::function<void(float progress)>;
    // Joins the files end to end by a stream copy (transport streams, for example).
    void mergeVideoWithVideosPaths(const QStringList& paths, const QString& outputPath, JobProgress progress,
                                   CompletionHandler completion);
    // The video stream of one file with the audio stream of another.
    void mergeVideoWithVideoPath(const QString& videoPath, const QString& audioPath, const QString& outputPath,
                                 JobProgress progress, CompletionHandler completion);
    // Keeps the range (re-encoded to H.264 and AAC) or cuts it out.
    void trimVideoWithVideoPath(const QString& path, const FFMpegTimeRange& range, bool isRetainTrimRange,
                                float originVideoDuration, const QString& outputPath, JobProgress progress,
                                CompletionHandler completion);
    // Writes the audio stream to the output (re-encoded for ".mp3", copied otherwise);
    // the completion receives the error alone, empty on success.
    void separateWithVideoPath(const QString& path, const QString& outputPath, JobProgress progress,
                               std::function<void(const QVariantMap& error)> completion);
    std::shared_ptr<FFMpegCommand> command() const { return m_command; }

private:
    VEConvert() = default;
    std::shared_ptr<VEProject> buildProject(const QSizeF& outputSize, float frameRate);

    std::shared_ptr<VEProject> m_project;
    std::shared_ptr<VESource> m_source;
    std::vector<Item> m_allItems;
    std::shared_ptr<VEProjectSubtitle> m_projectSubtitle;
    float m_keyFrameInterval = 0;
    bool m_isOnlyConvertFile = false;
    float m_maxConvertTime = 0;
    QString m_buildInSubtitleTrack;
    bool m_isHiddenBuiltInSubtitle = true;
    QString m_inputPath;
    QString m_outputPath;
    std::optional<QVariantMap> m_inputSourceInfo;
    std::shared_ptr<VevuVideoExport> m_videoExport;
    std::shared_ptr<FFMpegCommand> m_command;
    std::shared_ptr<VEQuickSingleFileConvert> m_quickConvert;
    VevuExportSources m_exportSources;
    bool m_hasExportSources = false;
    ProgressHandler m_progressHandler;
    CompletionHandler m_completionHandler;
    // Progress timing.
    QDateTime m_previousDate;
    float m_previousProgress = 0;
    int64_t m_count = 0;
    float m_cumulative = 0;
};

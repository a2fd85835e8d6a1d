#pragma once
// Converts one media file into another without building a project: by a
// stream copy through the in-process ffmpeg runner when the file's video
// already has the asked codec, size, bit rate and frame rate (the sound
// copied or re-encoded), else by decoding it frame by frame (VEAssetDecode)
// and writing it through the asset writer wrapper (VEAssetWrite) when that
// can produce the target; otherwise it declines. The decision comes through
// the support block before the conversion call returns; progress and the
// one completion come later from the run's queue "quickly convered" (the
// stream copy's from the runner, on the main queue).

#include "Core/FFmpegCodec/Command/FFMpegCommand.h"

#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

class AudioMerge;
class VEAssetDecode;
class VEAssetWrite;
struct AVFrameData;

namespace foundation {
class DispatchQueue;
}

class VEQuickSingleFileConvert : public std::enable_shared_from_this<VEQuickSingleFileConvert> {
public:
    using ProgressHandler = std::function<void(float progress)>;
    // (finished, error: empty when none, else {"domain", "code", "message"})
    using CompletionHandler = std::function<void(bool finished, const QVariantMap& error)>;
    using SupportHandler = std::function<void(bool supported)>;

    static std::shared_ptr<VEQuickSingleFileConvert> initWithInputPath(const QString& path);
    ~VEQuickSingleFileConvert();

    QString inputPath() const { return m_inputPath; }
    QVariantMap inputPathEncodeInfo() const { return m_inputPathEncodeInfo; }
    void setInputPathEncodeInfo(const QVariantMap& info) { m_inputPathEncodeInfo = info; m_hasEncodeInfo = true; }
    // Start and duration in seconds; a duration of 0 or less means the whole file.
    void setTimeRange(double start, double duration) { m_rangeStart = start; m_rangeDuration = duration; }
    double timeRangeStart() const { return m_rangeStart; }
    double timeRangeDuration() const { return m_rangeDuration; }

    void convertFileWithOutputPath(const QString& outputPath, const QString& videoCodec, const QSizeF& outputSize,
                                   float frameRate, int64_t videoBitRate, const QString& audioCodec,
                                   int64_t sampleRate, const QString& channel, int64_t audioBitRate,
                                   ProgressHandler progress, CompletionHandler completion, SupportHandler support);
    void cancelConvert() { m_isCancel = true; }
    bool isCancel() const { return m_isCancel.load(); }

    // The picture size of the decision: the requested size, or, when its
    // aspect differs from the source's by more than 0.01, the source scaled
    // into it with an even height.
    static QSizeF fitSize(const QSizeF& source, const QSizeF& requested);
    // Whether a video stream of these facts is copied as it is.
    static bool canCopyVideo(const QVariantMap& info, const QString& videoCodec, const QSizeF& size,
                             int64_t videoBitRate, float frameRate);
    // Whether the sound of these facts is copied as it is.
    static bool canCopyAudio(const QVariantMap& info, const QString& audioCodec, int64_t sampleRate,
                             int64_t audioBitRate, const QString& channel);
    // Mono blocks averaged into one of the longest length (at least 1024).
    static std::vector<int16_t> mergeAudioData(const AVFrameData* frames, int number);
    // One block of the merge at its location (silence when no frame is ready), written when within `maxDuration`.
    static void writeAudioData(AudioMerge& merge, int sampleRate, float maxDuration, VEAssetWrite& writer);

    // The running stream copy and writer (for the owner and tests).
    std::shared_ptr<FFMpegCommand> command() const { return m_command; }

private:
    VEQuickSingleFileConvert() = default;
    void runStreamCopy(const QString& outputPath, const QString& audioCodec, int64_t sampleRate, int64_t audioBitRate,
                       const QString& channel);
    void runDecodeAndWrite(float frameRate, int64_t sampleRate);
    void complete(bool finished, const QVariantMap& error);
    // Hands on a progress value that never falls and stays below 1 until
    // the conversion has succeeded.
    void reportProgress(float progress);

    QString m_inputPath;
    QVariantMap m_inputPathEncodeInfo;
    bool m_hasEncodeInfo = false;
    double m_rangeStart = 0;
    double m_rangeDuration = 0;
    ProgressHandler m_progressHandler;
    CompletionHandler m_completionHandler;
    std::atomic<bool> m_isCancel{false};
    std::atomic<bool> m_completed{false};
    std::atomic<float> m_lastProgress{0};
    std::shared_ptr<FFMpegCommand> m_command;
    std::shared_ptr<VEAssetWrite> m_assetWrite;
    std::shared_ptr<VEAssetDecode> m_decode;
    std::shared_ptr<foundation::DispatchQueue> m_queue;
};

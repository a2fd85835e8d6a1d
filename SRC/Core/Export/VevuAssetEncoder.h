#pragma once
// Writes an export through the media layer's asset writer when the target is
// a QuickTime, MPEG-4 or M4V file with H.264, HEVC or ProRes video and AAC or
// linear PCM audio. Video and audio go to two temporary files in a private
// folder of the user's; when both are finished they are joined into the
// destination and removed.
//
// Submission and writing are decoupled: frames and audio blocks are filed
// under a running index, and each track's write queue ("videoWriteQueue",
// "audioWriteQueue") takes them out in index order and encodes them, so
// encoding overlaps the rendering of the next frame. A submission waits
// (bounded) while a few frames are still pending, which keeps memory flat
// when the encoder is the slower side.
//
// Any failure of a writer or of the join reaches the finished handler as an
// error; the handler is called exactly once, and a failed export leaves no
// file at the destination.

#include "Core/Export/AudioBufferObject.h"
#include "Core/Export/VideoBufferObject.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/MediaTime.h"
#include "platform/media/AssetWriter.h"

#include <QMap>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>

class VevuAssetEncoder : public std::enable_shared_from_this<VevuAssetEncoder> {
public:
    // (path written, error text or empty)
    using FinishedHandler = std::function<void(const QString& path, const QString& error)>;

    static std::shared_ptr<VevuAssetEncoder> create();
    ~VevuAssetEncoder();

    // True when the video codec is given, the lower-cased extension is mov,
    // mp4 or m4v, the video codec "H264", "H265" or a ProRes name longer than
    // "Apple ProRes", and the audio codec "AAC" or "Linear PCM".
    static bool isSupportWithFormat(const QString& extension, const QString& videoCodec, const QString& audioCodec);

    // Configuration; false, changing nothing, when a video codec is given and
    // the size is not a valid picture size. `audioBitRate` in bit/s.
    bool exportWithPath(const QString& path, const QSizeF& outputSize, float fps, const QString& videoCodec,
                        int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate, int channel,
                        int audioDataType = 2, bool useCabac = false);

    void startVideoSession();
    void startAudioSession();
    void encodeFrameWithBuffer(const VideoBufferObjectPtr& buffer, foundation::MediaTime time);
    void encodeAudioFrameWithBuffer(const AudioBufferObjectPtr& buffer, foundation::MediaTime time);
    // A sample buffer of interleaved samples (data type 4: 32-bit float, any
    // other: signed 16-bit) in the encoder's channel count and rate.
    media::SampleBufferPtr createAudioSample(const void* bytes, int frameNum, int channels, double position,
                                             int audioDataType);
    media::SampleBufferPtr createAudioSample(const void* bytes, int frameNum, double position, int audioDataType)
    {
        return createAudioSample(bytes, frameNum, 2, position, audioDataType);
    }
    // Ends both tracks, joins the two files into the destination and calls
    // the handler once (progress of the join from 0 to 1 on the way).
    void finishSessionWithHander(FinishedHandler handler, std::function<void(float)> progress);
    void cancel();

    // ---- Properties ---------------------------------------------------------------------
    QString exportPath() const { return m_exportPath; }
    QString filePath() const { return m_exportPath; }
    QString videoCodec() const { return m_videoCodec; }
    QString audioCodec() const { return m_audioCodec; }
    QSizeF exportSize() const { return m_exportSize; }
    float fps() const { return m_fps; }
    int videoBitRate() const { return m_videoBitRate; }
    int audioBitRate() const { return m_audioBitRate; }
    int sampleRate() const { return m_sampleRate; }
    int channels() const { return m_channels; }
    bool isHadAudioTrack() const { return m_isHadAudioTrack; }
    float keyFrameInterval() const { return m_keyFrameInterval; }
    void setKeyFrameInterval(float value) { m_keyFrameInterval = value; }
    // Never set by this encoder: the driver writes 1024-frame blocks.
    int audioFrameSize() const { return 0; }
    float currentTime() const { return m_currentTime.load(); }
    QString tempVideoPath() const
    {
        std::lock_guard lock(m_stateMutex);
        return m_tempVideoPath;
    }
    QString tempAudioPath() const
    {
        std::lock_guard lock(m_stateMutex);
        return m_tempAudioPath;
    }
    // libx264/libx265 speed preset of the video writer; empty = the writer's default.
    void setEncoderPreset(const QString& preset) { m_preset = preset; }
    // The first failure so far, empty when none.
    QString errorText() const;

    // ---- Tables -------------------------------------------------------------------------
    static media::FileType fetchFileTypeWithVideoCodec(const QString& videoCodec, const QString& filePath);
    static media::VideoCodecType fetchVideoCodecWithVideoCodec(const QString& videoCodec);
    static media::VideoSettings fetchOutputSettingsWithVideoCodec(const QString& videoCodec, float fps,
                                                                  const QSizeF& size, int videoBitRate);

private:
    VevuAssetEncoder() = default;
    struct Track;
    void startSession(Track& track, const std::shared_ptr<media::AssetWriter>& writer, const QString& path,
                      const QString& failure);
    bool waitForRoom(Track& track, std::unique_lock<std::mutex>& lock, size_t limit);
    void pump(Track& track);
    void fail(const QString& text);
    void removeTempFiles();
    void complete(const QString& error);

    QString m_exportPath;
    QString m_videoCodec;
    QString m_audioCodec;
    QSizeF m_exportSize;
    float m_fps = 25;
    int m_videoBitRate = 0;
    int m_audioBitRate = 0;
    int m_sampleRate = 0;
    int m_channels = 2;
    bool m_isHadAudioTrack = false;
    bool m_configured = false;
    float m_keyFrameInterval = 0;
    QString m_preset;
    QString m_tempVideoPath;
    QString m_tempAudioPath;
    std::atomic<float> m_currentTime{0};

    std::unique_ptr<Track> m_video;
    std::unique_ptr<Track> m_audio;
    std::shared_ptr<foundation::DispatchQueue> m_videoWriteQueue;
    std::shared_ptr<foundation::DispatchQueue> m_audioWriteQueue;

    mutable std::mutex m_stateMutex;
    QString m_error;
    FinishedHandler m_finishedHander;
    bool m_finishing = false;
    bool m_completed = false;
    std::atomic<bool> m_cancelled{false};
};

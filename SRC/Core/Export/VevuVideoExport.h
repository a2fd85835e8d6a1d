#pragma once
// One export of one project into one file. Chooses the writer once, at the
// start (the asset writer for mov, mp4 and m4v with H.264, HEVC or ProRes and
// AAC or PCM, the GIF writer for a GIF, the FFmpeg codec session for
// everything else; see VevuExportWriter), fits the picture size, renders
// every frame through a project render of its own and the sound through a
// mixer of its own, hands both to the writer, reports progress with the
// remaining time and ends with exactly one completion.
//
// Safety of the destination: the path is checked before anything is touched
// (not a folder, in an existing folder, not one of the project's media).
// The file is written beside the destination under a private temporary name
// and moved over the destination only once it is complete, so an existing
// file is never lost to a failed or cancelled export, and a failed or
// cancelled export leaves nothing behind.
//
// Frame times are k / fps (the export's own rate, fractional rates too);
// the next frame renders while the last one is handed to its writer, which
// encodes it on its own queue; every wait on a render or a writer is
// bounded.

#include "Core/Export/VECodecSession.h"
#include "Core/Export/VevuExportFrame.h"

#include <QDateTime>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include <time.h>

class VEProject;
class VevuExportWriter;

namespace foundation {
class DispatchQueue;
}

// Where the export's pictures and sound come from: the project render and
// the export mixer, or a stand-in.
struct VevuExportSources {
    using FrameHandler = std::function<void(const VevuExportFrame* frame)>;
    // Renders the frame for a time (BGRA, or YUV planes when asked) and calls
    // the handler once, from any thread; a dropped request never calls it.
    std::function<void(double time, bool yuv, FrameHandler handler)> renderFrame;
    // A scrub render of time 0 before the loop starts; calls the block once (or never, when dropped).
    std::function<void(std::function<void()> done)> prepare;
    // Calls the block once the render takes requests (at once when it does),
    // from any thread. Unset: there is no readiness to wait for, and the
    // launch keeps its fixed delays.
    std::function<void(std::function<void()> ready)> whenReady;
    // Rebuilds the mixer before the audio phase.
    std::function<void()> updateAudio;
    // Reads the next `frames` interleaved float frames of the mix.
    std::function<void(float* samples, int frames, int channels, int sampleRate)> readAudio;
    // Empties the shared caches (texture pool, parked players and decoders).
    std::function<void()> clearCaches;
    // The paths of the clips of the last frame rendered that cannot be read:
    // their files hold nothing to show, or their paths are no files.
    std::function<QStringList()> unreadableClips;
};

class VevuVideoExport : public std::enable_shared_from_this<VevuVideoExport> {
public:
    using ProgressHandler = std::function<void(float progress, float remainingSeconds)>;
    // (finished, error: empty when none, else {"domain", "code", "message"})
    using CompletedHandler = std::function<void(bool finished, const QVariantMap& error)>;

    static std::shared_ptr<VevuVideoExport> initWithProject(const std::shared_ptr<VEProject>& project);
    static std::shared_ptr<VevuVideoExport> initWithProject(const std::shared_ptr<VEProject>& project,
                                                            int64_t decodeSampleRate, int64_t channels);
    ~VevuVideoExport();

    // Starts the export (see the class comment). `videoCodec` empty or an
    // audio extension: audio only.
    void exportWithPath(const QString& path, const QSizeF& outputSize, float fps, const QString& videoCodec,
                        int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                        const QString& channel, ProgressHandler progress, CompletedHandler complete);
    // An animated GIF of the project, repeating for ever, each frame shown 1 / fps s.
    void exportGifWithPath(const QString& path, const QSizeF& outputSize, float fps, ProgressHandler progress,
                           CompletedHandler complete);
    // Writes the audio of a media file as 16-bit PCM through the codec
    // session; runs on the caller's thread until done.
    void seperateAudioWithInputPath(const QString& inputPath, const QString& outputPath, ProgressHandler progress,
                                    CompletedHandler complete);
    // Stops the export before anything more is written, removes what it wrote
    // and calls the completion (NO, "stop export") on this thread, once. Once
    // the finished file is in place a cancel does nothing: the export
    // completes as done, the file kept.
    void cancel();
    // The finished file is in place at the destination.
    bool hasLanded() const;

    // ---- Properties -------------------------------------------------------------------
    std::shared_ptr<VEProject> project() const { return m_project; }
    double exportRangeDuration() const { return m_exportRangeDuration; }
    float exportMaxTime() const { return m_exportMaxTime; }
    void setExportMaxTime(float value) { m_exportMaxTime = value; }
    float keyFrameInterval() const { return m_keyFrameInterval; }
    void setKeyFrameInterval(float value) { m_keyFrameInterval = value; }
    bool disableAutoSize() const { return m_disableAutoSize; }
    void setDisableAutoSize(bool value) { m_disableAutoSize = value; }
    bool isOnlyAudio() const { return m_isOnlyAudio; }
    bool isSystemSupport() const { return m_isSystemSupport; }
    bool isWriteMediaSync() const { return m_isWriteMediaSync; }
    bool isExportGif() const { return m_isExportGif; }
    bool isCancel() const { return m_isCancel.load(); }
    float export_fps() const { return m_exportFps; }
    QSizeF exportSize() const { return m_exportSize; }
    QString outputPath() const { return m_outputPath; }
    int64_t encodeSampleRate() const { return m_encodeSampleRate; }
    int64_t channels() const { return m_channels; }
    int audioFrameLength() const { return m_audioFrameLength; }
    int64_t gifFrameCount() const { return m_gifFrameCount; }
    int64_t currentGifFrameIndex() const { return m_isExportGif ? m_framesWritten.load() : 0; }
    double exportDuration() const { return m_exportDuration; }
    // The speed preset of the H.264/HEVC writer; empty = the writer's default.
    void setEncoderPreset(const QString& preset) { m_encoderPreset = preset; }
    // Replaces the project render and mixer (a stand-in for tests and tools).
    void setSources(const VevuExportSources& sources) { m_sources = sources; m_hasSources = true; }
    // Frames handed to the writer so far.
    int64_t framesWritten() const { return m_framesWritten.load(); }
    // Where the frame loop's time went, summed over the frames (seconds):
    // how long asking for a frame holds the loop's thread (the graph is
    // built and the clips' pictures are handed in within the call), from
    // asking until the frame's handler runs (the GPU passes too), the
    // handler's read-back of the picture, and handing it to its writer (a
    // full writer queue holds the loop there).
    struct FrameLoopTimes {
        double request = 0;
        double render = 0;
        double readBack = 0;
        double handOff = 0;
    };
    FrameLoopTimes frameLoopTimes() const
    {
        return {m_requestNanos.load() * 1e-9, m_renderNanos.load() * 1e-9, m_readBackNanos.load() * 1e-9,
                m_handOffNanos.load() * 1e-9};
    }

    // ---- Tables -------------------------------------------------------------------------
    // The picture size of Algorithms 2: fitted into the box unless asked not
    // to, and for the session widened to rows of a multiple of 32.
    static QSizeF fitSize(const QSizeF& projectSize, const QSizeF& requested, const QString& videoCodec,
                          bool disableAutoSize, bool forSession);
    // The one rounding rule of an export's picture size: each side to the
    // nearest even whole number, at least 2 (the encoders code 4:2:0
    // pictures, whose sides are even); nothing when a side is below 1 or not
    // a number.
    static std::optional<QSizeF> evenSize(const QSizeF& size);
    // The remaining seconds at progress p after `elapsed` seconds.
    static float remainingTime(float progress, double elapsed);
    // The 16-bit sample of a float sample for the session.
    static int16_t sessionSample(float x);
    // Averages 16-bit stereo records into one block of at least `minimum` frames.
    static std::vector<int16_t> mergeAudioData(const AVFrameData* records, int number, int minimum);

private:
    VevuVideoExport() = default;
    void startExport(const QString& path, const QSizeF& outputSize, float fps, const QString& videoCodec,
                     int videoBitRate, const QString& audioCodec, int audioBitRate, int sampleRate,
                     const QString& channel, ProgressHandler progress, CompletedHandler complete);
    // On the export's own thread: the scrub frame (when asked for), the
    // writer's start and the loop, each after its bounded wait for the render.
    void launch(bool scrubFirst);
    void exportProcess();
    void runLoop();
    // The first failure of a writer or of the loop, empty while there is none.
    QString writerFailure();
    struct FrameRequest;
    // Asks for frame t; its handler copies the picture into the request.
    std::shared_ptr<FrameRequest> askForFrame(double t);
    // Waits (bounded, from the asking) for the request's handler; whatever
    // comes after that is dropped. True when it came in time.
    bool awaitFrame(FrameRequest& request);
    // Has the writer copy an arrived frame whose planes were leased, and let them go.
    void readLeasedPicture(FrameRequest& request);
    // Hands an arrived frame to its writer; the loop calls it in frame order.
    void writeFrame(FrameRequest& request);
    // The progress for pictures done up to `videoFraction` of the length,
    // with the sound written beside them counted at its own share.
    float workDone(double videoFraction) const;
    void runAudioPhase();
    void encodeAudio(double time, int64_t frames);
    void writeAudioUntil(double time);
    void doProgressWithCurrentProgress(float progress);
    void finishOnSuccess();
    void finishWithError(const QString& domain, const QString& message);
    void callCompletion(bool finished, const QVariantMap& error, bool onMainQueue);
    void removeOutput();
    // The project render and the export mixer, made for the settled size, frame rate, sample rate and channels.
    VevuExportSources defaultSources();
    // Opens the files of the first frame's video clips on the global queue
    // for the render defaultSources makes; they are its readers' while the
    // token is held (see VEVideoSourcePlayer::openAhead).
    std::shared_ptr<void> openFirstPicturesAhead() const;
    static void reportCallback(void* owner, int finished, int failed, const char* message, float progress);
    QString checkDestination(const QString& path) const;

    std::shared_ptr<VEProject> m_project;
    double m_exportRangeDuration = 0;
    float m_exportMaxTime = 0;
    float m_keyFrameInterval = 0;
    bool m_disableAutoSize = false;
    bool m_isOnlyAudio = false;
    bool m_isSystemSupport = false;
    bool m_isWriteMediaSync = false;
    bool m_isExportGif = false;
    bool m_isNeedProgress = false;
    std::atomic<bool> m_isCancel{false};
    float m_exportFps = 25;
    QSizeF m_exportSize;
    QString m_outputPath;  // the destination
    QString m_partialPath; // where the file is written until it is complete
    QString m_videoCodec;
    QString m_audioCodec;
    int64_t m_decodeSampleRate = 0;
    int64_t m_encodeSampleRate = 0;
    int64_t m_channels = 2;
    int m_audioFrameLength = 0;
    QString m_encoderPreset;

    // The file's writer, chosen when the export starts and kept to its end.
    std::shared_ptr<VevuExportWriter> m_writer;
    std::unique_ptr<VECodecSession> m_separation; // the audio separation's session
    int64_t m_gifFrameCount = 0;
    double m_exportDuration = 0;

    VevuExportSources m_sources;
    bool m_hasSources = false;
    bool m_useYuvFrames = false; // the render hands out 4:2:0 planes

    ProgressHandler m_progressHandler;
    CompletedHandler m_completedHandler;
    std::mutex m_completionMutex;
    bool m_completed = false;
    mutable std::mutex m_landingMutex; // the move into place, against a cancel
    bool m_landed = false;
    float m_previousProgress = 0;
    float m_lastReported = 0;
    QDateTime m_startDecodeTime;
    std::mutex m_progressMutex;

    // Working state of the loop.
    double m_duration = 0;
    double m_audioTime = 0;
    std::atomic<double> m_audioProgress{0}; // share of the sound written beside the pictures
    bool m_audioBesidePictures = false;     // the sound's own thread runs
    std::shared_ptr<foundation::DispatchQueue> m_audioQueue;
    std::shared_ptr<foundation::DispatchQueue> m_loopQueue; // the start and the frame loop
    std::optional<clockid_t> m_callerClock;                 // the processor clock of the starting thread
    int64_t m_blockLength = 1024;
    double m_blockDuration = 0;
    float m_videoShare = 0.9f;
    std::atomic<int64_t> m_framesWritten{0};
    std::atomic<int64_t> m_requestNanos{0};
    std::atomic<int64_t> m_renderNanos{0};
    std::atomic<int64_t> m_readBackNanos{0};
    std::atomic<int64_t> m_handOffNanos{0};
    std::atomic<bool> m_failed{false};
    QString m_failure;
    std::mutex m_failureMutex;
};

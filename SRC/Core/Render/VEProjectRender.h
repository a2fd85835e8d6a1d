#pragma once
// Turns one project into a picture for a given time and delivers it into an
// output node of the frame graph. One render serves one consumer: the
// player view (playback and scrubbing) or one export (its own output node
// and a fixed size). It holds one layer render per track, a background
// source, the render size and frame rate, and its serial queue
// "RenderAccess", on which every change of its pipeline and every frame's
// graph build runs.
//
// Requests: play and scrub requests pass a process-wide time gate; every
// request is dropped while another is being worked on (the busy flag). A
// dropped request produces no frame and never calls its completion, so
// callers that need a frame use a time-out. An admitted request returns
// once its graph is built and its sources are started; the completion runs
// when the frame's GPU work is done, on the thread that finished it, so the
// caller can ask for the next frame while the last one is still composed.
//
// Export frames (encoderForTime with a watermark or the YUV flag) end in
// the track mix node: the completion receives that node and its BGRA
// texture, or, for YUV, the node alone, whose yData, uData and vData hold
// the frame's planes while the completion runs.
//
// The model is read under the project's read lock while the graph is built
// (clip choice, parameters, background); readers copy what they draw under
// it. The render never writes the model.

#include "Core/Metal/VEYUVColorSpace.h"
#include "Core/Render/VERenderTypes.h"

#include <QColor>
#include <QImage>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace foundation {
class DispatchQueue;
class DispatchSemaphore;
} // namespace foundation

class VEProject;
class VESource;
class VEWaterMark;
class VELayerRender;
class VESourceReader;
class VESourceRender;
class VEMetalImageInput;
class VEMetalImageOutput;
class VEMetalImageTrackMixFilter;

class VEProjectRender : public std::enable_shared_from_this<VEProjectRender> {
    struct Passkey {};

public:
    // Request kinds.
    enum : int32_t { RenderTypePlay = 1, RenderTypeScrub = 2, RenderTypeExport = 3 };

    explicit VEProjectRender(Passkey);
    ~VEProjectRender();
    VEProjectRender(const VEProjectRender&) = delete;
    VEProjectRender& operator=(const VEProjectRender&) = delete;

    // The player view's form.
    static std::shared_ptr<VEProjectRender> renderForProject(const std::shared_ptr<VEProject>& project,
                                                             const VEMetalImageOutputPtr& output);
    // The export's form: a fixed render size.
    static std::shared_ptr<VEProjectRender> renderForProject(const std::shared_ptr<VEProject>& project,
                                                             const VEMetalImageOutputPtr& output,
                                                             const QSizeF& renderSize);
    static std::shared_ptr<VEProjectRender> renderForProject(const std::shared_ptr<VEProject>& project);

    // ---- Settings -----------------------------------------------------------------

    std::shared_ptr<VEProject> project() const { return m_project; }
    void setProject(const std::shared_ptr<VEProject>& project);
    VEMetalImageOutputPtr output() const { return m_output; }
    // With a project set, rebuilds the pipeline.
    void setOutput(const VEMetalImageOutputPtr& output);
    QSizeF renderSize() const { return m_renderSize; }
    // Whole pixels (ties to even); fixes the size for good.
    void setRenderSize(const QSizeF& size);
    bool customRenderSize() const { return m_customRenderSize; }
    void updateRenderSize();
    double fps() const { return m_fps; }
    // Held to 1 ... 60.
    void setFps(double fps);
    double rate() const { return m_rate; }
    void setRate(double rate);
    int64_t supportOperationSourceType() const { return m_supportOperationSourceType; }
    void setSupportOperationSourceType(int64_t type);
    int64_t playState() const { return m_playState.load(); }
    void setPlayState(int64_t state) { m_playState.store(state); }
    double currentTime() const { return m_currentTime.load(); }
    void setCurrentTime(double time) { m_currentTime.store(time); }
    bool useNormalRefreshRate() const { return m_useNormalRefreshRate.load(); }
    void setUseNormalRefreshRate(bool value) { m_useNormalRefreshRate.store(value); }
    bool isProcessing() const { return m_processing.load() != 0; }
    // Calls `then` once, when the render takes requests again: at once on
    // this thread when it is idle, else on the thread that ends its work
    // (a render queue or a completion), so `then` only hands work on.
    void callWhenIdle(std::function<void()> then);
    // Calls `then` once the render is idle and the clips at the current
    // time have their first pictures (video readers load theirs a moment
    // after they are made), checked every 10 ms for at most `limit` seconds;
    // after that it calls `then` anyway. Runs `then` on a render or timer thread.
    void callWhenSourcesReady(double limit, std::function<void()> then);
    // Whether a clip at the current time still fetches the picture it was
    // asked for (read on the thread that rebuilds, the main thread).
    bool isFetchingPictures() const;
    std::vector<std::shared_ptr<VELayerRender>> layerRenders() const { return m_layerRenders; }
    // The paths of the clips of the last export frame that cannot be read
    // (files that hold nothing to show, paths that are no files: a FIFO, a
    // device, a link that loops); the frame was composed without them.
    QStringList unreadableClips() const;

    // The render size for a project shown in a view: the project's size
    // scaled to fit the view, each side to whole pixels (ties to even).
    static QSizeF fitSize(const QSizeF& projectSize, const QSizeF& viewSize);

    // ---- Frame requests --------------------------------------------------------------

    void renderForTime(double time, const VEFrameComplention& complention = {});
    void previewForTime(double time, const VEFrameComplention& complention = {});
    void encoderForTime(double time, const VEFrameComplention& complention);
    // The export's request: never time-gated.
    void encoderForTime(double time, const std::shared_ptr<VEWaterMark>& waterMark, bool isNeedYUV,
                        const VEFrameComplention& complention);
    // The time gate.
    void updateRenderForTime(double time, int32_t renderType, const VEFrameComplention& complention);
    // The busy drop and admission.
    void updateRenderForTime(double time, int32_t renderType, const std::shared_ptr<VEWaterMark>& waterMark,
                             bool isNeedYUV, const VEFrameComplention& complention);
    static const QString kUpdateRenderForTime;

    // ---- Pipeline rebuilds --------------------------------------------------------------
    // Each raises the busy flag, runs on the queue (waiting for a request
    // being served) and calls the completion once a frame of the rebuilt
    // pipeline has completed.

    void update();
    void updateWithComplention(const VEFrameComplention& complention);
    void reloadSources();
    void updateLayer(int64_t index, const VEFrameComplention& complention = {});
    void updateForInsertLayer(int64_t index, const VEFrameComplention& complention = {});
    void updateForDeleteLayer(int64_t index, const VEFrameComplention& complention = {});
    void updateSource(const std::shared_ptr<VESource>& source, const VEFrameComplention& complention = {});
    void updateSourceID(const QString& sourceID, const VEFrameComplention& complention = {});
    void updateForAddSource(const std::shared_ptr<VESource>& source, const VEFrameComplention& complention = {});
    void updateForDeleteSource(const std::shared_ptr<VESource>& source, const VEFrameComplention& complention = {});

    // ---- Queue ---------------------------------------------------------------------------

    // Runs the callback on the render queue and returns when it has finished;
    // at once when already on it.
    void syncRunRenderVideoQueue(const std::function<void()>& callback);
    void asyncRunRenderVideoQueue(const std::function<void()>& callback);

    // ---- Background -----------------------------------------------------------------------

    std::shared_ptr<VEMetalImageInput> backgroundInput();
    void updateBackground();
    static QImage imageFromColor(const QColor& color, const QSizeF& size);
    // How many times the background source has been loaded.
    int64_t backgroundLoadCount() const { return m_backgroundLoads; }

    // ---- Other ------------------------------------------------------------------------------

    // The normal refresh rate holds on this platform.
    static bool canUseNormalRefreshRate() { return true; }
    // Drops the layers, after any frame the render queue is composing from them.
    void clear();
    // The current time at the project's full size, as an image.
    void screenShotWithComplention(const std::function<void(const QImage&)>& complention);

    // The colour space of the planes of YUV export frames (the mix node's);
    // full-range BT.601 unless set. Takes effect from the next frame.
    void setExportYUVColorSpace(const VEYUVColorSpace& colorSpace);
    std::shared_ptr<VESourceRender> waterMarkRender() const { return m_waterMarkRender; }
    std::shared_ptr<VEMetalImageTrackMixFilter> waterMarkBlendFilter() const { return m_waterMarkBlendFilter; }

private:
    enum class Kick { A, B };
    void runRebuild(const std::function<int64_t()>& change, Kick kick, const VEFrameComplention& complention,
                    bool toScreenShot = false);
    VEMetalImageOutputPtr chainFrom(int64_t index, double time);
    void attach(const VEMetalImageOutputPtr& end, const VEMetalImageOutputPtr& output);
    // `awaited`: the road runs again after waiting for the first pictures of its clips.
    void frameRoad(double time, int32_t renderType, const std::shared_ptr<VEWaterMark>& waterMark, bool isNeedYUV,
                   const VEFrameComplention& complention, uint64_t ticket, bool awaited);
    // The readers the layers ask for this frame that have no picture yet
    // (render queue, graph built); with `giveUp` none, and those are not waited for again.
    std::vector<std::shared_ptr<VESourceReader>> readersWithoutPicture(bool giveUp);
    // Notes the clips of this export frame that cannot show (render queue, graph built).
    void noteUnreadableClips();
    // Calls `then` on a global thread once every reader has a picture, or after the wait's bound.
    void awaitPictures(const std::vector<std::shared_ptr<VESourceReader>>& readers, std::function<void()> then);
    // Raises the flag for work that is never shed (rebuilds, snapshots).
    uint64_t raiseProcessing();
    // Raises the flag when it is down; 0 when other work holds it.
    uint64_t admitProcessing();
    // Lowers the flag when `ticket` still holds it.
    void lowerProcessing(uint64_t ticket);
    // Whether every layer's clip at the current time has a picture to show (render queue).
    bool currentSourcesReady() const;
    void layersFromProject();
    int64_t layerIndexClaiming(const std::function<bool(VELayerRender&)>& claims);
    std::optional<QSizeF> viewSize() const;
    void setRenderSizeOnly(const QSizeF& size);

    std::shared_ptr<VEProject> m_project;
    VEMetalImageOutputPtr m_output;
    QSizeF m_renderSize = QSizeF(0, 0);
    bool m_customRenderSize = false;
    double m_fps = 0;
    double m_rate = 1.0;
    std::atomic<double> m_currentTime{0};
    std::atomic<int64_t> m_playState{0};
    std::atomic<bool> m_useNormalRefreshRate{true};
    int64_t m_supportOperationSourceType = 0;
    // The busy flag as the ticket of the work holding it (0: idle), so work
    // lowers only its own flag: a request admitted from a frame's completion
    // is not cleared by the end of the road that made that frame.
    std::atomic<uint64_t> m_processing{0};
    std::atomic<uint64_t> m_processingSerial{0};
    std::mutex m_idleMutex; // guards the lowering of the flag and the waiters
    std::vector<std::function<void()>> m_idleWaiters;
    std::vector<std::shared_ptr<VELayerRender>> m_layerRenders;
    // The background is made and refreshed by the render's thread and by an
    // update on the main thread: under the project's read lock, then this.
    void updateBackgroundLocked();
    std::mutex m_backgroundMutex;
    std::shared_ptr<VEMetalImageInput> m_backgroundInput;
    std::optional<QColor> m_backgroundColor;
    QString m_backgroundImageKey;
    QSizeF m_backgroundSize;
    std::atomic<int64_t> m_backgroundLoads{0};
    // The background is a colour without alpha: the first layer that draws
    // hands its picture on instead of merging it over the background.
    std::atomic<bool> m_backgroundIsClear{false};
    std::shared_ptr<foundation::DispatchQueue> m_renderAccess;
    std::shared_ptr<foundation::DispatchSemaphore> m_renderAccessSemaphore;
    std::shared_ptr<VEMetalImageOutput> m_screenShotOutput;
    std::shared_ptr<VESourceRender> m_waterMarkRender;
    std::shared_ptr<VEMetalImageTrackMixFilter> m_waterMarkBlendFilter;
    std::optional<VEYUVColorSpace> m_exportColorSpace;
    mutable std::mutex m_unreadableMutex;
    QStringList m_unreadableClips;
    // Readers whose first picture did not come within the wait (render queue only).
    std::vector<std::weak_ptr<VESourceReader>> m_picturesGivenUp;
};

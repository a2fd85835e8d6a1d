#include "Core/Player/VEPlayerRenderView.h"

#include "Core/Audio/VEAudioOutput.h"
#include "Core/Audio/VEAudioProjectRender.h"
#include "Core/Audio/VEAudioSourceDecoderCache.h"
#include "Core/Metal/VEMetalImageOutput.h"
#include "Core/Metal/VEMetalShared.h"
#include "Core/Metal/VEMetalTextureCache.h"
#include "Core/Player/VEMetalImageView.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Render/VEProjectRender.h"
#include "Core/Render/VETimeMarker.h"
#include "Core/Render/VEVideoSourcePlayerCache.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/gpu/CommandBuffer.h"
#include "platform/gpu/CommandQueue.h"
#include "platform/gpu/Device.h"

#include <QPointer>
#include <QTimer>

#include <atomic>
#include <cmath>
#include <functional>
#include <mutex>

const QString VEPlayerRenderView::kPreviewMark = QStringLiteral("previewForTime");

namespace {

constexpr double kTickInterval = 1.0 / 30;
constexpr int kMaximumTrackRetries = 10;
constexpr double kWaitingCheck = 0.05;
// How many times, 0.1 s apart, a settle waits for the render, its clips'
// fetches and the view's draw to end before it composes anyway.
constexpr int kSettleTries = 50;

// Player views alive in the process: the process-wide caches are emptied
// only when the last one goes.
std::atomic<int>& liveViews()
{
    static std::atomic<int> count{0};
    return count;
}

} // namespace

// What the render requests, the render completions and the audio pull
// share with the view: they hold it, so none of them reaches into a view
// that is gone.
struct VEPlayerRenderView::Shared : public FillDataOutputDelegate {
    mutable std::mutex mutex;
    std::shared_ptr<VEProjectRender> projectRender;
    std::shared_ptr<VEAudioProjectRender> audioRender;
    std::function<void()> nextRender;
    std::atomic<double> rate{1.0};
    int sampleRate = 48000;

    std::shared_ptr<VEProjectRender> render() const
    {
        std::lock_guard lock(mutex);
        return projectRender;
    }
    std::shared_ptr<VEAudioProjectRender> audio() const
    {
        std::lock_guard lock(mutex);
        return audioRender;
    }
    void setNext(std::function<void()> request)
    {
        std::lock_guard lock(mutex);
        nextRender = std::move(request);
    }
    std::function<void()> takeNext()
    {
        std::lock_guard lock(mutex);
        return std::exchange(nextRender, nullptr);
    }
    bool hasNext() const
    {
        std::lock_guard lock(mutex);
        return static_cast<bool>(nextRender);
    }
    // Moves the sound to `time` (a media time at the mixer's rate).
    void seekAudio(double time) const
    {
        if (auto mixer = audio()) {
            const int32_t rate = mixer->sampleRate() > 0 ? mixer->sampleRate() : sampleRate;
            mixer->seekToTime(foundation::MediaTime::make(static_cast<int64_t>(time * rate), rate));
        }
    }

    uint32_t fillFloatAudioData(float* buffer, uint32_t numFrames, int numChannels) override
    {
        const auto mixer = audio();
        if (!mixer)
            return numFrames;
        const double r = rate.load();
        if (std::abs(r - 1) < 0.0001) {
            mixer->readFloatSamples(buffer, numFrames, numChannels, sampleRate);
        } else {
            constexpr int32_t scale = 2147483647;
            const auto ticks = static_cast<int64_t>(std::floor(double(numFrames) * r * scale / sampleRate));
            const VEAudioTimeRange range{mixer->currentTime(), foundation::MediaTime::make(ticks, scale)};
            mixer->readFloatSamples(buffer, numFrames, numChannels, sampleRate, range);
        }
        return numFrames;
    }
};

VEPlayerRenderView::VEPlayerRenderView(QWidget* parent) : QWidget(parent), m_shared(std::make_shared<Shared>())
{
    ++liveViews();
    setAttribute(Qt::WA_TranslucentBackground);
    m_metalView = VEMetalImageView::initWithFrame(QRectF(QPointF(0, 0), QSizeF(size())), this);
    m_metalView->setBgColor(Qt::black);
    m_metalView->setMetalContentMode(1);
    m_cacheOutputView = VEMetalImageOutput::create<VEMetalImageOutput>();
    m_cacheOutputView->addTarget(m_metalView, 0);
}

VEPlayerRenderView::VEPlayerRenderView(const std::shared_ptr<VEProject>& project, QWidget* parent)
    : VEPlayerRenderView(parent)
{
    setProject(project);
}

VEPlayerRenderView::~VEPlayerRenderView()
{
    removeTimer();
    removeAudioRender();
    m_audioOutput.reset();
    removeMetalView();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->audioRender.reset();
        m_shared->nextRender = nullptr;
    }
    if (m_cacheOutputView)
        m_cacheOutputView->removeAllTargets();
    // The caches serve every player in the process: only the last one empties them.
    if (--liveViews() == 0) {
        VEMetalShared::textureCache()->purgeAllUnassignedFramebuffers();
        VEVideoSourcePlayerCache::defaultCache()->clearAllPlayer();
        VEAudioSourceDecoderCache::defaultCache().clearAllDecoder();
    }
}

void VEPlayerRenderView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    std::shared_ptr<VEProjectRender> render;
    std::shared_ptr<VEAudioProjectRender> mixer;
    if (project) {
        render = VEProjectRender::renderForProject(project, m_cacheOutputView);
        mixer = VEAudioProjectRender::renderForProject(project, 48000, 2);
    }
    m_audioOutput.reset();
    {
        std::lock_guard lock(m_shared->mutex);
        m_shared->projectRender = render;
        m_shared->audioRender = mixer;
        m_shared->nextRender = nullptr;
    }
    if (render) {
        render->setPlayState(m_playState);
        render->setSupportOperationSourceType(m_supportOperationSourceType);
    }
    updateRenderSize();
    if (mixer) {
        m_shared->sampleRate = mixer->sampleRate() > 0 ? mixer->sampleRate() : 48000;
        m_audioOutput = std::make_unique<VEAudioOutput>(mixer->channels() > 0 ? mixer->channels() : 2,
                                                        m_shared->sampleRate, 2, VEAudioDataTypeFloat,
                                                        std::weak_ptr<FillDataOutputDelegate>(m_shared));
    }
}

std::shared_ptr<VEProjectRender> VEPlayerRenderView::projectRender() const
{
    return m_shared->render();
}

std::shared_ptr<VEAudioProjectRender> VEPlayerRenderView::audioProjectRender() const
{
    return m_shared->audio();
}

void VEPlayerRenderView::setPlayState(int64_t state)
{
    m_playState = state;
    if (auto render = projectRender())
        render->setPlayState(state);
}

void VEPlayerRenderView::setSupportOperationSourceType(int64_t type)
{
    m_supportOperationSourceType = type;
    if (auto render = projectRender())
        render->setSupportOperationSourceType(type);
}

void VEPlayerRenderView::setScale(double scale)
{
    m_scale = scale;
    updateRenderSize();
}

double VEPlayerRenderView::rate() const
{
    return m_shared->rate.load();
}

void VEPlayerRenderView::setRate(double rate)
{
    m_shared->rate.store(rate);
}

void VEPlayerRenderView::setAspect(int64_t aspect)
{
    m_aspect = aspect;
    renderForTime(m_currentTime);
}

void VEPlayerRenderView::setFrame(const QRectF& frame)
{
    if (std::isnan(frame.x()) || std::isnan(frame.y()) || std::isnan(frame.width()) || std::isnan(frame.height()))
        return;
    setGeometry(frame.toRect());
    // A hidden view gets its resize event only when shown: the picture follows at once.
    if (m_metalView)
        m_metalView->setGeometry(rect());
    updateRenderSize();
}

void VEPlayerRenderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_metalView)
        m_metalView->setGeometry(rect());
}

bool VEPlayerRenderView::isTimerActive() const
{
    return m_timer != nullptr;
}

bool VEPlayerRenderView::hasNextRender() const
{
    return m_shared->hasNext();
}

// ---- Transport ----

void VEPlayerRenderView::play()
{
    if (m_playState == 1) {
        pause();
        return;
    }
    setPlayState(1);
    addTimer();
}

void VEPlayerRenderView::pause()
{
    setPlayState(2);
    removeTimer();
    if (m_audioOutput)
        m_audioOutput->stop();
}

void VEPlayerRenderView::stop()
{
    if (m_audioOutput)
        m_audioOutput->stop();
}

void VEPlayerRenderView::addTimer()
{
    removeTimer();
    if (m_audioOutput)
        m_audioOutput->play();
    m_timer = new QTimer(this);
    m_timer->setTimerType(Qt::PreciseTimer);
    m_timer->setInterval(static_cast<int>(std::lround(kTickInterval * 1000)));
    connect(m_timer, &QTimer::timeout, this, [this] { runPlay(); });
    m_timer->start();
}

void VEPlayerRenderView::removeTimer()
{
    if (auto waiting = m_shared->takeNext())
        waiting();
    if (m_timer) {
        m_timer->stop();
        m_timer->deleteLater();
        m_timer = nullptr;
    }
}

void VEPlayerRenderView::runPlay()
{
    const double t = m_currentTime + rate() * kTickInterval;
    m_currentTime = t;
    const double d = m_project ? m_project->duration() : 0;
    const auto render = projectRender();
    const double shown = t > d ? d : t;
    if (render)
        foundation::DispatchQueue::global()->async([render, shown] { render->renderForTime(shown, {}); });
    if (t > d) {
        pause();
        if (m_delegate)
            m_delegate->playerRenderViewPlayAtTime(this, d, true);
    } else if (m_delegate) {
        m_delegate->playerRenderViewPlayAtTime(this, t, false);
    }
}

void VEPlayerRenderView::seekToTime(double time, int64_t state)
{
    const double t = time == 0 ? 0.001 : time;
    if (state == 1 || state == 2) {
        const double fps = m_project ? m_project->fps() : 0;
        const double limit = 1.0 / std::max(10.0, fps);
        auto& marks = VETimeMarker::shared();
        if (marks.intervalSinceMark(kPreviewMark) >= limit) {
            marks.mark(kPreviewMark);
            previewForTime(t);
        }
    } else if (state == 3) {
        renderForTime(t);
        settle(++m_settleSerial, kSettleTries, 2);
    }
    m_currentTime = t;
}

bool VEPlayerRenderView::settleMustWait() const
{
    const auto render = projectRender();
    return (render && (render->isProcessing() || render->isFetchingPictures())) || m_shared->hasNext()
           || (m_metalView && m_metalView->isDrawing());
}

void VEPlayerRenderView::settle(uint64_t serial, int triesLeft, int composesLeft)
{
    QPointer<VEPlayerRenderView> self(this);
    // A seek's or an edit's frame can be lost: the process-wide time gate
    // sheds a seek's render and its repeat when another request (of any
    // player) came less than 0.05 s before each; a clip whose fetch was
    // still under way answers the frame with the picture of that fetch's
    // older time; and every node that still has its previous frame in
    // flight, the on-screen view too, sheds the frame. After a seek or an
    // edit no other request may come, and the picture would stay wrong. So
    // once the render is idle, no clip fetches, the GPU has run what was
    // committed (completion handlers run in commit order: an empty buffer's
    // runs after every frame before it has left flight) and the view draws
    // nothing, the view's time is composed once more by a rebuild, which
    // neither the gate nor the busy flag sheds, through a graph with nothing
    // in flight. A clip that has to fetch its picture for that compose
    // delivers it after the background has started the frame, and a merge
    // still holding an input pushed twice by an earlier fetch composes
    // without it and sheds it: so, once settled again, the time is composed
    // a second time, from pictures at hand. Only the newest seek's or
    // edit's settle composes.
    foundation::after(0.1, foundation::DispatchQueue::main(), [self, serial, triesLeft, composesLeft] {
        if (!self || serial != self->m_settleSerial || self->m_playState == 1 || !self->projectRender())
            return;
        if (triesLeft > 1 && self->settleMustWait()) {
            self->settle(serial, triesLeft - 1, composesLeft);
            return;
        }
        const gpu::CommandBufferPtr drain = VEMetalShared::sharedDevice()->newCommandQueue()->commandBuffer();
        drain->addCompletedHandler([self, serial, triesLeft, composesLeft](const gpu::CommandBufferPtr&) {
            foundation::DispatchQueue::main()->async([self, serial, triesLeft, composesLeft] {
                if (!self || serial != self->m_settleSerial || self->m_playState == 1)
                    return;
                // A draw handed to the main queue while the GPU drained.
                if (triesLeft > 1 && self->settleMustWait()) {
                    self->settle(serial, triesLeft - 1, composesLeft);
                    return;
                }
                if (const auto render = self->projectRender()) {
                    // A rebuild composes the render's time, which is the
                    // last admitted request's: a shed seek left it behind.
                    render->setCurrentTime(self->m_currentTime);
                    render->updateWithComplention(nullptr);
                }
                if (composesLeft > 1)
                    self->settle(serial, kSettleTries, composesLeft - 1);
            });
        });
        drain->commit();
    });
}

void VEPlayerRenderView::keepWaiting(std::function<void()> request)
{
    m_shared->setNext(std::move(request));
    // The newest waiting request runs once the render is free, also when no
    // exact render is coming whose completion would run it.
    runWaitingWhenFree(m_shared);
}

void VEPlayerRenderView::runWaitingWhenFree(const std::weak_ptr<Shared>& weak)
{
    foundation::after(kWaitingCheck, foundation::DispatchQueue::main(), [weak] {
        const auto shared = weak.lock();
        if (!shared || !shared->hasNext())
            return;
        const auto render = shared->render();
        if (render && render->isProcessing()) {
            runWaitingWhenFree(weak);
            return;
        }
        if (auto waiting = shared->takeNext())
            waiting();
    });
}

void VEPlayerRenderView::previewForTime(double time)
{
    const auto render = projectRender();
    if (!render)
        return;
    std::weak_ptr<Shared> weak = m_shared;
    auto request = [weak, time] {
        auto shared = weak.lock();
        if (!shared)
            return;
        if (auto r = shared->render())
            r->previewForTime(time);
        shared->seekAudio(time);
    };
    if (render->isProcessing())
        keepWaiting(request);
    else
        request();
}

void VEPlayerRenderView::renderForTime(double time, bool needSeekAudio)
{
    const auto render = projectRender();
    if (!render)
        return;
    std::weak_ptr<Shared> weak = m_shared;
    auto request = [weak, time, needSeekAudio] {
        auto shared = weak.lock();
        if (!shared)
            return;
        if (auto r = shared->render()) {
            r->renderForTime(time, [weak](const VEMetalImageOutputPtr&, const gpu::TexturePtr&, double) {
                if (auto s = weak.lock())
                    if (auto waiting = s->takeNext())
                        waiting();
            });
        }
        if (needSeekAudio)
            shared->seekAudio(time);
    };
    if (render->isProcessing())
        keepWaiting(request);
    else
        request();
}

// ---- Project changes ----

void VEPlayerRenderView::update()
{
    if (auto render = projectRender()) {
        render->update();
        settle(++m_settleSerial, kSettleTries, 2);
    }
    // Built off the main thread: an edit does not wait for the sound.
    if (auto mixer = audioProjectRender())
        mixer->scheduleUpdate();
}

void VEPlayerRenderView::reset()
{
    if (auto render = projectRender())
        render->reloadSources();
}

void VEPlayerRenderView::updateSources(const QList<std::shared_ptr<VESource>>& sources)
{
    if (auto render = projectRender())
        for (const auto& source : sources)
            render->updateSource(source);
    update();
}

void VEPlayerRenderView::updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks)
{
    updateTracks(tracks, 0);
}

void VEPlayerRenderView::updateTracks(const QList<std::shared_ptr<VETrackItem>>& tracks, int attempt)
{
    auto done = std::make_shared<std::atomic<bool>>(false);
    if (auto render = projectRender())
        for (const auto& track : tracks)
            if (track)
                render->updateLayer(track->trackIndex(),
                                    [done](const VEMetalImageOutputPtr&, const gpu::TexturePtr&, double) {
                                        done->store(true);
                                    });
    update();
    // Tried again while no layer update has completed, but not for ever.
    if (attempt + 1 >= kMaximumTrackRetries)
        return;
    QPointer<VEPlayerRenderView> self(this);
    foundation::after(0.3, foundation::DispatchQueue::main(), [self, tracks, done, attempt] {
        if (self && !done->load())
            self->updateTracks(tracks, attempt + 1);
    });
}

void VEPlayerRenderView::moveTrackIndex(int64_t, int64_t)
{
    if (auto render = projectRender())
        render->updateWithComplention({});
}

void VEPlayerRenderView::updateProjectVolume(double)
{
    if (auto mixer = audioProjectRender())
        mixer->scheduleUpdate();
}

QSize VEPlayerRenderView::renderSizeForVideoSize(const QSizeF& videoSize)
{
    double w = videoSize.width();
    double h = videoSize.height();
    if (!(w > 0) || !(h > 0) || !std::isfinite(w) || !std::isfinite(h))
        return QSize(0, 0);
    while (w > 1920 || h > 1920) {
        w *= 0.9;
        h *= 0.9;
    }
    return QSize(static_cast<int>(std::nearbyint(w)), static_cast<int>(std::nearbyint(h)));
}

void VEPlayerRenderView::updateRenderSize()
{
    const auto render = projectRender();
    if (!render || !m_project)
        return;
    render->setRenderSize(QSizeF(renderSizeForVideoSize(m_project->videoSize())));
    previewForTime(m_currentTime);
}

QImage VEPlayerRenderView::screenImage() const
{
    return m_metalView ? m_metalView->screenImage() : QImage();
}

uint32_t VEPlayerRenderView::fillFloatAudioData(float* buffer, uint32_t numFrames, int numChannels)
{
    return m_shared->fillFloatAudioData(buffer, numFrames, numChannels);
}

void VEPlayerRenderView::removeMetalView()
{
    m_project.reset();
    std::shared_ptr<VEProjectRender> render;
    {
        std::lock_guard lock(m_shared->mutex);
        render = std::exchange(m_shared->projectRender, nullptr);
    }
    if (render)
        render->clear();
    if (m_metalView)
        m_metalView->setParent(nullptr);
}

void VEPlayerRenderView::removeAudioRender()
{
    if (m_audioOutput)
        m_audioOutput->stop();
}

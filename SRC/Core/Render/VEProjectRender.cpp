/*
 * Draws a project by wiring a chain of render nodes, from a background picture through the layer
 * renders to an output, and then starting the sources that feed it. Timed requests take a busy
 * ticket, which is refused while another is held, before frameRoad builds and starts their chain.
 * Edits go through runRebuild, which takes the ticket by force, changes the layers and reuses the
 * part of the chain below the change. Both run on one serial queue and hold the project's read
 * lock while they wire nodes, but not while they start them. The render size comes from the caller
 * if one was set, else from the view, else from the video.
 */
#include "Core/Render/VEProjectRender.h"

#include "Core/Metal/VEMetalImageInput.h"
#include "Core/Metal/VEMetalImageOutput.h"
#include "Core/Metal/VEMetalTextureCache.h"
#include "Core/Metal/VEMetalImageViewFrame.h"
#include "Core/Parameters/VEFilterSource.h"
#include "Core/Project/VEImageSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectBackground.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoGeneral.h"
#include "Core/Render/VELayerRender.h"
#include "Core/Render/VEMetalImageTrackMixFilter.h"
#include "Core/Render/VERenderLinks.h"
#include "Core/Render/VERenderReadLock.h"
#include "Core/Render/VESourceReader.h"
#include "Core/Render/VESourceRender.h"
#include "Core/Render/VETimeMarker.h"
#include "Core/Render/VEWaterMark.h"

#include "platform/foundation/DispatchQueue.h"
#include "platform/foundation/DispatchSemaphore.h"
#include "platform/foundation/Log.h"

#include <QDir>
#include <QFileInfo>
#include <QPainter>

#include <algorithm>
#include <cmath>

// The key is one constant and the marker is shared, so renders that use the gate in
// updateRenderForTime share one interval between them.
const QString VEProjectRender::kUpdateRenderForTime = QStringLiteral("kUpdateRenderForTime");

namespace {

// Used when neither the caller, the view nor the project has given a size, so that layers are not
// built for a 0 x 0 picture.
const QSizeF kDefaultRenderSize(1080, 720);
// Play requests on machines without the normal refresh rate, and every other gated request.
constexpr double kSlowGate = 1.0 / 11.0;
// In seconds: 0.05 lets through at most 20 requests a second, while the slow gate of 1/11 (about
// 0.091) lets through at most 11.
constexpr double kNormalGate = 0.05;
// How long a scrub or export frame waits for clips that have shown nothing
// yet; a clip that has not shown a picture by then is drawn without.
constexpr double kFirstPictureWait = 2.0;

// nearbyint follows the current rounding mode, which by default sends halves to the even
// neighbour: 2.5 becomes 2 and 3.5 becomes 4.
QSizeF wholePixels(const QSizeF& size)
{
    return QSizeF(std::nearbyint(size.width()), std::nearbyint(size.height()));
}

// An exact test for 0 x 0, the mark for "no size known". A default-built QSizeF is -1 x -1 and
// does not count as zero here.
bool isZero(const QSizeF& size)
{
    return size.width() == 0 && size.height() == 0;
}

// Gives 0 x 0 for a null project, which the callers read as "do not size from the video".
QSizeF videoSizeOf(const std::shared_ptr<VEProject>& project)
{
    if (!project)
        return QSizeF(0, 0);
    // The lock covers just this read and is released on return.
    VERenderReadLock hold(project);
    return project->videoSize();
}

} // namespace

// ---- Construction ------------------------------------------------------------------------

VEProjectRender::VEProjectRender(Passkey)
    : m_renderAccess(foundation::DispatchQueue::serial(QStringLiteral("RenderAccess")))
    , m_renderAccessSemaphore(std::make_shared<foundation::DispatchSemaphore>(1))
{
}

// Runs after the last shared owner has gone, so weak references held by queued or delayed work no
// longer lock and that work does nothing. For the same reason clear() captures the plain pointer:
// shared_from_this would throw here.
VEProjectRender::~VEProjectRender()
{
    VEMetalTextureCache::defaultTextureCache()->purgeAllUnassignedFramebuffers();
    clear();
}

std::shared_ptr<VEProjectRender> VEProjectRender::renderForProject(const std::shared_ptr<VEProject>& project,
                                                                   const VEMetalImageOutputPtr& output)
{
    auto render = std::make_shared<VEProjectRender>(Passkey{});
    // The output goes in before the project, so setProject can already see the view and fit the
    // video into it. With no project set yet, setOutput starts no rebuild.
    render->setOutput(output);
    render->setProject(project);
    return render;
}

std::shared_ptr<VEProjectRender> VEProjectRender::renderForProject(const std::shared_ptr<VEProject>& project,
                                                                   const VEMetalImageOutputPtr& output,
                                                                   const QSizeF& renderSize)
{
    auto render = std::make_shared<VEProjectRender>(Passkey{});
    // Setting the size first marks it as the caller's own, so the two calls below leave it alone.
    render->setRenderSize(renderSize);
    render->setOutput(output);
    render->setProject(project);
    return render;
}

std::shared_ptr<VEProjectRender> VEProjectRender::renderForProject(const std::shared_ptr<VEProject>& project)
{
    // With a null output, attach does nothing and the size follows the video.
    return renderForProject(project, nullptr);
}

// ---- Sizing ---------------------------------------------------------------------------------

QSizeF VEProjectRender::fitSize(const QSizeF& projectSize, const QSizeF& viewSize)
{
    // A view not laid out yet cannot be divided by, so its size is handed back unchanged.
    if (viewSize.width() <= 0 || viewSize.height() <= 0)
        return viewSize;
    // The larger of the two ratios is the one that makes both sides fit. A 1920 x 1080 project in
    // a 960 x 960 view gives ratios 2 and 1.125, so s is 2 and the result is 960 x 540.
    const double s = std::max(projectSize.width() / viewSize.width(), projectSize.height() / viewSize.height());
    // Written as a negation so that NaN is caught along with zero and negative ratios.
    if (!(s > 0))
        return viewSize;
    return wholePixels(QSizeF(projectSize.width() / s, projectSize.height() / s));
}

// Empty when the output is null or is not a view. Callers take that as the sign to use the video
// size instead.
std::optional<QSizeF> VEProjectRender::viewSize() const
{
    if (const auto* view = dynamic_cast<const VEMetalImageViewFrame*>(m_output.get()))
        return view->viewFrameSize();
    return std::nullopt;
}

// Changes the stored size without telling the existing layers and without marking it as the
// caller's choice. Layers made later are built with it, and a later setRenderSize of the same size
// passes nothing on.
void VEProjectRender::setRenderSizeOnly(const QSizeF& size)
{
    m_renderSize = size;
}

// Takes a new project, or refreshes the size for the one already held, and then rebuilds the
// layers in both cases. The size has to be settled first because the layers are built with it.
void VEProjectRender::setProject(const std::shared_ptr<VEProject>& project)
{
    const auto view = viewSize();
    const QSizeF videoSize = videoSizeOf(project);
    if (project == m_project) {
        if (!m_customRenderSize) {
            if (view) {
                if (m_renderSize != *view) {
                    m_renderSize = *view;
                    updateRenderSize();
                }
            } else if (!isZero(videoSize) && videoSize != m_renderSize) {
                m_renderSize = videoSize;
                updateRenderSize();
            }
        }
    } else {
        // A different project has its video fitted into the view. Without a known video size the
        // whole view is used, and without a view the video size is taken as it is.
        m_project = project;
        if (!m_customRenderSize) {
            if (view) {
                m_renderSize = *view;
                if (!isZero(videoSize))
                    m_renderSize = fitSize(videoSize, *view);
                updateRenderSize();
            } else if (!isZero(videoSize)) {
                m_renderSize = videoSize;
                updateRenderSize();
            }
        }
    }
    if (isZero(m_renderSize))
        m_renderSize = kDefaultRenderSize;
    // These are new layers that know nothing of the playback settings, so the rate and fps below
    // must be set after this call.
    layersFromProject();
    // A rate of 0 means none was chosen yet and becomes normal speed. Any other rate carries over
    // to the new layers.
    setRate(m_rate == 0 ? 1.0 : m_rate);
    // The project's own fps is used while m_fps is still 0. Once setFps has run, m_fps is at least
    // 1, so a later project keeps the rate already in force.
    double fps = m_fps;
    if (fps == 0 && project) {
        VERenderReadLock hold(project);
        fps = project->fps();
    }
    // With no project and no earlier value this passes 0, which setFps raises to 1.
    setFps(fps);
    m_useNormalRefreshRate = canUseNormalRefreshRate();
}

void VEProjectRender::layersFromProject()
{
    // Replaces the whole list, so the setting handed on below would be lost if it were kept in the
    // layers alone.
    m_layerRenders = VELayerRender::rendersForProject(m_project, m_renderSize);
    for (const auto& layer : m_layerRenders)
        layer->setSupportOperationSourceType(m_supportOperationSourceType);
}

// Resizes to suit the new output and then rebuilds, since it is the rebuild that connects the end
// of the chain to it.
void VEProjectRender::setOutput(const VEMetalImageOutputPtr& output)
{
    m_output = output;
    if (!m_customRenderSize) {
        const QSizeF videoSize = videoSizeOf(m_project);
        if (const auto view = viewSize()) {
            if (*view != m_renderSize) {
                // The video's proportions are kept inside the view when they are known; otherwise
                // the view is filled.
                m_renderSize = isZero(videoSize) ? *view : fitSize(videoSize, *view);
                if (isZero(m_renderSize))
                    m_renderSize = kDefaultRenderSize;
                updateRenderSize();
            }
        } else if (output && !isZero(videoSize)) {
            if (videoSize != m_renderSize) {
                m_renderSize = videoSize;
                updateRenderSize();
            }
        }
    }
    // The rebuild needs shared_from_this, so it must not be reached from a constructor. The
    // factories get past this line because they set the output while there is no project.
    if (m_project)
        update();
}

// Takes over the size: from here on setProject and setOutput no longer follow the view or the
// video.
void VEProjectRender::setRenderSize(const QSizeF& size)
{
    const QSizeF whole = wholePixels(size);
    // Compared in whole pixels, so asking for 1920.4 when the size is 1920 does not disturb the
    // layers.
    if (whole != wholePixels(m_renderSize)) {
        m_renderSize = whole;
        updateRenderSize();
    }
    // Set even when the size did not change, because the call itself is what makes the size the
    // caller's.
    m_customRenderSize = true;
}

void VEProjectRender::updateRenderSize()
{
    for (const auto& layer : m_layerRenders)
        layer->setRenderSize(m_renderSize);
}

void VEProjectRender::setFps(double fps)
{
    // Out-of-range rates are pulled in and not refused: 0 becomes 1 and 120 becomes 60.
    m_fps = std::clamp(fps, 1.0, 60.0);
    for (const auto& layer : m_layerRenders)
        layer->setFps(m_fps);
}

void VEProjectRender::setRate(double rate)
{
    // Kept here as well as in the layers, because layers made later by a rebuild are given this
    // value.
    m_rate = rate;
    for (const auto& layer : m_layerRenders)
        layer->setRate(rate);
}

void VEProjectRender::setSupportOperationSourceType(int64_t type)
{
    m_supportOperationSourceType = type;
    for (const auto& layer : m_layerRenders)
        layer->setSupportOperationSourceType(type);
}

// ---- Queue -------------------------------------------------------------------------------------

void VEProjectRender::syncRunRenderVideoQueue(const std::function<void()>& callback)
{
    if (!callback)
        return;
    // Work already on the queue runs in place. Waiting for the semaphore or for the queue from
    // inside the queue would block for ever.
    if (m_renderAccess->isCurrent()) {
        callback();
        return;
    }
    // The single permit lets one outside caller at a time hand in work. It is held until the
    // callback has returned, so other callers from outside the queue, asynchronous ones included,
    // wait here meanwhile.
    m_renderAccessSemaphore->wait();
    m_renderAccess->sync(callback);
    m_renderAccessSemaphore->signal();
}

void VEProjectRender::asyncRunRenderVideoQueue(const std::function<void()>& callback)
{
    if (!callback)
        return;
    // From the queue itself this call is not deferred: the callback has finished by the time it
    // returns.
    if (m_renderAccess->isCurrent()) {
        callback();
        return;
    }
    // The permit is given back as soon as the work is queued, not when it has run. The caller can
    // still block here while a synchronous caller holds it.
    m_renderAccessSemaphore->wait();
    m_renderAccess->async(callback);
    m_renderAccessSemaphore->signal();
}

// ---- Background ---------------------------------------------------------------------------------

QImage VEProjectRender::imageFromColor(const QColor& color, const QSizeF& size)
{
    QImage image = VEVideoGeneral::createContextWithSize(size);
    // When no context could be made for the size, the null image goes back to the caller unfilled.
    if (image.isNull())
        return image;
    // In the byte order of the frame graph's textures (BGRA), so the nodes
    // the background feeds take their direct paths. The context is clear,
    // whose bytes are the same in either order: it is taken as it is
    // rather than converted, and filled once.
    image.reinterpretAsFormat(QImage::Format_ARGB32_Premultiplied);
    // An invalid colour fills as transparent, in line with updateBackgroundLocked, which counts it
    // as clear.
    image.fill(color.isValid() ? color : QColor(Qt::transparent));
    return image;
}

std::shared_ptr<VEMetalImageInput> VEProjectRender::backgroundInput()
{
    // The project lock is taken before the background mutex, here and in updateBackground; the
    // reverse order in one of them could deadlock. frameRoad and runRebuild already hold the
    // project lock when they call this, so it has to nest.
    VERenderReadLock hold(m_project);
    std::lock_guard lock(m_backgroundMutex);
    // Made on first use and then kept, so the layers stay wired to the same node when its picture
    // changes.
    if (!m_backgroundInput)
        m_backgroundInput = VEMetalImageInput::init();
    updateBackgroundLocked();
    return m_backgroundInput;
}

void VEProjectRender::updateBackground()
{
    VERenderReadLock hold(m_project);
    std::lock_guard lock(m_backgroundMutex);
    updateBackgroundLocked();
}

// Call with the project's read lock and m_backgroundMutex held. It loads a texture only if the
// picture or colour differs from what was loaded last, as it runs for each frame and rebuild.
void VEProjectRender::updateBackgroundLocked()
{
    // Until backgroundInput has made the node there is nothing to load into, so an earlier
    // updateBackground has no effect.
    if (!m_backgroundInput || !m_project)
        return;
    const auto background = m_project->projectBackground();
    if (background && background->backgroundType() == 2) {
        // The picture lives in a file: it is read again only when the file changed.
        const QString path = background->projectPath().isEmpty()
            ? QString()
            : QDir(background->projectPath()).filePath(background->backgroundImageName());
        const QFileInfo info(path);
        // The key joins path, change time and size, for example "bg.png|5000|2048", so replacing
        // the file under the same name is noticed. A missing file gives an empty key.
        const QString key = info.isFile()
            ? path + QLatin1Char('|') + QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('|')
                + QString::number(info.size())
            : QString();
        // An empty key never counts as a match, so without a file the background is asked for its
        // image each time.
        if (!key.isEmpty() && key == m_backgroundImageKey)
            return;
        const QImage image = background->image();
        // A picture that cannot be read leaves the earlier texture, flags and key as they were,
        // and the next call tries again.
        if (image.isNull())
            return;
        m_backgroundInput->loadTextureWithImage(image);
        ++m_backgroundLoads;
        // A picture is treated as covering even if it has transparent parts, so the layers are not
        // told that they draw over nothing.
        m_backgroundIsClear = false;
        m_backgroundImageKey = key;
        // Forgetting the colour forces a reload when the background returns to the same colour. It
        // also tells frameRoad that there is no plain colour for the mix to lay under the layers.
        m_backgroundColor.reset();
        return;
    }
    // No background at all is handled as fully transparent black.
    const QColor colour = background ? background->color() : QColor(0, 0, 0, 0);
    // The size is part of the test because the colour is drawn as an image of the render size and
    // must be redrawn after a resize.
    if (m_backgroundColor && *m_backgroundColor == colour && m_backgroundSize == m_renderSize
        && m_backgroundInput->didInit())
        return;
    m_backgroundInput->loadTextureWithImage(imageFromColor(colour, m_renderSize));
    ++m_backgroundLoads;
    m_backgroundIsClear = !colour.isValid() || colour.alpha() == 0;
    m_backgroundColor = colour;
    m_backgroundSize = m_renderSize;
    // Without this, going back to the same unchanged picture would match the old key and leave the
    // colour on screen.
    m_backgroundImageKey.clear();
}

// ---- Requests ------------------------------------------------------------------------------------

void VEProjectRender::renderForTime(double time, const VEFrameComplention& complention)
{
    foundation::log("Render", QStringLiteral("renderForTime %1").arg(time, 0, 'f', 6), foundation::LogLevel::Debug);
    updateRenderForTime(time, RenderTypePlay, complention);
}

void VEProjectRender::previewForTime(double time, const VEFrameComplention& complention)
{
    updateRenderForTime(time, RenderTypeScrub, complention);
}

// Passes the rate gate like play and scrub requests, so a call that comes too soon is dropped. The
// overload with a watermark goes round the gate.
void VEProjectRender::encoderForTime(double time, const VEFrameComplention& complention)
{
    updateRenderForTime(time, RenderTypeExport, complention);
}

// Not limited by the time gate, but still refused without a callback while another request or a
// rebuild holds the ticket.
void VEProjectRender::encoderForTime(double time, const std::shared_ptr<VEWaterMark>& waterMark, bool isNeedYUV,
                                     const VEFrameComplention& complention)
{
    updateRenderForTime(time, RenderTypeExport, waterMark, isNeedYUV, complention);
}

// Drops a request that comes too soon after the last one that passed. With the 0.05 gate, a call
// 0.03 seconds after the mark returns at once and its completion is never called.
void VEProjectRender::updateRenderForTime(double time, int32_t renderType, const VEFrameComplention& complention)
{
    VETimeMarker& marker = VETimeMarker::shared();
    const double limit = (m_playState.load() == 1 && !m_useNormalRefreshRate.load()) ? kSlowGate : kNormalGate;
    if (marker.intervalSinceMark(kUpdateRenderForTime) < limit)
        return;
    // Marked before the ticket is asked for, so a request that is then refused as busy still
    // starts a new interval.
    marker.mark(kUpdateRenderForTime);
    updateRenderForTime(time, renderType, nullptr, false, complention);
}

void VEProjectRender::updateRenderForTime(double time, int32_t renderType,
                                          const std::shared_ptr<VEWaterMark>& waterMark, bool isNeedYUV,
                                          const VEFrameComplention& complention)
{
    // One request at a time is admitted; the others are shed.
    const uint64_t ticket = admitProcessing();
    if (!ticket)
        return;
    std::weak_ptr<VEProjectRender> weak = weak_from_this();
    // Blocks the caller until the chain is built and its sources are started, or until the frame
    // has been put off to wait for pictures.
    syncRunRenderVideoQueue([weak, time, renderType, waterMark, isNeedYUV, complention, ticket] {
        if (auto self = weak.lock())
            self->frameRoad(time, renderType, waterMark, isNeedYUV, complention, ticket, false);
    });
}

// Takes the busy flag whoever holds it. If a frame holds ticket 7 and a rebuild raises 8, the
// frame's later lowerProcessing(7) finds 8 and changes nothing, so the rebuild stays protected
// until it lowers its own.
uint64_t VEProjectRender::raiseProcessing()
{
    const uint64_t ticket = ++m_processingSerial;
    m_processing.store(ticket);
    return ticket;
}

// Succeeds when the flag is 0, meaning idle, and returns 0 when it is not. Tickets are incremented
// before use, so the first one does not clash with that mark. A refused attempt uses up a number,
// which does no harm.
uint64_t VEProjectRender::admitProcessing()
{
    const uint64_t ticket = ++m_processingSerial;
    uint64_t idle = 0;
    return m_processing.compare_exchange_strong(idle, ticket) ? ticket : 0;
}

// Clears the flag if this ticket still owns it, and then runs the waiters. Lowering the same
// ticket twice is harmless, which frameRoad relies on: both its completion and its last line do
// it.
void VEProjectRender::lowerProcessing(uint64_t ticket)
{
    std::vector<std::function<void()>> waiters;
    {
        std::lock_guard<std::mutex> lock(m_idleMutex);
        uint64_t held = ticket;
        // Done under the mutex that callWhenIdle uses for its check. Otherwise a waiter could be
        // added just after the list was taken and be left there with the flag already down.
        if (!m_processing.compare_exchange_strong(held, 0))
            return;
        waiters.swap(m_idleWaiters);
    }
    // Run after the mutex is released, because a waiter may call callWhenIdle again and would lock
    // it twice.
    for (const auto& then : waiters)
        then();
}

// Runs the callback at once on the caller's thread if idle, else later on whichever thread lowers
// the flag.
void VEProjectRender::callWhenIdle(std::function<void()> then)
{
    if (!then)
        return;
    {
        std::lock_guard<std::mutex> lock(m_idleMutex);
        if (m_processing.load() != 0) {
            m_idleWaiters.push_back(std::move(then));
            return;
        }
    }
    // Tickets are given out without this mutex, so a new frame may start between the check and
    // this call. The callback must not count on the render still being idle.
    then();
}

// Ready means that no visible current source lacks a picture. Layers with no source or no reader,
// and readers that are not visible, do not hold it up.
bool VEProjectRender::currentSourcesReady() const
{
    for (const auto& layer : m_layerRenders) {
        const auto source = layer ? layer->currentRender() : nullptr;
        const auto reader = source ? source->sourceReader() : nullptr;
        if (reader && reader->isVisiable() && !reader->localInput())
            return false;
    }
    return true;
}

bool VEProjectRender::isFetchingPictures() const
{
    for (const auto& layer : m_layerRenders)
        for (const auto& node : layer->askedRenders())
            if (const auto reader = node ? node->sourceReader() : nullptr; reader && reader->isFetching())
                return true;
    return false;
}

// Polls until the current sources have pictures or the limit in seconds is used up, and then runs
// the callback on the render queue in either case. If the render is destroyed first, the callback
// is not run.
void VEProjectRender::callWhenSourcesReady(double limit, std::function<void()> then)
{
    if (!then)
        return;
    std::weak_ptr<VEProjectRender> weak = weak_from_this();
    callWhenIdle([weak, limit, then] {
        const auto self = weak.lock();
        if (!self)
            return;
        self->asyncRunRenderVideoQueue([weak, limit, then] {
            const auto render = weak.lock();
            if (!render)
                return;
            // On the queue the layer list cannot change under the check, since rebuilds replace it
            // there too.
            if (limit <= 0 || render->currentSourcesReady()) {
                then();
                return;
            }
            foundation::after(0.01, foundation::DispatchQueue::global(), [weak, limit, then] {
                // Each round takes 0.01 off, so a limit of 0.03 allows about three more tries.
                // Time spent waiting for idle or for the queue is not counted, so the whole wait
                // can last longer.
                if (const auto again = weak.lock())
                    again->callWhenSourcesReady(limit - 0.01, then);
            });
        });
    });
}

// Makes the output the one target of the chain's end, at input 0. With a null output the end keeps
// the targets it had.
void VEProjectRender::attach(const VEMetalImageOutputPtr& end, const VEMetalImageOutputPtr& output)
{
    if (!end || !output)
        return;
    const auto targets = verender::targetsOf(end);
    // Already wired exactly so: leaving it alone saves taking the same connection apart for each
    // frame.
    if (targets.size() == 1 && targets.front() == output && end->textureLocationForTarget(output) == 0)
        return;
    end->removeAllTargets();
    end->addTarget(output, 0);
}

// Lists the readers a scrub or export frame should wait for. With giveUp set, a reader still
// without a picture is remembered and skipped from then on, so one clip that never delivers costs
// a single wait. The remembered list has no lock and is touched on the render queue.
std::vector<std::shared_ptr<VESourceReader>> VEProjectRender::readersWithoutPicture(bool giveUp)
{
    std::vector<std::shared_ptr<VESourceReader>> waiting;
    // Readers are held weakly so that this list does not keep them alive; the entries of destroyed
    // ones are swept out here.
    m_picturesGivenUp.erase(std::remove_if(m_picturesGivenUp.begin(), m_picturesGivenUp.end(),
                                           [](const std::weak_ptr<VESourceReader>& r) { return r.expired(); }),
                            m_picturesGivenUp.end());
    for (const auto& layer : m_layerRenders)
        for (const auto& node : layer->askedRenders()) {
            const auto reader = node ? node->sourceReader() : nullptr;
            if (!reader || !reader->isVisiable())
                continue;
            // A picture that came while the graph was being built is not in
            // it: the frame is built again at once rather than pushing that
            // picture into a source with nothing behind it.
            const auto picture = reader->localInput();
            if (picture) {
                // This applies even after giving up: a picture that arrived but is not the one
                // wired in still calls for another build.
                if (picture != node->wiredPicture())
                    waiting.push_back(reader);
                continue;
            }
            // Checked after the picture itself, so a reader given up earlier is used normally once
            // its picture does arrive.
            const bool givenUp = std::any_of(m_picturesGivenUp.begin(), m_picturesGivenUp.end(),
                                             [&](const std::weak_ptr<VESourceReader>& r) { return r.lock() == reader; });
            if (givenUp)
                continue;
            if (giveUp)
                m_picturesGivenUp.push_back(reader);
            else
                waiting.push_back(reader);
        }
    return waiting;
}

void VEProjectRender::noteUnreadableClips()
{
    // The names are collected before the mutex is taken, so unreadableClips is held up just for
    // the assignment. The list is replaced each time and describes the latest export frame built,
    // not the whole export.
    QStringList names;
    for (const auto& layer : m_layerRenders)
        if (const auto clip = layer->unreadableSource())
            names.append(clip->filePath());
    names.removeDuplicates();
    std::lock_guard lock(m_unreadableMutex);
    m_unreadableClips = names;
}

QStringList VEProjectRender::unreadableClips() const
{
    std::lock_guard lock(m_unreadableMutex);
    return m_unreadableClips;
}

// Runs the callback once, when the last reader has its picture or after kFirstPictureWait seconds,
// whichever is first. The caller makes sure the list is not empty, as an empty one would just sit
// out the full wait.
void VEProjectRender::awaitPictures(const std::vector<std::shared_ptr<VESourceReader>>& readers,
                                    std::function<void()> then)
{
    struct Wait {
        std::atomic<size_t> left{0};
        std::atomic<bool> done{false};
        std::function<void()> then;
    };
    auto wait = std::make_shared<Wait>();
    // The full count is set before any reader is asked, so a reader that answers at once cannot
    // bring it to 0 early. With three readers, the third answer does.
    wait->left = readers.size();
    wait->then = std::move(then);
    // Off the thread that delivered the picture (a decode queue the render
    // queue may be waiting on), and once only.
    auto finish = [wait] {
        // The timer and the last picture may both arrive here; exchange lets the first one through
        // and stops the other.
        if (!wait->done.exchange(true))
            foundation::DispatchQueue::global()->async(wait->then);
    };
    foundation::after(kFirstPictureWait, foundation::DispatchQueue::global(), finish);
    for (const auto& reader : readers)
        reader->whenPictureReady([wait, finish] {
            if (--wait->left == 0)
                finish();
        });
}

// Builds the chain for one time and starts its sources; must run on the render queue. The second
// pass, after waiting for pictures, has awaited set, so clips that still have none are given up
// and no longer waited for.
void VEProjectRender::frameRoad(double time, int32_t renderType, const std::shared_ptr<VEWaterMark>& waterMark,
                                bool isNeedYUV, const VEFrameComplention& given, uint64_t ticket, bool awaited)
{
    // Remembered because rebuilds and screenshots draw at this time.
    m_currentTime = time;
    std::weak_ptr<VEProjectRender> weak = weak_from_this();
    // A source that works synchronously can finish the frame while the road
    // still starts the others: the flag is down before the completion runs,
    // so a request made from it is served.
    VEFrameComplention complention;
    // With no callback given, complention stays empty and the flag is lowered by the last line of
    // this method instead.
    if (given)
        complention = [weak, given, ticket](const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture,
                                            double at) {
            if (const auto self = weak.lock())
                self->lowerProcessing(ticket);
            given(node, texture, at);
        };
    // The time the background and overlay routes report: the render's, when they finish.
    auto renderTimeHander = [weak, complention]() -> VEMetalImageHander {
        if (!complention)
            return {};
        // Each handler made here has its own flag, so the background and the watermark can each
        // report once.
        auto called = std::make_shared<std::atomic<bool>>(false);
        return [weak, complention, called](const VEMetalImageOutputPtr& node, const gpu::TexturePtr& texture) {
            if (called->exchange(true))
                return;
            const auto self = weak.lock();
            complention(node, texture, self ? self->currentTime() : 0.0);
        };
    };

    std::shared_ptr<VEMetalImageInput> background;
    VEMetalImageOutputPtr chain;
    bool exportEnd = false;
    std::vector<std::shared_ptr<VESourceReader>> waiting;
    {
        // Held while the project is read and the nodes are wired, and released before the frame
        // waits or starts, so an edit is not blocked meanwhile.
        VERenderReadLock hold(m_project);
        background = backgroundInput();
        chain = background;
        if (renderType == RenderTypeExport) {
            // The watermark is made into a still clip that lasts the whole project, by the first
            // export frame that brings an image. Later export frames reuse it.
            if (!m_waterMarkRender && waterMark && !waterMark->image().isNull()) {
                auto clip = std::make_shared<VEImageSource>();
                clip->setImage(waterMark->image());
                clip->setStartTime(0);
                clip->setDuration(m_project ? m_project->duration() : 0);
                clip->setBaseFrame(waterMark->fetchFrameWithSize(m_renderSize));
                m_waterMarkRender = VESourceRender::renderForSource(clip, m_renderSize);
            }
            // A YUV export without a watermark needs no overlay: the mix node
            // then takes the picture alone.
            if (!m_waterMarkBlendFilter && (m_waterMarkRender || isNeedYUV)) {
                m_waterMarkBlendFilter = VEMetalImageOutput::create<VEMetalImageTrackMixFilter>();
                // Creation can yield null; the frame then goes on without a mix node and ends at
                // the normal output.
                if (m_waterMarkBlendFilter) {
                    // The mix keeps the render size whatever the size of its inputs.
                    m_waterMarkBlendFilter->setAutoSize(false);
                    m_waterMarkBlendFilter->updateOutputSize(m_renderSize);
                    m_waterMarkBlendFilter->setIsYUVOutput(isNeedYUV);
                    m_waterMarkBlendFilter->setIsSyncCommit(true);
                    if (m_exportColorSpace)
                        m_waterMarkBlendFilter->setYUVColorSpace(*m_exportColorSpace);
                }
            }
        }
        // An export frame through the mix node has a background colour laid
        // under the composed picture by the mix (over is associative), so the
        // layers compose over nothing and the first one is not merged at all.
        // A filter clip runs everything below it through its filters, the background included:
        // a background laid under afterwards would miss them.
        const bool filterShows = m_project
            && std::any_of(m_project->filterSources().begin(), m_project->filterSources().end(),
                           [time](const auto& filter) {
                               // The end is exclusive: a filter with start 2 and duration 3 counts
                               // from 2 up to, but not at, 5.
                               return filter && filter->startTime() <= time
                                   && time < filter->startTime() + filter->duration();
                           });
        // m_backgroundColor is unset while the background is a picture, so pictures go through the
        // layers as usual and just plain, visible colours are laid under by the mix.
        const bool mixUnderlays = renderType == RenderTypeExport && m_waterMarkBlendFilter && m_backgroundColor
            && !m_backgroundIsClear && !filterShows;
        for (const auto& layer : m_layerRenders) {
            layer->setIsPreview(renderType == RenderTypeScrub);
            // True just while nothing has been added above the background. Once a layer has
            // extended the chain, the next one has real content beneath it and must be merged.
            layer->setInputIsClear((m_backgroundIsClear || mixUnderlays) && chain == VEMetalImageOutputPtr(background));
            chain = layer->appendRenderPipelForTime(time, chain);
        }
        // With nothing drawn the mix takes the background picture itself.
        if (m_waterMarkBlendFilter)
            m_waterMarkBlendFilter->setBackgroundColor(
                mixUnderlays && chain != VEMetalImageOutputPtr(background) ? *m_backgroundColor : QColor(0, 0, 0, 0));
        if (renderType == RenderTypeExport) {
            if (m_waterMarkBlendFilter) {
                const VEMetalImageOutputPtr mix = m_waterMarkBlendFilter;
                VEMetalImageOutputPtr overlay =
                    m_waterMarkRender ? m_waterMarkRender->appendRenderPipelForTime(time, nullptr) : nullptr;
                m_waterMarkBlendFilter->enableFirstFrameCheck();
                // The mix waits for its second input just when there is an overlay. Without one
                // the check is turned off, as that frame would never come, and the texture left in
                // the slot is cleared so that it is not drawn again.
                if (overlay)
                    m_waterMarkBlendFilter->enableSecondFrameCheck();
                else {
                    m_waterMarkBlendFilter->disableSecondFrameCheck();
                    m_waterMarkBlendFilter->clearTextureAtIndex(1);
                }
                m_waterMarkBlendFilter->disableThirdFrameCheck();
                // The composed picture belongs at input 0 and the overlay at input 1. Connections
                // that already match are kept from frame to frame.
                const bool wired = chain->textureLocationForTarget(mix) == 0
                    && (!overlay || overlay->textureLocationForTarget(mix) == 1);
                if (!wired) {
                    chain->removeAllTargets();
                    chain->addTarget(mix, 0);
                    if (overlay) {
                        overlay->removeAllTargets();
                        overlay->addTarget(mix, 1);
                    }
                }
                chain = mix;
                // Asking for a watermark or YUV makes the mix the end of the road: it is not
                // attached to m_output, and the result reaches the caller through the completion.
                exportEnd = waterMark || isNeedYUV;
            }
        }
        if (!exportEnd)
            attach(chain, m_output);
        // A scrub or export frame is not given up for a clip that has shown
        // nothing yet (a clip just reached, a cut into the next clip): the
        // frame waits for its first picture, holding the busy flag, and is
        // built again. A clip still without one then is drawn without.
        if (renderType != RenderTypePlay)
            waiting = readersWithoutPicture(awaited);
        // Placed after the layers were appended for this time, so it reports on the sources this
        // frame looked at.
        if (renderType == RenderTypeExport)
            noteUnreadableClips();
    }
    // Returning here leaves the ticket raised, so other timed requests are refused until the
    // second pass is done.
    if (!waiting.empty()) {
        // Passes on the callback as given, not the wrapped one, because frameRoad wraps it again.
        awaitPictures(waiting, [weak, time, renderType, waterMark, isNeedYUV, given, ticket] {
            if (const auto self = weak.lock())
                self->asyncRunRenderVideoQueue([weak, time, renderType, waterMark, isNeedYUV, given, ticket] {
                    if (const auto render = weak.lock())
                        render->frameRoad(time, renderType, waterMark, isNeedYUV, given, ticket, true);
                });
        });
        return;
    }

    // The background is started even under layers, since the chain begins with it. When no layer
    // draws, it is also the end of the chain and completes the frame alone.
    background->processImageWithHander(renderTimeHander());
    if (chain != VEMetalImageOutputPtr(background)) {
        for (const auto& layer : m_layerRenders) {
            switch (renderType) {
            case RenderTypePlay:
                layer->renderWithComplention(complention);
                break;
            case RenderTypeScrub:
                layer->previewWithComplention(complention);
                break;
            default:
                layer->encoderForTime(time, complention);
                break;
            }
        }
    }
    // The overlay is not one of the layers, so it must be started separately or the mix would lack
    // its second input.
    if (renderType == RenderTypeExport && m_waterMarkRender)
        m_waterMarkRender->encoderWithComplention(renderTimeHander());
    // Covers frames whose completion has not run or was not given. If it did run, the ticket is
    // already down and this changes nothing.
    lowerProcessing(ticket);
}

void VEProjectRender::setExportYUVColorSpace(const VEYUVColorSpace& colorSpace)
{
    // Run on the queue so that it cannot change the mix while frameRoad uses it. The value is kept
    // too, for a mix node that is created later.
    syncRunRenderVideoQueue([this, colorSpace] {
        m_exportColorSpace = colorSpace;
        if (m_waterMarkBlendFilter)
            m_waterMarkBlendFilter->setYUVColorSpace(colorSpace);
    });
}

// ---- Rebuilds --------------------------------------------------------------------------------------

VEMetalImageOutputPtr VEProjectRender::chainFrom(int64_t index, double time)
{
    // Wires the layers from index upwards again and reuses the outputs below it. With index 2 and
    // four layers, 0 and 1 keep their nodes while 2 and 3 are appended anew; index 0 rebuilds
    // everything.
    const VEMetalImageOutputPtr background = backgroundInput();
    VEMetalImageOutputPtr chain = background;
    for (size_t i = 0; i < m_layerRenders.size(); ++i) {
        const auto& layer = m_layerRenders[i];
        layer->setIsPreview(false);
        const VEMetalImageOutputPtr kept = layer->output();
        // A layer below the index that has no output yet is appended like the rest, since there is
        // nothing to reuse.
        if (int64_t(i) < index && kept) {
            chain = kept;
        } else {
            layer->setInputIsClear(m_backgroundIsClear && chain == background);
            chain = layer->appendRenderPipelForTime(time, chain);
        }
    }
    return chain;
}

// Common path of the edits: runs the change on the render queue, rewires from the index it returns
// and starts a frame at the current time. Returns after the sources are started, not when the
// frame is finished.
void VEProjectRender::runRebuild(const std::function<int64_t()>& change, Kick, const VEFrameComplention& complention,
                                 bool toScreenShot)
{
    // Raised before entering the queue, so timed requests are refused while the edit waits its
    // turn, and a frame that is still finishing cannot clear the flag.
    const uint64_t ticket = raiseProcessing();
    auto self = shared_from_this();
    syncRunRenderVideoQueue([self, change, complention, toScreenShot, ticket] {
        std::shared_ptr<VEMetalImageInput> background;
        VEMetalImageOutputPtr end;
        double time = 0;
        {
            VERenderReadLock hold(self->m_project);
            // The change may edit m_layerRenders freely, being on the queue and under the
            // project's read lock. No change function means a rebuild from the bottom.
            const int64_t from = change ? change() : 0;
            time = std::max(0.0, self->currentTime());
            background = self->backgroundInput();
            end = self->chainFrom(from, time);
            if (toScreenShot) {
                // A separate end node, made once, takes the rebuilt frame in place of the normal
                // output.
                if (!self->m_screenShotOutput)
                    self->m_screenShotOutput = VEMetalImageOutput::create<VEMetalImageOutput>();
                self->attach(end, self->m_screenShotOutput);
            } else {
                self->attach(end, self->m_output);
            }
        }
        // The background always starts with the layers, so the rebuilt frame completes.
        background->processImageWithHander(verender::onceHander(complention, time));
        if (end != VEMetalImageOutputPtr(background))
            for (const auto& layer : self->m_layerRenders)
                layer->renderWithComplention(complention);
        self->lowerProcessing(ticket);
    });
}

void VEProjectRender::update()
{
    updateBackground();
    updateWithComplention(nullptr);
}

void VEProjectRender::updateWithComplention(const VEFrameComplention& complention)
{
    // Matches layers to the project's tracks by track identity, so layers that remain keep their
    // state. The new list follows the track order, and layers whose track has gone are dropped.
    runRebuild(
        [this]() -> int64_t {
            std::vector<std::shared_ptr<VELayerRender>> layers;
            VETrackList tracks = m_project ? m_project->tracks() : VETrackList();
            for (const auto& track : tracks) {
                std::shared_ptr<VELayerRender> kept;
                for (const auto& layer : m_layerRenders)
                    if (layer->trackItem() == track) {
                        kept = layer;
                        break;
                    }
                if (!kept) {
                    kept = VELayerRender::renderForProject(m_project, uint64_t(track->trackIndex()), m_renderSize);
                    // A new layer starts without the playback settings, which have to be copied in
                    // as setProject does for a fresh list.
                    kept->setFps(m_fps);
                    kept->setRate(m_rate);
                    kept->setSupportOperationSourceType(m_supportOperationSourceType);
                }
                layers.push_back(kept);
            }
            m_layerRenders = layers;
            for (const auto& layer : m_layerRenders)
                layer->updateSources();
            // Tracks may have moved anywhere, so nothing in the old chain can be reused.
            return 0;
        },
        Kick::A, complention);
}

void VEProjectRender::reloadSources()
{
    // Finished before update() begins, so the rebuild wires the reloaded sources.
    syncRunRenderVideoQueue([this] {
        for (const auto& layer : m_layerRenders)
            layer->reloadSources();
    });
    update();
}

void VEProjectRender::updateLayer(int64_t index, const VEFrameComplention& complention)
{
    runRebuild(
        [this, index]() -> int64_t {
            // A negative index starts at the first layer; one past the end refreshes none.
            for (size_t i = size_t(std::max<int64_t>(0, index)); i < m_layerRenders.size(); ++i)
                m_layerRenders[i]->updateSources();
            return index;
        },
        Kick::A, complention);
}

void VEProjectRender::updateForInsertLayer(int64_t index, const VEFrameComplention& complention)
{
    runRebuild(
        [this, index]() -> int64_t {
            auto layer = VELayerRender::renderForProject(m_project, uint64_t(std::max<int64_t>(0, index)), m_renderSize);
            layer->setFps(m_fps);
            layer->setRate(m_rate);
            layer->setSupportOperationSourceType(m_supportOperationSourceType);
            // The position is clamped into the list: with three layers, index 5 appends at 3 and
            // index -1 inserts at 0.
            const size_t at = std::min(size_t(std::max<int64_t>(0, index)), m_layerRenders.size());
            m_layerRenders.insert(m_layerRenders.begin() + at, layer);
            return index;
        },
        Kick::B, complention);
}

void VEProjectRender::updateForDeleteLayer(int64_t index, const VEFrameComplention& complention)
{
    runRebuild(
        [this, index]() -> int64_t {
            // An index outside the list removes nothing, but the rebuild still runs.
            if (index >= 0 && size_t(index) < m_layerRenders.size())
                m_layerRenders.erase(m_layerRenders.begin() + index);
            // Layers that stood above the removed one are rewired onto what lies below. Deleting 1
            // of four keeps layer 0 and appends the former 2 and 3 again.
            return index;
        },
        Kick::B, complention);
}

// Returns the index of the first layer that claims the change, or 0, a full rebuild, if none does.
int64_t VEProjectRender::layerIndexClaiming(const std::function<bool(VELayerRender&)>& claims)
{
    int64_t found = -1;
    // The claim is tested first on purpose: it also updates the layer. With the two conditions
    // swapped, layers after the first match would be skipped and keep their old sources.
    for (const auto& layer : m_layerRenders)
        if (claims(*layer) && found < 0)
            found = layer->layerIndex();
    return found < 0 ? 0 : found;
}

void VEProjectRender::updateSource(const std::shared_ptr<VESource>& source, const VEFrameComplention& complention)
{
    runRebuild([this, source] { return layerIndexClaiming([&](VELayerRender& l) { return l.updateForSource(source); }); },
               Kick::B, complention);
}

void VEProjectRender::updateSourceID(const QString& sourceID, const VEFrameComplention& complention)
{
    runRebuild(
        [this, sourceID] {
            return layerIndexClaiming([&](VELayerRender& l) { return l.updateForSourceID(sourceID); });
        },
        Kick::B, complention);
}

void VEProjectRender::updateForDeleteSource(const std::shared_ptr<VESource>& source,
                                            const VEFrameComplention& complention)
{
    // A deletion needs no path of its own: the layers are asked about the source as for any
    // change.
    updateSource(source, complention);
}

void VEProjectRender::updateForAddSource(const std::shared_ptr<VESource>& source,
                                         const VEFrameComplention& complention)
{
    // Works like updateSource, except that the final flag sends the rebuilt frame to the
    // screenshot output and not to the view.
    runRebuild([this, source] { return layerIndexClaiming([&](VELayerRender& l) { return l.updateForSource(source); }); },
               Kick::B, complention, true);
}

// ---- Other -------------------------------------------------------------------------------------------

void VEProjectRender::clear()
{
    // On the render queue, as every other change to the layers: a frame in
    // flight there finishes with the layers it is reading.
    syncRunRenderVideoQueue([this] {
        for (const auto& layer : m_layerRenders)
            layer->clear();
        m_layerRenders.clear();
    });
}

// Draws the current time at the project's full size, hands over the picture and then restores the
// render size. The ticket is held until the picture is done, so timed requests are refused
// meanwhile.
void VEProjectRender::screenShotWithComplention(const std::function<void(const QImage&)>& complention)
{
    const uint64_t ticket = raiseProcessing();
    auto self = shared_from_this();
    syncRunRenderVideoQueue([self, complention, ticket] {
        const QSizeF remembered = self->m_renderSize;
        const QSizeF full = videoSizeOf(self->m_project);
        // A project without a video size is shot at the size in use.
        self->setRenderSize(isZero(full) ? remembered : full);
        std::shared_ptr<VEMetalImageInput> background;
        VEMetalImageOutputPtr chain;
        {
            VERenderReadLock hold(self->m_project);
            // The chain starts from nothing here, not from the background, so the layers are drawn
            // without it. The background stands in just when no layer gives a node.
            for (const auto& layer : self->m_layerRenders)
                chain = layer->appendRenderPipelForTime(self->currentTime(), chain);
            if (!chain) {
                background = self->backgroundInput();
                chain = background;
            }
            self->attach(chain, self->m_output);
        }
        std::weak_ptr<VEProjectRender> weak = self;
        auto called = std::make_shared<std::atomic<bool>>(false);
        auto done = [weak, complention, remembered, called, ticket](const VEMetalImageOutputPtr& node,
                                                            const gpu::TexturePtr& texture, double) {
            // The callback is passed to each layer below and may be reached more than once; the
            // first call counts.
            if (called->exchange(true))
                return;
            if (complention && node)
                complention(node->imageWithTexture(texture));
            // The size is put back on the render queue before the ticket is lowered, so the next
            // admitted frame is not built at screenshot size.
            if (auto render = weak.lock()) {
                render->syncRunRenderVideoQueue([render, remembered] { render->setRenderSize(remembered); });
                render->lowerProcessing(ticket);
            }
        };
        // background is set just when no layer produced a node, so exactly one of the two routes
        // is started.
        if (background)
            background->processImageWithHander(verender::onceHander(done, 0));
        else
            for (const auto& layer : self->m_layerRenders)
                layer->previewWithComplention(done);
    });
}

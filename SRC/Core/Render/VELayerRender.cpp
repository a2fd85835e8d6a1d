/*
 * Turns one track and a point in time into a linked graph of image nodes, then asks the clip nodes
 * in that graph for their pictures. A change of time re-selects the previous, current and next
 * clip, and render nodes are carried over by source ID where their clip is still among the three.
 * A build wires the current clip, alone or with a neighbour, into the transition node, and lays
 * that node's picture over the input. Requests for pictures use the same windows() result as the
 * build, so the graph has to be built for the same time first. Selection, nodes and time are
 * shared state under one recursive mutex.
 */
#include "Core/Render/VELayerRender.h"
#include "platform/foundation/FileNames.h"

#include "Core/Metal/VEMetalImageOutput.h"
#include "Core/Parameters/VEBackgroundFilter.h"
#include "Core/Parameters/VERenderParameter.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETransformParameter.h"
#include "Core/Project/VETransitionParameter.h"
#include "Core/Render/VEMetalImageTransitionFilter.h"
#include "Core/Render/VEMetalImageTwoMergeFilter.h"
#include "Core/Render/VERenderReadLock.h"
#include "Core/Render/VESourceRender.h"

#include <QFile>

#include <QHash>

#include <cerrno>
#include <cmath>

#include <sys/stat.h>

namespace {

using Lock = std::lock_guard<std::recursive_mutex>;

// A transition between two clips is stored as the earlier clip's tail and
// the later clip's head; they meet when the clips lie closer than this.
constexpr double kPartnerGap = 0.1;

// A hidden transition counts as none, so windows() opens no window for it. head picks the
// transition at the clip's start, otherwise the one at its end is taken.
std::shared_ptr<VETransition> visibleTransition(const VESource& source, bool head)
{
    const auto parameter = source.transitionParameter();
    if (!parameter)
        return nullptr;
    auto transition = head ? parameter->headTransition() : parameter->tailTransition();
    return transition && !transition->isHidden() ? transition : nullptr;
}

// 0 stands for no clip, no parameter or no transition. windows() compares the result with the
// current clip's type to tell whether two neighbours share one transition.
int32_t transitionTypeOf(const VESource* source, bool head)
{
    if (!source || !source->transitionParameter())
        return 0;
    const auto parameter = source->transitionParameter();
    const auto transition = head ? parameter->headTransition() : parameter->tailTransition();
    return transition ? transition->transitionType() : 0;
}

// A single-picture type placed on one clip alone runs over the whole window.
bool runsFullRange(const VETransition& transition)
{
    const int type = transition.transitionType();
    return !VESource::isBlendTransition(type) && transition.sourceLocationType() == 0
        && (!VESource::isSupportReverseOrder(type) || VESource::isOnlyLastTransition(type));
}

// A window without length counts as finished: a duration of 0 gives 1.0 instead of a division by
// zero. The result is not clamped, so part has to lie within whole.
double ratio(double part, double whole)
{
    return whole > 0 ? part / whole : 1.0;
}

} // namespace

// Every entry takes the project's read lock before the layer's own mutex.
// The project render calls in holding the read lock; a layer that held its
// mutex while it waited for the read lock would deadlock against it as soon
// as an edit queues for the exclusive hold, which keeps new readers out.
class VELayerRender::Hold {
public:
    // m_read is declared before m_lock, so it is built first and destroyed last; swapping the two
    // members would turn the lock order round. Methods here call each other while a Hold is alive,
    // so a thread takes both again: the recursive mutex allows that, and VERenderReadLock has to
    // allow it too.
    Hold(VELayerRender& layer, const std::shared_ptr<VEProject>& project)
        : m_read(project)
        , m_lock(layer.m_mutex)
    {
    }
    // The argument is evaluated before either member is built, so trackProject() has already let
    // go of the mutex when the wait for the read lock begins.
    explicit Hold(VELayerRender& layer)
        : Hold(layer, layer.trackProject())
    {
    }

private:
    VERenderReadLock m_read;
    Lock m_lock;
};

std::shared_ptr<VEProject> VELayerRender::trackProject()
{
    Lock lock(m_mutex);
    return m_trackItem ? m_trackItem->project() : nullptr;
}

VELayerRender::VELayerRender() = default;
VELayerRender::~VELayerRender() = default;

std::vector<std::shared_ptr<VELayerRender>> VELayerRender::rendersForProject(const std::shared_ptr<VEProject>& project,
                                                                             const QSizeF& renderSize)
{
    std::vector<std::shared_ptr<VELayerRender>> layers;
    if (!project)
        return layers;
    VETrackList tracks;
    {
        VERenderReadLock hold(project);
        // The list is copied under the read lock and walked after its release; renderForTrackItem
        // takes the locks it needs for each track.
        tracks = project->tracks();
    }
    for (const auto& track : tracks)
        layers.push_back(renderForTrackItem(track, renderSize));
    return layers;
}

// The size is set before the track, because setTrackItem makes the clip nodes at once and
// makeRender hands them the size held at that moment. A null track gives a layer that selects
// nothing.
std::shared_ptr<VELayerRender> VELayerRender::renderForTrackItem(const std::shared_ptr<VETrackItem>& track,
                                                                 const QSizeF& renderSize)
{
    auto layer = std::make_shared<VELayerRender>();
    layer->setRenderSize(renderSize);
    layer->setTrackItem(track);
    return layer;
}

std::shared_ptr<VELayerRender> VELayerRender::renderForProject(const std::shared_ptr<VEProject>& project,
                                                               uint64_t layerIndex, const QSizeF& renderSize)
{
    auto layer = std::make_shared<VELayerRender>();
    std::shared_ptr<VETrackItem> track;
    if (project) {
        VERenderReadLock hold(project);
        if (layerIndex < project->tracks().size())
            track = project->tracks()[layerIndex];
    }
    if (track)
        layer->setTrackItem(track);
    // If a track was found its clip nodes exist by now, and setRenderSize passes the size on to
    // them and to the transition node. Without a track the size is just stored.
    layer->setRenderSize(renderSize);
    return layer;
}

// The read lock is taken on the new track's project, as that is the model about to be read. A null
// track leaves the layer with no clips and no clip nodes.
void VELayerRender::setTrackItem(const std::shared_ptr<VETrackItem>& track)
{
    const Hold hold(*this, track ? track->project() : nullptr);
    if (track == m_trackItem) {
        updateSources();
        return;
    }
    m_trackItem = track;
    reloadSources();
}

void VELayerRender::setCurrentTime(double time)
{
    const Hold hold(*this);
    m_currentTime = time;
    updateSources();
}

// Live nodes get the size now, nodes made later get it from makeRender. The merge node is not
// touched here: it takes m_renderSize at the next graph build.
void VELayerRender::setRenderSize(const QSizeF& size)
{
    const Hold hold(*this);
    m_renderSize = size;
    for (const auto& node : {m_preRender, m_currentRender, m_nextRender})
        if (node)
            node->setRenderSize(size);
    if (m_transformFilter)
        m_transformFilter->updateOutputSize(size);
}

void VELayerRender::setFps(double fps)
{
    const Hold hold(*this);
    m_fps = fps;
    for (const auto& node : {m_preRender, m_currentRender, m_nextRender})
        if (node)
            node->setFps(fps);
}

void VELayerRender::setRate(double rate)
{
    const Hold hold(*this);
    m_rate = rate;
    for (const auto& node : {m_preRender, m_currentRender, m_nextRender})
        if (node)
            node->setRate(rate);
}

void VELayerRender::setIsPreview(bool preview)
{
    const Hold hold(*this);
    m_isPreview = preview;
    for (const auto& node : {m_preRender, m_currentRender, m_nextRender})
        if (node)
            node->setIsPreview(preview);
}

int64_t VELayerRender::layerIndex() const
{
    return m_trackItem ? m_trackItem->trackIndex() : 0;
}

namespace {

// Something lies at the path that is no file (a FIFO, a device, a folder, a
// link that loops): refused before it is opened. Nothing there, or a link to
// nothing, is a missing file.
bool holdsNoFile(const QString& path)
{
    const QByteArray local = foundation::fileSystemName(path);
    struct stat info {};
    if (local.isEmpty() || ::lstat(local.constData(), &info) != 0)
        return false;
    // The name itself exists, so a failure here comes from following it: a link that loops gives
    // ELOOP and is refused, a link whose target is gone gives ENOENT and counts as missing.
    if (::stat(local.constData(), &info) != 0)
        return errno == ELOOP;
    return !S_ISREG(info.st_mode);
}

} // namespace

// Text and filter clips pass without a file; other kinds need a path and a file that exists.
// selectSources skips a clip that fails here, so a neighbour is looked for beyond it.
bool VELayerRender::canVisibleWithSource(const VESource& source) const
{
    if (source.hidden())
        return false;
    const int32_t kind = source.sourceType();
    if (kind != VESourceTypeText && kind != VESourceTypeFilter
        && (!source.isFileExist() || source.filePath().isEmpty()))
        return false;
    if (m_supportOperationSourceType == 1 && !source.isClipSource())
        return false;
    return true;
}

// Walks the track's clips and relies on getting them by start time, since it stops at the first
// one that starts after the time. With clips 0-4, 4-8 and 8-12 s, a time of 5 gives the first as
// previous, the second as current and the third as next. Without a track, a project or a visible
// track, nothing is selected.
void VELayerRender::selectSources()
{
    m_preSource = m_currentSource = m_nextSource = m_refusedSource = nullptr;
    if (!m_trackItem)
        return;
    const auto project = m_trackItem->project();
    if (!project)
        return;
    VERenderReadLock hold(project);
    if (!m_trackItem->isVisible())
        return;
    const double T = m_currentTime;
    for (const auto& clip : project->fetchSourcesAtTrackIndex(m_trackItem->trackIndex())) {
        if (clip && !canVisibleWithSource(*clip)) {
            if (!clip->hidden() && clip->startTime() <= T && T < clip->endTime() && holdsNoFile(clip->filePath()))
                m_refusedSource = clip;
            continue;
        }
        if (!clip)
            continue;
        const double s = clip->startTime();
        const double e = clip->endTime();
        // The end is exclusive and the start inclusive, so at 8 s the clip 4-8 is already the
        // previous one and the clip 8-12 is current. Later matches overwrite earlier ones: of two
        // overlapping clips the later in the list becomes current.
        if (T >= e)
            m_preSource = clip;
        else if (s <= T)
            m_currentSource = clip;
        else {
            m_nextSource = clip;
            break;
        }
    }
}

// withPreview decides whether the preview flag is given to the factory or set on the finished
// node; either way the node ends up with the layer's flag, size, fps and rate. Null is returned
// when there is no clip or no node could be made.
std::shared_ptr<VESourceRender> VELayerRender::makeRender(const std::shared_ptr<VESource>& source,
                                                          bool withPreview) const
{
    if (!source)
        return nullptr;
    auto node = withPreview ? VESourceRender::renderForSource(source, m_renderSize, m_isPreview)
                            : VESourceRender::renderForSource(source, m_renderSize);
    if (!node)
        return nullptr;
    if (!withPreview)
        node->setIsPreview(m_isPreview);
    node->setFps(m_fps);
    node->setRate(m_rate);
    return node;
}

// Keeps an existing node, so its links survive from one build to the next; reloadSources resets
// the pointer first to get a new one. Creation can fail, and buildTransition checks for that.
void VELayerRender::ensureTransitionNode()
{
    if (m_transformFilter)
        return;
    m_transformFilter = VEMetalImageOutput::create<VEMetalImageTransitionFilter>();
    if (m_transformFilter) {
        m_transformFilter->setAutoSize(false);
        m_transformFilter->updateOutputSize(m_renderSize);
    }
}

// Makes new nodes for the three clips and a new transition node, without reusing what was there.
// Node times count from the clip's own start: at 5 s a clip that starts at 4 s is set to 1 s.
void VELayerRender::reloadSources()
{
    const Hold hold(*this);
    selectSources();
    m_transformFilter.reset();
    ensureTransitionNode();
    auto make = [&](const std::shared_ptr<VESource>& clip) {
        auto node = makeRender(clip, false);
        if (node)
            node->setCurrentTime(m_currentTime - clip->startTime());
        return node;
    };
    m_preRender = make(m_preSource);
    m_currentRender = make(m_currentSource);
    m_nextRender = make(m_nextSource);
    if (m_currentRender)
        m_currentRender->resetSource();
}

// Re-selects for the current time but keeps the nodes of clips that stay selected. When playback
// moves from one clip to the next, the node that was next becomes current rather than being made
// again.
void VELayerRender::updateSources()
{
    const Hold hold(*this);
    QHash<QString, std::shared_ptr<VESourceRender>> existing;
    for (const auto& node : {m_preRender, m_currentRender, m_nextRender})
        if (node && node->source())
            existing.insert(node->source()->sourceID(), node);
    selectSources();
    auto take = [&](const std::shared_ptr<VESource>& clip) -> std::shared_ptr<VESourceRender> {
        if (!clip)
            return nullptr;
        // take() removes the node from the table, so it serves one slot and whatever is left in
        // the table afterwards belongs to clips no longer selected.
        std::shared_ptr<VESourceRender> node = existing.take(clip->sourceID());
        if (node) {
            node->setRenderSize(m_renderSize);
            node->setIsPreview(m_isPreview);
        } else {
            node = makeRender(clip, true);
        }
        if (node)
            node->setCurrentTime(m_currentTime - clip->startTime());
        return node;
    };
    m_preRender = take(m_preSource);
    m_currentRender = take(m_currentSource);
    m_nextRender = take(m_nextSource);
    if (m_currentRender)
        m_currentRender->updateSource();
    // Nodes that found no slot are told to free their source here, as the layer gives up its last
    // pointer to them on return.
    for (const auto& node : existing)
        if (node)
            node->freeSource();
}

// held is worked out before updateSources, which replaces the three selected clips. The comparison
// is by object, while updateForSourceID compares IDs.
bool VELayerRender::updateForSource(const std::shared_ptr<VESource>& source)
{
    const Hold hold(*this);
    const bool held = source && (source == m_preSource || source == m_currentSource || source == m_nextSource);
    updateSources();
    return held;
}

bool VELayerRender::updateForSourceID(const QString& sourceID)
{
    const Hold hold(*this);
    bool held = false;
    for (const auto& clip : {m_preSource, m_currentSource, m_nextSource})
        if (clip && clip->sourceID() == sourceID)
            held = true;
    updateSources();
    return held;
}

// The track, the time and the transition and merge nodes stay, so a later updateSources selects
// again and makes new clip nodes.
void VELayerRender::clear()
{
    const Hold hold(*this);
    m_preSource = m_currentSource = m_nextSource = nullptr;
    for (const auto& node : {m_preRender, m_currentRender, m_nextRender})
        if (node)
            node->freeSource();
    m_preRender = m_currentRender = m_nextRender = nullptr;
}

// Track types 1 and 3 draw. For other types the graph build returns its input unchanged and no
// node is asked for a picture.
bool VELayerRender::trackDraws() const
{
    if (!m_trackItem)
        return false;
    const int64_t kind = m_trackItem->trackType();
    return kind == 1 || kind == 3;
}

// Example: for a 10 s clip with a 2 s tail, clip time 9 lies past 10 - 2 = 8, so tail is set and u
// is 1. Short clips can have head and tail set together; buildTransition and askedRenders then
// both follow the head.
VELayerRender::Windows VELayerRender::windows() const
{
    Windows w;
    if (!m_currentSource)
        return w;
    const VESource& clip = *m_currentSource;
    w.clipTime = m_currentTime - clip.startTime();
    w.t = float(w.clipTime);
    const double d = clip.duration();
    const auto head = visibleTransition(clip, true);
    const auto tail = visibleTransition(clip, false);
    if (tail && w.t >= d - tail->duration()) {
        w.tail = true;
        w.u = float(w.t - (d - tail->duration()));
    }
    w.head = head && w.t <= head->duration();
    if (w.head)
        w.blend = VESource::isBlendTransition(head->transitionType())
            || (w.tail && VESource::isBlendTransition(tail->transitionType()));
    else if (w.tail)
        w.blend = VESource::isBlendTransition(tail->transitionType());
    // The previous clip is a partner when its tail has the same type and the two clips nearly
    // touch: an end at 5.0 and a start at 5.05 qualify, a start at 5.2 does not.
    if (head && m_preSource)
        w.headPartner = transitionTypeOf(m_preSource.get(), false) == head->transitionType()
            && std::fabs(clip.startTime() - m_preSource->endTime()) < kPartnerGap;
    if (tail && m_nextSource)
        w.tailPartner = transitionTypeOf(m_nextSource.get(), true) == tail->transitionType()
            && std::fabs(m_nextSource->startTime() - clip.endTime()) < kPartnerGap;
    return w;
}

// One Hold spans both steps, so no other thread can move the time between the selection and the
// build.
VEMetalImageOutputPtr VELayerRender::appendRenderPipelForTime(double time, const VEMetalImageOutputPtr& input)
{
    const Hold hold(*this);
    setCurrentTime(time);
    return appendRenderPipelForInput(input);
}

// Index 0 fills the transition node's first side, any other index the second. m_transformFilter is
// used unchecked, so the caller must have made sure it exists. Without a transform parameter the
// opacity is 1.0, and without a background the colour stays a default QColor.
void VELayerRender::setSideParameters(const VESource& source, int index)
{
    QColor colour;
    if (const auto parameter = source.renderParameter())
        if (const auto& background = parameter->backgroundFilter())
            colour = background->color();
    const double alpha = source.transformParameter() ? source.transformParameter()->opacity() : 1.0;
    if (index == 0) {
        m_transformFilter->setFirstImageCenter(QPointF(0.5, 0.5));
        m_transformFilter->setFirstImageSize(QSizeF(1, 1));
        m_transformFilter->setFirstColor(colour);
        m_transformFilter->setFirstAlpha(alpha);
    } else {
        m_transformFilter->setSecondImageCenter(QPointF(0.5, 0.5));
        m_transformFilter->setSecondImageSize(QSizeF(1, 1));
        m_transformFilter->setSecondColor(colour);
        m_transformFilter->setSecondAlpha(alpha);
    }
}

VEMetalImageOutputPtr VELayerRender::clipOutput(const std::shared_ptr<VESourceRender>& node, double clipTime)
{
    return node ? node->appendRenderPipelForTime(clipTime, nullptr) : nullptr;
}

// Chooses one of the arrangements 'A' to 'G' and wires the transition node for it. The caller must
// have checked m_currentSource. Even outside a transition the clip passes through this node, with
// type 0.
VEMetalImageOutputPtr VELayerRender::buildTransition()
{
    ensureTransitionNode();
    const auto transition = std::static_pointer_cast<VEMetalImageOutputProtocal>(m_transformFilter);
    if (!transition)
        return nullptr;
    const Windows w = windows();
    const VESource& clip = *m_currentSource;
    const auto head = visibleTransition(clip, true);
    const auto tail = visibleTransition(clip, false);

    // Wires one picture to slot k and clears the other slot, so a picture left there by an earlier
    // pair is not shown. Links are remade only when the target is not already at k.
    auto single = [&](const VEMetalImageOutputPtr& out, int64_t k) {
        m_transformFilter->clearTextureAtIndex(k == 0 ? 1 : 0);
        if (out && out->textureLocationForTarget(transition) != k) {
            out->removeAllTargets();
            out->addTarget(transition, k);
        }
    };
    auto pair = [&](const VEMetalImageOutputPtr& first, const VEMetalImageOutputPtr& second) {
        if (!first || !second)
            return;
        if (first->textureLocationForTarget(transition) == 0 && second->textureLocationForTarget(transition) == 1)
            return;
        first->removeAllTargets();
        second->removeAllTargets();
        first->addTarget(transition, 0);
        second->addTarget(transition, 1);
    };
    // The checks are on for exactly the slots that the chosen arrangement fills.
    auto checks = [&](bool first, bool second) {
        first ? m_transformFilter->enableFirstFrameCheck() : m_transformFilter->disableFirstFrameCheck();
        second ? m_transformFilter->enableSecondFrameCheck() : m_transformFilter->disableSecondFrameCheck();
    };
    const double t = w.t;
    const double at = w.clipTime;
    if (w.head) {
        const double hd = head->duration();
        // A shared transition runs from 0 to 1 over two clips, and the head is its second half:
        // 0.5 s into a 1 s head gives 0.75. A type that runs over the full range gives 0.5 there.
        const double progress = runsFullRange(*head) ? ratio(t, hd) : 0.5 + 0.5 * ratio(t, hd);
        m_transformFilter->setTransitionType(head->transitionType());
        m_transformFilter->setAspect(progress);
        if (!w.blend) {
            m_arrangement = 'B';
            setSideParameters(clip, 0);
            single(clipOutput(m_currentRender, at), 0);
            checks(true, false);
        } else if (w.headPartner && m_preRender) {
            m_arrangement = 'C';
            setSideParameters(*m_preSource, 0);
            setSideParameters(clip, 1);
            // The previous clip is past its end at this time, so it is read at its full duration
            // while the current clip moves on.
            auto previous = clipOutput(m_preRender, m_preSource->duration());
            pair(previous, clipOutput(m_currentRender, at));
            checks(true, true);
        } else {
            m_arrangement = 'D';
            setSideParameters(clip, 1);
            single(clipOutput(m_currentRender, at), 1);
            checks(false, true);
        }
    } else if (w.tail) {
        const double td = tail->duration();
        const float part = float(ratio(w.u, td));
        m_transformFilter->setTransitionType(tail->transitionType());
        if (!w.blend) {
            m_arrangement = 'E';
            m_transformFilter->setAspect(runsFullRange(*tail) ? part : 0.5 * part);
            setSideParameters(clip, 0);
            single(clipOutput(m_currentRender, at), 0);
            checks(true, false);
        } else if (w.tailPartner && m_nextRender) {
            m_arrangement = 'F';
            // The tail is the first half of the run: 0.5 s into a 1 s tail gives 0.25, and the
            // next clip's head goes on from 0.5. That clip has not started yet, so it is read at
            // 0.
            m_transformFilter->setAspect(0.5 * ratio(w.u, td));
            setSideParameters(clip, 0);
            setSideParameters(*m_nextSource, 1);
            auto current = clipOutput(m_currentRender, at);
            pair(current, clipOutput(m_nextRender, 0));
            checks(true, true);
        } else {
            m_arrangement = 'G';
            m_transformFilter->setAspect(0.5 * ratio(w.u, td));
            setSideParameters(clip, 0);
            single(clipOutput(m_currentRender, at), 0);
            checks(true, false);
        }
    } else {
        m_arrangement = 'A';
        m_transformFilter->setTransitionType(0);
        setSideParameters(clip, 0);
        single(clipOutput(m_currentRender, at), 0);
        checks(true, false);
    }
    return transition;
}

// m_output starts as the input, so an early return hands the picture below through unchanged. A
// filter clip gives the input to its own node instead of being merged over it.
VEMetalImageOutputPtr VELayerRender::appendRenderPipelForInput(const VEMetalImageOutputPtr& input)
{
    const Hold hold(*this);
    m_input = input;
    m_output = input;
    m_arrangement = 0;
    if (!trackDraws())
        return m_output;
    if (!m_currentSource || !m_currentRender || !m_currentSource->isFileExist() || m_currentRender->isUnreadable()
        || m_currentRender->isMissingFile() || m_currentSource->sourceType() == VESourceTypeFilter) {
        if (m_currentSource && m_currentRender && m_currentSource->sourceType() == VESourceTypeFilter)
            m_output = m_currentRender->appendRenderPipelForTime(m_currentTime - m_currentSource->startTime(), input);
        return m_output;
    }
    const VEMetalImageOutputPtr picture = buildTransition();
    if (!picture)
        return m_output;
    if (!input) {
        m_output = picture;
        return m_output;
    }
    // Made on the first build that has an input, then kept for later ones. If it cannot be made,
    // the input alone is the output.
    if (!m_blendFilter)
        m_blendFilter = VEMetalImageOutput::create<VEMetalImageTwoMergeFilter>();
    if (!m_blendFilter)
        return m_output;
    m_blendFilter->setAutoSize(false);
    m_blendFilter->updateOutputSize(m_renderSize);
    m_blendFilter->enableFirstFrameCheck();
    m_blendFilter->enableSecondFrameCheck();
    m_blendFilter->disableThirdFrameCheck();
    m_blendFilter->setLowerIsClear(m_inputIsClear);
    const auto merge = std::static_pointer_cast<VEMetalImageOutputProtocal>(m_blendFilter);
    // Slot 0 is the lower picture and slot 1 the layer's own. Both are relinked when either is out
    // of place, as a partial relink could leave an old target attached.
    if (input->textureLocationForTarget(merge) != 0 || picture->textureLocationForTarget(merge) != 1) {
        input->removeAllTargets();
        picture->removeAllTargets();
        input->addTarget(merge, 0);
        picture->addTarget(merge, 1);
    }
    m_output = merge;
    return m_output;
}

// A time within 1 ms of the held one does not re-select, so the present clips and nodes are used
// as they are.
void VELayerRender::renderForTime(double time, const VEFrameComplention& complention)
{
    const Hold hold(*this);
    if (std::fabs(time - m_currentTime) > 0.001)
        setCurrentTime(time);
    render(0, complention);
}

std::shared_ptr<VESource> VELayerRender::unreadableSource()
{
    const Hold hold(*this);
    if (!trackDraws())
        return nullptr;
    if (m_refusedSource)
        return m_refusedSource;
    if (!m_currentSource || !m_currentRender || !m_currentRender->isUnreadable())
        return nullptr;
    return m_currentSource;
}

// Must mirror buildTransition: two nodes for the arrangements 'C' and 'F', in slot order, and the
// current one alone otherwise. A partner that is wired but not asked would leave the transition
// node without its second picture.
std::vector<std::shared_ptr<VESourceRender>> VELayerRender::askedRenders()
{
    const Hold hold(*this);
    if (!trackDraws() || !m_currentSource || !m_currentRender || m_currentSource->sourceType() == VESourceTypeFilter
        || m_currentRender->isUnreadable() || m_currentRender->isMissingFile())
        return {};
    const Windows w = windows();
    if (w.head && w.blend && w.headPartner && m_preRender)
        return {m_preRender, m_currentRender};
    if (!w.head && w.tail && w.blend && w.tailPartner && m_nextRender)
        return {m_currentRender, m_nextRender};
    return {m_currentRender};
}

// Nothing is called back when no node is to be asked, so a caller must not wait for complention in
// that case.
void VELayerRender::render(int32_t mode, const VEFrameComplention& complention)
{
    std::vector<std::shared_ptr<VESourceRender>> asked;
    double time = 0;
    {
        // The locks end with this block, so the nodes are asked without them. The copied pointers
        // keep the nodes alive even if another thread re-selects meanwhile.
        const Hold hold(*this);
        asked = askedRenders();
        if (asked.empty())
            return;
        time = m_currentTime;
    }
    // One callback for every asked node: the layer's completion runs once,
    // for whichever node completes the frame.
    const VEMetalImageHander shared = verender::onceHander(complention, time);
    for (const auto& node : asked) {
        switch (mode) {
        case 0:
            node->renderWithComplention(shared);
            break;
        case 1:
            node->previewWithComplention(shared);
            break;
        default:
            node->encoderWithComplention(shared);
            break;
        }
    }
}

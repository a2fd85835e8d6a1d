/*
 * Joins the preview, the edit strip and the timeline into one editor and keeps them in step on one
 * project, one selection and one playhead time. Panes report through the delegate methods and the
 * strip's handlers; edits go on to VEProjectEditManager or to the project, and the results are
 * passed to the panes. m_currentSources is the selection the strip's buttons act on, so it is
 * checked against the project before an edit button uses it. Unsaved changes are found by
 * comparing the project's dictionary with the copy taken in markSaved.
 */
#include "Core/Player/VEEditViewController.h"

#include "Core/Export/VESourceAudioSeparation.h"
#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VEEditViewCenterToolView.h"
#include "Core/Project/VEAudioSource.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceInfo.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VEVideoSource.h"
#include "platform/foundation/Log.h"

#include <QFileInfo>
#include <QPointer>
#include <QResizeEvent>

#include <algorithm>
#include <iterator>

namespace {
// Set while a sound separation runs anywhere in the process; main thread only.
bool g_separatingAudio = false;

// The edit service and the timeline use std::vector while the preview uses QList, so lists are
// copied at that border, here and in toVector.
template <class T>
QList<T> toQList(const std::vector<T>& list)
{
    return QList<T>(list.begin(), list.end());
}

template <class T>
std::vector<T> toVector(const QList<T>& list)
{
    return std::vector<T>(list.begin(), list.end());
}

constexpr double kPreviewShare = 0.55;
} // namespace

VEEditViewController::VEEditViewController(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("VEEditViewController"));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, VEColorConfig::config().mainBackgroundColor());
    setPalette(palette);
    setMinimumSize(640, 420);

    m_previewView = new VEEditPreviewView(this);
    m_editCenterToolView = new VEEditViewCenterToolView(this);
    m_trackView = new VEEditTrackView(QRectF(0, 0, 900, 300), this);

    // viewDidLoad: the three panes report here.
    m_trackView->setDelegate(this);
    m_previewView->setDelegate(this);
    // The lambdas hold a plain this, which relies on the strip being a child of this widget and
    // going away with it.
    m_editCenterToolView->setButtonHandler([this](int64_t tag) { editToolButtonDidSelect(tag); });
    m_editCenterToolView->setSliderHandler(
        [this](int64_t tag, double value, int64_t state) { editToolSliderDidChange(tag, value, state); });
    // The test is static and also looks at the process-wide flag, so the strip must be refreshed
    // whenever that flag changes.
    m_editCenterToolView->setSeparableTest(&VEEditViewController::canSeparateAudio);
    layoutPanes();
    // m_project is still null here, so the panes start with no project.
    reloadData();
}

VEEditViewController::~VEEditViewController()
{
    // The panes are child widgets, destroyed only after this destructor body has run. Cutting the
    // delegates first keeps them from reporting to an editor that is already partly gone.
    m_trackView->setDelegate(nullptr);
    m_previewView->setDelegate(nullptr);
    // Last chance to write edits, while m_project is still held.
    saveIfChanged();
    foundation::log("VEEditViewController", QStringLiteral("VEEditViewController dealloc"));
}

void VEEditViewController::setCurrentSources(const SourceList& sources)
{
    // Changes the stored selection and the strip only. Callers that want the timeline or the
    // preview to show the same selection must tell them separately.
    m_currentSources = sources;
    m_editCenterToolView->setCurrentSources(sources);
}

void VEEditViewController::setProject(const std::shared_ptr<VEProject>& project)
{
    // The outgoing project is saved before it is replaced. Setting the same project again skips
    // this save.
    if (m_project && m_project != project)
        saveIfChanged();
    m_project = project;
    VEProjectManager::defaultManager()->setCurrentProject(project);
    // The selected clips belong to the previous project, so they must not stay behind the edit
    // buttons.
    setCurrentSources({});
    m_currentTime = 0;
    reloadData();
    // The whole project in view on the timeline at first.
    if (project)
        m_trackView->trackAutoFit();
    m_editCenterToolView->setZoom(m_trackView->zoom());
    // What showing the project settles (the preview's zoom) is no change of the user's.
    markSaved();
}

void VEEditViewController::reloadData()
{
    m_trackView->setProject(m_project);
    m_previewView->setProject(m_project);
    // Without a project the slider stays where it is.
    if (m_project)
        m_editCenterToolView->setZoom(m_trackView->zoom());
}

void VEEditViewController::markSaved()
{
    // Keeps the whole project as data for hasChanges to compare with; without a project the copy
    // is empty.
    m_savedDictionary = m_project ? m_project->projectDictionary() : QVariantMap();
}

bool VEEditViewController::hasChanges() const
{
    // Compares contents, not a change flag: an edit that is taken back so that the dictionary is
    // equal again counts as no change. Each call builds the full dictionary.
    return m_project && m_project->projectDictionary() != m_savedDictionary;
}

bool VEEditViewController::saveIfChanged()
{
    // Having no project counts as success, so false is left to mean that a write failed.
    if (!m_project)
        return true;
    if (!hasChanges()) {
        // Edits may still have a rewrite waiting: it goes to disk now, nothing more.
        m_project->flushScheduledSaves();
        return true;
    }
    // The comparison copy moves on only after a successful write. After a failed one hasChanges
    // stays true, and the next call tries again.
    const bool written = m_project->save();
    if (written)
        markSaved();
    return written;
}

// ---- Edits through the edit service -----------------------------------------------------------

void VEEditViewController::moveTrackIndex(int64_t from, int64_t to)
{
    // The completion below may find the editor gone; the QPointer is then null and the preview is
    // left alone. The other edit methods use the same guard.
    QPointer<VEEditViewController> self(this);
    VEProjectEditManager::projectEditManager().moveTrackIndex(from, to, false, [self, from, to](bool, const TrackList&) {
        if (self)
            self->m_previewView->moveTrackIndex(from, to);
    });
}

void VEEditViewController::addTrack(const TrackList& tracks)
{
    QPointer<VEEditViewController> self(this);
    // The preview is given the tracks the service hands back, not the list that was passed in.
    VEProjectEditManager::projectEditManager().addTracks(tracks, false, [self](bool, const TrackList& handed) {
        if (self)
            self->m_previewView->updateTracks(toQList(handed));
    });
}

void VEEditViewController::deleteTracks(const TrackList& tracks)
{
    QPointer<VEEditViewController> self(this);
    VEProjectEditManager::projectEditManager().deleteTracks(tracks, false, [self](bool, const TrackList& handed) {
        if (self)
            self->m_previewView->updateTracks(toQList(handed));
    });
}

void VEEditViewController::deleteSources(const SourceList& sources)
{
    // A deleted clip leaves the selection at once, whatever the service reports:
    // the edit buttons must never act on a clip the project no longer holds.
    SourceList kept;
    // Clips are matched by pointer, so an equal copy of a clip would not be taken out.
    for (const auto& source : m_currentSources)
        if (std::find(sources.begin(), sources.end(), source) == sources.end())
            kept.push_back(source);
    // kept can only lose entries, so an equal size means nothing was removed and the strip needs
    // no refresh.
    if (kept.size() != m_currentSources.size())
        setCurrentSources(kept);
    QPointer<VEEditViewController> self(this);
    VEProjectEditManager::projectEditManager().deleteSources(
        sources, false,
        [self](bool success, const SourceList& handed, const std::shared_ptr<VETrackItem>&,
               const std::optional<QVariantMap>&) {
            if (self && success)
                self->m_previewView->updateSources(toQList(handed));
        });
}

void VEEditViewController::sourceMove(const std::shared_ptr<VESource>& source, const SourceList& multiSources,
                                      double startTime, int64_t /*trackIndex*/, int64_t toTrackIndex, bool isUndoRedo)
{
    // The source is read below for its track index, so null has to stop here.
    if (!source)
        return;
    QPointer<VEEditViewController> self(this);
    // The starting track is the one the clip itself names now; the index passed by the caller is
    // ignored.
    VEProjectEditManager::projectEditManager().moveSource(
        source, multiSources, startTime, source->trackIndex(), toTrackIndex, isUndoRedo,
        [self](bool success, const SourceList& handed, const std::shared_ptr<VETrackItem>&,
               const std::optional<QVariantMap>&) {
            if (self && success)
                self->m_previewView->updateSources(toQList(handed));
        });
}

void VEEditViewController::sourceTrim(const std::shared_ptr<VESource>& source, double startTime, double trimTime,
                                      double duration, bool isUndoRedo)
{
    QPointer<VEEditViewController> self(this);
    VEProjectEditManager::projectEditManager().trimSource(
        source, startTime, trimTime, duration, isUndoRedo,
        [self](bool success, const SourceList& handed, const std::shared_ptr<VETrackItem>&,
               const std::optional<QVariantMap>&) {
            // A refused trim leaves the preview as it was.
            if (self && success)
                self->m_previewView->updateSources(toQList(handed));
        });
}

// ---- Split, separation, links ---------------------------------------------------------------

void VEEditViewController::cutSource(const std::shared_ptr<VESource>& source, double time)
{
    // A clip that left the project has nothing to cut: its piece would come back as a new clip.
    if (!belongsToProject(source))
        return;
    // Turns the timeline time into a time inside the clip. For a clip that starts at 10 and lasts
    // 4, a playhead at 12.5 gives 2.5 and cuts, while 10 gives 0 and 14 gives 4, and both return.
    // The tests below are written as negations so that a NaN returns too.
    const double local = time - source->startTime();
    // A split lies strictly inside the clip: at its start or end, or outside, there is nothing to cut.
    if (!(local > 0) || !(local < source->duration()))
        return;
    // A null piece means no cut was made; the links, the panes and the selection then stay
    // untouched.
    std::shared_ptr<VESource> piece = m_project->cutSource(source, local, VEProject::kHandleTypeOverwrite);
    if (!piece)
        return;
    if (std::shared_ptr<VESourceLink> link = m_project->sourceLink()) {
        // The new piece joins the link group of the clip it came from, so both halves stay linked
        // to the same clips. With no group, or more than one, the links are left alone.
        const auto groups = link->fetchSourceGroupWithSources({source});
        if (groups.size() == 1)
            groups.front()->addSources({piece});
    }
    const SourceList pieces{source, piece};
    // Both panes hear of the new piece before they are asked to select it below.
    m_trackView->updateSources(pieces);
    m_previewView->updateSources(toQList(pieces));
    // Two clips are now selected, so the strip disables Split and enables Link.
    setCurrentSources(pieces);
    m_trackView->selectedSources(pieces);
    m_previewView->selectSources(toQList(pieces));
    m_editCenterToolView->updateState();
}

bool VEEditViewController::isSeparatingAudio()
{
    // One flag serves all editors in the process, so a separation begun in one also blocks the
    // others.
    return g_separatingAudio;
}

bool VEEditViewController::canSeparateAudio(const std::shared_ptr<VESource>& source)
{
    // A null source or another kind of clip fails the cast. The type is tested as well, since
    // being a VEVideoSource is not enough, and a clip whose sound is already separated is refused.
    auto video = std::dynamic_pointer_cast<VEVideoSource>(source);
    return video && video->sourceType() == VESourceTypeVideo && !video->isSeparateAudio() && !g_separatingAudio;
}

void VEEditViewController::separateVideoSource(const std::shared_ptr<VESource>& source)
{
    if (!canSeparateAudio(source) || !belongsToProject(source))
        return;
    // Set before the strip is refreshed, because canSeparateAudio reads it and so disables the
    // button. Each way out of the callbacks below has to clear it again, or no later separation
    // could start.
    g_separatingAudio = true;
    m_editCenterToolView->updateState();
    // The name for the new audio clip: the tag name, else the asset name, else the file name. It
    // is settled now and captured by value, as the video may be gone when the callback runs.
    QString name = source->info()->tempTagName();
    if (name.isEmpty())
        name = source->info()->assetName();
    if (name.isEmpty())
        name = QFileInfo(source->filePath()).fileName();
    QPointer<VEEditViewController> self(this);
    // Held weakly, so that this callback does not keep a deleted clip alive.
    std::weak_ptr<VESource> weakVideo = source;
    vesourceaudio::separateAudio(source, [self, weakVideo, name](const QString& path) {
        std::shared_ptr<VESource> video = weakVideo.lock();
        std::shared_ptr<VEAudioSource> audio;
        // An empty path, or a file that does not load as an audio source, leaves audio null.
        if (!path.isEmpty())
            audio = std::dynamic_pointer_cast<VEAudioSource>(VESource::sourceWithFilePath(path));
        // A video that no longer exists locks to null, which belongsToProject refuses. The same
        // check stops the sound of a clip from the previous project from landing in one opened
        // meanwhile.
        if (!self || !audio || !self->belongsToProject(video)) {
            // Nothing to add (also for a video deleted meanwhile): the next separation may run.
            g_separatingAudio = false;
            if (self)
                self->m_editCenterToolView->updateState();
            return;
        }
        audio->info()->setAssetName(name);
        // The sound takes over the video's start, trim and duration so that the two line up. A
        // video placed at 5, trimmed by 2 and lasting 3 gives an audio clip with the same three
        // values.
        audio->setStartTime(video->startTime());
        audio->setTrimLocation(video->trimLocation());
        audio->setDuration(video->duration());
        std::shared_ptr<VESourceGroup> group;
        if (std::shared_ptr<VESourceLink> link = self->m_project->sourceLink()) {
            // If the video is in several groups, the first one returned is used.
            const auto groups = link->fetchSourceGroupWithSources({video});
            if (!groups.empty())
                group = groups.front();
        }
        // The flag stays set until this second step reports back, so separations do not overlap
        // while the clip is being placed.
        VEProjectEditManager::projectEditManager().addAudioWithSource(
            audio, nullptr, false,
            [self, video, audio, group](bool success, const SourceList&, const std::shared_ptr<VETrackItem>& track,
                                        const std::optional<QVariantMap>&) {
                // Cleared before the check of self; otherwise closing the editor meanwhile would
                // block separation for the rest of the process.
                g_separatingAudio = false;
                if (!self)
                    return;
                if (success) {
                    // Only a placed clip joins the video's links.
                    if (group)
                        group->addSources({audio});
                    // A track handed back goes to both panes before the clips are updated, so that
                    // they know the track when the clip on it arrives.
                    if (track) {
                        self->m_trackView->addTracks({track});
                        self->m_previewView->updateTracks({track});
                    }
                    const SourceList pair{video, audio};
                    self->m_previewView->updateSources(toQList(pair));
                    self->m_trackView->updateSources(pair);
                }
                // Runs after a failure too: the flag is clear again, so the button may become
                // available.
                self->m_editCenterToolView->updateState();
            });
    });
}

void VEEditViewController::addSourceLink(const SourceList& sources)
{
    // The link object is made on first use, and a project without one gets it here.
    std::shared_ptr<VESourceLink> link = m_project ? m_project->sourceLink() : nullptr;
    if (m_project && !link) {
        link = std::make_shared<VESourceLink>();
        m_project->setSourceLink(link);
    }
    // Works as a toggle. With {A, B} linked, choosing A and B again deletes the group. Choosing B
    // and C, when the fetch returns {A, B}, deletes that group and adds {B, C}, which leaves A
    // unlinked.
    if (link && sources.size() >= 2) {
        const auto groups = link->fetchSourceGroupWithSources(sources);
        auto same = std::find_if(groups.begin(), groups.end(),
                                 [&](const auto& group) { return group->sourceGroupIsSameWithSources(sources); });
        if (same != groups.end()) {
            link->deleteGroupWithGroup(*same);
        } else {
            auto group = std::make_shared<VESourceGroup>();
            group->addSources(sources);
            // The groups fetched for these clips are dropped before the new one is added, so the
            // new group takes their place instead of standing beside them.
            for (const auto& old : groups)
                link->deleteGroupWithGroup(old);
            link->addSourceGroup(group);
        }
        link->updateSourceLink();
    }
    m_trackView->updateSources(sources);
}

void VEEditViewController::updateTrackSourceLinkWithSources(const SourceList& sources)
{
    if (!m_project || !m_project->sourceLink())
        return;
    // Updates whole groups and not just the given clips, as the other members are linked to them.
    for (const auto& group : m_project->sourceLink()->fetchSourceGroupWithSources(sources))
        m_trackView->updateSources(group->allSources());
}

void VEEditViewController::trackItemInfoChange(const std::shared_ptr<VETrackItem>& track, int64_t type, bool value)
{
    if (!track)
        return;
    // Type 16 sets mute, 8 hides and 4 locks. Another type changes nothing, but the track is still
    // updated below.
    switch (type) {
    case 16:
        track->setMute(value);
        break;
    case 8:
        // For this type the value means hidden, so true makes the track invisible.
        // editTrackViewDidChangedTrackVisible takes the opposite sense.
        track->setVisible(!value);
        break;
    case 4:
        track->setLock(value);
        break;
    default:
        break;
    }
    updateTrackWithTrackItem(track);
}

void VEEditViewController::zoomStep(int direction)
{
    // direction is +1 or -1, and the clamp makes a step at either end stay there: zooming in at
    // 1.0 remains 1.0.
    const double zoom = std::clamp(m_trackView->zoom() + direction * kZoomStep, 0.0, 1.0);
    // State 3 is a release, so one click counts as a finished zoom.
    m_trackView->updateTrackWithZoom(zoom, 3);
    // The slider follows the zoom the timeline reports, not the one asked for. setZoom calls no
    // handler, so this does not loop back.
    m_editCenterToolView->setZoom(m_trackView->zoom());
}

// ---- Edit strip --------------------------------------------------------------------------------

bool VEEditViewController::belongsToProject(const std::shared_ptr<VESource>& source) const
{
    if (!source || !m_project)
        return false;
    // The list is fetched on each call and searched by pointer, so a clip removed by other code is
    // noticed.
    const VESourceList present = m_project->allSources();
    return std::find(present.begin(), present.end(), source) != present.end();
}

bool VEEditViewController::currentSourcesBelongToProject()
{
    // An empty selection gives true, so the number of clips has to be tested elsewhere: in the
    // button cases or in addSourceLink.
    const bool all = std::all_of(m_currentSources.begin(), m_currentSources.end(),
                                 [this](const auto& source) { return belongsToProject(source); });
    if (!all) {
        // Clips removed behind the editor's back leave the selection; the press acts on nothing.
        SourceList kept;
        std::copy_if(m_currentSources.begin(), m_currentSources.end(), std::back_inserter(kept),
                     [this](const auto& source) { return belongsToProject(source); });
        // The selection is trimmed, yet the result stays false. The user sees the reduced
        // selection first and has to press again.
        setCurrentSources(kept);
    }
    return all;
}

void VEEditViewController::editToolButtonDidSelect(int64_t tag)
{
    switch (tag) {
    case VEEditViewCenterToolView::kTagSplit:
        // The clip is handed over held: the cut selects its two pieces, which
        // replaces the selection it was taken from.
        if (m_currentSources.size() == 1 && currentSourcesBelongToProject()) {
            const std::shared_ptr<VESource> clip = m_currentSources.front();
            cutSource(clip, m_currentTime);
        }
        break;
    case VEEditViewCenterToolView::kTagSeparateAudio:
        // The order matters: front() needs exactly one clip, and the check may shorten the
        // selection, in which case it returns false and front() is not reached.
        if (m_currentSources.size() == 1 && currentSourcesBelongToProject())
            separateVideoSource(m_currentSources.front());
        break;
    case VEEditViewCenterToolView::kTagLink:
        if (currentSourcesBelongToProject())
            addSourceLink(m_currentSources);
        break;
    case VEEditViewCenterToolView::kTagFit:
        // The timeline picks its own zoom here, so the slider is set from it afterwards.
        m_trackView->trackAutoFit();
        m_editCenterToolView->setZoom(m_trackView->zoom());
        break;
    case VEEditViewCenterToolView::kTagDetailed:
        m_trackView->trackDetailed();
        m_editCenterToolView->setZoom(m_trackView->zoom());
        break;
    case VEEditViewCenterToolView::kTagZoomIn:
        zoomStep(+1);
        break;
    case VEEditViewCenterToolView::kTagZoomOut:
        zoomStep(-1);
        break;
    default:
        break;
    }
}

void VEEditViewController::editToolSliderDidChange(int64_t tag, double value, int64_t state)
{
    if (tag != VEEditViewCenterToolView::kTagZoomSlider)
        return;
    foundation::log("VEEditViewController", QString::asprintf("value = %f", value), foundation::LogLevel::Debug);
    // The slider is already where the user put it, so it is not set again; the press, change and
    // release states are passed on as they come.
    m_trackView->updateTrackWithZoom(value, state);
}

// ---- Timeline reports ----------------------------------------------------------------------------

void VEEditViewController::editTrackViewMoveTrackIndex(VEEditTrackView*, int64_t from, int64_t to)
{
    moveTrackIndex(from, to);
}

void VEEditViewController::editTrackViewAddTracks(VEEditTrackView*, const TrackList& tracks) { addTrack(tracks); }

void VEEditViewController::editTrackViewDeleteTracks(VEEditTrackView*, const TrackList& tracks)
{
    deleteTracks(tracks);
}

void VEEditViewController::editTrackViewDidChangedTrackVisible(VEEditTrackView*,
                                                               const std::shared_ptr<VETrackItem>& track, bool visible)
{
    if (!track)
        return;
    // Visibility, mute and lock are set on the track directly, not through the edit service, and
    // the preview is then told. The timeline made the report and gets no answer.
    track->setVisible(visible);
    m_previewView->updateTracks({track});
}

void VEEditViewController::editTrackViewDidChangedTrackMute(VEEditTrackView*, const std::shared_ptr<VETrackItem>& track,
                                                            bool mute)
{
    if (!track)
        return;
    track->setMute(mute);
    m_previewView->updateTracks({track});
}

void VEEditViewController::editTrackViewDidChangedTrackLock(VEEditTrackView*, const std::shared_ptr<VETrackItem>& track,
                                                            bool lock)
{
    if (!track)
        return;
    track->setLock(lock);
    m_previewView->updateTracks({track});
}

void VEEditViewController::editTrackViewDidSelectSources(VEEditTrackView*, const SourceList& sources)
{
    // The selection came from the timeline, so only the preview and the strip are told.
    // editPreviewViewDidSelectSources does the same the other way round.
    m_previewView->selectSources(toQList(sources));
    setCurrentSources(sources);
}

void VEEditViewController::editTrackViewDidSelectTracks(VEEditTrackView*, const TrackList&)
{
    m_previewView->selectSources({});
}

void VEEditViewController::editTrackViewDeleteSources(VEEditTrackView*, const SourceList& sources)
{
    deleteSources(sources);
}

void VEEditViewController::editTrackViewSourceMove(VEEditTrackView*, const std::shared_ptr<VESource>& source,
                                                   const SourceList& multiSources, double startTime,
                                                   int64_t trackIndex, int64_t toTrackIndex, int64_t state)
{
    // Only the release is handed on, so a drag ends in one edit however many moves were reported
    // on the way.
    if (state == 3)
        sourceMove(source, multiSources, startTime, trackIndex, toTrackIndex, false);
}

void VEEditViewController::editTrackViewSourceTrim(VEEditTrackView*, const std::shared_ptr<VESource>& source,
                                                   double startTime, double trimTime, double duration, int64_t state)
{
    // As with moves, a trim reaches the edit service only on release.
    if (state == 3)
        sourceTrim(source, startTime, trimTime, duration, false);
}

void VEEditViewController::editTrackViewTimeChange(VEEditTrackView*, double time, int64_t state)
{
    // Kept as the playhead time at which the Split button cuts.
    m_currentTime = time;
    m_previewView->seekToTime(time, state);
}

// ---- Preview reports -----------------------------------------------------------------------------

void VEEditViewController::editPreviewViewDidSelectSources(VEEditPreviewView*,
                                                           const VEEditPreviewView::SourceList& sources, int64_t)
{
    // The timeline and m_currentSources use std::vector, so the preview's list is converted once
    // for both.
    const SourceList list = toVector(sources);
    m_trackView->selectedSources(list);
    setCurrentSources(list);
}

void VEEditViewController::editPreviewViewPlayAtTime(VEEditPreviewView*, double time, bool)
{
    // The time comes from the preview here, so only the timeline has to follow.
    m_trackView->seekToTime(time);
}

// ---- Layout ---------------------------------------------------------------------------------------

void VEEditViewController::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The panes are in no layout manager; without this call they would keep their old size.
    layoutPanes();
}

void VEEditViewController::layoutPanes()
{
    const int w = width(), h = height();
    // The preview gets its share, the strip a fixed height and the timeline what is left. At a
    // height of 600 that is 330, 36 and 234. In a very low window the remainder could fall below
    // zero, so it is held at 0.
    const int previewHeight = int(h * kPreviewShare);
    const int stripHeight = VEEditViewCenterToolView::kHeight;
    m_previewView->setFrame(QRectF(0, 0, w, previewHeight));
    m_editCenterToolView->setGeometry(0, previewHeight, w, stripHeight);
    // The timeline's frame is bottom-left: it fills the rest from the bottom edge.
    m_trackView->setFrame(QRectF(0, 0, w, std::max(0, h - previewHeight - stripHeight)));
}

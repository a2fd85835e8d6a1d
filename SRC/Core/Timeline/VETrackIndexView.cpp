/*
 * Supplies a table of track headers with rows and passes its events on to a delegate. m_dataArray
 * holds the audio tracks as section 0 and the video tracks as section 1, and the table reads it
 * back through the data source methods. Track indices run on across both sections, whereas index
 * paths count rows within one, so several methods convert by subtracting the sizes of the sections
 * before. The edits here change m_dataArray first and then reload the table, which builds its
 * cells from it.
 */
#include "Core/Timeline/VETrackIndexView.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Timeline/VETrackIndexViewCell.h"
#include "Core/Timeline/VETrackTableView.h"

#include "platform/foundation/Log.h"

#include <QPointer>

VETrackIndexView::VETrackIndexView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    // Runs before the children exist, which is why setFrame tests m_contentView.
    setFrame(frame);
    m_contentView = new ui::BottomLeftView(this);
    m_contentView->setFrame(bounds());
    m_contentView->show();
    m_tableView = new VETrackTableView(m_contentView->bounds(), m_contentView);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    m_tableView->show();
}

VETrackIndexView::~VETrackIndexView()
{
    // The table is a child widget, destroyed by the base class after this object's own members are
    // gone. Cutting both links first keeps it from calling back into a half-destroyed owner.
    m_tableView->setDelegate(nullptr);
    m_tableView->setDataSource(nullptr);
    foundation::log("Timeline", QStringLiteral("TrackIndex dealloc"), foundation::LogLevel::Debug);
}

void VETrackIndexView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    if (m_contentView) {
        m_contentView->setFrame(bounds());
        m_tableView->setFrame(m_contentView->bounds());
    }
}

void VETrackIndexView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    reloadData();
}

void VETrackIndexView::setCurrentTime(double time)
{
    // Stored for cells handed out later, which get it in cellForTrackAtIndexPath; the loop below
    // brings the cached ones up to date.
    m_currentTime = time;
    // The keyframe jump starts from the playhead.
    for (auto& [path, cell] : m_tableView->cachedTrackCells())
        if (auto* header = dynamic_cast<VETrackIndexViewCell*>(cell))
            header->setCurrentTime(time);
}

void VETrackIndexView::reloadData()
{
    TrackList audio, video;
    if (m_project) {
        for (const auto& track : m_project->tracks()) {
            if (track->trackType() == VETrackTypeAudio)
                audio.push_back(track);
            else if (track->trackType() == VETrackTypeVideo)
                video.push_back(track);
        }
    }
    // Both sections are present even when empty or without a project, so audio stays at 0 and
    // video at 1. Tracks of other types get no row.
    m_dataArray = {audio, video};
    m_tableView->reloadData();
}

void VETrackIndexView::addTracks(const TrackList& tracks)
{
    auto copy = m_dataArray;
    int64_t before = 0;
    for (auto& section : copy) {
        if (!section.empty()) {
            const int64_t kind = section.front()->trackType();
            for (const auto& track : tracks) {
                if (track->trackType() != kind)
                    continue;
                // Rows stay within the section: an index past its end appends.
                const int64_t row = std::clamp<int64_t>(track->trackIndex() - before, 0, int64_t(section.size()));
                section.insert(section.begin() + row, track);
            }
        }
        // Counted after the inserts, so the next section is measured against the grown one. With
        // two audio tracks and one added, a video track of index 4 goes to row 4 - 3 = 1.
        before += int64_t(section.size());
    }
    m_dataArray = copy;
    m_tableView->reloadData();
}

void VETrackIndexView::deleteTracks(const TrackList& tracks)
{
    // Tracks are matched by identity, and those not in the list are passed over.
    for (auto& section : m_dataArray)
        for (const auto& track : tracks)
            section.erase(std::remove(section.begin(), section.end(), track), section.end());
    m_tableView->reloadData();
}

// Walks the sections, taking off the size of each one passed. With three audio and two video
// tracks, index 4 becomes row 1 of section 1, while 5 and negative numbers give no path.
std::optional<VEIndexPath> VETrackIndexView::pathOfTrackIndex(int64_t trackIndex) const
{
    int64_t before = 0;
    for (size_t s = 0; s < m_dataArray.size(); ++s) {
        const int64_t row = trackIndex - before;
        if (row >= 0 && row < int64_t(m_dataArray[s].size()))
            return VEIndexPath::trackPath(row, int64_t(s));
        before += int64_t(m_dataArray[s].size());
    }
    return std::nullopt;
}

void VETrackIndexView::moveTrackIndex(int64_t from, int64_t to)
{
    const auto a = pathOfTrackIndex(from), b = pathOfTrackIndex(to);
    // Both ends must exist and lie in the same section, since a track cannot change its kind by
    // being moved.
    if (!a || !b || a->section != b->section)
        return;
    auto& section = m_dataArray[size_t(a->section)];
    auto track = section[size_t(a->trackRow)];
    section.erase(section.begin() + a->trackRow);
    // The target row counts as the final position, after the removal: moving 0 to 2 in A, B, C
    // leaves B, C and then puts A at the end. The shared pointer taken above keeps the track alive
    // in between.
    section.insert(section.begin() + b->trackRow, track);
    m_tableView->reloadData();
}

// Turns the tracks into paths by identity; a track without a row adds none, so an unknown
// selection clears the table's.
void VETrackIndexView::selectTracks(const TrackList& tracks)
{
    VEIndexPathList paths;
    for (const auto& track : tracks)
        for (size_t s = 0; s < m_dataArray.size(); ++s)
            for (size_t r = 0; r < m_dataArray[s].size(); ++r)
                if (m_dataArray[s][r] == track)
                    paths.push_back(VEIndexPath::trackPath(int64_t(r), int64_t(s)));
    m_tableView->selectTracks(paths);
}

// The rows stand for tracks, so selecting clips clears the track selection whatever the clips are.
void VETrackIndexView::selectSources(const std::vector<std::shared_ptr<VESource>>&)
{
    m_tableView->selectTracks({});
}

void VETrackIndexView::addSources(const std::vector<std::shared_ptr<VESource>>&)
{
    // Reads the tracks afresh from the project, while deleteSources keeps the present rows and
    // just reloads the table.
    reloadData();
}

void VETrackIndexView::deleteSources(const std::vector<std::shared_ptr<VESource>>&)
{
    m_tableView->reloadData();
}

void VETrackIndexView::scrollPoint(const QPointF& point)
{
    m_tableView->setContentOffset(point);
}

void VETrackIndexView::trackItemHandle(const std::shared_ptr<VETrackItem>& track, int64_t handleType, bool value)
{
    if (!m_delegate)
        return;
    switch (handleType) {
    case VETrackIndexViewCell::kMute:
        m_delegate->trackIndexViewDidChangedTrackMute(this, track, value);
        break;
    case VETrackIndexViewCell::kShowHide:
        // The button's selected state means hidden.
        m_delegate->trackIndexViewDidChangedTrackVisible(this, track, !value);
        break;
    case VETrackIndexViewCell::kLock:
        m_delegate->trackIndexViewDidChangedTrackLock(this, track, value);
        break;
    default:
        break;
    }
}

// Gives null for a path outside the present rows, so callers holding a path from before a change
// must test the result.
std::shared_ptr<VETrackItem> VETrackIndexView::trackAt(const VEIndexPath& path) const
{
    if (path.section < 0 || path.section >= int64_t(m_dataArray.size()))
        return nullptr;
    const auto& section = m_dataArray[size_t(path.section)];
    if (path.trackRow < 0 || path.trackRow >= int64_t(section.size()))
        return nullptr;
    return section[size_t(path.trackRow)];
}

std::optional<int64_t> VETrackIndexView::numberOfSectionsInTableView(VETrackTableView*)
{
    return int64_t(m_dataArray.size());
}

std::optional<int64_t> VETrackIndexView::numberOfTracksInSection(VETrackTableView*, int64_t section)
{
    return section >= 0 && section < int64_t(m_dataArray.size()) ? int64_t(m_dataArray[size_t(section)].size()) : 0;
}

VETrackTableViewTrackCell* VETrackIndexView::cellForTrackAtIndexPath(VETrackTableView* table, const VEIndexPath& path)
{
    const auto track = trackAt(path);
    if (!track)
        return nullptr;
    // The cast also gives null for a cell of another class, and a new cell is then made.
    auto* cell = dynamic_cast<VETrackIndexViewCell*>(table->dequeueReusableCellWithTrackItem(track));
    if (!cell)
        cell = VETrackTableViewTrackCell::initWithTrackItem<VETrackIndexViewCell>(track);
    // A reused cell may come from another row or an earlier time, so path, time and handlers are
    // set on every request.
    cell->setIndexPath(path);
    cell->setCurrentTime(m_currentTime);
    // The cell keeps these handlers, and the guarded pointer turns null once the view is
    // destroyed, so a late call does nothing.
    QPointer<VETrackIndexView> self(this);
    cell->setTrackItemHandle([self](VETrackIndexViewCell*, const std::shared_ptr<VETrackItem>& t, bool value,
                                    int64_t handleType) {
        if (self)
            self->trackItemHandle(t, handleType, value);
    });
    cell->setKeyframeChange([self](VETrackIndexViewCell*, const std::shared_ptr<VETrackItem>&,
                                   const std::shared_ptr<VESource>& source,
                                   const std::shared_ptr<VEKeyFramesPoint>& point) {
        // A point's time counts from the start of its clip: a clip starting at 12 with a point at
        // 1.5 jumps to 13.5. Without a clip the point's time is used as it is.
        if (self && self->m_delegate && point)
            self->m_delegate->trackIndexViewJumpToKeyframe(self, (source ? source->startTime() : 0) + point->time());
    });
    return cell;
}

QWidget* VETrackIndexView::viewForHeaderInSection(VETrackTableView*, int64_t section)
{
    return section == 0 ? VETrackTableView::sectionLineView(frame().width()) : nullptr;
}

void VETrackIndexView::didSelectTracks(VETrackTableView*, const VEIndexPathList& paths)
{
    if (!m_delegate)
        return;
    TrackList tracks;
    // Paths that no longer match a row are dropped. The delegate is told even when no tracks
    // remain, which is how it learns of a cleared selection.
    for (const auto& path : paths)
        if (auto t = trackAt(path))
            tracks.push_back(t);
    m_delegate->trackIndexViewDidSelectTracks(this, tracks);
}

void VETrackIndexView::exchangeTrackIndex(VETrackTableView*, const VEIndexPath& from,
                                          const std::optional<VEIndexPath>& to, int64_t state)
{
    const auto fromTrack = trackAt(from);
    if (!fromTrack)
        return;
    const auto toTrack = to ? trackAt(*to) : nullptr;
    // With no row under the pointer the track stands in as its own target, so the delegate gets
    // equal indices, meaning no move.
    const auto target = toTrack ? toTrack : fromTrack;
    if (m_delegate)
        m_delegate->trackIndexViewMoveTrackIndex(this, fromTrack->trackIndex(), target->trackIndex(), state);
    // Each state of the drag is reported above, but the rows change just at its end and within one
    // section.
    if (state == VEGestureStateEnded && to && toTrack && to->section == from.section) {
        auto& section = m_dataArray[size_t(from.section)];
        section.erase(section.begin() + from.trackRow);
        // The removal has made the section one shorter, and the clamp keeps the insert within it.
        // Dragging row 2 to row 0 in A, B, C gives C, A, B.
        section.insert(section.begin() + std::min<int64_t>(to->trackRow, int64_t(section.size())), fromTrack);
        m_tableView->reloadData();
    }
}

void VETrackIndexView::trackCellRightMouseDown(VETrackTableView*, VETrackTableViewTrackCell*, const VEIndexPath& path,
                                               QMouseEvent* event)
{
    // A right click is passed on with its track, and dropped where the path has none.
    if (m_delegate)
        if (auto t = trackAt(path))
            m_delegate->trackIndexViewRightMouseDownWithTrackItem(this, t, event);
}

void VETrackIndexView::didScroll(VETrackTableView*, QScrollArea* scrollView, const QPointF& offset)
{
    // Only the column's own scrolling; the track area reports its own.
    if (m_delegate && scrollView == m_tableView->scrollView())
        m_delegate->trackIndexViewDidScroll(this, scrollView, offset);
}

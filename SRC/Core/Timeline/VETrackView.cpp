/*
 * Turns a project's tracks into two sections of rows and serves them to a table that draws them.
 * Requests from the owner go down as index paths found in m_dataArray; reports from the table come
 * back as index paths, which rowAt and sourceAt resolve to tracks and clips for the delegate. A
 * path is only a position in the present m_dataArray, so the rows and the table have to be updated
 * together. Seconds and horizontal positions are converted through m_widthOfSeconds in both
 * directions. Move and trim reports also rely on what their begin step stored.
 */
#include "Core/Timeline/VETrackView.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Timeline/VETrackSourceCells.h"
#include "Core/Timeline/VETrackTableView.h"

#include "platform/foundation/Log.h"

#include <algorithm>

namespace {

// What a move or trim gesture keeps from its begin report to its end.
struct GestureStorage {
    // Set by the Began step and cleared by Ended; other steps that come while it is false are
    // dropped.
    bool moveBegun = false;
    // Resolved once at the begin, so later steps report the same clips even if the rows have been
    // rebuilt meanwhile.
    std::shared_ptr<VESource> movingSource;
    std::vector<std::shared_ptr<VESource>> movingSources;
    bool trimBegun = false;
    // Start and trim location in seconds at the begin. Trims are computed from these and not from
    // the clip's present values, which the delegate may change while the drag goes on.
    double trimStartAtBegin = 0;
    double trimLocationAtBegin = 0;
};

// One storage for the whole process, shared by all track views and made on first use; it has room
// for one move and one trim at a time.
GestureStorage& gestures()
{
    static GestureStorage storage;
    return storage;
}

} // namespace

VETrackView::VETrackView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    // Comes before the children are made because they take their size from bounds(); setFrame
    // skips them while m_contentView is still null.
    setFrame(frame);
    m_contentView = new ui::BottomLeftView(this);
    m_contentView->setFrame(bounds());
    m_contentView->show();
    m_tableView = new VETrackTableView(m_contentView->bounds(), m_contentView);
    m_tableView->setDelegate(this);
    m_tableView->setDataSource(this);
    // A starting width of three views, which holds until updateTotalDuration sets one from the
    // real length.
    m_tableView->setContentSize(QSizeF(3 * bounds().width(), bounds().height()));
    m_tableView->show();
}

VETrackView::~VETrackView()
{
    // Qt deletes child widgets only after this destructor body has run, so the table is unhooked
    // first and can't call back into an object whose own part is already gone.
    m_tableView->setDelegate(nullptr);
    m_tableView->setDataSource(nullptr);
    foundation::log("Timeline", QStringLiteral("TrackView dealloc"), foundation::LogLevel::Debug);
}

void VETrackView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    if (m_contentView) {
        m_contentView->setFrame(bounds());
        m_tableView->setFrame(m_contentView->bounds());
    }
}

// Asks the manager's current project, which need not be the one given to setProject, and gives 0
// when there is none.
double VETrackView::fps() const
{
    const auto project = VEProjectManager::defaultManager()->currentProject();
    return project ? project->fps() : 0;
}

QPointF VETrackView::contentOffset() const
{
    // Where the area shows now, scrolled by the owner or by the user.
    return m_tableView->visibleDocumentRect().topLeft();
}

void VETrackView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    reloadData();
}

// The rows must be rebuilt first, since the table reads its counts and cells from them.
void VETrackView::reloadData()
{
    updateProjectData();
    m_tableView->reloadData();
}

// Rebuilds the rows without telling the table, so a caller has to refresh the table afterwards. A
// null project gives two empty sections, and tracks that are neither audio nor video get no row.
void VETrackView::updateProjectData()
{
    Section audio, video;
    if (m_project) {
        for (const auto& track : m_project->tracks()) {
            auto row = std::make_shared<VETrackLayerModel>();
            row->trackItem = track;
            row->sources = track->sources();
            if (track->trackType() == VETrackTypeAudio)
                audio.push_back(row);
            else if (track->trackType() == VETrackTypeVideo)
                video.push_back(row);
        }
    }
    // Both sections are present even when empty, so section 0 means audio and section 1 means
    // video. Tracks in the order audio A, video V, audio B become {A, B} and {V}.
    m_dataArray = {audio, video};
}

// Clip rectangles and gesture times both come from this scale, so the table is reloaded at once.
// While it is 0, trims are ignored and moves report a start time of 0.
void VETrackView::setWidthOfSeconds(double value)
{
    m_widthOfSeconds = value;
    m_tableView->reloadData();
}

// Changes the width only. At a scale of 50, 60 seconds make the content 3000 wide. The scale is
// read now, so a new one has to be set before this call.
void VETrackView::updateTotalDuration(double seconds)
{
    m_tableView->setContentSize(QSizeF(m_widthOfSeconds * seconds, m_tableView->contentSize().height()));
    m_tableView->reloadData();
}

// Takes the clips out of the rows shown here and leaves the project's tracks as they are. Clips
// that are in no row are passed over.
void VETrackView::deleteSources(const SourceList& sources)
{
    auto copy = m_dataArray;
    std::optional<VEIndexPath> last;
    for (size_t s = 0; s < copy.size(); ++s) {
        for (size_t r = 0; r < copy[s].size(); ++r) {
            // A row that loses a clip is replaced by a changed copy, so anyone still holding the
            // old row model keeps its list intact.
            auto row = std::make_shared<VETrackLayerModel>(*copy[s][r]);
            bool found = false;
            for (const auto& source : sources) {
                auto it = std::find(row->sources.begin(), row->sources.end(), source);
                if (it == row->sources.end())
                    continue;
                // The path has to be made before the erase, which invalidates the iterator.
                last = VEIndexPath::indexPathForSourceRow(int64_t(it - row->sources.begin()), int64_t(r), int64_t(s));
                row->sources.erase(it);
                found = true;
            }
            if (found)
                copy[s][r] = row;
        }
    }
    // Replaced before the table is told, so that its questions are answered from the new rows.
    m_dataArray = copy;
    if (last)
        m_tableView->deleteRowWithIndexPaths({*last});
}

void VETrackView::updateTracks(const TrackList& tracks)
{
    m_tableView->updateTracks(tracks);
}

void VETrackView::addTracks(const TrackList& tracks)
{
    auto copy = m_dataArray;
    // Rows in the sections already passed. Track indexes run on from the audio rows into the video
    // rows, so this turns one into a row of its section: with 2 audio rows and 1 video row, a new
    // video track of index 3 goes in at 3 - 2 = 1, after the existing one.
    int64_t before = 0;
    for (auto& section : copy) {
        if (!section.empty()) {
            const int64_t kind = section.front()->trackItem->trackType();
            for (const auto& track : tracks) {
                if (track->trackType() != kind)
                    continue;
                auto row = std::make_shared<VETrackLayerModel>();
                row->trackItem = track;
                // The row stays within its section.
                const int64_t at = std::clamp<int64_t>(track->trackIndex() - before, 0, int64_t(section.size()));
                section.insert(section.begin() + at, row);
            }
        }
        // Counted after the insertions, so audio rows added in this call also shift where the
        // video rows begin.
        before += int64_t(section.size());
    }
    m_dataArray = copy;
    m_tableView->reloadData();
}

void VETrackView::deleteTracks(const TrackList& tracks)
{
    auto copy = m_dataArray;
    std::optional<VEIndexPath> last;
    for (size_t s = 0; s < copy.size(); ++s) {
        auto& section = copy[s];
        // The row number advances only when nothing was erased, because an erase moves the next
        // row into the same place; otherwise the second of two neighbouring tracks would be
        // skipped.
        for (size_t r = 0; r < section.size();) {
            if (std::find(tracks.begin(), tracks.end(), section[r]->trackItem) != tracks.end()) {
                last = VEIndexPath::trackPath(int64_t(r), int64_t(s));
                section.erase(section.begin() + int64_t(r));
            } else {
                ++r;
            }
        }
    }
    m_dataArray = copy;
    if (last)
        m_tableView->deleteRowWithIndexPaths({*last});
}

// Plays a whole gesture at once for a caller that has no drag of its own; the rows change only in
// the last step.
void VETrackView::moveTrackIndex(int64_t from, int64_t to)
{
    for (int64_t state : {VEGestureStateBegan, VEGestureStateChanged, VEGestureStateEnded})
        moveTrackIndex(from, to, state);
}

// Both numbers count rows across the sections. With 2 audio and 3 video rows, from 2 to 4 means
// rows 0 and 2 of the video section. A number beyond the last row finds no path, and the call then
// does nothing.
void VETrackView::moveTrackIndex(int64_t from, int64_t to, int64_t state)
{
    std::optional<VEIndexPath> fromPath, toPath;
    int64_t before = 0;
    for (size_t s = 0; s < m_dataArray.size() && !(fromPath && toPath); ++s) {
        const auto& section = m_dataArray[s];
        if (section.empty())
            continue;
        for (int64_t r = 0; r < int64_t(section.size()); ++r) {
            if (from - before == r)
                fromPath = VEIndexPath::trackPath(r, int64_t(s));
            if (to - before == r)
                toPath = VEIndexPath::trackPath(r, int64_t(s));
        }
        before += int64_t(section.size());
    }
    // Both rows must be rows of one section.
    if (!fromPath || !toPath || fromPath->section != toPath->section)
        return;
    // The table gets the paths while the rows are still in their old order; they are reordered
    // only once the gesture has ended.
    m_tableView->moveTrackIndexPath(*fromPath, *toPath, state);
    if (state == VEGestureStateEnded) {
        auto& section = m_dataArray[size_t(fromPath->section)];
        auto row = section[size_t(fromPath->trackRow)];
        // Inserting after the erase puts the row exactly at the target in either direction: in A,
        // B, C, moving 0 to 2 gives B, C, A and moving 2 to 0 gives C, A, B. The new order lasts
        // until updateProjectData next takes the project's own.
        section.erase(section.begin() + fromPath->trackRow);
        section.insert(section.begin() + toPath->trackRow, row);
        m_tableView->updateAllTrack();
    }
}

// Clips that are in no row add no path, and an empty list hands the table an empty selection.
void VETrackView::selectSources(const SourceList& sources)
{
    VEIndexPathList paths;
    for (const auto& source : sources)
        for (size_t s = 0; s < m_dataArray.size(); ++s)
            for (size_t r = 0; r < m_dataArray[s].size(); ++r) {
                const auto& list = m_dataArray[s][r]->sources;
                auto it = std::find(list.begin(), list.end(), source);
                if (it != list.end())
                    paths.push_back(VEIndexPath::indexPathForSourceRow(int64_t(it - list.begin()), int64_t(r), int64_t(s)));
            }
    m_tableView->selectSources(paths);
}

void VETrackView::selectTracks(const TrackList& tracks)
{
    VEIndexPathList paths;
    for (const auto& track : tracks)
        for (size_t s = 0; s < m_dataArray.size(); ++s)
            for (size_t r = 0; r < m_dataArray[s].size(); ++r)
                if (m_dataArray[s][r]->trackItem == track)
                    paths.push_back(VEIndexPath::trackPath(int64_t(r), int64_t(s)));
    m_tableView->selectTracks(paths);
}

void VETrackView::scrollPoint(const QPointF& point)
{
    m_tableView->setContentOffset(point);
}

// Gives null for a path outside the present rows, so callers can pass on paths that may be stale.
// The tests for negative numbers come before the casts, which would turn them into huge indexes.
std::shared_ptr<VETrackLayerModel> VETrackView::rowAt(const VEIndexPath& path) const
{
    if (path.section < 0 || path.section >= int64_t(m_dataArray.size()))
        return nullptr;
    const auto& section = m_dataArray[size_t(path.section)];
    if (path.trackRow < 0 || path.trackRow >= int64_t(section.size()))
        return nullptr;
    return section[size_t(path.trackRow)];
}

// Null means no such row or no such clip in it; callers take either as nothing to show or report.
std::shared_ptr<VESource> VETrackView::sourceAt(const VEIndexPath& path) const
{
    const auto row = rowAt(path);
    if (!row || path.sourceRow < 0 || path.sourceRow >= int64_t(row->sources.size()))
        return nullptr;
    return row->sources[size_t(path.sourceRow)];
}

VETrackTableViewSourceCell* VETrackView::newCellForSource(const std::shared_ptr<VESource>& source)
{
    if (!source)
        return nullptr;
    switch (source->sourceType()) {
    case VESourceTypeVideo:
        return VETrackTableViewSourceCell::initWithSource<VETrackVideoSourceCell>(source);
    case VESourceTypeImage:
        if (source->subType() == VESourceSubTypeImage)
            return VETrackTableViewSourceCell::initWithSource<VETrackImageSourceCell>(source);
        if (source->subType() == VESourceSubTypeGif)
            return VETrackTableViewSourceCell::initWithSource<VETrackStickerSourceCell>(source);
        // Image clips of another role have no cell, whereas filter clips that aren't mosaics fall
        // back to the general filter cell below.
        return nullptr;
    case VESourceTypeAudio:
        return VETrackTableViewSourceCell::initWithSource<VETrackAudioSourceCell>(source);
    case VESourceTypeText:
        return VETrackTableViewSourceCell::initWithSource<VETrackTextSourceCell>(source);
    case VESourceTypeFilter:
        if (source->subType() == VESourceSubTypeMosaic)
            return VETrackTableViewSourceCell::initWithSource<VETrackMosaicSourceCell>(source);
        return VETrackTableViewSourceCell::initWithSource<VETrackFilterSourceCell>(source);
    default:
        return nullptr;
    }
}

std::optional<int64_t> VETrackView::numberOfSectionsInTableView(VETrackTableView*)
{
    return int64_t(m_dataArray.size());
}

std::optional<int64_t> VETrackView::numberOfTracksInSection(VETrackTableView*, int64_t section)
{
    return section >= 0 && section < int64_t(m_dataArray.size()) ? int64_t(m_dataArray[size_t(section)].size()) : 0;
}

std::optional<int64_t> VETrackView::numberOfSourcesInTrackAtIndexPath(VETrackTableView*, const VEIndexPath& path)
{
    const auto row = rowAt(path);
    return row ? int64_t(row->sources.size()) : 0;
}

VETrackTableViewTrackCell* VETrackView::cellForTrackAtIndexPath(VETrackTableView* table, const VEIndexPath& path)
{
    const auto row = rowAt(path);
    if (!row)
        return nullptr;
    // A cell waiting for reuse is preferred to a new one. Everything set below is set on both,
    // since a reused cell may come from another row.
    auto* cell = table->dequeueReusableCellWithTrackItem(row->trackItem);
    if (!cell)
        cell = VETrackTableViewTrackCell::initWithTrackItem<VETrackTableViewTrackCell>(row->trackItem);
    cell->setOptions(VETrackTableViewDragBaseCell::kOptionSelectable);
    // Neighbouring rows alternate colours. Adding the section shifts the pattern, so section 0
    // starts with the first colour and section 1 with the second.
    cell->setBackgroundColor((path.trackRow + path.section) % 2 == 0 ? VEColorConfig::config().trackBG1()
                                                                    : VEColorConfig::config().trackBG2());
    cell->setWidthOfSeconds(m_widthOfSeconds);
    return cell;
}

VETrackTableViewSourceCell* VETrackView::cellForSourceAtIndexPath(VETrackTableView* table, const VEIndexPath& path)
{
    const auto source = sourceAt(path);
    if (!source)
        return nullptr;
    VETrackTableViewSourceCell* cell = table->dequeueReusableCellWithSource(source);
    if (!cell)
        cell = newCellForSource(source);
    if (!cell)
        return nullptr;
    // The side insets of 5 match the margin that rectForSourceAtIndexPath adds around a clip.
    // Moves and trims take them off again to get the clip's time, so the two places must change
    // together.
    cell->setContentViewInset(VEEdgeInsets{0, 5, 0, 5});
    // Needed for a reused cell too, which may still hold another clip.
    cell->setSource(source);
    cell->setWidthOfSeconds(m_widthOfSeconds);
    return cell;
}

std::optional<QRectF> VETrackView::rectForSourceAtIndexPath(VETrackTableView*, const VEIndexPath& path)
{
    const auto source = sourceAt(path);
    if (!source)
        return QRectF();
    // Wider than the clip by 5 at each end. At a scale of 50, a clip that starts at 2 seconds and
    // lasts 3 gets x = 95 and width 160. The height equals the row height given by
    // heightForTrackAtIndexPath.
    return QRectF(source->startTime() * m_widthOfSeconds - 5, 0, source->duration() * m_widthOfSeconds + 10, 76);
}

QWidget* VETrackView::viewForHeaderInSection(VETrackTableView*, int64_t section)
{
    return section == 0 ? VETrackTableView::sectionLineView(frame().width()) : nullptr;
}

// Paths that no longer lead to a row are dropped. An empty result is still reported, so the
// delegate also hears of a cleared selection.
void VETrackView::didSelectTracks(VETrackTableView*, const VEIndexPathList& paths)
{
    if (!m_delegate)
        return;
    TrackList tracks;
    for (const auto& path : paths)
        if (auto row = rowAt(path))
            tracks.push_back(row->trackItem);
    m_delegate->trackViewDidSelectTracks(this, tracks);
}

void VETrackView::didSelectSources(VETrackTableView*, const VEIndexPathList& paths)
{
    if (!m_delegate)
        return;
    SourceList sources;
    for (const auto& path : paths)
        if (auto source = sourceAt(path))
            sources.push_back(source);
    m_delegate->trackViewDidSelectSources(this, sources);
}

// Reports each step of a drag with the clips stored at its begin and the time and tracks worked
// out afresh.
void VETrackView::moveSourceCell(VETrackTableView*, VETrackTableViewSourceCell* cell, const VEIndexPath& indexPath,
                                 const std::optional<VEIndexPath>& toIndexPath, const VEIndexPathList& multiSources,
                                 int64_t state)
{
    auto& g = gestures();
    if (state == VEGestureStateBegan) {
        g.moveBegun = true;
        g.movingSources.clear();
        for (const auto& path : multiSources)
            if (auto s = sourceAt(path))
                g.movingSources.push_back(s);
        g.movingSource = sourceAt(indexPath);
    } else if (!g.moveBegun) {
        // A step of a move whose begin was never reported.
        return;
    }
    const auto fromRow = rowAt(indexPath);
    const auto toRow = toIndexPath ? rowAt(*toIndexPath) : nullptr;
    const int64_t fromIndex = fromRow ? fromRow->trackItem->trackIndex() : 0;
    // Without a target row the clip counts as staying on its own track.
    const int64_t toIndex = toRow ? toRow->trackItem->trackIndex() : fromIndex;
    // The clip begins inside the cell's left inset: a cell at x = 95 with an inset of 5 and a
    // scale of 50 starts at 2 seconds.
    const double startTime =
        m_widthOfSeconds != 0 ? (cell->frame().x() + cell->contentViewInset().left) / m_widthOfSeconds : 0;
    if (m_delegate)
        m_delegate->trackViewSourceMove(this, g.movingSource, g.movingSources, startTime, fromIndex, toIndex, state);
    if (state == VEGestureStateEnded) {
        g.moveBegun = false;
        // Comes after the delegate's call, so whatever the delegate changed in the project is in
        // the rebuilt rows.
        updateProjectData();
        m_tableView->updateAllSource();
    }
}

void VETrackView::trimSourceCell(VETrackTableView*, VETrackTableViewSourceCell* cell, int64_t, int64_t state)
{
    auto& g = gestures();
    const auto& source = cell->source();
    // Without a scale no position can be turned into a time, and the divisions below would be by
    // zero.
    if (!source || m_widthOfSeconds == 0)
        return;
    if (state == VEGestureStateBegan) {
        g.trimBegun = true;
        g.trimStartAtBegin = source->startTime();
        g.trimLocationAtBegin = source->trimLocation();
    } else if (!g.trimBegun) {
        return;
    }
    const VEEdgeInsets in = cell->contentViewInset();
    double startTime = (cell->frame().x() + in.left) / m_widthOfSeconds;
    double duration = (cell->frame().width() - in.left - in.right) / m_widthOfSeconds;
    // The trim follows the left edge. A clip that began at 2 with trim 1 and is dragged to 2.5
    // gets trim 1.5; dragging the right edge leaves start and trim unchanged.
    double trimTime = g.trimLocationAtBegin + (startTime - g.trimStartAtBegin);
    // Dragging that same clip to 0.5 gives trim 1 + (0.5 - 2) = -0.5. The start goes back to 1,
    // the duration loses 0.5 and the trim becomes 0, so the right edge stays where it was.
    if (trimTime < 0) {
        // Past the start of the media: start, trim and length stop there together.
        startTime -= trimTime;
        duration += trimTime;
        trimTime = 0;
    }
    if (m_delegate)
        m_delegate->trackViewSourceTrim(this, source, startTime, trimTime, duration, state);
    if (state == VEGestureStateEnded)
        g.trimBegun = false;
}

// A press whose path leads to no row isn't reported.
void VETrackView::trackCellRightMouseDown(VETrackTableView*, VETrackTableViewTrackCell*, const VEIndexPath& path,
                                          QMouseEvent* event)
{
    if (m_delegate)
        if (auto row = rowAt(path))
            m_delegate->trackViewRightMouseDownWithTrackItem(this, row->trackItem, event);
}

void VETrackView::sourceCellRightMouseDown(VETrackTableView*, VETrackTableViewSourceCell*, const VEIndexPath& path,
                                           QMouseEvent* event)
{
    if (m_delegate)
        if (auto source = sourceAt(path))
            m_delegate->trackViewRightMouseDownWithSource(this, source, event);
}

void VETrackView::didScroll(VETrackTableView*, QScrollArea* scrollView, const QPointF& offset)
{
    // Only the track area's own scrolling; the header column reports its own.
    if (m_delegate && scrollView == m_tableView->scrollView())
        m_delegate->trackViewDidScroll(this, scrollView, offset);
}

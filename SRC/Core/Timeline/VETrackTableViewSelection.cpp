// The track table's presses and selections, its track-row drags (and the
// other table following one), and deletion of rows and cells.

#include "Core/Timeline/VETrackTableView.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VESourceLink.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Timeline/VETrackTableViewDragStorage.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>

#include <algorithm>

// ---- Presses --------------------------------------------------------------------------------------

void VETrackTableView::trackTableViewCellDidSelected(VETrackTableViewCell* cell, QMouseEvent*, int64_t state)
{
    // The selection changes as the press begins, so it is settled before a drag step can ask which
    // clips move together.
    if (state != VEGestureStateBegan || !cell)
        return;
    if (auto* track = dynamic_cast<VETrackTableViewTrackCell*>(cell); track && cell->indexPath().isTrackPath()) {
        selectedTrackCellWithCell(track);
        // Sent after the change, so the paths describe the new selection. The list is empty when
        // the press deselected the track.
        if (m_delegate)
            m_delegate->didSelectTracks(this, selectedTrackPaths());
    } else if (auto* source = dynamic_cast<VETrackTableViewSourceCell*>(cell)) {
        selectedSourceCellWithCell(source);
        if (m_delegate)
            m_delegate->didSelectSources(this, selectedSourcePaths());
    }
}

void VETrackTableView::trackTableViewCellRightMouseDown(VETrackTableViewCell* cell, QMouseEvent* event)
{
    if (!m_delegate || !cell)
        return;
    // A right press leaves the selection as it is and only passes the cell and its path on.
    if (auto* track = dynamic_cast<VETrackTableViewTrackCell*>(cell); track && cell->indexPath().isTrackPath())
        m_delegate->trackCellRightMouseDown(this, track, cell->indexPath(), event);
    else if (auto* source = dynamic_cast<VETrackTableViewSourceCell*>(cell))
        m_delegate->sourceCellRightMouseDown(this, source, cell->indexPath(), event);
}

// ---- Selection ------------------------------------------------------------------------------------------

bool VETrackTableView::isInSelection(const VETrackTableViewSourceCell* cell) const
{
    // Compares pointers. The cell must not be null, because an entry whose cell was deleted also
    // reads as null and would match.
    return std::any_of(m_multiSelectedSourceCellArray.begin(), m_multiSelectedSourceCellArray.end(),
                       [cell](const auto& c) { return c.data() == cell; });
}

VEIndexPathList VETrackTableView::selectedSourcePaths() const
{
    // Entries whose cell is gone are skipped, so the result can be shorter than the selection. The
    // paths come in the order in which the clips were selected.
    VEIndexPathList paths;
    for (const auto& c : m_multiSelectedSourceCellArray)
        if (c)
            paths.push_back(c->indexPath());
    return paths;
}

VEIndexPathList VETrackTableView::selectedTrackPaths() const
{
    VEIndexPathList paths;
    for (const auto& c : m_multiSelectedTrackCellArray)
        if (c)
            paths.push_back(c->indexPath());
    return paths;
}

// Changes only how the cell is drawn. The caller takes it off the selection list, which lets
// callers loop over that list while calling this.
void VETrackTableView::deselectSourceCell(VETrackTableViewSourceCell* cell)
{
    if (!cell)
        return;
    cell->setSelected(false);
    cell->reloadData();
}

// Keeps at most one track selected. A press on the selected track clears the selection, and a null
// cell does the same.
void VETrackTableView::selectedTrackCellWithCell(VETrackTableViewTrackCell* cell)
{
    // Tracks and clips are not selected together: each of the two select methods first cancels the
    // other kind.
    cancelSourceCellSelect();
    // The test for a cell comes first because a deleted entry in the list would otherwise match a
    // null cell.
    const bool listed = cell && std::any_of(m_multiSelectedTrackCellArray.begin(), m_multiSelectedTrackCellArray.end(),
                                            [cell](const auto& c) { return c.data() == cell; });
    if (listed) {
        cell->setSelected(false);
        m_multiSelectedTrackCellArray.clear();
        return;
    }
    for (const auto& c : m_multiSelectedTrackCellArray)
        if (c)
            c->setSelected(false);
    m_multiSelectedTrackCellArray.clear();
    if (cell) {
        m_multiSelectedTrackCellArray.push_back(cell);
        cell->setSelected(true);
    }
}

// Command adds a clip or takes it out, Shift selects the clip alone, and a plain press selects it
// with its linked clips. A plain press on a clip already selected changes nothing, so a group
// stays together for the drag that may follow.
void VETrackTableView::selectedSourceCellWithCell(VETrackTableViewSourceCell* cell)
{
    // Comes before the null test, so the track selection is dropped even when there is no clip to
    // select.
    cancelTrackCellSelect();
    if (!cell)
        return;
    // The pressed cell is left out of both loops, so it is not deselected and then selected again.
    // The list is cleared only after the loops have read it.
    auto selectOnly = [&] {
        for (const auto& c : m_multiSelectedSourceCellArray)
            if (c && c != cell)
                deselectSourceCell(c);
        // Also the cells drawn selected that the list lost track of (a cell
        // laid out again after a trim or a move is not the one listed).
        for (auto& [path, shown] : m_cachedSourceCells)
            if (shown && shown != cell && shown->isSelected())
                deselectSourceCell(shown);
        m_multiSelectedSourceCellArray.clear();
        m_multiSelectedSourceCellArray.push_back(cell);
        cell->setSelected(true);
        cell->reloadData();
    };
    if (m_holdCommand) {
        auto it = std::find_if(m_multiSelectedSourceCellArray.begin(), m_multiSelectedSourceCellArray.end(),
                               [cell](const auto& c) { return c.data() == cell; });
        if (it != m_multiSelectedSourceCellArray.end()) {
            m_multiSelectedSourceCellArray.erase(it);
            deselectSourceCell(cell);
        } else {
            m_multiSelectedSourceCellArray.push_back(cell);
            cell->setSelected(true);
            cell->reloadData();
        }
        addSourceLinkWithSource(cell->source());
    } else if (m_holdShift) {
        // Unlike a plain press, this does not bring in the linked clips.
        selectOnly();
    } else if (!isInSelection(cell)) {
        selectOnly();
        addSourceLinkWithSource(cell->source());
    }
}

// Extends the selection to the clips that share a link group with the source. It leaves the
// selection as it is when there is no source, no project or no link data.
void VETrackTableView::addSourceLinkWithSource(const std::shared_ptr<VESource>& source)
{
    if (!source)
        return;
    const auto project = source->project();
    if (!project || !project->sourceLink())
        return;
    for (const auto& group : project->sourceLink()->fetchSourceGroupWithSources({source})) {
        for (const auto& linked : group->sources()) {
            auto* cell = cellForSourceRowAtSource(linked);
            // A linked clip without a cell in the table cannot be drawn selected and is passed
            // over.
            if (!cell)
                continue;
            cell->setSelected(true);
            cell->reloadData();
            // The pressed clip can be a member of its own group, and a clip may turn up in more
            // than one group; the test keeps each cell in the list once.
            if (!isInSelection(cell))
                m_multiSelectedSourceCellArray.push_back(cell);
        }
    }
}

void VETrackTableView::selectTracks(const VEIndexPathList& paths)
{
    cancelTrackCellSelect();
    for (const auto& path : paths)
        selectedTrackCellWithCell(cellForTrackRowAtIndexPath(path));
}

void VETrackTableView::selectSources(const VEIndexPathList& paths)
{
    // The old selection is dropped and reported before the first path is applied. A path that
    // yields no cell selects nothing, since selectedSourceCellWithCell returns on null.
    cancelSourceCellSelect();
    for (const auto& path : paths)
        selectedSourceCellWithCell(cellForSourceRowAtIndexPath(path));
}

void VETrackTableView::cancelSourceCellSelect()
{
    for (const auto& c : m_multiSelectedSourceCellArray) {
        if (!c)
            continue;
        if (c->isSelected())
            deselectSourceCell(c);
        // After a new layout another cell may stand at the listed cell's path and be drawn
        // selected. It is deselected too, or it would stay highlighted with no entry in the list.
        auto* filed = cellForSourceRowAtIndexPath(c->indexPath());
        if (filed && filed != c && filed->isSelected())
            deselectSourceCell(filed);
    }
    // The delegate is told before the list is cleared, because the paths are read from it. The
    // report is sent even when nothing was selected, so the delegate must accept an empty list.
    if (m_delegate)
        m_delegate->didDeselectSources(this, selectedSourcePaths());
    m_multiSelectedSourceCellArray.clear();
}

void VETrackTableView::cancelTrackCellSelect()
{
    for (const auto& c : m_multiSelectedTrackCellArray)
        if (c && c->isSelected())
            c->setSelected(false);
    // As with clips, the paths have to be read before the list is cleared, and an empty list is
    // reported too.
    if (m_delegate)
        m_delegate->didDeselectTracks(this, selectedTrackPaths());
    m_multiSelectedTrackCellArray.clear();
}

void VETrackTableView::cancelAllSelect()
{
    // Each call sends its own report, so the delegate hears of the tracks first and then of the
    // clips.
    cancelTrackCellSelect();
    cancelSourceCellSelect();
}

// ---- Track drags ------------------------------------------------------------------------------------------

QRectF VETrackTableView::trackDragRect(VETrackTableViewTrackCell* cell, const QRectF& rect, QMouseEvent* event)
{
    // The cell turns transparent and m_trackDragView shows its picture in its place until the drag
    // ends.
    cell->setAlphaValue(0);
    // The picture belongs to the table's parent when there is one, so the table's own edges do not
    // clip it. The rectangle is converted into that widget's coordinates to match.
    QWidget* holder = parentWidget() ? parentWidget() : this;
    const QRectF rc = cell->parentWidget() ? ui::convertRect(rect, cell->parentWidget(), holder) : QRectF();
    // Apart from giving the rectangle, this call moves m_dragIndexPath to the row under the
    // pointer, which trackViewMove reads at the next step.
    const QRectF rt = correctionTrackFrame(rc, cell, event);
    if (m_trackDragView) {
        // The picture can shift sideways by at most half its width: 100 for a row 200 wide. Its y
        // comes from rc and not from rt, so it follows the pointer smoothly while the returned
        // rectangle jumps from row to row.
        const double x = std::clamp(rt.x(), -0.5 * rt.width(), 0.5 * rt.width());
        ui::setBottomLeftFrame(m_trackDragView, QRectF(x, rc.y() - 5, rc.width(), rc.height()));
        m_trackDragView->raise();
    }
    return rt;
}

void VETrackTableView::trackViewMove(VETrackTableViewTrackCell* cell, QMouseEvent*, int64_t state)
{
    auto& storage = VETrackTableViewDragStorage::shared();
    // Read before any branch changes it. The end of the drag clears m_dragIndexPath and still has
    // to report the last target.
    const std::optional<VEIndexPath> before = m_dragIndexPath;
    if (state == VEGestureStateBegan) {
        storage.trackCells.clear();
        for (auto& [path, track] : m_cachedTrackCells) {
            if (path.section != cell->indexPath().section)
                continue;
            // These start rectangles are what the shifted rows are computed from and what
            // correctionTrackFrame searches for the row under the pointer.
            track->setStartRect(track->frame());
            storage.trackCells.push_back(track);
        }
        m_dragIndexPath = cell->indexPath();
        if (!m_trackDragView) {
            QWidget* holder = parentWidget() ? parentWidget() : this;
            m_trackDragView = new QLabel(holder);
            auto* effect = new QGraphicsOpacityEffect(m_trackDragView);
            effect->setOpacity(0.8);
            m_trackDragView->setGraphicsEffect(effect);
            m_trackDragView->setGeometry(0, 0, 0, 0);
            m_trackDragView->show();
        }
        // The picture is taken once, when the drag begins; later steps only move it.
        m_trackDragView->setPixmap(cell->screenshot());
        if (m_delegate)
            m_delegate->exchangeTrackIndex(this, cell->indexPath(), before, VEGestureStateBegan);
    } else if (state == VEGestureStateChanged) {
        cell->setAlphaValue(0);
        const double h = cell->startRect().height();
        const int64_t ownRow = cell->indexPath().trackRow;
        const int64_t overRow = before ? before->trackRow : ownRow;
        for (const auto& other : storage.trackCells) {
            if (!other || other == cell || other->indexPath().trackRow == ownRow)
                continue;
            // Each step begins at the start rectangle, so a row that is no longer passed returns
            // to its place. With row 3 dragged over row 1 and a height of 43, rows 1 and 2 shift
            // by 43; with row 1 dragged over row 3, rows 2 and 3 shift by -43.
            QRectF f = other->startRect();
            const int64_t row = other->indexPath().trackRow;
            if (row < ownRow && row >= overRow)
                f.translate(0, h);
            else if (row > ownRow && row <= overRow)
                f.translate(0, -h);
            other->setFrame(f);
        }
        // The first step always reports, whatever row it reaches.
        const bool moved = !m_beforeDragIndexPath || !m_dragIndexPath ||
                           m_dragIndexPath->trackRow != m_beforeDragIndexPath->trackRow;
        // The delegate hears of a change only when the target row differs from the last one
        // reported, not at each mouse move.
        if (moved) {
            m_beforeDragIndexPath = m_dragIndexPath;
            if (m_delegate)
                m_delegate->exchangeTrackIndex(this, cell->indexPath(), before, VEGestureStateChanged);
            resetTransitionInfo();
        }
    } else if (state == VEGestureStateEnded) {
        cell->setAlphaValue(1);
        if (m_trackDragView) {
            m_trackDragView->hide();
            m_trackDragView->deleteLater();
            m_trackDragView = nullptr;
        }
        // Both paths are cleared so that the first step of the next track drag reports again.
        m_dragIndexPath.reset();
        m_beforeDragIndexPath.reset();
        if (m_delegate)
            m_delegate->exchangeTrackIndex(this, cell->indexPath(), before, VEGestureStateEnded);
    }
}

// Lets this table follow a track drag made in another one. Began saves the cells and the section's
// records, Changed files them again for the row reached, and Ended clears the drag marks and
// leaves the last arrangement in place.
void VETrackTableView::moveTrackIndexPath(const VEIndexPath& from, const VEIndexPath& to, int64_t state)
{
    auto& storage = VETrackTableViewDragStorage::shared();
    m_isTrackDragging = true;
    m_trackIndexPath = to.trackRowPath();
    if (state == VEGestureStateBegan) {
        removeAllTransition();
        storage.savedTrackCells.clear();
        storage.savedSourceCells.clear();
        for (auto& [path, cell] : m_cachedTrackCells)
            storage.savedTrackCells[path] = cell;
        for (auto& [path, cell] : m_cachedSourceCells)
            storage.savedSourceCells[path] = cell;
        storage.savedTracks.clear();
        if (from.section >= 0 && from.section < int64_t(m_sections.size()))
            storage.savedTracks = m_sections[size_t(from.section)]->tracks;
    } else if (state == VEGestureStateChanged) {
        std::map<VEIndexPath, VETrackTableViewTrackCell*> tracks;
        std::map<VEIndexPath, VETrackTableViewSourceCell*> sources;
        const int64_t low = std::min(from.trackRow, to.trackRow), high = std::max(from.trackRow, to.trackRow);
        const int64_t s = from.section;
        // Only the rows between the two ends change their number. Cells outside them keep their
        // paths, and cells deleted since the drag began are dropped.
        auto rewritten = [&](const VEIndexPath& p) { return p.section == s && p.trackRow >= low && p.trackRow <= high; };
        for (auto& [path, cell] : storage.savedTrackCells)
            if (cell && !rewritten(path))
                tracks[path] = cell;
        for (auto& [path, cell] : storage.savedSourceCells)
            if (cell && !rewritten(path))
                sources[path] = cell;
        // Gives a saved row, its track cell and its clips, a new row number. The clips must be
        // numbered from 0 without gaps, because the loop stops at the first one it does not find.
        auto fileRow = [&](int64_t oldRow, int64_t newRow) {
            if (auto it = storage.savedTrackCells.find(VEIndexPath::trackPath(oldRow, s));
                it != storage.savedTrackCells.end() && it->second)
                tracks[VEIndexPath::trackPath(newRow, s)] = it->second;
            for (int64_t i = 0;; ++i) {
                auto it = storage.savedSourceCells.find(VEIndexPath::indexPathForSourceRow(i, oldRow, s));
                if (it == storage.savedSourceCells.end() || !it->second)
                    break;
                sources[VEIndexPath::indexPathForSourceRow(i, newRow, s)] = it->second;
            }
        };
        // Works from the saved order, not from the previous step. Moving row 3 to 1 files 1 as 2
        // and 2 as 3; moving row 1 to 3 files 2 as 1 and 3 as 2. The dragged row then takes the
        // number left over.
        if (to.trackRow < from.trackRow) {
            for (int64_t j = to.trackRow; j < from.trackRow; ++j)
                fileRow(j, j + 1);
        } else {
            for (int64_t i = from.trackRow; i < to.trackRow; ++i)
                fileRow(i + 1, i);
        }
        fileRow(from.trackRow, to.trackRow);
        if (s >= 0 && s < int64_t(m_sections.size()) && !storage.savedTracks.empty()) {
            auto records = storage.savedTracks;
            if (from.trackRow >= 0 && from.trackRow < int64_t(records.size()) && to.trackRow >= 0 &&
                to.trackRow < int64_t(records.size())) {
                auto moved = records[size_t(from.trackRow)];
                // The target counts as the final position, so the record is removed before it is
                // inserted. From A, B, C, D, moving 0 to 2 gives B, C, D and then B, C, A, D.
                records.erase(records.begin() + from.trackRow);
                records.insert(records.begin() + to.trackRow, moved);
            }
            m_sections[size_t(s)]->tracks = records;
        }
        // Both maps have to be replaced before the layout runs, so that it finds each cell under
        // its new path.
        m_cachedTrackCells = tracks;
        m_cachedSourceCells = sources;
        layoutTableView();
    } else if (state == VEGestureStateEnded) {
        m_trackIndexPath.reset();
        m_isTrackDragging = false;
        resetTransitionInfo();
    }
}

// ---- Deletion ------------------------------------------------------------------------------------------------

void VETrackTableView::deleteRowWithIndexPaths(const VEIndexPathList& paths)
{
    // Removes one clip cell from the document, the map and the reuse list, so that it cannot be
    // handed out again. The answer tells the caller whether there was such a cell.
    auto dropSource = [this](const VEIndexPath& path) {
        auto it = m_cachedSourceCells.find(path);
        if (it == m_cachedSourceCells.end())
            return false;
        VETrackTableViewSourceCell* cell = it->second;
        takeOutOfDocument(cell);
        m_cachedSourceCells.erase(it);
        m_reusableSourceCells.erase(std::remove(m_reusableSourceCells.begin(), m_reusableSourceCells.end(), cell),
                                    m_reusableSourceCells.end());
        return true;
    };
    for (const auto& path : paths) {
        // A path that matches a track cell removes the row with its clips; any other path is taken
        // as a single clip, and does nothing if no cell is filed there.
        if (auto it = m_cachedTrackCells.find(path); it != m_cachedTrackCells.end()) {
            VETrackTableViewTrackCell* cell = it->second;
            takeOutOfDocument(cell);
            m_cachedTrackCells.erase(it);
            m_reusableTrackCells.erase(std::remove(m_reusableTrackCells.begin(), m_reusableTrackCells.end(), cell),
                                       m_reusableTrackCells.end());
            const int64_t count = numberOfSourcesInTrackAtIndexPath(path);
            // Clips are removed in number order, and the first number without a cell ends the
            // loop.
            for (int64_t i = 0; i < count; ++i)
                if (!dropSource(VEIndexPath::indexPathForSourceRow(i, path.trackRow, path.section)))
                    break;
        } else {
            dropSource(path);
        }
    }
    // Reloads once, after the last path. No key is renumbered between deletions, so all the paths
    // passed in refer to the same numbering.
    reloadData();
}

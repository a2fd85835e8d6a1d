// The track table's clip moves and trims, and the drag targeting and
// snapping that correct every rectangle a dragged cell proposes.

#include "Core/Timeline/VETrackTableView.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Timeline/VETrackTableViewDragStorage.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Bottom-left containment: the left and bottom edges are inside, the right and top edges are not.
bool containsPoint(const QRectF& r, const QPointF& p)
{
    // With rows at y 0 to 43 and 43 to 86, a point at y 43 belongs to the second row alone, so a
    // point on a shared edge cannot match two rows.
    return p.x() >= r.left() && p.x() < r.left() + r.width() && p.y() >= r.top() && p.y() < r.top() + r.height();
}

// Strips the left and right insets and keeps y and height. A frame at x 90, 120 wide, with insets
// of 10 gives content from 100 to 200. Overlaps are measured on this, so clips whose insets alone
// overlap do not cut each other.
QRectF contentRect(const QRectF& rect, const VEEdgeInsets& insets)
{
    return QRectF(rect.x() + insets.left, rect.y(), rect.width() - insets.left - insets.right, rect.height());
}

// Stored cells can be deleted while a drag runs, and their QPointer then reads null. The raw
// pointers returned here are for use within the current call and must not be kept.
std::vector<VETrackTableViewSourceCell*> live(const std::vector<QPointer<VETrackTableViewSourceCell>>& cells)
{
    std::vector<VETrackTableViewSourceCell*> result;
    for (const auto& c : cells)
        if (c)
            result.push_back(c);
    return result;
}

} // namespace

// ---- Cell delegate --------------------------------------------------------------------------------

std::optional<QRectF> VETrackTableView::trackTableViewCellDragRect(VETrackTableViewCell* cell, const QRectF& rect,
                                                                  int64_t handleType, QMouseEvent* event)
{
    // Called for the rectangle proposed at a drag step. Track cells and clip moves are corrected
    // to a target row and may change m_dragIndexPath; a clip trim takes the proposed rectangle as
    // it is.
    if (auto* track = dynamic_cast<VETrackTableViewTrackCell*>(cell); track && cell->indexPath().isTrackPath())
        return trackDragRect(track, rect, event);
    if (auto* source = dynamic_cast<VETrackTableViewSourceCell*>(cell)) {
        if (handleType == VECellHandleMove)
            return clipDragRect(source, rect, event);
        return rect;
    }
    return rect;
}

// Carries out the drag step by state, where trackTableViewCellDragRect only corrects the geometry.
// Handle types other than move and the two trims do nothing here.
void VETrackTableView::trackTableViewCellDrag(VETrackTableViewCell* cell, QMouseEvent* event, int64_t handleType,
                                              int64_t state)
{
    if (!cell)
        return;
    if (handleType == VECellHandleMove) {
        if (auto* track = dynamic_cast<VETrackTableViewTrackCell*>(cell); track && cell->indexPath().isTrackPath())
            trackViewMove(track, event, state);
        else if (auto* source = dynamic_cast<VETrackTableViewSourceCell*>(cell))
            sourceViewMove(source, state);
    } else if (handleType == VECellHandleTrimRight || handleType == VECellHandleTrimLeft) {
        if (auto* source = dynamic_cast<VETrackTableViewSourceCell*>(cell))
            sourceViewTrim(source, handleType, state);
    }
}

// ---- Clip moves --------------------------------------------------------------------------------------

QRectF VETrackTableView::clipDragRect(VETrackTableViewSourceCell* cell, const QRectF& rect, QMouseEvent* event)
{
    // This must come first: it may move m_dragIndexPath to another row, and the lock test below
    // reads that value. With a lock on the clip's own row or on the target row, the clip neither
    // snaps nor takes part in the group limit.
    const QRectF r1 = correctionTrackFrame(rect, cell, event);
    if (isExistLockTrack(cell->indexPath(), m_dragIndexPath))
        return r1;
    QRectF r2 = sourceViewAdsorption(cell, r1, VECellHandleMove);
    // The group stops with its leftmost clip's content at x 0.
    VETrackTableViewSourceCell* first = cell;
    // The leftmost clip is chosen by start rectangles, so the choice stays the same for the whole
    // drag.
    for (const auto& selected : m_multiSelectedSourceCellArray)
        if (selected && selected->startRect().x() < first->startRect().x())
            first = selected;
    const double groupOffset = cell->startRect().x() - first->startRect().x();
    // With a left inset of 10, the first clip starting at x 50 and the dragged one at 200,
    // groupOffset is 150. Once the first frame is at -10, a proposed x of 130 gives 140, less than
    // 150, so the dragged clip is held at 140. That puts the first clip at 50 - 60 = -10, its
    // content at 0.
    if (first->frame().x() <= 0 && rect.x() - first->frame().x() < groupOffset)
        r2.moveLeft(groupOffset - first->contentViewInset().left);
    return r2;
}

// Began fixes the group and the start rectangles, Changed carries the group along with the dragged
// clip, and Ended files the cells where they were dropped. In each state the neighbours are
// updated before the delegate is told.
void VETrackTableView::sourceViewMove(VETrackTableViewSourceCell* cell, int64_t state)
{
    auto& storage = VETrackTableViewDragStorage::shared();
    if (state == VEGestureStateBegan) {
        removeAllTransition();
        for (const auto& selected : m_multiSelectedSourceCellArray) {
            if (!selected)
                continue;
            selected->setStartRect(selected->frame());
            selected->raise();
        }
        // Dragging a clip outside the selection makes it the whole selection, so the rest of the
        // old selection stays where it is.
        if (!isInSelection(cell)) {
            m_multiSelectedSourceCellArray.clear();
            m_multiSelectedSourceCellArray.push_back(cell);
        }
        // The later states work on this copy of the group for the neighbours and for the paths
        // reported to the delegate.
        storage.movingCells = m_multiSelectedSourceCellArray;
        for (auto& [path, track] : m_cachedTrackCells)
            track->setStartRect(track->frame());
        m_dragIndexPath = cell->indexPath();
        // The points must be emptied first, because fetchAnnotationAdsorptionPoints returns a list
        // that is already filled without computing it again.
        m_adsorptionPoints.clear();
        m_adsorptionPoints = fetchAnnotationAdsorptionPoints();
    } else if (state == VEGestureStateChanged) {
        if (isInSelection(cell) && m_multiSelectedSourceCellArray.size() > 1) {
            // The offset is taken from the start rectangles and not from the previous step, so
            // errors do not add up and the clips keep their distances. A clip dragged from x 200
            // to 230 puts one that started at 50 at 80.
            const QPointF d = cell->frame().topLeft() - cell->startRect().topLeft();
            for (const auto& selected : m_multiSelectedSourceCellArray)
                if (selected)
                    selected->setFrame(QRectF(selected->startRect().topLeft() + d, selected->startRect().size()));
        }
    } else if (state == VEGestureStateEnded) {
        // This files the cells in the map by their dropped frames, but does not set the path each
        // cell holds. The report below sends that path as the origin and m_dragIndexPath as the
        // destination.
        resetAllSourceData();
        resetTransitionInfo();
    }
    const auto moving = live(storage.movingCells);
    changeOtherSourceViewFrameWithSourceViews(moving, VECellHandleMove, state);
    if (m_delegate) {
        VEIndexPathList paths;
        for (auto* m : moving)
            paths.push_back(m->indexPath());
        m_delegate->moveSourceCell(this, cell, cell->indexPath(), m_dragIndexPath, paths, state);
    }
    // Runs a second time because the report above comes in between, and the delegate may have
    // changed what the table shows.
    if (state == VEGestureStateEnded)
        resetTransitionInfo();
}

// Previews how the moved clips cut the clips under them. Each step works from the start
// rectangles, so a clip that is no longer covered gets its full width back.
void VETrackTableView::changeOtherSourceViewFrameWithSourceViews(const std::vector<VETrackTableViewSourceCell*>& cells,
                                                                 int64_t, int64_t state)
{
    auto& storage = VETrackTableViewDragStorage::shared();
    auto isMoving = [&](const VETrackTableViewSourceCell* c) {
        return std::find(cells.begin(), cells.end(), c) != cells.end();
    };
    // Unlinks the piece from both sides: from the clip it was copied from, and from the moving
    // clip that holds it. It does no harm when there is no piece.
    auto removePiece = [&](VETrackTableViewSourceCell* moving) {
        if (auto* piece = moving->tempCell()) {
            piece->setOriginCell(nullptr);
            takeOutOfDocument(piece);
        }
        moving->setTempCell(nullptr);
    };

    if (state == VEGestureStateBegan) {
        storage.otherCells.clear();
        for (auto& [path, other] : m_cachedSourceCells) {
            // Cells that are hidden when the move begins are not collected, so no later step cuts
            // or shows them.
            if (other->isCellVisible() && !isMoving(other)) {
                storage.otherCells.push_back(other);
                other->setStartRect(other->frame());
            }
        }
        return;
    }
    if (state == VEGestureStateEnded) {
        for (auto* other : live(storage.otherCells))
            other->setIsDragCut(false);
        // A split piece stands only for the preview: it is gone when the move ends.
        for (auto* moving : cells)
            removePiece(moving);
        return;
    }
    if (state != VEGestureStateChanged)
        return;

    for (auto* other : live(storage.otherCells)) {
        const VEEdgeInsets oi = other->contentViewInset();
        const QRectF start = other->startRect();
        const QRectF startContent = contentRect(start, oi);
        const double sx = startContent.x(), sw = startContent.width();
        double workLeft = sx, workWidth = sw;

        std::vector<VETrackTableViewSourceCell*> overlapping;
        for (auto* moving : cells) {
            const QRectF mc = contentRect(moving->frame(), moving->contentViewInset());
            // Rectangles that only touch do not intersect, so a clip placed exactly against
            // another leaves it whole. The section compared is the one in the moving clip's own
            // path, not the one under the pointer.
            if (mc.intersects(startContent) && moving->indexPath().section == other->indexPath().section)
                overlapping.push_back(moving);
        }
        // Sorted by where the clips started, so the first and last of the group keep their roles
        // throughout the drag.
        std::stable_sort(overlapping.begin(), overlapping.end(), [](auto* a, auto* b) {
            return a->startRect().x() < b->startRect().x();
        });

        if (overlapping.empty()) {
            // A piece cut from this clip goes once nothing covers the clip any more. A piece that
            // a moving clip holds from another clip is kept.
            for (auto* moving : cells)
                if (moving->tempCell() && moving->tempCell()->originCell() == other)
                    removePiece(moving);
            other->setIsDragCut(false);
        }
        for (size_t j = 0; j < overlapping.size(); ++j) {
            VETrackTableViewSourceCell* moving = overlapping[j];
            VETrackTableViewSourceCell* next = j + 1 < overlapping.size() ? overlapping[j + 1] : nullptr;
            const QRectF mc = contentRect(moving->frame(), moving->contentViewInset());
            const double mx = mc.x(), mw = mc.width();
            const QRectF inter = mc.intersected(startContent);
            other->setIsDragCut(inter.width() != 0);

            const bool pieceFromOther = moving->tempCell() && moving->tempCell()->originCell() == other;
            // A piece that already comes from this clip is kept and only resized below, so the
            // cell is not copied at each step. The slack of 1 lets a moving clip that sticks out
            // by up to one unit still count as inside.
            if (!pieceFromOther && inter.width() >= mw - 1) {
                // The moving clip lies inside the other one: a piece stands for its remainder.
                removePiece(moving);
                auto* piece = static_cast<VETrackTableViewSourceCell*>(other->copyCell());
                piece->setDelegate(this);
                piece->setParent(m_documentView);
                piece->setFrame(other->frame());
                // This link is how later steps recognise the piece as belonging to this clip, and
                // how it is found for removal.
                piece->setOriginCell(other);
                putIntoDocument(piece, true);
                moving->setTempCell(piece);
            }
            if (auto* piece = moving->tempCell()) {
                const VEEdgeInsets pi = piece->contentViewInset();
                // What is left to the right of the moving clip. With content from 100 to 300 and a
                // moving clip at 150, 40 wide, that is 200 - 50 - 40 = 110, from 190 to 300.
                double width = (sw - std::max(mx - sx, 0.0) - mw) + pi.left + pi.right;
                if (mx > workLeft) {
                    // The next clip of the same starting row ends the piece. If the moving clip
                    // ends at 190 and the next begins at 250, the piece is at most 60 wide. The
                    // inner max keeps the upper bound of the clamp from falling below 0.
                    if (next && next->startRect().y() == moving->startRect().y()) {
                        const double nextLeft = next->frame().x() + next->contentViewInset().left;
                        width = std::clamp(width, 0.0, std::max(0.0, nextLeft - (mx + mw)));
                    }
                } else {
                    // The moving clip covers the left edge, so the other clip itself shows the
                    // remainder on the right and the piece is not needed.
                    width = 0;
                }
                piece->setFrame(QRectF(mx + mw - pi.left, piece->frame().y(), width, piece->frame().height()));
                // No cell keeps a width of zero or less on screen.
                piece->setVisible(width > 0);
            }
            // The first clip decides which side the other one keeps. With content from 0 to 100, a
            // clip at 30 leaves 0 to 30. A clip at -10, 40 wide, moves the left edge to 30 and
            // leaves 100 - 40 + 10 = 70.
            if (j == 0) {
                if (mx > workLeft) {
                    workWidth = mx - sx;
                } else {
                    workLeft = mx + mw;
                    workWidth = sw - mw - (mx - sx);
                }
            }
            // A single overlapping clip is both first and last, and this step then gives the width
            // already found above.
            if (j + 1 == overlapping.size()) {
                if (mx > workLeft)
                    workWidth = std::min(workWidth, mx - sx);
                else
                    workWidth = sw - mw - (mx - sx);
            }
        }
        // The work values describe content, so the insets are added back for the frame. A clip
        // covered completely ends with a width of zero or less and is hidden, not removed, so it
        // can return at a later step.
        other->setFrame(QRectF(workLeft - oi.left, start.y(), workWidth + oi.left + oi.right, start.height()));
        other->setVisible(workWidth > 0);
    }
}

// Rebuilds the clip map from the frames on screen. Sorting by x first makes the clip numbers in
// each row run from left to right, starting at 0.
void VETrackTableView::resetAllSourceData()
{
    std::vector<VETrackTableViewSourceCell*> ordered;
    for (auto& [path, cell] : m_cachedSourceCells)
        ordered.push_back(cell);
    m_cachedSourceCells.clear();
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](auto* a, auto* b) { return a->frame().x() < b->frame().x(); });
    for (int64_t s = 0; s < int64_t(m_sections.size()); ++s) {
        for (int64_t r = 0; r < m_sections[size_t(s)]->numberOfRows(); ++r) {
            const QRectF row = rectForTrackCellWithIndexPath(VEIndexPath::trackPath(r, s));
            int64_t k = 0;
            for (auto it = ordered.begin(); it != ordered.end();) {
                const QRectF f = (*it)->frame();
                // Rows span the whole document: only the height decides.
                const bool inRow = f.y() < row.y() + row.height() && f.y() + f.height() > row.y();
                // Touching an edge is not enough: a cell from 43 to 86 is not in the row from 0 to
                // 43. A cell that meets two rows goes to the one visited first, because it leaves
                // the list as soon as it is filed.
                if (!inRow) {
                    ++it;
                    continue;
                }
                m_cachedSourceCells[VEIndexPath::indexPathForSourceRow(k++, r, s)] = *it;
                it = ordered.erase(it);
            }
        }
    }
    // A cell that meets no row is not left on screen.
    for (auto* cell : ordered)
        takeOutOfDocument(cell);
}

void VETrackTableView::sourceViewTrim(VETrackTableViewSourceCell* cell, int64_t handleType, int64_t state)
{
    // The table changes no frames for a trim; the delegate gets the handle and the state and
    // decides the rest.
    if (m_delegate)
        m_delegate->trimSourceCell(this, cell, handleType, state);
}

// ---- Drag targeting ------------------------------------------------------------------------------------

VETrackTableViewTrackCell* VETrackTableView::fetchTrackCellWithIndexPath(const std::optional<VEIndexPath>& path) const
{
    if (!path)
        return nullptr;
    // A clip's path is reduced to the path of its row, so either kind of path can be passed.
    return cellForTrackRowAtIndexPath(path->trackRowPath());
}

bool VETrackTableView::isChangeTrackIndexPath(const std::optional<VEIndexPath>& from,
                                              const std::optional<VEIndexPath>& to)
{
    // A path in another section does not count as a change, so correctionTrackFrame keeps the
    // previous target row when the pointer enters another section.
    return from && to && from->section == to->section && from->trackRow != to->trackRow;
}

bool VETrackTableView::isExistLockTrack(const std::optional<VEIndexPath>& from,
                                        const std::optional<VEIndexPath>& to) const
{
    // A row without a track cell counts as unlocked.
    const auto* a = fetchTrackCellWithIndexPath(from);
    const auto* b = fetchTrackCellWithIndexPath(to);
    return (a && a->isLock()) || (b && b->isLock());
}

QRectF VETrackTableView::correctionTrackFrame(const QRectF& rect, VETrackTableViewCell* cell, QMouseEvent* event)
{
    QRectF r = rect;
    // The last target is the fallback: with no event, or with the pointer over no row, the drag
    // stays on the row it had.
    std::optional<VEIndexPath> target = m_dragIndexPath;
    if (event) {
        const double pointerY = ui::locationInView(this, event->scenePosition()).y();
        for (auto& [path, track] : m_cachedTrackCells) {
            // Start rectangles are used because a track drag shifts the frames of the other rows;
            // targets taken from those would move under the pointer. Passing the row's own x
            // leaves only the height to decide.
            const QRectF t = ui::convertRect(track->startRect(), track->parentWidget(), this);
            if (containsPoint(t, QPointF(t.x(), pointerY))) {
                target = path;
                break;
            }
        }
    }
    const VEIndexPath own = cell->indexPath();
    // A group has to fit into the rows as a whole, so the rows it spans above and below the
    // dragged clip limit where that clip may go.
    if (m_multiSelectedSourceCellArray.size() >= 2 && target) {
        VEIndexPath lowest = own, highest = own;
        for (const auto& selected : m_multiSelectedSourceCellArray) {
            if (!selected)
                continue;
            const VEIndexPath p = selected->indexPath();
            if (p.section < lowest.section || (p.section == lowest.section && p.trackRow <= lowest.trackRow))
                lowest = p;
            if (p.section > highest.section || (p.section == highest.section && p.trackRow >= highest.trackRow))
                highest = p;
        }
        if (lowest.section == highest.section) {
            const int64_t n = target->section >= 0 && target->section < int64_t(m_sections.size())
                                  ? m_sections[size_t(target->section)]->numberOfRows()
                                  : 0;
            // With 5 rows and a group over rows 1 to 3 dragged by a clip in row 2, the target is
            // held between 1 and 3. A pointer over row 4 gives 5 - 1 - 1 = 3, which puts the group
            // on rows 2 to 4.
            int64_t row = std::max(target->trackRow, own.trackRow - lowest.trackRow);
            row = std::min(row, n - 1 - (highest.trackRow - own.trackRow));
            target = VEIndexPath::indexPathForSourceRow(own.sourceRow, row, target->section);
        } else {
            // A group spread over several sections does not change rows.
            target = own;
        }
    }
    const bool changed = isChangeTrackIndexPath(m_dragIndexPath, target);
    // A lock at either end sends the cell back to its starting x and its own row. As the change
    // was worked out before this, m_dragIndexPath also returns to the own row when the pointer had
    // reached a new one.
    if (isExistLockTrack(own, target)) {
        r.moveLeft(cell->startRect().x());
        target = own;
    }
    if (changed) {
        const auto* track = fetchTrackCellWithIndexPath(target);
        // The cell sits exactly on the target row, whatever height the pointer proposes; a row
        // without a cell gives 0.
        r.moveTop(track ? track->startRect().y() : 0);
        m_dragIndexPath = target;
    } else {
        const auto* track = fetchTrackCellWithIndexPath(m_dragIndexPath);
        r.moveTop(track ? track->startRect().y() : 0);
    }
    r.moveLeft(std::max(0.0, r.x()));
    r.setWidth(std::max(20.0, r.width()));
    return r;
}

// ---- Snapping --------------------------------------------------------------------------------------------

std::vector<VEAdsorptionItem> VETrackTableView::fetchAnnotationAdsorptionPoints()
{
    // The points are gathered once per move and then reused at each step. sourceViewMove empties
    // the list when a move begins.
    if (!m_adsorptionPoints.empty())
        return m_adsorptionPoints;
    const double m = m_adsorptionMagin;
    // Both sides in the document view's own coordinates.
    const QRectF visible = visibleDocumentRect();
    std::vector<VEAdsorptionItem> points;
    // The moving clips are not left out, so a clip can also snap back to its own starting edges.
    for (auto& [path, cell] : m_cachedSourceCells) {
        // Where the clip is as the move begins (a cell never pressed has no start rectangle yet).
        const QRectF s = cell->frame();
        const VEEdgeInsets in = cell->contentViewInset();
        const double left = s.x() + in.left;
        const double right = left + s.width() - in.left - in.right;
        // The band reaches m to each side of the edge: with m at 5, an edge at 100 catches from 95
        // to 105.
        VEAdsorptionItem head{VEAdsorptionItem::kHead, QPointF(left, s.y()), QRectF(left - m, s.y(), 2 * m, s.height())};
        VEAdsorptionItem tail{VEAdsorptionItem::kTail, QPointF(right, s.y()),
                              QRectF(right - m, s.y(), 2 * m, s.height())};
        for (const auto& item : {head, tail})
            if (item.rect.translated(1, 1).intersects(visible))
                points.push_back(item);
    }
    // The start of the document is a snap point whether or not it is in view.
    points.push_back(VEAdsorptionItem{VEAdsorptionItem::kHead, QPointF(0, 0), QRectF(-m, 0, 2 * m, frame().height())});
    m_adsorptionPoints.insert(m_adsorptionPoints.end(), points.begin(), points.end());
    return m_adsorptionPoints;
}

// Moves the content so that its head or tail meets a nearby point; the width and y stay as they
// came. The points are tried from left to right and the first match ends the search, with the head
// tested before the tail.
QRectF VETrackTableView::sourceViewAdsorption(VETrackTableViewSourceCell* cell, const QRectF& rect, int64_t)
{
    auto sorted = m_adsorptionPoints;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VEAdsorptionItem& a, const VEAdsorptionItem& b) { return a.point.x() < b.point.x(); });
    const double m = m_adsorptionMagin;
    const VEEdgeInsets in = cell->contentViewInset();
    double left = rect.x() + in.left;
    const double width = rect.width() - in.left - in.right;
    const VEAdsorptionItem* headMatch = nullptr;
    const VEAdsorptionItem* tailMatch = nullptr;
    for (const auto& p : sorted) {
        // The probe takes its y from the point's band, so clips snap to edges in other rows too.
        const QRectF headProbe(left, p.rect.y(), 1, cell->frame().height());
        const QRectF tailProbe(left + width, p.rect.y(), 1, cell->frame().height());
        if (p.rect.intersects(headProbe)) {
            headMatch = &p;
            break;
        }
        if (p.rect.intersects(tailProbe)) {
            tailMatch = &p;
            break;
        }
    }
    // At most one of the two flags is set, since the loop stops at the first match.
    m_isHeadAdsorption = headMatch != nullptr;
    m_isTailAdsorption = tailMatch != nullptr;
    // With m at 5 and a point at 100, a head at 103 moves to 100. For a tail, a clip 50 wide whose
    // end is at 198 near a point at 200 gets its left at 150.
    if (headMatch && std::abs(left - headMatch->point.x()) <= 4 * m)
        left = headMatch->point.x();
    if (tailMatch && std::abs(left - (tailMatch->point.x() - width)) <= 4 * m)
        left = tailMatch->point.x() - width;
    return QRectF(left - in.left, rect.y(), width + in.left + in.right, rect.height());
}

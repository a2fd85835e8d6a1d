// The clip layer's drag rules: where a moved clip (or group) may go, how far
// a trim may reach given the clip's media, and the snapping of moves.

#include "timeline/TrackSourceContentView.h"

#include "timeline/TimelineGeometry.h"
#include "timeline/TrackSourceView.h"

#include "uikit/SystemColorManager.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

std::vector<std::shared_ptr<VESource>>& selectedSources()
{
    // This is the manager's own list, not a copy: a change to the selection shows here at once,
    // and must not happen while a loop runs over it.
    return VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources();
}

bool isSelected(const std::shared_ptr<VESource>& source)
{
    const auto& s = selectedSources();
    // Compares pointers, so a copy of a selected clip does not count as selected.
    return std::find(s.begin(), s.end(), source) != s.end();
}

// Video and sound clips show a stretch of a longer media file.
bool hasMediaLength(const VESource& source)
{
    return source.sourceType() == VESourceTypeVideo || source.sourceType() == VESourceTypeAudio;
}

constexpr double kDragInset = timeline::kClipInset;

} // namespace

// Takes the frame a gesture proposes and returns the one allowed. State 1 of a move prepares the
// row and the snap points, state 2 applies the limits, and whatever else comes in is returned as
// it was.
std::optional<QRectF> TrackSourceContentView::sourceView(BaseDraggedSourceView* dragged, const QRectF& dragRect,
                                                         const QPointF& offset, int64_t handleType, QMouseEvent* event,
                                                         int64_t state)
{
    auto* view = dynamic_cast<TrackSourceView*>(dragged);
    if (!view || !view->source())
        return dragRect;
    const VESource& c = *view->source();
    const double w = timeline::widthOfSeconds();
    if (state == 1 && handleType == BaseDraggedSourceView::kMove) {
        // Every press on a clip body, a plain click too.
        m_oldDraggedIndex = c.trackIndex();
        // fetchAnnotationAdsorptionPoints returns a filled list as it is, so without this the
        // points of the previous drag would stay in use.
        m_adsorptionPoints.clear();
        fetchAnnotationAdsorptionPoints();
        return dragRect;
    }
    if (state != 2)
        return dragRect;
    // Comes first because it also settles m_oldDraggedIndex, the row that the lock test of a move
    // reads just below.
    QRectF r = correctionFrame(dragRect, c, event);
    const double rowY = timeline::rowY(c.trackIndex(), isVideoRow(c.trackIndex()));
    const double speed = TrackSourceView::speedOf(c);
    switch (handleType) {
    case BaseDraggedSourceView::kMove: {
        if (isExistLockTrack(c.trackIndex(), m_oldDraggedIndex))
            return r;
        r = sourceViewAdsorption(r, BaseDraggedSourceView::kMove);
        // The group stops where its earliest clip starts at time 0.
        double earliest = c.startTime();
        // Example at 10 pixels a second: the dragged clip starts at 5 s, the earliest at 2 s, and
        // the offset is -30. As 20 - 30 is below 0, the dragged clip is held at 3 s, still 3 s
        // after the earliest one at 0. This follows the snapping, so the limit wins over a snap
        // point.
        for (const auto& s : selectedSources())
            earliest = std::min(earliest, s->startTime());
        if (earliest * w + offset.x() <= 0)
            r.moveLeft((c.startTime() - earliest) * w - kDragInset);
        return r;
    }
    case BaseDraggedSourceView::kTrimLeft: {
        // A speed of 0 or less gives no media extent to measure: the trim is refused.
        if (hasMediaLength(c) && !(speed > 0))
            return frameForSource(c);
        const double end = c.endTime();
        // The right end is fixed in a left trim: the clip cannot be longer than the stretch from
        // time 0 to its end, and its frame starts at least 14 pixels before that end.
        r.setWidth(std::min(r.width(), end * w + 2 * kDragInset));
        r.moveLeft(std::min(r.x(), end * w - 14));
        if (hasMediaLength(c)) {
            // Media before the trim point can be uncovered, measured in timeline time. With start
            // 10 s, duration 4 s, trim location 3 s and speed 2, 1.5 s are available: the left
            // edge stops at 8.5 s and the length at 5.5 s.
            r.setWidth(std::min(r.width(), (c.duration() + c.trimLocation() / speed) * w + 2 * kDragInset));
            r.moveLeft(std::max(r.x(), (c.startTime() - c.trimLocation() / speed) * w - kDragInset));
        }
        // correctionFrame moves the rect with the pointer's row. A trim must stay on its own row,
        // so the y is put back.
        r.moveTop(rowY);
        return r;
    }
    case BaseDraggedSourceView::kTrimRight:
        if (hasMediaLength(c)) {
            if (!(speed > 0))
                return frameForSource(c);
            // What is left of the media after the trim location, at the clip's speed: 20 s of
            // media trimmed at 4 s and played at speed 2 fill at most 8 s. Clips without media
            // have no limit on this side.
            r.setWidth(std::min(r.width(), (c.originalDuration() - c.trimLocation()) / speed * w + 2 * kDragInset));
        }
        r.moveTop(rowY);
        return r;
    default:
        return r;
    }
}

// Chooses the row for the proposed rect and keeps it within time 0 and a least width of 24 pixels.
// It also stores the chosen row in m_oldDraggedIndex, so the outcome depends on the steps before
// it.
QRectF TrackSourceContentView::correctionFrame(const QRectF& rect, const VESource& source, QMouseEvent* event)
{
    QRectF r = rect;
    const int64_t n = int64_t(m_dataArray.size());
    const int64_t s = source.trackIndex();
    // Without an event the middle of the rect stands in for the pointer.
    const double pointerY = event ? ui::locationInView(this, event->scenePosition()).y() : rect.center().y();
    const double f = pointerY / timeline::kRowHeight;
    const auto& selection = selectedSources();
    const auto own = trackAt(s);
    int64_t d = s;
    if (selection.size() < 2) {
        // The inner max keeps the upper bound at 0 when there are no rows, as clamp needs bounds
        // in order.
        d = std::clamp<int64_t>(int64_t(std::trunc(f)), 0, std::max<int64_t>(0, n - 1));
    } else {
        auto& manager = VESourceMultiSelectManager::sourceMultiSelectManager();
        // Asked for before the two indexes are read, so that they are those of the present
        // selection.
        manager.reloadInfo();
        const int64_t lo = manager.minTrackIndex();
        const int64_t hi = manager.maxTrackIndex();
        // A group that spans video and audio rows, or has a clip on no row, keeps its rows, as d
        // stays s. A missing own row counts as mixed too, which is why own can be used without a
        // test below.
        const bool mixed = std::any_of(selection.begin(), selection.end(), [&](const auto& k) {
            const auto track = trackAt(k->trackIndex());
            return !track || !own || track->trackType() != own->trackType();
        });
        if (!mixed) {
            const int64_t audioRows = std::count_if(m_dataArray.begin(), m_dataArray.end(),
                                                    [](const auto& t) { return t->trackType() == VETrackTypeAudio; });
            // The group keeps its row distances and stays within the rows of its kind.
            if (own->trackType() == VETrackTypeVideo)
                d = std::min<int64_t>(s + (n - 1) - hi, int64_t(std::trunc(std::max(double(audioRows + s - lo), f))));
            else
                d = std::min<int64_t>(s + (audioRows - 1) - hi, int64_t(std::trunc(std::max(double(s - lo), f))));
        }
    }
    // Asked before a locked row sets d back, and before m_oldDraggedIndex changes.
    const bool can = isCanChange(m_oldDraggedIndex, d);
    const double w = timeline::widthOfSeconds();
    if (isExistLockTrack(s, d)) {
        // A lock on the way holds the clip at its own start time as well, not just on its row.
        r.moveLeft(source.startTime() * w - kDragInset);
        d = s;
    }
    if (can) {
        r.moveTop(timeline::kRowHeight * double(d));
        m_oldDraggedIndex = d;
    } else {
        // Also the way taken when the row has not changed, as isCanChange is false for equal rows.
        // Over a row of the other kind the clip stays on the last row it could have.
        r.moveTop(timeline::kRowHeight * double(m_oldDraggedIndex));
    }
    // The clip's own row may decide the lift, as a clip changes rows only within its kind.
    if (isVideoRow(s))
        r.moveTop(r.y() + timeline::kVideoRowLift);
    r.moveLeft(std::max(r.x(), -kDragInset));
    r.setWidth(std::max(r.width(), 24.0));
    return r;
}

bool TrackSourceContentView::isCanChange(int64_t from, int64_t to) const
{
    const auto a = trackAt(from);
    const auto b = trackAt(to);
    // Equal rows give false: the question is whether there is a change to make, not whether the
    // row is allowed.
    return a && b && from != to && a->trackType() == b->trackType();
}

bool TrackSourceContentView::isExistLockTrack(int64_t from, int64_t to) const
{
    // A row outside the rows counts as locked: nothing may be moved there.
    auto locked = [&](int64_t row) {
        const auto track = trackAt(row);
        return !track || track->isLock();
    };
    // The whole selection shifts by the same number of rows. With clips on rows 1 and 3 and a move
    // from 1 to 2, the rows 2, 1, 4 and 3 must all be unlocked. An empty selection gives false.
    for (const auto& k : selectedSources())
        if (locked(k->trackIndex() + (to - from)) || locked(k->trackIndex()))
            return true;
    return false;
}

// Runs after the dragged view has its new frame. State 1 gathers the views of the selected clips,
// state 2 carries them along by the same distance, and all states end by updating the clips that
// the group covers.
void TrackSourceContentView::sourceViewMove(TrackSourceView* view, int64_t state)
{
    const double w = timeline::widthOfSeconds();
    const auto& selection = selectedSources();
    if (state == 1) {
        m_moveStartFrame = view->frame();
        m_movingGroup.clear();
        for (const auto& s : selection) {
            if (s == view->source())
                continue;
            // A selected clip out of sight has no view to move along.
            if (TrackSourceView* other = fetchSourceViewWithSource(s)) {
                m_movingGroup.emplace_back(other);
                other->raise();
            }
        }
    } else if (state == 2) {
        // Measured from the start of the move, and added to the sources' times below, so rounding
        // does not add up over many steps.
        const QPointF d = view->frame().topLeft() - m_moveStartFrame.topLeft();
        if (isSelected(view->source()) && selection.size() >= 2) {
            for (const auto& k : selection)
                for (const auto& member : m_movingGroup) {
                    if (!member || member->source() != k)
                        continue;
                    const double y = timeline::kRowHeight * double(k->trackIndex()) + d.y() +
                                     (isVideoRow(k->trackIndex()) ? timeline::kVideoRowLift : 0);
                    member->setFrame(QRectF(k->startTime() * w + d.x() - kDragInset, y, member->frame().width(),
                                            member->frame().height()));
                    // The clip takes the look of the row it is over, dimmed over a hidden or
                    // locked one. Off the rows the view falls back to its source's own track.
                    member->updateStateWithTrackItem(trackAt(int64_t(y / timeline::kRowHeight)));
                }
        } else {
            view->updateStateWithTrackItem(trackAt(int64_t(view->frame().y() / timeline::kRowHeight)));
        }
    }
    // The dragged view joins the group at the end of state 1, so in state 2 the loop above places
    // it along with the others.
    if (std::none_of(m_movingGroup.begin(), m_movingGroup.end(), [&](const auto& m) { return m == view; }))
        m_movingGroup.emplace_back(view);
    ViewList group;
    // Members whose view has gone meanwhile are left out of the list.
    for (const auto& member : m_movingGroup)
        if (member)
            group.push_back(member);
    changeOtherSourceViewFrameWithSourceViews(group, BaseDraggedSourceView::kMove, state);
}

void TrackSourceContentView::sourceViewTrim(TrackSourceView* view, int64_t handleType, int64_t state)
{
    // A trimmed clip covers its neighbours as a moved one does, as a group of one.
    changeOtherSourceViewFrameWithSourceViews({view}, handleType, state);
    if (state == 3) {
        delete m_trimCoverView;
        m_trimCoverView = nullptr;
        return;
    }
    // The outline shows how far the media reaches, so it is for video and sound alone. It is
    // placed once, at the press, and stays put while the edge moves against it.
    if (state != 1 || !hasMediaLength(*view->source()))
        return;
    if (!m_trimCoverView) {
        m_trimCoverView = new ui::BottomLeftView(this);
        m_trimCoverView->setBorderColor(SystemColorManager::systemColorManager().trackTitle());
        m_trimCoverView->setBorderWidth(2);
        // The outline is raised over the clips and must not take the moves of the running gesture.
        m_trimCoverView->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    m_trimCoverView->setFrame(fetchTrimCoverViewFrame(view));
    m_trimCoverView->show();
    m_trimCoverView->raise();
}

QRectF TrackSourceContentView::fetchTrimCoverViewFrame(TrackSourceView* view) const
{
    const VESource& c = *view->source();
    const double w = timeline::widthOfSeconds();
    const double speed = TrackSourceView::speedOf(c);
    QRectF r = view->frame();
    if (!(speed > 0))
        return r;
    // Start 10 s, trim location 4 s, speed 2 and 20 s of media give an outline from 8 s to 18 s.
    // With a speed of 0 or less there is nothing to divide by, and the clip's own frame is used.
    r.moveLeft(w * (c.startTime() - c.trimLocation() / speed));
    r.setWidth(w * c.originalDuration() / speed);
    return r;
}

// ---- Snapping ------------------------------------------------------------------------------------

const std::vector<VEAdsorptionItem>& TrackSourceContentView::fetchAnnotationAdsorptionPoints()
{
    // The list is kept for a whole drag, so the clips' places and the playhead are those of the
    // press. To build it anew, the caller clears it first.
    if (!m_adsorptionPoints.empty())
        return m_adsorptionPoints;
    const double w = timeline::widthOfSeconds();
    const QRectF visible = visibleArea();
    for (const auto& track : m_dataArray) {
        const double y = timeline::kRowHeight * double(track->trackIndex());
        for (const auto& c : track->sources()) {
            // The clips that move with the dragged one attract nothing.
            if (isSelected(c))
                continue;
            // Both ends of a clip become a point with a catching zone of kDragInset to either
            // side. Ends out of sight are left out, so a drag does not jump to something the user
            // cannot see.
            const double head = c->startTime() * w;
            const double tail = (c->startTime() + c->duration()) * w;
            const VEAdsorptionItem items[] = {
                {VEAdsorptionItem::kHead, QPointF(head, y), QRectF(head - kDragInset, y, 2 * kDragInset, timeline::kRowHeight)},
                {VEAdsorptionItem::kTail, QPointF(tail, y), QRectF(tail - kDragInset, y, 2 * kDragInset, timeline::kRowHeight)},
            };
            for (const auto& item : items)
                if (item.rect.translated(1, 1).intersects(visible))
                    m_adsorptionPoints.push_back(item);
        }
    }
    // The rows' height, also before the layer has been given its size.
    const double h = std::max(double(height()), double(m_dataArray.size()) * timeline::kRowHeight + timeline::kVideoRowLift);
    // Time 0 and the playhead are added whether in sight or not, so the finished list is never
    // empty.
    const double playhead = m_currentTime * w;
    m_adsorptionPoints.push_back({VEAdsorptionItem::kHead, QPointF(0, 0), QRectF(-kDragInset, 0, 2 * kDragInset, h)});
    m_adsorptionPoints.push_back(
        {VEAdsorptionItem::kHead, QPointF(playhead, 0), QRectF(playhead - kDragInset, 0, 2 * kDragInset, h)});
    return m_adsorptionPoints;
}

// Moves the rect so that its start or end lies on a snap point, keeping its length. The two flags
// tell which end was caught, and both are false when none was.
QRectF TrackSourceContentView::sourceViewAdsorption(const QRectF& rect, int64_t)
{
    // A stable sort keeps the collection order among equal x, so a drag snaps the same way each time.
    auto sorted = m_adsorptionPoints;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const VEAdsorptionItem& a, const VEAdsorptionItem& b) { return a.point.x() < b.point.x(); });
    double head = rect.x() + kDragInset;
    const double length = rect.width() - 2 * kDragInset;
    const double tail = head + length;
    m_isHeadAdsorption = m_isTailAdsorption = false;
    // The probe takes the y of the point it is tested against, so clips on all rows attract. The
    // first point from the left that catches an end wins, the start being tried before the end. A
    // clip of length 100 whose end is caught at 200 gets its start at 100.
    for (const auto& item : sorted) {
        if (QRectF(head, item.rect.y(), 1, timeline::kRowHeight).intersects(item.rect)) {
            m_isHeadAdsorption = true;
            head = item.point.x();
            break;
        }
        if (QRectF(tail, item.rect.y(), 1, timeline::kRowHeight).intersects(item.rect)) {
            m_isTailAdsorption = true;
            head = item.point.x() - length;
            break;
        }
    }
    return QRectF(head - kDragInset, rect.y(), length + 2 * kDragInset, rect.height());
}

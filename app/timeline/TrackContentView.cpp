// The track document's rows: the row cells, the separator, the empty prompt,
// the selection box of an empty stretch, and the relays of the clip layer.

#include "timeline/TrackContentView.h"

#include "timeline/TimelineGeometry.h"
#include "timeline/TrackCell.h"
#include "timeline/TrackSourceContentView.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackTransitionView.h"

#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"

#include "platform/foundation/Log.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QResizeEvent>

#include <algorithm>
#include <cmath>

namespace {

// A null track is neither video nor audio, so `isVideo` and `isAudio` are not opposites.
bool isVideo(const std::shared_ptr<VETrackItem>& track)
{
    return track && track->trackType() == VETrackTypeVideo;
}

bool isAudio(const std::shared_ptr<VETrackItem>& track)
{
    return track && track->trackType() == VETrackTypeAudio;
}

// Passed to `localizedString` as the text to look up. Keep it to Latin-1 characters, since it is
// read with `fromLatin1`.
const char* const kEmptyPrompt = "Drag media and effects here to create your video.";

} // namespace

// The order of creation sets the stacking: the cell layer comes first and the clip layer second,
// so clips lie over the row backgrounds. The prompt starts without a parent and gets one only when
// `resetTrackView` finds a video row directly after an audio row.
TrackContentView::TrackContentView(QWidget* parent) : BottomLeftView(parent)
{
    setAcceptDrops(true);
    m_trackCellContentView = new ui::BottomLeftView(this);
    m_sourceContentView = new TrackSourceContentView(this);
    m_emptyInfoView = new QLabel(uikit::localizedString(QString::fromLatin1(kEmptyPrompt)));
    m_emptyInfoView->setAlignment(Qt::AlignCenter);
    // Presses go through the prompt to what lies beneath, so it does not block the row it covers.
    m_emptyInfoView->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_emptyInfoView->palette();
    QColor prompt = Qt::white;
    prompt.setAlphaF(0.6f);
    palette.setColor(QPalette::WindowText, prompt);
    m_emptyInfoView->setPalette(palette);
    QFont font = m_emptyInfoView->font();
    font.setPixelSize(13);
    m_emptyInfoView->setFont(font);
    m_emptyInfoView->hide();
    // Never shown, outside the view tree: the empty slots' views wait in it.
    // A view made inside a parent is not a window of its own, which costs
    // each one a window's data and a look for its screen.
    m_slotsOutside = new QWidget;
    // Has to follow the creation of the clip layer, because the relays are written into that
    // layer's handlers.
    installLayerRelays();
}

TrackContentView::~TrackContentView()
{
    // The prompt is ours also while it is outside the view tree.
    if (!m_emptyInfoView->parent())
        delete m_emptyInfoView;
    // Takes along the slot views still parked in it, as Qt deletes a widget's children with it.
    delete m_slotsOutside;
}

// Gives null for an index outside the rows, so callers may pass a row number they have not
// checked.
std::shared_ptr<VETrackItem> TrackContentView::trackAt(int64_t index) const
{
    return index >= 0 && index < int64_t(m_dataArray.size()) ? m_dataArray[size_t(index)] : nullptr;
}

TrackSourceView* TrackContentView::trackSelectView() const
{
    return m_trackSelectView;
}

void TrackContentView::setVisibleArea(const std::optional<QRectF>& rect)
{
    m_sourceContentView->setVisibleArea(rect);
    updateTransitionViewsInSight(false);
}

// ---- Rows ------------------------------------------------------------------------------------------

void TrackContentView::setTracks(const TrackList& tracks)
{
    m_tracks = tracks;
    // The working list: the row operations reorder this one, and the document's height is counted
    // from it.
    m_dataArray = tracks;
    reloadData();
}

// Rebuilds everything from `m_dataArray`. The cells are replaced, not updated, so a `TrackCell`
// pointer kept from before must not be used once the current event is over.
void TrackContentView::reloadData()
{
    m_sourceContentView->setTracks(m_dataArray);
    resetTrackView();
    resetTransitionInfo();
    updateTrackContentFrame();
}

// Makes a cell without placing it: callers put it into `m_trackViews` and then run
// `updateTrackCellFrame`, which gives it its frame. The callbacks hold this view through a
// `QPointer` and do nothing once it is gone; the plain cell pointer lasts as long as the callback,
// which the cell itself holds.
TrackCell* TrackContentView::makeCell(const std::shared_ptr<VETrackItem>& track)
{
    auto* cell = new TrackCell(m_trackCellContentView);
    cell->setTrackItem(track);
    QPointer<TrackContentView> self(this);
    cell->setSourceViewHandle([self, cell](BaseDraggedSourceView*, QMouseEvent* event, int64_t type, int64_t state,
                                           double, double) {
        // Only a press on an unlocked row while no rubber band is drawn is acted on.
        if (self && type == BaseDraggedSourceView::kClick && state == 1 && !self->m_isBoxToChoose && !cell->isLock())
            self->cellPressed(cell, event);
    });
    cell->setRightMouseDown([self](TrackCell*, const std::shared_ptr<VETrackItem>& track, QMouseEvent* event) {
        if (self && self->handlers.trackRightMouseDown)
            self->handlers.trackRightMouseDown(self, track, event);
    });
    // Qt keeps a child added to an already visible parent hidden until it is shown.
    cell->show();
    return cell;
}

void TrackContentView::resetTrackView()
{
    // A cell may be the one whose press made the owner rebuild: it goes once its event is over.
    for (TrackCell* cell : m_trackViews) {
        cell->hide();
        cell->deleteLater();
    }
    m_trackViews.clear();
    for (size_t i = 0; i < m_dataArray.size(); ++i) {
        const auto& track = m_dataArray[i];
        TrackCell* cell = makeCell(track);
        // The track's own index decides the place, clamped to the cells inserted so far: with two
        // cells in the list, index 5 goes to place 2, the end, and index -1 to place 0.
        const auto at = std::clamp<int64_t>(track->trackIndex(), 0, int64_t(m_trackViews.size()));
        m_trackViews.insert(m_trackViews.begin() + at, cell);
        // Looks for the boundary where a video row follows an audio row; only there are the
        // separator made and the prompt given its parent.
        if (i > 0 && isAudio(m_dataArray[i - 1]) && isVideo(track)) {
            delete m_lineView;
            m_lineView = new ui::BottomLeftView(this);
            m_lineView->setBackgroundColor(SystemColorManager::systemColorManager().lineColor13());
            m_lineView->show();
            // A view given a parent is hidden: the prompt takes the state last asked for again.
            m_emptyInfoView->setParent(m_trackCellContentView);
            m_emptyInfoView->setVisible(m_emptyShown);
        }
    }
    updateTrackCellFrame();
}

// Cells take their y from the track's own `trackIndex`, while the separator and the prompt take
// theirs from the list position i, so the two must agree. With audio rows 0 and 1 and video row 2,
// the separator fills y 152 to 154 and the video cell starts at 2 * 76 + 2 = 154.
void TrackContentView::updateTrackCellFrame()
{
    const double w = width();
    for (size_t i = 0; i < m_trackViews.size(); ++i) {
        TrackCell* cell = m_trackViews[i];
        const auto& track = cell->trackItem();
        cell->setIndex(track->trackIndex());
        cell->setFrame(QRectF(0, timeline::rowY(track->trackIndex(), isVideo(track)), w, timeline::kRowHeight));
        if (i > 0 && isAudio(m_trackViews[i - 1]->trackItem()) && isVideo(track)) {
            if (m_lineView) {
                m_lineView->setFrame(QRectF(0, timeline::kRowHeight * double(i), w, timeline::kVideoRowLift));
                m_lineView->raise();
            }
            if (m_emptyInfoView->parent()) {
                // Centred in the part of the row in sight from the timeline's start, not in
                // the whole length the rows scroll through.
                const double seen = parentWidget() ? std::min(w, double(parentWidget()->width())) : w;
                ui::setFrame(m_emptyInfoView, QRectF(0, timeline::kRowHeight * double(i), seen, timeline::kRowHeight));
                m_emptyInfoView->raise();
            }
        }
    }
    // The selection box was placed for the layout before, so each new layout of the rows drops it,
    // one caused by a resize included.
    removeTrackSelectView();
}

void TrackContentView::resizeEvent(QResizeEvent* event)
{
    BottomLeftView::resizeEvent(event);
    layoutToSize();
}

// Both layers cover the whole document, so a point has the same coordinates in either layer and in
// this view.
void TrackContentView::layoutToSize()
{
    const QRectF all(0, 0, width(), height());
    m_trackCellContentView->setFrame(all);
    m_sourceContentView->setFrame(all);
    updateTrackCellFrame();
}

// The width is rounded up and a negative one taken as 0; the height is 76 points a row plus the
// 2-point lift of the video rows. Three rows and a width of 1234.2 give 1235 by 230, which just
// holds a top video row from 154 to 230.
void TrackContentView::updateTrackContentFrameWithWidth(double width)
{
    // The scroll view places its document; only the size is ours. A hidden
    // view gets no resize event until shown, so its parts are laid out here.
    resize(int(std::ceil(std::max(0.0, width))),
           int(double(m_dataArray.size()) * timeline::kRowHeight + timeline::kVideoRowLift));
    layoutToSize();
}

void TrackContentView::showEmptyView(bool show)
{
    // Outside the view tree the prompt only keeps the state: shown there it
    // would be a window of its own, and the parent it gets later hides it.
    m_emptyShown = show;
    if (m_emptyInfoView->parent())
        m_emptyInfoView->setVisible(show);
}

void TrackContentView::setCurrentTime(double time)
{
    m_currentTime = time;
    m_sourceContentView->setCurrentTime(time);
}

// Until state 3 arrives the slot views are hidden and `m_slotsHidden` is set. State 3 clears the
// flag before `updateTransitionFrame`, so the slots are placed once, at the final scale, and not
// at each step. The clip layer gets every state.
void TrackContentView::updateFrameWithZoom(double zoom, int64_t state)
{
    m_zoom = zoom;
    m_sourceContentView->updateFrameWithZoom(zoom, state);
    if (state == 3) {
        // A zoom moves the slots; which slots there are changes only with the
        // clips, and every change of them lists the slots again.
        m_slotsHidden = false;
        updateTransitionFrame();
        return;
    }
    m_slotsHidden = true;
    for (TrackTransitionView* view : m_transitionViews)
        view->hide();
}

void TrackContentView::updateThumbsViewWithTime(double time, int64_t state)
{
    m_sourceContentView->updateThumbsViewWithTime(time, state);
}

void TrackContentView::selectSourcesChanged()
{
    for (TrackTransitionView* view : m_transitionViews)
        view->selectSourcesChanged();
    m_sourceContentView->selectSourcesChanged();
}

// The clip layer takes the changes before the slots are listed again. The selection box goes
// because the empty stretch it covers may have changed with the clips.
void TrackContentView::updateSources(const SourceList& sources)
{
    m_sourceContentView->updateSources(sources);
    resetTransitionInfo();
    removeTrackSelectView();
}

void TrackContentView::addSources(const SourceList& sources)
{
    m_sourceContentView->addSources(sources);
    resetTransitionInfo();
}

void TrackContentView::deleteSources(const SourceList& sources)
{
    m_sourceContentView->deleteSources(sources);
    resetTransitionInfo();
}

// Selecting a clip drops the box of an empty stretch, so the two are not marked together;
// deselecting a clip leaves the box alone.
void TrackContentView::didSelectedSource(const std::shared_ptr<VESource>& source, bool selected)
{
    if (selected)
        removeTrackSelectView();
    m_sourceContentView->didSelectedSource(source, selected);
}

void TrackContentView::didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    m_sourceContentView->didSelectedKeyframePoint(point);
}

// Tracks are matched by pointer, so an equal copy of a track finds no cell. The matching cell
// reads index, lock and visibility from the track again.
void TrackContentView::updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    m_sourceContentView->updateTrackWithTrackItem(trackItem);
    updateTransitionFrame();
    for (TrackCell* cell : m_trackViews)
        if (cell->trackItem() == trackItem)
            cell->updateTrackWithTrackItem(trackItem);
}

void TrackContentView::didSelectedTrackCellWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool selected)
{
    for (TrackCell* cell : m_trackViews)
        if (cell->trackItem() == trackItem) {
            didSelectedTrackCell(cell, selected);
            return;
        }
}

// Keeps at most one row selected: selecting first clears the box and every row, deselecting
// touches only the given cell. No handler is called here; `cellPressed` reports to the owner
// itself.
void TrackContentView::didSelectedTrackCell(TrackCell* cell, bool selected)
{
    if (!selected) {
        cell->setIsSelected(false);
        return;
    }
    removeTrackSelectView();
    for (TrackCell* other : m_trackViews)
        other->setIsSelected(false);
    cell->setIsSelected(true);
}

// ---- Track operations --------------------------------------------------------------------------------

void TrackContentView::addTracks(const TrackList& tracks)
{
    m_sourceContentView->addTrackItems(tracks);
    for (const auto& track : tracks) {
        const int64_t at = track->trackIndex();
        // An index equal to the row count is valid and appends. The check runs against the rows
        // inserted so far, so with two rows, new tracks 2 and 3 must come in that order; 3 first
        // would be logged and skipped.
        if (at < 0 || at > int64_t(m_dataArray.size()) || at > int64_t(m_trackViews.size())) {
            foundation::log("timeline", QStringLiteral("track inserted at row %1 of %2 rows ignored").arg(at).arg(m_dataArray.size()),
                            foundation::LogLevel::Error);
            continue;
        }
        // Both lists get the new row at the same place, because the row operations use one index
        // for the two.
        m_dataArray.insert(m_dataArray.begin() + at, track);
        m_trackViews.insert(m_trackViews.begin() + at, makeCell(track));
    }
    updateTrackCellFrame();
    resetTransitionInfo();
    updateTrackContentFrame();
}

// Tracks are found by pointer, and unknown ones are skipped. The place is taken before anything is
// erased, so the same row leaves `m_trackViews` and `m_dataArray`.
void TrackContentView::deleteTracks(const TrackList& tracks)
{
    for (const auto& track : tracks) {
        const auto it = std::find(m_dataArray.begin(), m_dataArray.end(), track);
        if (it == m_dataArray.end())
            continue;
        const size_t at = size_t(it - m_dataArray.begin());
        if (at < m_trackViews.size()) {
            m_trackViews[at]->hide();
            m_trackViews[at]->deleteLater();
            m_trackViews.erase(m_trackViews.begin() + int64_t(at));
        }
        m_dataArray.erase(it);
    }
    m_sourceContentView->deleteTracks(tracks);
    updateTrackCellFrame();
    resetTransitionInfo();
    m_tracks = m_dataArray;
    updateTrackContentFrame();
}

// Swaps a row with the one above it, which is index + 1 because row 0 is the bottom one. Of three
// rows, 0 and 1 can move up; 2 has nothing above it and is refused with a log entry.
void TrackContentView::moveupTrack(int64_t index)
{
    if (index < 0 || index + 1 >= int64_t(m_dataArray.size()) || index + 1 >= int64_t(m_trackViews.size())) {
        foundation::log("timeline", QStringLiteral("row %1 of %2 cannot move up").arg(index).arg(m_dataArray.size()),
                        foundation::LogLevel::Error);
        return;
    }
    m_sourceContentView->moveupTrack(index);
    std::swap(m_dataArray[size_t(index)], m_dataArray[size_t(index + 1)]);
    std::swap(m_trackViews[size_t(index)], m_trackViews[size_t(index + 1)]);
    updateTrackCellFrame();
    resetTransitionInfo();
}

// The mirror of `moveupTrack`: the partner is index - 1, so row 0 is refused.
void TrackContentView::movedownTrack(int64_t index)
{
    if (index < 1 || index >= int64_t(m_dataArray.size()) || index >= int64_t(m_trackViews.size())) {
        foundation::log("timeline", QStringLiteral("row %1 of %2 cannot move down").arg(index).arg(m_dataArray.size()),
                        foundation::LogLevel::Error);
        return;
    }
    m_sourceContentView->movedownTrack(index);
    std::swap(m_dataArray[size_t(index)], m_dataArray[size_t(index - 1)]);
    std::swap(m_trackViews[size_t(index)], m_trackViews[size_t(index - 1)]);
    updateTrackCellFrame();
    resetTransitionInfo();
}

// Moves a row by swapping neighbours, so the rows between shift by one and the two ends do not
// simply trade places. With rows A, B, C, a move from 0 to 2 gives B, A, C and then B, C, A. An
// index out of range, or two equal ones, is logged and nothing changes.
void TrackContentView::exChangeTrackIndex(int64_t from, int64_t to)
{
    const int64_t n = std::min<int64_t>(int64_t(m_dataArray.size()), int64_t(m_trackViews.size()));
    if (from < 0 || from >= n || to < 0 || to >= n || from == to) {
        foundation::log("timeline", QStringLiteral("rows %1 and %2 of %3 not exchanged").arg(from).arg(to).arg(n),
                        foundation::LogLevel::Error);
        return;
    }
    // One row at a time, so rows between the two keep indexes that match their positions.
    const int64_t step = to > from ? 1 : -1;
    for (int64_t a = from; a != to; a += step) {
        const int64_t b = a + step;
        const auto trackA = m_dataArray[size_t(a)];
        const auto trackB = m_dataArray[size_t(b)];
        // A track, its clips and its place in both lists must name the same row, so each swap also
        // rewrites the index of both tracks and of all their clips.
        trackA->setTrackIndex(b);
        trackB->setTrackIndex(a);
        for (const auto& s : trackA->sources())
            s->setTrackIndex(b);
        for (const auto& s : trackB->sources())
            s->setTrackIndex(a);
        std::swap(m_dataArray[size_t(a)], m_dataArray[size_t(b)]);
        std::swap(m_trackViews[size_t(a)], m_trackViews[size_t(b)]);
    }
    // The clip layer gets the finished order once, after the last swap.
    m_sourceContentView->setTracks(m_dataArray);
    updateTrackCellFrame();
    resetTransitionInfo();
}

// State 1 marks and selects the row, state 2 moves it and state 3 takes the moving look off. A
// move starts from `m_oldDragIndex`, not from `from`: after a move from 0 to 2, a second report of
// 2 does nothing, and a report of 1 takes the row back by one.
void TrackContentView::trackCellDragWithIndex(int64_t from, int64_t to, int64_t state)
{
    const int64_t n = int64_t(m_trackViews.size());
    if (state == 1 && from >= 0 && from < n) {
        m_dragCell = m_trackViews[size_t(from)];
        m_dragCell->setCurrentOptions(m_dragCell->shownOptions() | BaseDraggedSourceView::kOptionMove);
        m_startDragIndex = m_oldDragIndex = from;
        didSelectedTrackCell(m_dragCell, true);
    } else if (state == 2 && to != m_oldDragIndex && to >= 0 && to < n) {
        // A fast pointer may skip rows: the row moves through each of them.
        exChangeTrackIndex(m_oldDragIndex, to);
        m_oldDragIndex = to;
    } else if (state == 3 && m_dragCell) {
        m_dragCell->setCurrentOptions(0);
        m_dragCell.clear();
    }
    resetTransitionInfo();
}

// ---- Presses on rows -----------------------------------------------------------------------------------

void TrackContentView::rowMouseEvent(QMouseEvent* event)
{
    // The scene position is used because the event may have been passed on by the clip layer.
    // Press and release each look for the row under their own point, so a release can reach
    // another cell than the press did.
    const QPointF p = ui::locationInView(this, event->scenePosition());
    TrackCell* cell = fetchTrackCellWithPoint(p);
    if (!cell)
        return;
    const bool right = event->button() == Qt::RightButton;
    if (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick) {
        // The right button acts on its release only; a double-click counts as one more press.
        if (!right)
            cell->mouseDown(event);
    } else if (event->type() == QEvent::MouseButtonRelease) {
        if (right)
            cell->rightMouseReleased(event);
        else
            cell->mouseUp(event);
    }
}

void TrackContentView::mousePressEvent(QMouseEvent* event)
{
    rowMouseEvent(event);
}

void TrackContentView::mouseReleaseEvent(QMouseEvent* event)
{
    rowMouseEvent(event);
}

// Selects the empty stretch under a press, or toggles the row if there is none. The first clip
// that starts after the pressed time closes the stretch; the end of the clip before it, or time 0,
// opens it. With clips at 2 to 5 s and 8 to 10 s, a press at 6 s gives 5 to 8 and one at 1 s gives
// 0 to 2, while one at 12 s has no later clip and toggles the row.
void TrackContentView::cellPressed(TrackCell* cell, QMouseEvent* event)
{
    const double w = timeline::widthOfSeconds();
    const auto& track = cell->trackItem();
    // The scale is a divisor just below, so a scale of 0 must stop here.
    if (w <= 0 || !track)
        return;
    const double t = ui::locationInView(this, event->scenePosition()).x() / w;
    const auto& sources = track->sources();
    std::optional<std::pair<double, double>> gap;
    std::shared_ptr<VESource> closing;
    // Relies on the clips standing in time order: the search ends at the first one that starts
    // later, and the one at i - 1 is taken as its neighbour in time.
    for (size_t i = 0; i < sources.size(); ++i) {
        if (!(sources[i]->startTime() > t))
            continue;
        closing = sources[i];
        if (i == 0)
            gap = std::pair(0.0, sources[i]->startTime());
        else if (sources[i - 1]->endTime() != sources[i]->startTime())
            gap = std::pair(sources[i - 1]->endTime(), sources[i]->startTime());
        break;
    }
    if (!gap) {
        didSelectedTrackCell(cell, !cell->isSelected());
        // The owner is told the state after the toggle.
        if (handlers.trackDidSelected)
            handlers.trackDidSelected(this, track, cell->isSelected());
        return;
    }
    QPointer<TrackContentView> self(this);
    // Runs over a copy, because the owner's handler may change the rows during the loop. It may
    // also delete this view, so `self` is tested after each call.
    for (TrackCell* other : std::vector<TrackCell*>(m_trackViews)) {
        if (!other->isSelected())
            continue;
        other->setIsSelected(false);
        if (handlers.trackDidSelected)
            handlers.trackDidSelected(this, other->trackItem(), false);
        if (!self)
            return;
    }
    // One box serves one stretch after another until `removeTrackSelectView` drops it.
    if (!m_trackSelectView) {
        auto* box = new TrackSourceView(this);
        box->setIsSelected(true);
        box->setOptions(0);
        box->setRightMouseDown([self](TrackSourceView* v, const std::shared_ptr<VESource>& s, QMouseEvent* e) {
            if (self && self->handlers.sourceViewRightMouseDown)
                self->handlers.sourceViewRightMouseDown(v, s, e);
        });
        box->stackUnder(m_sourceContentView);
        box->raise();
        // Directly above the clip layer, below the separator and the slots.
        for (TrackTransitionView* slot : m_transitionViews)
            if (slot->parentWidget() == this)
                slot->raise();
        if (m_lineView)
            m_lineView->raise();
        m_trackSelectView = box;
    }
    // The box is a clip view and takes its place from a source, so the stretch is given as a bare
    // one that is not added to the track.
    auto bare = std::make_shared<VESource>();
    bare->setStartTime(gap->first);
    bare->setDuration(gap->second - gap->first);
    // `closing` is set whenever `gap` is, so it can be used here without a test.
    bare->setTrackIndex(closing->trackIndex());
    m_trackSelectView->setSource(bare);
    // Like a clip's view, the box reaches 10 points past each end: the stretch from 5 to 8 s at
    // 100 points a second gives x 490 and width 320.
    m_trackSelectView->setFrame(QRectF(w * gap->first - timeline::kClipInset, cell->frame().y(),
                                       w * (gap->second - gap->first) + 2 * timeline::kClipInset, timeline::kRowHeight));
    m_trackSelectView->updateSource();
    m_trackSelectView->show();
    if (handlers.sourceViewDidSelected)
        handlers.sourceViewDidSelected(this, m_trackSelectView);
}

// The pointer is cleared at once although the box is deleted later, so the next press on an empty
// stretch makes a new one.
void TrackContentView::removeTrackSelectView()
{
    if (!m_trackSelectView)
        return;
    m_trackSelectView->hide();
    m_trackSelectView->deleteLater();
    m_trackSelectView.clear();
}

// ---- The clip layer's reports -------------------------------------------------------------------------

void TrackContentView::installLayerRelays()
{
    // Each relay looks up this view's `handlers` when it is called, so the owner can set or change
    // them after construction.
    QPointer<TrackContentView> self(this);
    auto& h = m_sourceContentView->handlers;
    h.sourceViewHandle = [self](TrackSourceContentView*, TrackSourceView* view, QPointF offset, int64_t type,
                                int64_t state) {
        if (self)
            self->sourceViewHandle(view, offset, type, state);
    };
    h.sourceViewRightMouseDown = [self](TrackSourceView* v, const std::shared_ptr<VESource>& s, QMouseEvent* e) {
        if (self && self->handlers.sourceViewRightMouseDown)
            self->handlers.sourceViewRightMouseDown(v, s, e);
    };
    h.keyframeDidSelected = [self](TrackSourceView* v, const PointList& p) {
        if (self && self->handlers.keyframeDidSelected)
            self->handlers.keyframeDidSelected(v, p);
    };
    h.keyframeDoubleClicked = [self](TrackSourceView* v, const PointList& p) {
        if (self && self->handlers.keyframeDoubleClicked)
            self->handlers.keyframeDoubleClicked(v, p);
    };
    h.effectBtnClicked = [self](TrackSourceView* v, const std::shared_ptr<VESource>& s) {
        if (self && self->handlers.effectBtnClicked)
            self->handlers.effectBtnClicked(v, s);
    };
    h.effectBtnDoubleClicked = [self](TrackSourceView* v, const std::shared_ptr<VESource>& s) {
        if (self && self->handlers.effectBtnDoubleClicked)
            self->handlers.effectBtnDoubleClicked(v, s);
    };
    h.boxToChooseDrag = [self](TrackSourceContentView* layer, const std::vector<TrackSourceView*>& views,
                               int64_t state) {
        if (!self)
            return;
        // The owner's call may delete this view, so `self` is tested again before the flag is
        // written. While the flag is true, in states 1 and 2, the cells' presses are ignored.
        if (self->handlers.boxToChooseDrag)
            self->handlers.boxToChooseDrag(layer, views, state);
        if (self)
            self->m_isBoxToChoose = state == 1 || state == 2;
    };
    h.mouseEventPassedOn = [self](QMouseEvent* event) {
        if (self)
            self->rowMouseEvent(event);
    };
}

// Turns a clip view's gesture from points into times and tells the owner; the clip itself is not
// changed here. Moves and trims are reported only at a scale above 0, and a type not listed below
// returns before the slots are touched.
void TrackContentView::sourceViewHandle(TrackSourceView* view, QPointF offset, int64_t type, int64_t state)
{
    // Held as a pointer of its own, so the clip lives on even if a handler gives the view another
    // source.
    const std::shared_ptr<VESource> clip = view->source();
    if (!clip)
        return;
    QPointer<TrackContentView> self(this);
    const double w = timeline::widthOfSeconds();
    switch (type) {
    case BaseDraggedSourceView::kClick:
        if (handlers.sourceViewDidSelected)
            handlers.sourceViewDidSelected(this, view);
        break;
    case BaseDraggedSourceView::kDoubleClick:
        if (state == 3 && handlers.sourceViewDoubleDidSelected)
            handlers.sourceViewDoubleDidSelected(this, view);
        break;
    case BaseDraggedSourceView::kMove:
        // The clip starts 10 points inside its view, so x 490 at 100 points a second means 5 s.
        // Cutting y / 76 to a whole number drops the lift of a video row: 154 / 76 is 2.03, row 2.
        if (w > 0 && handlers.sourceViewMove)
            handlers.sourceViewMove(this, clip, (view->frame().x() + timeline::kClipInset) / w,
                                    int64_t(view->frame().y() / timeline::kRowHeight), state);
        break;
    case BaseDraggedSourceView::kTrimRight:
        // The start and the trim point stay as they are; 50 points at 100 points a second add 0.5
        // s to the length.
        if (w > 0 && handlers.sourceViewTrim)
            handlers.sourceViewTrim(this, clip, clip->startTime(), clip->trimLocation(),
                                    clip->duration() + offset.x() / w, type, state);
        break;
    case BaseDraggedSourceView::kTrimLeft:
        if (w > 0 && handlers.sourceViewTrim) {
            const bool media = clip->sourceType() == VESourceTypeVideo || clip->sourceType() == VESourceTypeAudio;
            // The start and the length change by the same time, so the clip's end stays put, but
            // media is used up at the clip's speed. 50 points to the right at 100 points a second
            // and speed 2 give start + 0.5 s, length - 0.5 s and trim + 1 s. Clips other than
            // video and sound use a factor of 1.
            const double mediaShift = offset.x() * (media ? TrackSourceView::speedOf(*clip) : 1.0) / w;
            handlers.sourceViewTrim(this, clip, clip->startTime() + offset.x() / w, clip->trimLocation() + mediaShift,
                                    clip->duration() - offset.x() / w, type, state);
        }
        break;
    default:
        return;
    }
    // One of the handlers above may have deleted this view.
    if (!self)
        return;
    if (state == 3) {
        updateTransitionWithSource(clip, type);
        // The finished gesture may have given the clip other neighbours, so the slots are listed
        // again.
        resetTransitionInfo();
    } else if (state == 1 && (type == BaseDraggedSourceView::kMove || type == BaseDraggedSourceView::kTrimRight ||
                              type == BaseDraggedSourceView::kTrimLeft)) {
        // When a move or trim begins, slots that touch a selected clip are hidden, as their place
        // belongs to the clips' position before the drag.
        const auto& selection = VESourceMultiSelectManager::sourceMultiSelectManager().currentSelectSources();
        for (TrackTransitionView* slot : m_transitionViews)
            for (const auto& s : slot->trackTransition()->transitionSources)
                if (std::find(selection.begin(), selection.end(), s) != selection.end())
                    slot->hide();
    }
}

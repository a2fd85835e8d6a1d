/*
 * Keeps a column of track headers in a scroll area without scroll bars. m_cellsArray and
 * m_dataArray run in parallel, entry i of both being row i, so an insert, removal or move is made
 * in both before updateAllCellFrame places the rows. Reports from the cells come in through the
 * callbacks set in addTrackIndexViewCell: a click changes the selection, a drag reorders the two
 * lists, and the owner hears of both through its own handlers. Rows count upwards from the bottom
 * edge.
 */
#include "timeline/TrackIndexView.h"

#include "timeline/TimelineGeometry.h"
#include "timeline/TrackIndexViewCell.h"

#include "uikit/SystemColorManager.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace {

bool isVideo(const VETrackItem& track)
{
    return track.trackType() == VETrackTypeVideo;
}

} // namespace

TrackIndexView::TrackIndexView(QWidget* parent) : BottomLeftView(parent)
{
    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_documentView = new ui::BottomLeftView;
    // The scroll area takes ownership of the document view, which is why that one is created
    // without a parent.
    m_scrollView->setWidget(m_documentView);
    // Transparent without a style sheet, which would restyle every header's buttons at their polish.
    m_documentView->setAutoFillBackground(false);
    m_lineView = new ui::BottomLeftView(m_documentView);
    m_lineView->setBackgroundColor(SystemColorManager::systemColorManager().lineColor13());
    m_lineView->hide();
}

void TrackIndexView::setFrame(const QRectF& frame)
{
    // The base sets the size first, because rect() here and the document's width in
    // documentChanged are read from it.
    BottomLeftView::setFrame(frame);
    m_scrollView->setGeometry(rect());
    updateFrame();
}

// The height is one row per track plus the lift of the video rows. Rows are placed up from the
// document's bottom edge, so the callers resize it before they place the cells.
void TrackIndexView::documentChanged()
{
    m_documentView->resize(std::max(0, width()), int(double(m_dataArray.size()) * timeline::kRowHeight +
                                                     timeline::kVideoRowLift));
}

void TrackIndexView::updateFrame()
{
    documentChanged();
    updateAllCellFrame();
}

void TrackIndexView::setTracks(const TrackList& tracks)
{
    m_tracks = tracks;
    m_dataArray = tracks;
    reloadData();
}

// Builds all headers anew from m_dataArray. The new cells are given m_currentTime, but the
// selection of the old ones is not carried over.
void TrackIndexView::reloadData()
{
    for (TrackIndexViewCell* cell : m_cellsArray)
        delete cell;
    m_cellsArray.clear();
    documentChanged();
    for (size_t i = 0; i < m_dataArray.size(); ++i)
        addTrackIndexViewCell(m_dataArray[i], i);
    updateAllCellFrame();
}

void TrackIndexView::addTrackIndexViewCell(const std::shared_ptr<VETrackItem>& track, size_t position)
{
    auto* cell = new TrackIndexViewCell(m_documentView);
    cell->setDelegate(this);
    cell->setTrackItem(track);
    cell->setCurrentTime(m_currentTime);
    cell->show();
    // Every caller places the headers next (`updateAllCellFrame`), which builds the buttons.
    cell->setTrackIndexHandleOptions(isVideo(*track) ? 61 : 62, false);
    // The callbacks hold plain pointers: the cell sits in the document view, inside this view's
    // own scroll area, and is destroyed with it.
    TrackIndexView* self = this;
    cell->setTrackItemHandle([self](TrackIndexViewCell*, const std::shared_ptr<VETrackItem>& t, bool value, int64_t type) {
        // Changes of the video and audio icon types stop here; the other types go on to the owner.
        if (type != TrackIndexViewCell::kVideoIcon && type != TrackIndexViewCell::kAudioIcon &&
            self->m_trackItemInfoChange)
            self->m_trackItemInfoChange(self, t, value, type);
    });
    cell->setKeyframeChange([self](TrackIndexViewCell* c, const std::shared_ptr<VETrackItem>& t,
                                   const std::shared_ptr<VESource>& s, const std::shared_ptr<VEKeyFramesPoint>& p) {
        if (self->m_keyframeChange)
            self->m_keyframeChange(c, t, s, p);
    });
    cell->setRightMouseDownHandle([self](TrackIndexViewCell* c, QMouseEvent* event) {
        if (self->m_menuHandle)
            self->m_menuHandle(self, c->trackItem(), event);
    });
    cell->setSourceViewHandle([self, cell](BaseDraggedSourceView*, QMouseEvent* event, int64_t type, int64_t state,
                                           double dx, double dy) { self->headerReport(cell, event, type, state, dx, dy); });
    // A track numbered past the headers made so far still gets its header, at the end.
    m_cellsArray.insert(m_cellsArray.begin() + std::min(position, m_cellsArray.size()), cell);
}

void TrackIndexView::updateAllCellFrame()
{
    const double width = this->width();
    for (size_t i = 0; i < m_cellsArray.size() && i < m_dataArray.size(); ++i) {
        const bool video = isVideo(*m_dataArray[i]);
        // The separator goes where a video track follows one of another kind. With the rows audio,
        // audio, video it lies at 2 * kRowHeight and is kVideoRowLift high.
        if (i > 0 && !isVideo(*m_dataArray[i - 1]) && video) {
            m_lineView->setFrame(QRectF(0, double(i) * timeline::kRowHeight, width, timeline::kVideoRowLift));
            m_lineView->show();
        }
        TrackIndexViewCell* cell = m_cellsArray[i];
        cell->setIndex(int64_t(i));
        cell->setFrame(QRectF(0, timeline::rowY(int64_t(i), video), width, timeline::kRowHeight));
        cell->resetButton();
    }
}

void TrackIndexView::setCurrentTime(double time)
{
    // Kept so that headers made later start at the same time as the present ones.
    m_currentTime = time;
    for (TrackIndexViewCell* cell : m_cellsArray)
        cell->setCurrentTime(time);
}

void TrackIndexView::addTracks(const TrackList& tracks)
{
    for (const auto& track : tracks) {
        // The index is held to the list: -1 becomes 0, and 7 in a list of three becomes 3. It
        // counts the tracks inserted just before it, so ascending order matters: X for 1 and Y for
        // 2 turn A, B into A, X, Y, B, whereas Y before X would give A, X, B, Y.
        const size_t at = std::min(size_t(std::max<int64_t>(0, track->trackIndex())), m_dataArray.size());
        m_dataArray.insert(m_dataArray.begin() + at, track);
        m_tracks = m_dataArray;
        addTrackIndexViewCell(track, at);
    }
    updateFrame();
}

void TrackIndexView::deleteTracks(const TrackList& tracks)
{
    // Counts down, so that erasing an entry does not shift those still to be looked at.
    for (size_t i = m_cellsArray.size(); i-- > 0;) {
        if (std::find(tracks.begin(), tracks.end(), m_cellsArray[i]->trackItem()) == tracks.end())
            continue;
        delete m_cellsArray[i];
        m_cellsArray.erase(m_cellsArray.begin() + i);
    }
    std::erase_if(m_dataArray, [&](const auto& t) { return std::find(tracks.begin(), tracks.end(), t) != tracks.end(); });
    updateFrame();
    m_tracks = m_dataArray;
}

// Trades places with the next higher index, which is the row above since rows count from the
// bottom. The top row has no such neighbour and stays.
void TrackIndexView::moveupTrack(int64_t index)
{
    if (index < 0 || index + 1 >= int64_t(m_cellsArray.size()))
        return;
    std::swap(m_cellsArray[size_t(index)], m_cellsArray[size_t(index + 1)]);
    std::swap(m_dataArray[size_t(index)], m_dataArray[size_t(index + 1)]);
    updateAllCellFrame();
}

void TrackIndexView::movedownTrack(int64_t index)
{
    if (index < 1 || index >= int64_t(m_cellsArray.size()))
        return;
    std::swap(m_cellsArray[size_t(index)], m_cellsArray[size_t(index - 1)]);
    std::swap(m_dataArray[size_t(index)], m_dataArray[size_t(index - 1)]);
    updateAllCellFrame();
}

// Takes one row out and puts it back at its final index, so the rows between shift by one instead
// of two rows trading places: from 0 to 2 turns A, B, C, D into B, C, A, D.
void TrackIndexView::exChangeTrackIndex(int64_t from, int64_t to)
{
    const int64_t n = int64_t(m_cellsArray.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    auto* cell = m_cellsArray[size_t(from)];
    auto track = m_dataArray[size_t(from)];
    m_cellsArray.erase(m_cellsArray.begin() + from);
    m_dataArray.erase(m_dataArray.begin() + from);
    m_cellsArray.insert(m_cellsArray.begin() + to, cell);
    m_dataArray.insert(m_dataArray.begin() + to, track);
    updateAllCellFrame();
}

void TrackIndexView::updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    for (TrackIndexViewCell* cell : m_cellsArray)
        if (cell->trackItem() == trackItem)
            cell->updateTrackWithTrackItem(trackItem);
}

void TrackIndexView::updateSources(const std::vector<std::shared_ptr<VESource>>& sources)
{
    // The search for a clip ends at the first header whose track lists it, so one header is
    // updated per clip.
    for (const auto& source : sources)
        for (TrackIndexViewCell* cell : m_cellsArray) {
            const auto& held = cell->trackItem()->sources();
            if (std::find(held.begin(), held.end(), source) != held.end()) {
                cell->updateSource(source);
                break;
            }
        }
}

void TrackIndexView::deleteSources(const std::vector<std::shared_ptr<VESource>>& sources)
{
    for (const auto& source : sources)
        for (TrackIndexViewCell* cell : m_cellsArray) {
            // Looks in the cell's own list, not in the track's as updateSources does, so a clip
            // the track no longer lists is still found if the cell has it.
            const auto& held = cell->sourcesArray();
            if (std::find(held.begin(), held.end(), source) != held.end()) {
                cell->updateSource(source);
                break;
            }
        }
}

void TrackIndexView::refreshKeyframsInfo()
{
    for (TrackIndexViewCell* cell : m_cellsArray)
        cell->reloadTrack();
}

// Selects for a caller that knows only the track. Unlike a click on the header, it does not call
// m_didSelected.
void TrackIndexView::didSelectedTrackCellWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool selected)
{
    for (TrackIndexViewCell* cell : m_cellsArray)
        if (cell->trackItem() == trackItem) {
            didSelectedTrackCell(cell, selected);
            return;
        }
}

// Selecting clears the other headers first, so that one at most stays selected; deselecting
// touches only the given cell.
void TrackIndexView::didSelectedTrackCell(TrackIndexViewCell* cell, bool selected)
{
    if (selected)
        for (TrackIndexViewCell* other : m_cellsArray)
            other->setIsSelected(false);
    cell->setIsSelected(selected);
}

void TrackIndexView::scrollPoint(const QPointF& point)
{
    ui::scrollPoint(m_scrollView, point);
}

// ---- Header reports --------------------------------------------------------------------------

void TrackIndexView::headerReport(TrackIndexViewCell* cell, QMouseEvent* event, int64_t type, int64_t state, double dx,
                                  double dy)
{
    if (type == BaseDraggedSourceView::kClick && state == 1) {
        if (cell->isLock())
            return;
        // The click toggles the selection, and the owner is then told the state after the toggle.
        didSelectedTrackCell(cell, !cell->isSelected());
        if (m_didSelected)
            m_didSelected(this, cell->trackItem(), cell->isSelected());
    } else if (type == BaseDraggedSourceView::kMove) {
        headerDrag(cell, event, state, dx, dy);
    }
}

// A video track trades places only with video tracks, any other only with audio tracks or those of
// type none. This keeps a drag from carrying a header across the border between the two groups.
bool TrackIndexView::canTrade(const VETrackItem& dragged, const VETrackItem& other)
{
    if (isVideo(dragged))
        return isVideo(other);
    return other.trackType() == VETrackTypeAudio || other.trackType() == VETrackTypeNone;
}

void TrackIndexView::headerDrag(TrackIndexViewCell* cell, QMouseEvent* event, int64_t state, double dx, double dy)
{
    if (state == 1) {
        // Selected before the screenshot below, so the picture is taken of the selected header.
        didSelectedTrackCell(cell, true);
        m_startDraggedIndex = m_oldDraggedIndex = cell->index();
        m_startRect = cell->frame();
        if (!m_draggedView) {
            // The picture belongs to this view's parent where there is one, so the header column
            // does not clip it. It lets mouse events through, as it lies under the pointer during
            // the drag.
            m_draggedView = new QLabel(parentWidget() ? parentWidget() : this);
            auto* opacity = new QGraphicsOpacityEffect(m_draggedView);
            opacity->setOpacity(0.8);
            m_draggedView->setGraphicsEffect(opacity);
            m_draggedView->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
        m_draggedView->setPixmap(cell->screenshot());
        m_draggedView->show();
        m_draggedView->raise();
    } else if (state == 2 && event) {
        // dx and dy count from the start of the drag, as m_startRect is not moved along with it.
        QRectF proposed = m_startRect.translated(dx, dy);
        const int64_t n = int64_t(m_cellsArray.size());
        const double y = ui::locationInView(m_documentView, event->scenePosition()).y();
        // A pointer 2.4 rows up gives row 2; below the document it gives row 0, above the top row
        // n - 1.
        const int64_t target = std::clamp<int64_t>(int64_t(std::floor(y / timeline::kRowHeight)), 0, std::max<int64_t>(0, n - 1));
        if (target != m_oldDraggedIndex && n > 0) {
            // The header moves past every header between, one position at a
            // time, so the column's order is the project's after the same
            // move; it stops at the first track of the other kind.
            const int64_t step = target > m_oldDraggedIndex ? 1 : -1;
            int64_t reached = m_oldDraggedIndex;
            // With the rows audio, audio, video, dragging row 0 towards row 2 swaps once and stops
            // at 1, because canTrade refuses the video track. Both lists are swapped together to
            // stay parallel.
            while (reached != target && canTrade(*cell->trackItem(), *m_dataArray[size_t(reached + step)])) {
                std::swap(m_cellsArray[size_t(reached)], m_cellsArray[size_t(reached + step)]);
                std::swap(m_dataArray[size_t(reached)], m_dataArray[size_t(reached + step)]);
                reached += step;
            }
            if (reached != m_oldDraggedIndex) {
                m_oldDraggedIndex = reached;
                // The picture snaps to the reached row for this one report; the next one places it
                // by the pointer's distance again.
                proposed.moveTop(double(reached) * timeline::kRowHeight);
                updateAllCellFrame();
            }
        }
        if (m_draggedView) {
            QRectF shown = ui::convertRect(proposed, m_documentView, m_draggedView->parentWidget());
            shown.translate(5, -5);
            // The picture can leave its place by half its width at most: 200 wide, its left edge
            // stays between -100 and 100.
            shown.moveLeft(std::clamp(shown.x(), -shown.width() / 2, shown.width() / 2));
            ui::setBottomLeftFrame(m_draggedView, shown);
        }
    } else if (state == 3) {
        delete m_draggedView;
        m_draggedView = nullptr;
        updateAllCellFrame();
    }
    // The owner gets each state, even when no row changed: the row where the drag began, which
    // stays the same throughout, and the row reached so far. The headers are already in their new
    // order by then.
    if (m_exchangeHandle)
        m_exchangeHandle(this, m_startDraggedIndex, m_oldDraggedIndex, state);
}

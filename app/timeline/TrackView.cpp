/*
 * Hosts the timeline's rows in a scroll area and stands between them and the editor. Calls from
 * outside are passed down to the content view, and events from the content view come back up
 * through the relays set in installRelays. The view itself keeps two things: the track list,
 * copied back after each edit the content view makes to it, and the document width that was asked
 * for. Scrolling, resizing and content changes all end in visibleAreaChanged, which tells the
 * content view what part of it can be seen.
 */
#include "timeline/TrackView.h"

#include "timeline/TimelineGeometry.h"
#include "timeline/TrackCell.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackSourceContentView.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackTransitionView.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

TrackView::TrackView(QWidget* parent) : BottomLeftView(parent)
{
    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // The content view's size is set by updateTrackContentFrame and may exceed the viewport; a
    // resizable widget would be fitted to the viewport instead.
    m_scrollView->setWidgetResizable(false);
    // The column beside the rows shows where they are; only the horizontal bar is shown.
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_trackContentView = new TrackContentView;
    // The scroll area takes ownership of the content view, which is why it was made without a
    // parent.
    m_scrollView->setWidget(m_trackContentView);
    // No style sheet here: one would restyle every clip view made inside, at a
    // polish each, where an unfilled viewport is as transparent.
    m_scrollView->viewport()->setAutoFillBackground(false);
    // Has to come after setWidget, which turns this property on for the widget it is given.
    m_trackContentView->setAutoFillBackground(false);
    // Both bars are watched because the rows can still scroll vertically while that bar is hidden.
    // The content view is the connection's context, so the calls stop when it is destroyed.
    for (QScrollBar* bar : {m_scrollView->horizontalScrollBar(), m_scrollView->verticalScrollBar()})
        QObject::connect(bar, &QScrollBar::valueChanged, m_trackContentView, [this] { visibleAreaChanged(); });
    // A resize can change the visible part without moving either scroll bar, so the bars' signals
    // alone would miss it.
    m_scrollView->viewport()->installEventFilter(this);
    installRelays();
}

bool TrackView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        visibleAreaChanged();
    // The resize is only observed, not consumed: the viewport still gets to handle it.
    return BottomLeftView::eventFilter(watched, event);
}

ui::BottomLeftView* TrackView::documentView() const
{
    return m_trackContentView;
}

void TrackView::setFrame(const QRectF& frame)
{
    // The base takes the frame first, since rect() here and width() in updateTrackContentFrame are
    // read for the new size.
    BottomLeftView::setFrame(frame);
    m_scrollView->setGeometry(rect());
    updateTrackContentFrame();
}

void TrackView::visibleAreaChanged()
{
    m_trackContentView->setVisibleArea(ui::documentVisibleRect(m_scrollView));
}

void TrackView::updateTrackContentFrame()
{
    // The content is never narrower than the view: a document of 500 in a view of 800 is laid out
    // 800 wide, one of 2000 stays 2000.
    m_trackContentView->updateTrackContentFrameWithWidth(std::max(m_documentWidth, double(width())));
    // Called directly because a new content size need not move a scroll bar, and then no signal
    // would come.
    visibleAreaChanged();
}

void TrackView::updateTrackContentFrameWithWidth(double width)
{
    // Kept as asked, before the widening to the view's width, so that a later resize or track
    // change starts from the real document width. After growing to 800 and shrinking to 600, a
    // document of 500 is laid out 600 wide.
    m_documentWidth = width;
    updateTrackContentFrame();
}

void TrackView::setTracks(const TrackList& tracks)
{
    // The list is copied, so later changes to the caller's list do not show until setTracks is
    // called again. The track items themselves are shared.
    m_tracks = tracks;
    reloadData();
}

void TrackView::reloadData()
{
    m_trackContentView->setTracks(m_tracks);
    // Comes after the tracks are set, so the content frame is worked out for the new rows.
    updateTrackContentFrame();
}

void TrackView::setCurrentTime(double time)
{
    m_trackContentView->setCurrentTime(time);
}

std::shared_ptr<VETrackItem> TrackView::selectedTrack() const
{
    // The selection is read from the cells and not stored here. If several cells are selected the
    // first in the array wins; with none the result is null.
    for (TrackCell* cell : m_trackContentView->trackViewsArray())
        if (cell->isSelected())
            return cell->trackItem();
    return nullptr;
}

const std::vector<TrackSourceView*>& TrackView::sourceViews() const
{
    return m_trackContentView->sourceContentView()->sourceViewsArray();
}

const std::vector<TrackTransitionView*>& TrackView::transitionViews() const
{
    return m_trackContentView->transitionViewsArray();
}

TrackSourceView* TrackView::sourceViewFor(const std::shared_ptr<VESource>& source) const
{
    return m_trackContentView->sourceContentView()->fetchSourceViewWithSource(source);
}

QRectF TrackView::frameForSource(const VESource& source) const
{
    return m_trackContentView->sourceContentView()->frameForSource(source);
}

void TrackView::updateFrameWithZoom(double zoom, int64_t state)
{
    m_trackContentView->updateFrameWithZoom(zoom, state);
}

void TrackView::updateThumbsViewWithTime(double time, int64_t state)
{
    m_trackContentView->updateThumbsViewWithTime(time, state);
}

void TrackView::showEmptyView(bool show)
{
    m_trackContentView->showEmptyView(show);
}

bool TrackView::isEmptyViewShown() const
{
    // Asks whether the empty view would show if the content view did, so the answer holds even
    // while the whole window is hidden.
    return m_trackContentView->emptyInfoView()->isVisibleTo(m_trackContentView);
}

void TrackView::didSelectedSource(const std::shared_ptr<VESource>& source, bool selected)
{
    m_trackContentView->didSelectedSource(source, selected);
}

void TrackView::didSelectedTrackCellWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool selected)
{
    m_trackContentView->didSelectedTrackCellWithTrackItem(trackItem, selected);
}

void TrackView::didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    m_trackContentView->didSelectedKeyframePoint(point);
}

void TrackView::trackCellDragWithIndex(int64_t from, int64_t to, int64_t state)
{
    m_trackContentView->trackCellDragWithIndex(from, to, state);
}

void TrackView::updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    m_trackContentView->updateTrackWithTrackItem(trackItem);
}

void TrackView::updateSources(const SourceList& sources)
{
    // Changes to clips, here and in addSources and deleteSources, leave m_tracks and the content
    // frame alone; only changes to tracks touch those.
    m_trackContentView->updateSources(sources);
}

void TrackView::addSources(const SourceList& sources)
{
    m_trackContentView->addSources(sources);
}

void TrackView::deleteSources(const SourceList& sources)
{
    m_trackContentView->deleteSources(sources);
}

void TrackView::addTracks(const TrackList& tracks)
{
    m_trackContentView->addTracks(tracks);
    // The content view's list is the one that was edited. Without copying it back, the next
    // reloadData would hand over the old list and undo the addition.
    m_tracks = m_trackContentView->dataArray();
    updateTrackContentFrame();
}

void TrackView::deleteTracks(const TrackList& tracks)
{
    m_trackContentView->deleteTracks(tracks);
    // Read back for the same reason as in addTracks: a stale copy would bring the deleted tracks
    // back at the next reload.
    m_tracks = m_trackContentView->dataArray();
    updateTrackContentFrame();
}

void TrackView::moveupTrack(int64_t index)
{
    m_trackContentView->moveupTrack(index);
    // A move reads back the new order but, unlike adding or deleting, does not update the content
    // frame.
    m_tracks = m_trackContentView->dataArray();
}

void TrackView::movedownTrack(int64_t index)
{
    m_trackContentView->movedownTrack(index);
    m_tracks = m_trackContentView->dataArray();
}

void TrackView::exChangeTrackIndex(int64_t from, int64_t to)
{
    m_trackContentView->exChangeTrackIndex(from, to);
    // The order is taken from the content view instead of being swapped here as well, so the two
    // lists cannot drift apart.
    m_tracks = m_trackContentView->dataArray();
}

void TrackView::selectSourcesChanged()
{
    m_trackContentView->selectSourcesChanged();
}

void TrackView::scrollPoint(const QPointF& point)
{
    ui::scrollPoint(m_scrollView, point);
}

// ---- Relays ----------------------------------------------------------------------------------------

void TrackView::installRelays()
{
    // The relays are stored in the content view and could be called while this view is going away.
    // The guarded pointer turns null once this object is destroyed, and each relay tests it first.
    QPointer<TrackView> self(this);
    // A reference, so the assignments below fill the content view's own handlers and not a copy.
    auto& h = m_trackContentView->handlers;
    h.trackDidSelected = [self](TrackContentView* content, const std::shared_ptr<VETrackItem>& track, bool selected) {
        // The member is looked up when the event comes, not when the relay is installed. A handler
        // set after construction therefore works, and one that is not set is skipped. All the
        // relays below follow this pattern.
        if (self && self->m_trackDidSelected)
            self->m_trackDidSelected(content, track, selected);
    };
    h.trackRightMouseDown = [self](TrackContentView*, const std::shared_ptr<VETrackItem>& track, QMouseEvent* e) {
        // Hands out this view in place of the content view, whereas trackDidSelected above passes
        // the content view on. Receivers depend on which of the two they get.
        if (self && self->m_trackRightMouseDown)
            self->m_trackRightMouseDown(self, track, e);
    };
    h.sourceViewDidSelected = [self](TrackContentView*, TrackSourceView* view) {
        // The clip is read from the view at the moment of the click, so a view reused for another
        // clip reports its current one.
        if (self && self->m_didSelected)
            self->m_didSelected(self, view, view->source());
    };
    h.sourceViewDoubleDidSelected = [self](TrackContentView*, TrackSourceView* view) {
        if (self && self->m_doubleDidSelected)
            self->m_doubleDidSelected(self, view, view->source());
    };
    h.sourceViewRightMouseDown = [self](TrackSourceView* v, const std::shared_ptr<VESource>& s, QMouseEvent* e) {
        if (self && self->m_sourceRightMouseDown)
            self->m_sourceRightMouseDown(v, s, e);
    };
    h.sourceViewMove = [self](TrackContentView*, const std::shared_ptr<VESource>& s, double start, int64_t row,
                              int64_t state) {
        // Start, row and state go through unchanged: this view does not move the clip itself, and
        // the receiver has to act on the request.
        if (self && self->m_move)
            self->m_move(self, s, start, row, state);
    };
    h.sourceViewTrim = [self](TrackContentView*, const std::shared_ptr<VESource>& s, double start, double trim,
                              double duration, int64_t type, int64_t state) {
        if (self && self->m_trim)
            self->m_trim(self, s, start, trim, duration, type, state);
    };
    h.addSourceWithDrag = [self](TrackContentView* content, const QDropEvent* drag, int64_t state) {
        if (self && self->m_addSourceWithDrag)
            self->m_addSourceWithDrag(content, drag, state);
    };
    h.keyframeDidSelected = [self](TrackSourceView* v, const PointList& p) {
        if (self && self->m_keyframeDidSelected)
            self->m_keyframeDidSelected(v, p);
    };
    h.keyframeDoubleClicked = [self](TrackSourceView* v, const PointList& p) {
        if (self && self->m_keyframeDoubleClicked)
            self->m_keyframeDoubleClicked(v, p);
    };
    h.effectBtnClicked = [self](TrackSourceView* v, const std::shared_ptr<VESource>& s) {
        if (self && self->m_effectBtnClicked)
            self->m_effectBtnClicked(v, s);
    };
    h.effectBtnDoubleClicked = [self](TrackSourceView* v, const std::shared_ptr<VESource>& s) {
        if (self && self->m_effectBtnDoubleClicked)
            self->m_effectBtnDoubleClicked(v, s);
    };
    h.boxToChooseDrag = [self](TrackSourceContentView* layer, const std::vector<TrackSourceView*>& views,
                               int64_t state) {
        if (self && self->m_boxToChooseDrag)
            self->m_boxToChooseDrag(layer, views, state);
    };
    h.transitionSelBlock = [self](TrackTransitionView* v, const std::shared_ptr<VETrackTransition>& t, QWidget* b) {
        // The widget argument can be null, as it is for clicks on a badge's picture, so a receiver
        // must check it before use.
        if (self && self->m_transitionSel)
            self->m_transitionSel(v, t, b);
    };
    h.transitionDoubleClickedBlock = [self](TrackTransitionView* v, const std::shared_ptr<VETrackTransition>& t,
                                            QWidget* b) {
        if (self && self->m_transitionDoubleClicked)
            self->m_transitionDoubleClicked(v, t, b);
    };
    h.strayTransitionHalves = [self](TrackContentView* content, const std::vector<VEStrayTransitionHalf>& s) {
        if (self && self->m_strayHalves)
            self->m_strayHalves(content, s);
    };
}

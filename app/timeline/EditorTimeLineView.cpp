/*
 * Turns mouse input on the ruler into seek, zoom and marker callbacks, and keeps one flag view per
 * project marker on a layer above the ruler. A redraw that shows steps throws the flags away and
 * makes them again, so lasting state such as the selection is held as a marker pointer and not as
 * a view. Press, move and release share the start point, start zoom and drag flag; flag drags
 * share the frame and pointer position stored at the click. Zoom is only proposed through the
 * handle, while a finished flag drag writes the marker's time itself.
 */
#include "timeline/EditorTimeLineView.h"

#include "projects/TrackMark.h"
#include "projects/TrackMarkManager.h"
#include "timeline/TrackMarkTipView.h"
#include "timeline/TimelineGeometry.h"

#include "projects/ProjectEditorState.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QDateTime>
#include <QMouseEvent>

#include <cmath>

namespace {

// Wall-clock seconds with millisecond resolution, used here only for the time elapsed since a
// press.
double now()
{
    return double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
}

// Centres a 10-wide flag on its time: 2 seconds at 50 pixels per second gives x from 95 to 105.
// The click and drag code relies on the centre being the marker's time.
QRectF flagFrame(double time, double widthOfSecond)
{
    return QRectF(time * widthOfSecond - 5, 0, 10, 14);
}

} // namespace

EditorTimeLineView::EditorTimeLineView(const QRectF& frame, QWidget* parent) : VEEditorTimeLineView(frame, parent)
{
    // The ruler's scale is the timeline's one pixels-per-second figure.
    setWidthOfSecondChange([](double w) { timeline::setWidthOfSeconds(w); });
    m_markBGView = new ui::BottomLeftView(this);
    m_markBGView->setFrame(bounds());
    m_markBGView->show();
    // Without tracking, Qt sends moves only while a button is down, and the hover tip would never
    // be updated.
    setMouseTracking(true);
    setCursor(Qt::SizeHorCursor);
}

double EditorTimeLineView::trackAutoFitWithDuration(double duration)
{
    if (duration <= 0)
        return 0.5;
    // A project too long for even the widest zoom gets that zoom.
    return std::max(0.0, fittingZoomOnGrid(duration, visibleRect().width()).value_or(1.0));
}

// The layer is null until the constructor has made it, so a call before then runs only the
// engine's part. Afterwards the layer is fitted to the current bounds and raised before flags are
// placed on it.
void EditorTimeLineView::updateShowViewWithState(int64_t state)
{
    VEEditorTimeLineView::updateShowViewWithState(state);
    if (!m_markBGView)
        return;
    m_markBGView->setFrame(bounds());
    m_markBGView->raise();
    if (visibleSteps())
        rebuildMarks();
}

void EditorTimeLineView::rebuildMarks()
{
    for (TrackMarkItemView* view : markItemViews()) {
        // A flag may be the one whose event is being handled.
        view->hide();
        // deleteLater() waits for the event loop, so the old flag is taken off the layer at once;
        // otherwise markItemViews() would still return it beside the new ones.
        view->setParent(nullptr);
        view->deleteLater();
    }
    // Without a project or a marker manager the layer is left with no flags, and the rebuilt
    // handle is still called.
    const auto manager = m_project ? ProjectEditorState::of(*m_project).trackMarkManager : nullptr;
    if (manager) {
        for (const auto& mark : manager->allMarks()) {
            auto* view = new TrackMarkItemView(m_markBGView);
            view->setFrame(flagFrame(mark->markTime, widthOfSecond()));
            view->setDelegate(this);
            view->setTrackMark(mark);
            view->show();
        }
        // The new flags don't know the selection yet; it is matched again through the marker
        // pointers.
        refreshAllTrackStatus();
    }
    if (m_marksRebuiltHandle)
        m_marksRebuiltHandle();
}

std::vector<TrackMarkItemView*> EditorTimeLineView::markItemViews() const
{
    // The layer's child list is the only record of the flags, so there is no second list to keep
    // in step.
    std::vector<TrackMarkItemView*> views;
    for (QObject* child : m_markBGView->children())
        if (auto* view = dynamic_cast<TrackMarkItemView*>(child))
            views.push_back(view);
    return views;
}

void EditorTimeLineView::setSelectMark(const std::shared_ptr<TrackMark>& mark)
{
    m_selectMark = mark;
    refreshAllTrackStatus();
}

void EditorTimeLineView::refreshAllTrackStatus()
{
    // Markers are compared by identity, not by time or content. The null test keeps a flag without
    // a marker from matching an empty selection.
    for (TrackMarkItemView* view : markItemViews())
        view->setIsSelected(m_selectMark && view->trackMark() == m_selectMark);
}

// ---- Click and zoom drag ---------------------------------------------------------------------

void EditorTimeLineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_startPoint = localPositionForEvent(event);
    m_startDragTimeInterval = now();
    m_startZoom = zoom();
    // State 1 goes out on every left press, before it is known whether a drag will follow; state 3
    // follows only if one did.
    if (m_trackMarkZoomHandle)
        m_trackMarkZoomHandle(this, 1, zoom());
}

void EditorTimeLineView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() == Qt::NoButton) {
        hoverAt(event);
        return;
    }
    const QPointF p = localPositionForEvent(event);
    // Both limits must be passed, more than 0.15 seconds and more than 5 pixels, so a quick or
    // slightly shaky click still seeks. Once set, the flag holds until release, even if the
    // pointer comes back.
    if (!m_isDrag && now() - m_startDragTimeInterval > 0.15 && std::abs(p.x() - m_startPoint.x()) > 5)
        m_isDrag = true;
    if (!m_isDrag)
        return;
    const double width = visibleRect().width();
    const double e = width > 0 ? std::abs(p.x() - m_startPoint.x()) / width : 0;
    // Longer drags get a larger gain. On a 1000-pixel view, 300 pixels to the right give e = 0.3
    // and g = 1.5, so a start zoom of 0.2 proposes 0.65. Distance and zoom are both taken from the
    // press, so moves don't add up.
    const double g = e < 0.2 ? 1 : e < 0.4 ? 1.5 : e < 0.6 ? 2 : e < 0.8 ? 2.5 : 3;
    const double proposed = p.x() > m_startPoint.x() ? m_startZoom + e * g : m_startZoom - e * g;
    if (m_trackMarkZoomHandle)
        m_trackMarkZoomHandle(this, 2, std::clamp(proposed, 0.05, 1.0));
}

void EditorTimeLineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A drag ends here with state 3 and must not fall through to the seek below.
    if (m_isDrag) {
        m_isDrag = false;
        if (m_trackMarkZoomHandle)
            m_trackMarkZoomHandle(this, 3, zoom());
        return;
    }
    if (m_selectHandle && widthOfSecond() != 0)
        m_selectHandle(float(localPositionForEvent(event).x() / widthOfSecond()));
    // A click on the bare ruler reports a null marker; m_selectMark itself is left as it was.
    if (m_trackMarkSelHandle)
        m_trackMarkSelHandle(this, nullptr);
}

// ---- Flags ---------------------------------------------------------------------------------------

void EditorTimeLineView::trackMarkItemViewDidClicked(TrackMarkItemView* view, QMouseEvent* event)
{
    // These two values are the reference for the whole drag: later positions are computed from
    // them and not from the flag's moving frame.
    m_selMarkRect = view->frame();
    m_markBeginPoint = ui::locationInView(m_markBGView, event->scenePosition());
    if (m_trackMarkSelectDurationHandle && widthOfSecond() != 0)
        m_trackMarkSelectDurationHandle(1, float(m_selMarkRect.center().x() / widthOfSecond()));
    // Selected before the handle runs, so the handle already sees the new selection and flag
    // states.
    setSelectMark(view->trackMark());
    if (m_trackMarkSelHandle)
        m_trackMarkSelHandle(this, m_selectMark);
}

// Callers must rule out a zero widthOfSecond() first. With a flag at x 95, a press at 102 and the
// pointer at 133, the centre is 131; at 50 pixels per second that is 2.62 seconds, which at 30 fps
// rounds to frame 79, or about 2.633 seconds.
double EditorTimeLineView::dragTimeForFlag(QMouseEvent* event) const
{
    const QPointF p = ui::locationInView(m_markBGView, event->scenePosition());
    const double x = p.x() - m_markBeginPoint.x() + m_selMarkRect.x() + m_selMarkRect.width() * 0.5;
    const float t = float(x / widthOfSecond());
    const float frames = std::nearbyint(float(fps() * t));
    return float(frames / fps());
}

void EditorTimeLineView::trackMarkItemDidMosueDrag(TrackMarkItemView* view, QMouseEvent* event)
{
    if (widthOfSecond() == 0)
        return;
    const double t = dragTimeForFlag(event);
    view->setFrame(flagFrame(t, widthOfSecond()));
    if (m_trackMarkSelectDurationHandle)
        m_trackMarkSelectDurationHandle(2, t);
}

void EditorTimeLineView::trackMarkItemDidMouseUp(TrackMarkItemView* view, QMouseEvent* event)
{
    // A shift of up to 10 pixels doesn't count as a move: from x 95, a release at 105 leaves the
    // marker's time alone and one at 106 changes it. A plain click ends here too.
    if (widthOfSecond() == 0 || std::abs(view->frame().x() - m_selMarkRect.x()) <= 10)
        return;
    const double t = dragTimeForFlag(event);
    view->setFrame(flagFrame(t, widthOfSecond()));
    const auto mark = view->trackMark();
    // The shared marker is changed before the handles are called, so they read the new time from
    // it.
    mark->markTime = t;
    if (m_trackMarkSelectDurationHandle)
        m_trackMarkSelectDurationHandle(3, t);
    if (m_trackMarkUpdateHandle)
        m_trackMarkUpdateHandle(this, mark);
}

void EditorTimeLineView::trackMarkItemViewDidDoubleClicked(TrackMarkItemView* view)
{
    if (m_trackMarkEditHandle)
        m_trackMarkEditHandle(this, view->trackMark());
}

// ---- Hover tip -------------------------------------------------------------------------------------

void EditorTimeLineView::enterEvent(QEnterEvent* event)
{
    VEEditorTimeLineView::enterEvent(event);
    // The tip is made only if there are flags when the pointer enters. It is a child of the
    // window, so the ruler's edges don't clip it, and the QPointer turns null if the window
    // deletes it first.
    if (!markItemViews().empty() && !m_markTipView && window()) {
        m_markTipView = new TrackMarkTipView(window());
        m_markTipView->hide();
        m_markTipView->setFrame(QRectF(0, 0, 182, 96));
    }
}

void EditorTimeLineView::hoverAt(QMouseEvent* event)
{
    if (!m_markTipView)
        return;
    const QPointF p = ui::locationInView(m_markBGView, event->scenePosition());
    TrackMarkItemView* hit = nullptr;
    // Where flags overlap, the first in the layer's child order wins.
    for (TrackMarkItemView* view : markItemViews())
        if (view->frame().contains(p)) {
            hit = view;
            break;
        }
    if (!hit) {
        m_markTipView->hide();
        return;
    }
    const QPointF inWindow = ui::locationInView(window(), event->scenePosition());
    const double height = hit->trackMark()->markContent.isEmpty() ? 65 : 96;
    m_markTipView->setFrame(QRectF(inWindow.x() + 10, inWindow.y() - 70, m_markTipView->frame().width(), height));
    m_markTipView->setTrackMark(hit->trackMark());
    m_markTipView->show();
    m_markTipView->raise();
}

void EditorTimeLineView::leaveEvent(QEvent* event)
{
    VEEditorTimeLineView::leaveEvent(event);
    removeMarkTipView();
}

void EditorTimeLineView::removeMarkTipView()
{
    // Deleting null is harmless, so this may be called at any time; the next entry makes a new
    // tip.
    delete m_markTipView;
    m_markTipView = nullptr;
}

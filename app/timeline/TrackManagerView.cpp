/*
 * Ties the ruler, the header column, the track rows and the playhead needle to one zoom, one
 * scroll position and one current time. Each scroll view's change goes to a handler that moves the
 * others under the `m_syncingScroll` flag, then redraws what depends on the position. Pixels come
 * from `widthOfSeconds`, which follows the shared timeline zoom, so the zoom has to be set before
 * any position is worked out. States passed along with a time or zoom mark a step of a gesture: 1
 * starts it, 2 goes on and 3 ends it. User actions leave through `handlers`, each tested before
 * its call.
 */
#include "timeline/TrackManagerView.h"

#include "timeline/EditorTimeLineView.h"
#include "timeline/TimeCursorLineView.h"
#include "timeline/TrackMarkItemView.h"
#include "timeline/TimelineGeometry.h"
#include "timeline/TrackContentView.h"
#include "timeline/TrackIndexView.h"
#include "projects/TrackMarkManager.h"
#include "timeline/TrackView.h"

#include "editing/ProjectEditManager.h"
#include "projects/ProjectEditorState.h"
#include "uikit/SystemColorManager.h"
#include "uikit/TimeMarker.h"

#include "Core/Project/VEProject.h"
#include "Core/Project/VESourceMultiSelectManager.h"
#include "Core/Project/VETrackItem.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/HexColor.h"

#include <QDragEnterEvent>
#include <QDragLeaveEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QRegion>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <memory>

using timeline::kRowHeight;
using timeline::kRulerHeight;
using timeline::kTimeOriginX;

namespace {

VESourceMultiSelectManager& selection()
{
    return VESourceMultiSelectManager::sourceMultiSelectManager();
}

// The scroll bars are hidden but still hold the position, so code and the wheel can scroll the
// area. As the inner widget is not resizable by the area, its size must be set by hand whenever
// the content changes.
QScrollArea* bareScrollArea(QWidget* parent)
{
    auto* area = new QScrollArea(parent);
    area->setFrameShape(QFrame::NoFrame);
    area->setWidgetResizable(false);
    area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    area->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // No style sheet here: one would restyle every ruler label made inside,
    // at a polish each (and a label is made anew at every scroll), where an
    // unfilled viewport is as transparent.
    area->viewport()->setAutoFillBackground(false);
    return area;
}

} // namespace

TrackManagerView::TrackManagerView(QWidget* parent) : BottomLeftView(parent)
{
    const auto& colors = SystemColorManager::systemColorManager();
    setBackgroundColor(colors.trackBG2());
    setCornerRadius(10);
    m_contentView = new ui::BottomLeftView(this);
    m_timelineContentView = new ui::BottomLeftView(m_contentView);
    m_timelineContentView->setBackgroundColor(ui::HexColor::colorWithHexString(QStringLiteral("#262626")).value());
    m_timelineScrollView = bareScrollArea(m_contentView);
    m_rulerDocument = new ui::BottomLeftView;
    // Made without a parent just above; from here on the scroll area owns the document.
    m_timelineScrollView->setWidget(m_rulerDocument);
    // The band behind shows through: the scroll area paints no background of its own.
    m_rulerDocument->setAutoFillBackground(false);
    m_trackIndexView = new TrackIndexView(m_contentView);
    m_trackView = new TrackView(m_contentView);
    // The editor's own scroll bar under the timeline scrolls the rows, and the wheel does.
    m_trackView->scrollView()->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_lineView = new ui::BottomLeftView(m_contentView);
    m_lineView->setBackgroundColor(colors.lineColor13());
    m_addTrackButton = new QPushButton(QStringLiteral("+"), m_contentView);
    m_addTrackButton->setFlat(true);
    m_addTrackButton->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 16px; border: none; }"));
    QObject::connect(m_addTrackButton, &QPushButton::clicked, m_addTrackButton,
                     [this] { showTrackMenuWithTrackItem(nullptr, m_addTrackButton); });
    m_timeCursorView = new TimeCursorLineView(QRectF(), m_contentView);
    m_adsorptionLineView = new ui::BottomLeftView(m_contentView);
    m_adsorptionLineView->setBackgroundColor(colors.trackTitle());
    m_adsorptionLineView->hide();

    // The ruler does not exist yet; it takes the zoom when it is made.
    updateTrackWithZoom(0.5, 3);
    buildRuler();
    installColumnHandlers();
    installRowHandlers();
    m_timeCursorView->setDraggedHandle([this](const QSizeF& offset, int64_t state) { timeCursorDragged(offset.width(), state); });

    // Scroll views move together; the end of a scroll of the rows is when they rest.
    m_scrollEnd.setSingleShot(true);
    m_scrollEnd.setInterval(150);
    QObject::connect(&m_scrollEnd, &QTimer::timeout, [this] {
        if (widthOfSeconds() > 0)
            m_trackView->updateThumbsViewWithTime(ui::documentVisibleRect(m_trackView->scrollView()).x() / widthOfSeconds(), 3);
    });
    // These bars are the common path of scrolling: wheel handling just sets a bar's value, and the
    // handlers connected here bring the other views along.
    auto* rows = m_trackView->scrollView();
    QObject::connect(rows->horizontalScrollBar(), &QScrollBar::valueChanged, this, [this] { rowsScrolled(); });
    QObject::connect(rows->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { rowsScrolled(); });
    QObject::connect(m_timelineScrollView->horizontalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { rulerScrolled(); });
    QObject::connect(m_trackIndexView->scrollView()->verticalScrollBar(), &QScrollBar::valueChanged, this,
                     [this] { columnScrolled(); });
    // Wheel events reach a scroll area through its viewport, so the filter has to sit there to see
    // them before the area scrolls by itself.
    rows->viewport()->installEventFilter(this);
    m_timelineScrollView->viewport()->installEventFilter(this);
    m_trackIndexView->scrollView()->viewport()->installEventFilter(this);
    // Qt gives a drag to the widget under the pointer that takes drops, or
    // to its nearest ancestor that does: the lines standing over the rows
    // would refuse every drop on the spots they cover (a clip split at the
    // playhead leaves its seam right under it). They hand drags on to the rows.
    for (QWidget* line : {static_cast<QWidget*>(m_timeCursorView), static_cast<QWidget*>(m_adsorptionLineView),
                          static_cast<QWidget*>(m_lineView)}) {
        line->setAcceptDrops(true);
        line->installEventFilter(this);
    }
    // Comes last because the layout touches every part made above, the ruler included.
    setFrame(QRectF(0, 0, 900, 420));
}

TrackManagerView::~TrackManagerView() = default;

TimelineDelegate* TrackManagerView::delegate() const
{
    // The delegate is kept in the rows' content view alone, so there is no second copy here to
    // fall out of step.
    return m_trackView->trackContentView()->delegate;
}

void TrackManagerView::setDelegate(TimelineDelegate* delegate)
{
    m_trackView->trackContentView()->delegate = delegate;
}

// Runs the block once from the event loop, after the current call has returned. Blocks capture
// `this`; the timer's context object and the guarded pointer both keep a block from running once
// the view is gone.
void TrackManagerView::later(double seconds, std::function<void()> block)
{
    QPointer<TrackManagerView> self(this);
    QTimer::singleShot(int(seconds * 1000), this, [self, block = std::move(block)] {
        if (self)
            block();
    });
}

void TrackManagerView::buildRuler()
{
    // The ruler is made once, so its handlers are installed once as well.
    if (m_editorTimeLineView)
        return;
    // A first width of twice the visible strip, at least 2 when the strip has no width yet;
    // `updateScrollViewDocumentViewFrame` later replaces it with the width of the project.
    const double width = std::max(1, m_timelineScrollView->width()) * 2.0;
    m_rulerDocument->resize(int(width), int(kRulerHeight));
    m_editorTimeLineView = new EditorTimeLineView(QRectF(0, 0, 100, kRulerHeight), m_rulerDocument);
    m_editorTimeLineView->setFps(fps());
    m_editorTimeLineView->setZoom(m_zoom);
    m_editorTimeLineView->setFrame(QRectF(0, 0, width, kRulerHeight));
    m_editorTimeLineView->show();
    auto* ruler = m_editorTimeLineView;
    // New flags may lie under the needle, so its mask is cut again each time the ruler rebuilds
    // them.
    ruler->setMarksRebuiltHandle([this] { uncoverMarkFlags(); });
    ruler->setSelectHandle([this](double time) {
        // The cursor is disabled while the project has no clips, and the ruler then moves no
        // playhead.
        if (!m_timeCursorView->isCursorEnabled())
            return;
        // Clamped to zero first, then snapped to a frame: a press left of the origin gives time 0.
        const double t = VEEditorTimeLineView::timeRoundedToFrame(std::max(time, 0.0), fps());
        setCurrentTime(t);
        updateTimeCursorViewWithTime(t);
        if (handlers.timeChangeHandle)
            handlers.timeChangeHandle(m_currentTime, 3);
    });
    ruler->setTrackMarkSelectDurationHandle([this](int64_t state, double time) {
        if (!m_timeCursorView->isCursorEnabled())
            return;
        // The same clamp and snap as a plain press on the ruler, but the gesture's own state is
        // passed on instead of a fixed 3.
        const double t = VEEditorTimeLineView::timeRoundedToFrame(std::max(time, 0.0), fps());
        setCurrentTime(t);
        updateTimeCursorViewWithTime(t);
        if (handlers.trackMarkTimeChangeHandle)
            handlers.trackMarkTimeChangeHandle(m_currentTime, state);
    });
    ruler->setTrackMarkSelHandle([this](EditorTimeLineView*, const std::shared_ptr<TrackMark>& mark) {
        if (handlers.trackMarkSelectedHandle)
            handlers.trackMarkSelectedHandle(this, mark);
    });
    ruler->setTrackMarkUpdateHandle([this](EditorTimeLineView*, const std::shared_ptr<TrackMark>&) {
        // Without a project, or with one that has no mark manager, there is nothing to save to.
        if (const auto manager = m_project ? ProjectEditorState::of(*m_project).trackMarkManager : nullptr)
            manager->saveData();
    });
    ruler->setTrackMarkEditHandle([this](EditorTimeLineView*, const std::shared_ptr<TrackMark>& mark) {
        if (handlers.trackMarkEditHandle)
            handlers.trackMarkEditHandle(this, mark);
    });
    ruler->setTrackMarkZoomHandle([this](EditorTimeLineView*, int64_t state, double zoom) {
        // The start of a zoom gesture changes nothing. Its last step also scrolls the playhead
        // back to the middle; the steps between leave the scroll alone, so the ruler does not
        // slide under the pointer.
        if (state != 2 && state != 3)
            return;
        updateTrackWithZoom(zoom, state, state == 3);
        if (handlers.zoomChange)
            handlers.zoomChange(this, zoom, state);
    });
}

void TrackManagerView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    layoutParts();
    if (m_editorTimeLineView)
        m_editorTimeLineView->refresh();
}

void TrackManagerView::layoutParts()
{
    // Frames count from the bottom left: the rows start at y 0 and the ruler strip sits on top of
    // them, at `rowsHeight`. The `max` calls keep a view smaller than the ruler or the header
    // column from getting negative sizes.
    const double w = frame().width(), h = frame().height();
    const double rowsHeight = std::max(0.0, h - kRulerHeight);
    m_contentView->setFrame(bounds());
    m_timelineContentView->setFrame(QRectF(kTimeOriginX, rowsHeight, std::max(0.0, w - kTimeOriginX), kRulerHeight));
    ui::setBottomLeftFrame(m_timelineScrollView, QRectF(kTimeOriginX, rowsHeight, std::max(0.0, w - kTimeOriginX), kRulerHeight));
    ui::setBottomLeftFrame(m_addTrackButton, QRectF(kTimeOriginX - 40, rowsHeight + 13, 24, 24));
    m_trackIndexView->setFrame(QRectF(0, 0, kTimeOriginX, rowsHeight));
    m_trackView->setFrame(QRectF(kTimeOriginX, 0, std::max(0.0, w - kTimeOriginX), rowsHeight));
    m_lineView->setFrame(QRectF(0, rowsHeight - 1, w, 1));
    // The needle and the snap line are siblings of the rows and must be raised to stay in front of
    // them.
    m_timeCursorView->raise();
    m_adsorptionLineView->raise();
    // Needs the row view's new frame from above, since the documents are made at least that wide.
    updateScrollViewDocumentViewFrame();
    // Puts the needle back at its stored position, now with the new height.
    placeTimeCursor(m_timeCursorOriginX);
    // State 0 hides the snap line, so a resize during a snap takes the line away.
    updateAdsorptionLineViewWithStartTime(0, 0);
}

// ---- Project and time -------------------------------------------------------------------------

double TrackManagerView::widthOfSeconds() const
{
    return timeline::widthOfSeconds();
}

double TrackManagerView::fps() const
{
    // Without a project, times are still rounded, at 30 frames a second.
    return m_project ? m_project->fps() : 30;
}

double TrackManagerView::trackViewDuration() const
{
    const double w = widthOfSeconds();
    // Seconds that fit across the rows: 1000 px at 50 px a second are 20 s. Zero stands for no
    // scale yet.
    return w > 0 ? m_trackView->frame().width() / w : 0;
}

// More than a getter: it also hands the key's state to the rows, so asking is what keeps them up
// to date.
bool TrackManagerView::isHoldCommand() const
{
    const bool held = selection().holdCommand();
    m_trackView->setIsHoldCommand(held);
    return held;
}

bool TrackManagerView::isHoldShift() const
{
    const bool held = selection().holdShift();
    m_trackView->setIsHoldShift(held);
    return held;
}

void TrackManagerView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    m_editorTimeLineView->setProject(project);
    m_totalDuration = project ? project->duration() : 0;
    // A null project leaves an empty track list and a zero duration, and the reload below then
    // clears the views through the same path.
    m_dataArray = project ? project->tracks() : TrackList{};
    reloadData();
}

// Shows the tracks held in `m_dataArray`; it does not fetch them from the project again, so the
// list has to be renewed before this call.
void TrackManagerView::reloadData()
{
    updateCursorViewState();
    m_trackIndexView->setTracks(m_dataArray);
    m_trackView->setTracks(m_dataArray);
    m_editorTimeLineView->setFps(fps());
    updateScrollViewDocumentViewFrame();
}

void TrackManagerView::updateCursorViewState()
{
    // Any one kind of content is enough: a project with just an annotation or a filter enables the
    // playhead and hides the empty view.
    const bool hasClips = m_project && (!m_project->assetClips().empty() || !m_project->annotations().empty() ||
                                        !m_project->filterSources().empty());
    m_timeCursorView->setIsEnabled(hasClips);
    m_trackView->showEmptyView(!hasClips);
}

void TrackManagerView::setCurrentTime(double time)
{
    // Just stores and passes on the number. The needle moves in `updateTimeCursorViewWithTime`,
    // which calls this itself.
    m_currentTime = time;
    m_trackIndexView->setCurrentTime(time);
    m_trackView->setCurrentTime(time);
}

QRectF TrackManagerView::rulerVisibleRect() const
{
    return ui::documentVisibleRect(m_timelineScrollView);
}

void TrackManagerView::updateTimeCursorViewWithTime(double time)
{
    setCurrentTime(time);
    updateTimeCursorViewWithContentOffset(QPointF(widthOfSeconds() * time, 0));
}

void TrackManagerView::updateTimeCursorViewWithContentOffset(const QPointF& point)
{
    // From a position in the document to one in this view: subtract the scroll, add the header
    // column's width. Content x 500 with the ruler scrolled to 200 lands 300 px right of the time
    // origin.
    const double p = point.x() - rulerVisibleRect().x() + kTimeOriginX;
    const double right = m_timelineScrollView->width() + kTimeOriginX;
    // Out of the visible strip the cursor is hidden and parked at the nearer edge, so it never
    // stands over the header column.
    m_timeCursorView->setIsHiddenCursor(p < kTimeOriginX || p > right);
    placeTimeCursor(std::max(kTimeOriginX, std::min(p, right)) - 1);
}

void TrackManagerView::placeTimeCursor(double constant)
{
    // Remembered so that a new layout can place the needle again without knowing the time.
    m_timeCursorOriginX = constant;
    // The needle stands at the middle of the view, one point right of the constant.
    m_timeCursorView->setFrame(QRectF(constant - 4, 0, 11, frame().height()));
    m_timeCursorView->raise();
    uncoverMarkFlags();
}

void TrackManagerView::uncoverMarkFlags()
{
    // A press on a flag brings the playhead onto it: covered by the needle,
    // the flag would never get the second press of its double click.
    if (!m_editorTimeLineView || !m_timelineScrollView)
        return;
    // The three rectangles must share one coordinate system before they are intersected, so each
    // flag is mapped into the content view, the parent of both the needle and the ruler.
    const QRect needle = m_timeCursorView->geometry();
    const QRect ruler = m_timelineScrollView->geometry();
    QRegion flags;
    for (TrackMarkItemView* flag : m_editorTimeLineView->markItemViews()) {
        if (flag->isHidden())
            continue;
        const QRect place = QRect(flag->mapTo(m_contentView, QPoint(0, 0)), flag->size()) & ruler & needle;
        // The mask is in the needle's own coordinates. With the needle at x 300 to 310 and a flag
        // at 305 to 320, the overlap 305 to 310 becomes 5 to 10.
        if (!place.isEmpty())
            flags += place.translated(-needle.topLeft());
    }
    // An old mask has to be cleared by hand, or the needle would keep a hole where a flag used to
    // be. Masked-out parts take no mouse events, so presses there reach the flag.
    if (flags.isEmpty())
        m_timeCursorView->clearMask();
    else
        m_timeCursorView->setMask(QRegion(m_timeCursorView->rect()) - flags);
}

void TrackManagerView::seekToTime(double time)
{
    setCurrentTime(time);
    updateTimeCursorViewWithTime(m_currentTime);
    // Thumbnails follow a seek only during playback; at other times scrolling the rows refreshes
    // them.
    if (m_project && m_project->isPlaying())
        m_trackView->updateThumbsViewWithTime(m_currentTime, 2);
}

void TrackManagerView::setZoom(double zoom)
{
    m_zoom = zoom;
    // The shared zoom is what `widthOfSeconds` reads, so this has to come before any time is
    // turned into pixels at the new scale.
    timeline::setZoom(zoom);
}

void TrackManagerView::updateTrackWithZoom(double zoom, int64_t state, bool needScroll)
{
    setZoom(zoom);
    // A last step resizes the ruler to the new scale and draws it then, once.
    if (m_editorTimeLineView)
        m_editorTimeLineView->setZoom(zoom, state != 3);
    m_trackView->updateFrameWithZoom(zoom, state);
    // The time is unchanged but its pixel position is not, so the needle is placed again at the
    // new scale.
    updateTimeCursorViewWithTime(m_currentTime);
    // Resizing the documents is kept for the last step; the steps between go without it.
    if (state == 3)
        updateScrollViewDocumentViewFrame();
    // Scrolled a little later, once the new document widths are in place. Starting half a view
    // before the playhead puts it in the middle.
    if (needScroll)
        later(0.05, [this] { scrollToTime(m_currentTime - trackViewDuration() / 2, 3); });
}

double TrackManagerView::trackAutoFit()
{
    // A project that fits the view is seen from its beginning, so the scroll goes there before the
    // ruler works out the zoom.
    scrollToTime(0, 3);
    const double z = m_editorTimeLineView->trackAutoFitWithDuration(m_project ? m_project->duration() : 0);
    // No scroll to the playhead here, as it would undo the return to the start.
    updateTrackWithZoom(z, 3, false);
    later(0.01, [this] { updateTimeCursorViewWithTime(m_currentTime); });
    return m_zoom;
}

double TrackManagerView::trackDetailed()
{
    setZoom(1);
    scrollToTime(m_currentTime - trackViewDuration() / 2, 3, 0.05);
    return m_zoom;
}

void TrackManagerView::scrollToTime(double time, int64_t state, double afterTime)
{
    const double x = widthOfSeconds() * time;
    // Keeps the scroll handlers from answering these two moves; the refresh they would have done
    // follows once, in the delayed block. This is a flag and not a counter, so such sections must
    // not be nested.
    m_syncingScroll = true;
    ui::scrollPoint(m_timelineScrollView, QPointF(x, rulerVisibleRect().y()));
    m_trackView->scrollPoint(QPointF(x, ui::documentVisibleRect(m_trackView->scrollView()).y()));
    m_syncingScroll = false;
    later(afterTime, [this, time, state] {
        m_editorTimeLineView->refreshWithState(state);
        updateTimeCursorViewWithTime(m_currentTime);
        // Steps in between refresh the thumbnails at most about 11 times a second; one that comes
        // sooner than 91 ms after the last is dropped. The final state 3 skips this test, so the
        // resting place gets its thumbnails.
        if (state != 3) {
            auto& marks = TimeMarker::shareTimeMarker();
            const QString key = QStringLiteral("updateThumbsViewWithTime");
            if (marks.timeIntervalSinceLastMark(key) < 1.0 / 11.0)
                return;
            marks.markWithKey(key);
        }
        m_trackView->updateThumbsViewWithTime(time, state);
    });
}

void TrackManagerView::pause()
{
    // The left edge the view would need to have the playhead in its middle.
    const double t = m_currentTime - trackViewDuration() / 2;
    const double px = widthOfSeconds() * t;
    const QRectF visible = rulerVisibleRect();
    const double v = visible.x(), h = visible.width() / 2;
    // Amounts to asking whether the playhead is out of sight. With the view at 1000 and 800 wide,
    // the band for the left edge is 600 to 1400, which matches a playhead from 1000 to 1800;
    // inside it the view stays put.
    if (px < v - h || px > v + h)
        scrollToTime(t, 3, 0.3);
}

void TrackManagerView::updateScrollViewDocumentViewFrame()
{
    if (!m_editorTimeLineView)
        return;
    // A project shorter than the view still fills it, so ruler and rows have no bare space at the
    // right. Both documents take their width from this one value, which keeps their scroll ranges
    // alike.
    const double width = std::max(m_totalDuration * m_editorTimeLineView->widthOfSecond(), m_trackView->frame().width());
    m_rulerDocument->resize(int(std::ceil(width)), int(kRulerHeight));
    m_editorTimeLineView->setFrame(QRectF(0, 0, std::ceil(width), kRulerHeight));
    m_editorTimeLineView->refresh();
    m_trackView->updateTrackContentFrameWithWidth(width);
}

void TrackManagerView::updateTrackViewDuration(double duration)
{
    // Skips the resize and redraw when the length is unchanged, so this can be called after any
    // edit.
    if (duration == m_totalDuration)
        return;
    m_totalDuration = duration;
    updateScrollViewDocumentViewFrame();
}

void TrackManagerView::scroolToTrackIndex(int64_t index)
{
    const QRectF v = ui::documentVisibleRect(m_trackView->scrollView());
    const QRectF row(v.x(), kRowHeight * double(index) + 2, v.width(), kRowHeight);
    // A row that shows even in part leaves the scroll where it is; one out of sight is brought to
    // its own offset, index times the row height.
    const double y = row.intersects(v) ? v.y() : kRowHeight * double(index);
    // Rows and headers are both moved here, so their handlers are held off until the two agree
    // again.
    m_syncingScroll = true;
    m_trackView->scrollPoint(QPointF(v.x(), y));
    m_trackIndexView->scrollPoint(QPointF(v.x(), y));
    m_syncingScroll = false;
}

void TrackManagerView::updateAdsorptionLineViewWithStartTime(double time, int64_t state)
{
    // The line stands over the scroll view and does not move with it, so the scroll position is
    // taken off the time's x.
    const double x = widthOfSeconds() * time - ui::documentVisibleRect(m_trackView->scrollView()).x();
    // State 2 shows the line, and only right of the visible start; state 1 moves it without
    // changing whether it shows. Any other state hides it and keeps the last x.
    if (state == 1 || state == 2) {
        if (state == 2)
            m_adsorptionLineView->setVisible(x > 0);
        m_adsorptionOriginX = x + timeline::kSnapLineOriginX;
    } else {
        m_adsorptionLineView->hide();
    }
    m_adsorptionLineView->setFrame(QRectF(m_adsorptionOriginX, 0, 1, std::max(0.0, frame().height() - kRulerHeight)));
    m_adsorptionLineView->raise();
}

void TrackManagerView::projectFPSDidChanged()
{
    m_editorTimeLineView->setFps(fps());
}

void TrackManagerView::updateTimeLineView()
{
    m_editorTimeLineView->refresh();
}

void TrackManagerView::setCurrentTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    m_currentTrackItem = trackItem;
    // A null track becomes an empty list, not a list holding a null, so readers of the shared
    // selection need no null test for it.
    ProjectEditManager::projectEditManager().setCurrentTrackItems(trackItem ? TrackList{trackItem} : TrackList{});
}

// ---- Scrolling in step ---------------------------------------------------------------------------

void TrackManagerView::rowsScrolled()
{
    // Moving the column and the ruler below makes their bars report back; without this guard each
    // scroll would set off the others again.
    if (m_syncingScroll)
        return;
    m_syncingScroll = true;
    // The rows lead in both directions: the headers take the vertical part, the ruler only the
    // horizontal one.
    const QRectF v = ui::documentVisibleRect(m_trackView->scrollView());
    m_trackIndexView->scrollPoint(v.topLeft());
    ui::scrollPoint(m_timelineScrollView, QPointF(v.x(), 0));
    m_syncingScroll = false;
    m_editorTimeLineView->refresh();
    // The playhead keeps its time while the content slides, so its needle has to move across the
    // view or hide.
    updateTimeCursorViewWithTime(m_currentTime);
    if (widthOfSeconds() > 0)
        m_trackView->updateThumbsViewWithTime(v.x() / widthOfSeconds(), 2);
    // Starts the wait over, so the final thumbnail update comes when scrolling has stopped and not
    // halfway.
    m_scrollEnd.start();
    if (handlers.didScroll)
        handlers.didScroll(m_trackView->scrollView());
}

void TrackManagerView::rulerScrolled()
{
    if (m_syncingScroll)
        return;
    m_syncingScroll = true;
    const QRectF v = rulerVisibleRect();
    // The rows keep their own height: the ruler scrolls only across.
    m_trackView->scrollPoint(QPointF(v.x(), ui::documentVisibleRect(m_trackView->scrollView()).y()));
    m_syncingScroll = false;
    // Done after the rows have moved, so the needle is placed from the new scroll position.
    updateTimeCursorViewWithTime(m_currentTime);
    m_editorTimeLineView->refresh();
    if (widthOfSeconds() > 0)
        m_trackView->updateThumbsViewWithTime((v.x() - kTimeOriginX) / widthOfSeconds(), 2);
    if (handlers.didScroll)
        handlers.didScroll(m_trackView->scrollView());
}

void TrackManagerView::columnScrolled()
{
    if (m_syncingScroll)
        return;
    m_syncingScroll = true;
    const QRectF column = ui::documentVisibleRect(m_trackIndexView->scrollView());
    const QRectF rows = ui::documentVisibleRect(m_trackView->scrollView());
    // Headers move the rows only up and down; x stays, so neither the ruler nor the needle needs a
    // redraw.
    m_trackView->scrollPoint(QPointF(rows.x(), column.y()));
    m_syncingScroll = false;
}

bool TrackManagerView::eventFilter(QObject* watched, QEvent* event)
{
    const bool drag = event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove ||
                      event->type() == QEvent::DragLeave || event->type() == QEvent::Drop;
    if (drag && (watched == m_timeCursorView || watched == m_adsorptionLineView || watched == m_lineView)) {
        // Returning true below ends the event here, so the line never handles a drag itself.
        passDragToRows(static_cast<QWidget*>(watched), event);
        return true;
    }
    if (event->type() != QEvent::Wheel)
        return BottomLeftView::eventFilter(watched, event);
    auto* wheel = static_cast<QWheelEvent*>(event);
    // Qt gives 120 units for one notch of a common wheel; finer devices send less and give
    // fractions of a step.
    const double steps = wheel->angleDelta().y() / 120.0;
    if (wheel->modifiers() & Qt::ControlModifier) {
        // The wheel with the Control key zooms about the playhead, one hundredth of the range a notch.
        const double z = std::clamp(m_zoom + steps * 0.01, 0.0, 1.0);
        updateTrackWithZoom(z, 3);
        if (handlers.zoomChange)
            handlers.zoomChange(this, z, 3);
        return true;
    }
    auto* rows = m_trackView->scrollView();
    // Over the ruler the plain wheel scrolls sideways too, as the ruler has no vertical way to go.
    if ((wheel->modifiers() & Qt::ShiftModifier) || watched == m_timelineScrollView->viewport()) {
        // With a modifier held, some platforms report a turn of the wheel on the x axis, so x is
        // taken when it is set and y otherwise.
        const double delta = wheel->angleDelta().x() != 0 ? wheel->angleDelta().x() : wheel->angleDelta().y();
        rows->horizontalScrollBar()->setValue(rows->horizontalScrollBar()->value() - int(delta / 2));
        return true;
    }
    // One notch of 120 moves the rows 60 px. Setting the bar is enough: `rowsScrolled` then brings
    // the headers and ruler along.
    rows->verticalScrollBar()->setValue(rows->verticalScrollBar()->value() - int(wheel->angleDelta().y() / 2));
    return true;
}

void TrackManagerView::passDragToRows(QWidget* line, QEvent* event)
{
    QWidget* rows = m_trackView->trackContentView();
    if (!rows)
        return;
    // Straight to the rows' handlers: sent through the application, a move,
    // a leave or a drop goes to the drag's current target, the line itself.
    QObject* handlers = rows;
    if (event->type() == QEvent::DragLeave) {
        QDragLeaveEvent leave;
        // A leave carries no position or data, so a fresh one does. It goes through a QObject
        // pointer because `event` is public there but protected in QWidget.
        handlers->event(&leave);
        return;
    }
    // The same drag at the same place, in the rows' coordinates; their
    // answer is the line's.
    auto* drag = static_cast<QDropEvent*>(event);
    // Qt's enter and move events derive from QDropEvent, so this one cast serves the three kinds
    // left. The position goes by way of the screen, since line and rows have different parents.
    const QPointF at = rows->mapFromGlobal(line->mapToGlobal(drag->position()));
    std::unique_ptr<QDropEvent> passed;
    if (event->type() == QEvent::DragEnter)
        passed = std::make_unique<QDragEnterEvent>(at.toPoint(), drag->possibleActions(), drag->mimeData(),
                                                   drag->buttons(), drag->modifiers());
    else if (event->type() == QEvent::DragMove)
        passed = std::make_unique<QDragMoveEvent>(at.toPoint(), drag->possibleActions(), drag->mimeData(),
                                                  drag->buttons(), drag->modifiers());
    else
        passed = std::make_unique<QDropEvent>(at, drag->possibleActions(), drag->mimeData(), drag->buttons(),
                                              drag->modifiers());
    // The copy starts with the original's action and accepted flag, so rows that leave them alone
    // change nothing for the drag's source.
    passed->setDropAction(drag->dropAction());
    passed->setAccepted(drag->isAccepted());
    handlers->event(passed.get());
    // Carries the rows' answer back to the event Qt is watching; without it the line's own answer
    // would decide whether a drop is allowed.
    drag->setDropAction(passed->dropAction());
    drag->setAccepted(passed->isAccepted());
}

// ---- Playhead drag ---------------------------------------------------------------------------------

void TrackManagerView::timeCursorDragged(double dx, int64_t state)
{
    const double w = widthOfSeconds();
    // With no scale there is no way to turn pixels into time, and the division below would fail.
    if (w <= 0)
        return;
    if (state == 1) {
        // The base of the whole drag: `dx` is measured from the press, so each later step starts
        // from this time and rounding errors do not add up.
        m_startTime = VEEditorTimeLineView::timeRoundedToFrame(m_currentTime, fps());
        if (handlers.timeChangeHandle)
            handlers.timeChangeHandle(m_startTime, 1);
    } else if (state == 2) {
        // A positive `dx` leads to an earlier time: from 10 s at 50 px a second, a `dx` of -100
        // gives 12 s.
        double t = m_startTime - dx / w;
        const double lo = rulerVisibleRect().x() / w;
        const double hi = (rulerVisibleRect().x() + m_timelineScrollView->width()) / w;
        // Limits the moving playhead to the visible part of the ruler. Rounding comes afterwards,
        // so the reported time lies on a frame.
        t = std::min(std::max(t, lo), hi);
        t = std::max(VEEditorTimeLineView::timeRoundedToFrame(t, fps()), 0.0);
        updateTimeCursorViewWithTime(t);
        if (handlers.timeChangeHandle)
            handlers.timeChangeHandle(t, 2);
    } else if (state == 3) {
        // Worked out anew from the start time and not from the last move, then reported with state
        // 3 as the end of the drag.
        const double t = std::max(VEEditorTimeLineView::timeRoundedToFrame(m_startTime - dx / w, fps()), 0.0);
        updateTimeCursorViewWithTime(t);
        if (handlers.timeChangeHandle)
            handlers.timeChangeHandle(t, 3);
    }
}

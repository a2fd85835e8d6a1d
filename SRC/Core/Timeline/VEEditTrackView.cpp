/*
 * Joins a ruler, a header column, a track area and a playhead into one timeline and keeps them at
 * the same project, time, zoom and scroll place. Content calls go to the track area and the header
 * column first and then, if asked, to the delegate; reports from one of the two are mirrored into
 * the other where needed. Horizontal places rest on m_widthOfSeconds, the pixels per second taken
 * from the ruler, and on the ruler's scroll value. The playhead lies outside the scrolled content,
 * so it has to be placed again after either changes.
 */
#include "Core/Timeline/VEEditTrackView.h"

#include "Core/Player/VEColorConfig.h"
#include "Core/Player/VECustomMenu.h"
#include "Core/Player/VEHexColor.h"
#include "Core/Project/VEContextMenu.h"
#include "Core/Project/VEProject.h"
#include "Core/Project/VEProjectEditManager.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Timeline/VEEditorTimeLineView.h"
#include "Core/Timeline/VETimeCursorLineView.h"
#include "Core/Timeline/VETrackTableView.h"

#include "platform/foundation/Log.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QMouseEvent>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>

#include <cmath>

namespace {
constexpr double kCursorWidth = 16;
}

VEEditTrackView::VEEditTrackView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    // The qualified call matters: this class's own setFrame runs layoutParts, which needs the
    // child views created further down.
    BottomLeftView::setFrame(frame);
    setBackgroundColor(VEColorConfig::config().trackBG2());
    setCornerRadius(10);

    m_contentView = new ui::BottomLeftView(this);
    m_timelineContentView = new ui::BottomLeftView(m_contentView);
    m_timelineContentView->setBackgroundColor(VEHexColor::colorWithHexString(QStringLiteral("#262626")).value_or(QColor()));
    m_timelineScrollView = new QScrollArea(m_contentView);
    m_timelineScrollView->setFrameShape(QFrame::NoFrame);
    m_timelineScrollView->setWidgetResizable(false);
    m_timelineScrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_timelineScrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_timelineScrollView->viewport()->setAutoFillBackground(false);
    m_rulerDocumentView = new ui::BottomLeftView;
    m_timelineScrollView->setWidget(m_rulerDocumentView);
    m_rulerDocumentView->setAutoFillBackground(false);
    m_trackIndexView = new VETrackIndexView(QRectF(), m_contentView);
    m_trackView = new VETrackView(QRectF(), m_contentView);
    m_lineView = new ui::BottomLeftView(m_contentView);
    m_lineView->setBackgroundColor(VEColorConfig::config().lineColor13());
    m_adsorptionLineView = new ui::BottomLeftView(m_contentView);
    m_timeCursorView = new VETimeCursorLineView(QRectF(), m_contentView);
    layoutParts();

    // Set-up: the view state first, then the ruler and the wiring.
    setZoom(0.5);
    setFps(30);
    setWidthOfSeconds(5);
    // The ruler is not created yet, so this pass skips it; it is given the zoom separately below.
    updateTrackWithZoom(m_zoom, 3);

    const double w = frame.width();
    // Twice the view's width is a starting size; updateScrollViewDocumentViewFrame fits it to the
    // project's length.
    m_rulerDocumentView->setFrame(QRectF(0, 0, 2 * w, kRulerHeight));
    m_editorTimeLineView = new VEEditorTimeLineView(QRectF(0, 0, w, kRulerHeight), m_rulerDocumentView);
    m_editorTimeLineView->setFps(fps());
    m_editorTimeLineView->setZoom(m_zoom);
    m_editorTimeLineView->show();
    m_editorTimeLineView->refresh();
    // The ruler's own figure replaces the 5 set above, so that the track area and the playhead use
    // the same scale as the ruler.
    setWidthOfSeconds(m_editorTimeLineView->widthOfSecond());
    // The handlers hold a QPointer, which turns null when this view is destroyed, so a late call
    // does nothing.
    QPointer<VEEditTrackView> self(this);
    // A time picked in the ruler counts only in state 1 and while the cursor is enabled; it is
    // passed on as state 3.
    m_editorTimeLineView->setSelectHandle([self](double time, int64_t state) {
        if (self && self->m_timeCursorView->isCursorEnabled() && state == 1)
            self->updateWithTime(time, 3);
    });
    m_editorTimeLineView->setWidthOfSecondChange([self](double value) {
        if (self)
            self->setWidthOfSeconds(value);
    });
    m_trackIndexView->setDelegate(this);
    m_trackView->setDelegate(this);
    m_timeCursorView->setDraggedHandle([self](const QSizeF& offset, int64_t state) {
        if (self)
            self->timeCursorDragged(offset, state);
    });
    m_adsorptionLineView->setBackgroundColor(VEColorConfig::config().trackTitle());
    // Qt shows child widgets together with their parent unless they were hidden explicitly, as
    // here.
    m_adsorptionLineView->hide();
    for (QWidget* w : std::initializer_list<QWidget*>{m_contentView, m_timelineContentView, m_timelineScrollView,
                                                      m_trackIndexView, m_trackView, m_lineView, m_timeCursorView})
        w->show();
    m_timeCursorView->raise();
}

VEEditTrackView::~VEEditTrackView()
{
    // The child views are deleted by the base class after this body, when the delegate methods of
    // this class can no longer be called; cutting the links first keeps late reports from reaching
    // them.
    m_trackIndexView->setDelegate(nullptr);
    m_trackView->setDelegate(nullptr);
    foundation::log("Timeline", QStringLiteral("VEEditTrackView dealloc"), foundation::LogLevel::Debug);
}

void VEEditTrackView::layoutParts()
{
    const QRectF b = bounds();
    // The origin is at the bottom left, so the ruler strip begins at y = tracksHeight, above the
    // tracks. With a height of 300 and a ruler of 40, the tracks would take 0 to 260 and the ruler
    // 260 to 300. The limit of 0 avoids negative sizes in a very small view.
    const double tracksHeight = std::max(0.0, b.height() - kRulerHeight);
    const double rightWidth = std::max(0.0, b.width() - kHeaderWidth);
    m_contentView->setFrame(b);
    m_timelineContentView->setFrame(QRectF(kHeaderWidth, tracksHeight, rightWidth, kRulerHeight));
    ui::setBottomLeftFrame(m_timelineScrollView, QRectF(kHeaderWidth, tracksHeight, rightWidth, kRulerHeight));
    m_trackIndexView->setFrame(QRectF(0, 0, kHeaderWidth, tracksHeight));
    m_trackView->setFrame(QRectF(kHeaderWidth, 0, rightWidth, tracksHeight));
    m_lineView->setFrame(QRectF(0, tracksHeight, b.width(), 1));
    m_adsorptionLineView->setFrame(QRectF(kHeaderWidth, 0, 1, tracksHeight));
    // m_timeCursorOriginX is the middle of the playhead: an origin of 200 gives a frame from 192
    // to 208. As it is a member, a new layout leaves the playhead at its x.
    m_timeCursorView->setFrame(QRectF(m_timeCursorOriginX - kCursorWidth / 2, 0, kCursorWidth, b.height()));
}

void VEEditTrackView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    layoutParts();
    if (m_editorTimeLineView)
        m_editorTimeLineView->refresh();
}

// ---- Binding ----------------------------------------------------------------------------------------

void VEEditTrackView::setProject(const std::shared_ptr<VEProject>& project)
{
    m_project = project;
    m_totalDuration = project ? project->duration() : 0;
    reloadData();
}

void VEEditTrackView::reloadData()
{
    m_trackIndexView->setProject(m_project);
    m_trackView->setProject(m_project);
    // The frame rate comes from the project, so the ruler needs it again whenever the project
    // changes.
    if (m_editorTimeLineView)
        m_editorTimeLineView->setFps(fps());
}

void VEEditTrackView::setCurrentTrackItem(const std::shared_ptr<VETrackItem>& track)
{
    m_currentTrackItem = track;
    // The shared manager takes a list: one track, or an empty list when there is no current track.
    VEProjectEditManager::projectEditManager().setCurrentTrackItems(track ? TrackList{track} : TrackList{});
}

double VEEditTrackView::fps() const
{
    const double rate = m_project ? m_project->fps() : 0;
    // 30 stands in when there is no project or its rate is not above 0, so frame rounding gets a
    // positive rate.
    return rate > 0 ? rate : 30;
}

// Only records the zoom, here and in the shared manager; updateTrackWithZoom is what applies it to
// the views.
void VEEditTrackView::setZoom(double zoom)
{
    m_zoom = zoom;
    VEProjectEditManager::projectEditManager().setZoom(zoom);
}

// Pixels per second, kept equal in the track view. The methods that divide by this value test it
// for 0 first.
void VEEditTrackView::setWidthOfSeconds(double value)
{
    m_widthOfSeconds = value;
    m_trackView->setWidthOfSeconds(value);
}

// ---- Playhead -------------------------------------------------------------------------------------------

void VEEditTrackView::setCurrentTime(double time)
{
    // Stores the time and hands it to both halves; the playhead is not moved here.
    m_currentTime = time;
    m_trackIndexView->setCurrentTime(time);
    m_trackView->setCurrentTime(time);
}

void VEEditTrackView::updateTimeCursorViewWithTime(double time)
{
    setCurrentTime(time);
    updateTimeCursorViewWithContentOffset(QPointF(m_widthOfSeconds * time, 0));
}

double VEEditTrackView::rulerVisibleLeft() const
{
    return m_timelineScrollView->horizontalScrollBar()->value();
}

// Turns an x in the scrolled content into one in this view. At 5 pixels per second, 100 s lies at
// 500; with the ruler scrolled by 200, the playhead stands 300 right of the header column. Outside
// the visible stretch the cursor is hidden and its origin is held at the nearer edge.
void VEEditTrackView::updateTimeCursorViewWithContentOffset(const QPointF& offset)
{
    const double p = offset.x() - rulerVisibleLeft() + kHeaderWidth;
    const double right = m_timelineScrollView->width() + kHeaderWidth;
    m_timeCursorView->setIsHiddenCursor(p < kHeaderWidth || p > right);
    m_timeCursorOriginX = std::max(kHeaderWidth, std::min(p, right));
    QRectF f = m_timeCursorView->frame();
    f.moveLeft(m_timeCursorOriginX - kCursorWidth / 2);
    m_timeCursorView->setFrame(f);
}

// For time changes the delegate must hear of: a pick in the ruler, a drag, a keyframe jump.
// Placing the playhead after a scroll or zoom goes through updateTimeCursorViewWithTime, which
// tells no delegate. The delegate is called last, when the views already have the new time.
void VEEditTrackView::updateWithTime(double time, int64_t state)
{
    setCurrentTime(time);
    updateTimeCursorViewWithTime(time);
    if (m_delegate)
        m_delegate->editTrackViewTimeChange(this, time, state);
}

double VEEditTrackView::snappedToFrame(double time) const
{
    return VEEditorTimeLineView::timeRoundedToFrame(time, fps());
}

void VEEditTrackView::timeCursorDragged(const QSizeF& offset, int64_t state)
{
    // Reckoned from the time at which the drag began, not from the last step, so rounding does not
    // add up. The offset counts against the time: from 10 s at 5 pixels per second, an offset of
    // -20 gives 10 + 4 = 14 s.
    double t = m_widthOfSeconds != 0 ? m_startTime - offset.width() / m_widthOfSeconds : m_startTime;
    if (state == 1) {
        // State 1 opens the drag: the current time, rounded to a frame, becomes the base for the
        // later states, and the offset is not used yet.
        m_startTime = snappedToFrame(m_currentTime);
        t = m_startTime;
    } else if (state == 2) {
        if (m_widthOfSeconds != 0) {
            const double left = rulerVisibleLeft();
            // Keeps the time within the visible stretch: scrolled by 50, with a ruler 400 wide and
            // 5 pixels per second, that is 10 to 90 s.
            t = std::clamp(t, left / m_widthOfSeconds, (left + m_timelineScrollView->width()) / m_widthOfSeconds);
        }
        // Rounding comes after the limit, so the time falls on a frame even at an edge; the
        // maximum then rules out negative times.
        t = std::max(0.0, snappedToFrame(t));
    } else if (state == 3) {
        t = std::max(0.0, snappedToFrame(t));
    }
    updateWithTime(t, state);
}

// ---- Zoom and scrolling -----------------------------------------------------------------------------------

void VEEditTrackView::updateTrackWithZoom(double zoom, int64_t state, bool needScroll)
{
    setZoom(zoom);
    // The ruler comes first because its width callback sets m_widthOfSeconds, from which the
    // playhead is placed further down.
    if (m_editorTimeLineView)
        m_editorTimeLineView->setZoom(zoom);
    m_trackView->updateFrameWithZoom(zoom, state);
    updateTimeCursorViewWithTime(m_currentTime);
    updateTotalDuration();
    if (needScroll) {
        // Scrolling to half a view before the current time puts the playhead in the middle: at 60
        // s with 40 s visible, the left edge goes to 40 s. Both figures are read when the timer
        // fires, not now. With this view as context, Qt drops the call if the view is destroyed
        // first.
        QTimer::singleShot(50, this, [this] { scrollToTime(m_currentTime - 0.5 * trackViewDuration(), 3); });
    }
}

// Shows the project from its start: scrolls to 0, asks the ruler for a zoom to suit the duration
// and applies it without the delayed scroll, which would centre the playhead and could move the
// left edge away from 0. Without a project the duration is 0.
double VEEditTrackView::trackAutoFit()
{
    scrollToTime(0, 3);
    const double z = m_editorTimeLineView->trackAutoFitWithDuration(m_project ? m_project->duration() : 0);
    updateTrackWithZoom(z, 3, false);
    // Places the playhead once more, from the scale and scroll value that hold 10 ms later.
    QTimer::singleShot(10, this, [this] { updateTimeCursorViewWithTime(m_currentTime); });
    return m_zoom;
}

double VEEditTrackView::trackDetailed()
{
    // Zoom 1 is applied without the delayed scroll that centres the playhead.
    updateTrackWithZoom(1, 3, false);
    QTimer::singleShot(10, this, [this] { updateTimeCursorViewWithTime(m_currentTime); });
    return m_zoom;
}

double VEEditTrackView::trackViewDuration() const
{
    // The seconds that fit into the track area: 500 pixels at 5 per second are 100 s.
    return m_widthOfSeconds != 0 ? m_trackView->frame().width() / m_widthOfSeconds : 0;
}

void VEEditTrackView::scrollToTime(double time, int64_t)
{
    // Negative times, which centring near the start asks for, become 0. The vertical offset is
    // passed back unchanged, so the rows keep their place.
    m_trackView->scrollPoint(QPointF(std::max(0.0, time) * m_widthOfSeconds, m_trackView->contentOffset().y()));
    // The ruler and the playhead follow the track area.
    m_timelineScrollView->horizontalScrollBar()->setValue(int(std::lround(std::max(0.0, time) * m_widthOfSeconds)));
    if (m_editorTimeLineView)
        m_editorTimeLineView->refresh();
    // Comes last because the playhead's place is reckoned from the ruler's scroll value just set.
    updateTimeCursorViewWithTime(m_currentTime);
}

void VEEditTrackView::updateScrollViewDocumentViewFrame()
{
    if (!m_editorTimeLineView)
        return;
    const double trackWidth = m_trackView->frame().width();
    // One track view's width of empty room follows the content. 60 s at 20 pixels per second in a
    // view 800 wide gives max(1200, 800) + 800 = 2000; a short project gives twice the view's
    // width.
    const double w = std::max(m_totalDuration * m_editorTimeLineView->widthOfSecond(), trackWidth) + trackWidth;
    const QRectF doc = m_rulerDocumentView->frame();
    if (w == doc.width())
        return;
    m_rulerDocumentView->resize(int(std::lround(w)), int(std::lround(doc.height())));
    m_editorTimeLineView->setFrame(QRectF(0, doc.height() - kRulerHeight, w, kRulerHeight));
    m_editorTimeLineView->refresh();
    // The track area gets the same width in seconds, empty room included: 2000 pixels at 20 per
    // second are 100 s.
    if (m_widthOfSeconds != 0)
        m_trackView->updateTotalDuration(w / m_widthOfSeconds);
}

// ---- Content ----------------------------------------------------------------------------------------------

void VEEditTrackView::selectedSources(const SourceList& sources)
{
    m_trackView->selectSources(sources);
    m_trackIndexView->selectSources(sources);
}

void VEEditTrackView::updateSources(const SourceList& sources)
{
    m_trackIndexView->updateSources(sources);
    m_trackView->updateSources(sources);
}

void VEEditTrackView::addSources(const SourceList& sources, bool needDelegate)
{
    // This method and the four after it update both halves first and call the delegate last, so
    // that it finds them in step. With needDelegate false the delegate is not told.
    m_trackView->addSources(sources);
    m_trackIndexView->addSources(sources);
    if (needDelegate && m_delegate)
        m_delegate->editTrackViewAddSources(this, sources);
}

void VEEditTrackView::deleteSources(const SourceList& sources, bool needDelegate)
{
    m_trackView->deleteSources(sources);
    m_trackIndexView->deleteSources(sources);
    if (needDelegate && m_delegate)
        m_delegate->editTrackViewDeleteSources(this, sources);
}

void VEEditTrackView::addTracks(const TrackList& tracks, bool needDelegate)
{
    m_trackView->addTracks(tracks);
    m_trackIndexView->addTracks(tracks);
    if (needDelegate && m_delegate)
        m_delegate->editTrackViewAddTracks(this, tracks);
}

void VEEditTrackView::deleteTracks(const TrackList& tracks, bool needDelegate)
{
    m_trackView->deleteTracks(tracks);
    m_trackIndexView->deleteTracks(tracks);
    if (needDelegate && m_delegate)
        m_delegate->editTrackViewDeleteTracks(this, tracks);
}

void VEEditTrackView::moveTrackIndex(int64_t from, int64_t to, bool needDelegate)
{
    m_trackIndexView->moveTrackIndex(from, to);
    m_trackView->moveTrackIndex(from, to);
    if (needDelegate && m_delegate)
        m_delegate->editTrackViewMoveTrackIndex(this, from, to);
}

// ---- Menus ------------------------------------------------------------------------------------------------

void VEEditTrackView::showSourceViewMenuWithSource(const std::shared_ptr<VESource>& source, QMouseEvent* event)
{
    auto& manager = VEProjectEditManager::projectEditManager();
    const auto menu = manager.sourceViewMenuWithSource(source);
    // Without a menu for this source the click has no effect, and m_contextMenu keeps its former
    // value.
    if (!menu)
        return;
    m_contextMenu = VECustomMenu::menu();
    m_contextMenu->addContextMenu(*menu);
    QPointer<VEEditTrackView> self(this);
    // The handler holds the source by a shared pointer, which keeps it alive until a choice is
    // made, but only watches the view. An empty item ends it without an action.
    m_contextMenu->setClickHandle([self, source](VECustomMenu*, const std::optional<QVariantMap>& item) {
        if (!self || !item)
            return;
        VEProjectEditManager::projectEditManager().sourceViewRightMouseDown(
            *item, source, nullptr,
            [self](bool, const std::shared_ptr<VESource>& chosen, int action, QEvent*) {
                // Tested again, since the view may be gone by the time the manager reports back.
                if (self)
                    self->sourceMenuChose(chosen, action);
            });
    });
    m_contextMenu->popUpWithEvent(event, this);
}

void VEEditTrackView::sourceMenuChose(const std::shared_ptr<VESource>& source, int action)
{
    // Deleting is carried out here, and deleteSources tells the delegate; other actions are left
    // to the delegate alone.
    if (action == VEClipMenuActionDeleteClip)
        deleteSources({source}, true);
    else if (m_delegate)
        m_delegate->editTrackViewSourceMenuAction(this, source, action);
}

void VEEditTrackView::showTrackCellMenuWithTrack(const std::shared_ptr<VETrackItem>& track, QMouseEvent* event,
                                                 bool isTrackView)
{
    auto& manager = VEProjectEditManager::projectEditManager();
    const VEContextMenu menu = manager.trackCellMenuWithTrackItem(track, isTrackView, {});
    m_contextMenu = VECustomMenu::menu();
    m_contextMenu->addContextMenu(menu);
    QPointer<VEEditTrackView> self(this);
    m_contextMenu->setClickHandle([self, track](VECustomMenu*, const std::optional<QVariantMap>& item) {
        if (!self || !item)
            return;
        VEProjectEditManager::projectEditManager().trackHandleWithItem(
            *item, track, nullptr, [self, track](bool, const std::shared_ptr<VETrackItem>& handed, int action, QEvent*) {
                if (self)
                    self->trackMenuChose(track, handed, action);
            });
    });
    m_contextMenu->popUpWithEvent(event, this);
}

// The menu was opened on track, while handed is what the manager's handler gave back. Adding uses
// handed, moving and deleting use track, and for other actions the delegate gets handed, or track
// if handed is null.
void VEEditTrackView::trackMenuChose(const std::shared_ptr<VETrackItem>& track, const std::shared_ptr<VETrackItem>& handed,
                                     int action)
{
    switch (action) {
    case VETrackMenuActionAddAbove:
    case VETrackMenuActionAddBelow:
        // Above or below makes no difference at this point: handed is added the same way for both.
        addTracks({handed}, true);
        break;
    case VETrackMenuActionMoveUp:
        // Up means a higher index: track 2 goes from 2 to 3, and with the move down from 2 to 1.
        moveTrackIndex(track->trackIndex(), track->trackIndex() + 1, true);
        break;
    case VETrackMenuActionMoveDown:
        moveTrackIndex(track->trackIndex(), track->trackIndex() - 1, true);
        break;
    case VETrackMenuActionDeleteTrack:
        deleteTracks({track}, true);
        break;
    default:
        if (m_delegate)
            m_delegate->editTrackViewTrackMenuAction(this, handed ? handed : track, action);
        break;
    }
}

// ---- Reports of the track area ------------------------------------------------------------------------------

void VEEditTrackView::trackViewDidScroll(VETrackView*, QScrollArea*, const QPointF& offset)
{
    // The header column follows only vertically and the ruler only horizontally.
    m_trackIndexView->scrollPoint(QPointF(0, offset.y()));
    m_timelineScrollView->horizontalScrollBar()->setValue(int(std::lround(offset.x())));
    if (m_editorTimeLineView)
        m_editorTimeLineView->refresh();
    // The time stays while the playhead moves on screen: at 5 pixels per second, 20 s lies at 100,
    // so scrolling from 0 to 40 takes it from 100 to 60 right of the header column.
    updateTimeCursorViewWithTime(m_currentTime);
}

void VEEditTrackView::trackViewDidSelectSources(VETrackView*, const SourceList& sources)
{
    // Selecting sources clears the track selection in the header column.
    m_trackIndexView->selectTracks({});
    if (m_delegate)
        m_delegate->editTrackViewDidSelectSources(this, sources);
}

void VEEditTrackView::trackViewDidSelectTracks(VETrackView*, const TrackList& tracks)
{
    m_trackIndexView->selectTracks(tracks);
    if (m_delegate)
        m_delegate->editTrackViewDidSelectTracks(this, tracks);
}

void VEEditTrackView::trackViewSourceMove(VETrackView*, const std::shared_ptr<VESource>& source, const SourceList& multi,
                                          double startTime, int64_t trackIndex, int64_t toTrackIndex, int64_t state)
{
    if (m_delegate)
        m_delegate->editTrackViewSourceMove(this, source, multi, startTime, trackIndex, toTrackIndex, state);
}

void VEEditTrackView::trackViewSourceTrim(VETrackView*, const std::shared_ptr<VESource>& source, double startTime,
                                          double trimTime, double duration, int64_t state)
{
    if (m_delegate)
        m_delegate->editTrackViewSourceTrim(this, source, startTime, trimTime, duration, state);
}

void VEEditTrackView::trackViewRightMouseDownWithTrackItem(VETrackView*, const std::shared_ptr<VETrackItem>& track,
                                                           QMouseEvent* event)
{
    // The flag tells the manager that the click came from the track area; the header column passes
    // false.
    showTrackCellMenuWithTrack(track, event, true);
}

void VEEditTrackView::trackViewRightMouseDownWithSource(VETrackView*, const std::shared_ptr<VESource>& source,
                                                        QMouseEvent* event)
{
    showSourceViewMenuWithSource(source, event);
}

// ---- Reports of the header column ------------------------------------------------------------------------------

void VEEditTrackView::trackIndexViewDidScroll(VETrackIndexView*, QScrollArea*, const QPointF& offset)
{
    // The column scrolls only vertically: the track area keeps its horizontal place.
    m_trackView->scrollPoint(QPointF(m_trackView->contentOffset().x(), offset.y()));
}

void VEEditTrackView::trackIndexViewDidSelectTracks(VETrackIndexView*, const TrackList& tracks)
{
    // The selection comes from the header column, so only the track area is brought in line; this
    // method does not call the delegate itself.
    m_trackView->selectTracks(tracks);
}

void VEEditTrackView::trackIndexViewMoveTrackIndex(VETrackIndexView*, int64_t from, int64_t to, int64_t state)
{
    // The track area follows the move in each reported state, while the delegate hears only of
    // state 3. moveTrackIndex is not used, as it would also send the move back to the column that
    // reported it.
    m_trackView->moveTrackIndex(from, to, state);
    if (state == 3 && m_delegate)
        m_delegate->editTrackViewMoveTrackIndex(this, from, to);
}

void VEEditTrackView::trackIndexViewRightMouseDownWithTrackItem(VETrackIndexView*, const std::shared_ptr<VETrackItem>& track,
                                                                QMouseEvent* event)
{
    showTrackCellMenuWithTrack(track, event, false);
}

void VEEditTrackView::trackIndexViewDidChangedTrackVisible(VETrackIndexView*, const std::shared_ptr<VETrackItem>& track,
                                                           bool visible)
{
    // The delegate goes first, so that whatever it changes on the track is in place when the track
    // area updates the row. The mute and lock reports keep the same order.
    if (m_delegate)
        m_delegate->editTrackViewDidChangedTrackVisible(this, track, visible);
    m_trackView->updateTracks({track});
}

void VEEditTrackView::trackIndexViewDidChangedTrackMute(VETrackIndexView*, const std::shared_ptr<VETrackItem>& track,
                                                        bool mute)
{
    if (m_delegate)
        m_delegate->editTrackViewDidChangedTrackMute(this, track, mute);
    m_trackView->updateTracks({track});
}

void VEEditTrackView::trackIndexViewDidChangedTrackLock(VETrackIndexView*, const std::shared_ptr<VETrackItem>& track,
                                                        bool lock)
{
    if (m_delegate)
        m_delegate->editTrackViewDidChangedTrackLock(this, track, lock);
    m_trackView->updateTracks({track});
}

void VEEditTrackView::trackIndexViewJumpToKeyframe(VETrackIndexView*, double time)
{
    // The time is used as given, without rounding to a frame, and reaches the delegate as state 3.
    updateWithTime(time, 3);
}

#include "timeline/TrackView.h"

#include "timeline/TimelineGeometry.h"
#include "timeline/TrackSourceView.h"
#include "timeline/TrackTransitionView.h"

#include "editing/ProjectEditManager.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"
#include "Core/Project/VETrackTransition.h"
#include "Core/Timeline/VETrackTableView.h"
#include "Core/Timeline/VETrackTransitionView.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>

#include <algorithm>
#include <cmath>

namespace {

double widthOfSeconds()
{
    return ProjectEditManager::projectEditManager().widthOfSeconds();
}

bool isVideo(const VETrackItem& track)
{
    return track.trackType() == VETrackTypeVideo;
}

// The rows' document: a band per track and the separator above the audio rows.
class RowsDocument : public ui::BottomLeftView {
public:
    explicit RowsDocument(TrackView* rows) : m_rows(rows) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const auto& colors = SystemColorManager::systemColorManager();
        const auto& tracks = m_rows->tracks();
        for (size_t i = 0; i < tracks.size(); ++i) {
            const bool video = isVideo(*tracks[i]);
            const QRectF band(0, timeline::rowY(int64_t(i), video), width(), timeline::kRowHeight);
            const bool selected = tracks[i] == m_rows->selectedTrack();
            painter.fillRect(ui::widgetRectFromFrame(band, height()),
                             selected ? colors.trackSelectedColor() : i % 2 == 0 ? colors.trackBG1() : colors.trackBG2());
            if (i > 0 && video && !isVideo(*tracks[i - 1]))
                painter.fillRect(ui::widgetRectFromFrame(QRectF(0, double(i) * timeline::kRowHeight, width(), 2), height()),
                                 colors.lineColor13());
        }
    }
    void mousePressEvent(QMouseEvent* event) override { m_rows->rowPressed(event); }

private:
    TrackView* m_rows;
};

} // namespace

TrackView::TrackView(QWidget* parent) : BottomLeftView(parent)
{
    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    m_scrollView->setWidgetResizable(false);
    // The column beside the rows shows where they are; only the horizontal bar is shown.
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_documentView = new RowsDocument(this);
    m_scrollView->setWidget(m_documentView);
    m_scrollView->viewport()->setAutoFillBackground(false);
    m_scrollView->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    m_documentView->setAutoFillBackground(false);
    m_emptyView = new QLabel(uikit::localizedString(QStringLiteral("Drag and drop media here to start editing")), this);
    m_emptyView->setAlignment(Qt::AlignCenter);
    m_emptyView->setAttribute(Qt::WA_TransparentForMouseEvents);
    QPalette palette = m_emptyView->palette();
    palette.setColor(QPalette::WindowText, SystemColorManager::systemColorManager().trackTitle());
    m_emptyView->setPalette(palette);
    m_emptyView->hide();
}

void TrackView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    m_scrollView->setGeometry(rect());
    m_emptyView->setGeometry(rect());
    documentChanged();
}

void TrackView::documentChanged()
{
    const int height = int(double(m_tracks.size()) * timeline::kRowHeight + timeline::kVideoRowLift);
    m_documentView->resize(int(std::ceil(std::max(m_documentWidth, double(width())))), std::max(height, 0));
}

void TrackView::setTracks(const TrackList& tracks)
{
    m_tracks = tracks;
    documentChanged();
    rebuildSourceViews();
}

std::shared_ptr<VETrackItem> TrackView::trackAtIndex(int64_t index) const
{
    return index >= 0 && index < int64_t(m_tracks.size()) ? m_tracks[size_t(index)] : nullptr;
}

int64_t TrackView::trackIndexAtY(double y) const
{
    return std::clamp<int64_t>(int64_t(std::floor(y / timeline::kRowHeight)), 0,
                               std::max<int64_t>(0, int64_t(m_tracks.size()) - 1));
}

QRectF TrackView::frameForSource(const VESource& source) const
{
    const double w = widthOfSeconds();
    const auto track = trackAtIndex(source.trackIndex());
    return QRectF(source.startTime() * w - timeline::kClipInset, timeline::rowY(source.trackIndex(), track && isVideo(*track)),
                  std::max(source.duration() * w, 1.0) + 2 * timeline::kClipInset, timeline::kRowHeight);
}

void TrackView::rebuildSourceViews()
{
    for (TrackSourceView* view : m_sourceViews)
        delete view;
    m_sourceViews.clear();
    for (const auto& track : m_tracks)
        for (const auto& source : track->sources())
            addSourceView(source);
    rebuildTransitions();
}

void TrackView::addSourceView(const std::shared_ptr<VESource>& source)
{
    TrackSourceView* view = TrackSourceView::sourceViewWithSource(source);
    if (!view)
        return;
    view->setParent(m_documentView);
    view->setDelegate(this);
    view->setSource(source);
    QPointer<TrackView> self(this);
    view->setSourceViewHandle([self, view](BaseDraggedSourceView*, QMouseEvent*, int64_t type, int64_t state,
                                           double, double) {
        if (self)
            self->sourceViewReport(view, type, state);
    });
    view->setKeyframeDidSelected([self](TrackSourceView* v, const PointList& points) {
        if (self && self->m_keyframeDidSelected)
            self->m_keyframeDidSelected(v, points);
    });
    view->setKeyframeDoubleClicked([self](TrackSourceView* v, const PointList& points) {
        if (self && self->m_keyframeDoubleClicked)
            self->m_keyframeDoubleClicked(v, points);
    });
    view->setEffectBtnClicked([self](TrackSourceView* v, const std::shared_ptr<VESource>& s) {
        if (self && self->m_effectBtnClicked)
            self->m_effectBtnClicked(v, s);
    });
    view->setEffectBtnDoubleClicked([self](TrackSourceView* v, const std::shared_ptr<VESource>& s) {
        if (self && self->m_effectBtnDoubleClicked)
            self->m_effectBtnDoubleClicked(v, s);
    });
    view->setRightMouseDown([self](TrackSourceView* v, const std::shared_ptr<VESource>& s, QMouseEvent* event) {
        if (!self)
            return;
        const auto track = self->trackAtIndex(s->trackIndex());
        if (self->m_sourceRightMouseDown && !(track && track->isLock()))
            self->m_sourceRightMouseDown(v, s, event);
    });
    view->setFrame(frameForSource(*source));
    view->show();
    m_sourceViews.push_back(view);
}

void TrackView::placeSourceViews()
{
    for (TrackSourceView* view : m_sourceViews)
        view->setFrame(frameForSource(*view->source()));
}

void TrackView::rebuildTransitions()
{
    for (TrackTransitionView* badge : m_transitionViews)
        delete badge;
    m_transitionViews.clear();
    const double w = widthOfSeconds();
    QPointer<TrackView> self(this);
    for (size_t i = 0; i < m_tracks.size(); ++i) {
        const auto& track = m_tracks[i];
        // Laying out only reads the clips; clearing stray halves is an edit of its own.
        for (const auto& item : VETrackTableView::fetchTransitionItems(track->sources(), false)) {
            if (item->transitionLocationType != VETrackTransition::kBetweenSources)
                continue;
            auto* badge = new TrackTransitionView(m_documentView);
            badge->setTrackIndex(int64_t(i));
            badge->setTrackTransition(item);
            const auto placement = VETrackTransitionView::placementForTransition(*item, w);
            badge->setShowType(placement.showType);
            badge->setFrame(QRectF(placement.x, double(i) * timeline::kRowHeight + 26, placement.width, 24));
            badge->setIsEnable(track->isVisible() && !track->isLock());
            const bool locked = track->isLock();
            badge->setDidSelected([self, locked](TrackTransitionView* b, const std::shared_ptr<VETrackTransition>& t,
                                                 QWidget* sender) {
                if (self && !locked && self->m_transitionSel)
                    self->m_transitionSel(b, t, sender);
            });
            badge->setDidDoubleClicked([self, locked](TrackTransitionView* b,
                                                      const std::shared_ptr<VETrackTransition>& t, QWidget* sender) {
                if (self && !locked && self->m_transitionDoubleClicked)
                    self->m_transitionDoubleClicked(b, t, sender);
            });
            badge->selectSourcesChanged();
            badge->raise();
            m_transitionViews.push_back(badge);
        }
    }
}

TrackSourceView* TrackView::sourceViewFor(const std::shared_ptr<VESource>& source) const
{
    for (TrackSourceView* view : m_sourceViews)
        if (view->source() == source)
            return view;
    return nullptr;
}

void TrackView::updateFrameWithZoom(double zoom, int64_t state)
{
    placeSourceViews();
    for (TrackSourceView* view : m_sourceViews)
        view->updateFrameWithZoom(zoom, state);
    rebuildTransitions();
}

void TrackView::updateTrackContentFrameWithWidth(double width)
{
    m_documentWidth = width;
    documentChanged();
}

void TrackView::updateThumbsViewWithTime(double time, int64_t state)
{
    for (TrackSourceView* view : m_sourceViews)
        if (view->isVisible())
            view->updateThumbsViewWithTime(time, state);
}

void TrackView::showEmptyView(bool show)
{
    m_emptyView->setVisible(show);
    m_emptyView->raise();
}

bool TrackView::isEmptyViewShown() const
{
    return m_emptyView->isVisibleTo(this);
}

void TrackView::didSelectedSource(const std::shared_ptr<VESource>& source, bool selected)
{
    if (TrackSourceView* view = sourceViewFor(source))
        view->setIsSelected(selected);
}

void TrackView::didSelectedTrackCellWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem, bool selected)
{
    // The selection is the view's; the project's tracks are not written.
    if (selected)
        m_selectedTrack = trackItem;
    else if (m_selectedTrack == trackItem)
        m_selectedTrack.reset();
    m_documentView->update();
}

void TrackView::didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    for (TrackSourceView* view : m_sourceViews)
        view->didSelectedKeyframePoint(point);
}

void TrackView::trackCellDragWithIndex(int64_t from, int64_t to, int64_t state)
{
    // The rows follow the header's move once it is carried out on the project.
    if (state == 3 && from != to)
        exChangeTrackIndex(from, to);
}

void TrackView::updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    for (TrackSourceView* view : m_sourceViews)
        if (view->source()->trackIndex() == trackItem->trackIndex())
            view->updateStateWithTrackItem(trackItem);
    rebuildTransitions();
    m_documentView->update();
}

void TrackView::updateSources(const SourceList& sources)
{
    for (const auto& source : sources)
        if (TrackSourceView* view = sourceViewFor(source)) {
            view->updateSource();
            view->setFrame(frameForSource(*source));
        }
    rebuildTransitions();
}

void TrackView::addSources(const SourceList& sources)
{
    for (const auto& source : sources)
        if (!sourceViewFor(source))
            addSourceView(source);
    rebuildTransitions();
}

void TrackView::deleteSources(const SourceList& sources)
{
    for (const auto& source : sources)
        if (TrackSourceView* view = sourceViewFor(source)) {
            std::erase(m_sourceViews, view);
            delete view;
        }
    rebuildTransitions();
}

void TrackView::addTracks(const TrackList& tracks)
{
    for (const auto& track : tracks)
        m_tracks.insert(m_tracks.begin() + std::clamp<int64_t>(track->trackIndex(), 0, int64_t(m_tracks.size())), track);
    documentChanged();
    placeSourceViews();
    rebuildTransitions();
}

void TrackView::deleteTracks(const TrackList& tracks)
{
    std::erase_if(m_tracks, [&](const auto& t) { return std::find(tracks.begin(), tracks.end(), t) != tracks.end(); });
    documentChanged();
    rebuildSourceViews();
}

void TrackView::moveupTrack(int64_t index)
{
    if (index >= 0 && index + 1 < int64_t(m_tracks.size()))
        std::swap(m_tracks[size_t(index)], m_tracks[size_t(index + 1)]);
    rebuildSourceViews();
}

void TrackView::movedownTrack(int64_t index)
{
    if (index >= 1 && index < int64_t(m_tracks.size()))
        std::swap(m_tracks[size_t(index)], m_tracks[size_t(index - 1)]);
    rebuildSourceViews();
}

void TrackView::exChangeTrackIndex(int64_t from, int64_t to)
{
    const int64_t n = int64_t(m_tracks.size());
    if (from < 0 || from >= n || to < 0 || to >= n || from == to)
        return;
    const auto track = m_tracks[size_t(from)];
    m_tracks.erase(m_tracks.begin() + from);
    m_tracks.insert(m_tracks.begin() + to, track);
    rebuildSourceViews();
}

void TrackView::selectSourcesChanged()
{
    for (TrackTransitionView* badge : m_transitionViews)
        badge->selectSourcesChanged();
    for (TrackSourceView* view : m_sourceViews)
        view->selectSourcesChanged();
}

void TrackView::scrollPoint(const QPointF& point)
{
    ui::scrollPoint(m_scrollView, point);
}

// ---- Reports -------------------------------------------------------------------------------------

std::optional<QRectF> TrackView::sourceView(BaseDraggedSourceView* view, const QRectF& dragRect, const QPointF&,
                                            int64_t handleType, QMouseEvent*, int64_t state)
{
    if (state != 2)
        return std::nullopt;
    QRectF rect = dragRect;
    if (handleType == BaseDraggedSourceView::kMove) {
        // A moved clip stays level with a row and never starts before 0.
        const int64_t index = trackIndexAtY(rect.center().y());
        const auto track = trackAtIndex(index);
        rect.moveTo(std::max(rect.x(), -timeline::kClipInset), timeline::rowY(index, track && isVideo(*track)));
    } else if (rect.width() < 2 * timeline::kClipInset + 1) {
        return view->frame();
    }
    return rect;
}

void TrackView::sourceViewReport(TrackSourceView* view, int64_t type, int64_t state)
{
    const auto source = view->source();
    const double w = widthOfSeconds();
    if (type == BaseDraggedSourceView::kClick && state == 1) {
        if (m_didSelected)
            m_didSelected(this, view, source);
    } else if (type == BaseDraggedSourceView::kClick && state == 3) {
        view->raise();
    } else if (type == BaseDraggedSourceView::kDoubleClick && state == 1) {
        if (m_doubleDidSelected)
            m_doubleDidSelected(this, view, source);
    } else if (type == BaseDraggedSourceView::kMove && w > 0) {
        const QRectF f = view->frame();
        if (m_move)
            m_move(this, source, (f.x() + timeline::kClipInset) / w, trackIndexAtY(f.center().y()), state);
    } else if ((type == BaseDraggedSourceView::kTrimLeft || type == BaseDraggedSourceView::kTrimRight) && w > 0) {
        const QRectF f = view->frame();
        const double start = (f.x() + timeline::kClipInset) / w;
        const double duration = (f.width() - 2 * timeline::kClipInset) / w;
        const double trim = source->trimLocation() + (start - source->startTime());
        if (m_trim)
            m_trim(this, source, start, trim, duration, type, state);
    }
}

void TrackView::rowPressed(QMouseEvent* event)
{
    const QPointF p = ui::locationInView(m_documentView, event->scenePosition());
    const auto track = trackAtIndex(trackIndexAtY(p.y()));
    if (!track)
        return;
    if (event->button() == Qt::RightButton) {
        if (m_trackRightMouseDown)
            m_trackRightMouseDown(this, track, event);
        return;
    }
    const double w = widthOfSeconds();
    if (event->button() != Qt::LeftButton || track->isLock() || w <= 0)
        return;
    // The gap item: the empty stretch between the clips left and right of the press.
    const double t = p.x() / w;
    double from = 0, to = -1;
    for (const auto& source : track->sources()) {
        if (source->startTime() + source->duration() <= t)
            from = std::max(from, source->startTime() + source->duration());
        else if (source->startTime() > t && (to < 0 || source->startTime() < to))
            to = source->startTime();
        else if (source->startTime() <= t)
            return; // on a clip whose view is not shown
    }
    if (to < 0)
        return; // past the last clip: no stretch to close
    auto gap = std::make_shared<VESource>();
    gap->setStartTime(from);
    gap->setDuration(to - from);
    gap->setTrackIndex(track->trackIndex());
    if (m_didSelected)
        m_didSelected(this, nullptr, gap);
}

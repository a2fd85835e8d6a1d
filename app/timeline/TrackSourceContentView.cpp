// The clip layer's views: made and placed from the rows' clips, kept for the
// clips in sight, and the clip views' reports routed to the drag rules and
// up to the owner.

#include "timeline/TrackSourceContentView.h"

#include "timeline/BoxToChooseView.h"
#include "timeline/TimelineGeometry.h"
#include "timeline/TrackSourceView.h"


#include "Core/Project/VEKeyFramesPoint.h"
#include "Core/Project/VESource.h"
#include "Core/Project/VETrackItem.h"

#include "platform/foundation/Log.h"

#include <QMouseEvent>

#include <algorithm>
#include <unordered_set>

namespace {

// Where kept views wait: left of time zero, beyond any clip view and the layer.
constexpr double kSpareViewX = -1e6;

} // namespace

TrackSourceContentView::TrackSourceContentView(QWidget* parent) : BottomLeftView(parent) {}

TrackSourceContentView::~TrackSourceContentView() = default;

std::shared_ptr<VETrackItem> TrackSourceContentView::trackAt(int64_t row) const
{
    return row >= 0 && row < int64_t(m_dataArray.size()) ? m_dataArray[size_t(row)] : nullptr;
}

bool TrackSourceContentView::isVideoRow(int64_t row) const
{
    // Asked for every clip at each scroll and zoom step: no copy of the row's pointer.
    return row >= 0 && row < int64_t(m_dataArray.size()) && m_dataArray[size_t(row)]->trackType() == VETrackTypeVideo;
}

void TrackSourceContentView::setVisibleArea(const std::optional<QRectF>& rect)
{
    m_visibleArea = rect;
    // A scroll moves no clip: only the views that come into sight are placed.
    updateViewsInSight(false);
}

QRectF TrackSourceContentView::visibleArea() const
{
    // Without a scroll view around it every part counts as shown.
    return m_visibleArea.value_or(QRectF(-1e9, -1e9, 2e9, 2e9));
}

bool TrackSourceContentView::isInSight(const QRectF& frame) const
{
    if (!m_visibleArea)
        return true;
    // A little either side, so a small scroll makes few views.
    const QRectF& v = *m_visibleArea;
    constexpr double margin = 100;
    return frame.intersects(v.adjusted(-margin, -timeline::kRowHeight, margin, timeline::kRowHeight));
}

QRectF TrackSourceContentView::frameForSource(const VESource& source) const
{
    const double w = timeline::widthOfSeconds();
    return QRectF(source.startTime() * w - timeline::kClipInset,
                  timeline::rowY(source.trackIndex(), isVideoRow(source.trackIndex())),
                  std::max(source.duration() * w, 1.0) + 2 * timeline::kClipInset, timeline::kRowHeight);
}

void TrackSourceContentView::setTracks(const TrackList& tracks)
{
    m_tracks = tracks;
    m_dataArray = tracks;
    reloadData();
}

void TrackSourceContentView::resetSourceViews()
{
    for (TrackSourceView* view : std::vector<TrackSourceView*>(m_sourceViews))
        removeSourceView(view);
    m_sourcesArray.clear();
    for (const auto& track : m_dataArray)
        for (const auto& source : track->sources())
            addTrackSourceViewWithSource(source);
    updateAllSourceViewFrame();
}

TrackSourceView* TrackSourceContentView::addTrackSourceViewWithSource(const std::shared_ptr<VESource>& source)
{
    if (!source || fetchSourceViewWithSource(source))
        return nullptr;
    if (std::find(m_sourcesArray.begin(), m_sourcesArray.end(), source) == m_sourcesArray.end())
        m_sourcesArray.push_back(source);
    if (!isInSight(frameForSource(*source)))
        return nullptr;
    return makeSourceView(source);
}

TrackSourceView* TrackSourceContentView::makeSourceView(const std::shared_ptr<VESource>& source, ViewsByKind* freed)
{
    const int kind = TrackSourceView::kindOf(*source);
    const bool reusable = kind > TrackSourceView::kKindNone && kind < TrackSourceView::kKindCount;
    TrackSourceView* view = nullptr;
    if (reusable && freed && !(*freed)[size_t(kind)].empty()) {
        // A view whose clip has just left sight shows this one where it stands.
        view = (*freed)[size_t(kind)].back();
        (*freed)[size_t(kind)].pop_back();
        view->prepareForReuse();
    } else if (reusable && !m_spareViews[size_t(kind)].empty()) {
        // A view of a clip that left sight, of the same kind, shows this one.
        view = m_spareViews[size_t(kind)].back();
        m_spareViews[size_t(kind)].pop_back();
    } else {
        // Made in the layer: a view moved into a parent later is polished and fitted to it twice.
        view = TrackSourceView::sourceViewWithSource(source, this);
        if (!view)
            return nullptr;
        view->setDelegate(this);
        installHandlers(view);
    }
    view->setSource(source);
    m_sourceViews.push_back(view);
    updateSourceViewFrame(view);
    // The newest child already draws over the others; a raise would only
    // invalidate the layer again, once per view.
    view->show();
    return view;
}

bool TrackSourceContentView::releaseSourceView(TrackSourceView* view)
{
    dropRemainder(view);
    std::erase(m_sourceViews, view);
    const int kind = view->kind();
    if (kind > TrackSourceView::kKindNone && kind < TrackSourceView::kKindCount)
        return true;
    view->hide();
    view->deleteLater();
    return false;
}

void TrackSourceContentView::parkSourceView(TrackSourceView* view)
{
    // Moved far left of the layer instead of hidden: hiding and showing again
    // sends every part of the view its events, and the view is placed anew
    // when it shows the next clip. Its frame moves too, so that frame is
    // always new to it.
    const QRectF f = view->frame();
    view->ui::BottomLeftView::setFrame(QRectF(kSpareViewX, f.y(), f.width(), f.height()));
}

void TrackSourceContentView::removeSourceView(TrackSourceView* view)
{
    dropRemainder(view);
    std::erase(m_sourceViews, view);
    // The view may be the one whose release made the owner rebuild: it goes once its event is over.
    view->hide();
    view->deleteLater();
}

void TrackSourceContentView::installHandlers(TrackSourceView* view)
{
    QPointer<TrackSourceContentView> self(this);
    view->setSourceViewHandle([self, view](BaseDraggedSourceView*, QMouseEvent*, int64_t type, int64_t state,
                                           double dx, double dy) {
        if (self)
            self->sourceViewReport(view, QPointF(dx, dy), type, state);
    });
    view->setKeyframeDidSelected([self](TrackSourceView* v, const PointList& points) {
        if (self && self->handlers.keyframeDidSelected)
            self->handlers.keyframeDidSelected(v, points);
    });
    view->setKeyframeDoubleClicked([self](TrackSourceView* v, const PointList& points) {
        if (self && self->handlers.keyframeDoubleClicked)
            self->handlers.keyframeDoubleClicked(v, points);
    });
    view->setEffectBtnClicked([self](TrackSourceView* v, const std::shared_ptr<VESource>& s) {
        if (self && self->handlers.effectBtnClicked)
            self->handlers.effectBtnClicked(v, s);
    });
    view->setEffectBtnDoubleClicked([self](TrackSourceView* v, const std::shared_ptr<VESource>& s) {
        if (self && self->handlers.effectBtnDoubleClicked)
            self->handlers.effectBtnDoubleClicked(v, s);
    });
    view->setRightMouseDown([self](TrackSourceView* v, const std::shared_ptr<VESource>& s, QMouseEvent* event) {
        if (!self || !self->handlers.sourceViewRightMouseDown)
            return;
        const auto track = self->trackAt(s->trackIndex());
        if (!(track && track->isLock()))
            self->handlers.sourceViewRightMouseDown(v, s, event);
    });
}

void TrackSourceContentView::sourceViewReport(TrackSourceView* view, QPointF offset, int64_t type, int64_t state)
{
    QPointer<TrackSourceContentView> self(this);
    QPointer<TrackSourceView> guard(view);
    auto reportUp = [&] {
        if (handlers.sourceViewHandle)
            handlers.sourceViewHandle(this, view, offset, type, state);
    };
    switch (type) {
    case BaseDraggedSourceView::kMove:
        sourceViewMove(view, state);
        reportUp();
        break;
    case BaseDraggedSourceView::kTrimRight:
    case BaseDraggedSourceView::kTrimLeft:
        sourceViewTrim(view, type, state);
        reportUp();
        break;
    case BaseDraggedSourceView::kDoubleClick:
        reportUp();
        break;
    case BaseDraggedSourceView::kClick:
        if (state == 1)
            reportUp();
        break;
    default:
        return;
    }
    // The clicked clip draws over its neighbours (the owner may have rebuilt the views meanwhile).
    if (self && guard && type == BaseDraggedSourceView::kClick && state == 3)
        view->raise();
}

void TrackSourceContentView::updateSourceViewFrame(TrackSourceView* view)
{
    if (!view || !view->source())
        return;
    const auto& source = *view->source();
    // A clip of a row the layer does not have keeps its frame.
    if (source.trackIndex() < 0 || source.trackIndex() >= int64_t(m_dataArray.size()))
        return;
    view->setFrame(frameForSource(source));
}

TrackSourceView* TrackSourceContentView::fetchSourceViewWithSource(const std::shared_ptr<VESource>& source) const
{
    for (TrackSourceView* view : m_sourceViews)
        if (view->source() == source)
            return view;
    return nullptr;
}

void TrackSourceContentView::updateAllSourceViewFrame()
{
    SourceList collected;
    for (const auto& track : m_dataArray)
        for (const auto& source : track->sources())
            collected.push_back(source);
    std::unordered_set<const VESource*> present;
    for (const auto& source : collected)
        present.insert(source.get());
    m_sourcesArray = collected;
    for (TrackSourceView* view : std::vector<TrackSourceView*>(m_sourceViews))
        if (!present.count(view->source().get()))
            removeSourceView(view);
    updateViewsInSight(true);
}

void TrackSourceContentView::updateViewsInSight(bool relayout)
{
    // The clips that keep their views, sorted: looked up for every clip of the project.
    std::vector<const VESource*> withView;
    withView.reserve(m_sourceViews.size());
    // The views whose clips left sight, by kind: they show the clips that
    // came into it first, where they stand, without waiting off the layer.
    ViewsByKind freed;
    for (TrackSourceView* view : std::vector<TrackSourceView*>(m_sourceViews)) {
        // A view under the pointer keeps the frame the drag gave it.
        if (view->currentOptions() != 0) {
            withView.push_back(view->source().get());
            continue;
        }
        if (!view->isSelected() && !isInSight(frameForSource(*view->source()))) {
            if (releaseSourceView(view))
                freed[size_t(view->kind())].push_back(view);
            continue;
        }
        withView.push_back(view->source().get());
        if (relayout)
            updateSourceViewFrame(view);
    }
    std::sort(withView.begin(), withView.end());
    for (const auto& source : m_sourcesArray)
        if (!std::binary_search(withView.begin(), withView.end(), source.get()) && isInSight(frameForSource(*source)))
            makeSourceView(source, &freed);
    // Kept views stay shown where they wait, left of the layer: a paint of
    // the layer passes them by their frame, while hiding one and showing it
    // again sends each of its parts its events. No more are kept than there
    // are views in sight (a page's scroll takes as many as it leaves); the
    // rest go, so that a zoom in keeps no views for all the clips it left.
    size_t kept = 0;
    for (const auto& spares : m_spareViews)
        kept += spares.size();
    for (auto& spares : m_spareViews)
        while (kept > m_sourceViews.size() && !spares.empty()) {
            --kept;
            // It waits off the layer, where it shows nothing: hiding it first
            // would only send each of its parts its events.
            spares.back()->deleteLater();
            spares.pop_back();
        }
    for (auto& views : freed)
        for (TrackSourceView* view : views) {
            // Off the layer either way: a view let go is not seen until it is deleted.
            parkSourceView(view);
            if (kept < m_sourceViews.size()) {
                ++kept;
                // It lets its clip go now: no picture or waveform is made for a clip out of sight.
                view->prepareForReuse();
                m_spareViews[size_t(view->kind())].push_back(view);
            } else {
                view->deleteLater();
            }
        }
}

void TrackSourceContentView::addSources(const SourceList& sources)
{
    for (const auto& source : sources)
        addTrackSourceViewWithSource(source);
}

void TrackSourceContentView::deleteSources(const SourceList& sources)
{
    for (const auto& source : sources) {
        if (TrackSourceView* view = fetchSourceViewWithSource(source))
            removeSourceView(view);
        std::erase(m_sourcesArray, source);
    }
}

void TrackSourceContentView::updateSources(const SourceList& sources)
{
    for (const auto& source : sources)
        if (TrackSourceView* view = fetchSourceViewWithSource(source)) {
            view->updateSource();
            updateSourceViewFrame(view);
        }
}

void TrackSourceContentView::didSelectedSource(const std::shared_ptr<VESource>& source, bool selected)
{
    if (TrackSourceView* view = fetchSourceViewWithSource(source))
        view->setIsSelected(selected);
}

void TrackSourceContentView::didSelectedKeyframePoint(const std::shared_ptr<VEKeyFramesPoint>& point)
{
    for (TrackSourceView* view : m_sourceViews)
        view->didSelectedKeyframePoint(point);
}

void TrackSourceContentView::selectSourcesChanged()
{
    for (TrackSourceView* view : m_sourceViews)
        view->selectSourcesChanged();
}

void TrackSourceContentView::addTrackItems(const TrackList& tracks)
{
    for (const auto& track : tracks) {
        const int64_t at = track->trackIndex();
        if (at < 0 || at > int64_t(m_dataArray.size())) {
            foundation::log("timeline", QStringLiteral("track inserted at row %1 of %2 rows ignored").arg(at).arg(m_dataArray.size()),
                            foundation::LogLevel::Error);
            continue;
        }
        m_dataArray.insert(m_dataArray.begin() + at, track);
    }
    updateAllSourceViewFrame();
}

void TrackSourceContentView::moveupTrack(int64_t index)
{
    if (index < 0 || index + 1 >= int64_t(m_dataArray.size())) {
        foundation::log("timeline", QStringLiteral("row %1 of %2 cannot move up").arg(index).arg(m_dataArray.size()),
                        foundation::LogLevel::Error);
        return;
    }
    std::swap(m_dataArray[size_t(index)], m_dataArray[size_t(index + 1)]);
    updateAllSourceViewFrame();
}

void TrackSourceContentView::movedownTrack(int64_t index)
{
    if (index < 1 || index >= int64_t(m_dataArray.size())) {
        foundation::log("timeline", QStringLiteral("row %1 of %2 cannot move down").arg(index).arg(m_dataArray.size()),
                        foundation::LogLevel::Error);
        return;
    }
    std::swap(m_dataArray[size_t(index)], m_dataArray[size_t(index - 1)]);
    updateAllSourceViewFrame();
}

void TrackSourceContentView::updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& trackItem)
{
    for (TrackSourceView* view : m_sourceViews)
        if (view->source()->trackIndex() == trackItem->trackIndex())
            view->updateStateWithTrackItem(trackItem);
}

void TrackSourceContentView::deleteTracks(const TrackList& tracks)
{
    std::erase_if(m_dataArray,
                  [&](const auto& t) { return std::find(tracks.begin(), tracks.end(), t) != tracks.end(); });
    m_tracks = m_dataArray;
    // Clips the editor moved to other rows keep their views; the others go with their rows.
    updateAllSourceViewFrame();
}

void TrackSourceContentView::updateFrameWithZoom(double zoom, int64_t state)
{
    updateViewsInSight(true);
    for (TrackSourceView* view : m_sourceViews)
        view->updateFrameWithZoom(zoom, state);
}

void TrackSourceContentView::updateThumbsViewWithTime(double time, int64_t state)
{
    for (TrackSourceView* view : m_sourceViews)
        if (view->isVisible())
            view->updateThumbsViewWithTime(time, state);
}

/*
 * Creates the timeline view and passes the calls of the pane interface on to it. The view has a
 * parent widget that may destroy it before the pane goes, so calls are forwarded only while the
 * view exists. After that, commands do nothing and queries answer with 0, null or an empty list.
 * Callers can therefore keep using the pane while a window closes, but cannot tell such a 0 from a
 * real one by the value alone.
 */
#include "editor/TrackManagerPane.h"

#include "timeline/TrackView.h"

#include "Core/Project/VETrackItem.h"
#include "platform/ui/BottomLeftFrame.h"

#include <QScrollArea>

// The parent widget owns the view in the Qt sense, and the pane deletes it too if it goes first.
TrackManagerPane::TrackManagerPane(QWidget* parent) : m_view(new TrackManagerView(parent)) {}

TrackManagerPane::~TrackManagerPane()
{
    // If the parent has already destroyed the view, the pointer is null and the delete does
    // nothing.
    delete m_view;
}

QWidget* TrackManagerPane::widget()
{
    return m_view;
}

TrackManagerView::Handlers& TrackManagerPane::handlers()
{
    // Returns a reference, so something must stand behind it even without a view. Handlers set on
    // the substitute are stored but reach no view.
    return m_view ? m_view->handlers : m_orphanHandlers;
}

void TrackManagerPane::setDelegate(TimelineDelegate* delegate)
{
    if (m_view)
        m_view->setDelegate(delegate);
}

void TrackManagerPane::setProject(const std::shared_ptr<VEProject>& project)
{
    if (m_view)
        m_view->setProject(project);
}

void TrackManagerPane::reloadData()
{
    // The rows are rebuilt from the project's tracks as they are now.
    if (m_view)
        m_view->setProject(m_view->project());
}

void TrackManagerPane::seekToTime(double time)
{
    if (m_view)
        m_view->seekToTime(time);
}

void TrackManagerPane::scrollToTime(double time, int64_t state)
{
    if (m_view)
        m_view->scrollToTime(time, state);
}

double TrackManagerPane::zoom() const
{
    return m_view ? m_view->zoom() : 0;
}

void TrackManagerPane::updateTrackWithZoom(double zoom, int64_t state)
{
    if (m_view)
        m_view->updateTrackWithZoom(zoom, state);
}

double TrackManagerPane::trackAutoFit()
{
    return m_view ? m_view->trackAutoFit() : 0;
}

double TrackManagerPane::trackDetailed()
{
    return m_view ? m_view->trackDetailed() : 0;
}

double TrackManagerPane::trackViewDuration() const
{
    return m_view ? m_view->trackViewDuration() : 0;
}

void TrackManagerPane::updateTrackViewDuration(double duration)
{
    if (m_view)
        m_view->updateTrackViewDuration(duration);
}

double TrackManagerPane::visibleOriginFraction() const
{
    if (!m_view)
        return 0;
    // Gives the scroll position as a share of the whole document's width, 0 at the left edge. The
    // width is tested first because an empty document would mean dividing by zero.
    const QScrollArea* rows = m_view->trackView()->scrollView();
    const QWidget* document = rows->widget();
    return document && document->width() > 0 ? ui::documentVisibleRect(rows).x() / document->width() : 0;
}

void TrackManagerPane::updateTimeLineView()
{
    if (m_view)
        m_view->updateTimeLineView();
}

void TrackManagerPane::pause()
{
    if (m_view)
        m_view->pause();
}

void TrackManagerPane::projectFPSDidChanged()
{
    if (m_view)
        m_view->projectFPSDidChanged();
}

void TrackManagerPane::addSources(const SourceList& sources)
{
    if (m_view)
        m_view->addSources(sources);
}

void TrackManagerPane::deleteSources(const SourceList& sources)
{
    if (m_view)
        m_view->deleteSources(sources);
}

void TrackManagerPane::updateSources(const SourceList& sources)
{
    if (m_view)
        m_view->updateSources(sources);
}

void TrackManagerPane::addTracks(const TrackList& tracks)
{
    if (m_view)
        m_view->addTracks(tracks);
}

void TrackManagerPane::deleteTracks(const TrackList& tracks)
{
    if (m_view)
        m_view->deleteTracks(tracks);
}

void TrackManagerPane::updateTrackWithTrackItem(const std::shared_ptr<VETrackItem>& track)
{
    if (m_view)
        m_view->updateTrackWithTrackItem(track);
}

void TrackManagerPane::cancelAllSelectedSourceView()
{
    if (m_view)
        m_view->cancelAllSelectedSourceView();
}

void TrackManagerPane::didSelectedSource(const std::shared_ptr<VESource>& source, bool selected)
{
    if (m_view)
        m_view->didSelectedSource(source, selected);
}

void TrackManagerPane::selectSourcesChanged()
{
    if (m_view)
        m_view->selectSourcesChanged();
}

std::shared_ptr<VETrackItem> TrackManagerPane::currentTrackItem() const
{
    return m_view ? m_view->currentTrackItem() : nullptr;
}

void TrackManagerPane::setCurrentTrackItem(const std::shared_ptr<VETrackItem>& track)
{
    if (m_view)
        m_view->setCurrentTrackItem(track);
}

TrackManagerPane::PointList TrackManagerPane::currentKeyframePoints() const
{
    // Without a view this is an empty list, so callers can loop over it unchecked.
    return m_view ? m_view->currentKeyframePoints() : PointList{};
}

void TrackManagerPane::setPasteSources(const SourceList& sources)
{
    if (m_view)
        m_view->setPasteSources(sources);
}

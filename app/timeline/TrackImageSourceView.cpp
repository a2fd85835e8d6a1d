/*
 * Shows a picture clip as a thumbnail strip that follows the clip's source, time scale and file
 * state. A new source updates the strip at once, while later changes go through refreshThumbs and
 * its delay.
 */
#include "timeline/TrackImageSourceView.h"

#include "Core/Player/VEThumbView.h"
#include "Core/Project/VESource.h"

#include <QPointer>
#include <QTimer>

TrackImageSourceView::TrackImageSourceView(QWidget* parent) : TrackSourceView(parent)
{
    makeStrip();
}

void TrackImageSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    // Setting the same clip again leaves the strip alone and only checks the file.
    if (source != this->source()) {
        TrackSourceView::setSource(source);
        m_thumbView->setSource(source);
        m_thumbView->setWidthOfSeconds(widthOfSeconds());
        m_thumbView->updateImageWithState(1);
    }
    updateFileState();
}

void TrackImageSourceView::updateSource()
{
    TrackSourceView::updateSource();
    refreshThumbs(3);
}

void TrackImageSourceView::resetSource()
{
    TrackSourceView::resetSource();
    m_thumbView->setSource(source());
    refreshThumbs(3);
}

void TrackImageSourceView::updateFileState()
{
    TrackSourceView::updateFileState();
    // A view without a source counts as one with a missing file.
    const bool exists = source() && source()->isFileExist();
    setFileLost(!exists, false);
    m_thumbView->setVisible(exists);
    if (!exists)
        setBodyBorderWidth(1);
}

void TrackImageSourceView::updateThumbsViewWithTime(double, int64_t state)
{
    refreshThumbs(state);
}

void TrackImageSourceView::updateFrameWithZoom(double zoom, int64_t state)
{
    TrackSourceView::updateFrameWithZoom(zoom, state);
    refreshThumbs(state);
}

void TrackImageSourceView::layoutParts()
{
    m_thumbView->setFrameAndWidthOfSeconds(inView(contentBounds().adjusted(1, 1, -1, -1)), widthOfSeconds());
}

void TrackImageSourceView::refreshThumbs(int64_t state)
{
    QPointer<TrackImageSourceView> self(this);
    // Calls are not merged: each starts its own timer with its own state, so three quick zoom
    // steps update the strip three times. The view is the timer's context object, so its
    // destruction cancels them.
    QTimer::singleShot(300, this, [self, state] {
        if (self)
            self->m_thumbView->updateImageWithState(state);
    });
}

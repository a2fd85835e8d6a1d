#include "timeline/TrackVideoSourceView.h"

#include "Core/Player/VEThumbView.h"
#include "Core/Project/VESource.h"

TrackVideoSourceView::TrackVideoSourceView(QWidget* parent) : TrackSourceView(parent)
{
    m_thumbView = new VEThumbView(QRectF(), contentView());
    m_thumbView->lower();
}

void TrackVideoSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    const bool isNew = source != this->source();
    TrackSourceView::setSource(source);
    if (isNew && source && source->isFileExist()) {
        m_thumbView->setWidthOfSeconds(widthOfSeconds());
        m_thumbView->setSource(source);
    }
}

void TrackVideoSourceView::setFrame(const QRectF& frame)
{
    TrackSourceView::setFrame(frame);
    if (frame.height() == 76)
        m_thumbView->setFrame(contentBounds().adjusted(1, 1, -1, -1));
}

void TrackVideoSourceView::updateThumbsViewWithTime(double, int64_t state)
{
    m_thumbView->updateImageWithState(state);
}

void TrackVideoSourceView::updateFrameWithZoom(double zoom, int64_t state)
{
    TrackSourceView::updateFrameWithZoom(zoom, state);
    m_thumbView->updateImageWithState(state);
}

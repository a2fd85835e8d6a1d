/*
 * Adds a second label to the base clip view and keeps its text in step with an animated-text
 * source. Both setSource and updateSource let the base work first and then compare the clip's text
 * with the shown one.
 */
#include "timeline/TrackTextSourceView.h"

#include "Core/Project/VETextSource.h"

TrackTextSourceView::TrackTextSourceView(QWidget* parent) : TrackSourceView(parent) {}

void TrackTextSourceView::setSource(const std::shared_ptr<VESource>& source)
{
    TrackSourceView::setSource(source);
    updateTitleLabel();
}

void TrackTextSourceView::updateSource()
{
    TrackSourceView::updateSource();
    updateTitleLabel();
}

QRectF TrackTextSourceView::subTitleFrame() const
{
    // Leaves 8 on either side: a content width of 100 gives 84, and anything under 16 gives an
    // empty width.
    return QRectF(8, 18, std::max(0.0, contentBounds().width() - 16), 16);
}

void TrackTextSourceView::paintOverTitle(QPainter& painter) const
{
    paintLabel(painter, m_subText, subTitleFrame());
}

void TrackTextSourceView::prepareForReuse()
{
    TrackSourceView::prepareForReuse();
    // Only animated text writes the label: another clip's text must not stay.
    m_subText.clear();
    update();
}

void TrackTextSourceView::updateTitleLabel()
{
    // Other roles keep the label as it is.
    const auto* text = dynamic_cast<const VETextSource*>(source().get());
    // A null source fails the cast and changes nothing; equal text skips the repaint.
    if (text && text->subType() == VESourceSubTypeAnimatedText && text->text() != m_subText) {
        m_subText = text->text();
        update();
    }
}

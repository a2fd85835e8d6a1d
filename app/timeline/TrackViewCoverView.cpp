#include "timeline/TrackViewCoverView.h"

#include <QMouseEvent>

TrackViewCoverView::TrackViewCoverView(QWidget* parent) : BottomLeftView(parent)
{
    m_contentView = new ui::BottomLeftView(this);
    m_contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TrackViewCoverView::setInsets(const QMarginsF& insets)
{
    m_insets = insets;
    layoutContent();
}

void TrackViewCoverView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    layoutContent();
}

void TrackViewCoverView::layoutContent()
{
    // Bottom-left: the bottom inset raises the content, the top one lowers its top.
    const QRectF b = bounds();
    m_contentView->setFrame(QRectF(b.x() + m_insets.left(), b.y() + m_insets.bottom(),
                                   b.width() - m_insets.left() - m_insets.right(),
                                   b.height() - m_insets.bottom() - m_insets.top()));
}

void TrackViewCoverView::setCoverColor(const QColor& color)
{
    m_contentView->setBackgroundColor(color);
}

void TrackViewCoverView::setIsCanEdit(bool canEdit)
{
    m_isCanEdit = canEdit;
}

// While editing is allowed the pointer's input goes on to the view below; otherwise the cover keeps it.
void TrackViewCoverView::mousePressEvent(QMouseEvent* event)
{
    event->setAccepted(!m_isCanEdit);
}

void TrackViewCoverView::mouseReleaseEvent(QMouseEvent* event)
{
    event->setAccepted(!m_isCanEdit);
}

void TrackViewCoverView::mouseMoveEvent(QMouseEvent* event)
{
    event->setAccepted(!m_isCanEdit);
}

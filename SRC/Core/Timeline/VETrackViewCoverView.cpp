/*
 * Covers an area with a coloured child view kept inside the insets, and decides in event() whether
 * mouse input stops here or goes on.
 */
#include "Core/Timeline/VETrackViewCoverView.h"

#include <QEvent>
#include <QMouseEvent>

VETrackViewCoverView::VETrackViewCoverView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    setFrame(frame);
}

ui::BottomLeftView* VETrackViewCoverView::contentView()
{
    if (!m_contentView) {
        m_contentView = new ui::BottomLeftView(this);
        // Lets the mouse events reach this view, so that event() alone decides about them.
        m_contentView->setAttribute(Qt::WA_TransparentForMouseEvents);
        m_contentView->setFrame(bounds());
        m_contentView->show();
        updateContentFrame();
    }
    return m_contentView;
}

void VETrackViewCoverView::setCoverBackgroundColor(const QColor& color)
{
    m_coverBackgroundColor = color;
    contentView()->setBackgroundColor(color);
}

void VETrackViewCoverView::setInsets(const Insets& insets)
{
    m_insets = insets;
    updateContentFrame();
}

void VETrackViewCoverView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    updateContentFrame();
}

void VETrackViewCoverView::updateContentFrame()
{
    if (!m_contentView)
        return;
    const QRectF b = bounds();
    // The origin is at the bottom left, so the bottom inset moves y. In a 100 by 40 view, insets
    // of left 10, right 20, bottom 5 and top 3 give (10, 5), 70 by 32.
    m_contentView->setFrame(QRectF(b.x() + m_insets.left, b.y() + m_insets.bottom,
                                   b.width() - (m_insets.left + m_insets.right),
                                   b.height() - (m_insets.bottom + m_insets.top)));
}

bool VETrackViewCoverView::event(QEvent* event)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        if (m_isCanEdit) {
            event->ignore(); // on to the views behind
            return false;
        }
        event->accept(); // swallowed
        return true;
    // Other events, such as the wheel, get the base class's handling whether or not editing is
    // allowed.
    default:
        return BottomLeftView::event(event);
    }
}

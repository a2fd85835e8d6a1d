/*
 * Turns mouse input on the divider into drag reports. A press stores startPoint_ and sets
 * isDragged_; moves and the release report only while that flag is set. Positions are measured in
 * the parent, so they stay comparable if the divider is moved during the drag.
 */
#include "uikit/AdjustLineView.h"

#include <QMouseEvent>

AdjustLineView::AdjustLineView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
}

QPointF AdjustLineView::pointInSuperview(const QPointF& local) const
{
    const QWidget* parent = parentWidget();
    const QPointF inParent = parent ? mapToParent(local) : local;
    // In a parent 400 high, a pointer 100 below the top has y 300. Pressing there and dragging up
    // to 350 reports dy = -50.
    const double height = parent ? parent->height() : this->height();
    return QPointF(inParent.x(), height - inParent.y());
}

void AdjustLineView::report(int state, const QPointF& pointer)
{
    if (draggedHandle_)
        draggedHandle_(state, startPoint_.x() - pointer.x(), startPoint_.y() - pointer.y());
}

void AdjustLineView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    setCursor(Qt::SizeVerCursor);
}

void AdjustLineView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    // During a drag the pointer may leave the divider, so the cursor is kept until the release.
    if (!isDragged_)
        unsetCursor();
}

void AdjustLineView::mousePressEvent(QMouseEvent* event)
{
    isDragged_ = true;
    startPoint_ = pointInSuperview(event->position());
    setCursor(Qt::SizeVerCursor);
    report(1, startPoint_);
}

void AdjustLineView::mouseMoveEvent(QMouseEvent* event)
{
    if (isDragged_)
        report(2, pointInSuperview(event->position()));
}

void AdjustLineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (isDragged_)
        report(3, pointInSuperview(event->position()));
    isDragged_ = false;
    unsetCursor();
}

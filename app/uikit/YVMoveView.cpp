/*
 * Lets the pointer drag a widget within its parent. A press stores where in the view it was
 * grabbed; each move and the release turn the pointer's place into an offset from that spot and
 * pass it to the clamping move. Frames and points are y up, so a rectangle's top() is its lower
 * edge.
 */
#include "uikit/YVMoveView.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QMouseEvent>

YVMoveView::YVMoveView(QWidget* parent) : QWidget(parent) {}

QPointF YVMoveView::pointInParent(const QMouseEvent* event) const
{
    const QWidget* parent = parentWidget();
    const QPointF inParent = mapToParent(event->position());
    return QPointF(inParent.x(), (parent ? parent->height() : height()) - inParent.y());
}

QPointF YVMoveView::move(const QPointF& offset)
{
    const QRectF f = ui::frame(this);
    const QRectF& v = visableRect_;
    // The outer max makes the left and lower edges win when the view is larger than the visible
    // rectangle. While that rectangle is still empty, each move puts the view at (0, 0).
    const double x = std::max(v.left(), std::min(f.left() + offset.x(), v.right() - f.width()));
    const double y = std::max(v.top(), std::min(f.top() + offset.y(), v.bottom() - f.height()));
    ui::setFrame(this, QRectF(x, y, f.width(), f.height()));
    update();
    if (moveHander_)
        moveHander_(this, ui::frame(this));
    // For a view 20 wide at x 70 in a visible width of 100, an offset of 20 stops at 80 and 10 is
    // returned.
    return QPointF(offset.x() - (x - f.left()), offset.y() - (y - f.top()));
}

void YVMoveView::mousePressEvent(QMouseEvent* event)
{
    if (!moveEnable_) {
        QWidget::mousePressEvent(event);
        return;
    }
    // The grabbed spot, measured in the view: it stays under the pointer.
    lastPos_ = pointInParent(event) - ui::frame(this).topLeft();
}

void YVMoveView::mouseMoveEvent(QMouseEvent* event)
{
    if (!moveEnable_ || !(event->buttons() & Qt::LeftButton)) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    move(pointInParent(event) - ui::frame(this).topLeft() - lastPos_);
}

void YVMoveView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!moveEnable_) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    move(pointInParent(event) - ui::frame(this).topLeft() - lastPos_);
}

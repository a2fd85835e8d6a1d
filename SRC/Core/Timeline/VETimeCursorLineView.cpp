/*
 * Turns a left-button drag on the needle into calls of one handler, with state 1 at the press, 2
 * for each move and 3 at the release. The Qt event overrides pass on to mouseDown, mouseDragged
 * and mouseUp, which share the press point and the dragging flag. The needle is a picture in a
 * child label, and paintEvent draws a substitute when that picture is missing.
 */
#include "Core/Timeline/VETimeCursorLineView.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>

VETimeCursorLineView::VETimeCursorLineView(const QRectF& frame, QWidget* parent) : BottomLeftView(parent)
{
    m_timeCursorImageView = new QLabel(this);
    // Presses on the picture must reach this view, which handles the drag.
    m_timeCursorImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_timeCursorImageView->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setIsHiddenCursor(false);
    setCursor(Qt::PointingHandCursor);
    setFrame(frame);
}

void VETimeCursorLineView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    m_timeCursorImageView->setGeometry(rect());
}

void VETimeCursorLineView::setIsEnabled(bool enabled)
{
    m_isEnabled = enabled;
    m_timeCursorImageView->setEnabled(enabled);
}

void VETimeCursorLineView::setIsHiddenCursor(bool hidden)
{
    // Hiding empties the picture but leaves the view itself visible, so it still takes the mouse.
    // The repaint is needed because paintEvent also depends on this flag.
    m_isHiddenCursor = hidden;
    m_timeCursorImageView->setPixmap(hidden ? QPixmap() : ui::imageNamed(QStringLiteral("pic_axis_timeneedle_nor")));
    update();
}

QPointF VETimeCursorLineView::locationInSuperview(QMouseEvent* event) const
{
    // Measured in the parent because the handler may move this view during the drag; in its own
    // coordinates the offset would shift along with it. Without a parent its own coordinates
    // serve.
    return ui::locationInView(parentWidget() ? parentWidget() : this, event->scenePosition());
}

void VETimeCursorLineView::mouseDown(QMouseEvent* event)
{
    if (!m_isEnabled)
        return;
    m_isDragged = true;
    m_startPoint = locationInSuperview(event);
    if (m_draggedHandle)
        m_draggedHandle(QSizeF(0, 0), 1);
}

void VETimeCursorLineView::mouseDragged(QMouseEvent* event)
{
    if (!m_isEnabled)
        return;
    const QPointF p = locationInSuperview(event);
    // A press at x = 100 followed by a move to 130 reports a width of -30. The flag keeps out
    // moves that did not begin with a left press, such as a drag with the right button.
    if (m_isDragged && m_draggedHandle)
        m_draggedHandle(QSizeF(m_startPoint.x() - p.x(), m_startPoint.y() - p.y()), 2);
}

void VETimeCursorLineView::mouseUp(QMouseEvent* event)
{
    if (!m_isEnabled)
        return;
    const QPointF p = locationInSuperview(event);
    if (m_isDragged && m_draggedHandle)
        m_draggedHandle(QSizeF(m_startPoint.x() - p.x(), m_startPoint.y() - p.y()), 3);
    // Cleared after the last report, so isDragged() is still true inside the handler.
    m_isDragged = false;
}

void VETimeCursorLineView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event);
}

void VETimeCursorLineView::mouseMoveEvent(QMouseEvent* event)
{
    mouseDragged(event);
}

void VETimeCursorLineView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseUp(event);
}

void VETimeCursorLineView::paintEvent(QPaintEvent*)
{
    // Without the needle picture the playhead is drawn as a line with a head.
    if (m_isHiddenCursor || !m_timeCursorImageView->pixmap().isNull())
        return;
    QPainter painter(this);
    // The head is a 10-point square centred on the line: in a view 20 wide the line is at x = 10
    // and the square begins at 5.
    const int cx = width() / 2;
    painter.setPen(QPen(QColor(0xC0, 0x4C, 0xF8), 1));
    painter.drawLine(cx, 10, cx, height());
    painter.setBrush(QColor(0xC0, 0x4C, 0xF8));
    painter.drawRect(cx - 5, 0, 10, 10);
}

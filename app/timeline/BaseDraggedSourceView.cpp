/*
 * Turns mouse events into clicks, double clicks, moves and edge trims of a view. mouseDown fixes
 * the gesture's type, start point and start frame; mouseDragged computes each rectangle from
 * these, lets the delegate correct it and applies it; mouseUp reports the end and clears the
 * gesture. The delegate and the handler are told state 1 at the start, 2 during a drag and 3 at
 * the release.
 */
#include "timeline/BaseDraggedSourceView.h"

#include "timeline/TimelineGeometry.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QMouseEvent>
#include <QPointer>

#include <cmath>

BaseDraggedSourceView::BaseDraggedSourceView(QWidget* parent) : BottomLeftView(parent) {}

void BaseDraggedSourceView::setOptions(int64_t options)
{
    m_options = options;
    // The zones are made once, both together, and stay when the trim bit is cleared later;
    // mouseDragged tests the bit itself before it trims.
    if ((options & kOptionTrim) && !m_leftTrimView) {
        m_leftTrimView.emplace();
        m_rightTrimView.emplace();
        layoutTrimViews();
    }
}

void BaseDraggedSourceView::setFrame(const QRectF& frame)
{
    BottomLeftView::setFrame(frame);
    layoutTrimViews();
}

void BaseDraggedSourceView::layoutTrimViews()
{
    if (!m_leftTrimView)
        return;
    m_leftTrimView->setFrame(QRectF(5, 0, 10, timeline::kRowHeight));
    // In a view 100 wide the zones span 5 to 15 and 85 to 95. At a width of 20 they coincide, and
    // mouseDown, which tests the right one first, trims the right edge.
    m_rightTrimView->setFrame(QRectF(frame().width() - 15, 0, 10, timeline::kRowHeight));
}

QPointF BaseDraggedSourceView::pointerInSuperview(QMouseEvent* event) const
{
    // Measured in the parent, because the view itself moves during a drag and its own coordinates
    // would shift under the pointer.
    return ui::locationInView(parentWidget() ? parentWidget() : this, event->scenePosition());
}

void BaseDraggedSourceView::report(QMouseEvent* event, int64_t type, int64_t state, const QPointF& offset)
{
    if (m_sourceViewHandle)
        m_sourceViewHandle(this, event, type, state, offset.x(), offset.y());
}

std::optional<QRectF> BaseDraggedSourceView::askDelegate(const QRectF& rect, const QPointF& offset, QMouseEvent* event,
                                                         int64_t state)
{
    return m_delegate ? m_delegate->sourceView(this, rect, offset, m_handleType, event, state) : std::nullopt;
}

void BaseDraggedSourceView::mouseDown(QMouseEvent* event)
{
    // Time runs from press to press. A third quick press counts 3 and enters neither branch below,
    // so it starts no gesture.
    if (!m_lastPress.isValid() || m_lastPress.elapsed() >= 200)
        m_pressCount = 0;
    m_lastPress.start();
    ++m_pressCount;
    m_pressed = true;
    m_currentOptions |= 4;
    if (m_pressCount == 1) {
        const QPointF p = ui::locationInView(this, event->scenePosition());
        if (m_rightTrimView && m_rightTrimView->frame().contains(p))
            m_handleType = kTrimRight;
        else if (m_leftTrimView && m_leftTrimView->frame().contains(p))
            m_handleType = kTrimLeft;
        else
            m_handleType = kMove;
        m_startPoint = pointerInSuperview(event);
        m_startFrame = frame();
        m_lastOffset = QPointF();
        // The handler may delete the view, so the delegate is asked only if it still exists.
        QPointer<BaseDraggedSourceView> self(this);
        report(event, kClick, 1, QPointF());
        if (self)
            askDelegate(m_startFrame, QPointF(), event, 1);
    } else if (m_pressCount == 2) {
        m_handleType = kDoubleClick;
        report(event, kDoubleClick, 1, QPointF());
    }
}

void BaseDraggedSourceView::mouseDragged(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    // A double click matches neither case, so its second press cannot drag the view.
    const bool canDrag = (m_handleType == kMove && (m_options & kOptionMove)) ||
                         ((m_handleType == kTrimRight || m_handleType == kTrimLeft) && (m_options & kOptionTrim));
    if (!canDrag)
        return;
    const QPointF p = pointerInSuperview(event);
    const QPointF offset = p - m_startPoint;
    const bool underWay = m_currentOptions & 3;
    if (!underWay) {
        // An offset of (3, 4) is exactly 5 and does not start a drag. Once under way the test is
        // skipped, so the pointer may come back close to the press.
        if (std::hypot(offset.x(), offset.y()) <= 5)
            return;
        m_currentOptions |= m_handleType == kMove ? 1 : 2;
        report(event, m_handleType, 1, QPointF());
    }
    // Each step starts from the frame at the press, so corrections do not add up. With x 100,
    // width 50 and an offset of 10, a move gives x 110, a right trim width 60, and a left trim x
    // 110 and width 40, which keeps the right edge at 150.
    QRectF rect = m_startFrame;
    if (m_handleType == kMove)
        rect.translate(offset);
    else if (m_handleType == kTrimRight)
        rect.setWidth(m_startFrame.width() + offset.x());
    else
        rect = QRectF(m_startFrame.x() + offset.x(), m_startFrame.y(), m_startFrame.width() - offset.x(),
                      m_startFrame.height());
    QPointer<BaseDraggedSourceView> self(this);
    const auto corrected = askDelegate(rect, offset, event, 2);
    if (!self)
        return;
    rect = corrected.value_or(rect);
    setFrame(rect);
    // The offset reported is the one the view really took: if the delegate changes x 110 to 112
    // for a start of 100, it is 12. A right trim leaves x alone, so its change of width is used
    // instead.
    m_lastOffset = QPointF(rect.x() - m_startFrame.x(), rect.y() - m_startFrame.y());
    if (m_handleType == kTrimRight)
        m_lastOffset = QPointF(rect.width() - m_startFrame.width(), 0);
    report(event, m_handleType, 2, m_lastOffset);
}

void BaseDraggedSourceView::mouseUp(QMouseEvent* event)
{
    // A release is always reported, also after a press the view did not take.
    m_pressed = false;
    QPointer<BaseDraggedSourceView> self(this);
    // Asked before the reset below, since askDelegate passes on m_handleType.
    askDelegate(frame(), m_lastOffset, event, 3);
    if (!self)
        return;
    // Kept in locals so that the gesture is already cleared when the handler runs.
    const int64_t type = m_handleType;
    const bool dragged = m_currentOptions & 3;
    m_handleType = 0;
    m_currentOptions = 0;
    if (dragged) {
        report(event, type, 3, m_lastOffset);
        return;
    }
    // Without a drag the release ends a click; the second release of a double click reports both
    // types.
    report(event, kClick, 3, QPointF());
    if (self && type == kDoubleClick)
        report(event, kDoubleClick, 3, QPointF());
}

void BaseDraggedSourceView::rightMouseDown(QMouseEvent* event)
{
    event->ignore();
}

void BaseDraggedSourceView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        rightMouseDown(event);
        return;
    }
    if (event->button() == Qt::LeftButton && acceptsPress())
        mouseDown(event);
}

void BaseDraggedSourceView::mouseDoubleClickEvent(QMouseEvent* event)
{
    // Qt sends the second press of a pair as this event instead of a press; passing it on lets
    // mouseDown count it by its own 200 ms limit.
    mousePressEvent(event);
}

void BaseDraggedSourceView::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event);
    else if (event->buttons() == Qt::NoButton)
        updateTrimCursor(event);
}

void BaseDraggedSourceView::updateTrimCursor(QMouseEvent* event)
{
    if (!m_leftTrimView)
        return;
    const QPointF p = ui::locationInView(this, event->scenePosition());
    const bool over = m_leftTrimView->frame().contains(p) || m_rightTrimView->frame().contains(p);
    // The cursor is changed only when the pointer enters or leaves a zone, not on every move.
    if (over == m_trimCursor)
        return;
    m_trimCursor = over;
    if (over)
        setCursor(Qt::SizeHorCursor);
    else
        unsetCursor();
}

void BaseDraggedSourceView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::RightButton) {
        rightMouseUp(event);
        return;
    }
    if (event->button() == Qt::LeftButton)
        mouseUp(event);
}

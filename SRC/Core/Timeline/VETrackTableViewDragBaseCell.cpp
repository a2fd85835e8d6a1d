/*
 * Works out gestures from raw mouse events and calls the hooks. A press stores the start point and
 * rectangle and marks a trim if it lands on a handle; enough movement calls beginDragged once and
 * then changeDragged, and the release calls endDragged, which clears the gesture bits. m_options
 * says what the cell allows, m_currentOptions what the present gesture does, and canDrag needs
 * both to agree. Overrides of the drag hooks have to call the base, which keeps this state and
 * moves the frame.
 */
#include "Core/Timeline/VETrackTableViewDragBaseCell.h"

#include <QElapsedTimer>
#include <QMouseEvent>

#include <cmath>

// ---- Trim handle ---------------------------------------------------------------------------------

VETrackTableViewDragBaseCellTrimView::VETrackTableViewDragBaseCellTrimView(QWidget* parent) : BottomLeftView(parent)
{
    setCursor(Qt::SizeHorCursor);
}

void VETrackTableViewDragBaseCellTrimView::mousePressEvent(QMouseEvent* event)
{
    m_isMouseDown = true;
    event->ignore(); // on to the cell
}

void VETrackTableViewDragBaseCellTrimView::mouseMoveEvent(QMouseEvent* event)
{
    event->ignore();
}

void VETrackTableViewDragBaseCellTrimView::mouseReleaseEvent(QMouseEvent* event)
{
    m_isMouseDown = false;
    event->ignore();
}

// ---- Cell ------------------------------------------------------------------------------------------

std::function<double()>& VETrackTableViewDragBaseCell::clock()
{
    // The returned reference is to one shared function, so assigning to it changes the clock of
    // every cell.
    static std::function<double()> now = [] {
        static QElapsedTimer timer;
        if (!timer.isValid())
            timer.start();
        return timer.nsecsElapsed() / 1e9;
    };
    return now;
}

VETrackTableViewDragBaseCell::VETrackTableViewDragBaseCell(QWidget* parent) : BottomLeftView(parent) {}

VETrackTableViewDragBaseCell::~VETrackTableViewDragBaseCell() = default;

bool VETrackTableViewDragBaseCell::canDrag()
{
    if (m_options == 0)
        return false;
    if ((m_options & kOptionMove) && (m_currentOptions & kOptionMove))
        return true;
    // mouseDown sets the trim bit, so this already holds before a drag begins; the move bit is
    // added later, by beginDragged.
    return (m_options & (kOptionTrimRight | kOptionTrimLeft)) &&
           (m_currentOptions & (kOptionTrimRight | kOptionTrimLeft));
}

void VETrackTableViewDragBaseCell::setOptions(int64_t options)
{
    m_options = options;
    if ((options & kOptionTrimRight) && !m_rightTrimView)
        m_rightTrimView = makeTrimView(true);
    if ((options & kOptionTrimLeft) && !m_leftTrimView)
        m_leftTrimView = makeTrimView(false);
}

void VETrackTableViewDragBaseCell::setTrimTouchSize(const QSizeF& size)
{
    m_trimTouchSize = size;
    if (m_options & kOptionTrimLeft) {
        // A handle takes its size when it is made, so an existing one is replaced.
        delete m_leftTrimView;
        m_leftTrimView = makeTrimView(false);
    }
    if (m_options & kOptionTrimRight) {
        delete m_rightTrimView;
        m_rightTrimView = makeTrimView(true);
    }
}

VETrackTableViewDragBaseCellTrimView* VETrackTableViewDragBaseCell::makeTrimView(bool right)
{
    auto* handle = new VETrackTableViewDragBaseCellTrimView(this);
    const double x = right ? bounds().width() - m_trimTouchSize.width() : 0;
    handle->setFrame(QRectF(x, 0, m_trimTouchSize.width(), m_trimTouchSize.height()));
    handle->show();
    return handle;
}

void VETrackTableViewDragBaseCell::placeTrimViews()
{
    // The right handle keeps to the right edge (a flexible left margin).
    if (m_rightTrimView) {
        QRectF f = m_rightTrimView->frame();
        f.moveLeft(bounds().width() - f.width());
        m_rightTrimView->setFrame(f);
    }
}

void VETrackTableViewDragBaseCell::setFrame(const QRectF& frame)
{
    // The old width has to be read before the base call and bounds() after it. The left handle
    // stays at x 0 and needs no update.
    const double oldWidth = this->frame().width();
    BottomLeftView::setFrame(frame);
    if (oldWidth != frame.width())
        placeTrimViews();
}

QPointF VETrackTableViewDragBaseCell::locationInSuperview(QMouseEvent* event) const
{
    if (!event)
        return {};
    // Drags are measured in the superview, because the cell moves under the pointer and its own
    // coordinates would shift with it.
    return ui::locationInView(parentWidget() ? parentWidget() : this, event->scenePosition());
}

QPointF VETrackTableViewDragBaseCell::locationInCell(QMouseEvent* event) const
{
    if (!event)
        return {};
    return ui::locationInView(this, event->scenePosition());
}

void VETrackTableViewDragBaseCell::mouseDown(QMouseEvent* event)
{
    const double now = clock()();
    // The counter returns to 0 once the click interval has passed since the last press.
    if (now - m_lastPressTime >= kClickInterval)
        m_clickCount = 0;
    // The interval runs from the latest press, not the first: presses at 0, 0.15 and 0.3 s count
    // as 1, 2 and 3, so the third starts neither kind of selection.
    m_lastPressTime = now;
    const int n = m_clickCount;
    ++m_clickCount;
    if (n == 0 && canSelect()) {
        m_currentOptions |= kOptionSelectable;
        m_startPoint = locationInSuperview(event);
        m_startRect = frame();
        const QPointF p = locationInCell(event);
        // A missing handle gives an empty rectangle, which contains no point. On a cell 15 wide
        // with handles 10 wide both cover x 5 to 10, and there the right one wins.
        const QRectF right = m_rightTrimView ? m_rightTrimView->frame() : QRectF();
        const QRectF left = m_leftTrimView ? m_leftTrimView->frame() : QRectF();
        if (right.contains(p))
            m_currentOptions |= kOptionTrimRight;
        else if (left.contains(p))
            m_currentOptions |= kOptionTrimLeft;
        beginSelected(event);
    } else if (m_clickCount == 2 && canDoubleSelect()) {
        beginDoubleSelected(event);
    }
}

void VETrackTableViewDragBaseCell::mouseDragged(QMouseEvent* event)
{
    // Trims depend on kOptionMove too: without it they do not start.
    if (!(m_options & kOptionMove))
        return;
    const QPointF location = locationInSuperview(event);
    const QPointF d = location - m_startPoint;
    if (!(std::hypot(d.x(), d.y()) > 5.0 || canDrag()))
        return;
    if (!m_isDragging) {
        m_isDragging = true;
        // beginDragged resets the start point, so the way to the threshold is not applied: pressed
        // at x 100 and begun at 106, a move to 108 shifts the cell by 2.
        beginDragged(event, QPointF(0, 0), frame());
        return;
    }
    // Each rectangle is built from the start rectangle and the whole distance, so corrections made
    // to earlier ones do not add up.
    QRectF r = m_startRect;
    if (m_currentOptions & kOptionTrimRight) {
        r.setWidth(r.width() + d.x());
    } else if (m_currentOptions & kOptionTrimLeft) {
        // The right edge stays put: x 100 and width 50 with a distance of 10 become x 110 and
        // width 40.
        r.moveLeft(r.x() + d.x());
        r.setWidth(r.width() - d.x());
    } else if (m_currentOptions & kOptionMove) {
        r.translate(d.x(), d.y());
    }
    changeDragged(event, d, r);
}

void VETrackTableViewDragBaseCell::mouseUp(QMouseEvent* event)
{
    // A click off the handles that never became a drag has no move or trim bit, so endDragged is
    // not called for it.
    if ((m_options & kOptionMove) && canDrag()) {
        m_isDragging = false;
        endDragged(event, m_currentOffset, frame());
    }
}

void VETrackTableViewDragBaseCell::beginDragged(QMouseEvent* event, const QPointF&, const QRectF&)
{
    m_startPoint = locationInSuperview(event);
    m_currentOffset = QPointF(0, 0);
    m_currentOptions |= kOptionMove;
}

void VETrackTableViewDragBaseCell::changeDragged(QMouseEvent*, const QPointF& offset, const QRectF& dragRect)
{
    if (!canDrag())
        return;
    setFrame(dragRect);
    // The offset along the dragged edge comes from the applied rectangle, not the pointer: if the
    // pointer went 12 and the rectangle was corrected to 10, the offset is 10.
    if (m_currentOptions & kOptionTrimRight)
        m_currentOffset = QPointF(dragRect.width() - m_startRect.width(), offset.y());
    else if (m_currentOptions & kOptionTrimLeft)
        m_currentOffset = QPointF(dragRect.x() - m_startRect.x(), offset.y());
    else if (m_currentOptions & kOptionMove)
        m_currentOffset = QPointF(dragRect.x() - m_startRect.x(), dragRect.y() - m_startRect.y());
    else
        m_currentOffset = offset;
}

void VETrackTableViewDragBaseCell::endDragged(QMouseEvent*, const QPointF&, const QRectF&)
{
    if (canDrag())
        m_currentOptions = 0;
}

void VETrackTableViewDragBaseCell::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseDown(event);
    else if (event->button() == Qt::RightButton)
        rightMouseDown(event);
    // Accepting the press of any button keeps Qt from passing it on to the parent widget.
    event->accept();
}

void VETrackTableViewDragBaseCell::mouseMoveEvent(QMouseEvent* event)
{
    // button() is NoButton in a move event, so the held buttons are tested instead.
    if (event->buttons() & Qt::LeftButton)
        mouseDragged(event);
}

void VETrackTableViewDragBaseCell::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        mouseUp(event);
}

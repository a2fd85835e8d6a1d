/*
 * Runs a floating window's own move and resize drags. A press picks a handle or the body and
 * stores the grab point relative to it; each later pointer position becomes an offset from there,
 * which either moves the frame within the visible rectangle or goes through the resize rules. The
 * new frame is then set and reported. Frames and points are y up, so a QRectF's top() is the lower
 * edge and bottom() the upper one.
 */
#include "uikit/YVMoveWindow.h"

#include "platform/ui/BottomLeftFrame.h"

#include <QMouseEvent>

#include <cmath>

YVMoveWindow::YVMoveWindow(QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), contentCV_(new QWidget(this))
{
    // The content view is created first, in the initializer list, so the handles stack above it.
    for (auto& handle : handles_) {
        handle = new QWidget(this);
        // The window hit-tests the handles itself.
        handle->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    // The attribute covers child widgets too: controls placed in the content view get no mouse
    // events, and a press on them drags the window.
    contentCV_->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(200, 150);
    // A hidden widget gets its resize event only when shown, so the first layout is done here.
    layoutHandles();
}

void YVMoveWindow::setAspectRatio(const QSizeF& ratio)
{
    // Resizing divides by both parts, so a ratio such as (100, 0) must not get through; a refused
    // one leaves the previous ratio in force.
    const bool free = ratio.width() == 0 && ratio.height() == 0;
    const bool positive = ratio.width() > 0 && ratio.height() > 0;
    if (free || positive)
        aspectRatio_ = ratio;
}

QSizeF YVMoveWindow::windowWillResize(const QSizeF& proposed) const
{
    // Answering the present size turns the proposal down while moving is off.
    if (!moveEnable_)
        return ui::frame(this).size();
    return QSizeF(std::max(std::min(proposed.width(), maxSize_.width()), minSize_.width()),
                  std::max(std::min(proposed.height(), maxSize_.height()), minSize_.height()));
}

// Handle rectangles in window coordinates, y up: square corners with the edge strips filling the
// gaps. In a 200 by 150 window, Left is (0, 8, 8, 134).
QRectF YVMoveWindow::handleFrame(Handle handle) const
{
    const double w = width(), h = height(), s = kHandleSize;
    switch (handle) {
    case LeftTop: return QRectF(0, h - s, s, s);
    case Left: return QRectF(0, s, s, h - 2 * s);
    case LeftBottom: return QRectF(0, 0, s, s);
    case Top: return QRectF(s, h - s, w - 2 * s, s);
    case Bottom: return QRectF(s, 0, w - 2 * s, s);
    case RightTop: return QRectF(w - s, h - s, s, s);
    case Right: return QRectF(w - s, s, s, h - 2 * s);
    case RightBottom: return QRectF(w - s, 0, s, s);
    case HandleCount: break;
    }
    return {};
}

void YVMoveWindow::layoutHandles()
{
    contentCV_->setGeometry(rect());
    for (int i = 0; i < HandleCount; ++i)
        ui::setFrame(handles_[size_t(i)], handleFrame(Handle(i)));
}

void YVMoveWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutHandles();
}

// The lower-left corner of whatever is dragged, in screen coordinates. It is worked out from the
// current frame, so it follows the window after each step and the next offset counts only what is
// still to be applied.
QPointF YVMoveWindow::dragOrigin() const
{
    const QRectF f = ui::frame(this);
    if (dragHandle_ < 0)
        return f.topLeft();
    return f.topLeft() + handleFrame(Handle(dragHandle_)).topLeft();
}

QPointF YVMoveWindow::screenPointOf(const QMouseEvent* event)
{
    const QPointF global = event->globalPosition();
    return QPointF(global.x(), ui::screenSpaceHeight() - global.y());
}

void YVMoveWindow::beginDrag(const QPointF& screenPoint)
{
    if (!moveEnable_)
        return;
    dragging_ = true;
    dragHandle_ = -1;
    dragType_ = kMoveDrag;
    const QPointF inWindow = screenPoint - ui::frame(this).topLeft();
    for (int i = 0; i < HandleCount; ++i) {
        const qint32 bit = 1 << i;
        // The default mask 421 is 256 + 128 + 32 + 4 + 1, which enables the four corners; a press
        // on an edge strip then falls through to moving. On a border shared by two enabled
        // handles, the earlier in the enum wins.
        if ((enableDragType_ & bit) && handleFrame(Handle(i)).contains(inWindow)) {
            dragHandle_ = i;
            dragType_ = bit;
            break;
        }
    }
    lastPos_ = screenPoint - dragOrigin();
}

QRectF YVMoveWindow::resized(const QRectF& f, QPointF d) const
{
    const QRectF& v = visableRect_;
    const double minX = f.left(), maxX = f.right(), minY = f.top(), maxY = f.bottom();
    const double minW = minSize_.width(), minH = minSize_.height();
    const int handle = dragHandle_;
    const bool movesLeft = handle == LeftTop || handle == Left || handle == LeftBottom;
    const bool movesRight = handle == RightTop || handle == Right || handle == RightBottom;
    const bool movesTop = handle == LeftTop || handle == Top || handle == RightTop;
    const bool movesBottom = handle == LeftBottom || handle == Bottom || handle == RightBottom;
    double left = minX, right = maxX, bottom = minY, top = maxY;
    // The edge opposite the dragged one stays put, which is why the minimum size is measured from
    // it. For the left and lower edges the visible rectangle has the last word, for the right and
    // upper ones the minimum size.
    if (movesLeft)
        left = std::max(v.left(), std::min(minX + d.x(), maxX - minW));
    if (movesRight)
        right = std::max(minX + minW, std::min(maxX + d.x(), v.right()));
    if (movesBottom)
        bottom = std::max(v.top(), std::min(minY + d.y(), maxY - minH));
    if (movesTop)
        top = std::max(minY + minH, std::min(maxY + d.y(), v.bottom()));
    if (aspectRatio_.width() == 0 && aspectRatio_.height() == 0)
        return QRectF(left, bottom, right - left, top - bottom);

    const double aw = aspectRatio_.width(), ah = aspectRatio_.height();
    const double w0 = right - left, h0 = top - bottom;
    // The room is measured from the visible rectangle's own edges.
    const double roomX = movesRight ? v.right() - minX : maxX - v.left();
    // Left and Right move neither horizontal edge, so their room runs from the upper edge down,
    // matching the origins below, which hang the window from maxY. Top and Bottom likewise measure
    // their width from maxX.
    const double roomY = movesTop ? v.bottom() - minY : maxY - v.top();
    const double wl = std::max(minW, std::min(w0, std::min(maxSize_.width(), roomX)));
    const double hl = std::max(minH, std::min(h0, std::min(maxSize_.height(), roomY)));
    const bool corner = handle == LeftTop || handle == LeftBottom || handle == RightTop || handle == RightBottom;
    double k;
    // A corner takes the smaller scale so that both sides fit: at 100:75, pulling a 200 by 150
    // window to 210 by 150 gives min(2.1, 2) and leaves it unchanged. An edge follows its own side
    // alone, so Right pulled to 240 gives 240 by 180.
    if (corner)
        k = std::min(wl / aw, hl / ah);
    else if (handle == Left || handle == Right)
        k = wl / aw;
    else
        k = hl / ah;
    const double nw = std::nearbyint(aw * k), nh = std::nearbyint(ah * k);
    QPointF origin;
    switch (handle) {
    // Each corner drag holds the opposite corner. The origin is computed from the final size,
    // since the ratio may have changed the width or height after the edges were clamped.
    case LeftTop: origin = QPointF(maxX - nw, minY); break;
    case LeftBottom: origin = QPointF(maxX - nw, maxY - nh); break;
    case RightTop: origin = QPointF(minX, minY); break;
    case RightBottom: origin = QPointF(minX, maxY - nh); break;
    // The window hangs from its upper edge, but is pushed up when the new height would reach below
    // the visible rectangle.
    case Left: origin = QPointF(maxX - nw, std::max(v.top(), maxY - nh)); break;
    case Right: origin = QPointF(minX, std::max(v.top(), maxY - nh)); break;
    case Top: origin = QPointF(std::max(v.left(), maxX - nw), top - nh); break;
    case Bottom: origin = QPointF(std::max(v.left(), maxX - nw), bottom); break;
    default: return f;
    }
    return QRectF(origin, QSizeF(nw, nh));
}

void YVMoveWindow::dragTo(const QPointF& screenPoint)
{
    if (!moveEnable_ || !dragging_)
        return;
    const QRectF f = ui::frame(this);
    QPointF d = screenPoint - dragOrigin() - lastPos_;
    QRectF next = f;
    if (dragType_ == kMoveDrag) {
        const QRectF& v = visableRect_;
        // The visible rectangle must be set before dragging: while it is empty, these clamps send
        // the window to (0, 0).
        next.moveTo(std::max(v.left(), std::min(f.left() + d.x(), v.right() - f.width())),
                    std::max(v.top(), std::min(f.top() + d.y(), v.bottom() - f.height())));
    } else if (dragHandle_ >= 0) {
        // Fractions are not lost by rounding, because the offset is measured afresh from the
        // handle: a pointer 0.4 away gives 0, and at 0.8 away gives 1.
        d = QPointF(std::nearbyint(d.x()), std::nearbyint(d.y()));
        next = resized(f, d);
    }
    // The handler gets the frame read back from the window, and is called even when the limits
    // left it unchanged.
    ui::setFrame(this, next);
    if (moveHander_)
        moveHander_(this, ui::frame(this));
}

void YVMoveWindow::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        beginDrag(screenPointOf(event));
}

void YVMoveWindow::mouseMoveEvent(QMouseEvent* event)
{
    if (event->buttons() & Qt::LeftButton)
        dragTo(screenPointOf(event));
}

void YVMoveWindow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // The release applies the last position once more.
    dragTo(screenPointOf(event));
    // Cleared only after the last step, which would otherwise be ignored.
    dragging_ = false;
}

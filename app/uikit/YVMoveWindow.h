#pragma once
// A frameless floating window moved by dragging its body and resized by
// dragging handles on its edges and corners, holding a width-to-height ratio
// when one is set, within a minimum and a maximum size, and kept inside a
// visible rectangle given in screen coordinates (y up). Every drag step
// reports the new frame.

#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QWidget>

#include <array>
#include <functional>

class YVMoveWindow : public QWidget {
    Q_OBJECT
public:
    // Drag kinds: one bit per handle in this order, 256 for moving.
    enum Handle { LeftTop, Left, LeftBottom, Top, Bottom, RightTop, Right, RightBottom, HandleCount };
    static constexpr qint32 kMoveDrag = 256;
    static constexpr int kHandleSize = 8;

    explicit YVMoveWindow(QWidget* parent = nullptr);

    QWidget* contentCV() const { return contentCV_; }
    QWidget* handleView(Handle handle) const { return handles_[handle]; }

    void setMoveEnable(bool enable) { moveEnable_ = enable; }
    bool moveEnable() const { return moveEnable_; }
    void setEnableDragType(qint32 types) { enableDragType_ = types; }
    qint32 enableDragType() const { return enableDragType_; }
    qint32 dragType() const { return dragType_; }
    // (0, 0) resizes freely; a ratio with only one part zero is refused.
    void setAspectRatio(const QSizeF& ratio);
    QSizeF aspectRatio() const { return aspectRatio_; }
    void setMinSize(const QSizeF& size) { minSize_ = size; }
    QSizeF minSize() const { return minSize_; }
    void setMaxSize(const QSizeF& size) { maxSize_ = size; }
    QSizeF maxSize() const { return maxSize_; }
    void setVisableRect(const QRectF& rect) { visableRect_ = rect; }
    QRectF visableRect() const { return visableRect_; }
    void setMoveHander(std::function<void(YVMoveWindow*, const QRectF&)> hander) { moveHander_ = std::move(hander); }

    // A size proposed by the window manager, limited (the minimum wins).
    QSizeF windowWillResize(const QSizeF& proposed) const;

    // A drag by the pointer at screen points (y up); what the mouse handlers call.
    void beginDrag(const QPointF& screenPoint);
    void dragTo(const QPointF& screenPoint);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QRectF handleFrame(Handle handle) const;
    QPointF dragOrigin() const;
    QRectF resized(const QRectF& frame, QPointF d) const;
    static QPointF screenPointOf(const QMouseEvent* event);
    void layoutHandles();

    QWidget* contentCV_;
    std::array<QWidget*, HandleCount> handles_{};
    bool moveEnable_ = true;
    qint32 enableDragType_ = 421;
    qint32 dragType_ = kMoveDrag;
    int dragHandle_ = -1;
    QPointF lastPos_;
    QSizeF aspectRatio_ = QSizeF(100, 75);
    QSizeF minSize_ = QSizeF(100, 75);
    QSizeF maxSize_ = QSizeF(300, 225);
    QRectF visableRect_;
    bool dragging_ = false;
    std::function<void(YVMoveWindow*, const QRectF&)> moveHander_;
};

#pragma once
// A view the user drags inside its parent while moving is on, kept inside a
// visible rectangle (the parent's y-up coordinates), reporting its new frame.

#include <QPointF>
#include <QRectF>
#include <QWidget>

#include <functional>

class YVMoveView : public QWidget {
    Q_OBJECT
public:
    explicit YVMoveView(QWidget* parent = nullptr);

    void setMoveEnable(bool enable) { moveEnable_ = enable; }
    bool moveEnable() const { return moveEnable_; }
    void setVisableRect(const QRectF& rect) { visableRect_ = rect; }
    QRectF visableRect() const { return visableRect_; }
    void setMoveHander(std::function<void(YVMoveView*, const QRectF&)> hander) { moveHander_ = std::move(hander); }

    // Moves by an offset within the visible rectangle; answers the part of the offset not applied.
    QPointF move(const QPointF& offset);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF pointInParent(const QMouseEvent* event) const;

    bool moveEnable_ = false;
    QRectF visableRect_;
    QPointF lastPos_;
    std::function<void(YVMoveView*, const QRectF&)> moveHander_;
};

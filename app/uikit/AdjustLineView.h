#pragma once
// An invisible horizontal divider that shows the up-down cursor and reports
// a vertical drag as offsets from the press: 1 press, 2 drag, 3 release,
// with (start - pointer) in the parent's y-up coordinates, so dragging up
// gives a negative height offset. The divider does not move itself.

#include <QPointF>
#include <QSizeF>
#include <QWidget>

#include <functional>

class AdjustLineView : public QWidget {
    Q_OBJECT
public:
    explicit AdjustLineView(QWidget* parent = nullptr);

    void setDraggedHandle(std::function<void(int state, double dx, double dy)> handle)
    {
        draggedHandle_ = std::move(handle);
    }
    bool isDragged() const { return isDragged_; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPointF pointInSuperview(const QPointF& local) const;
    void report(int state, const QPointF& pointer);

    std::function<void(int, double, double)> draggedHandle_;
    bool isDragged_ = false;
    QPointF startPoint_;
};

#pragma once
// The base of every cell of the engine's track table. It turns presses,
// drags and releases of the primary button into five gestures: select,
// double select, move, trim at the right edge and trim at the left edge. A
// press on a trim handle starts a trim with the first movement; a move needs
// more than 5 points. Two presses less than 0.2 s apart make a double press.
// The hooks decide whether a gesture is allowed and report it; the base
// reports nothing itself. Frames and event locations are bottom-left.

#include "platform/ui/BottomLeftView.h"

#include <QPointF>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <functional>

class QMouseEvent;

// The invisible handle over a trimmable edge: shows the resize cursor and
// leaves every press, drag and release to the cell.
class VETrackTableViewDragBaseCellTrimView : public ui::BottomLeftView {
public:
    explicit VETrackTableViewDragBaseCellTrimView(QWidget* parent = nullptr);
    bool isMouseDown() const { return m_isMouseDown; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_isMouseDown = false;
};

class VETrackTableViewDragBaseCell : public ui::BottomLeftView {
public:
    enum Option : int64_t {
        kOptionMove = 1,
        kOptionTrimRight = 2,
        kOptionTrimLeft = 4,
        kOptionSelectable = 8,
    };
    // The clock that times double presses, in seconds; tests replace it.
    static std::function<double()>& clock();
    static constexpr double kClickInterval = 0.2;

    explicit VETrackTableViewDragBaseCell(QWidget* parent = nullptr);
    ~VETrackTableViewDragBaseCell() override;

    int64_t options() const { return m_options; }
    virtual void setOptions(int64_t options);
    int64_t currentOptions() const { return m_currentOptions; }
    void setCurrentOptions(int64_t value) { m_currentOptions = value; }
    QSizeF trimTouchSize() const { return m_trimTouchSize; }
    void setTrimTouchSize(const QSizeF& size);
    VETrackTableViewDragBaseCellTrimView* leftTrimView() const { return m_leftTrimView; }
    VETrackTableViewDragBaseCellTrimView* rightTrimView() const { return m_rightTrimView; }
    QPointF startPoint() const { return m_startPoint; }
    void setStartPoint(const QPointF& p) { m_startPoint = p; }
    QRectF startRect() const { return m_startRect; }
    void setStartRect(const QRectF& r) { m_startRect = r; }
    QPointF currentOffset() const { return m_currentOffset; }
    void setCurrentOffset(const QPointF& p) { m_currentOffset = p; }
    bool isDragging() const { return m_isDragging; }
    int clickCount() const { return m_clickCount; }
    void resetClick() { m_clickCount = 0; }

    void setFrame(const QRectF& frame) override;

    // ---- Hooks ----------------------------------------------------------------
    virtual bool canSelect() { return true; }
    virtual bool canDoubleSelect() { return true; }
    virtual bool canDrag();
    virtual void beginSelected(QMouseEvent*) {}
    virtual void endSelected(QMouseEvent*) {}
    virtual void beginDoubleSelected(QMouseEvent*) {}
    virtual void endDoubleSelected(QMouseEvent*) {}
    virtual void beginDragged(QMouseEvent* event, const QPointF& offset, const QRectF& dragRect);
    virtual void changeDragged(QMouseEvent* event, const QPointF& offset, const QRectF& dragRect);
    virtual void endDragged(QMouseEvent* event, const QPointF& offset, const QRectF& dragRect);
    virtual void rightMouseDown(QMouseEvent*) {}

    // ---- Mouse entry points (the event's scene position is read) ---------------
    void mouseDown(QMouseEvent* event);
    void mouseDragged(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);

    // The event's place in the superview's bottom-left coordinates, and in the cell's own.
    QPointF locationInSuperview(QMouseEvent* event) const;
    QPointF locationInCell(QMouseEvent* event) const;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    VETrackTableViewDragBaseCellTrimView* makeTrimView(bool right);
    void placeTrimViews();

    int m_clickCount = 0;
    double m_lastPressTime = -1e9;
    int64_t m_options = 0;
    int64_t m_currentOptions = 0;
    VETrackTableViewDragBaseCellTrimView* m_leftTrimView = nullptr;
    VETrackTableViewDragBaseCellTrimView* m_rightTrimView = nullptr;
    QSizeF m_trimTouchSize{10, 76};
    QPointF m_startPoint;
    QRectF m_startRect;
    QPointF m_currentOffset;
    bool m_isDragging = false;
};

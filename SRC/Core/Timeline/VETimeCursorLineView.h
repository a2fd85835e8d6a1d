#pragma once
// The playhead of the engine's timeline: a needle that the container places,
// reporting a drag on itself as offsets from the press point (press point
// minus current point, in the superview's bottom-left coordinates). It can
// be disabled (presses are then ignored) and can hide its needle while
// staying in place.

#include "platform/ui/BottomLeftView.h"

#include <QSizeF>

#include <functional>

class QLabel;
class QMouseEvent;

class VETimeCursorLineView : public ui::BottomLeftView {
public:
    using DraggedHandle = std::function<void(const QSizeF& offset, int64_t state)>;

    explicit VETimeCursorLineView(const QRectF& frame = QRectF(), QWidget* parent = nullptr);

    bool isCursorEnabled() const { return m_isEnabled; }
    void setIsEnabled(bool enabled);
    bool isHiddenCursor() const { return m_isHiddenCursor; }
    void setIsHiddenCursor(bool hidden);
    bool isDragged() const { return m_isDragged; }
    void setDraggedHandle(DraggedHandle handle) { m_draggedHandle = std::move(handle); }
    QLabel* timeCursorImageView() const { return m_timeCursorImageView; }

    void mouseDown(QMouseEvent* event);
    void mouseDragged(QMouseEvent* event);
    void mouseUp(QMouseEvent* event);

    void setFrame(const QRectF& frame) override;

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QPointF locationInSuperview(QMouseEvent* event) const;

    bool m_isEnabled = true;
    bool m_isHiddenCursor = false;
    bool m_isDragged = false;
    DraggedHandle m_draggedHandle;
    QLabel* m_timeCursorImageView = nullptr;
    QPointF m_startPoint;
};

#pragma once
// The base of the mask shapes. A shape draws itself black, filled, into its
// bounds (y up); `maskImage` turns that drawing into a picture the size of
// the bounds, transparent outside the shape. The plain base draws nothing.

#include <QImage>
#include <QRectF>

#include <cstdint>
#include <memory>

class QPainter;

class VEMaskView {
public:
    explicit VEMaskView(const QRectF& frame = QRectF()) : m_frame(frame) {}
    virtual ~VEMaskView() = default;

    // The shape of the type: 1 round, 2 ellipse, 3 triangle, 4 polygon; any
    // other type a plain mask view.
    static std::unique_ptr<VEMaskView> initWithFrame(const QRectF& frame, int32_t type);

    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF& frame) { m_frame = frame; }
    QRectF bounds() const { return QRectF(QPointF(0, 0), m_frame.size()); }

    // Draws into a painter whose coordinates are the bounds, y up.
    virtual void drawWithContext(QPainter& painter) const;
    QImage maskImage() const;

private:
    QRectF m_frame;
};

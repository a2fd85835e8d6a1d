/*
 * Draws a value from 0 to 1 as two track pieces with a knob between them, and turns mouse drags
 * back into values. Both the owner and the mouse change the value through `setCurrentValue`, which
 * limits it and lays the parts out again. That method does not call the handler, so a value set by
 * the owner is not echoed; the mouse handlers report it themselves with state 1, 2 or 3.
 */
#include "Core/Player/VEProgressView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/BottomLeftView.h"
#include "platform/ui/ViewOpacity.h"

#include <QMouseEvent>

#include <algorithm>
#include <cmath>

namespace {

// The thickness of the track and the knob's side, in points.
constexpr double kTrackThickness = 4;
constexpr double kKnobSide = 12;

} // namespace

VEProgressView::VEProgressView(QWidget* parent) : QWidget(parent)
{
    QColor track(Qt::white);
    track.setAlphaF(0.87f);
    m_leftView = new ui::BottomLeftView(this);
    m_leftView->setBackgroundColor(track);
    m_rightView = new ui::BottomLeftView(this);
    m_rightView->setBackgroundColor(track);
    m_rightView->setAlphaValue(0.3);
    m_barView = new ui::BottomLeftView(this);
    m_barView->setBackgroundColor(Qt::white);
    m_barView->setCornerRadius(kKnobSide / 2);
    // The parts cover the widget, so they let mouse events through to the handlers here.
    for (ui::BottomLeftView* view : {m_leftView, m_rightView, m_barView})
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
    // `layoutParts` reads sizes back from these frames, so they must be set before the first
    // layout.
    m_leftView->setFrame(QRectF(0, 0, kTrackThickness, kTrackThickness));
    m_rightView->setFrame(QRectF(0, 0, kTrackThickness, kTrackThickness));
    m_barView->setFrame(QRectF(0, 0, kKnobSide, kKnobSide));
}

void VEProgressView::setIsVertical(bool vertical)
{
    m_isVertical = vertical;
    setCurrentValue(m_currentValue);
}

void VEProgressView::setEnabled(bool enabled)
{
    m_enabled = enabled;
    ui::setViewOpacity(this, enabled ? 1.0 : 0.5);
}

float VEProgressView::trackLength() const
{
    // Leaves 10 points free at each end, which keeps the knob inside at 0 and 1. Negative below 20
    // points, so callers must handle that.
    return float(m_isVertical ? height() - 20 : width() - 20);
}

void VEProgressView::setCurrentValue(float value)
{
    // NaN is replaced first, because `std::clamp` would let it through.
    m_currentValue = std::clamp(std::isnan(value) ? 0.0f : value, 0.0f, 1.0f);
    layoutParts();
}

void VEProgressView::layoutParts()
{
    const float length = std::max(0.0f, trackLength());
    // Whole points; halves go to the even neighbour.
    const double p = std::nearbyint(double(m_currentValue * length));
    // For a horizontal width of 220 and a value of 0.25, the length is 200 and `p` is 50. The left
    // piece runs from 5 to 60, the right one from 60 to 215, and the 12 point knob starts at 54,
    // centred on the joint.
    const double w = width(), h = height();
    const QSizeF left = m_leftView->frame().size(), right = m_rightView->frame().size();
    const QSizeF knob = m_barView->frame().size();
    if (!m_isVertical) {
        m_leftView->setCornerRadius(left.height() / 2);
        m_rightView->setCornerRadius(right.height() / 2);
        m_leftView->setFrame(QRectF(5, (h - left.height()) / 2, p + 5, left.height()));
        m_rightView->setFrame(QRectF(p + 10, (h - right.height()) / 2, 5 + length - p, right.height()));
        m_barView->setFrame(QRectF(p + 10 - knob.width() / 2, (h - knob.height()) / 2, knob.width(), knob.height()));
    } else {
        m_leftView->setCornerRadius(left.width() / 2);
        m_rightView->setCornerRadius(right.width() / 2);
        m_leftView->setFrame(QRectF((w - left.width()) / 2, 5, left.width(), p + 5));
        m_rightView->setFrame(QRectF((w - right.width()) / 2, p + 10, right.width(), 5 + length - p));
        m_barView->setFrame(QRectF((w - knob.width()) / 2, p + 10 - knob.height() / 2, knob.width(), knob.height()));
    }
}

void VEProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

float VEProgressView::valueAtPosition(const QPointF& position) const
{
    const float length = trackLength();
    // Also avoids dividing by zero below.
    if (length <= 0)
        return 0;
    // Undoes the layout's offset: at a width of 220, x = 60 gives 50 / 200 = 0.25.
    const float along = float(m_isVertical ? position.y() : position.x()) - 10;
    return std::clamp(along, 0.0f, length) / length;
}

float VEProgressView::valueOf(QMouseEvent* event) const
{
    // Qt counts y from the top; after the conversion a higher point on a vertical track gives a
    // larger value.
    return valueAtPosition(ui::bottomLeftPoint(event->position(), height()));
}

void VEProgressView::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    m_state = 1;
    // State 1 carries the value from before the press. The pressed position is applied afterwards
    // and reaches the owner with the next move or release.
    if (m_valueHander)
        m_valueHander(1, m_currentValue);
    setCurrentValue(valueOf(event));
}

void VEProgressView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_enabled || !(event->buttons() & Qt::LeftButton))
        return;
    setCurrentValue(valueOf(event));
    m_state = 2;
    if (m_valueHander)
        m_valueHander(2, m_currentValue);
}

void VEProgressView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    // Applied before the report, so state 3 carries the final value.
    setCurrentValue(valueOf(event));
    m_state = 3;
    if (m_valueHander)
        m_valueHander(3, m_currentValue);
}

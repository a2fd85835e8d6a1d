/*
 * Draws a value between 0 and 1 as three child views and changes it from mouse input. The handlers
 * convert each event to bottom-left coordinates, derive the value from its x, redraw, and then
 * report. The press decides through m_isDrag how the later move and release are treated. Drawing
 * and hit testing share the same inset, so they must change together.
 */
#include "Core/Player/VEEditToolItemSlider.h"

#include "Core/Player/VEEditToolSliderItem.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/BottomLeftView.h"

#include <QMouseEvent>

#include <algorithm>

VEEditToolItemSlider::VEEditToolItemSlider(const std::shared_ptr<VEEditToolSliderItem>& item, QWidget* parent)
    : VEEditToolItemView(item, parent)
{
    m_value = item ? std::clamp(item->value(), 0.0, 1.0) : 1.0;
    m_backgroundView = new ui::BottomLeftView(this);
    m_backgroundView->setBackgroundColor(QColor(128, 128, 128));
    m_progressView = new ui::BottomLeftView(this);
    m_progressView->setBackgroundColor(Qt::white);
    m_pointView = new ui::BottomLeftView(this);
    m_pointView->setBackgroundColor(Qt::white);
    m_pointView->setCornerRadius(pointDiameter() / 2);
    // The three parts stay empty until the strip gives the slider its frame.
    for (ui::BottomLeftView* view : {m_backgroundView, m_progressView, m_pointView}) {
        // Mouse events pass through the parts to the slider itself, whose handlers work in its own
        // coordinates.
        view->setAttribute(Qt::WA_TransparentForMouseEvents);
        view->setFrame(QRectF());
    }
}

double VEEditToolItemSlider::pointDiameter() const
{
    auto* model = dynamic_cast<VEEditToolSliderItem*>(item().get());
    return model ? model->pointCornerRadius() : 8.0;
}

double VEEditToolItemSlider::trackHeight() const
{
    auto* model = dynamic_cast<VEEditToolSliderItem*>(item().get());
    return model ? model->height() : 2.0;
}

// Moves the point without calling the handler; only mouse input reports.
void VEEditToolItemSlider::setValue(double value)
{
    m_value = std::clamp(value, 0.0, 1.0);
    updateViewsFrame();
}

void VEEditToolItemSlider::updateViewsFrame()
{
    const double w = width(), h = height();
    const double r = pointDiameter(), th = trackHeight();
    // The inset is taken off both ends. At width 116 and diameter 8 the length is 100; value 0.5
    // fills x 8 to 58, and the point spans 54 to 62, so its centre sits on the end of the fill.
    const double length = std::max(0.0, w - 2 * r);
    m_backgroundView->setFrame(QRectF(r, (h - th) / 2, length, th));
    m_progressView->setFrame(QRectF(r, (h - th) / 2, m_value * length, th));
    m_pointView->setFrame(QRectF(m_value * length + r / 2, (h - r) / 2, r, r));
    m_pointView->setCornerRadius(r / 2);
}

double VEEditToolItemSlider::valueAtPosition(const QPointF& position) const
{
    const double r = pointDiameter();
    const double length = width() - 2 * r;
    // A slider too narrow for its insets has no track to measure along.
    if (length <= 0)
        return 0;
    // Inverse of the drawing: with length 100 and inset 8, x 58 gives 0.5, while x 3 gives 0 and x
    // 200 gives 1.
    return std::clamp((position.x() - r) / length, 0.0, 1.0);
}

QPointF VEEditToolItemSlider::positionOf(QMouseEvent* event) const
{
    return ui::bottomLeftPoint(event->position(), height());
}

void VEEditToolItemSlider::report(int32_t state)
{
    if (m_sliderDidChange)
        m_sliderDidChange(this, state, m_value);
}

void VEEditToolItemSlider::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    const QPointF position = positionOf(event);
    if (m_pointView->frame().contains(position)) {
        m_isDrag = true;
        m_startPoint = position;
        // The value is still unchanged here; the first move puts the point's centre under the
        // pointer.
        report(1);
    } else {
        m_isDrag = false;
    }
}

void VEEditToolItemSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_isDrag || !(event->buttons() & Qt::LeftButton))
        return;
    m_value = valueAtPosition(positionOf(event));
    updateViewsFrame();
    report(2);
}

void VEEditToolItemSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_isDrag) {
        // Reports the value of the last move; the release position is not read.
        report(3);
    } else {
        m_value = valueAtPosition(positionOf(event));
        updateViewsFrame();
        report(2);
    }
    m_isDrag = false;
}

/*
 * Draws a slider from three child widgets and turns pointer positions into a value between 0 and
 * 1. Each change goes through setCurrentValue, which clamps the value and places the parts again;
 * a resize or a change of direction places them from the stored value. The mouse handlers get
 * their value from valueAt, which undoes the placing arithmetic, and pass it on through report, so
 * the two calculations must change together.
 */
#include "uikit/ProgressView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/ViewOpacity.h"

#include <QMouseEvent>

#include <cmath>

namespace {

constexpr int kTrackThickness = 4;
constexpr int kThumbSize = 12;

QWidget* part(QWidget* parent, const QString& style)
{
    auto* view = new QWidget(parent);
    view->setAttribute(Qt::WA_StyledBackground);
    // Lets the mouse through to the slider, so that its handlers get positions in its own
    // coordinates.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setStyleSheet(style);
    return view;
}

// Rounded to the nearest whole number, ties to even.
double roundEven(double value)
{
    return std::nearbyint(value);
}

} // namespace

ProgressView::ProgressView(QWidget* parent)
    : QWidget(parent),
      leftView_(part(this, QStringLiteral("background: rgba(255, 255, 255, 222); border-radius: 2px;"))),
      rightView_(part(this, QStringLiteral("background: rgba(255, 255, 255, 222); border-radius: 2px;"))),
      barView_(part(this, QStringLiteral("background: white; border-radius: 6px;")))
{
    ui::setViewOpacity(rightView_, 0.3);
    leftView_->resize(10, kTrackThickness);
    rightView_->resize(10, kTrackThickness);
    barView_->resize(kThumbSize, kThumbSize);
    resize(120, 20);
    // Gives horizontal at 120 by 20. Later resizes do not test this again, so a vertical slider
    // needs setIsVertical.
    isVertical_ = height() > width();
    setCurrentValue(1.0f);
}

void ProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

double ProgressView::travel() const
{
    return (isVertical_ ? height() : width()) - 20.0;
}

void ProgressView::setCurrentValue(float value)
{
    currentValue_ = std::clamp(value, 0.0f, 1.0f);
    layoutParts();
}

// Sets a flag that the mouse handlers test, leaving Qt's own enabled state alone; setCurrentValue
// still works while it is off.
void ProgressView::setEnabled(bool enabled)
{
    enabled_ = enabled;
    ui::setViewOpacity(this, enabled ? 1.0 : 0.5);
}

void ProgressView::setIsVertical(bool vertical)
{
    isVertical_ = vertical;
    layoutParts();
}

void ProgressView::layoutParts()
{
    // A length of 20 or less leaves no travel: the thumb rests at the start.
    const double length = std::max(0.0, travel());
    // At a width of 120 the travel is 100, so a value of 0.5 gives p = 50: the filled part runs
    // from 5 to 60, the unfilled from 60 to 115, and the thumb is centred on 60.
    const double p = roundEven(length * double(currentValue_));
    if (!isVertical_) {
        const double h = height();
        const double lh = kTrackThickness, bh = barView_->height();
        leftView_->setStyleSheet(QStringLiteral("background: rgba(255, 255, 255, 222); border-radius: %1px;").arg(lh / 2));
        ui::setFrame(leftView_, QRectF(5, (h - lh) / 2, p + 5, lh));
        ui::setFrame(rightView_, QRectF(p + 10, (h - lh) / 2, 5 + length - p, lh));
        ui::setFrame(barView_, QRectF(p + 10 - barView_->width() / 2.0, (h - bh) / 2, barView_->width(), bh));
    } else {
        const double w = width();
        const double lw = kTrackThickness, bw = barView_->width();
        ui::setFrame(leftView_, QRectF((w - lw) / 2, 5, lw, p + 5));
        ui::setFrame(rightView_, QRectF((w - lw) / 2, p + 10, lw, 5 + length - p));
        ui::setFrame(barView_, QRectF((w - bw) / 2, p + 10 - barView_->height() / 2.0, bw, barView_->height()));
    }
}

float ProgressView::valueAt(const QPointF& position) const
{
    const double length = travel();
    if (length <= 0)
        return 0;
    // Vertical values grow upwards, so the distance is taken from the bottom edge. Horizontally, x
    // = 60 in a width of 120 gives (60 - 10) / 100 = 0.5.
    const double q = isVertical_ ? height() - position.y() : position.x();
    return float(std::max(0.0, std::min(q - 10, length)) / length);
}

void ProgressView::report(int state, float value)
{
    if (valueHander_)
        valueHander_(state, value);
}

void ProgressView::mousePressEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    state_ = 0;
    // Must come before the value changes, or the handler would lose the old one. The jump to the
    // pointer is first reported by the next move or release.
    report(0, currentValue_);
    setCurrentValue(valueAt(event->position()));
}

void ProgressView::mouseMoveEvent(QMouseEvent* event)
{
    if (!enabled_ || !(event->buttons() & Qt::LeftButton))
        return;
    setCurrentValue(valueAt(event->position()));
    state_ = 1;
    report(1, currentValue_);
}

void ProgressView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    setCurrentValue(valueAt(event->position()));
    state_ = 2;
    report(2, currentValue_);
}

/*
 * A vertical slider built from a track, a filled part and a thumb. Mouse positions become a value
 * through valueAt, setCurrentValue clamps and stores it and lays the parts out, and report then
 * hands it to the progress handler. Layout and hit testing both count from the bottom edge and
 * must use the same travel, the height less 10.
 */
#include "uikit/VerticalProgressView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/ViewOpacity.h"

#include <QMouseEvent>

#include <cmath>

namespace {

constexpr int kTrackThickness = 4;
constexpr int kThumbHeight = 10;

QWidget* part(QWidget* parent, const QString& style)
{
    auto* view = new QWidget(parent);
    view->setAttribute(Qt::WA_StyledBackground);
    // Lets the mouse through to the slider, so positions arrive in its own coordinates.
    view->setAttribute(Qt::WA_TransparentForMouseEvents);
    view->setStyleSheet(style);
    return view;
}

} // namespace

VerticalProgressView::VerticalProgressView(QWidget* parent)
    : QWidget(parent),
      bottomView_(part(this, QStringLiteral("background: rgba(255, 255, 255, 222); border-radius: 2px;"))),
      topView_(part(this, QStringLiteral("background: rgba(255, 255, 255, 222); border-radius: 2px;"))),
      barView_(part(this, QStringLiteral("background: white; border-radius: 5px;")))
{
    ui::setViewOpacity(bottomView_, 0.3);
    // Sized before the first layout, which reads the thumb's size to place it.
    barView_->resize(kThumbHeight, kThumbHeight);
    resize(20, 110);
    setEnabled(true);
    setCurrentValue(1.0f);
}

std::unique_ptr<VerticalProgressView> VerticalProgressView::progressView()
{
    return std::make_unique<VerticalProgressView>();
}

void VerticalProgressView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutParts();
}

void VerticalProgressView::setCurrentValue(float value)
{
    currentValue_ = std::clamp(value, 0.0f, 1.0f);
    layoutParts();
}

// Sets this view's own flag, which the mouse handlers test. QWidget::setEnabled is not virtual, so
// a call through a QWidget pointer does not come here.
void VerticalProgressView::setEnabled(bool enabled)
{
    enabled_ = enabled;
    ui::setViewOpacity(this, enabled ? 1.0 : 0.5);
}

void VerticalProgressView::layoutParts()
{
    const double length = std::max(0.0, height() - 10.0);
    // At height 110 and value 0.25 the travel is 100 and p is 25: the thumb starts 25 above the
    // bottom and the fill is 30 high, ending at the thumb's middle.
    const double p = std::nearbyint(length * double(currentValue_));
    const double w = width();
    bottomView_->setGeometry(QRectF((w - kTrackThickness) / 2, 0, kTrackThickness, height()).toRect());
    ui::setFrame(topView_, QRectF((w - kTrackThickness) / 2, 0, kTrackThickness, p + 5));
    ui::setFrame(barView_, QRectF((w - barView_->width()) / 2, p, barView_->width(), barView_->height()));
}

float VerticalProgressView::valueAt(const QPointF& position) const
{
    // The thumb's lower edge sits at value x (height - 10): the pointer on
    // its middle points at that value.
    const double length = height() - 10.0;
    // Also keeps the divisor below well above zero.
    if (height() <= 20)
        return 0;
    const double y = height() - position.y();
    // The inverse of the layout: at height 110 a pointer at y 80 is 30 above the bottom, less 5
    // for half the thumb, so 25 / 100 = 0.25. Positions beyond either end give 0 or 1.
    return float(std::max(0.0, std::min(y - kThumbHeight / 2.0, length)) / length);
}

// The state is 1 for a press, 2 for a drag and 3 for a release.
void VerticalProgressView::report(int state)
{
    if (progressHandle_)
        progressHandle_(state, currentValue_, beginValue_);
}

void VerticalProgressView::mousePressEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    setCurrentValue(valueAt(event->position()));
    // Taken after the jump to the pointer, so the handler's begin value is where the drag started,
    // not the value before the press.
    beginValue_ = currentValue_;
    report(1);
}

void VerticalProgressView::mouseMoveEvent(QMouseEvent* event)
{
    if (!enabled_ || !(event->buttons() & Qt::LeftButton))
        return;
    setCurrentValue(valueAt(event->position()));
    report(2);
}

void VerticalProgressView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!enabled_)
        return;
    // The release position is applied as well, so the final report does not depend on a last move
    // event.
    setCurrentValue(valueAt(event->position()));
    report(3);
}

/*
 * Draws a bar on a track and turns drags into reported positions. The setters store fractions that
 * placeBar turns into geometry, while the mouse handlers work from the point and bar rectangle
 * kept at the press. A drag moves the bar but leaves progress_ alone, so the next setter call or
 * resize places it by progress_ again.
 */
#include "uikit/PercentageSliderView.h"

#include "platform/ui/BottomLeftFrame.h"
#include "uikit/SystemColorManager.h"

#include <QMouseEvent>

PercentageSliderView::PercentageSliderView(QWidget* parent)
    : QWidget(parent), sliderBackgroundView_(new QWidget(this)), sliderView_(new QWidget(this))
{
    sliderView_->setAttribute(Qt::WA_StyledBackground);
    sliderView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    sliderView_->setStyleSheet(QStringLiteral("background: %1; border-radius: 2px;")
                                   .arg(SystemColorManager::systemColorManager().lineColor14().name()));
    sliderBackgroundView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(400, 12);
}

void PercentageSliderView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    sliderBackgroundView_->setGeometry(rect());
    placeBar();
}

void PercentageSliderView::setProgress(double progress)
{
    progress_ = std::clamp(progress, 0.0, 1.0);
    placeBar();
}

void PercentageSliderView::setPercentOfPage(double percent)
{
    percentOfPage_ = percent;
    placeBar();
}

void PercentageSliderView::placeBar()
{
    const double w = width(), h = height();
    sliderBackgroundView_->setGeometry(rect());
    // Progress is a share of the full width: at width 400, progress 0.25 and a page of 0.5, the
    // bar starts at 100 and is 200 wide.
    ui::setFrame(sliderView_, QRectF(progress_ * w, (h - 4) / 2, w * percentOfPage_, 4));
}

double PercentageSliderView::positionOf(double barX) const
{
    // A bar as wide as the track leaves nowhere to go.
    const double room = width() - sliderView_->width();
    if (room <= 0)
        return 0;
    // A share of the free room, not of the width: a bar 200 wide at 100 on a track of 400 gives
    // 100 / 200 = 0.5.
    return std::clamp(barX / room, 0.0, 1.0);
}

void PercentageSliderView::report(int state, double position)
{
    if (handle_)
        handle_(state, position);
}

void PercentageSliderView::mousePressEvent(QMouseEvent* event)
{
    startPoint_ = event->position();
    startRect_ = QRectF(sliderView_->geometry());
    endProgress_ = positionOf(startRect_.x());
    report(1, endProgress_);
}

void PercentageSliderView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const double w = width();
    // Measured from the press, not from the last move, so the rounding to whole pixels below does
    // not add up.
    double x = startRect_.x() + (event->position().x() - startPoint_.x());
    x = std::max(0.0, std::min(x, w - w * percentOfPage_));
    sliderView_->move(int(std::lround(x)), sliderView_->y());
    endProgress_ = positionOf(x);
    report(2, endProgress_);
}

void PercentageSliderView::mouseReleaseEvent(QMouseEvent*)
{
    // Repeats the position of the last press or drag; the release point itself is not used.
    report(3, endProgress_);
}

/*
 * Draws and drives a slider that either snaps to a row of dots (type_ 1) or runs continuously.
 * Painting and pressing both recompute the track and the dots from the widget's size, while the
 * thumb is placed by that layout only once and afterwards by input or the reset methods. Dragging
 * moves the thumb silently; the handlers are told on release. Geometry is y up, with thumbPoint_
 * the thumb's lower-left corner.
 */
#include "uikit/ZStepSlider.h"

#include "platform/ui/ViewOpacity.h"
#include "uikit/SystemFontManager.h"

#include <QMouseEvent>
#include <QPainter>

#include <cmath>

ZStepSlider::ZStepSlider(QWidget* parent) : QWidget(parent)
{
    setSliderEnabled(true);
}

void ZStepSlider::setSliderEnabled(bool enabled)
{
    sliderEnabled_ = enabled;
    ui::setViewOpacity(this, enabled ? 1.0 : 0.5);
}

double ZStepSlider::value() const
{
    // A drag past the track's end stores a value outside the range, so it is limited here on
    // reading. The bounds are sorted because std::clamp needs them in order, and they may be
    // crossed until the next layout.
    return std::clamp(value_, std::min(minimumValue_, maximumValue_), std::max(minimumValue_, maximumValue_));
}

qint64 ZStepSlider::index() const
{
    return std::clamp<qint64>(index_, 0, numberOfStep_ - 1);
}

double ZStepSlider::ChangeX() const
{
    const double range = maximumValue_ - minimumValue_;
    // A range of nothing puts the thumb at the start.
    if (range <= 0)
        return startPoint_;
    // With a track from 10 to 210 and a range of 0 to 100, the value 25 lands at 10 + 200 * 25 /
    // 100 = 60.
    return startPoint_ + (endPoint_ - startPoint_) * (value() - minimumValue_) / range;
}

void ZStepSlider::valueChangeForX(double x)
{
    const double length = endPoint_ - startPoint_;
    // Before the first layout, or when the margins use up the width, there is no length to divide
    // by and the value stays as it was.
    if (length <= 0)
        return;
    value_ = minimumValue_ + (maximumValue_ - minimumValue_) * (x - startPoint_) / length;
}

QPointF ZStepSlider::thumbCenter() const
{
    return QPointF(thumbPoint_.x() + thumbSize_.width() / 2, thumbPoint_.y() + thumbSize_.height() / 2);
}

void ZStepSlider::placeThumbCenter(const QPointF& centre)
{
    thumbPoint_ = QPointF(centre.x() - thumbSize_.width() / 2, centre.y() - thumbSize_.height() / 2);
}

// The dot's rectangle scaled about its centre: a dot of 10 with a touch rate of 2 answers within a
// square of 20.
QRectF ZStepSlider::hitArea(const QRectF& dot) const
{
    const QPointF c = dot.center();
    const double w = dot.width() * stepTouchRate_, h = dot.height() * stepTouchRate_;
    return QRectF(c.x() - w / 2, c.y() - h / 2, w, h);
}

void ZStepSlider::valueRefresh()
{
    update();
    if (currentSlectedValue)
        currentSlectedValue(float(value()), index());
    if (stepsliderCurrentSlectedValue)
        stepsliderCurrentSlectedValue(this, float(value()), index());
}

void ZStepSlider::resetDotWithIndex(qint64 index)
{
    // The dots exist only after a layout in step mode; until then this does nothing and no handler
    // is called.
    if (index < 0 || index >= qint64(stepRectArray_.size()))
        return;
    placeThumbCenter(stepRectArray_[size_t(index)].center());
    index_ = index;
    valueRefresh();
}

void ZStepSlider::resetDotWithIndexOnlyUI(qint64 index)
{
    if (index < 0)
        return;
    // Unlike the reporting variant, this keeps an index that has no dot yet. Set to 3 before the
    // first layout, it parks the thumb at (0, 0), and that layout then moves it to dot 3.
    index_ = index;
    if (index < qint64(stepRectArray_.size()))
        placeThumbCenter(stepRectArray_[size_t(index)].center());
    else
        placeThumbCenter(QPointF(0, 0));
    update();
}

void ZStepSlider::layoutSteps()
{
    // Written as a negation so that a NaN bound also falls back to the range 0 to 1.
    if (!(minimumValue_ < maximumValue_)) {
        minimumValue_ = 0;
        maximumValue_ = 1;
    }
    stepRectArray_.clear();
    const QRectF r(0, 0, width(), height());
    y_ = r.height() / 2 + sliderOffset_;
    startPoint_ = margin_;
    endPoint_ = r.width() - margin_;
    if (type_ == 1) {
        const double d = stepWidth_ > 0 ? stepWidth_ : lineWidth_;
        const qint64 n = numberOfStep_;
        // With width 220, margin 10 and 5 steps, the spacing is 50 and the dots are centred at 10,
        // 60, 110, 160 and 210.
        const double s = (r.width() - 2 * margin_) / double(n - 1);
        for (qint64 i = 0; i < n; ++i)
            stepRectArray_.push_back(QRectF(i * s + startPoint_ - d / 2, y_ - d / 2, d, d));
        // The thumb is placed on the first layout only. Doing it on each paint would pull it back
        // to the selected dot in the middle of a drag.
        if (!isrun_) {
            // An index outside the steps selects the last one: 7 of 5 steps becomes 4.
            if (index_ < 0 || index_ >= n)
                index_ = n - 1;
            placeThumbCenter(stepRectArray_[size_t(index_)].center());
            isrun_ = true;
        }
    } else if (!isrun_) {
        placeThumbCenter(QPointF(ChangeX(), y_));
        isrun_ = true;
    }
}

void ZStepSlider::paintEvent(QPaintEvent*)
{
    layoutSteps();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Everything is placed y up; the painter flips once.
    painter.translate(0, height());
    painter.scale(1, -1);
    const auto line = [&](double from, double to, const QColor& color) {
        QPen pen(color, lineWidth_, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
        painter.setPen(pen);
        painter.drawLine(QPointF(from, y_), QPointF(to, y_));
    };
    line(startPoint_, endPoint_, lineColor_);
    if (type_ == 1) {
        // The line's pen is still set and would outline the dots.
        painter.setPen(Qt::NoPen);
        painter.setBrush(stepColor_);
        const QFont font = titleFont_.value_or(uikit::systemFontOfSize(14));
        for (size_t i = 0; i < stepRectArray_.size(); ++i) {
            const QRectF dot = stepRectArray_[i];
            painter.drawEllipse(dot);
            const QString title = qsizetype(i) < titleArray_.size() ? titleArray_[qsizetype(i)] : QString();
            if (title.isEmpty())
                continue;
            // Titles are drawn upright, their bottom edge titleOffset above the dot's.
            painter.save();
            painter.setFont(font);
            painter.setPen(titleColor_.value_or(QColor(Qt::lightGray)));
            const QFontMetricsF metrics(font);
            const QSizeF size(metrics.horizontalAdvance(title), metrics.height());
            const double bottom = dot.y() + titleOffset_;
            // The origin goes to the title's upper edge and the second flip makes y run down
            // again. With the dot's lower edge at 20, an offset of 12 and a height of 16, the text
            // spans 48 down to 32.
            painter.translate(dot.center().x() - size.width() / 2, bottom + size.height());
            painter.scale(1, -1);
            painter.drawText(QRectF(QPointF(0, 0), size), Qt::AlignCenter, title);
            // Brings back the empty pen and the y-up axes for the next dot.
            painter.restore();
        }
    } else {
        // Both parts are painted over the base line and meet at the thumb's centre; a part without
        // a colour leaves the base line showing.
        const double x = thumbCenter().x();
        if (minTrackColor_)
            line(startPoint_, x, *minTrackColor_);
        if (maxTrackColor_)
            line(x, endPoint_, *maxTrackColor_);
    }
    const QRectF thumb(thumbPoint_, thumbSize_);
    painter.setBrush(thumbColor_);
    painter.setPen(QPen(thumbBordColor_, 0.3));
    painter.drawEllipse(thumb);
}

void ZStepSlider::mousePressEvent(QMouseEvent* event)
{
    if (!sliderEnabled_)
        return;
    // The hit test below and a following drag need the track and dots for the present size, which
    // may not have been painted yet.
    layoutSteps();
    touchPoint_ = yUp(event->position());
    if (type_ != 1)
        return;
    istap_ = true;
    for (const QRectF& dot : stepRectArray_) {
        // Only the thumb moves, as a preview; the index changes on release.
        if (hitArea(dot).contains(touchPoint_))
            placeThumbCenter(dot.center());
    }
    update();
}

void ZStepSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (!sliderEnabled_ || !(event->buttons() & Qt::LeftButton))
        return;
    touchPoint_ = yUp(event->position());
    const QPointF centre = thumbCenter();
    placeThumbCenter(QPointF(std::clamp(touchPoint_.x(), startPoint_, endPoint_), centre.y()));
    // The raw x is passed, so a pointer beyond the end gives a value past the range, which value()
    // limits.
    valueChangeForX(touchPoint_.x());
    update();
    // Any motion turns the press into a drag, so the release picks the nearest dot and need not
    // hit one.
    istap_ = false;
}

void ZStepSlider::mouseReleaseEvent(QMouseEvent* event)
{
    if (!sliderEnabled_)
        return;
    touchPoint_ = yUp(event->position());
    if (type_ == 1) {
        if (istap_) {
            for (size_t i = 0; i < stepRectArray_.size(); ++i) {
                if (hitArea(stepRectArray_[i]).contains(touchPoint_)) {
                    placeThumbCenter(stepRectArray_[i].center());
                    index_ = qint64(i);
                    valueRefresh();
                    break;
                }
            }
        } else if (!stepRectArray_.empty()) {
            // With dots at 110 and 160, a thumb dropped at 140 is 30 and 20 away and goes to 160.
            const double x = thumbCenter().x();
            size_t nearest = 0;
            for (size_t i = 1; i < stepRectArray_.size(); ++i) {
                // Of two dots equally near (to rounding), the lower one wins.
                if (std::abs(stepRectArray_[i].center().x() - x)
                    < std::abs(stepRectArray_[nearest].center().x() - x) - 1e-9)
                    nearest = i;
            }
            placeThumbCenter(stepRectArray_[nearest].center());
            index_ = qint64(nearest);
            valueRefresh();
        }
        // Puts the thumb back on the selected dot when a tap was released outside all dots,
        // without calling the handlers.
        resetDotWithIndexOnlyUI(index());
    } else if (!istap_) {
        // A click without a drag also gets here, and reports the value unchanged: the thumb does
        // not jump to the pointer.
        valueRefresh();
    }
    istap_ = false;
}

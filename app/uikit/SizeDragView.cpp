/*
 * Turns sideways drags and typed text into one value held between two bounds. A drag works out
 * each new value from the one it began with, setCurrentValue clamps it and rewrites the text, and
 * report passes it on. A double press switches to typing, during which isEditing_ turns the drag
 * code off until endTyping reads the text back. Percent mode must be set before the bounds and the
 * value, because switching it recomputes neither the text nor the formatter's limits.
 */
#include "uikit/SizeDragView.h"

#include "uikit/TextFieldFormatter.h"
#include "uikit/TypingClickFilter.h"

#include <QLineEdit>
#include <QMouseEvent>
#include <QTimer>

#include <cmath>

namespace {

// The last press of any drag view, in event milliseconds, for the double-press test.
qint64 gLastPressMs = std::numeric_limits<qint64>::min() / 2;

} // namespace

SizeDragView::SizeDragView(QWidget* parent)
    : QWidget(parent), contendView_(new QWidget(this)), sizeField_(new QLineEdit(contendView_)),
      formatter_(new TextFieldFormatter(this))
{
    resize(60, 22);
    contendView_->setObjectName(QStringLiteral("contendView"));
    contendView_->setAttribute(Qt::WA_StyledBackground);
    contendView_->setStyleSheet(QStringLiteral("#contendView { background: rgb(68, 68, 68); border-radius: 4px; }"));
    sizeField_->setFrame(false);
    sizeField_->setAlignment(Qt::AlignCenter);
    sizeField_->setReadOnly(true);
    sizeField_->setFocusPolicy(Qt::NoFocus);
    // The label lets presses through to the view until typing starts.
    sizeField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    formatter_->setIsOnlyNumber(true);
    sizeField_->setValidator(formatter_);
    // The signal can come again when the field loses focus after Return; the isEditing_ test lets
    // only the first one end the typing.
    connect(sizeField_, &QLineEdit::editingFinished, this, [this] {
        if (isEditing_ && editEnabled_)
            endTyping();
    });
    // The bounds come before the value, which is clamped against them; changing a bound later does
    // not clamp the current value again.
    setMinValue(0);
    setMaxValue(10);
    setCurrentValue(5);
    setEditEnabled(true);
    setKeyboardEnabled(false);
}

SizeDragView::~SizeDragView()
{
    removeMonitors();
}

void SizeDragView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    contendView_->setGeometry(rect());
    sizeField_->setGeometry(contendView_->rect());
}

void SizeDragView::setCurrentValue(double value)
{
    // The upper bound is applied last and wins if the two cross. With bounds 0 and 10, 12 becomes
    // 10 and shows as "10.00"; in percent mode 0.5 shows as "50%".
    currentValue_ = std::min(std::max(minValue_, value), maxValue_);
    sizeField_->setText(isPercentMode_ ? QString::asprintf("%.0f%%", currentValue_ * 100)
                                       : QString::asprintf("%.2f", currentValue_));
}

void SizeDragView::setMinValue(double value)
{
    minValue_ = value;
    // The formatter takes whole numbers in the units being typed: in percent mode a bound of 0.25
    // is passed as 25, otherwise the fraction is cut off.
    formatter_->setMinValue(qint64(std::trunc(isPercentMode_ ? value * 100 : value)));
}

void SizeDragView::setMaxValue(double value)
{
    maxValue_ = value;
    formatter_->setMaxValue(qint64(std::trunc(isPercentMode_ ? value * 100 : value)));
}

void SizeDragView::setEditEnabled(bool enabled)
{
    editEnabled_ = enabled;
    sizeField_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: rgba(255, 255, 255, %1); }")
                                  .arg(enabled ? 222 : 102));
}

void SizeDragView::report(int state)
{
    if (valueHandle_)
        valueHandle_(state, currentValue_);
}

void SizeDragView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!editEnabled_)
        return;
    // Only presses outside typing count towards a double press. The first press still begins an
    // ordinary drag gesture; the second opens the field and returns below without a report.
    if (keyboardEnabled_ && !isEditing_) {
        const qint64 t = qint64(event->timestamp());
        if (t - gLastPressMs < kDoublePressMs) {
            // A third quick press is no second double press.
            gLastPressMs = t - 5000;
            isEditing_ = true;
            sizeField_->setAttribute(Qt::WA_TransparentForMouseEvents, false);
            sizeField_->setReadOnly(false);
            sizeField_->setFocusPolicy(Qt::StrongFocus);
            sizeField_->setFocus(Qt::MouseFocusReason);
            sizeField_->selectAll();
            // The click filter is installed a second later, and only if typing still goes on.
            // Having the view as the timer's context drops the call if the view is destroyed
            // first.
            QTimer::singleShot(1000, this, [this] {
                if (isEditing_)
                    installMonitors();
            });
        } else {
            gLastPressMs = t;
        }
    }
    if (isEditing_)
        return;
    // Begin point and begin value stay fixed for the whole drag, so clamping at a bound loses no
    // movement: coming back to the start restores the value.
    beginPoint_ = contendView_->mapFrom(this, event->position());
    beginValue_ = currentValue_;
    report(0);
}

void SizeDragView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!editEnabled_ || isEditing_ || !(event->buttons() & Qt::LeftButton))
        return;
    setCursor(Qt::SizeHorCursor);
    const double dx = contendView_->mapFrom(this, event->position()).x() - beginPoint_.x();
    const double range = maxValue_ - minValue_;
    // With bounds 0 and 10, d is 200 and 20 points add 1. With 0 and 1, 100 points add 0.25. With
    // a range of 500, d is 500 and each point adds 1.
    const double d = std::max(range, 200.0);
    // A drag of d points covers the range (half of it for ranges of 1 or less).
    const double value = range > 1 ? beginValue_ + range * dx / d : beginValue_ + range * (dx / d) * 0.5;
    setCurrentValue(value);
    report(1);
}

void SizeDragView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (!editEnabled_)
        return;
    if (keyboardEnabled_)
        unsetCursor();
    if (!isEditing_)
        report(2);
}

void SizeDragView::endTyping()
{
    // Cleared first, so that an editingFinished sent during the steps below does not enter here
    // again.
    isEditing_ = false;
    sizeField_->setReadOnly(true);
    sizeField_->setFocusPolicy(Qt::NoFocus);
    sizeField_->setAttribute(Qt::WA_TransparentForMouseEvents);
    double value = TextFieldFormatter::leadingDouble(sizeField_->text());
    // The text holds percent, the value a fraction: 50 becomes 0.5.
    if (isPercentMode_)
        value /= 100;
    setCurrentValue(value);
    report(2);
    removeMonitors();
}

void SizeDragView::installMonitors()
{
    if (!monitors_)
        monitors_ = new TypingClickFilter(sizeField_, sizeField_, this);
}

void SizeDragView::removeMonitors()
{
    // The QPointer turns null once the filter is gone, so calling this twice does no harm and
    // installMonitors can make a new one.
    delete monitors_.data();
}

void SizeDragView::enterEvent(QEnterEvent* event)
{
    QWidget::enterEvent(event);
    if (!editEnabled_)
        return;
    if (isEditing_)
        unsetCursor();
    else
        setCursor(Qt::SizeHorCursor);
}

void SizeDragView::leaveEvent(QEvent* event)
{
    QWidget::leaveEvent(event);
    if (editEnabled_ && !keyboardEnabled_)
        unsetCursor();
}

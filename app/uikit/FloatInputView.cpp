#include "uikit/FloatInputView.h"

#include "uikit/SystemFontManager.h"
#include "uikit/TextFieldFormatter.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>

#include <cmath>

namespace {
constexpr int kArrowAreaWidth = 12;
} // namespace

FloatInputView::FloatInputView(QWidget* parent)
    : QWidget(parent), contendView_(new QWidget(this)), inputTF_(new QLineEdit(contendView_)),
      arrowBGView_(new QWidget(contendView_)), ascImg_(new QLabel(QStringLiteral("▴"), arrowBGView_)),
      decImg_(new QLabel(QStringLiteral("▾"), arrowBGView_)), formatter_(new TextFieldFormatter(this))
{
    resize(64, 22);
    contendView_->setObjectName(QStringLiteral("contendView"));
    contendView_->setAttribute(Qt::WA_StyledBackground);
    contendView_->setStyleSheet(QStringLiteral("#contendView { background: rgb(68, 68, 68); border-radius: 4px; }"));
    inputTF_->setFrame(false);
    inputTF_->setStyleSheet(QStringLiteral("QLineEdit { background: transparent; color: rgba(255, 255, 255, 222); }"));
    inputTF_->setFont(uikit::fontWithNameOrSystem(QStringLiteral("SFProText-Regular"), 13, QFont::Normal));
    inputTF_->setReadOnly(true);
    inputTF_->installEventFilter(this);
    formatter_->setIsOnlyNumber(true);
    inputTF_->setValidator(formatter_);
    arrowBGView_->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (QLabel* arrow : {ascImg_, decImg_}) {
        arrow->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 222); font-size: 8px;"));
        arrow->setAlignment(Qt::AlignCenter);
    }
    connect(inputTF_, &QLineEdit::editingFinished, this, &FloatInputView::endTyping);
    updateFormatterBounds();
    setEnabled(false);
    setEditEnabled(false);
    setCurrentValue(0);
}

double FloatInputView::clamp(double value) const
{
    return std::min(std::max(minValue_, value), maxValue_);
}

void FloatInputView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layoutField();
}

void FloatInputView::layoutField()
{
    contendView_->setGeometry(rect());
    arrowBGView_->setGeometry(width() - kArrowAreaWidth, 0, kArrowAreaWidth, height());
    ascImg_->setGeometry(0, 0, kArrowAreaWidth, height() / 2);
    decImg_->setGeometry(0, height() / 2, kArrowAreaWidth, height() - height() / 2);
    const int fh = inputTF_->sizeHint().height();
    const double w = width(), h = height();
    if (hideArrowImage_) {
        inputTF_->setGeometry(QRectF(5, (h - fh) / 2, w - 15, fh).toRect());
    } else {
        const double fitted = inputTF_->fontMetrics().horizontalAdvance(inputTF_->text()) + 4;
        const double fieldWidth = std::max(w - 10, fitted);
        inputTF_->setGeometry(QRectF((w - 10 - fieldWidth) / 2, (h - fh) / 2, fieldWidth, fh).toRect());
    }
}

void FloatInputView::setCurrentValue(double value)
{
    currentValue_ = value;
    inputTF_->setText(isPercentMode_ ? QString::asprintf("%.0f%%", value * 100) : QString::asprintf("%.2f", value));
    layoutField();
}

void FloatInputView::updateFormatterBounds()
{
    const double scale = isPercentMode_ ? 100 : 1;
    formatter_->setMinValue(qint64(std::trunc(minValue_ * scale)));
    formatter_->setMaxValue(qint64(std::trunc(maxValue_ * scale)));
    // A field whose range reaches below zero must let the minus sign in.
    QString characters = isPercentMode_ ? QStringLiteral("%") : QStringLiteral(".");
    if (minValue_ < 0)
        characters += QLatin1Char('-');
    formatter_->setSpecialChart(characters);
}

void FloatInputView::setMinValue(double value)
{
    minValue_ = value;
    updateFormatterBounds();
}

void FloatInputView::setMaxValue(double value)
{
    maxValue_ = value;
    updateFormatterBounds();
}

void FloatInputView::setIsPercentMode(bool percent)
{
    isPercentMode_ = percent;
    if (percent)
        percentValue_ = 0.1;
    updateFormatterBounds();
}

void FloatInputView::setEnabled(bool enabled)
{
    enabled_ = enabled;
    inputTF_->setEnabled(enabled);
    ascImg_->setEnabled(enabled);
    decImg_->setEnabled(enabled);
    const QString alpha = enabled ? QStringLiteral("222") : QStringLiteral("111");
    for (QLabel* arrow : {ascImg_, decImg_})
        arrow->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, %1); font-size: 8px;").arg(alpha));
}

void FloatInputView::setEditEnabled(bool editable)
{
    editEnabled_ = editable;
    inputTF_->setReadOnly(!editable);
}

void FloatInputView::setHideArrowImage(bool hide)
{
    hideArrowImage_ = hide;
    ascImg_->setVisible(!hide);
    decImg_->setVisible(!hide);
    layoutField();
}

void FloatInputView::report(int state)
{
    if (updateHandle_)
        updateHandle_(this, state);
}

void FloatInputView::ascAction()
{
    if (!enabled_ || hideArrowImage_)
        return;
    setCurrentValue(std::min(currentValue_ + percentValue_, maxValue_));
    report(2);
}

void FloatInputView::decAction()
{
    if (!enabled_ || hideArrowImage_)
        return;
    setCurrentValue(std::max(minValue_, currentValue_ - percentValue_));
    report(2);
}

void FloatInputView::mousePressEvent(QMouseEvent* event)
{
    QWidget::mousePressEvent(event);
    if (!enabled_)
        return;
    const QPointF p = event->position();
    if (!arrowBGView_->geometry().contains(p.toPoint()))
        return;
    // The arrow area's lower half steps down, its upper half up.
    const double yUp = arrowBGView_->height() - (p.y() - arrowBGView_->y());
    if (yUp <= arrowBGView_->height() / 2.0)
        decAction();
    else
        ascAction();
    dragBeginSize_ = currentValue_;
    dragBeginPoint_ = p;
    report(0);
    mouseDragEnabled_ = true;
}

void FloatInputView::mouseMoveEvent(QMouseEvent* event)
{
    QWidget::mouseMoveEvent(event);
    if (!enabled_ || !mouseDragEnabled_ || !(event->buttons() & Qt::LeftButton))
        return;
    setCurrentValue(clamp(dragBeginSize_ + percentValue_ * (event->position().x() - dragBeginPoint_.x())));
    report(1);
}

void FloatInputView::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    if (!mouseDragEnabled_)
        return;
    mouseDragEnabled_ = false;
    report(2);
}

bool FloatInputView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == inputTF_ && event->type() == QEvent::KeyRelease) {
        keyReleaseEvent(static_cast<QKeyEvent*>(event));
        return event->isAccepted();
    }
    return QWidget::eventFilter(watched, event);
}

void FloatInputView::keyReleaseEvent(QKeyEvent* event)
{
    // A disabled field takes no keys.
    if (!enabled_ || event->isAutoRepeat() || (event->key() != Qt::Key_Up && event->key() != Qt::Key_Down)) {
        event->ignore();
        return;
    }
    const double step = (event->modifiers() & Qt::ShiftModifier) ? 10 * percentValue_ : percentValue_;
    // Clamped before it is shown, so an out-of-range value never flashes up.
    setCurrentValue(clamp(event->key() == Qt::Key_Up ? currentValue_ + step : currentValue_ - step));
    report(2);
    event->accept();
}

void FloatInputView::endTyping()
{
    if (!editEnabled_)
        inputTF_->setReadOnly(true);
    // Read in single precision, as the field's float value.
    double value = float(TextFieldFormatter::leadingDouble(inputTF_->text()));
    if (isPercentMode_)
        value /= 100;
    setCurrentValue(clamp(value));
    report(2);
}

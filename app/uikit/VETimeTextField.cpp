/*
 * Return, Enter and loss of focus all lead to textDidEndEditing, which rewrites the text, checks
 * it against the ranges and announces the result. lastValue_ holds what a refused entry falls back
 * to.
 */
#include "uikit/VETimeTextField.h"

#include <QApplication>
#include <QKeyEvent>

VETimeTextField::VETimeTextField(QWidget* parent) : QLineEdit(parent), formatter_(new VETimeFormatter(this))
{
    setValidator(formatter_);
}

void VETimeTextField::setFrameRate(int framesPerSecond)
{
    frameRate_ = framesPerSecond > 0 ? framesPerSecond : 30;
}

void VETimeTextField::textDidEndEditing()
{
    // The formatter turns the typed text into the eleven-character form (or
    // the empty text) before the pairs are read.
    const QString formatted = formatter_->stringForObjectValue(VETimeFormatter::getObjectValue(text())).value_or(QString());
    setText(formatted);
    if (formatted.isEmpty()) {
        // Clearing the field also clears the fallback, so a bad entry after it returns to empty.
        lastValue_ = QString();
    } else {
        const auto pair = [&](int start) { return formatted.mid(start, 2).toInt(); };
        const int h = pair(0), m = pair(3), s = pair(6), f = pair(9);
        // At 30 frames per second "1275" becomes "00:00:12:75" and is refused for its frame pair.
        if (h > 99 || m > 59 || s > 59 || f > frameRate_) {
            QApplication::beep();
            setText(lastValue_.value_or(QString()));
        } else {
            lastValue_ = formatted;
        }
    }
    // Sent after a refused entry too, then carrying the restored text.
    emit editingEnded(text());
}

void VETimeTextField::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    textDidEndEditing();
}

void VETimeTextField::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        // The key is not handed to QLineEdit, so its own returnPressed signal is not sent.
        textDidEndEditing();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

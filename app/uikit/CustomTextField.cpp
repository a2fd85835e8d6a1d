#include "uikit/CustomTextField.h"

#include <QClipboard>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

CustomTextField::CustomTextField(QWidget* parent) : QLineEdit(parent) {}

bool CustomTextField::performKeyEquivalent(QKeyEvent* event)
{
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (modifiers != Qt::ControlModifier)
        return false;
    switch (event->key()) {
    case Qt::Key_X:
        cut();
        return true;
    case Qt::Key_C:
        copy();
        return true;
    case Qt::Key_V: {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData();
        if (!data || !data->hasText())
            return false;
        paste();
        return true;
    }
    case Qt::Key_A:
        selectAll();
        return true;
    default:
        return false;
    }
}

bool CustomTextField::event(QEvent* event)
{
    // The four shortcuts are the field's own, ahead of any window shortcut.
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
        if (modifiers == Qt::ControlModifier
            && (key->key() == Qt::Key_X || key->key() == Qt::Key_C || key->key() == Qt::Key_V
                || key->key() == Qt::Key_A)) {
            event->accept();
            return true;
        }
    }
    return QLineEdit::event(event);
}

void CustomTextField::keyPressEvent(QKeyEvent* event)
{
    if (performKeyEquivalent(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void CustomTextField::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    // The application gives a clicked field the focus before the press reaches it.
    focusedByClick_ = event->reason() == Qt::MouseFocusReason;
}

void CustomTextField::mousePressEvent(QMouseEvent* event)
{
    QLineEdit::mousePressEvent(event);
    if (focusedByClick_ && hasFocus()) {
        focusedByClick_ = false;
        if (willBeginEditing_)
            willBeginEditing_(this);
    }
}

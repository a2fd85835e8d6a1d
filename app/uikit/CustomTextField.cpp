#include "uikit/CustomTextField.h"

#include "uikit/EditShortcuts.h"

#include <QFocusEvent>
#include <QKeyEvent>

CustomTextField::CustomTextField(QWidget* parent) : QLineEdit(parent) {}

bool CustomTextField::performKeyEquivalent(QKeyEvent* event)
{
    return uikit::performEditShortcut(this, event);
}

bool CustomTextField::event(QEvent* event)
{
    // The four shortcuts are the field's own, ahead of any window shortcut.
    if (event->type() == QEvent::ShortcutOverride && uikit::isEditShortcut(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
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

/*
 * Turns a line edit's signals into begin, change and end calls on the delegate. The two signal
 * handlers share editing_: the first accepted edit sets it, and a finish the delegate allows
 * clears it. Key presses are tried as edit shortcuts before the line edit sees them.
 */
#include "uikit/InputField.h"

#include "uikit/EditShortcuts.h"

#include <QKeyEvent>

InputField::InputField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!editing_) {
            // Editing begins with the first change the delegate lets through.
            if (fieldDelegate_ && !fieldDelegate_->textShouldBeginEditing(this)) {
                undo();
                return;
            }
            // Set before the delegate is told; a refusal above leaves it false, so a later edit
            // asks again.
            editing_ = true;
            if (fieldDelegate_)
                fieldDelegate_->textDidBeginEditing(this);
        }
        if (fieldDelegate_)
            fieldDelegate_->textDidChange(this);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
        // Qt also sends this signal on Return with nothing typed; such a finish is not passed on.
        if (!editing_)
            return;
        if (fieldDelegate_ && !fieldDelegate_->textShouldEndEditing(this))
            return;
        editing_ = false;
        if (fieldDelegate_)
            fieldDelegate_->textDidEndEditing(this);
    });
}

bool InputField::performKeyEquivalent(QKeyEvent* event)
{
    return uikit::performEditShortcut(this, event);
}

bool InputField::event(QEvent* event)
{
    // The four shortcuts are the field's own, ahead of any window shortcut.
    if (event->type() == QEvent::ShortcutOverride && uikit::isEditShortcut(static_cast<QKeyEvent*>(event))) {
        // Accepting the override makes Qt deliver the key as a normal press, which keyPressEvent
        // then handles.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void InputField::keyPressEvent(QKeyEvent* event)
{
    if (performKeyEquivalent(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void InputField::selectText()
{
    selectAll();
    if (fieldDelegate_)
        fieldDelegate_->textFieldShouldSelectText(this);
}

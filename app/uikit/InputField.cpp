#include "uikit/InputField.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMimeData>

InputField::InputField(QWidget* parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::textEdited, this, [this] {
        if (!editing_) {
            // Editing begins with the first change the delegate lets through.
            if (fieldDelegate_ && !fieldDelegate_->textShouldBeginEditing(this)) {
                undo();
                return;
            }
            editing_ = true;
            if (fieldDelegate_)
                fieldDelegate_->textDidBeginEditing(this);
        }
        if (fieldDelegate_)
            fieldDelegate_->textDidChange(this);
    });
    connect(this, &QLineEdit::editingFinished, this, [this] {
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
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::ControlModifier)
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

bool InputField::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::ControlModifier
            && (key->key() == Qt::Key_X || key->key() == Qt::Key_C || key->key() == Qt::Key_V || key->key() == Qt::Key_A)) {
            event->accept();
            return true;
        }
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

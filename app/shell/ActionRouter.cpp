/*
 * Walks from the active window up through its parent widgets to the first ActionResponder, and
 * falls back to the open editor when there is none. Each call searches anew, so send checks again
 * what canSend found earlier.
 */
#include "shell/ActionRouter.h"

#include "shell/EditorLink.h"

#include <QApplication>
#include <QVariant>
#include <QWidget>

ActionResponder* ActionRouter::responderFor(QWidget* window)
{
    QWidget* active = window ? window : QApplication::activeWindow();
    for (QWidget* widget = active; widget; widget = widget->parentWidget()) {
        if (auto* responder = dynamic_cast<ActionResponder*>(widget))
            return responder;
    }
    // Menus open over the window whose commands they show: fall back to the open editor.
    if (EditorWindow* editor = EditorLink::currentEditViewController())
        return dynamic_cast<ActionResponder*>(editor);
    return nullptr;
}

bool ActionRouter::canSend(const QString& action)
{
    // Just the nearest responder is asked: if it declines, its parents and the open editor do not
    // get the command.
    ActionResponder* responder = responderFor();
    return responder && responder->respondsToAction(action);
}

bool ActionRouter::send(const QString& action, const QVariant& sender)
{
    ActionResponder* responder = responderFor();
    if (!responder || !responder->respondsToAction(action))
        return false;
    responder->performAction(action, sender);
    return true;
}

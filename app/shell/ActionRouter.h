#pragma once
// The one router of menu commands: a command goes to the editor of the active
// window when it answers it, else to the application's own actions; a
// command nobody answers leaves its menu item disabled.

#include <QString>

#include <functional>

class QWidget;

class ActionResponder {
public:
    virtual ~ActionResponder() = default;
    // Whether the responder answers the command now (its menu validation).
    virtual bool respondsToAction(const QString& action) const = 0;
    virtual void performAction(const QString& action, const QVariant& sender) = 0;
};

class ActionRouter {
public:
    // The responder of the active window (or of the window given), if any.
    static ActionResponder* responderFor(QWidget* window = nullptr);
    static bool canSend(const QString& action);
    // Sends the command; false when nobody answered it.
    static bool send(const QString& action, const QVariant& sender);
};

/*
 * Watches the application's events and hands left clicks, window resizes and loss of the active
 * state to the registered handlers. The filter is installed by the first add that finds an
 * application. The filter and the state signal each build an event, and dispatch runs the handlers
 * in the order they were added.
 */
#include "uikit/OutsideClickMonitor.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include <vector>

OutsideClickMonitor& OutsideClickMonitor::shared()
{
    static OutsideClickMonitor* monitor = new OutsideClickMonitor;
    return *monitor;
}

OutsideClickMonitor::OutsideClickMonitor()
{
    if (auto app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QGuiApplication::applicationStateChanged, this, [this](Qt::ApplicationState state) {
            if (state != Qt::ApplicationActive)
                dispatch({Kind::OtherApplicationClick, nullptr, {}});
        });
    }
}

OutsideClickMonitor::Token OutsideClickMonitor::add(Handler handler)
{
    if (!installed_ && QCoreApplication::instance()) {
        QCoreApplication::instance()->installEventFilter(this);
        installed_ = true;
    }
    // Tokens count up from 1, so a holder can use 0 for having no watcher.
    const Token token = next_++;
    handlers_.emplace(token, std::move(handler));
    return token;
}

void OutsideClickMonitor::remove(Token token)
{
    handlers_.erase(token);
}

void OutsideClickMonitor::dispatch(const Event& event)
{
    // A handler may add or remove watchers: run over a copy of the tokens.
    std::vector<Token> tokens;
    for (const auto& [token, handler] : handlers_)
        tokens.push_back(token);
    for (Token token : tokens) {
        // Looked up again because an earlier handler may have removed this one; a handler added
        // meanwhile waits for the next event.
        const auto it = handlers_.find(token);
        if (it != handlers_.end()) {
            // The copy keeps the function alive while it runs, even if it removes its own token.
            const Handler handler = it->second;
            handler(event);
        }
    }
}

bool OutsideClickMonitor::eventFilter(QObject* watched, QEvent* event)
{
    if (handlers_.empty() || !watched->isWidgetType())
        return false;
    auto* widget = static_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton)
            break;
        // A press that propagates to the parents reaches the filter once per
        // widget; only its first receiver counts.
        if (event == lastEvent_ && int(event->type()) == lastType_ && mouse->timestamp() == lastTimestamp_)
            break;
        // The pointer is only compared, never read, since the event may be gone by then. A later
        // event can reuse the address, so type and timestamp must match too.
        lastEvent_ = event;
        lastType_ = int(event->type());
        lastTimestamp_ = mouse->timestamp();
        dispatch({event->type() == QEvent::MouseButtonPress ? Kind::LeftMouseDown : Kind::LeftMouseUp,
                  widget->window(), mouse->globalPosition().toPoint()});
        break;
    }
    case QEvent::Resize:
        if (widget->isWindow() && widget->isVisible())
            dispatch({Kind::WindowResized, widget, {}});
        break;
    default:
        break;
    }
    return false;
}

#pragma once
// Synthetic left-button mouse events for widget tests: positions are the
// widget's own top-left coordinates, delivered through the application so
// that application-wide filters see them too.

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace mousetest {

inline void send(QWidget* widget, QEvent::Type type, const QPointF& local)
{
    const QPointF global = widget->mapToGlobal(local);
    const QPointF scene = widget->window()->mapFromGlobal(global);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent event(type, local, scene, global, button, buttons, Qt::NoModifier);
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget* w, const QPointF& p) { send(w, QEvent::MouseButtonPress, p); }
inline void drag(QWidget* w, const QPointF& p) { send(w, QEvent::MouseMove, p); }
inline void release(QWidget* w, const QPointF& p) { send(w, QEvent::MouseButtonRelease, p); }
inline void click(QWidget* w, const QPointF& p)
{
    press(w, p);
    release(w, p);
}

} // namespace mousetest

/*
 * Builds Qt input events in code and sends them straight to a widget, returning once the widget
 * has handled them. The pointer helpers all end in mouse(), which fills in button state and a time
 * stamp from one shared running clock, while key() builds its event alone.
 */
#pragma once
// Mouse and key events delivered the way the application delivers them,
// through QApplication::notify, so application-wide filters see them too.

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

namespace uievents {

// Being inline, the counter is one object for the whole program, so time keeps rising across
// tests.
inline quint64& clock()
{
    static quint64 ms = 100000;
    return ms;
}

inline void mouse(QWidget* widget, QEvent::Type type, QPointF pos, Qt::MouseButton button = Qt::LeftButton,
                  Qt::KeyboardModifiers modifiers = Qt::NoModifier, std::optional<quint64> timestamp = std::nullopt)
{
    Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    if (type == QEvent::MouseMove && button == Qt::NoButton)
        buttons = Qt::NoButton;
    // Qt reports a move with no triggering button; the held one appears only in the buttons set.
    QMouseEvent event(type, pos, widget->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : button, buttons,
                      modifiers);
    // The argument of value_or is evaluated even when a timestamp is given, so the clock moves on
    // 1000 ms for every event. The first default stamp is 101000.
    event.setTimestamp(timestamp.value_or(clock() += 1000));
    QApplication::sendEvent(widget, &event);
}

inline void press(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton, std::optional<quint64> t = std::nullopt)
{
    mouse(w, QEvent::MouseButtonPress, pos, b, Qt::NoModifier, t);
}
inline void release(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonRelease, pos, b);
}
inline void drag(QWidget* w, QPointF pos)
{
    mouse(w, QEvent::MouseMove, pos, Qt::LeftButton);
}
inline void click(QWidget* w, QPointF pos, Qt::MouseButton b = Qt::LeftButton)
{
    press(w, pos, b);
    release(w, pos, b);
}

inline void key(QWidget* w, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                const QString& text = {}, bool autoRepeat = false)
{
    QKeyEvent event(type, key, modifiers, text, autoRepeat);
    QApplication::sendEvent(w, &event);
}

} // namespace uievents

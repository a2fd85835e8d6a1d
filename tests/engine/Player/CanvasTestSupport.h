/*
 * Puts a graphics scene in a shown view and turns scene positions into mouse events on the view's
 * viewport, so a press passes through the scene's own hit testing before an item gets it. Tests
 * add items to the scene, then call press, drag and release in that order.
 */
#pragma once
// A canvas of clip handles as the player shows it: a graphics scene seen y up
// through the platform's bottom-left helper, fed with real mouse events.

#include "platform/ui/BottomLeftFrame.h"

#include <QApplication>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QMouseEvent>

namespace canvastest {

struct Canvas {
    QGraphicsScene scene;
    // Declared after the scene it points to, so the view is destroyed first.
    QGraphicsView view{&scene};
    explicit Canvas(QSize size = QSize(640, 360))
    {
        scene.setSceneRect(0, 0, size.width(), size.height());
        view.setFrameShape(QFrame::NoFrame);
        view.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.setFixedSize(size);
        view.setTransform(ui::bottomLeftSceneTransform(size.height()));
        view.show();
    }
    void send(QEvent::Type type, const QPointF& scenePos, Qt::MouseButtons buttons,
              Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // mapFromScene gives whole pixels, so a fractional position is rounded before an item sees
        // it.
        const QPointF at = view.mapFromScene(scenePos);
        QMouseEvent event(type, at, view.viewport()->mapToGlobal(at), Qt::LeftButton, buttons, modifiers);
        QApplication::sendEvent(view.viewport(), &event);
    }
    void press(const QPointF& p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseButtonPress, p, Qt::LeftButton, m);
    }
    void drag(const QPointF& p, Qt::KeyboardModifiers m = Qt::NoModifier)
    {
        send(QEvent::MouseMove, p, Qt::LeftButton, m);
    }
    void release(const QPointF& p) { send(QEvent::MouseButtonRelease, p, Qt::NoButton); }
};

} // namespace canvastest

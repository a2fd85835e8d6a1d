/*
 * Paints a rounded background chosen by the state, then lets QPushButton draw itself over it.
 */
#include "uikit/NormalBtn.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionButton>
#include <QStylePainter>

NormalBtn::NormalBtn(QWidget* parent) : QPushButton(parent)
{
    // A button that is not flat would draw its own panel over the background.
    setFlat(true);
}

void NormalBtn::setState(int state)
{
    state_ = state;
    update();
}

QColor NormalBtn::backgroundColor() const
{
    return state_ == 1 ? QColor(Qt::black) : QColor(Qt::transparent);
}

void NormalBtn::paintEvent(QPaintEvent* event)
{
    {
        // The inner scope ends this painter before the base class opens its own on the same
        // widget.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        path.addRoundedRect(QRectF(rect()), 4, 4);
        painter.fillPath(path, backgroundColor());
    }
    QPushButton::paintEvent(event);
}

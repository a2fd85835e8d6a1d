/*
 * Draws the hexagon in a square of side s, with the painter shifted so that the square is centred
 * in the bounds.
 */
#include "Core/Player/PolygonView.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>

void PolygonView::drawWithContext(QPainter& painter) const
{
    const QRectF b = bounds();
    const double s = static_cast<float>(std::min(b.width(), b.height()));
    // For bounds of 300 × 200, s is 200 and a about 10.59: the upright sides lie at x 10.59 and
    // 189.41, from y 50 to 150, all shifted right by 50.
    const double a = s * 0.5 * 0.10590432388190468;
    // Keeps the shift, pen and brush from reaching later drawing.
    painter.save();
    painter.translate((b.width() - s) * 0.5, (b.height() - s) * 0.5);
    const QPolygonF hexagon({QPointF(a, s / 4), QPointF(s / 2, 0), QPointF(s - a, s / 4), QPointF(s - a, 3 * s / 4),
                             QPointF(s / 2, s), QPointF(a, 3 * s / 4)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(hexagon);
    painter.restore();
}

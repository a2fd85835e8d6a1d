/*
 * Fills a black triangle with corners (w/2, h), (0, 0) and (w, 0) of the bounds, without an
 * outline.
 */
#include "Core/Player/TriangleView.h"

#include <QPainter>
#include <QPolygonF>

void TriangleView::drawWithContext(QPainter& painter) const
{
    const QRectF b = bounds();
    const QPolygonF triangle({QPointF(b.width() / 2, b.height()), QPointF(0, 0), QPointF(b.width(), 0)});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawPolygon(triangle);
}

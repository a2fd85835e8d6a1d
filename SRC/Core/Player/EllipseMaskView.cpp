/*
 * Fills the shape in black without a pen, whose stroke would reach past the bounds.
 */
#include "Core/Player/EllipseMaskView.h"

#include <QPainter>

void EllipseMaskView::drawWithContext(QPainter& painter) const
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    painter.drawEllipse(bounds());
}

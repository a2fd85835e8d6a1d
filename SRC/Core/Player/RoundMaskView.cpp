/*
 * Fills a black circle as wide as the smaller side.
 */
#include "Core/Player/RoundMaskView.h"

#include <QPainter>

#include <algorithm>

void RoundMaskView::drawWithContext(QPainter& painter) const
{
    const QRectF b = bounds();
    const double s = static_cast<float>(std::min(b.width(), b.height()));
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    // Bounds of 300 × 200 give a 200 × 200 square starting at (50, 0).
    painter.drawEllipse(QRectF((b.width() - s) * 0.5, (b.height() - s) * 0.5, s, s));
}

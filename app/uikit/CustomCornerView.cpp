/*
 * Fills a single path of straight sides and corner arcs that starts halfway up the left side, runs
 * down and along the bottom, up the right side and back over the top.
 */
#include "uikit/CustomCornerView.h"

#include <QPainter>
#include <QPainterPath>

CustomCornerView::CustomCornerView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void CustomCornerView::paintEvent(QPaintEvent*)
{
    const QColor fill = drawFillColor.value_or(QColor(Qt::transparent));
    if (fill.alpha() == 0)
        return;
    // Qt's y grows downwards: the top corners lie at the small y.
    const QRectF r(rect());
    // No radius passes half the shorter side: in a view about 100 by 40, a radius of 30 becomes
    // 20, and a negative one becomes 0, a square corner.
    const auto clampRadius = [&](double radius) { return std::clamp(radius, 0.0, std::min(r.width(), r.height()) / 2); };
    const double lt = clampRadius(leftTopValue), lb = clampRadius(leftBottomValue);
    const double rb = clampRadius(rightBottomValue), rt = clampRadius(rightTopValue);
    QPainterPath path;
    path.moveTo(r.left(), r.center().y());
    path.lineTo(r.left(), r.bottom() - lb);
    // Angles run anticlockwise from three o'clock: this arc goes from 180, the left, to 270, the
    // bottom.
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * lb, 2 * lb, 2 * lb), 180, 90);
    path.lineTo(r.right() - rb, r.bottom());
    path.arcTo(QRectF(r.right() - 2 * rb, r.bottom() - 2 * rb, 2 * rb, 2 * rb), 270, 90);
    path.lineTo(r.right(), r.top() + rt);
    path.arcTo(QRectF(r.right() - 2 * rt, r.top(), 2 * rt, 2 * rt), 0, 90);
    path.lineTo(r.left() + lt, r.top());
    path.arcTo(QRectF(r.left(), r.top(), 2 * lt, 2 * lt), 90, 90);
    path.closeSubpath();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.fillPath(path, fill);
}

/*
 * Picks a mask shape by type number and renders it to an image. The image method prepares the
 * painter, and the virtual draw call, overridden by a shape, fills in the outline.
 */
#include "Core/Player/VEMaskView.h"

#include "Core/Player/EllipseMaskView.h"
#include "Core/Player/PolygonView.h"
#include "Core/Player/RoundMaskView.h"
#include "Core/Player/TriangleView.h"

#include <QPainter>

#include <cmath>

std::unique_ptr<VEMaskView> VEMaskView::initWithFrame(const QRectF& frame, int32_t type)
{
    switch (type) {
    case 1: return std::make_unique<RoundMaskView>(frame);
    case 2: return std::make_unique<EllipseMaskView>(frame);
    case 3: return std::make_unique<TriangleView>(frame);
    case 4: return std::make_unique<PolygonView>(frame);
    default: return std::make_unique<VEMaskView>(frame);
    }
}

void VEMaskView::drawWithContext(QPainter&) const {}

QImage VEMaskView::maskImage() const
{
    // Part pixels round up so the shape's edge is not cut off: 100.2 by 50 gives 101 by 50.
    const QSize size(static_cast<int>(std::ceil(bounds().width())), static_cast<int>(std::ceil(bounds().height())));
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // The shapes are given y up.
    painter.translate(0, size.height());
    // After the move to the bottom edge, the flip puts y = 0 at the bottom and y = height at the
    // top.
    painter.scale(1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    drawWithContext(painter);
    painter.end();
    return image;
}

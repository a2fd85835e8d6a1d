/*
 * Fits the picture into a box that is a fraction of the render size, then moves the result to its
 * corner, inset by the margin.
 */
#include "Core/Render/VEWaterMark.h"

QRectF VEWaterMark::fetchFrameWithSize(const QSizeF& size) const
{
    if (m_image.isNull() || m_image.height() == 0)
        return QRectF(0, 0, 0, 0);
    QSizeF fraction(1, 1);
    switch (m_waterSizeType) {
    case 0:
        fraction = QSizeF(0.1, 0.1);
        break;
    case 1:
        fraction = QSizeF(0.05, 0.05);
        break;
    case 2:
        fraction = QSizeF(0.2, 0.2);
        break;
    case 3:
        fraction = m_sizeScale;
        break;
    default:
        break;
    }
    const double W = size.width(), H = size.height();
    const double boxW = fraction.width() * W, boxH = fraction.height() * H;
    const double ratio = double(m_image.width()) / double(m_image.height());
    double w, h;
    // A picture wider in shape than the box is limited by width, otherwise by height: at 1920 x
    // 1080 with type 0 the box is 192 x 108, so a 400 x 100 picture becomes 192 x 48. Testing
    // `boxH` first avoids a division by zero.
    if (boxH > 0 && ratio > boxW / boxH) {
        w = boxW;
        h = boxW / ratio;
    } else {
        h = boxH;
        w = boxH * ratio;
    }
    const double m = m_space;
    double x = 0, y = 0;
    switch (m_location) {
    case 0:
        x = m, y = H - h - m;
        break;
    case 1:
    case 4:
        x = W - w - m, y = H - h - m;
        break;
    case 2:
        x = m, y = m;
        break;
    case 3:
        x = W - w - m, y = m;
        break;
    default:
        break;
    }
    return QRectF(x, y, w, h);
}

/*
 * Draws a picture turned about its centre onto a transparent pixmap of the same size.
 */
#include "stock/SpinningIcon.h"

#include <QPainter>

QPixmap spunAboutCentre(const QPixmap& picture, double degrees)
{
    if (picture.isNull())
        return picture;
    QPixmap turned(picture.size());
    turned.setDevicePixelRatio(picture.devicePixelRatio());
    turned.fill(Qt::transparent);
    QPainter painter(&turned);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // The painter works in device-independent units: 28 pixels at ratio 2 turn about (7, 7).
    const QSizeF size = picture.deviceIndependentSize();
    painter.translate(size.width() / 2, size.height() / 2);
    painter.rotate(degrees);
    painter.translate(-size.width() / 2, -size.height() / 2);
    painter.drawPixmap(0, 0, picture);
    return turned;
}

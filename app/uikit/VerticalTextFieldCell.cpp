/*
 * Draws the label's text alone, without QLabel's own painting, in a rectangle moved down by an
 * inset taken from the font's ascent and descent.
 */
#include "uikit/VerticalTextFieldCell.h"

#include <QFontMetricsF>
#include <QPainter>

#include <cmath>

VerticalTextFieldCell::VerticalTextFieldCell(QWidget* parent) : QLabel(parent) {}

QRectF VerticalTextFieldCell::adjustedFrameToVerticallyCenterText(const QRectF& rect, qreal ascender, qreal descender)
{
    // The descender is negative, as fonts give it.
    const qreal d = std::floor(rect.height() / 2 - (ascender + descender)) + 2;
    // With height 40, ascender 12 and descender -3, d is floor(20 - 9) + 2 = 13, so the text
    // rectangle runs from 13 to 27. A rectangle too short for the font gives a negative d and
    // grows instead.
    return rect.adjusted(0, d, 0, -d);
}

QRectF VerticalTextFieldCell::adjustedFrameToVerticallyCenterText(const QRectF& rect) const
{
    const QFontMetricsF metrics(font());
    return adjustedFrameToVerticallyCenterText(rect, metrics.ascent(), -metrics.descent());
}

void VerticalTextFieldCell::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(adjustedFrameToVerticallyCenterText(QRectF(rect())), int(alignment() & Qt::AlignHorizontal_Mask),
                     text());
}

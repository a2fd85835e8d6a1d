/*
 * Paints a strip as one antialiased rounded rectangle in an optional colour. The setters store a
 * value and ask for a repaint; the white and black kinds fix the colour when built and set the
 * radius again at each resize, since it is an absolute length.
 */
#include "uikit/SepLine.h"

#include <QPainter>
#include <QPainterPath>

SepLine::SepLine(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

void SepLine::setCornerRadius(float radius)
{
    cornerRadius_ = radius;
    update();
}

void SepLine::setBackgroundColor(const std::optional<QColor>& color)
{
    backgroundColor_ = color;
    update();
}

void SepLine::paintEvent(QPaintEvent*)
{
    // Without a colour nothing is painted.
    if (!backgroundColor_)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // Qt limits a radius to half the side, so a 100 by 2 strip with radius 2 gets fully round ends
    // of radius 1.
    path.addRoundedRect(QRectF(rect()), cornerRadius_, cornerRadius_);
    painter.fillPath(path, *backgroundColor_);
}

WhiteSepLine::WhiteSepLine(QWidget* parent) : SepLine(parent)
{
    setBackgroundColor(QColor::fromRgbF(1, 1, 1, 0.16f));
}

void WhiteSepLine::resizeEvent(QResizeEvent* event)
{
    SepLine::resizeEvent(event);
    setCornerRadius(float(std::min(width(), height())));
}

BlackSepLine::BlackSepLine(QWidget* parent) : SepLine(parent)
{
    setBackgroundColor(QColor::fromRgbF(0, 0, 0, 0.87f));
}

void BlackSepLine::resizeEvent(QResizeEvent* event)
{
    SepLine::resizeEvent(event);
    setCornerRadius(float(std::min(width(), height())));
}

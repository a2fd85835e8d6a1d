/*
 * Replaces the scroll bar's painting with one rounded knob, placed from the style's own slider
 * rectangle; scrolling and input remain QScrollBar's.
 */
#include "uikit/ZBaseScroller.h"

#include "platform/ui/HexColor.h"

#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionSlider>

ZBaseScroller::ZBaseScroller(Qt::Orientation orientation, QWidget* parent) : QScrollBar(orientation, parent)
{
    setAttribute(Qt::WA_TranslucentBackground);
}

QRectF ZBaseScroller::knobRect() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    QRectF knob = QRectF(style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this));
    // The shape decides, not orientation(); a square bar counts as horizontal.
    if (height() > width()) {
        knob.adjust(0.35 * width(), 1, -0.35 * width(), -1);
        knob.translate(1, 0);
        // This overrides the right inset, so only the left one places the knob: in a bar 12 wide
        // it starts at 4.2 + 1 = 5.2 and ends at 9.7.
        knob.setWidth(4.5);
    } else {
        knob.adjust(1, 0.25 * height(), -1, -0.25 * height());
        knob.translate(0, 1);
        knob.setHeight(4.5);
    }
    return knob;
}

void ZBaseScroller::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath knob;
    knob.addRoundedRect(knobRect(), 3, 3);
    painter.fillPath(knob, *ui::HexColor::colorWithHexString(QStringLiteral("#696677")));
}

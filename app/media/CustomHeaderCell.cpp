/*
 * Paints a horizontal header section by section: background, a tint on the pressed section, then
 * the elided title. Mouse press and release change the highlighted index, and each change
 * schedules a viewport repaint, in which paintSection reads it.
 */
#include "media/CustomHeaderCell.h"

#include "uikit/SystemColorManager.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>

#include <cmath>

CustomHeaderCell::CustomHeaderCell(QWidget* parent) : QHeaderView(Qt::Horizontal, parent) {}

void CustomHeaderCell::setOffsetXValue(double offset)
{
    m_offsetXValue = offset;
    viewport()->update();
}

QRectF CustomHeaderCell::adjustedFrameToVerticallyCenterText(const QRectF& frame) const
{
    const QFontMetricsF metrics(font());
    // A negative offset counts as zero; a positive one narrows the title on both sides.
    const double dx = m_offsetXValue > 0 ? m_offsetXValue : 0;
    // With a height of 28, an ascent of 12 and a descent of 3, dy is floor(14 - 9) = 5. The title
    // is drawn top-aligned, so dy alone sets where it starts.
    const double dy = std::floor(frame.height() / 2 - (metrics.ascent() - metrics.descent()));
    return frame.adjusted(dx, dy, -dx, -dy);
}

void CustomHeaderCell::paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const
{
    if (!rect.isValid())
        return;
    painter->save();
    painter->fillRect(rect, SystemColorManager::systemColorManager().viewBG());
    if (logicalIndex == m_highlighted)
        painter->fillRect(rect, QColor::fromRgbF(0, 0, 0, 0.1));
    const QRectF title = adjustedFrameToVerticallyCenterText(rect);
    const QString text = model() ? model()->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString()
                                 : QString();
    painter->setFont(font());
    painter->setPen(palette().color(QPalette::ButtonText));
    painter->drawText(title, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                      QFontMetricsF(font()).elidedText(text, Qt::ElideRight, title.width()));
    painter->restore();
}

void CustomHeaderCell::setHighlighted(int logicalIndex)
{
    if (logicalIndex == m_highlighted)
        return;
    m_highlighted = logicalIndex;
    viewport()->update();
}

void CustomHeaderCell::mousePressEvent(QMouseEvent* event)
{
    QHeaderView::mousePressEvent(event);
    if (event->button() == Qt::LeftButton)
        setHighlighted(logicalIndexAt(event->position().toPoint()));
}

void CustomHeaderCell::mouseReleaseEvent(QMouseEvent* event)
{
    QHeaderView::mouseReleaseEvent(event);
    // No section has the logical index -1, so the tint goes wherever the button is released.
    if (event->button() == Qt::LeftButton)
        setHighlighted(-1);
}

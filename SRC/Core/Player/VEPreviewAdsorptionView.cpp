/*
 * Paints centre lines chosen by a bit mask: the setter stores the mask and asks for a repaint, and
 * paintEvent reads it.
 */
#include "Core/Player/VEPreviewAdsorptionView.h"

#include <QPainter>

VEPreviewAdsorptionView::VEPreviewAdsorptionView(QWidget* parent) : QWidget(parent)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_TranslucentBackground);
}

void VEPreviewAdsorptionView::setAdsorptionOptions(int64_t options)
{
    m_adsorptionOptions = options;
    update();
}

void VEPreviewAdsorptionView::paintEvent(QPaintEvent*)
{
    if (m_adsorptionOptions == 0)
        return;
    QPainter painter(this);
    QPen pen(Qt::red, 1, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    const double w = width();
    const double h = height();
    // The bits are tested separately, so 6 draws both lines; in a 200 by 100 view they cross at
    // (100, 50).
    if (m_adsorptionOptions & 2)
        painter.drawLine(QPointF(0, h / 2), QPointF(w, h / 2));
    if (m_adsorptionOptions & 4)
        painter.drawLine(QPointF(w / 2, 0), QPointF(w / 2, h));
}

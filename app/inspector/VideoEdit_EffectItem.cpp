/*
 * Turns on hover tracking for the shared base of effect rows.
 */
#include "inspector/VideoEdit_EffectItem.h"

VideoEdit_EffectItem::VideoEdit_EffectItem(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_Hover);
}

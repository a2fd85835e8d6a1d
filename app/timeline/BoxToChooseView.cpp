/*
 * Sets up a selection box with a translucent fill and an opaque border in one grey, and lets mouse
 * events pass through it.
 */
#include "timeline/BoxToChooseView.h"

#include "platform/ui/HexColor.h"

BoxToChooseView::BoxToChooseView(QWidget* parent) : BottomLeftView(parent)
{
    setBackgroundColor(ui::HexColor::colorWithHexString(QStringLiteral("#696969"), 0.2).value_or(QColor()));
    setBorderColor(ui::HexColor::colorWithHexString(QStringLiteral("#696969")).value_or(QColor()));
    setBorderWidth(1);
    // Presses over the band reach the layer below.
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

/*
 * Hands ui::PopMenuRow its picture name and the parent, nothing more.
 */
#include "Core/Player/VEBasePopMenuCell.h"

VEBasePopMenuCell::VEBasePopMenuCell(QWidget* parent) : ui::PopMenuRow(QStringLiteral("edit_ic_right_white1"), parent)
{
}

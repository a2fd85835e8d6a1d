/*
 * Hands the platform's row the image name of its check mark.
 */
#include "uikit/BasePopMenuCell.h"

BasePopMenuCell::BasePopMenuCell(QWidget* parent) : ui::PopMenuRow(QStringLiteral("edit_ic_right_white"), parent) {}

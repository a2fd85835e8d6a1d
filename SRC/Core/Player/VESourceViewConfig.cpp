/*
 * Puts a style record back to its starting values; the constructor runs it, and a later call
 * discards every field a host has set.
 */
#include "Core/Player/VESourceViewConfig.h"

#include "Core/Player/VEHexColor.h"

void VESourceViewConfig::initData()
{
    contentEdgeInsets = QMarginsF(30, 30, 30, 30);
    marginEdgeInsets = QMarginsF(2, 2, 2, 2);
    lineWidth = 2;
    lineOptions = 0;
    lineColor = Qt::white;
    antLineColor = QColor();
    isNeedAnchor = false;
    lineNodeType = 1;
    nodeWidth = 30;
    // The fallback spells the same colour as the string.
    nodeColor = VEHexColor::colorWithHexString(QStringLiteral("#C04CF8")).value_or(QColor(0xC0, 0x4C, 0xF8));
    nodeIsDotted = false;
    nodeOuterCircleColor = QColor();
    nodeOuterIsDotted = false;
    nodeImage = QImage();
}

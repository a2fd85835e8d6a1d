#include "uikit/SystemColorManager.h"

#include "platform/ui/HexColor.h"

SystemColorManager& SystemColorManager::systemColorManager()
{
    static SystemColorManager palette;
    return palette;
}

QColor SystemColorManager::mainColor() const
{
    return *ui::HexColor::colorWithHexString(QStringLiteral("#C04CF8"));
}

QColor SystemColorManager::lineColor14() const
{
    return *ui::HexColor::colorWithHexString(QStringLiteral("#696677"));
}

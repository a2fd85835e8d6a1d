/*
 * Two colours are parsed from fixed hex strings, while the highlight is asked of the shared
 * palette at each call, not kept here.
 */
#include "uikit/ThemeColors.h"

#include "platform/ui/HexColor.h"
#include "uikit/SystemColorManager.h"

namespace uikit {

QColor f_windowBackgroundColor()
{
    return *ui::HexColor::colorWithHexString(QStringLiteral("#36353D"));
}

QColor f_alertViewBGColor()
{
    return *ui::HexColor::colorWithHexString(QStringLiteral("#333333"));
}

QColor cellHighlightColor()
{
    return SystemColorManager::systemColorManager().mainColor();
}

} // namespace uikit

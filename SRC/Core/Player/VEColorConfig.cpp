#include "Core/Player/VEColorConfig.h"

#include "Core/Player/VEHexColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QColor rgb(int r, int g, int b, double alpha = 1.0)
{
    QColor c(r, g, b);
    c.setAlphaF(float(alpha));
    return c;
}

QColor hex(const char* text, double alpha = 1.0)
{
    return VEHexColor::colorWithHexString(QString::fromLatin1(text), alpha).value_or(QColor());
}

QColor withAlpha(QColor c, double alpha)
{
    c.setAlphaF(float(alpha));
    return c;
}

} // namespace

VEColorConfig& VEColorConfig::config()
{
    static VEColorConfig shared;
    return shared;
}

bool VEColorConfig::isDarkMode() const
{
    if (!qGuiApp)
        return false;
    // The appearance that best matches: a dark window background.
    return QGuiApplication::palette().color(QPalette::Window).lightness() < 128;
}

QColor VEColorConfig::mainColor() const { return hex("#C04CF8"); }
QColor VEColorConfig::mainBackgroundColor() const { return hex("#171717"); }
QColor VEColorConfig::backgroundColor1() const { return rgb(29, 29, 29); }
QColor VEColorConfig::backgroundColor2() const { return rgb(34, 34, 34); }
QColor VEColorConfig::backgroundColor3() const { return rgb(38, 38, 38); }
QColor VEColorConfig::backgroundColor4() const { return rgb(148, 76, 248); }
QColor VEColorConfig::backgroundColor5() const { return rgb(28, 89, 76); }
QColor VEColorConfig::backgroundColor6() const { return rgb(107, 74, 55); }
QColor VEColorConfig::backgroundColor7() const { return rgb(55, 107, 92); }
QColor VEColorConfig::backgroundColor8() const { return rgb(107, 95, 55); }
QColor VEColorConfig::backgroundColor9() const { return hex("#000000", 0.7); }
QColor VEColorConfig::backgroundColor11() const { return rgb(42, 71, 107); }
QColor VEColorConfig::backgroundColor12() const { return hex("#FF4A68", 0.3); }
QColor VEColorConfig::backgroundColor13() const { return hex("#505050"); }
QColor VEColorConfig::lineColor1() const { return rgb(49, 49, 49); }
QColor VEColorConfig::lineColor2() const { return rgb(255, 255, 255, 0.87); }
QColor VEColorConfig::lineColor3() const { return hex("#944CF8"); }
QColor VEColorConfig::lineColor4() const { return hex("#17E6BC"); }
QColor VEColorConfig::lineColor5() const { return hex("#FF9552"); }
QColor VEColorConfig::lineColor6() const { return hex("#52C8FF"); }
QColor VEColorConfig::lineColor7() const { return hex("#FFDA52"); }
QColor VEColorConfig::lineColor8() const { return hex("#5A27A0"); }
QColor VEColorConfig::lineColor9() const { return hex("#29DBB7"); }
QColor VEColorConfig::lineColor10() const { return hex("#52FFCE"); }
QColor VEColorConfig::lineColor11() const { return hex("#2785FF"); }
QColor VEColorConfig::lineColor12() const { return hex("#FF4A68"); }
QColor VEColorConfig::lineColor13() const { return hex("#363636"); }
QColor VEColorConfig::lineColor14() const { return hex("#696677"); }
QColor VEColorConfig::titleColor1() const { return hex("#FFFFFF"); }
QColor VEColorConfig::titleColor2() const { return hex("#FFBB55"); }
QColor VEColorConfig::titleColor3() const { return rgb(125, 125, 125); }

QColor VEColorConfig::trackSpecialFilterBG() const { return rgb(61, 57, 109); }
QColor VEColorConfig::trackSpecialFilterLine() const { return hex("#766AFF", 1.0); }
QColor VEColorConfig::trackSelectedColor() const { return hex("#2F2F2F"); }
QColor VEColorConfig::progressViewBackgroundColor() const { return withAlpha(titleColor1(), 0.49); }
QColor VEColorConfig::previewAspectTitleColor() const { return withAlpha(titleColor1(), 0.87); }
QColor VEColorConfig::previewAspectTitleBorderColor() const { return withAlpha(titleColor1(), 0.2); }
QColor VEColorConfig::exportNormalColor() const { return withAlpha(titleColor1(), 0.6); }
QColor VEColorConfig::exportHighColor() const { return withAlpha(titleColor1(), 0.87); }

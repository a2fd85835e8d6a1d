#include "uikit/SystemColorManager.h"

#include "platform/ui/HexColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

QColor hex(const char* text)
{
    return *ui::HexColor::colorWithHexString(QString::fromLatin1(text));
}

QColor hex(const char* text, double alpha)
{
    return *ui::HexColor::colorWithHexString(QString::fromLatin1(text), alpha);
}

QColor rgb(int r, int g, int b)
{
    return QColor::fromRgbF(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

SystemColorManager& SystemColorManager::systemColorManager()
{
    static SystemColorManager palette;
    return palette;
}

bool SystemColorManager::isDarkMode() const
{
    const QPalette palette = QGuiApplication::palette();
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor SystemColorManager::mainColor() const { return hex("#C04CF8"); }
QColor SystemColorManager::mainBackgroundColor() const { return hex("#171717"); }
QColor SystemColorManager::backgroundColor1() const { return rgb(29, 29, 29); }
QColor SystemColorManager::backgroundColor2() const { return rgb(34, 34, 34); }
QColor SystemColorManager::backgroundColor3() const { return rgb(38, 38, 38); }
QColor SystemColorManager::backgroundColor4() const { return rgb(148, 76, 248); }
QColor SystemColorManager::backgroundColor5() const { return rgb(28, 89, 76); }
QColor SystemColorManager::backgroundColor6() const { return rgb(107, 74, 55); }
QColor SystemColorManager::backgroundColor7() const { return rgb(55, 107, 92); }
QColor SystemColorManager::backgroundColor8() const { return rgb(107, 95, 55); }
QColor SystemColorManager::backgroundColor9() const { return hex("#000000", 0.7); }
QColor SystemColorManager::backgroundColor11() const { return rgb(42, 71, 107); }
QColor SystemColorManager::backgroundColor12() const { return hex("#FF4A68", 0.3); }
QColor SystemColorManager::backgroundColor13() const { return hex("#505050"); }
QColor SystemColorManager::lineColor1() const { return rgb(49, 49, 49); }
QColor SystemColorManager::lineColor2() const { return QColor::fromRgbF(1, 1, 1, 0.87f); }
QColor SystemColorManager::lineColor3() const { return hex("#944CF8"); }
QColor SystemColorManager::lineColor4() const { return hex("#17E6BC"); }
QColor SystemColorManager::lineColor5() const { return hex("#FF9552"); }
QColor SystemColorManager::lineColor6() const { return hex("#52C8FF"); }
QColor SystemColorManager::lineColor7() const { return hex("#FFDA52"); }
QColor SystemColorManager::lineColor8() const { return hex("#5A27A0"); }
QColor SystemColorManager::lineColor9() const { return hex("#29DBB7"); }
QColor SystemColorManager::lineColor10() const { return hex("#52FFCE"); }
QColor SystemColorManager::lineColor11() const { return hex("#2785FF"); }
QColor SystemColorManager::lineColor12() const { return hex("#FF4A68"); }
QColor SystemColorManager::lineColor13() const { return hex("#363636"); }
QColor SystemColorManager::lineColor14() const { return hex("#696677"); }
QColor SystemColorManager::titleColor1() const { return hex("#FFFFFF"); }
QColor SystemColorManager::titleColor2() const { return hex("#FFBB55"); }
QColor SystemColorManager::titleColor3() const { return rgb(125, 125, 125); }
QColor SystemColorManager::viewBG() const { return backgroundColor2(); }
QColor SystemColorManager::tabbarBG() const { return mainBackgroundColor(); }
QColor SystemColorManager::timelineBG() const { return backgroundColor3(); }
QColor SystemColorManager::timelineLine() const { return lineColor2(); }
QColor SystemColorManager::timelineLableColor() const { return titleColor3(); }
QColor SystemColorManager::trackBG1() const { return backgroundColor1(); }
QColor SystemColorManager::trackBG2() const { return backgroundColor2(); }
QColor SystemColorManager::trackLineBG1() const { return lineColor1(); }
QColor SystemColorManager::trackTimeline() const { return backgroundColor3(); }
QColor SystemColorManager::trackVideoBG() const { return backgroundColor4(); }
QColor SystemColorManager::trackVideoLine() const { return mainColor(); }
QColor SystemColorManager::trackAudioBG() const { return backgroundColor5(); }
QColor SystemColorManager::trackAudioLine() const { return lineColor4(); }
QColor SystemColorManager::trackTextBG() const { return backgroundColor6(); }
QColor SystemColorManager::trackTextLine() const { return lineColor5(); }
QColor SystemColorManager::trackEffectBG() const { return backgroundColor7(); }
QColor SystemColorManager::trackEffectLine() const { return lineColor6(); }
QColor SystemColorManager::trackFilterBG() const { return backgroundColor8(); }
QColor SystemColorManager::trackFilterLine() const { return lineColor7(); }
QColor SystemColorManager::trackSpecialFilterBG() const { return rgb(61, 57, 109); }
QColor SystemColorManager::trackSpecialFilterLine() const { return hex("#766AFF", 1); }
QColor SystemColorManager::trackStickerBG() const { return backgroundColor7(); }
QColor SystemColorManager::trackStickerLine() const { return lineColor10(); }
QColor SystemColorManager::trackPictureBG() const { return backgroundColor11(); }
QColor SystemColorManager::trackPictureLine() const { return lineColor11(); }
QColor SystemColorManager::trackMosaicBG() const { return backgroundColor12(); }
QColor SystemColorManager::trackMosaicLine() const { return lineColor12(); }
QColor SystemColorManager::trackVideoAudioLine() const { return lineColor8(); }
QColor SystemColorManager::trackAudioAudioLine() const { return lineColor9(); }
QColor SystemColorManager::trackTitle() const { return titleColor1(); }
QColor SystemColorManager::trackSpeedBG() const { return backgroundColor9(); }
QColor SystemColorManager::trackSpeedTitle() const { return titleColor2(); }
QColor SystemColorManager::trackSelectedColor() const { return hex("#2F2F2F"); }
QColor SystemColorManager::progressViewBackgroundColor() const { return withAlpha(titleColor1(), 0.49f); }
QColor SystemColorManager::previewAspectTitleColor() const { return withAlpha(titleColor1(), 0.87f); }
QColor SystemColorManager::previewAspectTitleBorderColor() const { return withAlpha(titleColor1(), 0.2f); }
QColor SystemColorManager::popViewBackgroundColor() const { return backgroundColor13(); }
QColor SystemColorManager::exportNormalColor() const { return withAlpha(titleColor1(), 0.6f); }
QColor SystemColorManager::exportHighColor() const { return withAlpha(titleColor1(), 0.87f); }

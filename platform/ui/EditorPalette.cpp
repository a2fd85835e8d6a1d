/*
 * Answers each colour name by building a QColor on the spot, with nothing cached or shared between
 * calls. The numbered and main colours hold most of the literal values, and the names for parts of
 * the editor mostly forward to them, so changing one base colour changes every name that leads to
 * it. The helpers at the top turn hex text, 0 to 255 channels or an existing colour with a new
 * alpha into a QColor. isDarkMode() stands apart: it reads the application's palette and has no
 * effect on the colours.
 */
#include "platform/ui/EditorPalette.h"

#include "platform/ui/HexColor.h"

#include <QGuiApplication>
#include <QPalette>

namespace {

// The optional is dereferenced unchecked, so the text must have 3, 4, 6 or 8 digits after the "#".
// That holds for the literals below and must hold for a new one; text from outside must not come
// through here.
QColor hex(const char* text)
{
    return *ui::HexColor::colorWithHexString(QString::fromLatin1(text));
}

QColor hex(const char* text, double alpha)
{
    return *ui::HexColor::colorWithHexString(QString::fromLatin1(text), alpha);
}

// Takes channels from 0 to 255 and gives an opaque colour: rgb(148, 76, 248) has the same 8-bit
// channels as "#944CF8".
QColor rgb(int r, int g, int b)
{
    return QColor::fromRgbF(r / 255.0f, g / 255.0f, b / 255.0f, 1.0f);
}

// The colour is taken by value, so the caller's own colour keeps its alpha.
QColor withAlpha(QColor color, float alpha)
{
    color.setAlphaF(alpha);
    return color;
}

} // namespace

namespace ui {

bool EditorPalette::isDarkMode() const
{
    // The palette belongs to the application object, so without one the answer is false.
    if (!qGuiApp)
        return false;
    const QPalette palette = QGuiApplication::palette();
    // Lightness is the mean of the largest and smallest channel: a grey of 127 gives about 0.498
    // and counts as dark, a grey of 128 gives about 0.502 and does not.
    return palette.color(QPalette::Window).lightnessF() < 0.5;
}

QColor EditorPalette::mainColor() const { return hex("#C04CF8"); }
QColor EditorPalette::mainBackgroundColor() const { return hex("#171717"); }
QColor EditorPalette::backgroundColor1() const { return rgb(29, 29, 29); }
QColor EditorPalette::backgroundColor2() const { return rgb(34, 34, 34); }
QColor EditorPalette::backgroundColor3() const { return rgb(38, 38, 38); }
QColor EditorPalette::backgroundColor4() const { return rgb(148, 76, 248); }
QColor EditorPalette::backgroundColor5() const { return rgb(28, 89, 76); }
QColor EditorPalette::backgroundColor6() const { return rgb(107, 74, 55); }
QColor EditorPalette::backgroundColor7() const { return rgb(55, 107, 92); }
QColor EditorPalette::backgroundColor8() const { return rgb(107, 95, 55); }
QColor EditorPalette::backgroundColor9() const { return hex("#000000", 0.7); }
QColor EditorPalette::backgroundColor11() const { return rgb(42, 71, 107); }
// The red, green and blue of lineColor12() at 0.3, so whatever is painted beneath shows through.
// The two literals are separate; a new hue has to be set in both.
QColor EditorPalette::backgroundColor12() const { return hex("#FF4A68", 0.3); }
QColor EditorPalette::backgroundColor13() const { return hex("#505050"); }
QColor EditorPalette::lineColor1() const { return rgb(49, 49, 49); }
QColor EditorPalette::lineColor2() const { return QColor::fromRgbF(1, 1, 1, 0.87f); }
QColor EditorPalette::lineColor3() const { return hex("#944CF8"); }
QColor EditorPalette::lineColor4() const { return hex("#17E6BC"); }
QColor EditorPalette::lineColor5() const { return hex("#FF9552"); }
QColor EditorPalette::lineColor6() const { return hex("#52C8FF"); }
QColor EditorPalette::lineColor7() const { return hex("#FFDA52"); }
QColor EditorPalette::lineColor8() const { return hex("#5A27A0"); }
QColor EditorPalette::lineColor9() const { return hex("#29DBB7"); }
QColor EditorPalette::lineColor10() const { return hex("#52FFCE"); }
QColor EditorPalette::lineColor11() const { return hex("#2785FF"); }
QColor EditorPalette::lineColor12() const { return hex("#FF4A68"); }
QColor EditorPalette::lineColor13() const { return hex("#363636"); }
QColor EditorPalette::lineColor14() const { return hex("#696677"); }
QColor EditorPalette::titleColor1() const { return hex("#FFFFFF"); }
QColor EditorPalette::titleColor2() const { return hex("#FFBB55"); }
QColor EditorPalette::titleColor3() const { return rgb(125, 125, 125); }
// From here on the names mostly forward. Check the other users before changing a base colour:
// backgroundColor2(), for one, serves both this and trackBG2().
QColor EditorPalette::viewBG() const { return backgroundColor2(); }
QColor EditorPalette::tabbarBG() const { return mainBackgroundColor(); }
QColor EditorPalette::timelineBG() const { return backgroundColor3(); }
QColor EditorPalette::timelineLine() const { return lineColor2(); }
QColor EditorPalette::timelineLableColor() const { return titleColor3(); }
QColor EditorPalette::trackBG1() const { return backgroundColor1(); }
QColor EditorPalette::trackBG2() const { return backgroundColor2(); }
QColor EditorPalette::trackLineBG1() const { return lineColor1(); }
QColor EditorPalette::trackTimeline() const { return backgroundColor3(); }
QColor EditorPalette::trackVideoBG() const { return backgroundColor4(); }
QColor EditorPalette::trackVideoLine() const { return mainColor(); }
QColor EditorPalette::trackAudioBG() const { return backgroundColor5(); }
QColor EditorPalette::trackAudioLine() const { return lineColor4(); }
QColor EditorPalette::trackTextBG() const { return backgroundColor6(); }
QColor EditorPalette::trackTextLine() const { return lineColor5(); }
QColor EditorPalette::trackEffectBG() const { return backgroundColor7(); }
QColor EditorPalette::trackEffectLine() const { return lineColor6(); }
QColor EditorPalette::trackFilterBG() const { return backgroundColor8(); }
QColor EditorPalette::trackFilterLine() const { return lineColor7(); }
QColor EditorPalette::trackSpecialFilterBG() const { return rgb(61, 57, 109); }
QColor EditorPalette::trackSpecialFilterLine() const { return hex("#766AFF", 1); }
// Shares backgroundColor7() with trackEffectBG(); the two kinds differ only in their line colours.
QColor EditorPalette::trackStickerBG() const { return backgroundColor7(); }
QColor EditorPalette::trackStickerLine() const { return lineColor10(); }
QColor EditorPalette::trackPictureBG() const { return backgroundColor11(); }
QColor EditorPalette::trackPictureLine() const { return lineColor11(); }
QColor EditorPalette::trackMosaicBG() const { return backgroundColor12(); }
QColor EditorPalette::trackMosaicLine() const { return lineColor12(); }
QColor EditorPalette::trackVideoAudioLine() const { return lineColor8(); }
QColor EditorPalette::trackAudioAudioLine() const { return lineColor9(); }
QColor EditorPalette::trackTitle() const { return titleColor1(); }
QColor EditorPalette::trackSpeedBG() const { return backgroundColor9(); }
QColor EditorPalette::trackSpeedTitle() const { return titleColor2(); }
QColor EditorPalette::trackSelectedColor() const { return hex("#2F2F2F"); }
QColor EditorPalette::progressViewBackgroundColor() const { return withAlpha(titleColor1(), 0.49f); }
QColor EditorPalette::previewAspectTitleColor() const { return withAlpha(titleColor1(), 0.87f); }
QColor EditorPalette::previewAspectTitleBorderColor() const { return withAlpha(titleColor1(), 0.2f); }
QColor EditorPalette::popViewBackgroundColor() const { return backgroundColor13(); }
QColor EditorPalette::exportNormalColor() const { return withAlpha(titleColor1(), 0.6f); }
QColor EditorPalette::exportHighColor() const { return withAlpha(titleColor1(), 0.87f); }

} // namespace ui

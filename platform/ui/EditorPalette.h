#pragma once
// The editor's dark theme: a fixed colour for each of a set of names, the
// same in light and dark appearance; every answer is a new value. The
// engine's palette (VEColorConfig) and the application's
// (SystemColorManager) are this theme under their own names.

#include <QColor>

namespace ui {

class EditorPalette {
public:
    QColor mainColor() const;
    QColor mainBackgroundColor() const;
    QColor backgroundColor1() const;
    QColor backgroundColor2() const;
    QColor backgroundColor3() const;
    QColor backgroundColor4() const;
    QColor backgroundColor5() const;
    QColor backgroundColor6() const;
    QColor backgroundColor7() const;
    QColor backgroundColor8() const;
    QColor backgroundColor9() const;
    QColor backgroundColor11() const;
    QColor backgroundColor12() const;
    QColor backgroundColor13() const;
    QColor lineColor1() const;
    QColor lineColor2() const;
    QColor lineColor3() const;
    QColor lineColor4() const;
    QColor lineColor5() const;
    QColor lineColor6() const;
    QColor lineColor7() const;
    QColor lineColor8() const;
    QColor lineColor9() const;
    QColor lineColor10() const;
    QColor lineColor11() const;
    QColor lineColor12() const;
    QColor lineColor13() const;
    QColor lineColor14() const;
    QColor titleColor1() const;
    QColor titleColor2() const;
    QColor titleColor3() const;

    QColor viewBG() const;
    QColor tabbarBG() const;
    QColor timelineBG() const;
    QColor timelineLine() const;
    QColor timelineLableColor() const;
    QColor trackBG1() const;
    QColor trackBG2() const;
    QColor trackLineBG1() const;
    QColor trackTimeline() const;
    QColor trackVideoBG() const;
    QColor trackVideoLine() const;
    QColor trackAudioBG() const;
    QColor trackAudioLine() const;
    QColor trackTextBG() const;
    QColor trackTextLine() const;
    QColor trackEffectBG() const;
    QColor trackEffectLine() const;
    QColor trackFilterBG() const;
    QColor trackFilterLine() const;
    QColor trackSpecialFilterBG() const;
    QColor trackSpecialFilterLine() const;
    QColor trackStickerBG() const;
    QColor trackStickerLine() const;
    QColor trackPictureBG() const;
    QColor trackPictureLine() const;
    QColor trackMosaicBG() const;
    QColor trackMosaicLine() const;
    QColor trackVideoAudioLine() const;
    QColor trackAudioAudioLine() const;
    QColor trackTitle() const;
    QColor trackSpeedBG() const;
    QColor trackSpeedTitle() const;
    QColor trackSelectedColor() const;
    QColor progressViewBackgroundColor() const;
    QColor previewAspectTitleColor() const;
    QColor previewAspectTitleBorderColor() const;
    QColor popViewBackgroundColor() const;
    QColor exportNormalColor() const;
    QColor exportHighColor() const;

    // True when the application's palette is dark: its window colour has a
    // lightness below one half (never without an application).
    bool isDarkMode() const;

protected:
    EditorPalette() = default;
};

} // namespace ui

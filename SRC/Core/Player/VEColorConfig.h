#pragma once
// The engine's own palette: its editor window, tool bars, timeline and
// context menus take their colours from here. The colours are fixed, the
// same in light and dark appearance. The base colours can be written but
// keep answering their fixed value; backgroundColor10, titleColor4 and
// titleColor5 answer what was last written (an invalid colour at first).

#include <QColor>

class VEColorConfig {
public:
    static VEColorConfig& config();

    // Whether the application's appearance is the dark one.
    bool isDarkMode() const;

    // ---- Base colours ----------------------------------------------------------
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
    QColor backgroundColor10() const { return m_backgroundColor10; }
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
    QColor titleColor4() const { return m_titleColor4; }
    QColor titleColor5() const { return m_titleColor5; }

    // Written values of the fixed colours are accepted and not answered.
    void setMainColor(const QColor&) {}
    void setMainBackgroundColor(const QColor&) {}
    void setBackgroundColor1(const QColor&) {}
    void setBackgroundColor2(const QColor&) {}
    void setBackgroundColor3(const QColor&) {}
    void setBackgroundColor4(const QColor&) {}
    void setBackgroundColor5(const QColor&) {}
    void setBackgroundColor6(const QColor&) {}
    void setBackgroundColor7(const QColor&) {}
    void setBackgroundColor8(const QColor&) {}
    void setBackgroundColor9(const QColor&) {}
    void setBackgroundColor10(const QColor& c) { m_backgroundColor10 = c; }
    void setBackgroundColor11(const QColor&) {}
    void setBackgroundColor12(const QColor&) {}
    void setBackgroundColor13(const QColor&) {}
    void setLineColor1(const QColor&) {}
    void setLineColor2(const QColor&) {}
    void setLineColor3(const QColor&) {}
    void setLineColor4(const QColor&) {}
    void setLineColor5(const QColor&) {}
    void setLineColor6(const QColor&) {}
    void setLineColor7(const QColor&) {}
    void setLineColor8(const QColor&) {}
    void setLineColor9(const QColor&) {}
    void setLineColor10(const QColor&) {}
    void setLineColor11(const QColor&) {}
    void setLineColor12(const QColor&) {}
    void setLineColor13(const QColor&) {}
    void setLineColor14(const QColor&) {}
    void setTitleColor1(const QColor&) {}
    void setTitleColor2(const QColor&) {}
    void setTitleColor3(const QColor&) {}
    void setTitleColor4(const QColor& c) { m_titleColor4 = c; }
    void setTitleColor5(const QColor& c) { m_titleColor5 = c; }

    // ---- Role colours ------------------------------------------------------------
    QColor viewBG() const { return backgroundColor2(); }
    QColor tabbarBG() const { return mainBackgroundColor(); }
    QColor timelineBG() const { return backgroundColor3(); }
    QColor timelineLine() const { return lineColor2(); }
    QColor timelineLableColor() const { return titleColor3(); }
    QColor trackBG1() const { return backgroundColor1(); }
    QColor trackBG2() const { return backgroundColor2(); }
    QColor trackLineBG1() const { return lineColor1(); }
    QColor trackTimeline() const { return backgroundColor3(); }
    QColor trackVideoBG() const { return backgroundColor4(); }
    QColor trackVideoLine() const { return mainColor(); }
    QColor trackAudioBG() const { return backgroundColor5(); }
    QColor trackAudioLine() const { return lineColor4(); }
    QColor trackTextBG() const { return backgroundColor6(); }
    QColor trackTextLine() const { return lineColor5(); }
    QColor trackEffectBG() const { return backgroundColor7(); }
    QColor trackEffectLine() const { return lineColor6(); }
    QColor trackFilterBG() const { return backgroundColor8(); }
    QColor trackFilterLine() const { return lineColor7(); }
    QColor trackSpecialFilterBG() const;
    QColor trackSpecialFilterLine() const;
    QColor trackTitle() const { return titleColor1(); }
    QColor trackSpeedBG() const { return backgroundColor9(); }
    QColor trackSpeedTitle() const { return titleColor2(); }
    QColor trackVideoAudioLine() const { return lineColor8(); }
    QColor trackAudioAudioLine() const { return lineColor9(); }
    QColor trackStickerBG() const { return backgroundColor7(); }
    QColor trackStickerLine() const { return lineColor10(); }
    QColor trackPictureBG() const { return backgroundColor11(); }
    QColor trackPictureLine() const { return lineColor11(); }
    QColor trackMosaicBG() const { return backgroundColor12(); }
    QColor trackMosaicLine() const { return lineColor12(); }
    QColor trackSelectedColor() const;
    QColor popViewBackgroundColor() const { return backgroundColor13(); }
    QColor progressViewBackgroundColor() const;
    QColor previewAspectTitleColor() const;
    QColor previewAspectTitleBorderColor() const;
    QColor exportNormalColor() const;
    QColor exportHighColor() const;
    // Nothing sets these: always an invalid colour.
    QColor trackTimelineBG() const { return {}; }
    QColor trackLine1() const { return {}; }

private:
    VEColorConfig() = default;

    QColor m_backgroundColor10;
    QColor m_titleColor4;
    QColor m_titleColor5;
};

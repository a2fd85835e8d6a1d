#pragma once
// The engine's own font table: each role is a face of SF Pro Text at a size
// in points, or the system font at that size where the face is not installed.

#include <QFont>
#include <QString>

class VEFontConfig {
public:
    static VEFontConfig& config();

    QFont title1() const { return fontNamed("SFProText-Bold", 13); }
    QFont title2() const { return fontNamed("SFProText-Bold", 12); }
    QFont title3() const { return fontNamed("SFProText-Bold", 11); }
    QFont title4() const { return fontNamed("SFProText-Medium", 13); }
    QFont title5() const { return fontNamed("SFProText-Medium", 12); }
    QFont title6() const { return fontNamed("SFProText-Medium", 11); }
    QFont subTitle1() const { return fontNamed("SFProText-Regular", 13); }
    QFont subTitle2() const { return fontNamed("SFProText-Regular", 12); }
    QFont subTitle3() const { return fontNamed("SFProText-Regular", 11); }

    // The face by its PostScript name ("SFProText-Medium": family "SF Pro
    // Text", style "Medium"), or the system font, at `points`.
    static QFont fontNamed(const char* faceName, double points);

private:
    VEFontConfig() = default;
};

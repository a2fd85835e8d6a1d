/*
 * Resolves a face name to an installed font, or to the system font at the same size.
 */
#include "Core/Player/VEFontConfig.h"

#include <QFontDatabase>
#include <QStringList>

VEFontConfig& VEFontConfig::config()
{
    static VEFontConfig shared;
    return shared;
}

QFont VEFontConfig::fontNamed(const char* faceName, double points)
{
    const QString face = QString::fromLatin1(faceName);
    // The first dash splits the name: "SFProText-Bold" gives "SFProText" and "Bold"; with no dash
    // the style is empty.
    const int dash = face.indexOf(QLatin1Char('-'));
    const QString style = dash >= 0 ? face.mid(dash + 1) : QString();
    QString family = dash >= 0 ? face.left(dash) : face;
    // "SFProText" is the family "SF Pro Text".
    if (family == QLatin1String("SFProText"))
        family = QStringLiteral("SF Pro Text");
    if (QFontDatabase::families().contains(family) && QFontDatabase::styles(family).contains(style)) {
        QFont font = QFontDatabase::font(family, style, int(points));
        // The database call takes whole points, so the exact size is set afterwards; 12.5 would
        // otherwise stay 12.
        font.setPointSizeF(points);
        return font;
    }
    QFont font = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    font.setPointSizeF(points);
    return font;
}

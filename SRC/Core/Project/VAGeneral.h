#pragma once
// Colour and time texts of the engine's property lists.

#include <QColor>
#include <QLatin1StringView>
#include <QSizeF>
#include <QString>

class VAGeneral {
public:
    // "#RRGGBB" or "#RRGGBBAA" (also "0X..." or bare digits, any case,
    // surrounding blanks allowed); an invalid colour when fewer than six digits.
    static QColor colorWithHexString(const QString& text);
    // "#RRGGBB"; empty for an invalid colour.
    static QString hexStringWithColor(const QColor& color);
    // "#RRGGBBAA"; empty for an invalid colour.
    static QString hexStringWithAlphaColor(const QColor& color);
    // The same text, made in place for a file's writer: a large project
    // writes a colour of every clip, and a string made and let go for each.
    struct ColorText {
        char text[48];
        qsizetype size = 0;
        QLatin1StringView view() const { return QLatin1StringView(text, size); }
    };
    static ColorText hexTextWithAlphaColor(const QColor& color);
    // Two upper-case hex digits of component × 255, truncated.
    static QString colorStringWithValue(double component);
    // Upper-case hex digits without leading zeros.
    static QString getHexByDecimal(int64_t value);

    // "HH:MM:SS.t" with tenths, which can reach 10.
    static QString timeStringWithSeconds(double seconds);
    // `format` filled with hours, minutes, seconds and tenths.
    static QString timeIntervalToString(float seconds, const QString& format);

    // (w, w / a) when b > a, else (a × h, h).
    static QSizeF fetchFitRectWithSize(const QSizeF& size, double originalAspect, double nowAspect);
};

/*
 * Converts between hex text and QColor in both directions. Reading goes through parse(), which
 * picks the layout by digit count alone and leaves each channel to colorComponentFrom(); writing
 * goes through formatColor(), which rounds each channel to a byte. Because parse() does not check
 * the digits themselves, isValidHexString() is the stricter test, for six-digit text only.
 */
#include "platform/ui/HexColor.h"

#include <QRandomGenerator>

#include <cmath>

namespace ui {

namespace {

QString normalized(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char('#'));
    return digits.toUpper();
}

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || (c >= QLatin1Char('A') && c <= QLatin1Char('F')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f'));
}

std::optional<QColor> parse(const QString& text, std::optional<double> alphaOverride)
{
    const QString s = normalized(text);
    double a = 1, r = 0, g = 0, b = 0;
    // Only the length decides: "#8F00" has four digits, so alpha is 0x88 / 255, about 0.53, red is
    // 1, and green and blue are 0. "GG0000" still gives a colour, with red read as 0.
    switch (s.size()) {
    case 3:
        r = HexColor::colorComponentFrom(s, 0, 1);
        g = HexColor::colorComponentFrom(s, 1, 1);
        b = HexColor::colorComponentFrom(s, 2, 1);
        break;
    case 4:
        a = HexColor::colorComponentFrom(s, 0, 1);
        r = HexColor::colorComponentFrom(s, 1, 1);
        g = HexColor::colorComponentFrom(s, 2, 1);
        b = HexColor::colorComponentFrom(s, 3, 1);
        break;
    case 6:
        r = HexColor::colorComponentFrom(s, 0, 2);
        g = HexColor::colorComponentFrom(s, 2, 2);
        b = HexColor::colorComponentFrom(s, 4, 2);
        break;
    case 8:
        a = HexColor::colorComponentFrom(s, 0, 2);
        r = HexColor::colorComponentFrom(s, 2, 2);
        g = HexColor::colorComponentFrom(s, 4, 2);
        b = HexColor::colorComponentFrom(s, 6, 2);
        break;
    default:
        return std::nullopt;
    }
    if (alphaOverride)
        a = *alphaOverride;
    // For an alpha outside 0 to 1 Qt returns an invalid colour, so a filled optional can still
    // hold one.
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

} // namespace

std::optional<QColor> HexColor::colorWithHexString(const QString& text)
{
    return parse(text, std::nullopt);
}

std::optional<QColor> HexColor::colorWithHexString(const QString& text, double alpha)
{
    return parse(text, alpha);
}

double HexColor::colorComponentFrom(const QString& text, int start, int length)
{
    QString slice = text.mid(start, length);
    // Doubling makes one digit span the full range: "F" becomes "FF" and gives 1, where 15 / 255
    // would be nearly black.
    if (length != 2)
        slice = slice + slice;
    bool ok = false;
    const uint value = slice.toUInt(&ok, 16);
    return ok ? value / 255.0 : 0.0;
}

bool HexColor::isValidHexString(const QString& text)
{
    QString s = text;
    s.remove(QLatin1Char('#'));
    if (s.size() != 6)
        return false;
    for (QChar c : s)
        if (!isHexDigit(c))
            return false;
    return true;
}

QColor HexColor::appendAlpha(const QColor& color, float alpha)
{
    QColor c = color;
    c.setAlphaF(alpha);
    return c;
}

QColor HexColor::arc4randomColor()
{
    QRandomGenerator* random = QRandomGenerator::global();
    const float r = (random->generate() % 255) / 255.0f;
    const float g = (random->generate() % 255) / 255.0f;
    const float b = (random->generate() % 255) / 255.0f;
    return QColor::fromRgbF(r, g, b, 1.0f);
}

namespace {

// Channel x 255 in single precision, halves away from zero.
int channelByte(float value)
{
    return int(std::lround(std::clamp(value * 255.0f, 0.0f, 255.0f)));
}

QString formatColor(const QColor& color, bool withAlpha)
{
    float r = color.redF(), g = color.greenF(), b = color.blueF();
    // CMYK colours are turned to RGB; the others are read as they are.
    if (color.spec() == QColor::Cmyk) {
        // Each ink and the black both darken: no cyan, full magenta and yellow and a black of 0.2
        // give red 0.8 and no green or blue, written "#CC0000".
        const float k = color.blackF();
        r = (1 - color.cyanF()) * (1 - k);
        g = (1 - color.magentaF()) * (1 - k);
        b = (1 - color.yellowF()) * (1 - k);
    }
    // Padding to two digits keeps the length fixed: 10 becomes "0A", not "A".
    const auto two = [](int v) { return QStringLiteral("%1").arg(v, 2, 16, QLatin1Char('0')).toUpper(); };
    QString text = QStringLiteral("#");
    // Alpha goes first, the order parse() expects of eight digits.
    if (withAlpha)
        text += two(channelByte(color.alphaF()));
    return text + two(channelByte(r)) + two(channelByte(g)) + two(channelByte(b));
}

} // namespace

QString HexColor::hexStringWithColor(const std::optional<QColor>& color)
{
    // A default-constructed QColor is invalid and is treated like an empty optional.
    if (!color || !color->isValid())
        return QStringLiteral("#000000");
    return formatColor(*color, false);
}

QString HexColor::hexStringWithColor(const std::optional<QColor>& color, bool withAlpha)
{
    if (!color || !color->isValid())
        return QStringLiteral("#00000000");
    return formatColor(*color, withAlpha);
}

} // namespace ui

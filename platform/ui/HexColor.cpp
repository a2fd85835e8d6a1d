#include "platform/ui/HexColor.h"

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

} // namespace ui

#include "Core/Project/VAGeneral.h"

#include "platform/foundation/TextHelpers.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdio>

QColor VAGeneral::colorWithHexString(const QString& text)
{
    // The form colours are written in ("#RRGGBB", "#RRGGBBAA"), read in
    // place: every clip of a project holds some, and the spelled-out reading
    // below makes five texts for each. It gives the same colour for them.
    {
        const qsizetype from = !text.isEmpty() && text[0] == QLatin1Char('#') ? 1 : 0;
        const qsizetype digits = text.size() - from;
        int values[4] = {0, 0, 0, 0};
        bool plain = digits >= 6;
        for (qsizetype i = 0; plain && i < digits; ++i) {
            const int v = foundation::hexDigit(text[from + i]);
            plain = v >= 0;
            if (i < 8)
                values[i / 2] = values[i / 2] * 16 + std::max(v, 0);
        }
        if (plain) {
            const int alpha = digits == 8 ? values[3] : 255;
            return QColor::fromRgbF(values[0] / 255.0f, values[1] / 255.0f, values[2] / 255.0f, alpha / 255.0f);
        }
    }
    QString s = text.trimmed().toUpper();
    if (s.size() < 6)
        return {};
    if (s.startsWith(QLatin1String("0X")))
        s.remove(0, 2);
    if (s.startsWith(QLatin1Char('#')))
        s.remove(0, 1);
    if (s.size() < 6)
        return {};
    // A pair that is not hexadecimal reads as 0, as the scanner it stands for did.
    auto pair = [&](int at) {
        bool ok = false;
        const int v = s.mid(at, 2).toInt(&ok, 16);
        return ok ? v : 0;
    };
    const int alpha = s.size() == 8 ? pair(6) : 255;
    return QColor::fromRgbF(pair(0) / 255.0f, pair(2) / 255.0f, pair(4) / 255.0f, alpha / 255.0f);
}

QString VAGeneral::getHexByDecimal(int64_t value)
{
    // Nine digits at most, as the original conversion produced.
    QString digits = QString::number(static_cast<qulonglong>(value) & 0xFFFFFFFFFULL, 16).toUpper();
    return digits;
}

namespace {

// A component's digits as colorStringWithValue gives them, put at `out`;
// past them. A project writes several colours of every clip: made in place,
// without a text for each digit run and each join.
char* putColorDigits(char* out, double component)
{
    double scaled = component * 255.0;
    if (!std::isfinite(scaled) || scaled < 0)
        scaled = 0;
    if (scaled > 0xFFFFFFFFF)
        scaled = 0xFFFFFFFFF;
    // Nine digits at most, as getHexByDecimal gives.
    const uint64_t value = static_cast<uint64_t>(static_cast<int64_t>(scaled)) & 0xFFFFFFFFFULL;
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, value, 16).ptr;
    if (end - digits < 2)
        *out++ = '0';
    for (const char* p = digits; p < end; ++p)
        *out++ = *p >= 'a' ? char(*p - 'a' + 'A') : *p;
    return out;
}

// "#" and the red, green and blue digits of `color`, put at `out`; past them.
char* putRgbDigits(char* out, const QColor& color)
{
    const QColor rgb = color.toRgb();
    *out++ = '#';
    return putColorDigits(putColorDigits(putColorDigits(out, rgb.redF()), rgb.greenF()), rgb.blueF());
}

} // namespace

QString VAGeneral::colorStringWithValue(double component)
{
    char text[16];
    return QString::fromLatin1(text, putColorDigits(text, component) - text);
}

QString VAGeneral::hexStringWithColor(const QColor& color)
{
    if (!color.isValid())
        return {};
    char text[48];
    return QString::fromLatin1(text, putRgbDigits(text, color) - text);
}

QString VAGeneral::hexStringWithAlphaColor(const QColor& color)
{
    if (!color.isValid())
        return {};
    return QString(hexTextWithAlphaColor(color).view());
}

VAGeneral::ColorText VAGeneral::hexTextWithAlphaColor(const QColor& color)
{
    ColorText out;
    if (color.isValid())
        out.size = putColorDigits(putRgbDigits(out.text, color), color.alphaF()) - out.text;
    return out;
}

QString VAGeneral::timeStringWithSeconds(double seconds)
{
    const float s = static_cast<float>(seconds);
    if (!std::isfinite(s))
        return QStringLiteral("00:00:00.0");
    const long long whole = static_cast<long long>(std::trunc(std::clamp(s, -9.2e18f, 9.2e18f)));
    const float fraction = (s - static_cast<float>(whole)) * 100.0f;
    const long long tenths = std::llround(fraction / 10.0f);
    char buffer[96];
    std::snprintf(buffer, sizeof buffer, "%02lld:%02lld:%02lld.%lld", whole / 3600, (whole % 3600) / 60, whole % 60,
                  tenths);
    return QString::fromLatin1(buffer);
}

QString VAGeneral::timeIntervalToString(float seconds, const QString& format)
{
    if (!std::isfinite(seconds))
        seconds = 0;
    const long long whole = static_cast<long long>(std::trunc(std::clamp(seconds, -9.2e18f, 9.2e18f)));
    const float fraction = (seconds - static_cast<float>(whole)) * 100.0f;
    const long long tenths = std::llround(fraction / 10.0f);
    // The format is the engine's own ("%02zi:%02zi:%02zi.%zi"); fill its four
    // integer fields in order.
    QString out;
    const long long values[4] = {whole / 3600, (whole % 3600) / 60, whole % 60, tenths};
    int next = 0;
    for (int i = 0; i < format.size(); ++i) {
        if (format[i] != QLatin1Char('%') || i + 1 >= format.size()) {
            out += format[i];
            continue;
        }
        int j = i + 1;
        QString flags;
        while (j < format.size() && (format[j].isDigit() || format[j] == QLatin1Char('0')))
            flags += format[j++];
        while (j < format.size() && QStringLiteral("zlhqjt").contains(format[j]))
            ++j;
        if (j < format.size() && (format[j] == QLatin1Char('i') || format[j] == QLatin1Char('d')
                                  || format[j] == QLatin1Char('u'))) {
            const long long v = next < 4 ? values[next++] : 0;
            const int width = flags.toInt();
            out += flags.startsWith(QLatin1Char('0')) ? QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'))
                                                      : QStringLiteral("%1").arg(v, width);
            i = j;
        } else if (j < format.size() && format[j] == QLatin1Char('%')) {
            out += QLatin1Char('%');
            i = j;
        } else {
            out += format[i];
        }
    }
    return out;
}

QSizeF VAGeneral::fetchFitRectWithSize(const QSizeF& size, double originalAspect, double nowAspect)
{
    if (nowAspect > originalAspect)
        return {size.width(), originalAspect != 0 ? size.width() / originalAspect : 0};
    return {originalAspect * size.height(), size.height()};
}

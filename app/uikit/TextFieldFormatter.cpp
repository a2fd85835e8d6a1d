/*
 * Decides, keystroke by keystroke, whether a numeric field may hold a text, and reads whole or
 * decimal numbers from the start of a text. validate passes the input to isPartialStringValid,
 * which checks the characters first and then takes the number from leadingInteger to compare it
 * with the bounds. Until numbers only is switched on, every text passes.
 */
#include "uikit/TextFieldFormatter.h"

#include <QRegularExpression>

TextFieldFormatter::TextFieldFormatter(QObject* parent) : QValidator(parent) {}

// Negative numbers are built downwards from 0, so the lowest 64-bit value can be reached without
// overflow. onlyInteger tells whether the scan reached the end of the text: "12" gives 12 and
// true, "12.5" gives 12 and false.
qint64 TextFieldFormatter::leadingInteger(const QString& text, bool* onlyInteger)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == QLatin1Char('-') || text[i] == QLatin1Char('+'))) {
        negative = text[i] == QLatin1Char('-');
        ++i;
    }
    const qint64 limit = negative ? std::numeric_limits<qint64>::min() : std::numeric_limits<qint64>::max();
    qint64 value = 0;
    bool saturated = false;
    for (; i < text.size() && text[i] >= QLatin1Char('0') && text[i] <= QLatin1Char('9'); ++i) {
        const int digit = text[i].unicode() - u'0';
        // The remaining digits are still stepped over after saturation, so onlyInteger stays right
        // for overlong numbers.
        if (saturated)
            continue;
        // Tested before multiplying, because signed overflow is undefined. With 922337203685477580
        // read so far, a next digit 7 still fits and an 8 saturates.
        if (!negative && value > (std::numeric_limits<qint64>::max() - digit) / 10) {
            saturated = true;
            value = limit;
        } else if (negative && value < (std::numeric_limits<qint64>::min() + digit) / 10) {
            saturated = true;
            value = limit;
        } else {
            value = value * 10 + (negative ? -digit : digit);
        }
    }
    if (onlyInteger)
        *onlyInteger = i == text.size();
    return value;
}

double TextFieldFormatter::leadingDouble(const QString& text)
{
    const QString t = text.trimmed();
    qsizetype end = 0;
    bool digits = false, point = false;
    if (end < t.size() && (t[end] == QLatin1Char('-') || t[end] == QLatin1Char('+')))
        ++end;
    for (; end < t.size(); ++end) {
        if (t[end].isDigit())
            digits = true;
        else if (t[end] == QLatin1Char('.') && !point)
            point = true;
        else
            break;
    }
    // Without a digit, a lone sign or point gives 0. "1.2.3" stops at the second point and gives
    // 1.2.
    return digits ? t.left(end).toDouble() : 0.0;
}

bool TextFieldFormatter::isPartialStringValid(const QString& text) const
{
    if (text.isEmpty() || !isOnlyNumber_)
        return true;
    QString characters;
    // Characters given by the caller replace the point; they are not added to it.
    const QString extra = specialChart_.isEmpty() ? QStringLiteral(".") : specialChart_;
    for (const QChar c : extra) {
        // The caller's characters stand for themselves inside the class.
        if (c == QLatin1Char(']') || c == QLatin1Char('\\') || c == QLatin1Char('^') || c == QLatin1Char('-')
            || c == QLatin1Char('['))
            characters += QLatin1Char('\\');
        characters += c;
    }
    const QRegularExpression pattern(QStringLiteral("^[0123456789%1]*$").arg(characters));
    if (!pattern.match(text).hasMatch())
        return false;
    bool onlyInteger = false;
    const qint64 value = leadingInteger(text, &onlyInteger);
    if (value >= minValue_ && value <= maxValue_)
        return true;
    // A text still being typed (a sign and digits only) passes when more
    // digits can bring it into the bounds: "5" on its way to "50" with a
    // minimum of 10.
    if (!onlyInteger)
        return false;
    const bool negative = text.trimmed().startsWith(QLatin1Char('-'));
    // Adding 1 before the negation and again after it keeps the lowest 64-bit value from
    // overflowing.
    const quint64 magnitude = negative ? quint64(-(value + 1)) + 1 : quint64(value);
    quint64 scale = 1;
    // Each pass adds one digit and tests the span of numbers then reachable. For "5" with bounds
    // 10 to 50, one more digit gives 50 to 59, which touches 50, so the text passes; with a
    // maximum of 40 no span fits.
    for (int k = 1; k <= 18; ++k) {
        scale *= 10;
        if (magnitude > std::numeric_limits<quint64>::max() / scale)
            break;
        const quint64 lo = magnitude * scale;
        const quint64 hi = lo + (scale - 1);
        if (hi > quint64(std::numeric_limits<qint64>::max()))
            break;
        const qint64 a = negative ? -qint64(hi) : qint64(lo);
        // For negative numbers the span is mirrored: "-5" with one more digit covers -59 to -50.
        const qint64 b = negative ? -qint64(lo) : qint64(hi);
        if (b >= minValue_ && a <= maxValue_)
            return true;
    }
    return false;
}

QValidator::State TextFieldFormatter::validate(QString& input, int&) const
{
    // Intermediate is not used, so a number still short of the minimum also counts as Acceptable.
    return isPartialStringValid(input) ? Acceptable : Invalid;
}

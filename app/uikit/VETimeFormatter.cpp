/*
 * Converts between a whole number and a time text by moving digits, with no arithmetic on units:
 * 1234 becomes "00:00:12:34" and reads back as 1234. A pair such as 75 seconds is therefore not
 * refused here; VETimeTextField checks the ranges.
 */
#include "uikit/VETimeFormatter.h"

VETimeFormatter::VETimeFormatter(QObject* parent) : QValidator(parent)
{
    cf_commonInit();
}

void VETimeFormatter::cf_commonInit()
{
    formatString_ = QStringLiteral("00:00:00:00");
    validCharacterSet_ = QStringLiteral("0123456789:");
}

std::optional<QString> VETimeFormatter::stringForObjectValue(qint64 value) const
{
    if (formatString_.isEmpty())
        return std::nullopt;
    QString result = formatString_;
    // Zero shows as empty text, a negative number as the bare template.
    if (value <= 0)
        return value == 0 ? QString() : result;
    // The four pairs hold eight digits; more show as the largest time.
    value = std::min<qint64>(value, 99999999);
    const QString digits = QString::number(value);
    if (digits.size() == 1) {
        result[result.size() - 1] = digits[0];
        return result;
    }
    // Pair positions from the right: frames, seconds, minutes, hours.
    static const int pairStart[] = {9, 6, 3, 0};
    qint64 rest = value;
    qsizetype left = digits.size();
    // Takes two digits per pass from the right. 12345 writes 45, then 23, then the single 1,
    // giving "00:01:23:45".
    for (int pair = 0; pair < 4 && left > 0; ++pair) {
        const int start = pairStart[pair];
        // A template too short for this pair ends the filling.
        if (start + 1 >= result.size())
            break;
        const int two = int(rest % 100);
        if (left >= 2) {
            result[start] = QChar(u'0' + two / 10);
            result[start + 1] = QChar(u'0' + two % 10);
            left -= 2;
        } else {
            // One digit left over fills the second place of the next pair.
            result[start + 1] = QChar(u'0' + two % 10);
            left = 0;
        }
        rest /= 100;
    }
    return result;
}

// "00:01:23:45" becomes "00012345" and so 12345; the leading zeros add nothing.
qint64 VETimeFormatter::getObjectValue(const QString& text)
{
    QString digits = text;
    digits.remove(QLatin1Char(':')).remove(QLatin1Char(';'));
    qint64 value = 0;
    qsizetype i = 0;
    while (i < digits.size() && digits[i].isSpace())
        ++i;
    bool negative = false;
    if (i < digits.size() && (digits[i] == QLatin1Char('-') || digits[i] == QLatin1Char('+'))) {
        negative = digits[i] == QLatin1Char('-');
        ++i;
    }
    for (; i < digits.size() && digits[i] >= QLatin1Char('0') && digits[i] <= QLatin1Char('9'); ++i) {
        // Stops while there is still room for any digit, so an overlong text keeps the digits read
        // so far instead of overflowing.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (digits[i].unicode() - u'0');
    }
    return negative ? -value : value;
}

bool VETimeFormatter::isPartialStringValid(const QString& text) const
{
    // Only characters are checked, not their places, so a half-typed "1:2:" passes.
    for (const QChar c : text) {
        if (!validCharacterSet_.contains(c))
            return false;
    }
    return true;
}

QValidator::State VETimeFormatter::validate(QString& input, int&) const
{
    return isPartialStringValid(input) ? Acceptable : Invalid;
}

/*
 * Turns property-list values into numbers, flags, texts and collections, with 0, false or empty
 * for what cannot be read. The QVariant readers do the conversion. The readers by key first ask
 * the dictionary for a number in place and fall back to the QVariant reader when there is none, as
 * for a text. Both routes share the same range helpers, so a change to one rule belongs in those
 * helpers.
 */
#include "Core/Project/VEPlistValue.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>

namespace veplist {

namespace {

// Booleans count as numbers, so true reads as 1 through doubleValue.
bool isNumeric(const QVariant& value)
{
    switch (value.typeId()) {
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return true;
    default:
        return false;
    }
}

// The leading number of a text, as Foundation's text-to-number reading takes
// it: leading blanks skipped, trailing garbage ignored.
double leadingNumber(const QString& text)
{
    // Characters outside Latin-1 do not survive as digits, so the scan below stops at them.
    const QByteArray bytes = text.trimmed().toLatin1();
    int end = 0;
    const int size = bytes.size();
    if (end < size && (bytes[end] == '+' || bytes[end] == '-'))
        ++end;
    bool digits = false;
    while (end < size && std::isdigit(static_cast<unsigned char>(bytes[end]))) {
        ++end;
        digits = true;
    }
    if (end < size && bytes[end] == '.') {
        ++end;
        while (end < size && std::isdigit(static_cast<unsigned char>(bytes[end]))) {
            ++end;
            digits = true;
        }
    }
    // A lone sign or point is no number and gives 0.
    if (!digits)
        return 0;
    if (end < size && (bytes[end] == 'e' || bytes[end] == 'E')) {
        int exp = end + 1;
        if (exp < size && (bytes[exp] == '+' || bytes[exp] == '-'))
            ++exp;
        if (exp < size && std::isdigit(static_cast<unsigned char>(bytes[exp]))) {
            while (exp < size && std::isdigit(static_cast<unsigned char>(bytes[exp])))
                ++exp;
            end = exp;
        }
    }
    bool ok = false;
    const double number = bytes.left(end).toDouble(&ok);
    // An overflowing text such as "1e999" fails the conversion and gives 0.
    return ok ? number : 0;
}

template <typename T>
T clampedInteger(double number)
{
    if (!std::isfinite(number))
        return 0;
    // Truncation is toward zero, so -7.9 becomes -7.
    number = std::trunc(number);
    if (number <= static_cast<double>(std::numeric_limits<T>::min()))
        return std::numeric_limits<T>::min();
    // The comparison must include equality: the largest int64_t rounds up to 2 to the power 63 as
    // a double, and casting that value back would overflow.
    if (number >= static_cast<double>(std::numeric_limits<T>::max()))
        return std::numeric_limits<T>::max();
    return static_cast<T>(number);
}

} // namespace

double doubleValue(const QVariant& value)
{
    double number = 0;
    if (isNumeric(value))
        number = value.toDouble();
    else if (value.typeId() == QMetaType::QString)
        number = leadingNumber(value.toString());
    return std::isfinite(number) ? number : 0;
}

namespace {

// A double as a single-precision value; 0 for what it cannot hold.
float floatOf(double number)
{
    if (!std::isfinite(number))
        return 0;
    // Checked before the cast, whose result is undefined out of range. Too large a value becomes 0
    // here and is not clamped: 1e39 reads as 0.
    if (number > std::numeric_limits<float>::max() || number < -std::numeric_limits<float>::max())
        return 0;
    return static_cast<float>(number);
}

} // namespace

float floatValue(const QVariant& value)
{
    return floatOf(doubleValue(value));
}

int32_t intValue(const QVariant& value)
{
    // Integers are clamped without passing through a double: 5000000000 gives 2147483647.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return static_cast<int32_t>(std::clamp<qlonglong>(value.toLongLong(), INT32_MIN, INT32_MAX));
    return clampedInteger<int32_t>(doubleValue(value));
}

int64_t int64Value(const QVariant& value)
{
    // Returned directly because a double holds integers exactly only up to 2 to the power 53;
    // larger ones would lose their last digits.
    if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
        return value.toLongLong();
    return clampedInteger<int64_t>(doubleValue(value));
}

bool boolValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    if (isNumeric(value))
        return doubleValue(value) != 0;
    if (value.typeId() != QMetaType::QString)
        return false;
    const QString text = value.toString().trimmed();
    // Skips one sign and the leading zeros, then judges by the next character alone. "007" is true
    // through its 7, "-0" runs out of text and is false, and "0.5" stops at the point and is
    // false, although the number 0.5 is true.
    int i = 0;
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-')))
        ++i;
    while (i < text.size() && text[i] == QLatin1Char('0'))
        ++i;
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return c == QLatin1Char('Y') || c == QLatin1Char('y') || c == QLatin1Char('T') || c == QLatin1Char('t')
        || (c >= QLatin1Char('1') && c <= QLatin1Char('9'));
}

QString stringValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QString)
        return value.toString();
    return {};
}

std::optional<QVariantMap> mapValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantMap)
        return value.toMap();
    return std::nullopt;
}

QVariantList listValue(const QVariant& value)
{
    if (value.typeId() == QMetaType::QVariantList)
        return value.toList();
    return {};
}

namespace {

using Number = foundation::PlistDictView::Number;

// A number read in place as `doubleValue` reads its value.
double doubleOf(const Number& number)
{
    if (number.kind == Number::Integer)
        return double(number.integer);
    return number.kind == Number::Real && std::isfinite(number.real) ? number.real : 0;
}

} // namespace

bool boolAt(const foundation::PlistDictView& d, const char* key)
{
    Number number;
    // No number in place: the value is fetched and judged by boolValue, which also understands
    // texts.
    if (!d.numberInPlace(QLatin1String(key), number))
        return boolValue(valueAt(d, key));
    return doubleOf(number) != 0;
}

float floatAt(const foundation::PlistDictView& d, const char* key)
{
    Number number;
    if (!d.numberInPlace(QLatin1String(key), number))
        return floatValue(valueAt(d, key));
    return floatOf(doubleOf(number));
}

int32_t intAt(const foundation::PlistDictView& d, const char* key)
{
    Number number;
    if (!d.numberInPlace(QLatin1String(key), number))
        return intValue(valueAt(d, key));
    // Integers skip the double here as well, as in intValue, so both routes clamp alike.
    if (number.kind == Number::Integer)
        return static_cast<int32_t>(std::clamp<qint64>(number.integer, INT32_MIN, INT32_MAX));
    return clampedInteger<int32_t>(doubleOf(number));
}

int64_t int64At(const foundation::PlistDictView& d, const char* key)
{
    Number number;
    if (!d.numberInPlace(QLatin1String(key), number))
        return int64Value(valueAt(d, key));
    if (number.kind == Number::Integer)
        return number.integer;
    return clampedInteger<int64_t>(doubleOf(number));
}

} // namespace veplist

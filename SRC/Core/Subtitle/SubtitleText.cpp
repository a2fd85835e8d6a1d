#include "Core/Subtitle/SubtitleText.h"

#include "platform/foundation/FileUtils.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <vector>

namespace subtitletext {

namespace {

bool startsWith(const QByteArray& bytes, std::initializer_list<unsigned char> prefix)
{
    if (bytes.size() < static_cast<qsizetype>(prefix.size()))
        return false;
    qsizetype i = 0;
    for (unsigned char c : prefix)
        if (static_cast<unsigned char>(bytes[i++]) != c)
            return false;
    return true;
}

std::optional<QString> decodeWith(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// Decodes through ICU's converter of the given charset name.
std::optional<QString> decodeWithIcu(const char* charset, QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(charset, &status), ucnv_close);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    if (bytes.size() > std::numeric_limits<int32_t>::max() / 2)
        return std::nullopt;
    const int32_t length = static_cast<int32_t>(bytes.size());
    std::vector<UChar> out(static_cast<size_t>(length) * 2 + 16);
    status = U_ZERO_ERROR;
    const int32_t written = ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
                                          bytes.data(), length, &status);
    if (U_FAILURE(status) || written < 0)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(out.data()), written);
}

} // namespace

std::optional<QString> decodeDetectingEncoding(const QByteArray& bytes)
{
    if (startsWith(bytes, {0xEF, 0xBB, 0xBF}))
        return decodeWith(QStringConverter::Utf8, QByteArrayView(bytes).sliced(3));
    if (startsWith(bytes, {0xFF, 0xFE, 0x00, 0x00}))
        return decodeWith(QStringConverter::Utf32LE, QByteArrayView(bytes).sliced(4));
    if (startsWith(bytes, {0x00, 0x00, 0xFE, 0xFF}))
        return decodeWith(QStringConverter::Utf32BE, QByteArrayView(bytes).sliced(4));
    if (startsWith(bytes, {0xFF, 0xFE}))
        return decodeWith(QStringConverter::Utf16LE, QByteArrayView(bytes).sliced(2));
    if (startsWith(bytes, {0xFE, 0xFF}))
        return decodeWith(QStringConverter::Utf16BE, QByteArrayView(bytes).sliced(2));
    if (auto utf8 = decodeWith(QStringConverter::Utf8, bytes))
        return utf8;

    // Not Unicode with a mark and not UTF-8: ask ICU which legacy charset the
    // bytes most likely are in.
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_FAILURE(status) || !detector || bytes.size() > std::numeric_limits<int32_t>::max())
        return std::nullopt;
    ucsdet_setText(detector.get(), bytes.constData(), static_cast<int32_t>(bytes.size()), &status);
    const UCharsetMatch* match = ucsdet_detect(detector.get(), &status);
    if (U_SUCCESS(status) && match) {
        const char* name = ucsdet_getName(match, &status);
        if (U_SUCCESS(status) && name)
            if (auto text = decodeWithIcu(name, bytes))
                return text;
    }
    // Every byte is a character in Latin-1, so a text always results.
    return QString::fromLatin1(bytes);
}

std::optional<QString> readTextDetectingEncoding(const QString& path)
{
    const std::optional<QByteArray> bytes = foundation::readRegularFile(path, kMaxFileBytes);
    if (!bytes)
        return std::nullopt;
    return decodeDetectingEncoding(*bytes);
}

std::optional<QString> readUtf8Text(const QString& path)
{
    const std::optional<QByteArray> bytes = foundation::readRegularFile(path, kMaxFileBytes);
    if (!bytes)
        return std::nullopt;
    QByteArrayView view(*bytes);
    if (startsWith(*bytes, {0xEF, 0xBB, 0xBF}))
        view = view.sliced(3);
    return decodeWith(QStringConverter::Utf8, view);
}

QString normalizedLineEnds(const QString& text)
{
    QString result;
    result.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\r') {
            result.append(u'\n');
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                ++i;
        } else {
            result.append(c);
        }
    }
    return result;
}

QStringList splitLines(const QString& text)
{
    return normalizedLineEnds(text).split(u'\n');
}

namespace {

qsizetype skipBlanks(QStringView text)
{
    qsizetype i = 0;
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == u'\n' || text[i] == u'\r'))
        ++i;
    return i;
}

} // namespace

int64_t leadingInteger(QStringView text)
{
    qsizetype i = skipBlanks(text);
    bool negative = false;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        negative = text[i++] == u'-';
    // Accumulated as a negative number so the most negative value fits.
    int64_t value = 0;
    bool clamped = false;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        const int digit = text[i].unicode() - u'0';
        if (clamped)
            continue;
        if (value < (std::numeric_limits<int64_t>::min() + digit) / 10) {
            clamped = true;
            value = std::numeric_limits<int64_t>::min();
            continue;
        }
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == std::numeric_limits<int64_t>::min())
        return std::numeric_limits<int64_t>::max();
    return -value;
}

double decimalValue(QStringView text)
{
    const qsizetype start = skipBlanks(text);
    // Only the characters a decimal number can hold reach strtod, so neither
    // "inf", "nan" nor hexadecimal forms are read.
    QByteArray number;
    qsizetype i = start;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        number.append(static_cast<char>(text[i++].unicode()));
    bool digits = false;
    for (; i < text.size() && text[i].isDigit() && text[i].unicode() < 128; ++i, digits = true)
        number.append(static_cast<char>(text[i].unicode()));
    if (i < text.size() && text[i] == u'.') {
        number.append('.');
        for (++i; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i, digits = true)
            number.append(static_cast<char>(text[i].unicode()));
    }
    if (!digits)
        return 0;
    if (i < text.size() && (text[i] == u'e' || text[i] == u'E')) {
        QByteArray exponent("e");
        qsizetype j = i + 1;
        if (j < text.size() && (text[j] == u'+' || text[j] == u'-'))
            exponent.append(static_cast<char>(text[j++].unicode()));
        bool expDigits = false;
        for (; j < text.size() && text[j] >= u'0' && text[j] <= u'9' && exponent.size() < 8; ++j, expDigits = true)
            exponent.append(static_cast<char>(text[j].unicode()));
        if (expDigits)
            number.append(exponent);
    }
    const double value = std::strtod(number.constData(), nullptr);
    return std::isfinite(value) ? value : 0;
}

double clockTime(QStringView text)
{
    const QList<QStringView> parts = text.split(u':');
    if (parts.size() == 2)
        return static_cast<double>(leadingInteger(parts[0])) * 60 + decimalValue(parts[1]);
    if (parts.size() == 3)
        return static_cast<double>(leadingInteger(parts[0])) * 3600 + static_cast<double>(leadingInteger(parts[1])) * 60
            + decimalValue(parts[2]);
    return 0;
}

int64_t wholeMilliseconds(double seconds)
{
    // Up to 999:59:59.999, the most the two-digit-hour and the ASS fields
    // are meant to hold; anything beyond (an open LRC end) prints as that.
    constexpr double kMax = 999.0 * 3600 * 1000 + 59 * 60 * 1000 + 59 * 1000 + 999;
    if (!(seconds > 0))
        return 0;
    const double ms = std::round(seconds * 1000);
    return ms > kMax ? static_cast<int64_t>(kMax) : static_cast<int64_t>(ms);
}

QString assTime(double seconds)
{
    const int64_t ms = wholeMilliseconds(seconds);
    return QString::asprintf("%d:%02d:%02d.%03d", static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                             static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
}

QString srtTime(double seconds)
{
    const int64_t ms = wholeMilliseconds(seconds);
    return QString::asprintf("%02d:%02d:%02d,%03d", static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                             static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
}

QString lrcTime(double seconds)
{
    // Hundredths, rounded from the whole milliseconds, so 59.999 s becomes
    // 01:0.00 rather than 00:60.00.
    const int64_t cs = (wholeMilliseconds(seconds) + 5) / 10;
    return QString::asprintf("%02d:%d.%02d", static_cast<int>(cs / 6000), static_cast<int>(cs / 100 % 60),
                             static_cast<int>(cs % 100));
}

QString withLineBreaks(const QString& text, const QString& lineBreak, bool dropEmptyLines)
{
    if (!text.contains(u'\r') && !text.contains(u'\n'))
        return text;
    QStringList lines = splitLines(text);
    if (dropEmptyLines)
        lines.removeIf([](const QString& line) { return line.trimmed().isEmpty(); });
    return lines.join(lineBreak);
}

} // namespace subtitletext

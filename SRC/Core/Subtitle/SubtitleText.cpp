#include "Core/Subtitle/SubtitleText.h"

#include "platform/foundation/FileUtils.h"

#include <QStringDecoder>

#include <unicode/ucnv.h>
#include <unicode/ucsdet.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>
#include <string_view>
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

// Decodes through ICU's converter of the given charset name; none when the
// bytes are not valid in it (a byte sequence it does not define, or one
// without a character), so a wrong guess is never papered over.
std::optional<QString> decodeWithIcu(const char* charset, QByteArrayView bytes)
{
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UConverter, void (*)(UConverter*)> converter(ucnv_open(charset, &status), ucnv_close);
    if (U_FAILURE(status) || !converter)
        return std::nullopt;
    ucnv_setToUCallBack(converter.get(), UCNV_TO_U_CALLBACK_STOP, nullptr, nullptr, nullptr, &status);
    if (U_FAILURE(status) || bytes.size() > std::numeric_limits<int32_t>::max() / 2)
        return std::nullopt;
    const int32_t length = static_cast<int32_t>(bytes.size());
    std::vector<UChar> out(static_cast<size_t>(length) * 2 + 16);
    const int32_t written = ucnv_toUChars(converter.get(), out.data(), static_cast<int32_t>(out.size()),
                                          bytes.data(), length, &status);
    if (U_FAILURE(status) || written < 0)
        return std::nullopt;
    return QString(reinterpret_cast<const QChar*>(out.data()), written);
}

// UTF-16 without a byte-order mark, told by where the zero bytes fall: the
// digits, times and line ends of a subtitle file are ASCII, whose other byte
// is zero. Text with zero bytes is never taken for UTF-8.
std::optional<QStringConverter::Encoding> unmarkedUtf16(const QByteArray& bytes)
{
    if (bytes.size() < 4 || bytes.size() % 2 != 0)
        return std::nullopt;
    qsizetype evenZeros = 0, oddZeros = 0;
    for (qsizetype i = 0; i + 1 < bytes.size(); i += 2) {
        evenZeros += bytes[i] == 0;
        oddZeros += bytes[i + 1] == 0;
    }
    const qsizetype pairs = bytes.size() / 2;
    if (oddZeros * 4 >= pairs && evenZeros * 8 <= oddZeros)
        return QStringConverter::Utf16LE;
    if (evenZeros * 4 >= pairs && oddZeros * 8 <= evenZeros)
        return QStringConverter::Utf16BE;
    return std::nullopt;
}

// The legacy East Asian encodings users' subtitle files come in, in the
// order that breaks a tie. `common` tells whether a two-byte character of
// the encoding lies in its block of frequent characters (the first level of
// GB2312 hanzi, Big5's frequent characters, Japanese kana and first-level
// kanji, Korean hangul).
struct EastAsian {
    const char* charset;
    bool (*common)(unsigned char lead, unsigned char trail);
    bool halfWidthKana = false; // 0xA1-0xDF stand alone
};

const EastAsian kEastAsian[] = {
    {"GB18030", [](unsigned char l, unsigned char t) { return l >= 0xB0 && l <= 0xD7 && t >= 0xA1 && t <= 0xFE; }},
    {"Big5", [](unsigned char l, unsigned char t) {
         return l >= 0xA4 && l <= 0xC6 && ((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE));
     }},
    {"Shift_JIS", [](unsigned char l, unsigned char t) {
         return (l == 0x82 && t >= 0x9F && t <= 0xF1) || (l == 0x83 && t >= 0x40 && t <= 0x96) ||
                (l >= 0x88 && l <= 0x98 && t >= 0x40);
     },
     true},
    {"EUC-JP", [](unsigned char l, unsigned char t) {
         return (l == 0xA4 || l == 0xA5 || (l >= 0xB0 && l <= 0xCF)) && t >= 0xA1 && t <= 0xFE;
     }},
    {"EUC-KR", [](unsigned char l, unsigned char t) { return l >= 0xB0 && l <= 0xC8 && t >= 0xA1 && t <= 0xFE; }},
};

// The share of the non-ASCII bytes that form frequent characters when the
// bytes are read as pairs of that encoding (single bytes above 0x7F, such as
// half-width katakana, count as not frequent).
double commonShare(const EastAsian& encoding, const QByteArray& bytes)
{
    qsizetype high = 0, common = 0;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80)
            continue;
        ++high;
        if (i + 1 < bytes.size()) {
            const auto trail = static_cast<unsigned char>(bytes[i + 1]);
            if (trail >= 0x40 && !(encoding.halfWidthKana && lead >= 0xA1 && lead <= 0xDF)) {
                ++high;
                common += encoding.common(lead, trail) ? 2 : 0;
                ++i;
            }
        }
    }
    return high > 0 ? double(common) / double(high) : 0;
}

// Single-byte charsets, which decode any bytes: a last resort after the
// multi-byte readings.
bool isSingleByte(std::string_view charset)
{
    return charset.starts_with("ISO-8859") || charset.starts_with("windows-") || charset.starts_with("KOI8");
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
    if (const auto utf16 = unmarkedUtf16(bytes))
        if (auto text = decodeWith(*utf16, bytes))
            return text;
    if (auto utf8 = decodeWith(QStringConverter::Utf8, bytes))
        return utf8;

    // A legacy encoding. The East Asian ones are tried first: of those that
    // decode the bytes without a fault, the one whose characters are most
    // often frequent ones wins (ties in the table's order), provided at
    // least half the bytes above ASCII form frequent characters. Western
    // text seldom decodes in them at all and then as rare characters, while
    // short Chinese text is often a valid Latin text too.
    const EastAsian* best = nullptr;
    double bestShare = 0;
    std::optional<QString> bestText;
    for (const EastAsian& encoding : kEastAsian) {
        const double share = commonShare(encoding, bytes);
        if (share < 0.5 || share <= bestShare)
            continue;
        if (auto text = decodeWithIcu(encoding.charset, bytes)) {
            best = &encoding;
            bestShare = share;
            bestText = std::move(text);
        }
    }
    if (best)
        return bestText;

    // Otherwise the single-byte charset ICU's detector ranks first (its
    // statistics tell Western, Cyrillic and Greek text apart).
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<UCharsetDetector, void (*)(UCharsetDetector*)> detector(ucsdet_open(&status), ucsdet_close);
    if (U_SUCCESS(status) && detector && bytes.size() <= std::numeric_limits<int32_t>::max()) {
        ucsdet_setText(detector.get(), bytes.constData(), static_cast<int32_t>(bytes.size()), &status);
        int32_t count = 0;
        const UCharsetMatch** matches = ucsdet_detectAll(detector.get(), &count, &status);
        for (int32_t i = 0; U_SUCCESS(status) && matches && i < count; ++i) {
            const char* name = ucsdet_getName(matches[i], &status);
            if (U_SUCCESS(status) && name && isSingleByte(name))
                if (auto text = decodeWithIcu(name, bytes))
                    return text;
        }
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
    // Hundredths, the format's own field: every ASS reader takes the digits
    // after the point as centiseconds, so "2.500" would read as 7 s. Rounded
    // from the whole milliseconds and kept within the hour field's range.
    const int64_t cs = std::min((wholeMilliseconds(seconds) + 5) / 10, wholeMilliseconds(1e12) / 10);
    return QString::asprintf("%d:%02d:%02d.%02d", static_cast<int>(cs / 360000), static_cast<int>(cs / 6000 % 60),
                             static_cast<int>(cs / 100 % 60), static_cast<int>(cs % 100));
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

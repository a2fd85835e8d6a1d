/*
 * Text helpers for percent escapes, Base64, hexadecimal, MD5, e-mail syntax, free names and null
 * filtering. The functions are stateless and independent, apart from thin wrappers that share a
 * few workers: base64Value serves both Base64 decoders, hexDigit serves the hex functions and
 * percentDecode. Several jobs come in a strict form that returns nothing on bad input and a
 * lenient form that carries on, so the choice of function decides how errors show.
 */
#include "platform/foundation/TextHelpers.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QStringEncoder>
#include <QVariantList>
#include <QVariantMap>

namespace foundation {

namespace {

// Gives the 6-bit value of a Base64 character, or -1 for others, including '=' and white space.
// dataFromBase64String skips those, while decodeBase64WithString handles them itself.
int base64Value(char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

QString encodeBase64(const QByteArray& data)
{
    return QString::fromLatin1(data.toBase64());
}

QByteArray encodeBytes(const QString& text, QStringConverter::Encoding encoding)
{
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

// Gathers the bytes first and decodes them at the end, because one character can span several
// escapes: "%C3%A9" is a single é in UTF-8. A '+' stays a plus sign. Cut-off or non-hex escapes
// such as "%4" or "%G1" give nothing.
std::optional<QString> percentDecode(const QString& text, QStringConverter::Encoding encoding)
{
    const QByteArray raw = text.toUtf8();
    QByteArray bytes;
    bytes.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '%') {
            bytes.append(raw[i]);
            continue;
        }
        if (i + 2 >= raw.size())
            return std::nullopt;
        const int hi = hexDigit(QChar(raw[i + 1]));
        const int lo = hexDigit(QChar(raw[i + 2]));
        if (hi < 0 || lo < 0)
            return std::nullopt;
        bytes.append(char(hi * 16 + lo));
        i += 2;
    }
    // Stateless makes a sequence cut off at the end count as an error instead of being kept for a
    // later call.
    QStringDecoder decoder(encoding, QStringConverter::Flag::Stateless);
    // The decoding happens in this conversion to QString, so hasError has to be asked afterwards.
    QString result = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return result;
}

} // namespace

QString URLEncode(const QString& text)
{
    return URLEncodeUsingEncoding(text, QStringConverter::Utf8);
}

// The encoding decides which bytes are escaped: é becomes "%C3%A9" in UTF-8 and "%E9" in Latin-1.
// Decode with the same one.
QString URLEncodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    // Only the unreserved characters stay: every reserved one is escaped too,
    // so the result is safe as a query value or a path component.
    return QString::fromLatin1(encodeBytes(text, encoding).toPercentEncoding());
}

std::optional<QString> URLDecode(const QString& text)
{
    return URLDecodeUsingEncoding(text, QStringConverter::Utf8);
}

std::optional<QString> URLDecodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    return percentDecode(text, encoding);
}

// Leaves the URL delimiters alone, so a whole address keeps its structure: "a b?c" gives
// "a%20b?c", where URLEncode gives "a%20b%3Fc". A percent sign is escaped, so text that is already
// encoded gets encoded twice.
QString UTF8Encode(const QString& text)
{
    return QString::fromLatin1(text.toUtf8().toPercentEncoding(QByteArrayLiteral(":/?#[]@!$&'()*+,;=")));
}

// Unlike URLDecode this reports no failure; bytes that are not valid UTF-8 become replacement
// characters.
QString UTF8Decode(const QString& text)
{
    return QString::fromUtf8(QByteArray::fromPercentEncoding(text.toUtf8()));
}

// Gives 32 lowercase hex digits of the UTF-8 bytes. Empty text gives nothing rather than the hash
// of no bytes.
std::optional<QString> MD5String(const QString& text)
{
    if (text.isEmpty())
        return std::nullopt;
    return QString::fromLatin1(QCryptographicHash::hash(text.toUtf8(), QCryptographicHash::Md5).toHex());
}

QString base64EncodeString(const QString& text)
{
    return encodeBase64WithData(text.toUtf8()).value_or(QString());
}

// Text that is not valid Base64 comes back unchanged, so the result does not tell whether decoding
// took place.
QString base64DecodeString(const QString& text)
{
    const auto data = decodeBase64WithString(text);
    if (!data)
        return text;
    return QString::fromUtf8(*data);
}

// Lenient decoder: whatever is outside the alphabet, '=' included, is skipped. Bits are collected
// six at a time and a byte is taken once eight are there; leftovers are dropped. "TWE=" gives 18
// bits, so the two bytes "Ma" and two unused bits. Old bits may shift out of the accumulator,
// since just the low ones are read.
QByteArray dataFromBase64String(const QString& text)
{
    const QByteArray ascii = text.toLatin1();
    QByteArray out;
    out.reserve(ascii.size() * 3 / 4 + 3);
    quint32 accumulator = 0;
    int bits = 0;
    for (const char c : ascii) {
        const int v = base64Value(c);
        if (v < 0)
            continue;
        accumulator = (accumulator << 6) | quint32(v);
        bits += 6;
        if (bits >= 8) {
            bits -= 8;
            out.append(char((accumulator >> bits) & 0xFF));
        }
    }
    return out;
}

// Breaks the text into lines of 64 characters with CRLF between them and none at the end. For 100
// bytes the 136 characters become lines of 64, 64 and 8.
QString base64EncodedString(const QByteArray& data)
{
    const QString flat = encodeBase64(data);
    QString out;
    out.reserve(flat.size() + flat.size() / 64 * 2);
    for (qsizetype i = 0; i < flat.size(); i += 64) {
        if (i > 0)
            out += QStringLiteral("\r\n");
        out += flat.mid(i, 64);
    }
    return out;
}

std::optional<QString> encodeBase64WithBytes(const char* bytes, qsizetype length)
{
    if (!bytes || length <= 0)
        return std::nullopt;
    return encodeBase64(QByteArray(bytes, length));
}

std::optional<QString> encodeBase64WithData(const QByteArray& data)
{
    return encodeBase64WithBytes(data.constData(), data.size());
}

// Strict decoder: takes ASCII white space between characters, but refuses foreign characters,
// misplaced padding and a lone last character. Padding may be left out altogether, but once begun
// it must complete the group: "TQ" and "TQ==" decode, "TQ=" does not.
std::optional<QByteArray> decodeBase64WithString(const QString& text)
{
    // Has to precede the narrowing to char below, which would otherwise turn U+0141 into a valid
    // 'A'.
    for (const QChar c : text) {
        if (c.unicode() > 0x7F)
            return std::nullopt;
    }
    QByteArray out;
    quint32 accumulator = 0;
    int inGroup = 0;
    bool padding = false;
    // The whole bytes of a group of two or three characters.
    const auto flushPartial = [&] {
        // Shifts as if the missing characters were zeros: by 12 bits for two characters, by 6 for
        // three. "TWE" then yields 'M' and 'a'. It reads inGroup, so it must run before padding is
        // counted into it.
        const quint32 bits = accumulator << (6 * (4 - inGroup));
        out.append(char((bits >> 16) & 0xFF));
        if (inGroup == 3)
            out.append(char((bits >> 8) & 0xFF));
    };
    for (const QChar qc : text) {
        const char c = char(qc.unicode());
        if (c == '\t' || c == '\n' || c == '\f' || c == '\r' || c == ' ')
            continue;
        if (c == '=') {
            // Padding ends a group of at least two characters.
            if (!padding) {
                if (inGroup < 2)
                    return std::nullopt;
                flushPartial();
                padding = true;
            } else if (inGroup == 0) {
                return std::nullopt;
            }
            // Padding counts as positions in the group, and a full group returns to 0. A further
            // '=' then meets the inGroup == 0 test and is refused, as in "TQ===".
            if (++inGroup > 4)
                return std::nullopt;
            if (inGroup == 4)
                inGroup = 0;
            continue;
        }
        const int v = base64Value(c);
        if (v < 0 || padding)
            return std::nullopt;
        accumulator = (accumulator << 6) | quint32(v);
        ++inGroup;
        if (inGroup == 4) {
            out.append(char((accumulator >> 16) & 0xFF));
            out.append(char((accumulator >> 8) & 0xFF));
            out.append(char(accumulator & 0xFF));
            accumulator = 0;
            inGroup = 0;
        }
    }
    if (padding)
        return inGroup == 0 ? std::optional<QByteArray>(out) : std::nullopt;
    // A single character carries six bits, too few for a byte.
    if (inGroup == 1)
        return std::nullopt;
    // A last group without its padding still gives its whole bytes.
    if (inGroup >= 2)
        flushPartial();
    return out;
}

bool isValidEmail(const QString& text)
{
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("[A-Z0-9a-z._%+-]+@([A-Za-z0-9-]+\\.)+[A-Za-z]{2,}")));
    return pattern.match(text).hasMatch();
}

// A character that is not a hex digit counts as 0 but still takes a place, so "1G" gives 16.
// Unsigned arithmetic lets longer text wrap to its last 16 digits, and sixteen F's come out as -1.
qint64 valueWithHexString(const QString& text)
{
    quint64 value = 0;
    for (const QChar c : text)
        value = value * 16u + quint64(valueWithHexChar(QString(c)));
    return qint64(value);
}

int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    return -1;
}

qint64 hexValue(const QString& text)
{
    return valueWithHexString(text);
}

int valueWithHexChar(const QString& oneCharacter)
{
    if (oneCharacter.size() != 1)
        return 0;
    return std::max(0, hexDigit(oneCharacter.at(0)));
}

// Clamping keeps the index inside the 16 digits: 20 gives "F" and -3 gives "0".
QString hexCharWithValue(qint64 value)
{
    const qint64 v = std::clamp<qint64>(value, 0, 15);
    return QString(QChar("0123456789ABCDEF"[v]));
}

QString hexStringWithValue(qint64 value)
{
    if (value <= 0)
        return QStringLiteral("0");
    return QString::number(value, 16).toUpper();
}

// Writes each UTF-16 unit with at least two digits: a newline gives "0A", but U+20AC gives four.
// baseString reads pairs, so units up to 0xFF are the ones it restores.
QString hexString(const QString& text)
{
    QString out;
    for (const QChar c : text) {
        QString digits = hexStringWithValue(c.unicode());
        if (digits.size() == 1)
            digits.prepend(QLatin1Char('0'));
        out += digits;
    }
    return out;
}

// Turns each pair of digits into one character; an odd last digit is ignored.
QString baseString(const QString& text)
{
    QString out;
    for (qsizetype i = 0; i + 1 < text.size(); i += 2)
        out += QChar(char16_t(hexValue(text.mid(i, 2)) & 0xFF));
    return out;
}

// Returns the name itself if it is free, else the lowest free number from 1 up. With "Clip 2.mov"
// taken, the old number is removed and "Clip 1.mov" is tried first. The comparison is
// case-sensitive.
QString validNameForContents(const QString& name, const QStringList& names, const std::optional<QString>& separator)
{
    if (!names.contains(name))
        return name;
    const QString sep = separator.value_or(QStringLiteral(" "));
    const QFileInfo info(name);
    const QString extension = info.suffix();
    QString base = extension.isEmpty() ? name : name.left(name.size() - extension.size() - 1);
    if (!sep.isEmpty()) {
        // The split is at the first separator, and the number is removed if nothing but digits
        // follows. "My Clip 2" therefore keeps its whole base and becomes "My Clip 2 1".
        const qsizetype at = base.indexOf(sep);
        if (at >= 0) {
            static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
            const QString rest = base.mid(at + sep.size());
            if (!rest.isEmpty() && digits.match(rest).hasMatch())
                base = base.left(at);
        }
    }
    for (qint64 n = 1;; ++n) {
        QString candidate = base + sep + QString::number(n);
        if (!extension.isEmpty())
            candidate += QLatin1Char('.') + extension;
        if (!names.contains(candidate))
            return candidate;
    }
}

// True for a variant holding nullptr; an invalid, empty QVariant does not count.
bool isNSNULL(const QVariant& value)
{
    return value.metaType() == QMetaType::fromType<std::nullptr_t>();
}

// Removes nulls from lists and maps at whatever depth. A null passed in directly is returned as it
// is, because the test is made on elements, and a container that loses its whole content stays as
// an empty one.
QVariant filterNullObject(const QVariant& value)
{
    if (value.metaType() == QMetaType::fromType<QVariantList>()) {
        QVariantList out;
        for (const QVariant& element : value.toList()) {
            if (!isNSNULL(element))
                out.append(filterNullObject(element));
        }
        return out;
    }
    if (value.metaType() == QMetaType::fromType<QVariantMap>()) {
        QVariantMap out;
        const QVariantMap map = value.toMap();
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!isNSNULL(it.value()))
                out.insert(it.key(), filterNullObject(it.value()));
        }
        return out;
    }
    return value;
}

} // namespace foundation

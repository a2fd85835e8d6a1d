#pragma once
// Text, data and value helpers shared by the engine and the application:
// percent escapes, MD5 keys, Base64, e-mail checks, hexadecimal texts, the
// unique-name rule and the removal of null markers from decoded JSON.

#include <QByteArray>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace foundation {

// Percent escapes. URLEncode escapes everything but letters, digits and
// "-._~"; UTF8Encode escapes only what may not stand in a URL, so reserved
// characters such as "/" and "?" stay.
QString URLEncode(const QString& text);
QString URLEncodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding);
// Nothing when an escape is malformed or the bytes do not decode.
std::optional<QString> URLDecode(const QString& text);
std::optional<QString> URLDecodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding);
QString UTF8Encode(const QString& text);
QString UTF8Decode(const QString& text);

// 32 lower-case hexadecimal digits of the MD5 digest of the text's UTF-8
// bytes (every byte, NULs included); nothing for the empty text.
std::optional<QString> MD5String(const QString& text);

// Base64 (RFC 4648 alphabet).
QString base64EncodeString(const QString& text);
// The decoded text, or the text itself when it does not decode.
QString base64DecodeString(const QString& text);
// Lenient: every character outside the alphabet ("=" included) is skipped.
QByteArray dataFromBase64String(const QString& text);
// With "=" padding, in lines of 64 characters separated by CR LF.
QString base64EncodedString(const QByteArray& data);
// With "=" padding and no line breaks; nothing for no bytes.
std::optional<QString> encodeBase64WithBytes(const char* bytes, qsizetype length);
std::optional<QString> encodeBase64WithData(const QByteArray& data);
// Strict: white space is skipped, any other stray character, misplaced
// padding or non-ASCII text gives nothing.
std::optional<QByteArray> decodeBase64WithString(const QString& text);

// True when the whole text is one address: local part, "@", dot-separated
// labels, and a last label of at least two letters.
bool isValidEmail(const QString& text);

// Hexadecimal texts. The readers never fail: a character that is not a
// hexadecimal digit counts as 0 and long texts wrap around (computed in
// unsigned 64-bit, returned as the signed value).
// A hexadecimal digit's value, either case; −1 for any other character.
int hexDigit(QChar c);
qint64 valueWithHexString(const QString& text);
qint64 hexValue(const QString& text);
int valueWithHexChar(const QString& oneCharacter);
QString hexCharWithValue(qint64 value);
// Upper case without leading zeros; "0" for 0 and for negative values.
QString hexStringWithValue(qint64 value);
// Each UTF-16 unit as at least two upper-case hexadecimal digits.
QString hexString(const QString& text);
// The reverse of hexString for two-digit groups; a last odd digit is ignored.
QString baseString(const QString& text);

// The unique-name rule: `name` itself when `names` lacks it, otherwise the
// base (a trailing "<separator><digits>" dropped) followed by the separator,
// the first free number and the extension. The separator defaults to a space.
QString validNameForContents(const QString& name, const QStringList& names,
                             const std::optional<QString>& separator = std::nullopt);

// True for the null marker of decoded JSON (a QVariant holding nullptr).
bool isNSNULL(const QVariant& value);
// Lists and maps copied at every depth without their null markers (a map
// entry goes when its value is one); any other value is returned as it is.
QVariant filterNullObject(const QVariant& value);

} // namespace foundation

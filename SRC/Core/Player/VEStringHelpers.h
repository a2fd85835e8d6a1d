#pragma once
// The engine's text operations: colour to hex text, URL and percent escapes,
// MD5 keys, the e-mail test, hexadecimal numbers and texts, and unique names
// for a list of names. They front the shared helpers of the platform layer;
// where the engine's rule is narrower (MD5 of the text up to a NUL, a last
// address label of two to four letters) the difference is kept here.

#include <QColor>
#include <QString>
#include <QStringConverter>
#include <QStringList>

#include <optional>

class VEStringHelpers {
public:
    // "#RRGGBB"; "#000000" for no colour.
    static QString hexStringWithColor(const std::optional<QColor>& color);
    // "#AARRGGBB" with the flag, "#RRGGBB" without; "#00000000" for no colour.
    static QString hexStringWithColor(const std::optional<QColor>& color, bool withAlpha);

    // Escapes every byte but letters, digits and "-._~".
    static QString URLEncode(const QString& text);
    static QString URLEncodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding);
    // Nothing when the escapes do not form valid text.
    static std::optional<QString> URLDecode(const QString& text);
    static std::optional<QString> URLDecodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding);
    // Only what may not stand in a URL is escaped.
    static QString UTF8Encode(const QString& text);
    static QString UTF8Decode(const QString& text);

    // 32 lower-case hex digits of the MD5 of the UTF-8 bytes up to the first
    // NUL; nothing for an empty text (or one that starts with a NUL).
    static std::optional<QString> MD5String(const QString& text);
    // The whole text is one address whose last label has two to four letters.
    static bool isValidEmail(const QString& text);

    static int valueWithHexChar(const QString& oneCharacter);
    static QString hexCharWithValue(qint64 value);
    static qint64 valueWithHexString(const QString& text);
    static qint64 hexValue(const QString& text);
    static QString hexStringWithValue(qint64 value);
    static QString hexString(const QString& text);
    static QString baseString(const QString& text);

    // `name` itself when the list lacks it, else the first free numbered variant.
    static QString validNameForContents(const QString& name, const QStringList& contents,
                                        const std::optional<QString>& expandString = std::nullopt);
};

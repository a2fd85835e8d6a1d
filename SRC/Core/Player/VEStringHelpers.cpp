/*
 * Forwards each text operation to the shared helpers in ui::HexColor and foundation, handing back
 * their result as it comes except around two of them. MD5String shortens its input before the
 * shared call, while isValidEmail narrows the answer after it. The functions are static and keep
 * no state here, so no order of calls is needed.
 */
#include "Core/Player/VEStringHelpers.h"

#include "platform/foundation/TextHelpers.h"
#include "platform/ui/HexColor.h"

QString VEStringHelpers::hexStringWithColor(const std::optional<QColor>& color)
{
    return ui::HexColor::hexStringWithColor(color);
}

QString VEStringHelpers::hexStringWithColor(const std::optional<QColor>& color, bool withAlpha)
{
    return ui::HexColor::hexStringWithColor(color, withAlpha);
}

QString VEStringHelpers::URLEncode(const QString& text) { return foundation::URLEncode(text); }

QString VEStringHelpers::URLEncodeUsingEncoding(const QString& text, QStringConverter::Encoding encoding)
{
    return foundation::URLEncodeUsingEncoding(text, encoding);
}

std::optional<QString> VEStringHelpers::URLDecode(const QString& text) { return foundation::URLDecode(text); }

std::optional<QString> VEStringHelpers::URLDecodeUsingEncoding(const QString& text,
                                                               QStringConverter::Encoding encoding)
{
    return foundation::URLDecodeUsingEncoding(text, encoding);
}

QString VEStringHelpers::UTF8Encode(const QString& text) { return foundation::UTF8Encode(text); }

QString VEStringHelpers::UTF8Decode(const QString& text) { return foundation::UTF8Decode(text); }

std::optional<QString> VEStringHelpers::MD5String(const QString& text)
{
    // The engine's keys digest the text as a C string: up to its first NUL.
    const qsizetype nul = text.indexOf(QChar(u'\0'));
    // With "ab", a NUL and "cd", nul is 2 and left(2) digests just "ab". A text without a NUL
    // gives -1 and goes on whole; one that starts with a NUL goes on empty.
    return foundation::MD5String(nul < 0 ? text : text.left(nul));
}

bool VEStringHelpers::isValidEmail(const QString& text)
{
    if (!foundation::isValidEmail(text))
        return false;
    // The shared test takes any last label of two letters or more; here it has at most four.
    return text.size() - text.lastIndexOf(QLatin1Char('.')) - 1 <= 4;
}

int VEStringHelpers::valueWithHexChar(const QString& oneCharacter) { return foundation::valueWithHexChar(oneCharacter); }

QString VEStringHelpers::hexCharWithValue(qint64 value) { return foundation::hexCharWithValue(value); }

qint64 VEStringHelpers::valueWithHexString(const QString& text) { return foundation::valueWithHexString(text); }

qint64 VEStringHelpers::hexValue(const QString& text) { return foundation::hexValue(text); }

QString VEStringHelpers::hexStringWithValue(qint64 value) { return foundation::hexStringWithValue(value); }

QString VEStringHelpers::hexString(const QString& text) { return foundation::hexString(text); }

QString VEStringHelpers::baseString(const QString& text) { return foundation::baseString(text); }

QString VEStringHelpers::validNameForContents(const QString& name, const QStringList& contents,
                                              const std::optional<QString>& expandString)
{
    return foundation::validNameForContents(name, contents, expandString);
}

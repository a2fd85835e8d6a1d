/*
 * Reads the styles section of a script into a single style record, writes such a record back, and
 * converts between ASS colour codes and QColor. Reading pairs the names of the "Format: " line
 * with the values of the "Style: " line by position, then picks out the fields listed in
 * allASSStylesKeys. Writing uses the same list for its format line, so the list, the reading
 * branches and the written values must change together. The colour functions also serve the inline
 * colour tags of dialogue lines.
 */
#include "Core/Subtitle/YVSubtitleASSStyles.h"

#include "Core/Subtitle/SubtitleFonts.h"
#include "Core/Subtitle/SubtitleText.h"

#include <algorithm>
#include <cmath>

using subtitletext::decimalValue;
using subtitletext::leadingInteger;

namespace {

// Limits the value before narrowing it, so 3000000000 becomes 2147483647 instead of wrapping to a
// negative number.
int32_t int32Field(const QString& text)
{
    const int64_t v = leadingInteger(text);
    return static_cast<int32_t>(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// Rounds to the nearest step: 0.2 gives 51. The clamp keeps the result within two hex digits when
// a component lies outside 0 to 1.
int component255(double value)
{
    const float scaled = static_cast<float>(value * 255);
    return std::clamp(static_cast<int>(std::lround(scaled)), 0, 255);
}

} // namespace

// Skips blanks, one sign and leading zeros, then judges by the next character alone. "-1", the
// usual ASS spelling of true, is decided by its "1"; "yes" and "True" count as true, "no" does
// not.
bool assFlagValue(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    while (i < text.size() && text[i] == u'0')
        ++i;
    // Empty text and plain zeros such as "0" or "00" end up here.
    if (i >= text.size())
        return false;
    const QChar c = text[i];
    return (c >= u'1' && c <= u'9') || c == u'Y' || c == u'y' || c == u'T' || c == u't';
}

// These values stand for every field the script does not give. The alpha parts matter only in
// memory, since stringWithColor writes no transparency: the fully transparent white primary colour
// is written as "&HFFFFFF".
YVSubtitleASSStyles::YVSubtitleASSStyles()
    : name(QStringLiteral("Default"))
    , font(subtitlefonts::systemFont())
    , primaryColour(QColor::fromRgbF(1, 1, 1, 0))
    , secondaryColour(QColor::fromRgbF(0, 0, 0, 1))
    , outlineColour(QColor::fromRgbF(0, 0, 0, 0.2f))
{
}

// The order is the column order of the written section. The twelve names from "ScaleX" to
// "Encoding" must also stay together at the end, because stylesWithString turns their distance
// from "ScaleX" into an array position.
const QStringList& YVSubtitleASSStyles::allASSStylesKeys()
{
    static const QStringList keys{
        QStringLiteral("Name"),        QStringLiteral("Fontname"),    QStringLiteral("Fontsize"),
        QStringLiteral("PrimaryColour"), QStringLiteral("SecondaryColour"), QStringLiteral("OutlineColour"),
        QStringLiteral("BackColour"),  QStringLiteral("Bold"),        QStringLiteral("Italic"),
        QStringLiteral("Underline"),   QStringLiteral("StrikeOut"),   QStringLiteral("ScaleX"),
        QStringLiteral("ScaleY"),      QStringLiteral("Spacing"),     QStringLiteral("Angle"),
        QStringLiteral("BorderStyle"), QStringLiteral("Outline"),     QStringLiteral("Shadow"),
        QStringLiteral("Alignment"),   QStringLiteral("MarginL"),     QStringLiteral("MarginR"),
        QStringLiteral("MarginV"),     QStringLiteral("Encoding"),
    };
    return keys;
}

YVSubtitleASSStyles YVSubtitleASSStyles::stylesWithString(const QString& text)
{
    // Both lines are collected before they are matched, so their order does not matter. When
    // several styles are listed, the last one is kept.
    YVSubtitleASSStyles styles;
    QStringList names;
    QStringList values;
    bool hasFormat = false;
    for (const QString& line : subtitletext::splitLines(text)) {
        if (line.startsWith(QLatin1String("Format: "))) {
            names = line.mid(8).split(QStringLiteral(", "));
            hasFormat = true;
        } else if (line.startsWith(QLatin1String("Style: "))) {
            values = line.mid(7).split(u',');
        }
    }
    // Without names the values cannot be assigned, so the defaults are returned.
    if (!hasFormat)
        return styles;
    // Names written with a blank after some commas only still count.
    for (QString& n : names)
        n = n.trimmed();

    std::optional<QString> fontName;
    std::optional<QString> fontSize;
    for (const QString& key : allASSStylesKeys()) {
        // "Format: Name, Fontsize" with "Style: Main,20" finds "Main" at 0 and "20" at 1. The size
        // check covers a style line that is too short or missing; the field then keeps its
        // default. Names outside the list are ignored.
        const qsizetype at = names.indexOf(key);
        if (at < 0 || at >= values.size())
            continue;
        const QString& value = values[at];
        if (key == u"Name") {
            styles.name = value;
        } else if (key == u"Fontname" || key == u"Fontsize") {
            (key == u"Fontname" ? fontName : fontSize) = value;
            // A font needs both values, so it is built when the second one arrives. An empty name,
            // or a size that is zero or not finite, keeps the system font.
            if (fontName && fontSize) {
                const double size = decimalValue(*fontSize);
                if (!fontName->isEmpty() && size != 0 && std::isfinite(size))
                    styles.font = subtitlefonts::fontWithName(fontName->trimmed(), size);
            }
        } else if (key == u"PrimaryColour") {
            styles.primaryColour = colorWithHexString(value);
        } else if (key == u"SecondaryColour") {
            styles.secondaryColour = colorWithHexString(value);
        } else if (key == u"OutlineColour") {
            styles.outlineColour = colorWithHexString(value);
        } else if (key == u"BackColour") {
            styles.backColour = colorWithHexString(value);
        } else if (key == u"Bold") {
            styles.bold = assFlagValue(value);
        } else if (key == u"Italic") {
            styles.italic = assFlagValue(value);
        } else if (key == u"Underline") {
            styles.underline = assFlagValue(value);
        } else if (key == u"StrikeOut") {
            styles.strikeOut = assFlagValue(value);
        } else {
            // Must follow the order of the names from "ScaleX" on.
            int32_t* fields[] = {&styles.scaleX, &styles.scaleY, &styles.spacing, &styles.angle,
                                 &styles.borderStyle, &styles.outline, &styles.shadow, &styles.alignment,
                                 &styles.marginL, &styles.marginR, &styles.marginV, &styles.encoding};
            const qsizetype first = allASSStylesKeys().indexOf(QStringLiteral("ScaleX"));
            // "MarginL" is at 19 and "ScaleX" at 11, so k is 8, the position of marginL in the
            // array.
            const qsizetype k = allASSStylesKeys().indexOf(key) - first;
            if (k >= 0 && k < static_cast<qsizetype>(std::size(fields)))
                *fields[k] = int32Field(value);
        }
    }
    return styles;
}

QString YVSubtitleASSStyles::description() const
{
    // Without a font the system font's name goes out with size 0; on reading, a zero size keeps
    // the default font.
    const QString fontName = font ? subtitlefonts::fullName(*font) : subtitlefonts::fullName(subtitlefonts::systemFont(12));
    const double size = font ? font->pointSizeF() : 0;
    QString text = QStringLiteral("[V4+ Styles]\r\nFormat: ") + allASSStylesKeys().join(QStringLiteral(", "))
        + QStringLiteral("\r\nStyle: ");
    // One value for each name in allASSStylesKeys, in the same order; a value added, dropped or
    // moved here alone shifts the columns after it.
    const QStringList fields{
        name.isNull() ? QStringLiteral("Default") : name,
        // A comma in the font's name would shift every later field.
        QString(fontName).replace(u',', u' '),
        QString::asprintf("%.0f", size),
        stringWithColor(primaryColour),
        stringWithColor(secondaryColour),
        stringWithColor(outlineColour),
        stringWithColor(backColour),
        QString::number(bold ? 1 : 0),
        QString::number(italic ? 1 : 0),
        QString::number(underline ? 1 : 0),
        QString::number(strikeOut ? 1 : 0),
        QString::number(scaleX),
        QString::number(scaleY),
        QString::number(spacing),
        QString::number(angle),
        QString::number(borderStyle),
        QString::number(outline),
        QString::number(shadow),
        QString::number(alignment),
        QString::number(marginL),
        QString::number(marginR),
        QString::number(marginV),
        QString::number(encoding),
    };
    // Line ends are replaced after joining, so one inside a name cannot break the style line
    // apart. The blank line closes the section.
    return text + subtitletext::withLineBreaks(fields.join(u','), QStringLiteral(" ")) + QStringLiteral("\r\n\r\n");
}

QString YVSubtitleASSStyles::stringWithColor(const QColor& color)
{
    // An invalid colour is written as white. Otherwise the order is blue, green, red, so pure red
    // gives "&H0000FF".
    if (!color.isValid())
        return QStringLiteral("&HFFFFFF");
    const QColor rgb = color.toRgb();
    return QString::asprintf("&H%02X%02X%02X", component255(rgb.blueF()), component255(rgb.greenF()),
                             component255(rgb.redF()));
}

double YVSubtitleASSStyles::colorComponentFrom(const QString& text, unsigned start, unsigned length)
{
    QString digits = text.mid(start, length);
    // A single digit is doubled, as in short web colours: "F" becomes "FF" and gives 1.0, "8"
    // becomes "88" and gives 136 / 255.
    if (digits.size() == 1)
        digits += digits;
    bool ok = false;
    const int value = digits.toInt(&ok, 16);
    // Characters that are not hex digits make the component 0 instead of rejecting the whole
    // colour.
    return ok && !digits.isEmpty() ? value / 255.0 : 0.0;
}

// | length | digits      | colour                                  |
// | 3      | R G B       | one digit each, opaque                  |
// | 4      | x R G B     | the first digit skipped, opaque         |
// | 6      | BB GG RR    | ASS order, opaque                       |
// | 8      | AA BB GG RR | ASS order, AA the transparency (00 opaque) |
// | other  |             | transparent black                       |
QColor YVSubtitleASSStyles::colorWithHexString(const QString& text)
{
    // "&H" goes before the lone "&": the other way round the "H" would stay behind and change the
    // length that selects the case.
    const QString digits = QString(text).remove(QStringLiteral("&H"), Qt::CaseInsensitive).remove(u'&').trimmed().toUpper();
    auto c = [&](unsigned start, unsigned length) { return static_cast<float>(colorComponentFrom(digits, start, length)); };
    switch (digits.size()) {
    case 3:
        return QColor::fromRgbF(c(0, 1), c(1, 1), c(2, 1), 1);
    case 4:
        return QColor::fromRgbF(c(1, 1), c(2, 1), c(3, 1), 1);
    case 6:
        // "0000FF" takes its red from position 4 and is pure red.
        return QColor::fromRgbF(c(4, 2), c(2, 2), c(0, 2), 1);
    case 8:
        // ASS counts transparency where QColor counts opacity, hence the subtraction: "00FFFFFF"
        // is opaque white, and a leading "FF" is fully transparent.
        return QColor::fromRgbF(c(6, 2), c(4, 2), c(2, 2), 1 - c(0, 2));
    default:
        return QColor::fromRgbF(0, 0, 0, 0);
    }
}

#pragma once
// One style of an ASS/SSA script's styles section with its 23 fields, and
// the conversion between colours and ASS colour codes. Colour codes are
// ASS's own: "&H" and hexadecimal digits, blue, green and red from the left
// (&HBBGGRR), with an optional leading transparency byte (&HAABBGGRR, 00
// opaque); the writer writes the six digits without transparency.

#include <QColor>
#include <QFont>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>

class YVSubtitleASSStyles {
public:
    // "Default", the system font at its size, primary white with alpha 0,
    // secondary black, outline black with alpha 0.2, no back colour, scale
    // 100 × 100, border style 1, outline 2, shadow 1, alignment 2, margins
    // 5, 5 and 2, encoding 134.
    YVSubtitleASSStyles();

    // The field names in the order of a style line.
    static const QStringList& allASSStylesKeys();
    // The style of the last "Style: " line, read by the names of the last
    // "Format: " line; without a format line the defaults stay.
    static YVSubtitleASSStyles stylesWithString(const QString& text);
    // The section: "[V4+ Styles]", its format line, one style line, an empty line.
    QString description() const;

    // "&HBBGGRR"; "&HFFFFFF" for no colour.
    static QString stringWithColor(const QColor& color);
    // See the table in the source; an unexpected length gives transparent black.
    static QColor colorWithHexString(const QString& text);
    // The digits at that place (a single digit doubled) as a fraction of 255.
    static double colorComponentFrom(const QString& text, unsigned start, unsigned length);

    QString name;
    std::optional<QFont> font;
    QColor primaryColour;
    QColor secondaryColour;
    QColor outlineColour;
    QColor backColour; // invalid = none
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    int32_t scaleX = 100;
    int32_t scaleY = 100;
    int32_t spacing = 0;
    int32_t angle = 0;
    int32_t borderStyle = 1;
    int32_t outline = 2;
    int32_t shadow = 1;
    int32_t alignment = 2;
    int32_t marginL = 5;
    int32_t marginR = 5;
    int32_t marginV = 2;
    int32_t encoding = 134;
};

// A flag field as Foundation reads one: after blanks, a sign and leading
// zeros, a digit 1 to 9 or Y, y, T, t is true.
bool assFlagValue(const QString& text);

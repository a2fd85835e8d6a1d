#pragma once
// Colours written as hex text ("#C04CF8", "#8F00", "#80FF0000"): the one
// parser that the engine's views and the application share. A text of a
// length that is not 3, 4, 6 or 8 digits (after every "#" is removed) gives
// no colour.

#include <QColor>
#include <QString>

#include <optional>

namespace ui {

class HexColor {
public:
    // RGB, ARGB, RRGGBB or AARRGGBB; a one-digit component stands for the
    // digit written twice; alpha comes first in the four- and eight-digit forms.
    static std::optional<QColor> colorWithHexString(const QString& text);
    // The same, with the alpha digits skipped and `alpha` used instead.
    static std::optional<QColor> colorWithHexString(const QString& text, double alpha);
    // The slice [start, start + length) read as one hex number over 255; a
    // slice of length other than 2 is written twice first. A slice that is not
    // hex reads as 0.
    static double colorComponentFrom(const QString& text, int start, int length);
    // Exactly six hex digits once every "#" is removed.
    static bool isValidHexString(const QString& text);
    // The colour with its alpha replaced.
    static QColor appendAlpha(const QColor& color, float alpha);
    // An opaque colour of random red, green and blue, each 0 to 254/255.
    static QColor arc4randomColor();

    // "#RRGGBB" (two upper-case digits a channel, each rounded from channel x
    // 255); "#000000" for no colour.
    static QString hexStringWithColor(const std::optional<QColor>& color);
    // "#AARRGGBB" with `withAlpha`, else "#RRGGBB"; "#00000000" for no colour either way.
    static QString hexStringWithColor(const std::optional<QColor>& color, bool withAlpha);
};

} // namespace ui

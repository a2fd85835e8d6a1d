#pragma once
// The engine's hex-colour constructors, fronting the shared parser of the
// platform layer. A text that is not a hex colour gives no colour.

#include "platform/ui/HexColor.h"

class VEHexColor {
public:
    static std::optional<QColor> colorWithHexString(const QString& text)
    {
        return ui::HexColor::colorWithHexString(text);
    }
    static std::optional<QColor> colorWithHexString(const QString& text, double alpha)
    {
        return ui::HexColor::colorWithHexString(text, alpha);
    }
    static double colorComponentFrom(const QString& text, int start, int length)
    {
        return ui::HexColor::colorComponentFrom(text, start, length);
    }
    static bool isValidHexString(const QString& text) { return ui::HexColor::isValidHexString(text); }
    static QColor appendAlpha(const QColor& color, float alpha) { return ui::HexColor::appendAlpha(color, alpha); }
    // "#RRGGBB", or "#AARRGGBB" with `withAlpha`.
    static QString hexStringWithColor(const std::optional<QColor>& color, bool withAlpha = false)
    {
        return withAlpha ? ui::HexColor::hexStringWithColor(color, true) : ui::HexColor::hexStringWithColor(color);
    }
};

/*
 * Checks hex colour text in both directions, and the flip between frames measured from the
 * parent's bottom and widget rectangles measured from its top. The parsing tests go from text to
 * an optional colour, which is empty when the length is wrong. The formatting test goes the other
 * way and closes the loop by parsing its own output. Eight-digit text carries its alpha first in
 * both directions, so parser and formatter must keep the same order.
 */
#include "platform/ui/BottomLeftFrame.h"
#include "platform/ui/HexColor.h"

#include <gtest/gtest.h>

using ui::HexColor;

namespace {

struct HexCase {
    const char* text;
    int r, g, b, a; // 0..255
};

} // namespace

TEST(HexColor, ParsesEveryForm)
{
    // Every # is dropped wherever it stands, and the digits left decide the form. Short forms
    // double each digit and put alpha first: 8F00 reads as 88 FF 00 00, so alpha is 136 and red
    // 255.
    const HexCase cases[] = {
        {"#C04CF8", 192, 76, 248, 255}, {"c04cf8", 192, 76, 248, 255}, {"#8F00", 255, 0, 0, 136},
        {"#80FF0000", 255, 0, 0, 128},  {"##FFFFFF", 255, 255, 255, 255}, {"FF#FFFF", 255, 255, 255, 255},
        {"#F80", 255, 136, 0, 255},     {"#FF8000", 255, 128, 0, 255},
    };
    for (const auto& c : cases) {
        const auto color = HexColor::colorWithHexString(QString::fromLatin1(c.text));
        ASSERT_TRUE(color.has_value()) << c.text;
        EXPECT_EQ(color->red(), c.r) << c.text;
        EXPECT_EQ(color->green(), c.g) << c.text;
        EXPECT_EQ(color->blue(), c.b) << c.text;
        EXPECT_EQ(color->alpha(), c.a) << c.text;
    }
}

TEST(HexColor, BadLengthsGiveNoColourAndNeverThrow)
{
    // The leading space counts as a character, so " #FFFFFF" has seven left once the # is gone and
    // is refused.
    for (const char* text : {"#FFFFF", "", " #FFFFFF", "#", "#1234567"})
        EXPECT_FALSE(HexColor::colorWithHexString(QString::fromLatin1(text)).has_value()) << text;
    EXPECT_FALSE(HexColor::colorWithHexString(QString()).has_value());
    // A length that passes but a digit that is not hex reads as 0.
    const auto odd = HexColor::colorWithHexString(QStringLiteral("#GG0000"));
    ASSERT_TRUE(odd.has_value());
    EXPECT_EQ(odd->red(), 0);
}

TEST(HexColor, AlphaOverrideSkipsAlphaDigits)
{
    // The alpha passed in wins over the 80 in the text, which alone would give 128.
    const auto red = HexColor::colorWithHexString(QStringLiteral("#80FF0000"), 1.0);
    ASSERT_TRUE(red);
    EXPECT_EQ(red->alpha(), 255);
    EXPECT_EQ(red->red(), 255);
    const auto half = HexColor::colorWithHexString(QStringLiteral("#262626"), 0.5);
    ASSERT_TRUE(half);
    EXPECT_EQ(half->red(), 38);
    EXPECT_NEAR(half->alphaF(), 0.5, 0.01);
    EXPECT_NEAR(HexColor::appendAlpha(QColor(255, 0, 0), 0.5f).alphaF(), 0.5, 0.01);
}

TEST(HexColor, ValidityIsSixDigitsOnly)
{
    for (const char* text : {"#1A2b3C", "1A2B3C"})
        EXPECT_TRUE(HexColor::isValidHexString(QString::fromLatin1(text))) << text;
    // Stricter than parsing: #FFF and #FFFFFFFF have lengths that parse, yet are not valid here.
    for (const char* text : {"#FFF", "#FFFFFFFF", "#GGGGGG", ""})
        EXPECT_FALSE(HexColor::isValidHexString(QString::fromLatin1(text))) << text;
    // A single digit is doubled before scaling: 8 becomes 88, which is 136 of 255.
    EXPECT_DOUBLE_EQ(HexColor::colorComponentFrom(QStringLiteral("8"), 0, 1), 136 / 255.0);
}

TEST(BottomLeftFrame, ConvertsBothWays)
{
    // A 40-high frame 10 above the bottom of a 100-high parent sits 50 from its top.
    const QRect r = ui::widgetRectFromFrame(QRectF(7, 10, 30, 40), 100);
    EXPECT_EQ(r, QRect(7, 50, 30, 40));
    EXPECT_EQ(ui::frameFromWidgetRect(QRectF(r), 100), QRectF(7, 10, 30, 40));
    EXPECT_EQ(ui::bottomLeftPoint(QPointF(3, 25), 100), QPointF(3, 75));
}

TEST(HexColor, FormatsAndReadsBack)
{
    EXPECT_EQ(HexColor::hexStringWithColor(QColor(Qt::white)), QStringLiteral("#FFFFFF"));
    EXPECT_EQ(HexColor::hexStringWithColor(QColor::fromRgbF(1, 0.5f, 0)), QStringLiteral("#FF8000"));
    EXPECT_EQ(HexColor::hexStringWithColor(QColor::fromRgbF(1, 0.5f, 0, 0.5f), true), QStringLiteral("#80FF8000"));
    EXPECT_EQ(HexColor::hexStringWithColor(QColor::fromRgbF(0.2f, 0.2f, 0.2f)), QStringLiteral("#333333"));
    EXPECT_EQ(HexColor::hexStringWithColor(HexColor::appendAlpha(QColor(Qt::white), 0.5f), true),
              QStringLiteral("#80FFFFFF"));
    // Red is (1 - 0) x (1 - 0.6) = 0.4, or 102 (66); blue is 0.2 x 0.4 = 0.08, or 20 (14).
    EXPECT_EQ(HexColor::hexStringWithColor(QColor::fromCmykF(0, 1, 0.8f, 0.6f)), QStringLiteral("#660014"));
    EXPECT_EQ(HexColor::hexStringWithColor(std::nullopt), QStringLiteral("#000000"));
    EXPECT_EQ(HexColor::hexStringWithColor(std::nullopt, false), QStringLiteral("#00000000"));
    // Four different channel values, so any two swapped on the way through #3D11C85D would show.
    const QColor odd(17, 200, 93, 61);
    EXPECT_EQ(HexColor::colorWithHexString(HexColor::hexStringWithColor(odd, true))->rgba(), odd.rgba());
    for (int i = 0; i < 20; ++i) {
        const QColor random = HexColor::arc4randomColor();
        EXPECT_EQ(random.alpha(), 255);
        EXPECT_LT(random.red(), 255);
    }
}

/*
 * Checks the key tables and symbol conversions that shortcuts rely on: key code to symbol and
 * back, menu symbols to desktop key names, shifted characters to their keys, and modifier symbols
 * to mask bits. The functions take all they need as arguments, so the tests are tables of input
 * and expected answer and need no setup.
 */
#include "shell/KeyCodes.h"

#include <QKeySequence>

#include <gtest/gtest.h>

using namespace keycodes;

TEST(KeyCodes, ForwardTableNamesKeysAndUnknownCodes)
{
    // Several codes share a symbol, as 18 and 83 both read "1", so the symbol alone does not give
    // the code back.
    const struct {
        uint16_t code;
        const char* symbol;
    } cases[] = {{0, "a"}, {10, "§"}, {18, "1"}, {36, "⏎"}, {42, "\\"}, {51, "DELETE"}, {52, "ENTER"}, {60, "Unknown key"},
                 {65, "."}, {76, "ENTER"}, {83, "1"}, {90, "F20"}, {96, "F5"}, {116, "PGUP"}, {117, "⌫"},
                 {126, "↑"}, {127, "Unknown key"}, {65535, "Unknown key"}};
    for (const auto& c : cases)
        EXPECT_EQ(keyStringFormKeyCode(c.code), QString::fromUtf8(c.symbol)) << c.code;
}

TEST(KeyCodes, ReverseTableGivesMainRowThenKeypad)
{
    // A symbol with no key answers code 0, which is also the code of "a". A caller must therefore
    // ask isKnownKeySymbol before it trusts a 0.
    const struct {
        const char* symbol;
        QList<uint16_t> codes;
    } cases[] = {{"1", {18, 83}}, {"5", {23, 87}}, {"0", {29, 82}}, {"=", {24, 81}}, {".", {47, 65}},
                 {"ENTER", {36, 76}}, {"⏎", {36, 76}}, {"⌫", {51, 117}}, {"SPACE", {49}}, {" ", {49}},
                 {"⎋", {53}}, {"F5", {96}}, {"§", {10}}, {"↑", {126}}, {"Q", {0}}, {"", {0}}, {"Unknown key", {0}}};
    for (const auto& c : cases)
        EXPECT_EQ(keyCodesFormKeyString(QString::fromUtf8(c.symbol)), c.codes) << c.symbol;
    EXPECT_TRUE(isKnownKeySymbol(QStringLiteral("a")));
    EXPECT_FALSE(isKnownKeySymbol(QStringLiteral("Q")));
}

TEST(KeyCodes, ShortcutsAreNamedAsTheMenusNameThem)
{
    // ⌘ becomes Ctrl and ⌃ becomes Meta. Blanks between symbols become "+", and the long minus
    // sign "−" becomes a plain "-".
    const char* const cases[][2] = {
        {"⌘ I", "Ctrl+I"}, {"⇧ ⌘ N", "Ctrl+Shift+N"}, {"⌃ ⌘ N", "Meta+Ctrl+N"}, {"⌥ ⌘ N", "Ctrl+Alt+N"},
        {"⌘ +", "Ctrl++"}, {"⌘ −", "Ctrl+-"}, {"⇧ ⌫", "Shift+Backspace"}, {"⌫", "Backspace"}, {"⌥ X", "Alt+X"},
        {"Redo (⇧⌘Z)", "Redo (Ctrl+Shift+Z)"}, {"Split (⌘ B)", "Split (Ctrl+B)"}, {"Zoom Out (⌘-)", "Zoom Out (Ctrl+-)"},
        {"Show/Hide Viewer (⌘9)", "Show/Hide Viewer (Ctrl+9)"}, {"(⇧)", "(Shift)"}, {"I", "I"}, {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(withDesktopKeyNames(QString::fromUtf8(c[0])), QString::fromUtf8(c[1])) << c[0];
    // Every key the menus give is named the same way there.
    EXPECT_EQ(withDesktopKeyNames(QStringLiteral("⇧ ⌘ S")),
              QKeySequence(QStringLiteral("Shift+Ctrl+S")).toString(QKeySequence::NativeText));
}

TEST(KeyCodes, ShiftedCharactersMapToTheirKeys)
{
    // "É" is lowered to "é" although isUppercaseKeyCodeString denies it below, so the two
    // functions do not cover the same characters.
    const char* const pairs[][2] = {{"@", "2"}, {"±", "§"}, {"A", "a"}, {"|", "\\"}, {"~", "`"}, {"\"", "'"},
                                    {"É", "é"}, {"x", "x"}};
    for (const auto& pair : pairs)
        EXPECT_EQ(lowercaseKeyCodeString(QString::fromUtf8(pair[0])), QString::fromUtf8(pair[1])) << pair[0];
    EXPECT_TRUE(isUppercaseKeyCodeString(QStringLiteral("?")));
    EXPECT_FALSE(isUppercaseKeyCodeString(QStringLiteral("É")));
    EXPECT_FALSE(isUppercaseKeyCodeString(QStringLiteral("AB")));
}

TEST(KeyCodes, ModifierMasks)
{
    // 4096 for ⌃ and 512 for ⇧ share no bits, so combining them gives 4608.
    EXPECT_EQ(maskOfModifierSymbol(QStringLiteral("⌃")) | maskOfModifierSymbol(QStringLiteral("⇧")), 4608u);
    // The symbols come out in the fixed order ⌃, ⌥, ⌘, not in the order of their bits.
    EXPECT_EQ(modifierSymbolsOfMask(256 | 2048 | 4096),
              (QStringList{QStringLiteral("⌃"), QStringLiteral("⌥"), QStringLiteral("⌘")}));
}

/*
 * Translates between virtual key codes, key symbols and modifier masks, and rewrites symbol
 * shortcuts inside text as desktop key names. One table indexed by code gives the symbol of a
 * code; the reverse table is derived from it and then overridden for symbols that sit on two keys
 * or have aliases, so an edit to the first reaches both directions. The tables are function-local
 * statics, built on first use and constant afterwards. Shifted characters have a table of their
 * own, which does not depend on key codes.
 */
#include "shell/KeyCodes.h"

#include <QHash>
#include <QKeySequence>

namespace keycodes {

namespace {

const QString kUnknown = QStringLiteral("Unknown key");

// Code order 0..126; an empty entry is an unknown key.
const QStringList& forwardTable()
{
    // An entry's position is its code, so unnamed codes must keep their empty slots: dropping the
    // one at 63 would move F17 from 64 to 63 and shift every symbol after it.
    static const QStringList table = [] {
        const char* const entries[127] = {
            "a", "s", "d", "f", "h", "g", "z", "x", "c", "v", "§", "b", "q", "w", "e", "r", "y", "t", // 0-17
            "1", "2", "3", "4", "6", "5", "=", "9", "7", "-", "8", "0",                              // 18-29
            "]", "o", "u", "[", "i", "p", "⏎", "l", "j", "'", "k", ";",                              // 30-41
            "\\",                                                                                    // 42
            ",", "/", "n", "m", ".", "⇥", "␣", "`",                                                  // 43-50
            "DELETE", "ENTER", "ESCAPE",                                                             // 51-53
            "", "", "", "", "", "", "", "", "", "",                                                  // 54-63
            "F17", ".", "", "*", "", "+", "", "CLEAR",                                               // 64-71
            "", "", "",                                                                              // 72-74
            "/", "ENTER", "", "-", "F18", "F19", "=",                                                // 75-81
            "0", "1", "2", "3", "4", "5", "6", "7", "F20", "8", "9",                                 // 82-92
            "", "", "",                                                                              // 93-95
            "F5", "F6", "F7", "F3", "F8", "F9", "", "F11", "", "F13", "F16", "F14", "", "F10", "",
            "F12", "", "F15",                                                                        // 96-113
            "?", "HOME", "PGUP", "⌫", "F4", "END", "F2", "PGDN", "F1", "←", "→", "↓", "↑",         // 114-126
        };
        QStringList list;
        for (const char* entry : entries)
            list.append(QString::fromUtf8(entry));
        return list;
    }();
    return table;
}

const QHash<QString, QList<uint16_t>>& reverseTable()
{
    static const QHash<QString, QList<uint16_t>> table = [] {
        QHash<QString, QList<uint16_t>> map;
        // Every symbol the forward table holds, at the first code that holds it.
        const QStringList& forward = forwardTable();
        // Going up in code order and skipping symbols already present lets the lowest code win:
        // "/" stands at 44 and 75 and gets 44 here, until the pairs below give it both.
        for (int code = 0; code < forward.size(); ++code) {
            if (!forward[code].isEmpty() && !map.contains(forward[code]))
                map.insert(forward[code], {uint16_t(code)});
        }
        // Keys on both the main row and the keypad register both.
        const struct {
            const char* symbol;
            uint16_t main, pad;
        } pairs[] = {{"1", 18, 83}, {"2", 19, 84}, {"3", 20, 85}, {"4", 21, 86}, {"5", 23, 87},
                     {"6", 22, 88}, {"7", 26, 89}, {"8", 28, 91}, {"9", 25, 92}, {"0", 29, 82},
                     {"=", 24, 81}, {"-", 27, 78}, {"/", 44, 75}, {".", 47, 65}, {"⏎", 36, 76},
                     {"ENTER", 36, 76}, {"DELETE", 51, 117}, {"⌫", 51, 117}};
        // insert() replaces what the loop stored, so the pairs must come after it. "ENTER", first
        // found at 52, ends as 36 and 76; code 52 still reads as "ENTER" but is not among the
        // codes that symbol gives back.
        for (const auto& pair : pairs)
            map.insert(QString::fromUtf8(pair.symbol), {pair.main, pair.pad});
        // The word and the plain space are accepted in this direction only; code 49 reads back as
        // "␣".
        for (const char* space : {"SPACE", "␣", " "})
            map.insert(QString::fromUtf8(space), {49});
        for (const char* escape : {"ESCAPE", "⎋"})
            map.insert(QString::fromUtf8(escape), {53});
        return map;
    }();
    return table;
}

const QHash<QString, QString>& shiftedTable()
{
    static const QHash<QString, QString> table = [] {
        QHash<QString, QString> map;
        for (char c = 'A'; c <= 'Z'; ++c)
            map.insert(QString(QChar(c)), QString(QChar(c - 'A' + 'a')));
        const char* const pairs[][2] = {{"±", "§"}, {"!", "1"}, {"@", "2"}, {"#", "3"}, {"$", "4"}, {"^", "6"},
                                        {"%", "5"}, {"+", "="}, {"(", "9"}, {"&", "7"}, {"_", "-"}, {"*", "8"},
                                        {")", "0"}, {"}", "]"}, {"{", "["}, {"\"", "'"}, {":", ";"}, {"|", "\\"},
                                        {"<", ","}, {"?", "/"}, {">", "."}, {"~", "`"}};
        for (const auto& pair : pairs)
            map.insert(QString::fromUtf8(pair[0]), QString::fromUtf8(pair[1]));
        return map;
    }();
    return table;
}

} // namespace

const QStringList& modifierSymbols()
{
    static const QStringList symbols = {QStringLiteral("⌃"), QStringLiteral("⌥"), QStringLiteral("⇧"),
                                        QStringLiteral("⌘")};
    return symbols;
}

uint32_t maskOfModifierSymbol(const QString& symbol)
{
    // Parallel to modifierSymbols(): the index found there picks the bit here, so both lists must
    // change together.
    static const uint32_t bits[] = {kControlMask, kOptionMask, kShiftMask, kCommandMask};
    const int index = modifierSymbols().indexOf(symbol);
    return index < 0 ? 0 : bits[index];
}

QStringList modifierSymbolsOfMask(uint32_t mask)
{
    // Walks the symbols, not the bits, so the order is that of modifierSymbols() whatever the
    // mask. 768 is 512 + 256 and gives "⇧", "⌘"; bits without a symbol are ignored.
    QStringList symbols;
    for (const QString& symbol : modifierSymbols()) {
        if (mask & maskOfModifierSymbol(symbol))
            symbols.append(symbol);
    }
    return symbols;
}

// Scans once from left to right. In "(⌘Z)" the bracket is copied, "⌘" starts a run, "Z" becomes
// its key, and the closing bracket is copied again, giving "(Ctrl+Z)".
QString withDesktopKeyNames(const QString& text)
{
    static const QHash<QChar, QString> modifiers = {{QChar(0x2318), QStringLiteral("Ctrl")},
                                                    {QChar(0x2303), QStringLiteral("Meta")},
                                                    {QChar(0x2325), QStringLiteral("Alt")},
                                                    {QChar(0x21E7), QStringLiteral("Shift")}};
    static const QChar kBackspace(0x232B);
    static const QChar kMinusSign(0x2212);
    QString out;
    int i = 0;
    while (i < text.size()) {
        if (!modifiers.contains(text[i]) && text[i] != kBackspace) {
            out += text[i++];
            continue;
        }
        // A run of modifiers (spaced or not) and the key they go with.
        QStringList keys;
        // Spaces inside and after the run are consumed, so "⇧ ⌘ N" collects Shift and Ctrl and
        // stops at "N". A lone "⌫" skips this loop and leaves the list empty.
        while (i < text.size() && (modifiers.contains(text[i]) || text[i] == QLatin1Char(' '))) {
            if (text[i] != QLatin1Char(' '))
                keys << modifiers.value(text[i]);
            ++i;
        }
        QString key;
        if (i < text.size() && text[i] == kBackspace)
            key = QStringLiteral("Backspace");
        else if (i < text.size() && !text[i].isSpace() && text[i] != QLatin1Char(')'))
            key = text[i] == kMinusSign ? QStringLiteral("-") : QString(text[i]);
        // Modifiers with no key after them, at the end of the text or before ")", are joined in
        // the order written and do not pass through Qt. The loop still moves on, because the run
        // took at least one character.
        if (key.isEmpty()) {
            out += keys.join(QLatin1Char('+'));
            continue;
        }
        ++i;
        keys << key;
        // Qt orders the modifiers and names them in the interface's language, as in the menus.
        out += QKeySequence::fromString(keys.join(QLatin1Char('+')), QKeySequence::PortableText)
                   .toString(QKeySequence::NativeText);
    }
    return out;
}

QString keyStringFormKeyCode(uint16_t code)
{
    const QStringList& table = forwardTable();
    // The range check comes first: codes from 127 up have no slot to read.
    if (code >= table.size() || table[code].isEmpty())
        return kUnknown;
    return table[code];
}

QList<uint16_t> keyCodesFormKeyString(const QString& symbol)
{
    if (symbol == kUnknown)
        return {0};
    // The lookup is case-sensitive: "a" and "F5" are found, "A" and "f5" are not. As {0} is also
    // the true answer for "a", isKnownKeySymbol() is what tells the two apart.
    return reverseTable().value(symbol, {0});
}

bool isKnownKeySymbol(const QString& symbol)
{
    return reverseTable().contains(symbol);
}

bool isUppercaseKeyCodeString(const QString& text)
{
    // Only single characters qualify, so a key name such as "HOME" does not count as upper case.
    return text.size() == 1 && shiftedTable().contains(text);
}

QString lowercaseKeyCodeString(const QString& text)
{
    if (isUppercaseKeyCodeString(text))
        return shiftedTable().value(text);
    return text.toLower();
}

} // namespace keycodes

#pragma once
// Key symbols as the user sees them ("⌘", "1", "F5", "⏎") and the virtual key
// codes of the ANSI layout that shortcuts are stored and shown with.

#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace keycodes {

// Modifier symbols and their bits in a hot-key modifier mask.
inline constexpr uint32_t kControlMask = 4096; // "⌃"
inline constexpr uint32_t kOptionMask = 2048;  // "⌥"
inline constexpr uint32_t kShiftMask = 512;    // "⇧"
inline constexpr uint32_t kCommandMask = 256;  // "⌘"

// The four modifier symbols in the order a pressed shortcut lists them.
const QStringList& modifierSymbols();
// The mask bit of a modifier symbol; 0 for any other text.
uint32_t maskOfModifierSymbol(const QString& symbol);
// The modifier symbols of a mask, in the order "⌃" "⌥" "⇧" "⌘".
QStringList modifierSymbolsOfMask(uint32_t mask);

// The key symbol of a virtual key code; "Unknown key" for codes the table does not name.
QString keyStringFormKeyCode(uint16_t code);
// The one or two key codes of a key symbol (main-row key first, then the keypad
// key); {0} for a symbol the table does not know.
QList<uint16_t> keyCodesFormKeyString(const QString& symbol);
// True when the reverse table names the symbol (code 0 is also the key "a").
bool isKnownKeySymbol(const QString& symbol);

// The text with every shortcut written in key symbols ("⇧ ⌘ N", "(⌘Z)", "⌫")
// named as this desktop names keys, the way the menus show them ("Ctrl+Shift+N",
// "(Ctrl+Z)", "Backspace"): "⌘" is the Control key, "⌃" the Super (Meta) key.
QString withDesktopKeyNames(const QString& text);

// True for one of the 48 characters the shift key produces.
bool isUppercaseKeyCodeString(const QString& text);
// For a shifted character the symbol of its key, otherwise the text in lower case.
QString lowercaseKeyCodeString(const QString& text);

} // namespace keycodes

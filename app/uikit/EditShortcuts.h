#pragma once
// Cut, Copy, Paste and Select All on Ctrl with X, C, V and A (and no other
// modifier), done by a text field itself; Paste only when the clipboard holds text.

class QEvent;
class QKeyEvent;
class QLineEdit;

namespace uikit {

// True for one of the four shortcuts.
bool isEditShortcut(const QKeyEvent* event);
// Runs the shortcut on the field; false when it is none of the four or cannot run.
bool performEditShortcut(QLineEdit* field, const QKeyEvent* event);

} // namespace uikit

#pragma once
// Hands an address or a folder to the desktop's own program for it (the web
// browser, the file manager). When none takes it, the user is told, over
// `parent`, with what to do instead: the address to copy, the folder's path.

class QUrl;
class QWidget;

namespace uikit {

// How the user is told that nothing took it: a box to read and copy from
// (for what the user asked for), or a toast that blocks nothing (for a hand-off
// the editor makes by itself, as the reveal of a finished export).
enum class NothingOpened { Box, Toast };

void openOutside(const QUrl& url, QWidget* parent = nullptr, NothingOpened say = NothingOpened::Box);

} // namespace uikit

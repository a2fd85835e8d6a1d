#pragma once
// Hands an address or a folder to the desktop's own program for it (the web
// browser, the file manager). When none takes it, the user is told, over
// `parent`, with what to do instead: the address to copy, the folder's path.

class QUrl;
class QWidget;

namespace uikit {

void openOutside(const QUrl& url, QWidget* parent = nullptr);

} // namespace uikit

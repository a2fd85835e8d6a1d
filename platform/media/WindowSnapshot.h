#pragma once
// Pictures of one X window as the desktop shows it, in the frame the window
// manager drew around it (the top-level window holding it), also where
// other windows cover it. Reading a window straight from the screen gives what covers it (or
// nothing, without backing store); so the window is redirected off screen
// through the Composite extension, which the server keeps showing as
// before, and each picture is read from the window's own pixmap. The
// redirection lasts while this object holds the window (its own
// connection to the server); asking for another window lets the first go.
// Without the extension the window is read from the screen. Main thread only.

#include <QImage>

#include <memory>

namespace media {

class WindowSnapshot {
public:
    WindowSnapshot();
    ~WindowSnapshot();
    WindowSnapshot(const WindowSnapshot&) = delete;
    WindowSnapshot& operator=(const WindowSnapshot&) = delete;

    // The framed window's picture at its pixel size, its frame's border
    // included; a null image when it does not exist, is not mapped or no
    // server answers.
    QImage image(unsigned long window);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
};

} // namespace media

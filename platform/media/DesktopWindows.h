#pragma once
// The X server's top-level windows, frontmost first: the window manager's
// stacking list ("_NET_CLIENT_LIST_STACKING") with each window's frame grown
// by its "_NET_FRAME_EXTENTS", or, without a window manager, the mapped
// children of the root window. Frames are in the X screen's top-left pixels.
// A window is minimised when its WM_STATE is iconic or its "_NET_WM_STATE"
// holds "_NET_WM_STATE_HIDDEN": some window managers keep such windows
// mapped, so being viewable does not tell it.

#include <QPoint>
#include <QRect>
#include <QString>

#include <vector>

namespace media {

struct DesktopWindow {
    unsigned long id = 0;
    QRect frame;   // with the decorations the window manager draws around it
    QString name;  // "_NET_WM_NAME", else WM_NAME
    bool viewable = false;
    bool minimized = false;
};

// Where the pointer is on the X screen (top-left pixels) and whether its
// left button is down, whichever application it is over. Only the pointer's
// buttons are read, never the keyboard.
struct PointerState {
    bool valid = false; // false when no X server answers
    QPoint position;
    bool leftButtonDown = false;
};

class DesktopWindows {
public:
    // Empty when no X server answers.
    static std::vector<DesktopWindow> list();
    // Whether the window is minimised; false when no X server answers or the window is gone.
    static bool isMinimized(unsigned long window);
    // Asks the window manager to minimise the window, whichever program it belongs to.
    static void minimize(unsigned long window);
    // The pointer, through a connection of its own that is opened on first
    // use and kept (a poll several times a second must not reconnect). Main thread only.
    static PointerState pointer();
};

} // namespace media

#pragma once
// What a window manager does to a window it minimises: WM_STATE iconic, or
// (on managers that keep such windows mapped) "_NET_WM_STATE_HIDDEN"; and
// the pointer's moves and presses as the X server gets them from a user.
// Kept apart so that Xlib's macros stay out of the tests.

struct _XDisplay;

namespace testsupport {

class WindowStateSetter {
public:
    WindowStateSetter();
    ~WindowStateSetter();
    WindowStateSetter(const WindowStateSetter&) = delete;
    WindowStateSetter& operator=(const WindowStateSetter&) = delete;
    bool ready() const { return m_display != nullptr; }
    void setIconic(unsigned long window, bool iconic);
    void setHidden(unsigned long window, bool hidden);
    // The pointer as a user moves it and holds its first button, through XTest.
    void movePointer(int x, int y);
    void setButtonDown(bool down);

private:
    _XDisplay* m_display;
};

} // namespace testsupport

#pragma once
// What a window manager does to a window it minimises: WM_STATE iconic, or
// (on managers that keep such windows mapped) "_NET_WM_STATE_HIDDEN". Kept
// apart so that Xlib's macros stay out of the tests.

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

private:
    _XDisplay* m_display;
};

} // namespace testsupport

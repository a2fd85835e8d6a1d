#include "app/recorders/WindowStateSetter.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace testsupport {

WindowStateSetter::WindowStateSetter() : m_display(XOpenDisplay(nullptr)) {}

WindowStateSetter::~WindowStateSetter()
{
    if (m_display)
        XCloseDisplay(m_display);
}

void WindowStateSetter::setIconic(unsigned long window, bool iconic)
{
    const Atom wmState = XInternAtom(m_display, "WM_STATE", False);
    const long state[2] = {iconic ? 3 : 1, 0};
    XChangeProperty(m_display, Window(window), wmState, wmState, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(state), 2);
    XSync(m_display, False);
}

void WindowStateSetter::setHidden(unsigned long window, bool hidden)
{
    const Atom netState = XInternAtom(m_display, "_NET_WM_STATE", False);
    const Atom states[2] = {XInternAtom(m_display, "_NET_WM_STATE_ABOVE", False),
                            XInternAtom(m_display, "_NET_WM_STATE_HIDDEN", False)};
    XChangeProperty(m_display, Window(window), netState, XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(states), hidden ? 2 : 1);
    XSync(m_display, False);
}

void WindowStateSetter::movePointer(int x, int y)
{
    XTestFakeMotionEvent(m_display, DefaultScreen(m_display), x, y, CurrentTime);
    XSync(m_display, False);
}

void WindowStateSetter::setButtonDown(bool down)
{
    XTestFakeButtonEvent(m_display, 1, down ? True : False, CurrentTime);
    XSync(m_display, False);
}

} // namespace testsupport

/*
 * Reads window and pointer state through plain Xlib; the window calls each open a connection of
 * their own and close it again. The helpers in the unnamed namespace read one property or one
 * geometry at a time; the listing joins them for each window and shares its test for minimised
 * windows with the single-window query. A window can vanish between two requests, so the window
 * calls swap in an error handler that ignores X errors, make their requests, sync, and only then
 * put the old handler back. A failed read therefore shows up as an empty or false result.
 */
#include "platform/media/DesktopWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>

namespace media {

namespace {

// The property's items (32-bit values arrive as longs); empty when it is absent.
std::vector<unsigned long> cardinals(Display* display, Window window, const char* name, Atom type)
{
    // True asks only for an atom that exists already: a name nobody has interned cannot be a
    // property of any window, so None ends the read early.
    const Atom property = XInternAtom(display, name, True);
    if (property == None)
        return {};
    Atom actualType = None;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    std::vector<unsigned long> items;
    if (XGetWindowProperty(display, window, property, 0, 4096, False, type, &actualType, &format, &count, &after,
                           &data) == Success &&
        data && format == 32) {
        const auto* values = reinterpret_cast<const unsigned long*>(data);
        items.assign(values, values + count);
    }
    // Data can be set even when the type or format did not match, so it is freed whether or not
    // items were taken from it.
    if (data)
        XFree(data);
    return items;
}

QString windowName(Display* display, Window window)
{
    const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
    const Atom netName = XInternAtom(display, "_NET_WM_NAME", True);
    if (netName != None) {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, window, netName, 0, 1024, False, utf8, &actualType, &format, &count, &after,
                               &data) == Success &&
            data) {
            // An empty name does not count: its data is freed and WM_NAME is tried below.
            const QString name = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
            XFree(data);
            if (!name.isEmpty())
                return name;
        }
    }
    char* plain = nullptr;
    QString name;
    if (XFetchName(display, window, &plain) && plain) {
        name = QString::fromLocal8Bit(plain);
        XFree(plain);
    }
    return name;
}

// Where the window is on the root window and whether it is mapped; false when it is gone.
bool rootGeometry(Display* display, Window window, QRect* frame, bool* viewable)
{
    XWindowAttributes attributes;
    // A window that has gone gives zero here, and the caller leaves it out.
    if (!XGetWindowAttributes(display, window, &attributes))
        return false;
    int x = 0, y = 0;
    Window child = 0;
    // The attributes' x and y count from the parent, which under a window manager is often its
    // decoration window. Translating the window's own 0, 0 gives its place on the root whatever
    // the nesting.
    XTranslateCoordinates(display, window, attributes.root, 0, 0, &x, &y, &child);
    *frame = QRect(x, y, attributes.width, attributes.height);
    *viewable = attributes.map_state == IsViewable;
    return true;
}

bool minimized(Display* display, Window window)
{
    constexpr unsigned long kIconicState = 3;
    const Atom wmState = XInternAtom(display, "WM_STATE", True);
    if (wmState != None) {
        // The property WM_STATE has WM_STATE as its type too, and its first item is the state: {3,
        // 0} is iconic, while {1, 0} goes on to the hint below.
        const std::vector<unsigned long> state = cardinals(display, window, "WM_STATE", wmState);
        if (!state.empty() && state[0] == kIconicState)
            return true;
    }
    const Atom hidden = XInternAtom(display, "_NET_WM_STATE_HIDDEN", True);
    if (hidden == None)
        return false;
    // The property is a list of atoms, so the hidden one is searched for; a window without the
    // property gives an empty list and so false.
    const std::vector<unsigned long> states = cardinals(display, window, "_NET_WM_STATE", XA_ATOM);
    return std::find(states.begin(), states.end(), hidden) != states.end();
}

// Xlib ignores the value returned; what counts is returning at all, since its default handler ends
// the process.
int ignoreErrors(Display*, XErrorEvent*)
{
    return 0; // a window may go while it is being read
}

} // namespace

std::vector<DesktopWindow> DesktopWindows::list()
{
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return {};
    // The handler belongs to the whole process, not to this connection, so it has to be restored
    // before returning.
    auto* previous = XSetErrorHandler(ignoreErrors);
    const Window root = DefaultRootWindow(display);
    std::vector<DesktopWindow> windows;
    std::vector<unsigned long> stacking = cardinals(display, root, "_NET_CLIENT_LIST_STACKING", XA_WINDOW);
    const bool managed = !stacking.empty();
    if (!managed) {
        // No window manager: the root's children, bottom first as the server keeps them.
        Window rootOut = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (XQueryTree(display, root, &rootOut, &parent, &children, &count) && children) {
            stacking.assign(children, children + count);
            XFree(children);
        }
    }
    // Both sources list the windows bottom first, so walking backwards puts the frontmost first.
    for (auto it = stacking.rbegin(); it != stacking.rend(); ++it) {
        DesktopWindow w;
        w.id = *it;
        if (!rootGeometry(display, w.id, &w.frame, &w.viewable))
            continue;
        // Among the root's bare children are input-only windows, which show nothing. Unmapped ones
        // stay in the list and are told apart by their viewable flag.
        if (!managed) {
            XWindowAttributes attributes;
            if (!XGetWindowAttributes(display, w.id, &attributes) || attributes.c_class == InputOnly)
                continue;
        }
        // left, right, top, bottom
        const std::vector<unsigned long> extents = cardinals(display, w.id, "_NET_FRAME_EXTENTS", XA_CARDINAL);
        // Extents of {4, 4, 24, 4} turn a client area of 800x600 at 100, 124 into a frame of
        // 808x628 at 96, 100. Without the property the frame stays the client area.
        if (extents.size() == 4)
            w.frame.adjust(-int(extents[0]), -int(extents[2]), int(extents[1]), int(extents[3]));
        w.name = windowName(display, w.id);
        w.minimized = minimized(display, w.id);
        windows.push_back(w);
    }
    // Errors arrive later than the requests that caused them; syncing first makes them reach the
    // ignoring handler and not the restored one.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return windows;
}

bool DesktopWindows::isMinimized(unsigned long window)
{
    if (!window)
        return false;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return false;
    auto* previous = XSetErrorHandler(ignoreErrors);
    const bool result = minimized(display, Window(window));
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
    return result;
}

void DesktopWindows::minimize(unsigned long window)
{
    if (!window)
        return;
    Display* display = XOpenDisplay(nullptr);
    if (!display)
        return;
    auto* previous = XSetErrorHandler(ignoreErrors);
    // The ICCCM's iconify request, which the window manager answers for a client of any program.
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = Window(window);
    event.xclient.message_type = XInternAtom(display, "WM_CHANGE_STATE", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = IconicState;
    // The event goes to the root window with both substructure masks because the window manager
    // listens there; sent to the window itself, it would reach that window's own program.
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
    // This waits for the server, not for the window manager, so the window may still be showing on
    // return.
    XSync(display, False);
    XSetErrorHandler(previous);
    XCloseDisplay(display);
}

PointerState DesktopWindows::pointer()
{
    // Opened once and left to the process's end, like the toolkit's own connection.
    static Display* display = XOpenDisplay(nullptr);
    // The static connection is tried once: if opening it failed, later calls also return this
    // invalid state.
    PointerState state;
    if (!display)
        return state;
    Window root = 0, child = 0;
    int rootX = 0, rootY = 0, x = 0, y = 0;
    unsigned int mask = 0;
    if (!XQueryPointer(display, DefaultRootWindow(display), &root, &child, &rootX, &rootY, &x, &y, &mask))
        return state; // the pointer is on another screen of the server
    state.valid = true;
    state.position = QPoint(rootX, rootY);
    state.leftButtonDown = (mask & Button1Mask) != 0;
    return state;
}

} // namespace media

/*
 * Brings up a private X server with openbox on it, drives the pointer and keyboard through XTest,
 * and reads the result back with Xlib requests. start() has to succeed before input or queries are
 * used, since they go through the connection m_x that it opens. The input methods build on one
 * another, down to moveTo(), press() and release(), and share a nesting counter, so that a whole
 * gesture runs the before-input callback once. Queries ask the server afresh at each call, because
 * windows move and close at any moment.
 */
#include "Desktop.h"

#include <QFile>
#include <QStandardPaths>
#include <QThread>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

namespace journey {

namespace {

void sleepMs(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The X server's error handler would end the process on a window that went
// away between listing and asking; a journey only wants the answer empty.
int ignoreErrors(Display*, XErrorEvent*)
{
    // Xlib ignores the value returned here. A failed request shows itself at the call instead, as
    // a zero status or a null pointer, which grab() and visiblePart() test for.
    return 0;
}

} // namespace

Desktop::~Desktop()
{
    stop();
}

// The stages depend on one another: the server, its display number, the connection, openbox, then
// openbox's hold on the screen. A failed stage sets m_error and returns at once; what already runs
// is left to stop() or the destructor.
bool Desktop::start(const QString& folder, QSize size)
{
    m_size = size;
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    const QString openbox = QStandardPaths::findExecutable(QStringLiteral("openbox"));
    if (xvfb.isEmpty() || openbox.isEmpty()) {
        m_error = QStringLiteral("Xvfb or openbox is not installed");
        return false;
    }
    // The server picks a free display and writes its number to standard
    // output (the log file) once it accepts connections.
    const QString serverLog = folder + QStringLiteral("/xvfb.log");
    // For a size of 1920 by 1080 the screen argument reads "1920x1080x24". XTEST is asked for by
    // name because the input methods depend on it.
    if (!m_server.start(xvfb,
                        {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"), QStringLiteral("0"),
                         QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
                         QStringLiteral("tcp"), QStringLiteral("+extension"), QStringLiteral("XTEST")},
                        serverLog)) {
        m_error = QStringLiteral("Xvfb does not start");
        return false;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    // Ends early when the server process dies, so a bad start is reported without sitting out the
    // 20 seconds.
    while (m_display.isEmpty() && std::chrono::steady_clock::now() < deadline && m_server.running()) {
        // The log can hold messages beside the number, so a line counts only when the whole of it
        // parses: "99" gives the display ":99", a line with words in it is passed over.
        for (const QByteArray& line : m_server.output().split('\n')) {
            bool number = false;
            line.trimmed().toInt(&number);
            if (number && !line.trimmed().isEmpty())
                m_display = QStringLiteral(":") + QString::fromLatin1(line.trimmed());
        }
        if (m_display.isEmpty())
            sleepMs(20);
    }
    if (m_display.isEmpty()) {
        m_error = QStringLiteral("Xvfb gave no display: ") + QString::fromLocal8Bit(m_server.output().right(400));
        return false;
    }
    // Installed before the connection opens, so that it covers the first request too. Xlib keeps
    // one such handler for the whole process, not one per display.
    XSetErrorHandler(ignoreErrors);
    m_x = XOpenDisplay(m_display.toLatin1().constData());
    if (!m_x) {
        m_error = QStringLiteral("cannot connect to ") + m_display;
        return false;
    }
    if (!m_windowManager.start(openbox, {}, folder + QStringLiteral("/openbox.log"),
                               {QStringLiteral("DISPLAY=") + m_display})) {
        m_error = QStringLiteral("openbox does not start");
        return false;
    }
    if (!waitForWindowManager(20)) {
        m_error = QStringLiteral("openbox did not take the screen: ") +
                  QString::fromLocal8Bit(m_windowManager.output().right(400));
        return false;
    }
    setBackground(qRgb(0x2e, 0x5e, 0x4e));
    // Coordinates start at 0, so the last pixel of a 1920 by 1080 screen is (1919, 1079). The
    // pointer rests in that corner until the first input.
    moveTo(QPoint(size.width() - 1, size.height() - 1));
    return true;
}

// Can run twice, as the destructor calls it again after an explicit stop(); m_x is nulled for that
// reason. The connection is closed before the server ends, because Xlib by default exits the
// process when a server goes away under an open connection.
void Desktop::stop()
{
    if (m_x) {
        XCloseDisplay(m_x);
        m_x = nullptr;
    }
    m_windowManager.stop(1);
    m_server.stop(1);
}

// A running openbox process is not yet in charge of the screen. A window manager following EWMH
// sets _NET_SUPPORTING_WM_CHECK on the root window when it takes over, so this polls for that
// property every 50 ms and gives up early if the process ends.
bool Desktop::waitForWindowManager(double seconds)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(int(seconds * 1000));
    const Atom check = atom("_NET_SUPPORTING_WM_CHECK");
    while (std::chrono::steady_clock::now() < deadline && m_windowManager.running()) {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        // A property that does not exist still gives Success, with no items, hence the test of
        // count as well.
        if (XGetWindowProperty(m_x, DefaultRootWindow(m_x), check, 0, 1, False, XA_WINDOW, &type, &format, &count,
                               &after, &data) == Success &&
            count == 1) {
            XFree(data);
            return true;
        }
        if (data)
            XFree(data);
        sleepMs(50);
    }
    return false;
}

// The destructor does not run for an object whose constructor throws, and the callback may throw
// to fail a journey. The catch therefore takes the count back itself; otherwise the depth would
// stay at 1 and later input would go without its look.
Desktop::Input::Input(Desktop& desktop) : m_desktop(desktop)
{
    // In a drag, dragAlong() takes the depth to 1, pressAlong() to 2 and its moveTo() to 3; the
    // callback runs on the step up from 0. The count rises before the call, so input made inside
    // the callback would not start it again.
    if (m_desktop.m_inputDepth++ == 0 && m_desktop.m_beforeInput) {
        try {
            m_desktop.m_beforeInput();
        } catch (...) {
            --m_desktop.m_inputDepth;
            throw;
        }
    }
}

// False means the atom is created when nobody has used the name yet, so asking for a property
// before its owner has set it still works.
unsigned long Desktop::atom(const char* name) const
{
    return XInternAtom(m_x, name, False);
}

// XSync sends what Xlib has buffered and waits until the server has processed it. Without it an
// XTest event could sit in the buffer while the caller already sleeps or looks at the screen.
// False keeps events waiting in the queue.
void Desktop::sync() const
{
    XSync(m_x, False);
}

void Desktop::moveTo(QPoint at)
{
    const Input input(*this);
    // The last argument of the XTest calls is a delay in milliseconds. CurrentTime is 0, so the
    // event happens at once.
    XTestFakeMotionEvent(m_x, DefaultScreen(m_x), at.x(), at.y(), CurrentTime);
    sync();
}

// Buttons follow X numbering: 1 is left, 2 middle, 3 right. The button stays down until release()
// is called with the same number.
void Desktop::press(int button)
{
    const Input input(*this);
    XTestFakeButtonEvent(m_x, unsigned(button), True, CurrentTime);
    sync();
}

void Desktop::release(int button)
{
    const Input input(*this);
    XTestFakeButtonEvent(m_x, unsigned(button), False, CurrentTime);
    sync();
}

void Desktop::click(QPoint at, int button)
{
    const Input input(*this);
    // A move first and a pause, as a hand does: the widget under the pointer
    // sees it enter before the press.
    moveTo(at + QPoint(1, 0));
    sleepMs(30);
    // Coming from one pixel to the right makes this a real motion even when the pointer already
    // rested at this point.
    moveTo(at);
    sleepMs(40);
    press(button);
    sleepMs(60);
    release(button);
    sleepMs(40);
}

void Desktop::doubleClick(QPoint at)
{
    const Input input(*this);
    moveTo(at);
    sleepMs(40);
    // The two presses reach the server 90 ms apart, unless this process was
    // held up between them past the desktop's double-click interval (400 ms
    // in Qt), as on a machine loaded with other journeys: the two clicks
    // were then two single ones, and the double click is made again.
    for (int attempt = 0; attempt < 3; ++attempt) {
        // Taken before the first press is sent, while `second` is taken after the second press has
        // been synced. The measured span is thus no shorter than the gap the server saw, and a
        // delay anywhere between the presses counts.
        const auto first = std::chrono::steady_clock::now();
        std::chrono::steady_clock::time_point second;
        for (int i = 0; i < 2; ++i) {
            press(1);
            if (i == 1)
                second = std::chrono::steady_clock::now();
            sleepMs(30);
            release(1);
            sleepMs(60);
        }
        // An undisturbed pair measures a little over 90 ms: 30 ms held and 60 ms until the next
        // press.
        if (second - first < std::chrono::milliseconds(450))
            return;
        // Long enough for the earlier clicks to fall out of the double-click interval, so the next
        // attempt does not join them into a triple click. After a third slow attempt the method
        // simply returns.
        sleepMs(600);
    }
}

// One leg between two points, so `steps` and `stepMs` set the length of the way: 24 steps of 25 ms
// take 600 ms, besides the fixed pauses before and after.
void Desktop::drag(QPoint from, QPoint to, int steps, int stepMs)
{
    dragAlong({from, to}, steps, stepMs);
}

// Leaves button 1 down, so the caller has to end the gesture with release(1), as dragAlong() does.
// An empty path presses nothing, though the before-input callback has run by then.
void Desktop::pressAlong(const std::vector<QPoint>& path, int stepsBetween, int stepMs)
{
    const Input input(*this);
    if (path.empty())
        return;
    moveTo(path.front());
    sleepMs(60);
    press(1);
    sleepMs(80);
    moveAlong(path, stepsBetween, stepMs);
}

// The first point is taken as the place where the pointer already is and is not moved to, so a
// path of a single point makes no move.
void Desktop::moveAlong(const std::vector<QPoint>& path, int stepsBetween, int stepMs)
{
    const Input input(*this);
    for (size_t i = 1; i < path.size(); ++i) {
        const QPoint a = path[i - 1];
        const QPoint b = path[i];
        for (int step = 1; step <= stepsBetween; ++step) {
            // Multiplying before dividing keeps rounding errors from adding up. From x 0 to x 100
            // in 12 steps, the first stop is at 8 (100 / 12 rounded), and step 12 lands on 100
            // exactly.
            moveTo(a + (b - a) * step / stepsBetween);
            sleepMs(stepMs);
        }
    }
}

void Desktop::dragAlong(const std::vector<QPoint>& path, int stepsBetween, int stepMs)
{
    const Input input(*this);
    if (path.empty())
        return;
    pressAlong(path, stepsBetween, stepMs);
    // Drop targets decide on the last move: give them a moment there.
    sleepMs(150);
    moveTo(path.back());
    sleepMs(100);
    release(1);
    sleepMs(80);
}

namespace {

KeySym keysymOf(const QString& name)
{
    // The keysym of a Latin-1 character equals its code, so no lookup is needed. "Z" and "z" both
    // give 0x7a: the name stands for the key, and Shift has to be named separately.
    if (name.size() == 1 && name.at(0).unicode() < 0x100)
        return KeySym(name.at(0).toLower().unicode());
    // Keysym names in X are case-sensitive and sometimes unusual (Prior and Next for the page
    // keys), so the everyday names are matched here in whatever case they are written.
    static const struct {
        const char* alias;
        const char* name;
    } aliases[] = {{"enter", "Return"}, {"return", "Return"}, {"esc", "Escape"},       {"escape", "Escape"},
                   {"tab", "Tab"},      {"space", "space"},   {"delete", "Delete"},    {"backspace", "BackSpace"},
                   {"left", "Left"},    {"right", "Right"},   {"up", "Up"},            {"down", "Down"},
                   {"home", "Home"},    {"end", "End"},       {"pageup", "Prior"},     {"pagedown", "Next"}};
    for (const auto& alias : aliases) {
        if (name.compare(QLatin1String(alias.alias), Qt::CaseInsensitive) == 0)
            return XStringToKeysym(alias.name);
    }
    // Names outside the table, such as F5, go to Xlib as written and must have its spelling.
    return XStringToKeysym(name.toLatin1().constData());
}

} // namespace

// Splits the text at plus signs: the last part is the key, the parts before it are modifiers held
// around it. "shift+ctrl+z" presses Shift_L and Control_L, taps z, then lets go of Control_L
// before Shift_L.
void Desktop::key(const QString& combination)
{
    const Input input(*this);
    const QStringList parts = combination.split(QLatin1Char('+'));
    std::vector<KeyCode> held;
    for (int i = 0; i + 1 < parts.size(); ++i) {
        const QString modifier = parts[i].toLower();
        // A modifier that is not ctrl, shift or alt is taken to be Super.
        const char* name = modifier == QLatin1String("ctrl")    ? "Control_L"
                           : modifier == QLatin1String("shift") ? "Shift_L"
                           : modifier == QLatin1String("alt")   ? "Alt_L"
                                                                : "Super_L";
        held.push_back(XKeysymToKeycode(m_x, XStringToKeysym(name)));
    }
    const KeyCode code = XKeysymToKeycode(m_x, keysymOf(parts.last()));
    for (KeyCode modifier : held)
        XTestFakeKeyEvent(m_x, modifier, True, CurrentTime);
    XTestFakeKeyEvent(m_x, code, True, CurrentTime);
    XTestFakeKeyEvent(m_x, code, False, CurrentTime);
    for (auto it = held.rbegin(); it != held.rend(); ++it)
        XTestFakeKeyEvent(m_x, *it, False, CurrentTime);
    sync();
    sleepMs(40);
}

namespace {

// Here a modifier may stand alone as the key itself, which keysymOf() has no aliases for.
KeySym heldKeysymOf(const QString& name)
{
    const QString lower = name.toLower();
    if (lower == QLatin1String("ctrl"))
        return XStringToKeysym("Control_L");
    if (lower == QLatin1String("shift"))
        return XStringToKeysym("Shift_L");
    if (lower == QLatin1String("alt"))
        return XStringToKeysym("Alt_L");
    return keysymOf(name);
}

} // namespace

// The server holds the key down for whatever input follows, until keyUp() gets the same name; both
// find the key code the same way.
void Desktop::keyDown(const QString& name)
{
    const Input input(*this);
    XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, heldKeysymOf(name)), True, CurrentTime);
    sync();
    sleepMs(40);
}

void Desktop::keyUp(const QString& name)
{
    const Input input(*this);
    XTestFakeKeyEvent(m_x, XKeysymToKeycode(m_x, heldKeysymOf(name)), False, CurrentTime);
    sync();
    sleepMs(40);
}

// Works in two passes: the first finds the characters without a key and lends them one, the second
// sends the key strokes. Characters that still have no key after that are left out.
void Desktop::type(const QString& text)
{
    const Input input(*this);
    const KeyCode shift = XKeysymToKeycode(m_x, XStringToKeysym("Shift_L"));
    // A character the keyboard has no key for ("ü", "—", "字") is
    // given a key of its own for this typing, on a key code the keyboard
    // leaves empty, as an input method's key would send it; the keyboard is
    // given back afterwards. The editor is let take in the new keyboard first.
    std::vector<std::pair<KeySym, KeyCode>> lent;
    // Beyond Latin-1, X forms a keysym by adding 0x01000000 to the code point: "—" (U+2014)
    // becomes 0x01002014. A line feed is typed as the Return key.
    auto symOf = [](QChar c) {
        if (c == QLatin1Char('\n'))
            return XStringToKeysym("Return");
        return c.unicode() < 0x100 ? KeySym(c.unicode()) : KeySym(0x01000000 | c.unicode());
    };
    for (const QChar c : text) {
        const KeySym sym = symOf(c);
        // Skips characters the keyboard already has and those lent a key earlier in this text, so
        // a repeated character takes up one key code.
        if (XKeysymToKeycode(m_x, sym) ||
            std::any_of(lent.begin(), lent.end(), [sym](const auto& key) { return key.first == sym; }))
            continue;
        int low = 0, high = 0, perCode = 0;
        XDisplayKeycodes(m_x, &low, &high);
        // The table holds perCode keysyms for each key code, starting at `low`. With low 8 and
        // perCode 7, the entries of code 10 begin at index 14.
        KeySym* map = XGetKeyboardMapping(m_x, KeyCode(low), high - low + 1, &perCode);
        for (int code = high; code >= low && map; --code) {
            const bool empty = std::all_of(map + (code - low) * perCode, map + (code - low + 1) * perCode,
                                           [](KeySym s) { return s == NoSymbol; });
            const bool taken = std::any_of(lent.begin(), lent.end(), [code](const auto& key) { return key.second == code; });
            if (empty && !taken) {
                KeySym one = sym;
                // The keysym goes on the unshifted level, which is why the second pass sends no
                // Shift for a lent key.
                XChangeKeyboardMapping(m_x, code, 1, &one, 1);
                XSync(m_x, False);
                lent.emplace_back(sym, KeyCode(code));
                break;
            }
        }
        if (map)
            XFree(map);
    }
    if (!lent.empty()) {
        sync();
        sleepMs(300);
    }
    for (const QChar c : text) {
        const KeySym sym = symOf(c);
        // The list of lent keys is asked first, because XKeysymToKeycode answers from Xlib's own
        // copy of the keyboard, which need not know the change yet.
        const auto own = std::find_if(lent.begin(), lent.end(), [sym](const auto& key) { return key.first == sym; });
        const KeyCode code = own != lent.end() ? own->second : XKeysymToKeycode(m_x, sym);
        if (!code)
            continue;
        // Shift is needed when the character stands on the second level of its key and not on the
        // first. For "A" the levels are a and A, so Shift goes down; for "a" the first level
        // already matches.
        const bool shifted = own == lent.end() && XkbKeycodeToKeysym(m_x, code, 0, 0) != sym &&
                             XkbKeycodeToKeysym(m_x, code, 0, 1) == sym;
        if (shifted)
            XTestFakeKeyEvent(m_x, shift, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, True, CurrentTime);
        XTestFakeKeyEvent(m_x, code, False, CurrentTime);
        if (shifted)
            XTestFakeKeyEvent(m_x, shift, False, CurrentTime);
            sync();
        sleepMs(8);
    }
    if (!lent.empty()) {
        // A program translates a key code with the mapping it knows when it handles the event.
        // Taking the keys back at once could leave the last characters without a meaning.
        sleepMs(300);
        for (const auto& key : lent) {
            KeySym none = NoSymbol;
            XChangeKeyboardMapping(m_x, key.second, 1, &none, 1);
        }
        sync();
        sleepMs(100);
    }
}

QPoint Desktop::pointer() const
{
    Window root = 0, child = 0;
    int x = 0, y = 0, wx = 0, wy = 0;
    unsigned int mask = 0;
    // Xlib writes to all of these out parameters, so they have to be there, though the root
    // coordinates are what counts here.
    XQueryPointer(m_x, DefaultRootWindow(m_x), &root, &child, &x, &y, &wx, &wy, &mask);
    return QPoint(x, y);
}

void Desktop::setBackground(QRgb colour)
{
    const Window root = DefaultRootWindow(m_x);
    // The mask drops the alpha byte of a QRgb: 0xff2e5e4e becomes 0x2e5e4e, the pixel value on
    // this 24-bit screen. Setting the background paints nothing by itself; XClearWindow does.
    XSetWindowBackground(m_x, root, colour & 0xffffffu);
    XClearWindow(m_x, root);
    sync();
}

unsigned long Desktop::showWindow(const QRect& frame, QRgb left, QRgb right, const QString& title)
{
    const Window root = DefaultRootWindow(m_x);
    const int screen = DefaultScreen(m_x);
    const Window window = XCreateSimpleWindow(m_x, root, frame.x(), frame.y(), unsigned(frame.width()),
                                              unsigned(frame.height()), 0, 0, left & 0xffffffu);
    if (!window)
        return 0;
    // A background pixmap: the server repaints it on every exposure, with no event loop of ours.
    const Pixmap picture = XCreatePixmap(m_x, window, unsigned(frame.width()), unsigned(frame.height()),
                                         unsigned(DefaultDepth(m_x, screen)));
    GC gc = XCreateGC(m_x, picture, 0, nullptr);
    XSetForeground(m_x, gc, left & 0xffffffu);
    XFillRectangle(m_x, picture, gc, 0, 0, unsigned(frame.width() / 2), unsigned(frame.height()));
    XSetForeground(m_x, gc, right & 0xffffffu);
    // The right part takes the odd pixel: a width of 101 gives 50 on the left and 51 on the right,
    // with no column left unpainted.
    XFillRectangle(m_x, picture, gc, frame.width() / 2, 0, unsigned(frame.width() - frame.width() / 2),
                   unsigned(frame.height()));
    XFreeGC(m_x, gc);
    XSetWindowBackgroundPixmap(m_x, window, picture);
    // The server keeps the picture for as long as the window uses it, so our handle can go now.
    XFreePixmap(m_x, picture);
    const QByteArray name = title.toUtf8();
    XStoreName(m_x, window, name.constData());
    XChangeProperty(m_x, window, atom("_NET_WM_NAME"), atom("UTF8_STRING"), 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(name.constData()), int(name.size()));
    // Where the journey asks for it, at its size: the window manager keeps both.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = USPosition | USSize | PMinSize | PMaxSize;
    hints->x = frame.x();
    hints->y = frame.y();
    hints->width = hints->min_width = hints->max_width = frame.width();
    hints->height = hints->min_height = hints->max_height = frame.height();
    // Set before the window is mapped, since a window manager reads the hints when it first
    // handles the window. Equal minimum and maximum sizes keep it from being resized.
    XSetWMNormalHints(m_x, window, hints);
    XFree(hints);
    XMapRaised(m_x, window);
    sync();
    return window;
}

// Destroys the window at the server without asking its client first. That suits windows from
// showWindow(), which have no event loop to answer a close request.
void Desktop::closeWindow(unsigned long id)
{
    XDestroyWindow(m_x, Window(id));
    sync();
}

QImage Desktop::grab() const
{
    return grab(QRect(QPoint(0, 0), m_size));
}

QImage Desktop::grab(const QRect& wanted) const
{
    // XGetImage fails for a rectangle that reaches outside the root window. The picture can
    // therefore be smaller than asked for, and it begins at the clipped corner; it is null when
    // nothing is left.
    const QRect part = wanted.intersected(QRect(QPoint(0, 0), m_size));
    if (part.isEmpty())
        return {};
    XImage* image = XGetImage(m_x, DefaultRootWindow(m_x), part.x(), part.y(), unsigned(part.width()),
                              unsigned(part.height()), AllPlanes, ZPixmap);
    if (!image)
        return {};
    QImage out(part.size(), QImage::Format_RGB32);
    for (int y = 0; y < part.height(); ++y) {
        auto* row = reinterpret_cast<quint32*>(out.scanLine(y));
        if (image->bits_per_pixel == 32) {
            // At 32 bits per pixel a row can be copied whole. Rows are found by bytes_per_line, as
            // they may be padded, and the top byte, which carries no colour, is set to the 0xff
            // that Format_RGB32 expects.
            memcpy(row, image->data + qsizetype(y) * image->bytes_per_line, size_t(part.width()) * 4);
            for (int x = 0; x < part.width(); ++x)
                row[x] |= 0xff000000u;
        } else {
            for (int x = 0; x < part.width(); ++x)
                row[x] = 0xff000000u | quint32(XGetPixel(image, x, y));
        }
    }
    XDestroyImage(image);
    return out;
}

QRegion Desktop::visiblePart(unsigned long id) const
{
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_x, Window(id), &attributes) || attributes.map_state != IsViewable)
        return {};
    const Window root = DefaultRootWindow(m_x);
    Window child = 0;
    int x = 0, y = 0;
    // The position in the attributes is relative to the parent, which for a managed window is the
    // frame, so the corner is translated to the root.
    XTranslateCoordinates(m_x, Window(id), root, 0, 0, &x, &y, &child);
    QRegion seen = QRegion(QRect(x, y, attributes.width, attributes.height)).intersected(QRect(QPoint(0, 0), m_size));
    // The window's own top-level on the root (the window manager's frame
    // for a managed window, the window itself for a menu), then whatever
    // the root stacks over it.
    Window top = Window(id);
    // Climbs from parent to parent until the next one is the root. The bound of 16 levels keeps
    // the walk finite, and a window that closes on the way gives an empty region.
    for (int depth = 0; depth < 16; ++depth) {
        Window rootOf = 0, parent = 0, *children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(m_x, top, &rootOf, &parent, &children, &count))
            return {};
        if (children)
            XFree(children);
        if (parent == root || parent == 0)
            break;
        top = parent;
    }
    Window rootOf = 0, parent = 0, *children = nullptr;
    unsigned int count = 0;
    if (!XQueryTree(m_x, root, &rootOf, &parent, &children, &count))
        return {};
    bool above = false;
    // XQueryTree lists children from bottom to top, so those after `top` lie over it.
    for (unsigned int i = 0; i < count; ++i) {
        if (children[i] == top) {
            above = true;
            continue;
        }
        XWindowAttributes over{};
        // Input-only windows show nothing and so cover nothing. A border is not part of the width:
        // 100 pixels with a border of 1 cover 102.
        if (above && XGetWindowAttributes(m_x, children[i], &over) && over.map_state == IsViewable &&
            over.c_class == InputOutput)
            seen -= QRect(over.x, over.y, over.width + 2 * over.border_width, over.height + 2 * over.border_width);
    }
    if (children)
        XFree(children);
    return seen;
}

// Gathers the record with one request after another. A window that is already gone gives a record
// with its id and defaults, so `mapped` is false; a property the window lacks leaves its field at
// the default.
ManagedWindow Desktop::window(unsigned long id) const
{
    ManagedWindow out;
    out.id = id;
    XWindowAttributes attributes{};
    if (!XGetWindowAttributes(m_x, Window(id), &attributes))
        return out;
    out.mapped = attributes.map_state == IsViewable;
    Window child = 0;
    int x = 0, y = 0;
    XTranslateCoordinates(m_x, Window(id), DefaultRootWindow(m_x), 0, 0, &x, &y, &child);
    out.frame = QRect(x, y, attributes.width, attributes.height);

    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    // The length is counted in 32-bit units, so 1024 allows for 4096 bytes of title.
    if (XGetWindowProperty(m_x, Window(id), atom("_NET_WM_NAME"), 0, 1024, False, atom("UTF8_STRING"), &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        out.title = QString::fromUtf8(reinterpret_cast<const char*>(data), int(count));
        XFree(data);
        data = nullptr;
    }
    if (out.title.isEmpty()) {
        char* name = nullptr;
        if (XFetchName(m_x, Window(id), &name) && name) {
            out.title = QString::fromLocal8Bit(name);
            XFree(name);
        }
    }
    if (XGetWindowProperty(m_x, Window(id), atom("_NET_WM_STATE"), 0, 64, False, XA_ATOM, &type, &format, &count,
                           &after, &data) == Success &&
        data) {
        const auto* states = reinterpret_cast<const Atom*>(data);
        for (unsigned long i = 0; i < count; ++i)
            out.hidden = out.hidden || states[i] == atom("_NET_WM_STATE_HIDDEN");
        XFree(data);
    }
    if (XGetWindowProperty(m_x, Window(id), atom("_NET_FRAME_EXTENTS"), 0, 4, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) == Success &&
        data) {
        if (count == 4) {
            // Xlib hands out 32-bit items as longs, whatever the size of a long. EWMH orders them
            // left, right, top, bottom.
            const auto* extents = reinterpret_cast<const long*>(data);
            out.frameLeft = int(extents[0]);
            out.frameRight = int(extents[1]);
            out.frameTop = int(extents[2]);
            out.frameBottom = int(extents[3]);
        }
        XFree(data);
    }
    Window transient = 0;
    if (XGetTransientForHint(m_x, Window(id), &transient))
        out.transientFor = transient;
    return out;
}

QImage Desktop::icon(unsigned long id) const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    QImage out;
    if (XGetWindowProperty(m_x, Window(id), atom("_NET_WM_ICON"), 0, 1 << 22, False, XA_CARDINAL, &type, &format,
                           &count, &after, &data) != Success ||
        !data)
        return out;
    // Pictures one after another: width, height, then its pixels as ARGB, a
    // long each (Xlib's form of 32-bit items).
    const auto* items = reinterpret_cast<const long*>(data);
    // Steps from header to header: a 16 by 16 picture at 0 puts the next header at 2 + 256 = 258,
    // and a 32 by 32 one there puts the third at 1284.
    for (unsigned long at = 0; at + 2 <= count;) {
        const unsigned long width = items[at], height = items[at + 1];
        // A picture that is empty or claims more pixels than the property holds ends the walk; the
        // largest one found so far is kept.
        if (width == 0 || height == 0 || width * height > count - at - 2)
            break;
        // A null image counts as 0 by 0, so the first picture is taken, and of two equal ones the
        // earlier stays.
        if (int(width * height) > out.width() * out.height()) {
            out = QImage(int(width), int(height), QImage::Format_ARGB32);
            for (unsigned long i = 0; i < width * height; ++i)
                out.setPixel(int(i % width), int(i / width), QRgb(items[at + 2 + i] & 0xffffffffUL));
        }
        at += 2 + width * height;
    }
    XFree(data);
    return out;
}

std::vector<ManagedWindow> Desktop::stacking() const
{
    std::vector<ManagedWindow> out;
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(m_x, DefaultRootWindow(m_x), atom("_NET_CLIENT_LIST_STACKING"), 0, 4096, False, XA_WINDOW,
                           &type, &format, &count, &after, &data) != Success ||
        !data)
        return out;
    const auto* ids = reinterpret_cast<const Window*>(data);
    // Each window is asked about after the list was read. One closed in between still gets an
    // entry, with `mapped` false.
    for (unsigned long i = 0; i < count; ++i)
        out.push_back(window(ids[i]));
    XFree(data);
    return out;
}

// Gives 0 when the window manager has not set the property or names no window as active.
unsigned long Desktop::activeWindow() const
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, after = 0;
    unsigned char* data = nullptr;
    unsigned long id = 0;
    if (XGetWindowProperty(m_x, DefaultRootWindow(m_x), atom("_NET_ACTIVE_WINDOW"), 0, 1, False, XA_WINDOW, &type,
                           &format, &count, &after, &data) == Success &&
        data) {
        if (count == 1)
            id = *reinterpret_cast<const Window*>(data);
        XFree(data);
    }
    return id;
}

// Besides a window id, X can answer None (0) or PointerRoot (1) here.
unsigned long Desktop::focusWindow() const
{
    Window focus = 0;
    int revert = 0;
    XGetInputFocus(m_x, &focus, &revert);
    return focus;
}

} // namespace journey

#pragma once
// A user's desktop for one journey: an X server (Xvfb) on a display of its
// own, the openbox window manager on it, and the input a user gives: pointer
// moves, presses, drags and keys, sent through the X server's XTest
// extension. What the user sees is read back from the server: a grab of the
// root window, and the window manager's view of the windows (stacking order,
// the active window, mapped state).

#include "support/ChildProcess.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

typedef struct _XDisplay Display;

namespace journey {

// A top-level window as the window manager lists it.
struct ManagedWindow {
    unsigned long id = 0;   // the client window
    QString title;          // _NET_WM_NAME, else WM_NAME
    QRect frame;            // the client's area on the root window
    bool mapped = false;
    bool hidden = false;    // _NET_WM_STATE_HIDDEN (iconified)
    unsigned long transientFor = 0;
    // The frame the window manager drew around it (_NET_FRAME_EXTENTS).
    int frameLeft = 0, frameRight = 0, frameTop = 0, frameBottom = 0;
    // The whole window with its frame, as it stands on the screen.
    QRect outer() const { return frame.adjusted(-frameLeft, -frameTop, frameRight, frameBottom); }
    // Where openbox draws the close button of its title bar.
    QPoint closeButton() const { return QPoint(frame.right() + frameRight - frameTop / 2 - 2, frame.top() - frameTop / 2); }
};

class Desktop {
public:
    Desktop() = default;
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Starts Xvfb with one screen of `size` and openbox, and connects. False,
    // with the reason in error(), when either does not come up.
    bool start(const QString& folder, QSize size = QSize(1920, 1080));
    void stop();
    QString error() const { return m_error; }
    // ":N", for the programs started on this desktop.
    QString display() const { return m_display; }
    QSize size() const { return m_size; }

    // Input, as the X server delivers it to whichever window is under the
    // pointer or has the focus. Each call returns once the server has it.
    void moveTo(QPoint at);
    void press(int button = 1);
    void release(int button = 1);
    void click(QPoint at, int button = 1);
    void doubleClick(QPoint at);
    // Press at `from`, move there in `steps` steps of `stepMs`, release at `to`.
    void drag(QPoint from, QPoint to, int steps = 24, int stepMs = 25);
    // A path of points, pressed at the first and released at the last.
    void dragAlong(const std::vector<QPoint>& path, int stepsBetween = 12, int stepMs = 25);
    // The same without the release, for what shows while the button is held;
    // the pointer then moves on from where it is along a path of its own.
    void pressAlong(const std::vector<QPoint>& path, int stepsBetween = 12, int stepMs = 25);
    void moveAlong(const std::vector<QPoint>& path, int stepsBetween = 12, int stepMs = 25);
    // Key combinations as "ctrl+z", "shift+ctrl+z", "Return", "Escape", "alt+f", "F5".
    void key(const QString& combination);
    // A key held down ("ctrl", "shift" or a key's name) and let go again, for
    // clicks with a modifier held.
    void keyDown(const QString& name);
    void keyUp(const QString& name);
    // Types text key by key, with Shift where the keyboard needs it; a
    // character it has no key for on a key lent to it for the typing.
    void type(const QString& text);
    QPoint pointer() const;

    // A wallpaper of one colour, so that a window painting the whole screen shows.
    void setBackground(QRgb colour);
    // A client window of the journey's own, asked for at `frame` (its client
    // area, decorations aside) with that title, painted by the X server
    // itself: its left half `left`, its right half `right`. Its id; 0 when
    // the server refuses it. The window manager places and frames it.
    unsigned long showWindow(const QRect& frame, QRgb left, QRgb right, const QString& title);
    void closeWindow(unsigned long id);

    // The whole root window as the user sees it, or a part of it.
    QImage grab() const;
    QImage grab(const QRect& part) const;
    // The part of a window (any window, managed or not: menus and pop-ups
    // too) the user sees on the screen, in root coordinates: its rectangle
    // less the windows stacked over it; empty while it is not viewable.
    QRegion visiblePart(unsigned long id) const;

    // Called once before each input (a click, a drag, a key, typed text),
    // before any of it reaches the server: the journey looks at the windows
    // there, as the user would before acting.
    void setBeforeInput(std::function<void()> look) { m_beforeInput = std::move(look); }

    // The window manager's view.
    std::vector<ManagedWindow> stacking() const;   // bottom to top (_NET_CLIENT_LIST_STACKING)
    unsigned long activeWindow() const;             // _NET_ACTIVE_WINDOW
    unsigned long focusWindow() const;              // the X input focus (its client)
    ManagedWindow window(unsigned long id) const;
    // The largest picture of a client's icon (_NET_WM_ICON), as the window
    // manager shows it; null when the client has none.
    QImage icon(unsigned long id) const;

private:
    void sync() const;
    // Runs the look before the outermost of nested input calls only.
    class Input {
    public:
        explicit Input(Desktop& desktop);
        ~Input() { --m_desktop.m_inputDepth; }
    private:
        Desktop& m_desktop;
    };

    unsigned long atom(const char* name) const;
    bool waitForWindowManager(double seconds);

    testsupport::ChildProcess m_server;
    testsupport::ChildProcess m_windowManager;
    Display* m_x = nullptr;
    QString m_display;
    QString m_error;
    QSize m_size;
    std::function<void()> m_beforeInput;
    int m_inputDepth = 0;
};

} // namespace journey

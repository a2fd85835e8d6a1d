#pragma once
// The screen-area picker: one painted, borderless window covering exactly one
// screen. While nothing is chosen it highlights the window under the pointer
// (or the whole screen) and follows the pointer from screen to screen; a
// click takes the highlight, a drag draws a rectangle of its own. A chosen
// rectangle has eight handles and a move area, an optional aspect-ratio lock,
// sides of at least 20 points, a dimmed surround, a dashed border in the
// accent colour and its size in pixels. Escape or a right click discards the
// choice, or, with none, asks the owner to quit.
//
// Rectangles are in the picker's own points with the origin at its bottom
// left (the screen it covers); screens and windows are given in the desktop's
// top-left points, as Qt and the X server count them. Every change reaches
// the owner through `selectHander`. Main thread only.

#include <QElapsedTimer>
#include <QPixmap>
#include <QRectF>
#include <QWidget>

#include <cstdint>
#include <functional>
#include <vector>

class QTimer;

class SelectRectView : public QWidget {
public:
    // A grab area: the eight handles by the point they sit on, and the move area.
    enum class Grab { None, LeftTop, Left, LeftBottom, RightTop, Right, RightBottom, Top, Bottom, Move };

    // One screen: its number (1, 2... in the platform's order), its frame in
    // desktop points and its backing scale.
    struct Screen {
        uint32_t number = 0;
        QRectF frame;
        double scale = 1;
    };
    // One window of the desktop, frontmost first: its number, its frame with
    // the window manager's decorations, its title and whether it is mapped.
    struct Window {
        uint32_t number = 0;
        QRectF frame;
        QString name;
        bool onScreen = true;
    };

    using SelectHander = std::function<void(bool didFinishPicker, uint32_t window, const QRectF& rect)>;
    using ShouldUpdateHander = std::function<void(bool, std::function<void(bool)> reply)>;
    using QuitHander = std::function<void()>;

    explicit SelectRectView(QWidget* parent = nullptr);
    ~SelectRectView() override;

    // Where screens and windows come from: the platform's by default; tests put their own.
    void setScreenList(std::function<std::vector<Screen>()> screens);
    void setWindowList(std::function<std::vector<Window>()> windows);
    std::vector<Screen> screens() const;
    // The window list, read at most every quarter of a second while the pointer moves.
    std::vector<Window> windows() const;
    // The screen the picker covers (the first one until it moves).
    const Screen& currentScreen() const { return m_screen; }
    // Covers `screen`: hidden, moved and shown again only when it is another screen.
    void moveToScreen(const Screen& screen);
    int screenMoves() const { return m_screenMoves; }

    void setSelectHander(SelectHander hander) { m_selectHander = std::move(hander); }
    void setShouldUpdateHander(ShouldUpdateHander hander) { m_shouldUpdateHander = std::move(hander); }
    void setQuitHander(QuitHander hander) { m_quitHander = std::move(hander); }

    QRectF cropRect() const { return m_cropRect; }
    // Snaps to the screen's device pixels and lays out; reports nothing.
    void setCropRect(const QRectF& rect);
    // Commits a rectangle given by the owner, on the main screen, and reports it.
    void selectCropRect(const QRectF& rect);
    QRectF selectRect() const { return m_selectRect; }
    uint32_t displayID() const { return m_displayID; }
    uint32_t selectWindow() const { return m_selectWindow; }
    void setSelectWindow(uint32_t window);
    bool didFinishPicker() const { return m_didFinishPicker; }
    void setDidFinishPicker(bool finished);
    bool isPickerEnabled() const { return m_enabled; }
    void setPickerEnabled(bool enabled);
    bool cancelWindowRecord() const { return m_cancelWindowRecord; }
    void setCancelWindowRecord(bool cancel);
    bool needScaleLock() const { return m_needScaleLock; }
    void setNeedScaleLock(bool lock) { m_needScaleLock = lock; }
    QSizeF lockScale() const { return m_lockScale; }
    // A ratio with a side that is not above 0 is refused: the lock keeps its last ratio.
    void setLockScale(const QSizeF& ratio);
    void cancelPickerAction();
    // Whether the handles and the move area show (a committed, enabled selection).
    bool handlesShown() const;
    bool moveAreaShown() const;
    // The size label's text: the rectangle in device pixels.
    QString sizeText() const;

    // Size limits and the grab rule, in the picker's points.
    static QSizeF minSize() { return QSizeF(20, 20); }
    QSizeF maxSize() const;
    static QSizeF minSizeForLockScale(const QSizeF& ratio);
    QSizeF maxSizeForLockScale(const QSizeF& ratio) const;
    // One drag step of `view` by `delta` (the pointer's distance from the grab point).
    QRectF grabbedRect(Grab view, const QPointF& delta) const;
    // Sets the size the owner asks for, grown or shrunk about the centre and kept inside.
    QRectF updateCropSize(const QSizeF& size);
    // The grab area under a point of the picker (later areas win where they overlap).
    Grab grabAt(const QPointF& local) const;

    // Look-ups: desktop top-left points to the picker's bottom-left ones and back.
    static QPointF localPosition(const QPointF& desktop, const std::vector<Screen>& screens);
    static uint32_t displayIDAt(const QPointF& desktop, const std::vector<Screen>& screens);
    // The frontmost window under `desktop`, skipping the picker's own window and
    // windows as large as their screen (the desktop); 0 when none counts.
    static uint32_t windowAt(const QPointF& desktop, const std::vector<Window>& windows,
                             const std::vector<Screen>& screens, uint32_t ownWindow);
    // The screen a window is on: the one holding its centre, else its top-left,
    // else its top-right corner; false when none does.
    static bool screenOfWindow(const Window& window, const std::vector<Screen>& screens, Screen* found);
    // The window's rectangle in the picker's points relative to its screen, not clipped;
    // `fallback` when the window or its screen is not found.
    static QRectF localRectForWindow(uint32_t number, const std::vector<Window>& windows,
                                     const std::vector<Screen>& screens, const QRectF& fallback);
    uint32_t ownWindowNumber() const;

    // The mouse handlers, with desktop positions (the widget's events come here).
    void moved(const QPointF& desktop);
    void down(const QPointF& desktop);
    void dragged(const QPointF& desktop);
    void up(const QPointF& desktop);

protected:
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void report(bool finished, uint32_t window);
    QPointF handlePoint(Grab view) const;
    QRectF boundsRect() const;
    QRectF windowRectAt(const QPointF& desktop) const;
    void followWindow(bool dragging);

    // While hovering, the pointer is followed onto the other screens, whose events this window does not get.
    QTimer* m_follow = nullptr;
    // The screen as it was when the picker showed, its background: an X
    // server without a compositor shows a see-through window as black.
    QPixmap m_backdrop;
    std::function<std::vector<Screen>()> m_screens;
    std::function<std::vector<Window>()> m_windows;
    mutable std::vector<Window> m_windowCache;
    mutable QElapsedTimer m_windowCacheAge;
    Screen m_screen;
    int m_screenMoves = 0;
    bool m_movingScreens = false;
    SelectHander m_selectHander;
    ShouldUpdateHander m_shouldUpdateHander;
    QuitHander m_quitHander;

    bool m_enabled = true;
    bool m_didFinishPicker = false;
    bool m_needScaleLock = false;
    bool m_cancelWindowRecord = false;
    bool m_didMove = false;
    uint32_t m_displayID = 0;
    uint32_t m_selectWindow = 0;
    Grab m_grab = Grab::None;
    QSizeF m_lockScale{16, 9};
    QPointF m_startPoint;
    QPointF m_grabStart; // the grab point, relative to the grabbed area's centre
    QRectF m_cropRect;
    QRectF m_selectRect;
};

/*
 * Mouse events arrive in desktop points, are turned into the picker's bottom-left points, and
 * drive two phases split by m_didFinishPicker. Before a choice, moved() highlights and down(),
 * dragged() and up() draw or click; after it, the same handlers resize, move or follow a window.
 * Each path ends in setCropRect(), which snaps and repaints, and the owner hears of it through
 * report(), which sends whatever m_cropRect holds at that moment, so the rectangle must be set
 * first. The static look-ups take the screen and window lists as arguments, so one handler can
 * work from a single reading of them. paintEvent() draws from the stored state and changes none of
 * it.
 */
#include "recorders/screen/SelectRectView.h"

#include "platform/media/DesktopWindows.h"
#include "uikit/Localized.h"
#include "uikit/SystemColorManager.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

// Must agree with minSize() in the header, which gives the same limit as a QSizeF.
constexpr float kMinSide = 20;
constexpr double kHandleSize = 10;
constexpr QSizeF kMoveAreaSize(40, 40);

// To the nearest whole number, ties to even (the default rounding mode).
float rounded(float v)
{
    return std::nearbyint(v);
}

bool containsPoint(const QRectF& r, const QPointF& p)
{
    // Half-open like the platform's own test: the far edges belong to the next screen.
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

const QString& selectHint()
{
    static const QString text = QStringLiteral(
        "Click to record the full screen. Drag to record part of the screen. End recording by clicking the icon in "
        "the main menu.");
    return text;
}

const QString& windowHint()
{
    static const QString text = QStringLiteral(
        "All activities in the window can be recorded even if the selected window moves, or is covered.");
    return text;
}

} // namespace

SelectRectView::SelectRectView(QWidget* parent) : QWidget(parent)
{
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_TranslucentBackground);
    // Without tracking, Qt sends move events only while a button is held, and the highlight could
    // not follow a bare pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    m_screens = [] {
        std::vector<Screen> list;
        // Numbers start at 1 because displayIDAt() and m_displayID use 0 for "no screen".
        uint32_t number = 0;
        for (QScreen* screen : QGuiApplication::screens())
            list.push_back({++number, QRectF(screen->geometry()), std::max(1.0, screen->devicePixelRatio())});
        return list;
    };
    m_windows = [] {
        // The X server counts pixels; the picker counts the screens' points.
        const QScreen* primary = QGuiApplication::primaryScreen();
        // At a ratio of 2, a window the server puts at (200, 100) with 800x600 pixels is listed at
        // (100, 50) with 400x300 points.
        const double scale = primary ? std::max(1.0, primary->devicePixelRatio()) : 1.0;
        std::vector<Window> list;
        for (const media::DesktopWindow& w : media::DesktopWindows::list()) {
            const QRectF f(w.frame);
            list.push_back({uint32_t(w.id),
                            QRectF(f.x() / scale, f.y() / scale, f.width() / scale, f.height() / scale), w.name,
                            w.viewable});
        }
        return list;
    };
    const std::vector<Screen> all = screens();
    if (!all.empty())
        m_screen = all.front();
    setGeometry(m_screen.frame.toRect());
    m_follow = new QTimer(this);
    m_follow->setInterval(50);
    // The timer acts only while the pointer is off the covered screen; on it, the widget's own
    // move events do the work. Once moved() has brought the picker over, the test fails again and
    // the ticks cost next to nothing.
    connect(m_follow, &QTimer::timeout, this, [this] {
        const QPointF pointer = QCursor::pos();
        if (m_enabled && !m_didFinishPicker && !containsPoint(m_screen.frame, pointer))
            moved(pointer);
    });
}

SelectRectView::~SelectRectView() = default;

void SelectRectView::showEvent(QShowEvent* event)
{
    // Taken before the picker is mapped, so it is not in its own background.
    m_backdrop = QPixmap();
    if (QGuiApplication::platformName() == QLatin1String("xcb") && isWindow())
        if (QScreen* shown = screen()) {
            // The grab area is counted from the shown screen's own corner: a picker at x 1920 on a
            // screen that starts at 1920 asks for x 0.
            const QRect area = geometry().translated(-shown->geometry().topLeft());
            m_backdrop = shown->grabWindow(0, area.x(), area.y(), area.width(), area.height());
        }
    QWidget::showEvent(event);
    if (screens().size() > 1)
        m_follow->start();
}

void SelectRectView::hideEvent(QHideEvent* event)
{
    // A move to another screen hides the window for a moment; the timer goes on then.
    if (!isVisible() && !m_movingScreens)
        m_follow->stop();
    // Dropped on every hide, the one inside moveToScreen() included, so an old screen's picture is
    // never painted on the next one.
    m_backdrop = QPixmap();
    QWidget::hideEvent(event);
}

void SelectRectView::setScreenList(std::function<std::vector<Screen>()> screens)
{
    m_screens = std::move(screens);
    const std::vector<Screen> all = this->screens();
    // A new source takes effect at once: the picker goes back to the first screen, or to an empty
    // frame when the list has none.
    m_screen = all.empty() ? Screen{} : all.front();
    setGeometry(m_screen.frame.toRect());
}

void SelectRectView::setWindowList(std::function<std::vector<Window>()> windows)
{
    m_windows = std::move(windows);
    // Forces the next windows() call to ask the new source instead of answering from the old one's
    // list.
    m_windowCacheAge.invalidate();
}

std::vector<SelectRectView::Window> SelectRectView::windows() const
{
    // Each read is a round trip to the X server; a hover sends many moves a second.
    constexpr qint64 kFreshMs = 250;
    // Validity is tested first because elapsed() has no meaning on a timer that was never started,
    // as before the first read or after setWindowList().
    if (!m_windowCacheAge.isValid() || m_windowCacheAge.elapsed() > kFreshMs) {
        m_windowCache = m_windows ? m_windows() : std::vector<Window>{};
        m_windowCacheAge.start();
    }
    return m_windowCache;
}

std::vector<SelectRectView::Screen> SelectRectView::screens() const
{
    return m_screens ? m_screens() : std::vector<Screen>{};
}

void SelectRectView::moveToScreen(const Screen& screen)
{
    if (screen.number == m_screen.number && QRectF(geometry()) == screen.frame)
        return;
    // Stored even when the frame already fits, so a changed number or scale is picked up without
    // the hide and show below.
    m_screen = screen;
    if (QRectF(geometry()) == screen.frame)
        return;
    const bool shown = isVisible();
    // Tells hideEvent() that this hide is part of a move, so it leaves m_follow running. It has to
    // stay set until show() has returned.
    m_movingScreens = true;
    if (shown)
        hide();
    setGeometry(screen.frame.toRect());
    if (shown) {
        // Showing again runs showEvent(), which takes the backdrop afresh for the screen now
        // covered.
        show();
        ++m_screenMoves;
    }
    m_movingScreens = false;
}

uint32_t SelectRectView::ownWindowNumber() const
{
    // winId() would create the native window if there were none yet, so the created flag is read
    // first. The 0 returned otherwise matches no window that windowAt() could pick.
    return isWindow() && testAttribute(Qt::WA_WState_Created) ? uint32_t(winId()) : 0;
}

// ---- state

void SelectRectView::setCropRect(const QRectF& rect)
{
    const float s = float(std::max(1.0, m_screen.scale));
    // Each value is snapped by itself, in device pixels: at scale 2, 10.3 points is 20.6 pixels,
    // rounds to 21 and is kept as 10.5 points. Callers that need the final numbers must read
    // m_cropRect back, not the rectangle they passed in.
    auto snap = [s](double v) { return double(rounded(float(v) * s) / s); };
    m_cropRect = QRectF(snap(rect.x()), snap(rect.y()), snap(rect.width()), snap(rect.height()));
    update();
}

void SelectRectView::selectCropRect(const QRectF& rect)
{
    const std::vector<Screen> all = screens();
    const QScreen* primary = QGuiApplication::primaryScreen();
    // The primary screen is found by comparing frames, since Screen carries no pointer to its
    // QScreen. With no match the first screen's number is used, and 0 remains only when the list
    // is empty.
    m_displayID = 0;
    for (const Screen& s : all)
        if (primary && s.frame == QRectF(primary->geometry()))
            m_displayID = s.number;
    if (m_displayID == 0 && !all.empty())
        m_displayID = all.front().number;
    setCropRect(rect);
    // Copied from m_cropRect rather than from the argument, so the committed rectangle is the
    // snapped one.
    m_selectRect = m_cropRect;
    setDidFinishPicker(true);
    report(m_didFinishPicker, m_selectWindow);
}

// Choosing a window also takes back an earlier cancelWindowRecord, while passing 0 leaves that
// flag as it was. Nothing is reported.
void SelectRectView::setSelectWindow(uint32_t window)
{
    m_selectWindow = window;
    if (window != 0)
        m_cancelWindowRecord = false;
    update();
}

// Going back to "not finished" forgets the committed rectangle and the window but keeps
// m_cropRect, so the highlight stays until the next move replaces it. Setting it to true clears
// nothing, which lets up() fill in the results afterwards.
void SelectRectView::setDidFinishPicker(bool finished)
{
    m_didFinishPicker = finished;
    if (!finished) {
        m_selectRect = QRectF();
        m_selectWindow = 0;
    }
    update();
}

void SelectRectView::setPickerEnabled(bool enabled)
{
    m_enabled = enabled;
    // A grab under way is dropped in either direction, so a drag cannot resume with an offset
    // taken before the switch.
    m_grab = Grab::None;
    update();
}

void SelectRectView::setCancelWindowRecord(bool cancel)
{
    m_cancelWindowRecord = cancel;
    update();
}

void SelectRectView::setLockScale(const QSizeF& ratio)
{
    // A ratio read from a menu title may be "0:9" or worse: the division below needs both sides.
    if (!(ratio.width() > 0) || !(ratio.height() > 0))
        return;
    m_lockScale = ratio;
}

bool SelectRectView::handlesShown() const
{
    return m_didFinishPicker && m_enabled;
}

bool SelectRectView::moveAreaShown() const
{
    // A followed window hides the move area unless its recording was cancelled, and a rectangle
    // filling the whole picker has nowhere to move to.
    return handlesShown() && (m_selectWindow == 0 || m_cancelWindowRecord) && m_cropRect != boundsRect();
}

QString SelectRectView::sizeText() const
{
    // For example, 640.5x360 points on a screen of scale 2 reads "1281x720".
    const double s = std::max(1.0, m_screen.scale);
    return QStringLiteral("%1x%2").arg(std::lround(m_cropRect.width() * s)).arg(std::lround(m_cropRect.height() * s));
}

QRectF SelectRectView::boundsRect() const
{
    return QRectF(QPointF(0, 0), QSizeF(size()));
}

void SelectRectView::report(bool finished, uint32_t window)
{
    if (m_selectHander)
        m_selectHander(finished, window, m_cropRect);
}

// ---- size limits and the grab rule

QSizeF SelectRectView::maxSize() const
{
    return QSizeF(size());
}

// The larger of the two factors is taken so that neither side falls below the minimum: 16:9 needs
// 20/9 for its height, not 20/16, which gives 36x20 after rounding. A ratio that cannot be divided
// by gets the unlocked minimum.
QSizeF SelectRectView::minSizeForLockScale(const QSizeF& ratio)
{
    if (!(ratio.width() > 0) || !(ratio.height() > 0))
        return minSize();
    const float rw = float(ratio.width()), rh = float(ratio.height());
    const float m = std::max(kMinSide / rh, kMinSide / rw);
    return QSizeF(rounded(rw * m), rounded(rh * m));
}

// Here the smaller factor wins, so both sides fit: 4:3 in a 1920x1080 picker gives min(480, 360) =
// 360, or 1440x1080.
QSizeF SelectRectView::maxSizeForLockScale(const QSizeF& ratio) const
{
    if (!(ratio.width() > 0) || !(ratio.height() > 0))
        return maxSize();
    const float rw = float(ratio.width()), rh = float(ratio.height());
    const float m = std::min(float(width()) / rw, float(height()) / rh);
    return QSizeF(rounded(rw * m), rounded(rh * m));
}

// Computes the result of a drag step without changing any state. As y grows upwards, y1 is the
// visible top side and y0 the bottom one, and a side that is not being dragged keeps its place
// unless the ratio lock moves it.
QRectF SelectRectView::grabbedRect(Grab view, const QPointF& delta) const
{
    const float W = float(width()), H = float(height());
    const float x0 = float(m_cropRect.left()), y0 = float(m_cropRect.top());
    const float x1 = float(m_cropRect.left() + m_cropRect.width()), y1 = float(m_cropRect.top() + m_cropRect.height());
    const float dx = rounded(float(delta.x())), dy = rounded(float(delta.y()));
    // L, B, R and T are where each side would land if dragged: held at the picker's edge and 20
    // points short of the opposite side. With sides at 100 and 300, pulling the left one by 250
    // stops at 280, not 350.
    const float L = std::max(0.0f, std::min(x0 + dx, x1 - kMinSide));
    const float B = std::max(0.0f, std::min(y0 + dy, y1 - kMinSide));
    const float R = std::max(x0 + kMinSide, std::min(x1 + dx, W));
    const float T = std::max(y0 + kMinSide, std::min(y1 + dy, H));
    float nx0 = x0, ny0 = y0, nx1 = x1, ny1 = y1;
    if (view == Grab::Move) {
        // The step is shortened, not the rectangle, so its size survives at the edges: from
        // 100..300 in a width of 1000, a pull of 900 moves it by 700 and one of -250 by -100.
        const float ex = std::max(-x0, std::min(dx, W - x1));
        const float ey = std::max(-y0, std::min(dy, H - y1));
        nx0 += ex;
        nx1 += ex;
        ny0 += ey;
        ny1 += ey;
    } else if (!m_needScaleLock) {
        switch (view) {
        case Grab::LeftTop: nx0 = L, ny1 = T; break;
        case Grab::Left: nx0 = L; break;
        case Grab::LeftBottom: nx0 = L, ny0 = B; break;
        case Grab::RightTop: nx1 = R, ny1 = T; break;
        case Grab::Right: nx1 = R; break;
        case Grab::RightBottom: nx1 = R, ny0 = B; break;
        case Grab::Top: ny1 = T; break;
        case Grab::Bottom: ny0 = B; break;
        default: break;
        }
    } else {
        const float rw = float(m_lockScale.width()), rh = float(m_lockScale.height());
        const QSizeF mnSize = minSizeForLockScale(m_lockScale), mxSize = maxSizeForLockScale(m_lockScale);
        const float mnw = float(mnSize.width()), mnh = float(mnSize.height());
        const float mxw = float(mxSize.width()), mxh = float(mxSize.height());
        // Fits the ratio into the size the pointer asks for, after limiting each side to the
        // minimum, the maximum and the room up to the picker's edge. The smaller factor decides: a
        // 16:9 lock asked for 320x90 takes k = min(20, 10) and gives 160x90.
        auto corner = [&](float fw, float fh, float roomW, float roomH, float* w, float* h) {
            const float sw = std::max(mnw, std::min(fw, std::min(mxw, roomW)));
            const float sh = std::max(mnh, std::min(fh, std::min(mxh, roomH)));
            const float k = std::min(sw / rw, sh / rh);
            *w = rounded(rw * k);
            *h = rounded(rh * k);
        };
        float w = 0, h = 0;
        switch (view) {
        // In each corner case the opposite corner stays fixed; for LeftTop that is (x1, y0), so
        // the room is x1 to the left and H - y0 upwards.
        case Grab::LeftTop:
            corner(x1 - L, T - y0, x1, H - y0, &w, &h);
            nx0 = x1 - w, ny0 = y0, nx1 = x1, ny1 = y0 + h;
            break;
        case Grab::LeftBottom:
            corner(x1 - L, y1 - B, x1, y1, &w, &h);
            nx0 = x1 - w, ny0 = y1 - h, nx1 = x1, ny1 = y1;
            break;
        case Grab::RightTop:
            corner(R - x0, T - y0, W - x0, H - y0, &w, &h);
            nx0 = x0, ny0 = y0, nx1 = x0 + w, ny1 = y0 + h;
            break;
        case Grab::RightBottom:
            corner(R - x0, y1 - B, W - x0, y1, &w, &h);
            nx0 = x0, ny0 = y1 - h, nx1 = x0 + w, ny1 = y1;
            break;
        case Grab::Left:
        case Grab::Right: {
            // A side handle has just one length to go by, so the width is limited first and the
            // height follows from the ratio.
            const float length = view == Grab::Left ? std::max(mnw, std::min(x1 - L, std::min(mxw, x1)))
                                                    : std::max(mnw, std::min(R - x0, std::min(mxw, W - x0)));
            const float k = length / rw;
            w = rounded(rw * k);
            h = rounded(rh * k);
            if (view == Grab::Left)
                nx0 = x1 - w;
            else
                nx1 = x0 + w;
            // The top side is kept and the height grows downwards; at the bottom edge the
            // rectangle is pushed up instead. With y1 = 100 and h = 180 it spans 0..180.
            ny0 = std::max(0.0f, y1 - h);
            ny1 = ny0 + h;
            break;
        }
        case Grab::Top:
        case Grab::Bottom: {
            // The mirror of the side handles: the height leads and the width follows from the
            // ratio.
            const float length = view == Grab::Top ? std::max(mnh, std::min(T - y0, std::min(mxh, H - y0)))
                                                   : std::max(mnh, std::min(y1 - B, std::min(mxh, y1)));
            const float k = length / rh;
            w = rounded(rw * k);
            h = rounded(rh * k);
            if (view == Grab::Top)
                ny1 = T, ny0 = T - h;
            else
                ny0 = B, ny1 = B + h;
            // The right side is kept while there is room to its left; with x1 = 100 and w = 160
            // the rectangle spans 0..160 instead.
            nx0 = std::max(0.0f, x1 - w);
            nx1 = nx0 + w;
            break;
        }
        default: break;
        }
    }
    return QRectF(nx0, ny0, nx1 - nx0, ny1 - ny0);
}

QRectF SelectRectView::updateCropSize(const QSizeF& size)
{
    // An unchanged size returns early, so a followed window stays selected in that case.
    if (size == m_cropRect.size())
        return m_cropRect;
    const float W = float(width()), H = float(height());
    const float x0 = float(m_cropRect.left()), y0 = float(m_cropRect.top());
    const float x1 = float(m_cropRect.left() + m_cropRect.width()), y1 = float(m_cropRect.top() + m_cropRect.height());
    float nw = 0, nh = 0;
    if (m_needScaleLock) {
        const float rw = float(m_lockScale.width()), rh = float(m_lockScale.height());
        const QSizeF mn = minSizeForLockScale(m_lockScale), mx = maxSizeForLockScale(m_lockScale);
        float k = 0;
        // Under a lock only one side can lead: the width if it differs from the present one by
        // more than 0.1, otherwise the height. From 320x180 at 16:9, asking for 480x180 gives k =
        // 30 and so 480x270, limits permitting.
        if (std::abs(float(size.width()) - (x1 - x0)) > 0.1f) {
            const float length =
                std::max(float(mn.width()), std::min(float(size.width()), std::min(float(mx.width()), x1)));
            k = length / rw;
        } else {
            const float length =
                std::max(float(mn.height()), std::min(float(size.height()), std::min(float(mx.height()), y1)));
            k = length / rh;
        }
        nw = rw * k;
        nh = rh * k;
    } else {
        nw = std::min(std::max(kMinSide, float(size.width())), W);
        nh = std::min(std::max(kMinSide, float(size.height())), H);
    }
    // The change is shared about the centre and pushed off the frame's edges.
    auto axis = [](float lo, float hi, float wanted, float limit, float* a2, float* b) {
        const float delta = wanted - (hi - lo);
        const float a = std::max(0.0f, std::min(lo - delta / 2, hi - kMinSide));
        const float g = delta - (lo - a);
        *b = std::max(a + kMinSide, std::min(hi + g, limit));
        const float rest = g - (*b - hi);
        *a2 = std::max(0.0f, std::min(a - rest, *b - kMinSide));
    };
    float left = 0, right = 0, bottom = 0, top = 0;
    axis(x0, x1, nw, W, &left, &right);
    axis(y0, y1, nh, H, &bottom, &top);
    setCropRect(QRectF(left, bottom, right - left, top - bottom));
    m_selectRect = m_cropRect;
    // A size set by hand makes this a plain area, so the window is no longer followed. The owner
    // gets the rectangle as the return value, not through report().
    m_selectWindow = 0;
    update();
    return m_cropRect;
}

// Points are in bottom-left coordinates, so the Top handles sit at the larger y and paintEvent()
// has to flip them. Move, like any value without a handle, gives the centre.
QPointF SelectRectView::handlePoint(Grab view) const
{
    const QRectF& r = m_cropRect;
    const double x = r.left(), y = r.top(), X = r.left() + r.width(), Y = r.top() + r.height();
    const double mx = (x + X) / 2, my = (y + Y) / 2;
    switch (view) {
    case Grab::LeftTop: return {x, Y};
    case Grab::Left: return {x, my};
    case Grab::LeftBottom: return {x, y};
    case Grab::RightTop: return {X, Y};
    case Grab::Right: return {X, my};
    case Grab::RightBottom: return {X, y};
    case Grab::Top: return {mx, Y};
    case Grab::Bottom: return {mx, y};
    default: return {mx, my};
    }
}

SelectRectView::Grab SelectRectView::grabAt(const QPointF& local) const
{
    Grab found = Grab::None;
    if (handlesShown()) {
        for (Grab view : {Grab::LeftTop, Grab::Left, Grab::LeftBottom, Grab::RightTop, Grab::Right, Grab::RightBottom,
                          Grab::Top, Grab::Bottom}) {
            const QPointF c = handlePoint(view);
            // The loop does not stop at a hit, so the last matching handle in the list wins.
            if (QRectF(c.x() - kHandleSize / 2, c.y() - kHandleSize / 2, kHandleSize, kHandleSize).contains(local))
                found = view;
        }
    }
    if (moveAreaShown()) {
        const QPointF c = handlePoint(Grab::Move);
        const QRectF area(c - QPointF(kMoveAreaSize.width() / 2, kMoveAreaSize.height() / 2), kMoveAreaSize);
        // The centre square beats the handles it overlaps: in a 20x20 rectangle they reach 15
        // points from the centre and the square 20, so every press there moves it. The rest of the
        // inside moves it only where no handle was hit and no window is selected.
        if (area.contains(local) || (found == Grab::None && m_selectWindow == 0 && m_cropRect.contains(local)))
            found = Grab::Move;
    }
    return found;
}

// ---- look-ups

QPointF SelectRectView::localPosition(const QPointF& desktop, const std::vector<Screen>& screens)
{
    for (const Screen& s : screens)
        if (containsPoint(s.frame, desktop))
            return QPointF(desktop.x() - s.frame.left(), s.frame.bottom() - desktop.y());
    return desktop;
}

uint32_t SelectRectView::displayIDAt(const QPointF& desktop, const std::vector<Screen>& screens)
{
    for (const Screen& s : screens)
        if (containsPoint(s.frame, desktop))
            return s.number;
    return 0;
}

uint32_t SelectRectView::windowAt(const QPointF& desktop, const std::vector<Window>& windows,
                                  const std::vector<Screen>& screens, uint32_t ownWindow)
{
    const Screen* screen = nullptr;
    for (const Screen& s : screens)
        if (containsPoint(s.frame, desktop))
            screen = &s; // the last one holding the point
    for (const Window& w : windows) {
        // Fractions are cut off before the comparison with the screen, so a scaled frame 1920.5
        // points wide still counts as filling a 1920-point screen.
        const QRectF r(std::trunc(w.frame.x()), std::trunc(w.frame.y()), std::trunc(w.frame.width()),
                       std::trunc(w.frame.height()));
        if (!w.onScreen || !containsPoint(r, desktop))
            continue;
        // A window as large as its screen is the desktop (or the picker itself).
        if (screen ? r == screen->frame : r.isEmpty())
            continue;
        // 0 is the answer for "no window", so an entry with that number could not be told apart
        // from a miss.
        if (w.number == ownWindow || w.number == 0)
            continue;
        return w.number;
    }
    return 0;
}

bool SelectRectView::screenOfWindow(const Window& window, const std::vector<Screen>& screens, Screen* found)
{
    const QRectF& f = window.frame;
    // The points form the outer loop, so the centre is tried on every screen before a corner gets
    // its turn. `found` is written only on success.
    for (const QPointF& p : {f.center(), f.topLeft(), QPointF(f.right(), f.top())})
        for (const Screen& s : screens)
            if (containsPoint(s.frame, p)) {
                *found = s;
                return true;
            }
    return false;
}

QRectF SelectRectView::localRectForWindow(uint32_t number, const std::vector<Window>& windows,
                                          const std::vector<Screen>& screens, const QRectF& fallback)
{
    if (number == 0)
        return fallback;
    for (const Window& w : windows) {
        if (w.number != number)
            continue;
        Screen s;
        if (!screenOfWindow(w, screens, &s))
            return fallback;
        const QRectF& f = w.frame;
        // On a screen of 1920x1080 at (1920, 0), a window at (2020, 100) of 800x600 ends at 700
        // from the top, so its bottom-left corner is (100, 380).
        return QRectF(f.x() - s.frame.x(), s.frame.bottom() - f.bottom(), f.width(), f.height());
    }
    return fallback;
}

QRectF SelectRectView::windowRectAt(const QPointF& desktop) const
{
    const std::vector<Window> list = windows();
    const std::vector<Screen> all = screens();
    const uint32_t number = windowAt(desktop, list, all, ownWindowNumber());
    // No window means the whole picker is highlighted; a window whose screen cannot be found
    // leaves the present rectangle alone. Number and rectangle come from the same list, so they
    // cannot disagree.
    return localRectForWindow(number, list, all, number ? m_cropRect : boundsRect());
}

// ---- the mouse

void SelectRectView::moved(const QPointF& desktop)
{
    if (m_enabled && !m_didFinishPicker) {
        const std::vector<Screen> all = screens();
        for (const Screen& s : all)
            if (containsPoint(s.frame, desktop)) {
                // Must come before windowRectAt(), whose full-screen answer is the size of the
                // picker at that time.
                moveToScreen(s);
                break;
            }
        setCropRect(windowRectAt(desktop));
        report(false, 0);
    } else if (m_didFinishPicker && m_selectWindow != 0) {
        followWindow(false);
    }
}

void SelectRectView::down(const QPointF& desktop)
{
    const QPointF p = localPosition(desktop, screens());
    if (!m_didFinishPicker) {
        // Clears what an earlier choice left behind; m_didMove then tells up() whether a drag
        // followed this press.
        setDidFinishPicker(false);
        m_startPoint = p;
        setCropRect(QRectF(p, QSizeF(0, 0)));
        m_didMove = false;
        report(false, 0);
        return;
    }
    m_grab = grabAt(p);
    // Remembers how far from the handle's centre the press landed, so the handle keeps that
    // distance and does not jump under the pointer.
    if (m_grab != Grab::None)
        m_grabStart = p - handlePoint(m_grab);
}

void SelectRectView::dragged(const QPointF& desktop)
{
    const QPointF p = localPosition(desktop, screens());
    if (!m_didFinishPicker) {
        // The smaller coordinate and the absolute difference give a proper rectangle whichever way
        // the pointer is dragged.
        setCropRect(QRectF(std::min(m_startPoint.x(), p.x()), std::min(m_startPoint.y(), p.y()),
                           std::abs(p.x() - m_startPoint.x()), std::abs(p.y() - m_startPoint.y())));
        m_didMove = true;
        report(false, 0);
        return;
    }
    if (m_grab != Grab::None) {
        // The handle's present place is used, not the one at the press, because each step has
        // already moved the rectangle. Pressed 3 points right of the centre and now 13 right of
        // it, the step is 10.
        const QPointF delta = (p - handlePoint(m_grab)) - m_grabStart;
        setCropRect(grabbedRect(m_grab, delta));
        m_selectRect = m_cropRect;
        // Reshaping by hand turns a window choice into a plain area, so followWindow() no longer
        // applies.
        m_selectWindow = 0;
        report(m_didFinishPicker, 0);
        return;
    }
    if (m_selectWindow != 0)
        followWindow(true);
}

void SelectRectView::up(const QPointF& desktop)
{
    if (m_didFinishPicker) {
        if (m_grab != Grab::None) {
            // The release point is applied as one last step before the grab ends, in case it
            // differs from the last move event.
            dragged(desktop);
            m_grab = Grab::None;
        }
        return;
    }
    const std::vector<Screen> all = screens();
    const QPointF p = localPosition(desktop, all);
    QRectF rect;
    uint32_t window = 0;
    // Both sides must reach 20 points: a drawing of 300x12 is treated as a click.
    if (m_didMove && m_cropRect.width() >= kMinSide && m_cropRect.height() >= kMinSide) {
        rect = QRectF(std::min(m_startPoint.x(), p.x()), std::min(m_startPoint.y(), p.y()),
                      std::abs(p.x() - m_startPoint.x()), std::abs(p.y() - m_startPoint.y()));
    } else {
        // A click, or a drawing too small to keep: the window under the pointer, or the screen.
        for (const Screen& s : all)
            if (containsPoint(s.frame, desktop)) {
                moveToScreen(s);
                break;
            }
        const std::vector<Window> list = windows();
        window = windowAt(desktop, list, all, ownWindowNumber());
        rect = localRectForWindow(window, list, all, window ? m_cropRect : boundsRect());
    }
    setCropRect(rect);
    m_displayID = displayIDAt(desktop, all);
    // Does not clear the window or the rectangle when set to true, so both can be filled in below;
    // the report comes last, when everything agrees.
    setDidFinishPicker(true);
    m_selectRect = m_cropRect;
    // A clicked window is followed: the owner may record it rather than the area it covers now.
    setSelectWindow(window);
    report(true, m_selectWindow);
}

void SelectRectView::followWindow(bool dragging)
{
    const std::vector<Window> list = windows();
    const std::vector<Screen> all = screens();
    const auto it = std::find_if(list.begin(), list.end(), [&](const Window& w) { return w.number == m_selectWindow; });
    // A window gone from the list, for instance because it was closed, leaves the last rectangle
    // and the selection as they are.
    if (it == list.end())
        return;
    Screen s;
    if (screenOfWindow(*it, all, &s))
        moveToScreen(s);
    if (!dragging) {
        if (it->onScreen) {
            // On a plain hover the owner gets two reports in a row, first with window 0 and then
            // with the number, both with the rectangle as it stands. It is not re-read here.
            report(m_didFinishPicker, 0);
            report(m_didFinishPicker, m_selectWindow);
        }
        return;
    }
    // Move events are handled even when the picker is disabled, so this can be reached then: the
    // window is let go, its last area is kept and nothing is reported.
    if (!m_enabled) {
        m_selectWindow = 0;
        m_selectRect = m_cropRect;
        return;
    }
    setCropRect(localRectForWindow(m_selectWindow, list, all, m_cropRect));
    m_selectRect = m_cropRect;
    report(m_didFinishPicker, m_selectWindow);
}

void SelectRectView::cancelPickerAction()
{
    if (m_didFinishPicker) {
        // Shared by the immediate and the asked-for path: the choice is forgotten and the owner
        // told, while m_cropRect stays for the next hover to replace.
        auto discard = [this] {
            setDidFinishPicker(false);
            report(false, 0);
        };
        if (!m_shouldUpdateHander) {
            discard();
            return;
        }
        // The reply may be called after the picker is destroyed. `discard` holds a bare `this`, so
        // the guarded pointer has to be tested before it runs.
        QPointer<SelectRectView> self(this);
        m_shouldUpdateHander(false, [self, discard](bool yes) {
            if (self && yes)
                discard();
        });
        return;
    }
    if (m_quitHander)
        m_quitHander();
}

// ---- events

void SelectRectView::mousePressEvent(QMouseEvent* event)
{
    if (!m_enabled)
        return QWidget::mousePressEvent(event);
    if (event->button() == Qt::RightButton)
        cancelPickerAction();
    else if (event->button() == Qt::LeftButton)
        down(event->globalPosition());
}

void SelectRectView::mouseMoveEvent(QMouseEvent* event)
{
    // In a move event button() is always NoButton; the held ones are in buttons().
    if (event->buttons() & Qt::LeftButton)
        dragged(event->globalPosition());
    else
        moved(event->globalPosition());
}

void SelectRectView::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_enabled && event->button() == Qt::LeftButton)
        up(event->globalPosition());
    else
        QWidget::mouseReleaseEvent(event);
}

void SelectRectView::keyPressEvent(QKeyEvent* event)
{
    // Only Escape is read; every other key passes on untouched.
    if (m_enabled && event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        cancelPickerAction();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SelectRectView::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (!m_backdrop.isNull())
        painter.drawPixmap(rect(), m_backdrop);
    const double H = height();
    // The picker's bottom-left rectangle in the widget's top-left coordinates.
    const QRectF r(m_cropRect.x(), H - m_cropRect.y() - m_cropRect.height(), m_cropRect.width(), m_cropRect.height());
    // A painter path fills by the odd-even rule by default, so the second rectangle is a hole in
    // the first and the selection stays undimmed.
    QPainterPath dim;
    dim.addRect(rect());
    dim.addRect(r.adjusted(-1, -1, 1, 1));
    painter.fillPath(dim, QColor(0, 0, 0, int(0.3 * 255)));
    const QColor accent = SystemColorManager::systemColorManager().mainColor();
    if (!m_cropRect.isNull()) {
        QPen pen(accent, 3);
        // Dash lengths are in pen widths: 4/3 of a 3-point pen is 4 points drawn and 4 left out.
        pen.setDashPattern({4.0 / 3, 4.0 / 3});
        pen.setJoinStyle(Qt::RoundJoin);
        painter.setPen(pen);
        // Two points out, a 3-point line covers 0.5 to 3.5 points beyond the rectangle, so the
        // border stays off the selected area.
        painter.drawRect(r.adjusted(-2, -2, 2, 2));
    }
    painter.setRenderHint(QPainter::Antialiasing);
    if (handlesShown()) {
        painter.setPen(QPen(QColor(255, 255, 255, int(0.87 * 255)), 1));
        painter.setBrush(accent);
        for (Grab view : {Grab::LeftTop, Grab::Left, Grab::LeftBottom, Grab::RightTop, Grab::Right, Grab::RightBottom,
                          Grab::Top, Grab::Bottom}) {
            const QPointF c = handlePoint(view);
            painter.drawEllipse(QPointF(c.x(), H - c.y()), kHandleSize / 2, kHandleSize / 2);
        }
    }
    QFont font = painter.font();
    font.setPixelSize(12);
    painter.setFont(font);
    const QFontMetricsF metrics(font);
    if (m_enabled && m_cropRect.width() > 0 && m_cropRect.height() > 0) {
        // The size label above the frame, or inside it when the screen's top is too near.
        const QString text = sizeText();
        const QSizeF label(metrics.horizontalAdvance(text) + 12, metrics.height() + 6);
        // Kept off the right edge first and the left edge last, so a label wider than the picker
        // still starts at 0.
        const double x = std::max(0.0, std::min(r.left() - 2, width() - label.width()));
        const double y = r.top() - 2 > label.height() ? r.top() - 2 - label.height() : r.top() - 2;
        const QRectF box(QPointF(x, y), label);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(0.43 * 255)));
        painter.drawRoundedRect(box, 4, 4);
        painter.setPen(Qt::white);
        painter.drawText(box, Qt::AlignCenter, text);
    }
    // One hint at most: how to choose while nothing is chosen, the note on windows while one is
    // followed, and none for a plain area or a disabled picker.
    const QString hint = !m_didFinishPicker && m_enabled ? uikit::localizedString(selectHint())
                         : m_selectWindow != 0 && m_enabled && !m_cancelWindowRecord
                             ? uikit::localizedString(windowHint())
                             : QString();
    if (!hint.isEmpty()) {
        // The text wraps at 420 points; only the size of the measured box is used below, to centre
        // it in the picker.
        const QRectF box = metrics.boundingRect(QRectF(0, 0, 420, 1000), Qt::TextWordWrap, hint).adjusted(-12, -8, 12, 8);
        const QRectF placed(QPointF((width() - box.width()) / 2, (height() - box.height()) / 2), box.size());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(51, 51, 51, int(0.97 * 255)));
        painter.drawRoundedRect(placed, 8, 8);
        painter.setPen(QColor(255, 255, 255, int(0.87 * 255)));
        painter.drawText(placed, Qt::AlignCenter | Qt::TextWordWrap, hint);
    }
}

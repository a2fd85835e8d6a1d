#include "platform/ui/SeeThroughBackground.h"

#include <QEvent>
#include <QGuiApplication>
#include <QPainter>
#include <QWidget>

#include <xcb/xcb.h>

namespace ui {

namespace {

const char* const kOpaqueProperty = "ui_seeThroughOpaque";

// Paints the opaque colour under the window's own painting (an event
// filter sees the paint event before the window does), and repaints the
// window when it is shown again. A window put inside another as a child
// draws over its parent, which the X server shows as it is: it gets no
// colour of its own.
class OpaqueBackground : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* window = static_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show) {
            window->update();
        } else if (event->type() == QEvent::Paint && window->isWindow() &&
                   !window->testAttribute(Qt::WA_TranslucentBackground)) {
            QColor colour = window->property(kOpaqueProperty).value<QColor>();
            colour.setAlpha(255);
            QPainter(window).fillRect(window->rect(), colour);
        }
        return false;
    }
};

xcb_connection_t* xcbConnection(int* screen)
{
    auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    if (!x11 || !x11->connection())
        return nullptr;
    // The screen the application's windows open on: DISPLAY's ":N.S".
    *screen = 0;
    const QByteArray display = qgetenv("DISPLAY");
    const qsizetype dot = display.lastIndexOf('.');
    if (dot > display.lastIndexOf(':'))
        *screen = display.mid(dot + 1).toInt();
    return x11->connection();
}

} // namespace

bool compositingManagerRuns()
{
    const QString platform = QGuiApplication::platformName();
    if (platform.startsWith(QLatin1String("wayland")))
        return true;
    int screen = 0;
    xcb_connection_t* connection = platform == QLatin1String("xcb") ? xcbConnection(&screen) : nullptr;
    if (!connection)
        return false;
    const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(screen);
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 1, uint16_t(name.size()), name.constData()), nullptr);
    if (!atom)
        return false;
    const xcb_atom_t selection = atom->atom;
    free(atom);
    if (selection == XCB_ATOM_NONE)
        return false;
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(connection, xcb_get_selection_owner(connection, selection), nullptr);
    const bool owned = owner && owner->owner != XCB_WINDOW_NONE;
    free(owner);
    return owned;
}

void setSeeThroughBackground(QWidget* window, const QColor& opaque)
{
    if (!window)
        return;
    const bool first = !window->property(kOpaqueProperty).isValid();
    window->setProperty(kOpaqueProperty, opaque);
    if (!first) {
        window->update();
        return;
    }
    // The native window's visual is chosen when it is made: the choice holds for its life.
    window->setAttribute(Qt::WA_TranslucentBackground, compositingManagerRuns());
    window->installEventFilter(new OpaqueBackground(window));
}

bool hasSeeThroughBackground(const QWidget* window)
{
    return window && window->property(kOpaqueProperty).isValid() && window->testAttribute(Qt::WA_TranslucentBackground);
}

} // namespace ui

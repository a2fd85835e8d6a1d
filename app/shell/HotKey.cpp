/*
 * Turns a key code and modifier mask into a system-wide X11 key grab and reports presses of it as
 * notifications. Registration translates both values to X terms, grabs the key on the root window
 * and puts the result in a shared registry. A native event filter on Qt's event stream looks each
 * key press up there and posts the original code and mask. The registry is read and changed under
 * one mutex. An installed backend replaces the X11 path for grabbing and releasing, and its keys
 * do not enter the registry.
 */
#include "shell/HotKey.h"

#include "platform/foundation/NotificationCenter.h"
#include "shell/KeyCodes.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHash>
#include <QList>
#include <QVariantMap>

#include <X11/Xlib.h>
#include <X11/XKBlib.h>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include <mutex>

namespace {

// The X key symbol standing at each ANSI key code ("⌘" is the Control key).
unsigned long keysymOfKeyCode(uint32_t code)
{
    // Built on the first call and then reused. A later insert replaces an earlier one, so the
    // explicit entries win over symbols taken from the first loop.
    static const QHash<uint32_t, unsigned long> table = [] {
        QHash<uint32_t, unsigned long> map;
        // Letters, digits and punctuation of the main block come from the key symbols themselves.
        for (uint32_t c = 0; c <= 50; ++c) {
            // X key symbols for printable ASCII equal the character codes, so a one-character name
            // such as "1" can be stored directly as 0x31. Longer or non-ASCII names are left to
            // the steps below.
            const QString symbol = keycodes::keyStringFormKeyCode(uint16_t(c));
            if (symbol.size() == 1 && symbol[0].unicode() < 0x80)
                map.insert(c, symbol[0].unicode());
        }
        const struct {
            uint32_t code;
            unsigned long sym;
        } others[] = {
            {36, XK_Return}, {48, XK_Tab}, {49, XK_space}, {51, XK_BackSpace}, {53, XK_Escape}, {52, XK_KP_Enter},
            {65, XK_KP_Decimal}, {67, XK_KP_Multiply}, {69, XK_KP_Add}, {71, XK_Clear}, {75, XK_KP_Divide},
            {76, XK_KP_Enter}, {78, XK_KP_Subtract}, {81, XK_KP_Equal}, {82, XK_KP_0}, {83, XK_KP_1},
            {84, XK_KP_2}, {85, XK_KP_3}, {86, XK_KP_4}, {87, XK_KP_5}, {88, XK_KP_6}, {89, XK_KP_7},
            {91, XK_KP_8}, {92, XK_KP_9}, {114, XK_Insert}, {115, XK_Home}, {116, XK_Prior}, {117, XK_Delete},
            {119, XK_End}, {121, XK_Next}, {123, XK_Left}, {124, XK_Right}, {125, XK_Down}, {126, XK_Up},
        };
        for (const auto& entry : others)
            map.insert(entry.code, entry.sym);
        // Function keys by their symbols.
        for (uint32_t c = 64; c <= 126; ++c) {
            const QString symbol = keycodes::keyStringFormKeyCode(uint16_t(c));
            bool ok = false;
            // "F5" gives n = 5 and so XK_F1 + 4, which is XK_F5, as the function key symbols are
            // consecutive. Text that is not a number after the F leaves ok false and is skipped.
            const int n = symbol.startsWith(QLatin1Char('F')) ? symbol.mid(1).toInt(&ok) : 0;
            if (ok && n >= 1 && n <= 20)
                map.insert(c, XK_F1 + (n - 1));
        }
        return map;
    }();
    // Zero is X's "no symbol", which the caller treats as a key that cannot be registered.
    return table.value(code, 0);
}

// Command becomes Control, Control becomes Mod4 and Option becomes Mod1. Command with Shift thus
// gives 4 | 1 = 5. Other bits in the mask are dropped.
uint16_t xModifiersOfMask(uint32_t mask)
{
    uint16_t mods = 0;
    if (mask & keycodes::kCommandMask)
        mods |= XCB_MOD_MASK_CONTROL;
    if (mask & keycodes::kControlMask)
        mods |= XCB_MOD_MASK_4;
    if (mask & keycodes::kOptionMask)
        mods |= XCB_MOD_MASK_1;
    if (mask & keycodes::kShiftMask)
        mods |= XCB_MOD_MASK_SHIFT;
    return mods;
}

// The lock modifiers a press may carry without changing what was pressed.
constexpr uint16_t kLockMasks[] = {0, XCB_MOD_MASK_LOCK, XCB_MOD_MASK_2, XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2};

struct X11Session {
    Display* display = nullptr;
    xcb_connection_t* connection = nullptr;
    xcb_window_t root = 0;
};

// Returns an empty session when there is no GUI application or Qt is not running on X11, so
// callers test connection before use. The display and connection belong to Qt and must not be
// closed here.
X11Session x11Session()
{
    X11Session session;
    auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    if (!app)
        return session;
    auto* x11 = app->nativeInterface<QNativeInterface::QX11Application>();
    if (!x11 || !x11->connection() || !x11->display())
        return session;
    session.display = x11->display();
    session.connection = x11->connection();
    const xcb_setup_t* setup = xcb_get_setup(session.connection);
    xcb_screen_iterator_t screens = xcb_setup_roots_iterator(setup);
    const int wanted = DefaultScreen(session.display);
    // XCB has no direct lookup by screen number, so this steps through the roots until the default
    // screen is reached.
    for (int i = 0; screens.rem && i < wanted; ++i)
        xcb_screen_next(&screens);
    if (!screens.rem)
        return {};
    session.root = screens.data->root;
    return session;
}

std::mutex& registryMutex()
{
    static std::mutex mutex;
    return mutex;
}

QList<HotKeyRef>& registry()
{
    static QList<HotKeyRef> list;
    return list;
}

// Reads the grabbed presses out of the X event stream.
class HotKeyEventFilter : public QAbstractNativeEventFilter {
public:
    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) override
    {
        if (eventType != "xcb_generic_event_t")
            return false;
        auto* event = static_cast<xcb_generic_event_t*>(message);
        // The top bit only marks an event sent by another client; clearing it leaves the event
        // type.
        if ((event->response_type & ~0x80) != XCB_KEY_PRESS)
            return false;
        auto* press = reinterpret_cast<xcb_key_press_event_t*>(event);
        // Drops Caps Lock, Mod2 and the mouse button bits so the state can be compared exactly
        // with xModifiers. Control with Mod2 on arrives as 4 | 16 = 20 and becomes 4.
        const uint16_t state = press->state & ~(XCB_MOD_MASK_LOCK | XCB_MOD_MASK_2) &
                               (XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_1 | XCB_MOD_MASK_4 | XCB_MOD_MASK_SHIFT);
        HotKeyRef match;
        {
            // The lock covers only the search. The match is copied out and the mutex released
            // before posting, so an observer that registers or unregisters a key does not block on
            // it.
            std::lock_guard lock(registryMutex());
            for (const HotKeyRef& ref : registry()) {
                if (ref->xKeycode == press->detail && ref->xModifiers == state) {
                    match = ref;
                    break;
                }
            }
        }
        if (!match)
            return false;
        QVariantMap info;
        info.insert(QString::fromLatin1(kHotKeyIDKey), uint(match->keyCode));
        info.insert(QString::fromLatin1(kModifiersKey), uint(match->modifiers));
        foundation::NotificationCenter::defaultCenter().post(QString::fromLatin1(kHotKeyReceivedNotificationKey), {},
                                                             info);
        // True stops Qt from handling the press any further.
        return true;
    }
};

void installFilterOnce()
{
    // The flag stays false while no application exists, so a later call tries again. Qt does not
    // take ownership of the filter, hence the static object.
    static bool installed = false;
    if (installed || !QCoreApplication::instance())
        return;
    installed = true;
    static HotKeyEventFilter filter;
    QCoreApplication::instance()->installNativeEventFilter(&filter);
}

std::function<HotKeyRef(uint32_t, uint32_t)>& grabBackend()
{
    static std::function<HotKeyRef(uint32_t, uint32_t)> grab;
    return grab;
}

std::function<void(const HotKeyRef&)>& ungrabBackend()
{
    static std::function<void(const HotKeyRef&)> ungrab;
    return ungrab;
}

} // namespace

void HotKey::setBackend(std::function<HotKeyRef(uint32_t, uint32_t)> grab, std::function<void(const HotKeyRef&)> ungrab)
{
    grabBackend() = std::move(grab);
    ungrabBackend() = std::move(ungrab);
}

bool HotKey::isAvailable()
{
    return x11Session().connection != nullptr;
}

// Returns null when there is no X11 session, the code has no key symbol, the keyboard has no such
// key, or a grab is refused. The caller keeps the returned reference to unregister it later.
HotKeyRef HotKey::registGobleHotKey(uint32_t keyCode, uint32_t modifierMask)
{
    if (grabBackend())
        return grabBackend()(keyCode, modifierMask);
    const X11Session session = x11Session();
    if (!session.connection)
        return nullptr;
    const unsigned long keysym = keysymOfKeyCode(keyCode);
    if (!keysym)
        return nullptr;
    const KeyCode xKeycode = XKeysymToKeycode(session.display, keysym);
    if (!xKeycode)
        return nullptr;
    installFilterOnce();
    auto ref = std::make_shared<HotKeyRegistration>();
    ref->keyCode = keyCode;
    ref->modifiers = modifierMask;
    ref->xKeycode = xKeycode;
    ref->xModifiers = xModifiersOfMask(modifierMask);
    bool refused = false;
    // X matches a grab's modifiers exactly, so each shortcut needs one grab per lock state: for
    // Control these are 4, 6, 20 and 22. The checked request waits for the server's answer, and a
    // returned error must be freed here.
    for (uint16_t lock : kLockMasks) {
        xcb_void_cookie_t cookie =
            xcb_grab_key_checked(session.connection, 1, session.root, ref->xModifiers | lock, xKeycode,
                                 XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
        if (xcb_generic_error_t* error = xcb_request_check(session.connection, cookie)) {
            free(error);
            refused = true;
        }
    }
    if (refused) {
        // Another program holds the combination: take back what was granted.
        for (uint16_t lock : kLockMasks)
            xcb_ungrab_key(session.connection, xKeycode, session.root, ref->xModifiers | lock);
        xcb_flush(session.connection);
        return nullptr;
    }
    xcb_flush(session.connection);
    // The entry is added only once all four grabs have succeeded, so the filter never matches a
    // partly grabbed key.
    std::lock_guard lock(registryMutex());
    registry().append(ref);
    return ref;
}

void HotKey::unregistHotKey(const HotKeyRef& ref)
{
    if (!ref)
        return;
    if (ungrabBackend()) {
        ungrabBackend()(ref);
        return;
    }
    {
        // Removal comes first and decides the rest: a reference that is unknown or already
        // unregistered returns here without touching the grabs.
        std::lock_guard lock(registryMutex());
        if (!registry().removeOne(ref))
            return;
    }
    const X11Session session = x11Session();
    if (!session.connection)
        return;
    for (uint16_t lock : kLockMasks)
        xcb_ungrab_key(session.connection, ref->xKeycode, session.root, ref->xModifiers | lock);
    xcb_flush(session.connection);
}

// Counts X11 registrations only; keys grabbed through a backend are not included.
int HotKey::registrationCount()
{
    std::lock_guard lock(registryMutex());
    return registry().size();
}

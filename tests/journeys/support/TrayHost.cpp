/*
 * Puts a strip window on an X display that acts as its system tray, and separately probes whether
 * a key combination is already grabbed. start() does its setup on the calling thread and only then
 * launches run(), which from there on reads the connection's events, docks icons and drops those
 * that leave. The list of docked icons is shared between that thread and icons(), so both hold
 * m_mutex around it. stop() joins the thread before it closes the connection the thread reads
 * from. The key probe shares none of this and opens a connection of its own.
 */
#include "TrayHost.h"

#include <QStringList>

#include <X11/Xlib.h>
#include <xcb/xcb.h>

#include <poll.h>

#include <cstdlib>
#include <cstring>

namespace journey {

namespace {

constexpr int kIconSide = 32;
constexpr int kGap = 4;
// The tray protocol's dock request and the embedding notice of XEmbed.
constexpr uint32_t kRequestDock = 0;
constexpr uint32_t kEmbeddedNotify = 0;

// Waits for the server's answer. The 0 asks it to create a name it does not know yet, so
// XCB_ATOM_NONE comes back only when the request fails.
xcb_atom_t internAtom(xcb_connection_t* c, const char* name)
{
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : XCB_ATOM_NONE;
    free(reply);
    return atom;
}

// The setup data lists screens as a chain without an index, so this steps along it. A number past
// the last screen gives null.
xcb_screen_t* screenOf(xcb_connection_t* c, int number)
{
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
    for (int i = 0; it.rem && i < number; ++i)
        xcb_screen_next(&it);
    return it.rem ? it.data : nullptr;
}

} // namespace

// Destroying a std::thread that is still joinable ends the program, so the thread has to be joined
// here.
TrayHost::~TrayHost()
{
    stop();
}

bool TrayHost::start(const QString& display, const QRect& area)
{
    int number = 0;
    auto* c = xcb_connect(display.toLocal8Bit().constData(), &number);
    if (xcb_connection_has_error(c)) {
        // xcb_connect returns an object even when it fails, and that object still has to be
        // released.
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t* screen = screenOf(c, number);
    if (!screen) {
        xcb_disconnect(c);
        return false;
    }
    m_connection = c;
    m_area = area;
    // The selection is named per screen: screen 0 gives "_NET_SYSTEM_TRAY_S0".
    const QByteArray selectionName = QByteArrayLiteral("_NET_SYSTEM_TRAY_S") + QByteArray::number(number);
    const xcb_atom_t selection = internAtom(c, selectionName.constData());
    m_opcode = internAtom(c, "_NET_SYSTEM_TRAY_OPCODE");
    m_xembed = internAtom(c, "_XEMBED");
    const xcb_atom_t manager = internAtom(c, "MANAGER");
    const xcb_atom_t orientation = internAtom(c, "_NET_SYSTEM_TRAY_ORIENTATION");

    // The strip: not the window manager's, so it stays where it is put.
    m_tray = xcb_generate_id(c);
    // The values must stand in the order of the mask's bits: background, override-redirect,
    // events. The substructure mask brings the notices about icons inside the strip.
    const uint32_t values[] = {0x3a3a3a, 1, XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY | XCB_EVENT_MASK_STRUCTURE_NOTIFY};
    xcb_create_window(c, XCB_COPY_FROM_PARENT, m_tray, screen->root, int16_t(area.x()), int16_t(area.y()),
                      uint16_t(area.width()), uint16_t(area.height()), 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                      screen->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT | XCB_CW_EVENT_MASK, values);
    const uint32_t horizontal = 0;
    xcb_change_property(c, XCB_PROP_MODE_REPLACE, m_tray, orientation, XCB_ATOM_CARDINAL, 32, 1, &horizontal);
    xcb_map_window(c, m_tray);

    xcb_set_selection_owner(c, m_tray, selection, XCB_CURRENT_TIME);
    // Setting the owner has no reply, so the owner is read back. No answer counts as not ours.
    xcb_get_selection_owner_reply_t* owner =
        xcb_get_selection_owner_reply(c, xcb_get_selection_owner(c, selection), nullptr);
    const bool ours = owner && owner->owner == m_tray;
    free(owner);
    if (!ours) {
        xcb_disconnect(c);
        // Cleared so that stop() does not disconnect the same connection again.
        m_connection = nullptr;
        return false;
    }
    // Clients that wait for a tray learn of this one from the root window.
    xcb_client_message_event_t announce{};
    announce.response_type = XCB_CLIENT_MESSAGE;
    announce.format = 32;
    announce.window = screen->root;
    announce.type = manager;
    announce.data.data32[0] = XCB_CURRENT_TIME;
    announce.data.data32[1] = selection;
    announce.data.data32[2] = m_tray;
    xcb_send_event(c, 0, screen->root, XCB_EVENT_MASK_STRUCTURE_NOTIFY, reinterpret_cast<const char*>(&announce));
    // xcb buffers requests, so without a flush the announcement could stay unsent.
    xcb_flush(c);
    // An earlier stop() leaves the flag set, and run() would then return at once.
    m_stop = false;
    m_thread = std::thread([this] { run(); });
    return true;
}

void TrayHost::stop()
{
    // Join first, since run() uses the connection until it returns. A second call finds nothing to
    // join or close and does nothing.
    if (m_thread.joinable()) {
        m_stop = true;
        m_thread.join();
    }
    if (m_connection) {
        xcb_disconnect(static_cast<xcb_connection_t*>(m_connection));
        m_connection = nullptr;
    }
}

std::vector<QRect> TrayHost::icons() const
{
    std::lock_guard lock(m_mutex);
    std::vector<QRect> places;
    for (const auto& icon : m_icons)
        places.push_back(icon.second);
    return places;
}

void TrayHost::run()
{
    auto* c = static_cast<xcb_connection_t*>(m_connection);
    // A window that is not listed is ignored, which matters because one icon can be reported
    // several times, for instance unmapped and then destroyed.
    const auto forget = [this](uint32_t window) {
        std::lock_guard lock(m_mutex);
        for (auto it = m_icons.begin(); it != m_icons.end(); ++it) {
            if (it->first == window) {
                m_icons.erase(it);
                return;
            }
        }
    };
    while (!m_stop) {
        pollfd wait{xcb_get_file_descriptor(c), POLLIN, 0};
        // The 50 ms limit lets the loop notice m_stop when no event arrives.
        poll(&wait, 1, 50);
        // Drains everything, because one read can queue several events inside xcb and poll() does
        // not see those.
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The top bit marks events sent by another client, as dock requests are; without
            // masking it they would match no type here.
            const uint8_t type = event->response_type & ~0x80;
            if (type == XCB_CLIENT_MESSAGE) {
                auto* message = reinterpret_cast<xcb_client_message_event_t*>(event);
                if (message->type == m_opcode && message->data.data32[1] == kRequestDock) {
                    const uint32_t icon = message->data.data32[2];
                    QRect place;
                    {
                        std::lock_guard lock(m_mutex);
                        const int index = int(m_icons.size());
                        // In screen coordinates. With a 40 pixel high area at (0, 0), the second
                        // icon (index 1) gets x = 0 + 4 + 1 * 36 = 40 and y = (40 - 32) / 2 = 4.
                        place = QRect(m_area.x() + kGap + index * (kIconSide + kGap),
                                      m_area.y() + (m_area.height() - kIconSide) / 2, kIconSide, kIconSide);
                        m_icons.emplace_back(icon, place);
                    }
                    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
                    xcb_change_window_attributes(c, icon, XCB_CW_EVENT_MASK, &mask);
                    // The new parent is the strip, so the position is made relative to its corner.
                    xcb_reparent_window(c, icon, m_tray, int16_t(place.x() - m_area.x()), int16_t(place.y() - m_area.y()));
                    const uint32_t size[] = {kIconSide, kIconSide};
                    xcb_configure_window(c, icon, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
                    xcb_client_message_event_t embedded{};
                    embedded.response_type = XCB_CLIENT_MESSAGE;
                    embedded.format = 32;
                    embedded.window = icon;
                    embedded.type = m_xembed;
                    embedded.data.data32[0] = XCB_CURRENT_TIME;
                    embedded.data.data32[1] = kEmbeddedNotify;
                    embedded.data.data32[3] = m_tray;
                    xcb_send_event(c, 0, icon, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&embedded));
                    xcb_map_window(c, icon);
                    xcb_flush(c);
                }
            } else if (type == XCB_DESTROY_NOTIFY) {
                forget(reinterpret_cast<xcb_destroy_notify_event_t*>(event)->window);
            } else if (type == XCB_REPARENT_NOTIFY) {
                auto* moved = reinterpret_cast<xcb_reparent_notify_event_t*>(event);
                // Docking itself causes this notice too, with the strip as parent; only a move
                // elsewhere drops the icon.
                if (moved->parent != m_tray)
                    forget(moved->window);
            } else if (type == XCB_UNMAP_NOTIFY) {
                // An icon taken out of the tray (hidden) leaves its place.
                forget(reinterpret_cast<xcb_unmap_notify_event_t*>(event)->window);
            }
            free(event);
        }
        // On a broken connection poll() could return at once each time and the loop would spin.
        // The thread stays joinable for stop().
        if (xcb_connection_has_error(c))
            return;
    }
}

// Turns the key's name into a keycode, tries the grab itself and reads the server's refusal as the
// answer. False also covers a display that cannot be reached.
bool keyGrabbedElsewhere(const QString& display, const QString& key, const QString& modifiers)
{
    int number = 0;
    xcb_connection_t* c = xcb_connect(display.toLocal8Bit().constData(), &number);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return false;
    }
    xcb_screen_t* screen = screenOf(c, number);
    const KeySym wanted = XStringToKeysym(key.toLatin1().constData());
    const xcb_setup_t* setup = xcb_get_setup(c);
    xcb_keycode_t code = 0;
    // Keycodes 8 to 255, the widest range X allows, give 248, which still fits the uint8_t.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    xcb_get_keyboard_mapping_reply_t* mapping =
        xcb_get_keyboard_mapping_reply(c, xcb_get_keyboard_mapping(c, setup->min_keycode, uint8_t(count)), nullptr);
    if (mapping) {
        const xcb_keysym_t* syms = xcb_get_keyboard_mapping_keysyms(mapping);
        const int per = mapping->keysyms_per_keycode;
        // Column by column, as Xlib looks a key symbol up (the keypad's digits stand in the second).
        for (int column = 0; column < per && !code; ++column) {
            for (int k = 0; k < count && !code; ++k) {
                if (syms[k * per + column] == wanted)
                    code = xcb_keycode_t(setup->min_keycode + k);
            }
        }
        free(mapping);
    }
    uint16_t mods = 0;
    for (const QString& part : modifiers.split(QLatin1Char('+'), Qt::SkipEmptyParts)) {
        const QString name = part.toLower();
        // "ctrl+shift" gives 4 | 1 = 5. Any name other than the three listed counts as the fourth
        // modifier, and an empty string leaves 0.
        mods |= name == QLatin1String("ctrl")    ? XCB_MOD_MASK_CONTROL
                : name == QLatin1String("shift") ? XCB_MOD_MASK_SHIFT
                : name == QLatin1String("alt")   ? XCB_MOD_MASK_1
                                                 : XCB_MOD_MASK_4;
    }
    bool held = false;
    if (screen && code) {
        // The check waits for the server's verdict, and null means the grab was granted. Errors
        // other than the refusal count as not held.
        xcb_generic_error_t* error = xcb_request_check(
            c, xcb_grab_key_checked(c, 1, screen->root, mods, code, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC));
        held = error && error->error_code == 10; // BadAccess: another client's grab
        free(error);
        if (!held)
            xcb_ungrab_key(c, code, screen->root, mods);
    }
    xcb_flush(c);
    xcb_disconnect(c);
    return held;
}

} // namespace journey

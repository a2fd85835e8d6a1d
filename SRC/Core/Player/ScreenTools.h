#pragma once
// Keeps the display awake while a video plays: an inhibit of the desktop's
// screen saver (org.freedesktop.ScreenSaver over the session bus) held from
// `preventSystemSleep` until `stopPreventSystemSleep`. One inhibit at a
// time: a second prevent while one is held or asked for does nothing, and a
// stop without one does nothing. Without a screen-saver service nothing is
// held and nothing fails.
//
// Main thread only.

#include <cstdint>

class QDBusConnection;

class ScreenTools {
public:
    static void preventSystemSleep();
    static void stopPreventSystemSleep();
    // The cookie of the inhibit held, 0 when none.
    static uint32_t assertionID();
    // Whether an inhibit is held or asked for.
    static bool isPreventing();
    // The bus to talk to; the session bus unless set.
    static void setConnection(const QDBusConnection& connection);

    ScreenTools() = delete;
};

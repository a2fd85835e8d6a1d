#pragma once
// Screen sharing through the desktop portal (org.freedesktop.portal.ScreenCast
// on the session bus), for desktops where only the compositor may read the
// screen (a Wayland session). The portal's own dialog lets the user choose a
// screen or a window; what comes back is a connection to the PipeWire daemon
// and the node of the shared video stream on it (PipeWireScreenStream reads
// it).
//
// The conversation is CreateSession, SelectSources and Start, each answered
// by its request object's Response signal, then OpenPipeWireRemote. Every
// call is asynchronous on the thread that starts it (the main thread), so a
// dialog the user leaves open blocks nothing.

#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>

class QDBusConnection;

namespace media {

struct ScreenCastGrant {
    // The portal's response: 0 granted, 1 the user cancelled its dialog,
    // 2 refused or failed (a call that failed counts as 2 too).
    uint32_t response = 2;
    // A sentence for the window when not granted.
    QString error;
    // A connection to the PipeWire daemon, owned by whoever takes the grant.
    int pipeWireFd = -1;
    uint32_t node = 0;
    // The stream's size as the portal states it; empty when it does not say.
    QSize size;
};

class ScreenCastPortal {
public:
    using Started = std::function<void(ScreenCastGrant grant)>;

    // The bus the portal is reached on: the session bus unless one is set
    // (a test sets its private bus; an unconnected one reverts to the session bus).
    static void setConnection(const QDBusConnection& connection);
    // The portal runs on the bus or the bus can start it.
    static bool available();

    ScreenCastPortal();
    // Closes the portal's session (the desktop stops sharing).
    ~ScreenCastPortal();
    ScreenCastPortal(const ScreenCastPortal&) = delete;
    ScreenCastPortal& operator=(const ScreenCastPortal&) = delete;

    // Asks the desktop for one screen or window, the pointer drawn in when
    // `showCursor` and the portal can. `started` is called exactly once, on
    // this thread, unless the portal object goes first. One start per object.
    void start(bool showCursor, Started started);
    // Called once when the portal ends a granted session by itself (the user
    // stopped the sharing from the desktop's own indicator).
    void setClosedHander(std::function<void()> closed);

private:
    class Conversation;
    std::unique_ptr<Conversation> d;
};

} // namespace media

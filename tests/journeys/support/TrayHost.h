#pragma once
// What a desktop panel gives a journey that Xvfb and openbox lack: a system
// tray (the XEmbed tray protocol: the "_NET_SYSTEM_TRAY_S0" selection, dock
// requests, the embedding notice) in a strip of its own at the top of the
// screen, and a look at the server's passive key grabs: whether another
// client holds a key combination on the root window.
//
// The tray runs on a connection and a thread of its own, so it answers dock
// requests while the journey waits on the editor.

#include <QRect>
#include <QString>

#include <atomic>
#include <mutex>
#include <thread>
#include <vector>

namespace journey {

class TrayHost {
public:
    TrayHost() = default;
    ~TrayHost();
    TrayHost(const TrayHost&) = delete;
    TrayHost& operator=(const TrayHost&) = delete;

    // Takes the tray selection of the display's first screen with a strip
    // at `area` (on the root window) and tells the clients so. False when
    // the display does not answer or another tray holds the selection.
    bool start(const QString& display, const QRect& area);
    void stop();
    // The docked icons' places on the screen, in the order they docked.
    std::vector<QRect> icons() const;

private:
    void run();

    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    void* m_connection = nullptr; // xcb_connection_t
    uint32_t m_tray = 0;
    uint32_t m_opcode = 0, m_xembed = 0;
    QRect m_area;
    mutable std::mutex m_mutex;
    std::vector<std::pair<uint32_t, QRect>> m_icons;
};

// Whether a client other than the asker holds a passive grab of `key` (an X
// key symbol's name: "1", "KP_1", "F5") with `modifiers` ("ctrl", "shift",
// "alt", "super", joined by "+"; empty for none) on the root window: the
// server refuses the same grab to a new client then. The grab, when it is
// granted, is let go at once.
bool keyGrabbedElsewhere(const QString& display, const QString& key, const QString& modifiers);

} // namespace journey

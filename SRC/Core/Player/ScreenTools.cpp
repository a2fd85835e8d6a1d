/*
 * Keeps the screen from going to sleep by asking the desktop's screen saver service over D-Bus for
 * an inhibit cookie, and gives the cookie back to end it. The request is asynchronous, so the
 * shared state records the wish, the request under way and the cookie separately, and the reply is
 * checked against the latest wish. Nothing locks the state, so calls belong on one thread.
 */
#include "Core/Player/ScreenTools.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>

namespace {

const char* const kService = "org.freedesktop.ScreenSaver";
const char* const kPath = "/org/freedesktop/ScreenSaver";
const char* const kInterface = "org.freedesktop.ScreenSaver";

struct State {
    std::optional<QDBusConnection> connection;
    bool wanted = false;
    bool pending = false;
    // 0 means that no cookie is held, which is also so while a request is pending.
    uint32_t cookie = 0;
};

State& state()
{
    // Never deleted, so it stays valid for calls made during program exit.
    static State* shared = new State();
    return *shared;
}

QDBusConnection bus()
{
    State& s = state();
    return s.connection ? *s.connection : QDBusConnection::sessionBus();
}

void uninhibit(uint32_t cookie)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("UnInhibit"));
    // The cookie must stay a 32-bit unsigned value, the type the service's method takes.
    message << cookie;
    bus().asyncCall(message);
}

} // namespace

void ScreenTools::preventSystemSleep()
{
    State& s = state();
    if (s.wanted)
        return;
    // Prevent, stop and prevent again before the reply sends one request, not two, so there is a
    // single cookie to give back.
    s.wanted = true;
    // An answer on its way honours the wish when it comes.
    if (s.pending)
        return;
    QDBusConnection connection = bus();
    if (!connection.isConnected()) {
        s.wanted = false;
        return;
    }
    QString application = QCoreApplication::applicationName();
    if (application.isEmpty())
        application = QStringLiteral("Tavlo Editor");
    QDBusMessage message = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Inhibit"));
    message << application << QStringLiteral("Play Video");
    s.pending = true;
    auto* watcher = new QDBusPendingCallWatcher(connection.asyncCall(message));
    QObject::connect(watcher, &QDBusPendingCallWatcher::finished, [](QDBusPendingCallWatcher* call) {
        // The watcher has no parent and must delete itself.
        call->deleteLater();
        State& st = state();
        st.pending = false;
        const QDBusPendingReply<uint32_t> reply = *call;
        if (reply.isError()) {
            // Nothing is held; a later prevent asks again.
            st.wanted = false;
            return;
        }
        if (st.wanted)
            st.cookie = reply.value();
        else
            uninhibit(reply.value()); // stopped while the answer was on its way
    });
}

void ScreenTools::stopPreventSystemSleep()
{
    State& s = state();
    if (!s.wanted)
        return;
    s.wanted = false;
    // With the request still pending there is no cookie yet; the reply handler sees the withdrawn
    // wish and releases it.
    if (s.cookie != 0) {
        uninhibit(s.cookie);
        s.cookie = 0;
    }
}

uint32_t ScreenTools::assertionID()
{
    return state().cookie;
}

bool ScreenTools::isPreventing()
{
    // Reports the wish, so it is already true while the reply is awaited.
    return state().wanted;
}

// Set it before preventing sleep: a cookie is released over the connection in use at that time.
void ScreenTools::setConnection(const QDBusConnection& connection)
{
    state().connection = connection;
}

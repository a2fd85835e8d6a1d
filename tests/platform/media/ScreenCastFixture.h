#pragma once
// The desktop's screen sharing, made by the test as the user's own
// processes: a private D-Bus daemon, a private PipeWire daemon (its own
// runtime folder, a minimal configuration of ours, no session manager), a
// stand-in portal on the private bus answering the ScreenCast calls, and a
// producer stream pushing coloured pictures. The producer links itself to
// every video input stream that appears, as a session manager would.
//
// The producer's picture (kWidth × kHeight, RGBx in memory): kBase all over,
// with a kMark rectangle at kMarkRect (top-left pixels), so a crop, an
// upside-down copy or swapped channels all show.

#include <QColor>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusUnixFileDescriptor>
#include <QObject>
#include <QRect>
#include <QString>

#include <atomic>
#include <memory>
#include <string>

namespace screencast {

constexpr int kWidth = 400;
constexpr int kHeight = 240;
inline const QColor kBase(220, 40, 90);
inline const QColor kMark(30, 200, 160);
inline const QRect kMarkRect(0, 0, 120, 80);

// What the stand-in portal answers; the default grants a screen.
struct PortalScript {
    // The Response code of each request (0 granted, 1 cancelled, 2 refused).
    uint createSession = 0;
    uint selectSources = 0;
    uint start = 0;
    // The method answered with a D-Bus error instead ("" none).
    QString errorOn;
    bool noStreams = false;
};

class StandInPortal : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.ScreenCast")
    Q_PROPERTY(uint AvailableSourceTypes READ availableSourceTypes)
    Q_PROPERTY(uint AvailableCursorModes READ availableCursorModes)
    Q_PROPERTY(uint version READ version)
public:
    StandInPortal(QDBusConnection bus, QString pipeWireSocket);
    uint availableSourceTypes() const { return 3; }
    uint availableCursorModes() const { return 3; }
    uint version() const { return 4; }

    PortalScript script;
    uint node = 0;
    // What the client asked for, and what happened to its session.
    QVariantMap lastSelectOptions;
    QString session;
    bool sessionClosed = false;
    int remotesOpened = 0;
    QObject* sessionObject = nullptr;
    // Ends the session as the desktop's own indicator would.
    void closeSession();

public slots:
    QDBusObjectPath CreateSession(const QVariantMap& options, const QDBusMessage& message);
    QDBusObjectPath SelectSources(const QDBusObjectPath& session, const QVariantMap& options, const QDBusMessage& message);
    QDBusObjectPath Start(const QDBusObjectPath& session, const QString& parent, const QVariantMap& options,
                          const QDBusMessage& message);
    QDBusUnixFileDescriptor OpenPipeWireRemote(const QDBusObjectPath& session, const QVariantMap& options,
                                               const QDBusMessage& message);

private:
    QDBusObjectPath answer(const QDBusMessage& message, const QString& method, const QVariantMap& options, uint code,
                           const QVariantMap& results);
    QDBusConnection m_bus;
    QString m_socket;
};

// The portal's session object, whose Close the client calls.
class StandInSession : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.portal.Session")
public:
    explicit StandInSession(StandInPortal* portal) : m_portal(portal) {}
public slots:
    void Close() { m_portal->sessionClosed = true; }

private:
    StandInPortal* m_portal;
};

// Everything above, for as long as the object lives.
class Services {
public:
    Services();
    ~Services();
    bool ready() const { return m_reason.empty(); }
    const std::string& reason() const { return m_reason; }

    StandInPortal& portal() { return *m_portal; }
    // The client's connection to the private bus (what ScreenCastPortal is pointed at).
    QDBusConnection clientBus() const;
    // The producer: pictures pushed so far; a new size from now on; its stream ended.
    int framesPushed() const;
    void resize(int width, int height);
    // Marks each picture from now on as showing only `region` of its buffer (a shared window's crop).
    void setCrop(const QRect& region);
    void stopProducer();
    // Takes the portal's name off the bus.
    void unpublishPortal();
    // Connects a socket to the private PipeWire daemon (-1 on failure).
    static int connectTo(const QString& socket);

private:
    struct Impl;
    std::unique_ptr<Impl> d;
    std::unique_ptr<StandInPortal> m_portal;
    std::unique_ptr<StandInSession> m_session;
    std::string m_reason;
};

} // namespace screencast

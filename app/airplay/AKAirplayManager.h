#pragma once

// The process's one mirroring receiver: it holds the receiver's identity, listens for
// senders, publishes the two DNS-SD services that tell senders what it supports, and
// makes a connection and a session for every sender that connects.

#include "airplay/AirServicePublisher.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <memory>

class QHostAddress;
class QTcpServer;

namespace airplay {

class AKAirplayManager;
class AirDevice;
class DeviceControl;

class AKAirplayManagerDelegate
{
public:
    virtual ~AKAirplayManagerDelegate() = default;
    virtual void willConnectToClient(AKAirplayManager* manager, AirDevice* device, DeviceControl* control)
    {
        Q_UNUSED(manager);
        Q_UNUSED(device);
        Q_UNUSED(control);
    }
    virtual void didConnectToClient(AKAirplayManager* manager, AirDevice* device, DeviceControl* control)
    {
        Q_UNUSED(manager);
        Q_UNUSED(device);
        Q_UNUSED(control);
    }
    // Sent by the connection and again, without it, by its session: one disconnection
    // may arrive twice and the second time names no connection.
    virtual void didDisconnectToClient(AKAirplayManager* manager, AirDevice* device, const QString& error)
    {
        Q_UNUSED(manager);
        Q_UNUSED(device);
        Q_UNUSED(error);
    }
};

class AKAirplayManager : public QObject
{
    Q_OBJECT
public:
    static constexpr quint16 kFirstListenPort = 5001;
    // Connections held at once: in all, closing ones included until they are released
    // (a while after they closed), and open ones from one address. A connection beyond
    // either is closed at once; the connections being served stay.
    static constexpr int kMaxConnections = 64;
    static constexpr int kMaxConnectionsPerAddress = 8;

    // The one receiver, made on the first call (on the main thread).
    static AKAirplayManager* manager();
    // The receiver when one was made, else none.
    static AKAirplayManager* existingManager();

    AKAirplayManagerDelegate* delegate() const { return m_delegate; }
    void setDelegate(AKAirplayManagerDelegate* delegate) { m_delegate = delegate; }
    QSizeF videoSize() const { return m_videoSize; }
    const QList<AirDevice*>& connectClients() const { return m_connectClients; }

    // Listens from port 5001 on and publishes both services under the name. False when
    // the receiver has no key or no port is free; a second start while running only
    // keeps the running receiver.
    bool startAirPlayForSize(QSizeF size, const QString& name);
    // Withdraws the services, closes the listener and every sender's connection:
    // nothing of the receiver is left listening.
    void stopAirServer();
    bool isRunning() const;
    // The listening port, 0 when not running.
    quint16 port() const;
    // The name published for both services.
    QString serviceName() const { return m_name; }

    // Listens on the first free port from `first` up to the last port; 0 when none is
    // free. The search never wraps past the last port.
    static quint16 listenFrom(QTcpServer& server, int first);
    // The TXT records of "_raop._tcp" and "_airplay._tcp".
    static AirServicePublisher::TxtRecord raopTxtRecord(const QByteArray& publicKeyHex);
    static AirServicePublisher::TxtRecord airplayTxtRecord(const QByteArray& deviceId, const QByteArray& publicKeyHex);
    // The receiver's MAC bytes as lowercase pairs joined by ":".
    static QByteArray deviceIdentifier();

    // Called by a closing connection.
    void removeClient(AirDevice* device);

private:
    AKAirplayManager();
    ~AKAirplayManager() override;
    void acceptConnections();
    bool admits(const QHostAddress& peer) const;

    AKAirplayManagerDelegate* m_delegate = nullptr;
    QSizeF m_videoSize;
    QString m_name;
    QList<AirDevice*> m_connectClients;
    // Every connection not yet released, closed ones included.
    QList<AirDevice*> m_held;
    QTcpServer* originRPSocket = nullptr;
    std::unique_ptr<AirServicePublisher> m_publisher;
};

} // namespace airplay

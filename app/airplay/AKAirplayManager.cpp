#include "airplay/AKAirplayManager.h"

#include "airplay/AirBytes.h"
#include "airplay/AirDevice.h"
#include "airplay/AirReceiverIdentity.h"
#include "airplay/DeviceControl.h"
#include "platform/foundation/Log.h"
#include "platform/net/SignalByName.h"

#include <QCoreApplication>
#include <QTcpServer>
#include <QTcpSocket>

#include <algorithm>
#include <cstdlib>

namespace airplay {

namespace {

const char* const kManagerLog = "airplay";
AKAirplayManager* sharedManager = nullptr;

QByteArray publicKeyHex(const airplay::Key32& key)
{
    char* text = hex_lower_text(key.data(), key.size());
    const QByteArray hex(text);
    std::free(text);
    return hex;
}

} // namespace

AKAirplayManager* AKAirplayManager::manager()
{
    if (!sharedManager)
        sharedManager = new AKAirplayManager();
    return sharedManager;
}

AKAirplayManager* AKAirplayManager::existingManager()
{
    return sharedManager;
}

AKAirplayManager::AKAirplayManager() : QObject(QCoreApplication::instance())
{
    // The receiver's key is made or read once; a missing random source is found here
    // and again when starting.
    if (!AirReceiverIdentity::shared())
        foundation::log(kManagerLog, QStringLiteral("the receiver's key could not be made or read"), foundation::LogLevel::Error);
}

AKAirplayManager::~AKAirplayManager()
{
    stopAirServer();
    if (sharedManager == this)
        sharedManager = nullptr;
}

quint16 AKAirplayManager::listenFrom(QTcpServer& server, int first)
{
    for (int port = first; port > 0 && port <= 65535; ++port) {
        if (server.listen(QHostAddress::Any, quint16(port)))
            return quint16(port);
    }
    return 0;
}

bool AKAirplayManager::isRunning() const
{
    return originRPSocket && originRPSocket->isListening();
}

quint16 AKAirplayManager::port() const
{
    return isRunning() ? originRPSocket->serverPort() : 0;
}

bool AKAirplayManager::startAirPlayForSize(QSizeF size, const QString& name)
{
    if (isRunning())
        return true;
    const AirReceiverIdentity* identity = AirReceiverIdentity::shared();
    if (!identity)
        return false;
    m_videoSize = size;
    m_name = name;
    originRPSocket = new QTcpServer(this);
    const quint16 listenPort = listenFrom(*originRPSocket, kFirstListenPort);
    if (listenPort == 0) {
        foundation::log(kManagerLog, QStringLiteral("no port is free for the receiver"), foundation::LogLevel::Error);
        delete originRPSocket;
        originRPSocket = nullptr;
        return false;
    }
    net::connectByName(originRPSocket, SIGNAL(newConnection()), this, [this] { acceptConnections(); });

    const QByteArray pk = publicKeyHex(identity->publicKey());
    m_publisher = std::make_unique<AirServicePublisher>();
    m_publisher->publish({QStringLiteral("_raop._tcp"), name, listenPort, raopTxtRecord(pk)});
    m_publisher->publish({QStringLiteral("_airplay._tcp"), name, listenPort, airplayTxtRecord(deviceIdentifier(), pk)});
    return true;
}

void AKAirplayManager::stopAirServer()
{
    m_publisher.reset();
    if (originRPSocket) {
        originRPSocket->close();
        delete originRPSocket;
        originRPSocket = nullptr;
    }
    const QList<AirDevice*> clients = m_connectClients;
    for (AirDevice* device : clients)
        device->close();
    m_connectClients.clear();
}

void AKAirplayManager::acceptConnections()
{
    while (QTcpSocket* socket = originRPSocket->nextPendingConnection()) {
        if (!admits(socket->peerAddress())) {
            socket->abort();
            delete socket;
            continue;
        }
        auto* device = new AirDevice(socket, m_videoSize, this, this);
        m_held.append(device);
        connect(device, &QObject::destroyed, this, [this, device] { m_held.removeOne(device); });
        m_connectClients.append(device);
        DeviceControl* control = DeviceControl::deviceControlWithDevice(device);
        QPointer<AirDevice> weakDevice(device);
        control->connectHander = [this, weakDevice](DeviceControl* session, bool connected) {
            if (connected && m_delegate && weakDevice)
                m_delegate->didConnectToClient(this, weakDevice, session);
        };
        if (m_delegate)
            m_delegate->willConnectToClient(this, device, control);
    }
}

bool AKAirplayManager::admits(const QHostAddress& peer) const
{
    if (m_held.size() >= kMaxConnections)
        return false;
    const auto fromPeer = std::count_if(m_connectClients.cbegin(), m_connectClients.cend(), [&peer](const AirDevice* device) {
        return AirStreamServer::sameHost(device->peerAddress(), peer);
    });
    return fromPeer < kMaxConnectionsPerAddress;
}

void AKAirplayManager::removeClient(AirDevice* device)
{
    m_connectClients.removeAll(device);
}

QByteArray AKAirplayManager::deviceIdentifier()
{
    const auto bytes = AirReceiverIdentity::macBytes(AirReceiverIdentity::macAddressText());
    char text[18] = {};
    hex_colon_text(text, sizeof(text), bytes.data(), bytes.size());
    return QByteArray(text);
}

AirServicePublisher::TxtRecord AKAirplayManager::raopTxtRecord(const QByteArray& publicKeyHex)
{
    return {{"txtvers", "1"}, {"ch", "2"}, {"cn", "0,1,3"}, {"et", "0,3,5"}, {"sv", "false"}, {"da", "true"},
        {"sr", "44100"}, {"ss", "16"}, {"pw", "false"}, {"vn", "3"}, {"tp", "UDP"}, {"md", "0,1,2"},
        {"vs", "220.68"}, {"sm", "false"}, {"ek", "1"}, {"sf", "0x4"}, {"am", "AppleTV3,2"}, {"pk", publicKeyHex}};
}

AirServicePublisher::TxtRecord AKAirplayManager::airplayTxtRecord(const QByteArray& deviceId, const QByteArray& publicKeyHex)
{
    return {{"rmodel", "Mac1,0"}, {"srcvers", "220.68"}, {"features", "0x5A7FFFF7,0x1E"}, {"deviceid", deviceId},
        {"model", "AppleTV3,2"}, {"flags", "0x4"}, {"pk", publicKeyHex},
        {"pi", "b08f5a79-db29-4384-b456-a4784d9e6055"}, {"vv", "1"}};
}

} // namespace airplay

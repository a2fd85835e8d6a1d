#include "shell/ShellServices.h"

#include "airplay/AKAirplayManager.h"
#include "airplay/AirDevice.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/BundleInfo.h"
#include "shell/RequestServerNet.h"
#include "shell/UserConnectWindow.h"

#include <QUrl>

TavloServerManager& TavloServerManager::manager()
{
    static TavloServerManager shared;
    return shared;
}

QString TavloServerManager::baseAddress() const
{
    return baseAddress_.isEmpty() ? BundleInfo::main().contentServerBase : baseAddress_;
}

void TavloServerManager::connectToUserWithEmail(const QString& email, Completion completion)
{
    const QUrl base(baseAddress());
    if (base.scheme() != QLatin1String("https")) {
        // The address is personal data: it travels only over an encrypted connection.
        foundation::log("content", QStringLiteral("the content server is not an https address; nothing is sent"),
                        foundation::LogLevel::Error);
        if (completion)
            completion(QVariant(), RequestError{-1, QStringLiteral("the content server must be an https address")});
        return;
    }
    const QVariantMap fields{{QStringLiteral("member[email]"), email},
                             {QStringLiteral("member[app_code]"), BundleInfo::main().identifier},
                             {QStringLiteral("member[subscribed]"), QStringLiteral("1")}};
    RequestServerNet::requestServer().startAppendRequestWithURL(
        baseAddress() + QStringLiteral("/api/member/subscribe"), QStringLiteral("POST"), fields,
        [](FormDataBuilder&) {}, RequestServerNet::SerializerBlock(),
        [completion](const RequestTask&, const QVariant& response, const std::optional<RequestError>& error) {
            if (completion)
                completion(response, error);
        });
}

AKAirplayManager& AKAirplayManager::manager()
{
    static AKAirplayManager shared;
    return shared;
}

namespace {

// Hands the receiver's connection events to the shell's record of senders.
struct ReceiverDelegate : airplay::AKAirplayManagerDelegate {
    void didConnectToClient(airplay::AKAirplayManager*, airplay::AirDevice* device, airplay::DeviceControl*) override
    {
        if (device)
            AKAirplayManager::manager().senderDidConnect(device, device->name());
    }
    void didDisconnectToClient(airplay::AKAirplayManager*, airplay::AirDevice*, const QString&) override
    {
        AKAirplayManager::manager().senderDidDisconnect();
    }
};

ReceiverDelegate& receiverDelegate()
{
    static ReceiverDelegate delegate;
    return delegate;
}

} // namespace

bool AKAirplayManager::startAirPlayForSize(double width, double height, const QString& name)
{
    if (width <= 0 || height <= 0)
        return false;
    name_ = name;
    airplay::AKAirplayManager* receiver = airplay::AKAirplayManager::manager();
    receiver->setDelegate(&receiverDelegate());
    return receiver->startAirPlayForSize(QSizeF(width, height), name);
}

void AKAirplayManager::stopAirPlay()
{
    if (airplay::AKAirplayManager* receiver = airplay::AKAirplayManager::existingManager()) {
        receiver->stopAirServer();
        if (receiver->delegate() == &receiverDelegate())
            receiver->setDelegate(nullptr);
    }
    if (!clients_.isEmpty()) {
        clients_.clear();
        if (hander_)
            hander_(nullptr);
    }
}

bool AKAirplayManager::isRunning() const
{
    const airplay::AKAirplayManager* receiver = airplay::AKAirplayManager::existingManager();
    return receiver && receiver->isRunning();
}

void AKAirplayManager::senderDidConnect(QObject* connection, const QString& name)
{
    clients_.removeIf([connection](const std::shared_ptr<AirDevice>& device) { return device->connection == connection; });
    auto device = std::make_shared<AirDevice>(AirDevice{name, connection});
    clients_.append(device);
    if (hander_)
        hander_(device);
}

void AKAirplayManager::senderDidDisconnect()
{
    // The receiver drops a closing connection from its list at once; the record goes with it.
    const airplay::AKAirplayManager* receiver = airplay::AKAirplayManager::existingManager();
    const qsizetype before = clients_.size();
    clients_.removeIf([receiver](const std::shared_ptr<AirDevice>& device) {
        auto* connection = qobject_cast<airplay::AirDevice*>(device->connection.data());
        return !connection || !receiver || !receiver->connectClients().contains(connection);
    });
    if (clients_.size() != before && hander_)
        hander_(clients_.isEmpty() ? nullptr : clients_.last());
}

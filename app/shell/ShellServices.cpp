#include "shell/ShellServices.h"

#include "platform/foundation/Log.h"
#include "platform/foundation/NotificationCenter.h"
#include "shell/AirplayReceiverLink.h"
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

bool AKAirplayManager::startAirPlayForSize(double width, double height, const QString& name)
{
    if (width <= 0 || height <= 0)
        return false;
    name_ = name;
    AirplayReceiverLink* receiver = AirplayReceiverLink::current();
    return receiver && receiver->start(width, height, name);
}

void AKAirplayManager::stopAirPlay()
{
    if (AirplayReceiverLink* receiver = AirplayReceiverLink::current())
        receiver->stop();
    if (!clients_.isEmpty()) {
        clients_.clear();
        if (hander_)
            hander_(nullptr);
    }
}

bool AKAirplayManager::isRunning() const
{
    const AirplayReceiverLink* receiver = AirplayReceiverLink::current();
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
    const AirplayReceiverLink* receiver = AirplayReceiverLink::current();
    const qsizetype before = clients_.size();
    clients_.removeIf([receiver](const std::shared_ptr<AirDevice>& device) {
        QObject* connection = device->connection.data();
        return !connection || !receiver || !receiver->keepsConnection(connection);
    });
    if (clients_.size() != before && hander_)
        hander_(clients_.isEmpty() ? nullptr : clients_.last());
}

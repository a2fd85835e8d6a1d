#include "airplay/ShellReceiverLink.h"

#include "airplay/AKAirplayManager.h"
#include "airplay/AirDevice.h"

#include "shell/ShellServices.h"

namespace airplay {

namespace {

// Hands the receiver's connection events to the shell's record of senders.
struct ReceiverDelegate : AKAirplayManagerDelegate {
    void didConnectToClient(AKAirplayManager*, AirDevice* device, DeviceControl*) override
    {
        if (device)
            ::AKAirplayManager::manager().senderDidConnect(device, device->name());
    }
    void didDisconnectToClient(AKAirplayManager*, AirDevice*, const QString&) override
    {
        ::AKAirplayManager::manager().senderDidDisconnect();
    }
};

ReceiverDelegate& receiverDelegate()
{
    static ReceiverDelegate delegate;
    return delegate;
}

} // namespace

bool ShellReceiverLink::start(double width, double height, const QString& name)
{
    AKAirplayManager* receiver = AKAirplayManager::manager();
    receiver->setDelegate(&receiverDelegate());
    return receiver->startAirPlayForSize(QSizeF(width, height), name);
}

void ShellReceiverLink::stop()
{
    if (AKAirplayManager* receiver = AKAirplayManager::existingManager()) {
        receiver->stopAirServer();
        if (receiver->delegate() == &receiverDelegate())
            receiver->setDelegate(nullptr);
    }
}

bool ShellReceiverLink::isRunning() const
{
    const AKAirplayManager* receiver = AKAirplayManager::existingManager();
    return receiver && receiver->isRunning();
}

bool ShellReceiverLink::keepsConnection(QObject* connection) const
{
    const AKAirplayManager* receiver = AKAirplayManager::existingManager();
    auto* device = qobject_cast<AirDevice*>(connection);
    return device && receiver && receiver->connectClients().contains(device);
}

} // namespace airplay

// The shell's side of the receiver: starting it runs the process's one receiver, a
// sender that finishes connecting is listed for the menus and told once, its
// disconnection takes it off, and stopping leaves nothing listening.

#include "AirReceiverFixture.h"

#include "shell/ShellServices.h"

#include <QScopeGuard>

#include <gtest/gtest.h>

using testsupport::AirTestSender;
using testsupport::onSenderThread;

TEST(AirShellReceiver, ListsConnectedSendersAndStopsWithNothingListening)
{
    ::AKAirplayManager& shell = ::AKAirplayManager::manager();
    // Stopped however the test ends: the next test starts its own.
    const auto stop = qScopeGuard([&shell] {
        shell.stopAirPlay();
        shell.setConnectionHander(nullptr);
    });
    QList<QString> told;
    shell.setConnectionHander([&](const std::shared_ptr<::AirDevice>& device) {
        told.append(device ? device->name : QStringLiteral("-"));
    });
    ASSERT_TRUE(shell.startAirPlayForSize(1920, 1080, QStringLiteral("Tavlo Editor (shell test)")));
    EXPECT_TRUE(shell.isRunning());
    airplay::AKAirplayManager* receiver = airplay::AKAirplayManager::existingManager();
    ASSERT_TRUE(receiver);
    EXPECT_EQ(receiver->serviceName(), QStringLiteral("Tavlo Editor (shell test)"));
    EXPECT_EQ(receiver->videoSize(), QSizeF(1920, 1080));
    const quint16 port = receiver->port();
    ASSERT_NE(port, 0);
    // A second start keeps the running receiver.
    EXPECT_TRUE(shell.startAirPlayForSize(1920, 1080, QStringLiteral("Tavlo Editor (shell test)")));
    EXPECT_EQ(receiver->port(), port);

    AirTestSender sender;
    // Paired but not set up: not yet a sender the menus offer.
    ASSERT_TRUE(onSenderThread([&] { return sender.connectTo(port) && sender.pairSetup() && sender.pairVerify(); }));
    EXPECT_TRUE(shell.connectClients().isEmpty());
    ASSERT_TRUE(onSenderThread([&] { return sender.setupSession().has_value(); }));
    ASSERT_EQ(shell.connectClients().size(), 1);
    EXPECT_EQ(shell.connectClients().at(0)->name, QStringLiteral("Test Sender (loopback)"));
    EXPECT_TRUE(shell.connectClients().at(0)->connection);
    EXPECT_EQ(told, QList<QString>{QStringLiteral("Test Sender (loopback)")});

    onSenderThread([&] {
        sender.disconnect();
        return true;
    });
    ASSERT_TRUE(testsupport::pumpMainUntil([&] { return shell.connectClients().isEmpty(); }, 10));
    EXPECT_EQ(told, (QList<QString>{QStringLiteral("Test Sender (loopback)"), QStringLiteral("-")}));

    shell.stopAirPlay();
    EXPECT_FALSE(shell.isRunning());
    AirTestSender late;
    EXPECT_FALSE(onSenderThread([&] { return late.connectTo(port); })) << "the listener is left behind";
    shell.setConnectionHander(nullptr);
}
